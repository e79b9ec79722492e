// scr_snipestats(): Snipe's class page around the calling card: its name and five ratings, or while locked
// its requirement and the lifetime criticals against 25,000.
#include "game/scripts/menu/class_pages.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_snipestats, 1) {
  BDL_SCRIPT("bdl_Script_scr_snipestats", 1);
  pages::DrawPage(self, other, 6);
  return result;
}

GAME_BINDER(scr_snipestats)
