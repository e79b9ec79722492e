// The countdown to the shop: 300 steps from the step after its creation (the alarm resets what a
// creator wrote), five seconds shown in large outlined digits in the middle of the screen, a tick
// each second, then rm_preshop.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_slowtime_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_slowtime_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(1.0));
  SetMy(self, V::slowtime, 300.0);
}

void bdl_Object_obj_slowtime_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_slowtime_Alarm_0");
  BDL_LINE(1);
  SetMy(self, V::slowtime, 300.0);
}

void bdl_Object_obj_slowtime_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_slowtime_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::slowtime, My(self, V::slowtime) - 1.0);
  BDL_LINE(2);
  if (My(self, V::slowtime) <= 0.0) c.Call(F::room_goto, RoomRef(room::kPreShop));
}

void bdl_Object_obj_slowtime_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_slowtime_Draw_64");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value slowtime = My(self, V::slowtime);
  bdl::Value text = c.Call(F::string, c.Call(F::round, slowtime / 60.0));
  BDL_LINE(2);
  // Drawn on the GUI layer, so placed from its size: the room's size (2048 in the arenas) put
  // the digits past the window's edge.
  c.Run(bdl_Script_scr_outline_text_size, c.Call(F::display_get_gui_width) / 2.0 - 60.0,
        c.Call(F::display_get_gui_height) / 2.0 - 60.0, text, bdl::Value(0.0), bdl::Value(5.0));
  BDL_LINE(3);
  if (slowtime % bdl::Value(60.0) == 0.0 && slowtime != 0.0 && slowtime != 300.0)
    c.Run(bdl_Script_scr_hurtsound, Sound(snd::kCountdownTick));
}
