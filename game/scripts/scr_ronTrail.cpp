// scr_ronTrail(). PLACEHOLDER until the effects land: does nothing. Its script (Doz's trail behind the calling player)
// replaces this file.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_ronTrail(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_ronTrail", 1);
  return result;
}

GAME_BINDER(scr_ronTrail)
