// scr_dust(). PLACEHOLDER until the death effects land: does nothing. The real script makes a dust
// cloud at the caller: a smoke effect and one debris piece that lasts 600 steps.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_dust(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_dust", 1);
  return result;
}

GAME_BINDER(scr_dust)
