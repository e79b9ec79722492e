// scr_checkforMed(). PLACEHOLDER until the blast classes land: does nothing. Its script (Rur's healing aura (the
// calling player gains health near a Rur, by medlvl)) replaces this file.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_checkforMed(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_checkforMed", 1);
  return result;
}

GAME_BINDER(scr_checkforMed)
