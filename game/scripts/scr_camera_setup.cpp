// The game's own camera scripts over the camera interface: scr_objectCam puts the play camera on
// the calling instance (following, automatic zoom, a 1280 x 720 view), scr_camera_control raises
// the `camera` flag, scr_GUI_Size maps the GUI onto the window at a fixed scale and
// scr_set_resolution turns the resolution option into the GUI size and a camera for view 0.
#include "game/scripts/camera_interface.h"

using namespace game;

RValue& bdl_Script_scr_objectCam(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_objectCam", 1);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_uc_set_mode, bdl::Value(1.0));
  BDL_LINE(2);
  c.Run(bdl_Script_uc_add_instance_following_list, Own(self, V::id));
  BDL_LINE(3);
  c.Run(bdl_Script_uc_init_object_following, bdl::Value(0.045));
  BDL_LINE(4);
  c.Run(bdl_Script_uc_set_auto_scale_enabled, Bool(true), bdl::Value(0.002));
  BDL_LINE(5);
  c.Run(bdl_Script_uc_set_view_size, bdl::Value(1280.0), bdl::Value(720.0));
  return result;
}
GAME_BINDER(scr_objectCam)

RValue& bdl_Script_scr_camera_control(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_camera_control", 1);
  (void)self, (void)other;
  SetGlobal(V::camera, 1.0);
  return result;
}
GAME_BINDER(scr_camera_control)

RValue& bdl_Script_scr_GUI_Size(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_GUI_Size", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::display_set_gui_maximize, bdl::Value(3.0), bdl::Value(3.0), bdl::Value(128.0), bdl::Value(0.0));
  return result;
}
GAME_BINDER(scr_GUI_Size)

RValue& bdl_Script_scr_set_resolution(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_set_resolution", 1);
  const bdl::Ctx c{self, other};
  if (GetGlobal(V::Option_resolution) >= 10.0) SetGlobal(V::Option_resolution, 10.0);
  if (GetGlobal(V::Option_resolution) <= 1.0) SetGlobal(V::Option_resolution, 1.0);
  BDL_LINE(2);
  SetGlobal(V::RES_W, 640.0 * GetGlobal(V::Option_resolution) / 3.0);
  SetGlobal(V::RES_H, 480.0 * GetGlobal(V::Option_resolution) / 3.0);
  BDL_LINE(3);
  c.Call(F::display_set_gui_size, GetGlobal(V::RES_W), GetGlobal(V::RES_H));
  BDL_LINE(4);
  SetMy(self, V::cam,
        c.Call(F::camera_create_view, bdl::Value(0.0), bdl::Value(0.0), GetGlobal(V::RES_W), GetGlobal(V::RES_H)));
  SetMy(self, V::distance, 0.0);
  BDL_LINE(5);
  c.Call(F::view_set_camera, bdl::Value(0.0), My(self, V::cam));
  return result;
}
GAME_BINDER(scr_set_resolution)
