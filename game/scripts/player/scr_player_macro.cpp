// scr_player_macro(): an empty script; it is reached only through its global method variable.
#include "game/names.h"
#include "game/scripts/scripts.h"

BDL_DIRECT_SCRIPT(bdl_Script_scr_player_macro, 1) {
  BDL_SCRIPT("bdl_Script_scr_player_macro", 1);
  return result;
}

GAME_BINDER(scr_player_macro)
