// scr_char_stats3(): player 3's class page beside the calling card (`sp` set to 38), by global.p3char;
// nothing for a value outside the class numbers 1 to 11.
#include "game/scripts/menu/class_pages.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_char_stats3, 1) {
  BDL_SCRIPT("bdl_Script_scr_char_stats3", 1);
  pages::DrawSlotPage(self, other, V::p3char);
  return result;
}

GAME_BINDER(scr_char_stats3)
