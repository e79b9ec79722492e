// The opening transition of the menu and shop rooms: its image grows to (or shrinks from) a
// twentieth of the room's width over `fadetime` frames, centred on the view, above everything.
#include "game/scripts/camera_interface.h"

using namespace game;

void bdl_Object_obj_fadeout_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fadeout_Create_0");
  BDL_LINE(1);
  SetMy(self, V::dfscale, Own(self, V::room_width) / 20.0);
  SetMy(self, V::scale, My(self, V::dfscale));
  SetMy(self, V::fadeout, false);
  SetMy(self, V::fadetime, 10.0);
  BDL_LINE(2);
  SetOwn(self, V::image_xscale, My(self, V::dfscale));
  SetOwn(self, V::image_yscale, My(self, V::dfscale));
  SetOwn(self, V::depth, -1000000000.0);
}

void bdl_Object_obj_fadeout_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fadeout_Draw_64");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value height = c.Call(F::display_get_gui_height);
  const bdl::Value width = c.Call(F::display_get_gui_width);
  BDL_LINE(2);
  c.Call(F::display_set_gui_maximize, bdl::Value(1.25), bdl::Value(1.25));
  BDL_LINE(3);
  const bdl::Value camera = cam::CameraObject();
  c.Run(bdl_Script_scr_fade, GetOn(self, other, camera, V::view_width) / 2.0,
        GetOn(self, other, camera, V::view_height) / 2.0, My(self, V::fadetime));
  BDL_LINE(4);
  c.Call(F::display_set_gui_size, width, height);
}
