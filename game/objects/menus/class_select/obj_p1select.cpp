// Player 1's highlight: it sits on the card of player 1's class and pulses
// until the class is confirmed.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_p1select_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_p1select_Create_0");
  BDL_LINE(1);
  classsel::HighlightCreate(self, other, 1);
}

void bdl_Object_obj_p1select_Step_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_p1select_Step_1");
  BDL_LINE(1);
  SetOwn(self, V::depth, -1000.0);
}

void bdl_Object_obj_p1select_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_p1select_Step_0");
  BDL_LINE(1);
  classsel::HighlightStep(self, other, 1);
}
