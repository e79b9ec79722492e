// uc_shake(): the camera's screen shake (intensity, acceleration). STAND-IN
// until the camera's shake and flash land: it does nothing, so a caller may
// call it with or without its arguments.
#include "game/scripts/blast/blast.h"

RValue& bdl_Script_uc_shake(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_uc_shake", 1);
  return result;
}

GAME_BINDER(uc_shake)
