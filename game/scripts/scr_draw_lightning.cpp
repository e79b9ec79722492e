// scr_draw_lightning(). PLACEHOLDER until the effects land: does nothing. Its script (a jagged lightning bolt from (x1,
// y1) to (x2, y2)) replaces this file.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_draw_lightning(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_draw_lightning", 1);
  return result;
}

GAME_BINDER(scr_draw_lightning)
