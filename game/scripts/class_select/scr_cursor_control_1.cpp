// scr_cursor_control_1(): moves player 1's class-select cursor (global.p1x,
// global.p1y) 7 pixels per step by the arrow keys, and the left stick of the
// pad in global.p1controller unless player 1 is on the keyboard; walls
// (obj_solid) stop it.
#include "game/scripts/class_select/class_select.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_cursor_control_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_cursor_control_1", 1);
  classsel::ControlCursor(self, other, 1);
  return result;
}

GAME_BINDER(scr_cursor_control_1)
