// The full-screen button: frame 1 while hovered; a press switches the window between full screen
// and windowed (anything but false counts as full screen). Nothing else is touched.
#include "game/objects/menus/options_screen.h"

using namespace game;

void bdl_Object_obj_fullscreen_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fullscreen_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  menu::HoverFrame(self, other);
  BDL_LINE(2);
  if (!menu::Pressed(self, other)) return;
  const bool full = c.Call(F::window_get_fullscreen) != Bool(false);
  c.Call(F::window_set_fullscreen, Bool(!full));
}

void bdl_Object_obj_fullscreen_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fullscreen_Draw_0");
  static const bdl::ConstString kHint("Toggle Fullscreen");
  options::HintDraw(self, other, kHint);
}
