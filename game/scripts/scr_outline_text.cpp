// scr_outline_text(x, y, text): white text with a black one-pixel outline; the outline colour is
// kept in the caller's c1. A fourth argument has no effect.
#include "game/scripts/outline_text.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_outline_text, 3) {
  BDL_SCRIPT("bdl_Script_scr_outline_text", 1);
  SetMy(self, V::c1, 0.0);
  BDL_LINE(2);
  DrawOutlined(self, other, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2), My(self, V::c1),
               bdl::Value(16777215.0), nullptr);
  return result;
}

GAME_BINDER(scr_outline_text)
