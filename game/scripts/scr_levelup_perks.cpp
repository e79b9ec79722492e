// scr_levelup_perks(): has no effect (nothing calls it).
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_levelup_perks(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_levelup_perks", 1);
  return result;
}

GAME_BINDER(scr_levelup_perks)
