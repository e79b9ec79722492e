// Player 1's class-switch button: shows classes 1 to 5 and steps player 1's
// class on a click; the mouse near it shows a hint.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

namespace {
const bdl::ConstString kSwitchHint1("Switch P1 Class");
}  // namespace

void bdl_Object_obj_choose_class_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class_Step_0");
  BDL_LINE(1);
  classsel::SwitchButtonStep(self, other, 1);
}

void bdl_Object_obj_choose_class_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class_Mouse_4");
  BDL_LINE(1);
  classsel::SwitchButtonClick(1);
}

void bdl_Object_obj_choose_class_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_class_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::draw_self);
  BDL_LINE(2);
  if (!classsel::SwitchButtonHovered(self, other)) return;
  c.Run(bdl_Script_scr_outline_text, Own(self, V::x) - 25.0, Own(self, V::y) - 65.0, kSwitchHint1);
}
