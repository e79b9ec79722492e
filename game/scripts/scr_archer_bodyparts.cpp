// scr_archer_bodyparts(). PLACEHOLDER until the death effects land: does nothing. The real script
// throws the archer's gibs (arms, legs, head and torso) apart from the caller, each with a random
// direction, speed and spin and a limited life.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_archer_bodyparts(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_archer_bodyparts", 1);
  return result;
}

GAME_BINDER(scr_archer_bodyparts)
