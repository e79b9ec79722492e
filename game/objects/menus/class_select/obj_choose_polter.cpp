// Polter's class card. Its touch picks class 10, the same class as Quest's
// card, while it draws Polter's frame. Its face is the locked picture while
// Polter is locked.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_choose_polter_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_polter_Create_0");
  BDL_LINE(1);
  classsel::LockableCardCreate(self, other, V::punlocked, 248, 279, true);
}

void bdl_Object_obj_choose_polter_Collision_obj_cursor1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_polter_Collision_obj_cursor1");
  BDL_LINE(1);
  classsel::CardTouch(1, 10.0);
}

void bdl_Object_obj_choose_polter_Collision_obj_cursor2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_polter_Collision_obj_cursor2");
  BDL_LINE(1);
  classsel::CardTouch(2, 10.0);
}

void bdl_Object_obj_choose_polter_Collision_obj_cursor3(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_polter_Collision_obj_cursor3");
  BDL_LINE(1);
  classsel::CardTouch(3, 10.0);
}

void bdl_Object_obj_choose_polter_Collision_obj_cursor4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_polter_Collision_obj_cursor4");
  BDL_LINE(1);
  classsel::CardTouch(4, 10.0);
}
