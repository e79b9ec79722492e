// scr_dodgeRoll(): an empty script; nothing calls it.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_dodgeRoll(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_dodgeRoll", 1);
  return result;
}

GAME_BINDER(scr_dodgeRoll)
