// scr_archystats(): Zivud's class page around the calling card: its name and five ratings (the class is never
// locked).
#include "game/scripts/menu/class_pages.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_archystats, 1) {
  BDL_SCRIPT("bdl_Script_scr_archystats", 1);
  pages::DrawPage(self, other, 4);
  return result;
}

GAME_BINDER(scr_archystats)
