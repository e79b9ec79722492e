// draw_text_shadow(x, y, text, colour, shadow colour, shadow alpha): the shadow one pixel below,
// then the text; leaves the colour white and the alpha 1.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

RValue& bdl_Script_draw_text_shadow(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_draw_text_shadow", 1);
  const RValue& x = bdl::Arg(argc, argv, 0);
  const RValue& y = bdl::Arg(argc, argv, 1);
  const bdl::Value text = Call(F::string_hash_to_newline, self, other, bdl::Arg(argc, argv, 2));
  Call(F::draw_set_colour, self, other, bdl::Arg(argc, argv, 4));
  Call(F::draw_set_alpha, self, other, bdl::Arg(argc, argv, 5));
  BDL_LINE(2);
  Call(F::draw_text, self, other, x, bdl::Add(y, 1.0), text);
  BDL_LINE(3);
  Call(F::draw_set_colour, self, other, bdl::Arg(argc, argv, 3));
  Call(F::draw_set_alpha, self, other, bdl::Value(1.0));
  Call(F::draw_text, self, other, x, y, text);
  BDL_LINE(4);
  Call(F::draw_set_colour, self, other, bdl::Value(16777215.0));
  return result;
}

GAME_BINDER(draw_text_shadow)
