// scr_akbahboom(). PLACEHOLDER until the blast classes land: does nothing. The real script is the
// Rodez class's blast at the caller's position.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_akbahboom(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_akbahboom", 1);
  return result;
}

GAME_BINDER(scr_akbahboom)
