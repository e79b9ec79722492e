// scr_char_stats(): player 1's class page beside the calling card (`sp` set to 38), by global.p1char; nothing
// for a value outside the class numbers 1 to 11.
#include "game/scripts/menu/class_pages.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_char_stats, 1) {
  BDL_SCRIPT("bdl_Script_scr_char_stats", 1);
  pages::DrawSlotPage(self, other, V::p1char);
  return result;
}

GAME_BINDER(scr_char_stats)
