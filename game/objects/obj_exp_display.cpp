// The anchor of the experience bar that the players draw on the GUI layer: held at (90, 85).
#include "game/common/access.h"

using namespace game;

void bdl_Object_obj_exp_display_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_exp_display_Step_0");
  SetOwn(self, V::x, bdl::Value(90.0));
  SetOwn(self, V::y, bdl::Value(85.0));
}
