// Player 4's class-select cursor: it stands where player 4's position globals
// put it, moved by the player's control script, and is gone while fewer than 4
// play.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_cursor4_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cursor4_Create_0");
  BDL_LINE(1);
  classsel::CursorCreate(self, other, 4);
}

void bdl_Object_obj_cursor4_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cursor4_Step_0");
  BDL_LINE(1);
  classsel::CursorStep(self, other, 4, bdl_Script_scr_cursor_control_4);
}
