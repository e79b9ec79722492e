// Rodez's class card: a cursor on it picks class 2 for the cursor's player.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

// Each cursor object has its own handler, which turns the collision into one classsel::CardTouch
// call with the player number and this card's class.
void bdl_Object_obj_choose_rad_Collision_obj_cursor1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_rad_Collision_obj_cursor1");
  BDL_LINE(1);
  classsel::CardTouch(1, 2.0);
}

// The two 2s passed here differ in meaning: the first is the player, the second the class, so
// swapping arguments would go unnoticed in this handler alone.
void bdl_Object_obj_choose_rad_Collision_obj_cursor2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_rad_Collision_obj_cursor2");
  BDL_LINE(1);
  classsel::CardTouch(2, 2.0);
}

void bdl_Object_obj_choose_rad_Collision_obj_cursor3(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_rad_Collision_obj_cursor3");
  BDL_LINE(1);
  classsel::CardTouch(3, 2.0);
}

void bdl_Object_obj_choose_rad_Collision_obj_cursor4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_rad_Collision_obj_cursor4");
  BDL_LINE(1);
  classsel::CardTouch(4, 2.0);
}
