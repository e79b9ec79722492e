// The controller button: a press switches player 1 between keyboard and mouse and a gamepad (false
// becomes true, anything else false), and every step it hands out the gamepad slots (with player 1
// on the keyboard, player 2 takes the first pad). It shows full size while player 1 is on a
// gamepad, from the step of the press on.
#include "game/objects/menus/options_screen.h"

using namespace game;

void bdl_Object_obj_controller_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_controller_Step_0");
  BDL_LINE(1);
  if (menu::Pressed(self, other)) SetGlobal(V::p1keyboard, GetGlobal(V::p1keyboard) == Bool(false));
  BDL_LINE(2);
  const bool keyboard = bdl::Truth(GetGlobal(V::p1keyboard));
  struct Slots {
    double p1, p2, p3, p4;
  } const slots = keyboard ? Slots{4, 0, 1, 2} : Slots{0, 1, 2, 3};
  SetGlobal(V::p1controller, slots.p1);
  SetGlobal(V::p2controller, slots.p2);
  SetGlobal(V::p3controller, slots.p3);
  SetGlobal(V::p4controller, slots.p4);
  BDL_LINE(3);
  menu::Look(self, other, !keyboard);
}

void bdl_Object_obj_controller_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_controller_Draw_0");
  static const bdl::ConstString kHint("Toggle P1 Controller# Experimental!");
  options::HintDraw(self, other, kHint);
}
