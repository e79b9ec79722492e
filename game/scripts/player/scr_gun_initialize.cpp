// scr_gun_initialize(): the players' shared gun level starts over at 1.
#include "game/names.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun_initialize, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun_initialize", 1);
  SetGlobal(V::gunlvl, 1.0);
  return result;
}

GAME_BINDER(scr_gun_initialize)
