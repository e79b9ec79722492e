// Player 1's class-select cursor: it stands where player 1's position globals
// put it, moved by the player's control script.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_cursor1_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cursor1_Step_0");
  BDL_LINE(1);
  classsel::CursorStep(self, other, 1, bdl_Script_scr_cursor_control_1);
}
