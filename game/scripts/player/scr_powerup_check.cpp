// scr_powerup_check(): raises the players' shared gun level by one.
#include "game/names.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_powerup_check, 1) {
  BDL_SCRIPT("bdl_Script_scr_powerup_check", 1);
  SetGlobal(V::gunlvl, GetGlobal(V::gunlvl) + 1.0);
  return result;
}

GAME_BINDER(scr_powerup_check)
