// scr_player_macro(): an empty script; it is reached only through its global method variable.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_player_macro(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_player_macro", 1);
  return result;
}

GAME_BINDER(scr_player_macro)
