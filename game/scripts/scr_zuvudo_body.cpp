// scr_zuvudo_body(). PLACEHOLDER until the death effects land: does nothing. The real script flings
// the caller's whole body as one piece (its sprite and scale, a random direction, speed 3-6, spin
// 10-12, life 180 steps).
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_zuvudo_body(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_zuvudo_body", 1);
  return result;
}

GAME_BINDER(scr_zuvudo_body)
