// scr_docstats(): Rur's class page around the calling card: its name and five ratings, or while locked its
// requirement and, outside sandbox mode, the players' maximum health against 500.
#include "game/scripts/menu/class_pages.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_docstats, 1) {
  BDL_SCRIPT("bdl_Script_scr_docstats", 1);
  pages::DrawPage(self, other, 5);
  return result;
}

GAME_BINDER(scr_docstats)
