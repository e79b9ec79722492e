// scr_outline_text_size_rainbow(x, y, text, unused, scale, colour): scaled text in the given
// colour with a black outline.
#include "game/scripts/outline_text.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_outline_text_size_rainbow, 6) {
  BDL_SCRIPT("bdl_Script_scr_outline_text_size_rainbow", 1);
  DrawOutlined(self, other, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2),
               bdl::Value(0.0), bdl::Arg(argc, argv, 5), &bdl::Arg(argc, argv, 4));
  return result;
}

GAME_BINDER(scr_outline_text_size_rainbow)
