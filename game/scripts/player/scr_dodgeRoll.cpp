// scr_dodgeRoll(): an empty script; nothing calls it.
#include "game/names.h"
#include "game/scripts/scripts.h"

BDL_DIRECT_SCRIPT(bdl_Script_scr_dodgeRoll, 1) {
  BDL_SCRIPT("bdl_Script_scr_dodgeRoll", 1);
  return result;
}

GAME_BINDER(scr_dodgeRoll)
