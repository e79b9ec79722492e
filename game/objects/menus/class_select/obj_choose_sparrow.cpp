// Vavu & Ridudor's class card: a cursor on it picks class 9 for the cursor's
// player. Its face is the locked picture while the class is locked.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_choose_sparrow_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_sparrow_Create_0");
  BDL_LINE(1);
  classsel::LockableCardCreate(self, other, V::spunlocked, 246, 280, true);
}

void bdl_Object_obj_choose_sparrow_Collision_obj_cursor1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_sparrow_Collision_obj_cursor1");
  BDL_LINE(1);
  classsel::CardTouch(1, 9.0);
}

void bdl_Object_obj_choose_sparrow_Collision_obj_cursor2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_sparrow_Collision_obj_cursor2");
  BDL_LINE(1);
  classsel::CardTouch(2, 9.0);
}

void bdl_Object_obj_choose_sparrow_Collision_obj_cursor3(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_sparrow_Collision_obj_cursor3");
  BDL_LINE(1);
  classsel::CardTouch(3, 9.0);
}

void bdl_Object_obj_choose_sparrow_Collision_obj_cursor4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_sparrow_Collision_obj_cursor4");
  BDL_LINE(1);
  classsel::CardTouch(4, 9.0);
}
