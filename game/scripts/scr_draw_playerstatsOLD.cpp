// scr_draw_playerstatsOLD(). PLACEHOLDER until the HUD lands: does nothing. Its script (the calling player's own older
// stat panel at (x, y)) replaces this file.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_draw_playerstatsOLD(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_draw_playerstatsOLD", 1);
  return result;
}

GAME_BINDER(scr_draw_playerstatsOLD)
