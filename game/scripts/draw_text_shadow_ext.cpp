// draw_text_shadow_ext(x, y, text, colour, shadow colour, direction, distance, shadow alpha):
// the shadow at the given direction and distance, then the text; colour white and alpha 1 after.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

RValue& bdl_Script_draw_text_shadow_ext(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_draw_text_shadow_ext", 1);
  const RValue& x = bdl::Arg(argc, argv, 0);
  const RValue& y = bdl::Arg(argc, argv, 1);
  const RValue& direction = bdl::Arg(argc, argv, 5);
  const RValue& distance = bdl::Arg(argc, argv, 6);
  const bdl::Value text = Call(F::string_hash_to_newline, self, other, bdl::Arg(argc, argv, 2));
  Call(F::draw_set_colour, self, other, bdl::Arg(argc, argv, 4));
  Call(F::draw_set_alpha, self, other, bdl::Arg(argc, argv, 7));
  BDL_LINE(2);
  Call(F::draw_text, self, other, bdl::Add(x, Call(F::lengthdir_x, self, other, distance, direction)),
       bdl::Add(y, Call(F::lengthdir_y, self, other, distance, direction)), text);
  BDL_LINE(3);
  Call(F::draw_set_colour, self, other, bdl::Arg(argc, argv, 3));
  Call(F::draw_set_alpha, self, other, bdl::Value(1.0));
  Call(F::draw_text, self, other, x, y, text);
  BDL_LINE(4);
  Call(F::draw_set_colour, self, other, bdl::Value(16777215.0));
  return result;
}

GAME_BINDER(draw_text_shadow_ext)
