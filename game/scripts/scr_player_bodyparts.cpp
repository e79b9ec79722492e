// scr_player_bodyparts(). PLACEHOLDER until the death effects land: does nothing. The real script
// scatters the body parts of the caller's class (`character`) as separate pieces.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_player_bodyparts(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_player_bodyparts", 1);
  return result;
}

GAME_BINDER(scr_player_bodyparts)
