// scr_health(): gives the calling instance its starting health, 2 of 2.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

RValue& bdl_Script_scr_health(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_health", 1);
  SetMy(self, V::hp, 2.0);
  SetMy(self, V::maxhp, 2.0);
  return result;
}

GAME_BINDER(scr_health)
