// scr_outline_text_size(x, y, text, unused, scale): scaled white text with a black outline.
#include "game/scripts/outline_text.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_outline_text_size, 5) {
  BDL_SCRIPT("bdl_Script_scr_outline_text_size", 1);
  DrawOutlined(self, other, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2),
               bdl::Value(0.0), bdl::Value(16777215.0), &bdl::Arg(argc, argv, 4));
  return result;
}

GAME_BINDER(scr_outline_text_size)
