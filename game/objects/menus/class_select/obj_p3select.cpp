// Player 3's highlight: it sits on the card of player 3's class and pulses
// until the class is confirmed.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_p3select_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_p3select_Create_0");
  BDL_LINE(1);
  classsel::HighlightCreate(self, other, 3);
}

void bdl_Object_obj_p3select_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_p3select_Step_0");
  BDL_LINE(1);
  classsel::HighlightStep(self, other, 3);
}
