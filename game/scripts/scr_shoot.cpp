// scr_shoot(). PLACEHOLDER until the gun classes land: does nothing. Its script (slot one's Dodize attack step (fire
// input, cooldown, the gun script by gunlvl)) replaces this file.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_shoot(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_shoot", 1);
  return result;
}

GAME_BINDER(scr_shoot)
