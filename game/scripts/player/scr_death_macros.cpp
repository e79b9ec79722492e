// scr_death_macros(): an empty script; it is reached only through its global method variable.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_death_macros(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_death_macros", 1);
  return result;
}

GAME_BINDER(scr_death_macros)
