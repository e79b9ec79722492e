// scr_levelup_perks(): has no effect (nothing calls it).
#include "game/names.h"
#include "game/scripts/scripts.h"

BDL_DIRECT_SCRIPT(bdl_Script_scr_levelup_perks, 1) {
  BDL_SCRIPT("bdl_Script_scr_levelup_perks", 1);
  return result;
}

GAME_BINDER(scr_levelup_perks)
