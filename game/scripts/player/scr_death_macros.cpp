// scr_death_macros(): an empty script; it is reached only through its global method variable.
#include "game/names.h"
#include "game/scripts/scripts.h"

BDL_DIRECT_SCRIPT(bdl_Script_scr_death_macros, 1) {
  BDL_SCRIPT("bdl_Script_scr_death_macros", 1);
  return result;
}

GAME_BINDER(scr_death_macros)
