// scr_outline_text_size_dd(x, y, text, scale, outline, colour): scaled text in two given colours;
// a colour the call leaves out is black.
#include "game/scripts/outline_text.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_outline_text_size_dd, 6) {
  BDL_SCRIPT("bdl_Script_scr_outline_text_size_dd", 1);
  const bdl::Value outline = argc > 4 ? bdl::Value(bdl::Arg(argc, argv, 4)) : bdl::Value(0.0);
  const bdl::Value colour = argc > 5 ? bdl::Value(bdl::Arg(argc, argv, 5)) : bdl::Value(0.0);
  BDL_LINE(2);
  DrawOutlined(self, other, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2), outline, colour,
               &bdl::Arg(argc, argv, 3));
  return result;
}

GAME_BINDER(scr_outline_text_size_dd)
