// uc_flash(): the camera's screen flash. STAND-IN until the camera's shake and
// flash land: it does nothing, so a caller may call it with or without its
// arguments.
#include "game/scripts/blast/blast.h"

RValue& bdl_Script_uc_flash(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_uc_flash", 1);
  return result;
}

GAME_BINDER(uc_flash)
