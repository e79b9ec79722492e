// Player 2's class-switch button: shows classes 1 to 5 and steps player 2's
// class on a click; the mouse near it shows a hint.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

namespace {
const bdl::ConstString kSwitchHint2("Switch P2 Class");
}  // namespace

void bdl_Object_obj_choose_class2_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class2_Step_0");
  BDL_LINE(1);
  classsel::SwitchButtonStep(self, other, 2);
}

void bdl_Object_obj_choose_class2_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class2_Mouse_4");
  BDL_LINE(1);
  classsel::SwitchButtonClick(2);
}

void bdl_Object_obj_choose_class2_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class2_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::draw_self);
}

void bdl_Object_obj_choose_class2_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class2_Draw_64");
  BDL_LINE(1);
  classsel::SwitchButtonHint(self, other, kSwitchHint2);
}
