// scr_swardstats(): S. Ravu's class page around the calling card: its name and five ratings, or while locked
// its requirement.
#include "game/scripts/menu/class_pages.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_swardstats, 1) {
  BDL_SCRIPT("bdl_Script_scr_swardstats", 1);
  pages::DrawPage(self, other, 7);
  return result;
}

GAME_BINDER(scr_swardstats)
