// The random card: a cursor on it rolls its player a class from 1 to 7 (0 and 1
// both give 1) every 5 steps, one roll per period whatever the number of
// cursors on it.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

// A countdown on the card, shared by the four cursor handlers, decides when a touch may roll.
// Create starts it at 5, Step lowers it by 1, and RandomCardTouch writes the class global of the
// touching player and restarts it.
void bdl_Object_obj_choose_random_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_random_Create_0");
  BDL_LINE(1);
  SetMy(self, V::dfcd, 5.0);
  SetMy(self, V::cd, 5.0);
}

void bdl_Object_obj_choose_random_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_random_Step_0");
  BDL_LINE(1);
  // The countdown runs on below zero while no cursor touches the card, so the first touch after a
  // long pause rolls at once.
  bdl::Value cd = My(self, V::cd);
  bdl::AddTo(cd, -1.0);
  SetMy(self, V::cd, cd);
}

namespace {
void RandomCardTouch(CInstance* self, CInstance* other, int n) {
  const bdl::Ctx c{self, other};
  const V cls = classsel::PlayerAt(n).chr;
  if (My(self, V::cd) <= 0.0) {
    // Restarting before the other handlers run keeps a second cursor in the same step from rolling
    // too.
    SetMy(self, V::cd, My(self, V::dfcd));
    SetGlobal(cls, c.Call(F::irandom, bdl::Value(7.0)));
  }
  // irandom(7) gives 0 to 7, so 1 comes up twice as often as any other class.
  if (GetGlobal(cls) == 0.0) SetGlobal(cls, 1.0);
}
}  // namespace

void bdl_Object_obj_choose_random_Collision_obj_cursor1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_random_Collision_obj_cursor1");
  BDL_LINE(1);
  RandomCardTouch(self, other, 1);
}

void bdl_Object_obj_choose_random_Collision_obj_cursor2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_random_Collision_obj_cursor2");
  BDL_LINE(1);
  RandomCardTouch(self, other, 2);
}

void bdl_Object_obj_choose_random_Collision_obj_cursor3(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_random_Collision_obj_cursor3");
  BDL_LINE(1);
  RandomCardTouch(self, other, 3);
}

void bdl_Object_obj_choose_random_Collision_obj_cursor4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_random_Collision_obj_cursor4");
  BDL_LINE(1);
  RandomCardTouch(self, other, 4);
}
