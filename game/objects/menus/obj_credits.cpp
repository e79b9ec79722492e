// The credits button: frame 1 while hovered; from a menu room it opens the credits room and
// remembers the room it came from; in the credits room it goes back there.
#include "game/objects/menus/options_screen.h"

using namespace game;

void bdl_Object_obj_credits_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_credits_Create_0");
  BDL_LINE(1);
  shop::CardStart(self, other, 0.0);
}

void bdl_Object_obj_credits_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_credits_Step_0");
  BDL_LINE(1);
  menu::HoverFrame(self, other);
  BDL_LINE(2);
  if (menu::Pressed(self, other)) options::GoAndRemember(self, other, V::prevRoom3, options::kCreditsRoom);
}

void bdl_Object_obj_credits_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_credits_Draw_0");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
}
