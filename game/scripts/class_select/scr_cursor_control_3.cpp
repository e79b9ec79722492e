// scr_cursor_control_3(): moves player 3's class-select cursor (global.p3x,
// global.p3y) 7 pixels per step by the left stick of the pad in
// global.p3controller (dead zone 0.7); walls (obj_solid) stop it.
#include "game/scripts/class_select/class_select.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_cursor_control_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_cursor_control_3", 1);
  classsel::ControlCursor(self, other, 3);
  return result;
}

GAME_BINDER(scr_cursor_control_3)
