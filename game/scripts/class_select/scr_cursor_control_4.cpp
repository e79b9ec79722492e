// scr_cursor_control_4(): moves player 4's class-select cursor (global.p4x,
// global.p4y) 7 pixels per step by the left stick of the pad in
// global.p4controller (dead zone 0.7); walls (obj_solid) stop it.
#include "game/scripts/class_select/class_select.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_cursor_control_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_cursor_control_4", 1);
  classsel::ControlCursor(self, other, 4);
  return result;
}

GAME_BINDER(scr_cursor_control_4)
