// scr_polterstats(): Polter's class page around the calling card: its name and five ratings, or while locked
// its requirement.
#include "game/scripts/menu/class_pages.h"

using namespace game;

RValue& bdl_Script_scr_polterstats(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_polterstats", 1);
  pages::DrawPage(self, other, 11);
  return result;
}

GAME_BINDER(scr_polterstats)
