// Dodize's class card: a cursor on it picks class 1 for the cursor's player.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

// The four handlers hold no state and differ only in the player number, which matches the number
// of the cursor object they collide with. The class stays 1.0 throughout.
void bdl_Object_obj_choose_sharp_Collision_obj_cursor1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_sharp_Collision_obj_cursor1");
  BDL_LINE(1);
  classsel::CardTouch(1, 1.0);
}

void bdl_Object_obj_choose_sharp_Collision_obj_cursor2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_sharp_Collision_obj_cursor2");
  BDL_LINE(1);
  classsel::CardTouch(2, 1.0);
}

void bdl_Object_obj_choose_sharp_Collision_obj_cursor3(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_sharp_Collision_obj_cursor3");
  BDL_LINE(1);
  classsel::CardTouch(3, 1.0);
}

// For cursor 4 the call is CardTouch(4, 1.0): player 4, class 1. Both are plain numbers, so their
// order matters.
void bdl_Object_obj_choose_sharp_Collision_obj_cursor4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_sharp_Collision_obj_cursor4");
  BDL_LINE(1);
  classsel::CardTouch(4, 1.0);
}
