// scr_draw_playerstats(). PLACEHOLDER until the HUD lands: does nothing. Its script (the player stat panel at (x, y)
// for a slot) replaces this file.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_draw_playerstats(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_draw_playerstats", 1);
  return result;
}

GAME_BINDER(scr_draw_playerstats)
