// draw_text_shadow_ext(x, y, text, colour, shadow colour, direction, distance, shadow alpha):
// the shadow at the given direction and distance, then the text; colour white and alpha 1 after.
#include "game/scripts/scripts.h"
#include "game/scripts/shadow_text.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_draw_text_shadow_ext, 8) {
  BDL_SCRIPT("bdl_Script_draw_text_shadow_ext", 1);
  const bdl::Ctx c{self, other};
  const RValue& direction = bdl::Arg(argc, argv, 5);
  const RValue& distance = bdl::Arg(argc, argv, 6);
  DrawShadowed(self, other, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2),
               bdl::Arg(argc, argv, 3), bdl::Arg(argc, argv, 4), bdl::Arg(argc, argv, 7),
               c.Call(F::lengthdir_x, distance, direction), c.Call(F::lengthdir_y, distance, direction));
  return result;
}

GAME_BINDER(draw_text_shadow_ext)
