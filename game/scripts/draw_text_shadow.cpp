// draw_text_shadow(x, y, text, colour, shadow colour, shadow alpha): the shadow one pixel below,
// then the text; leaves the colour white and the alpha 1.
#include "game/scripts/scripts.h"
#include "game/scripts/shadow_text.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_draw_text_shadow, 6) {
  BDL_SCRIPT("bdl_Script_draw_text_shadow", 1);
  DrawShadowed(self, other, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2),
               bdl::Arg(argc, argv, 3), bdl::Arg(argc, argv, 4), bdl::Arg(argc, argv, 5), bdl::Value(0.0),
               bdl::Value(1.0));
  return result;
}

GAME_BINDER(draw_text_shadow)
