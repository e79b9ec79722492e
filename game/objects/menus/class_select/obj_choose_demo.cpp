// Rez's class card: a cursor on it picks class 3 for the cursor's player.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_choose_demo_Collision_obj_cursor1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_demo_Collision_obj_cursor1");
  BDL_LINE(1);
  classsel::CardTouch(1, 3.0);
}

void bdl_Object_obj_choose_demo_Collision_obj_cursor2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_demo_Collision_obj_cursor2");
  BDL_LINE(1);
  classsel::CardTouch(2, 3.0);
}

void bdl_Object_obj_choose_demo_Collision_obj_cursor3(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_demo_Collision_obj_cursor3");
  BDL_LINE(1);
  classsel::CardTouch(3, 3.0);
}

void bdl_Object_obj_choose_demo_Collision_obj_cursor4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_demo_Collision_obj_cursor4");
  BDL_LINE(1);
  classsel::CardTouch(4, 3.0);
}
