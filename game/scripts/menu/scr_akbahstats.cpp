// scr_akbahstats(): Rodez's class page around the calling card: its name and five ratings (the class is never
// locked).
#include "game/scripts/menu/class_pages.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_akbahstats, 1) {
  BDL_SCRIPT("bdl_Script_scr_akbahstats", 1);
  pages::DrawPage(self, other, 2);
  return result;
}

GAME_BINDER(scr_akbahstats)
