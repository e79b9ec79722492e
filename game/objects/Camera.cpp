// The Camera object: one instance per room holds the whole camera in its variables (settings from
// the variable definitions, state from Create). Around the End Step (Camera_EndStep.cpp) it cleans
// the follow list and maps the GUI onto the window (Begin Step), applies the difficulty table
// (Step), switches view 0 on (Room Start), centres the window when asked (Alarm 0) and frees its
// list (CleanUp).
#include "game/scripts/camera_interface.h"

using namespace game;

namespace {
// A colour kept in its 64-bit integer form (top byte set).
bdl::Value CameraColour(uint64_t argb) {
  // The fields are filled in directly so that the value is an integer and not a real. 0xFF000000
  // is 4278190080, too large for a signed 32-bit integer but positive in 64 bits, so the top byte
  // survives without a sign change.
  bdl::Value v;
  v.v64 = int64_t(argb);
  v.flags = 0;
  v.kind = VALUE_INT64;
  return v;
}
// In this file My and SetMy handle the variables the object defines for itself, while Own and
// SetOwn handle the engine's, such as x, image_alpha and delta_time.
double CameraReal(CInstance* self, V v) { return My(self, v).AsReal(); }
}  // namespace

// The variable definitions: the settings the interface scripts change later.
void bdl_Object_Camera_PreCreate_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_PreCreate_0");
  (void)other;
  BDL_LINE(1);
  // Pairs a variable with a numeric default. Only reals fit here, so the booleans and the colours
  // are stored one by one after the loop.
  struct Setting {
    V v;
    double value;
  };
  // port_width is left out because Create derives it from port_height. Create also copies
  // view_scale and view_inclination into their targets, so a new starting value belongs here and
  // not there.
  static const Setting kSettings[] = {
      {V::view_width, 640},
      {V::view_height, 360},
      {V::port_height, 720},
      {V::cam_mode, 0},
      {V::view_scale, 1},
      {V::view_scale_min_limit, 0.1},
      {V::view_scale_max_limit, 10},
      {V::view_scale_acceleration, 0.1},
      {V::view_auto_scale_factor, 0.004},
      {V::view_inclination, 0},
      {V::view_inclination_acceleration, 0.1},
      {V::shake_intensity, 10},
      {V::shake_acceleration, 0.1},
      {V::hit_recovery, 0.2},
      {V::bars_percentage, 0.5},
      {V::bars_acceleration, 0.3},
      {V::flash_in_speed, 0.8},
      {V::flash_out_speed, 0.1},
      {V::flash_max_alpha, 1},
      {V::cam_static_acceleration, 0.1},
      {V::cam_object_following_acceleration, 0.1},
      {V::cam_object_borders_horizontal_size, 100},
      {V::cam_object_borders_vertical_size, 75},
      {V::cam_object_borders_acceleration, 0.1},
      {V::cam_mouse_borders_size, 10},
      {V::cam_mouse_borders_maxspeed, 10},
      {V::cam_mouse_borders_acceleration, 0.1},
      {V::cam_mouse_shooter_percentage, 0.333},
      {V::cam_mouse_shooter_acceleration, 0.1},
      {V::cam_mouse_drag_acceleration, 0.1},
  };
  for (const Setting& s : kSettings) SetMy(self, s.v, s.value);
  // Stored as booleans; a row in the table above would turn them into the reals 0 and 1.
  SetMy(self, V::view_auto_scale_enabled, false);
  SetMy(self, V::bars_enabled, false);
  SetMy(self, V::bars_color, CameraColour(0xFF000000u));
  SetMy(self, V::flash_color, CameraColour(0xFFFFFFFFu));
  SetMy(self, V::room_bounds_enabled, false);
  SetMy(self, V::camera_debug_mode, false);
  SetMy(self, V::scale_relative_to_mouse_enabled, true);
}

// Variable definitions run before Create, so the sizes, scales and inclination read here already
// hold their defaults or whatever the instance was given in their place. Order matters inside the
// event too, since later steps read variables that earlier ones have set.
void bdl_Object_Camera_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // The division is done on doubles; with integers 16 / 9 would be 1 and the port would come out
  // square.
  SetMy(self, V::aspect_ratio, 16.0 / 9.0);
  // With the default height of 720 this gives 720 * 16 / 9 = 1280.
  SetMy(self, V::port_width, CameraReal(self, V::port_height) * CameraReal(self, V::aspect_ratio));
  BDL_LINE(3);
  // The instance's position is the centre of the view, not its corner: a 640 by 360 view puts it
  // at (320, 180).
  SetOwn(self, V::x, CameraReal(self, V::view_width) / 2);
  SetOwn(self, V::y, CameraReal(self, V::view_height) / 2);
  BDL_LINE(4);
  const double x = Own(self, V::x).AsReal(), y = Own(self, V::y).AsReal();
  // Turns the centre back into the top left corner, so the default view starts at 320 - 320 = 0
  // and 180 - 180 = 0. view_x and view_y start from the same corner.
  SetMy(self, V::primitive_view_x, x - CameraReal(self, V::view_width) / 2);
  SetMy(self, V::primitive_view_y, y - CameraReal(self, V::view_height) / 2);
  SetMy(self, V::view_x, My(self, V::primitive_view_x));
  SetMy(self, V::view_y, My(self, V::primitive_view_y));
  BDL_LINE(5);
  const bdl::Value w = My(self, V::port_width), h = My(self, V::port_height);
  // The window and the application surface get the same size, 1280 by 720 by default. Centring
  // comes last because the right position depends on the new window size.
  c.Call(F::window_set_size, w, h);
  c.Call(F::surface_resize, Own(self, V::application_surface), w, h);
  c.Run(bdl_Script_uc_window_center);
  BDL_LINE(6);
  // delta_time is in microseconds, so the factor is the length of the last frame measured in
  // sixtieths of a second: about 16667 gives 1, and 33333 gives 2.
  SetMy(self, V::time_factor, Own(self, V::delta_time).AsReal() * 60 / 1000000);
  BDL_LINE(7);
  static const char* const kModeNames[] = {"STATIC",        "OBJECT_FOLLOWING", "OBJECT_BORDERS",
                                           "MOUSE_BORDERS", "MOUSE_SHOOTER",    "MOUSE_DRAG"};
  // Filling from index 5 down makes the first write grow the array to its full six entries, so the
  // later writes need no growth. The counter must be signed for the loop to end after index 0.
  for (int32_t i = 5; i >= 0; --i) bdl::SetVarElement(self, Var(V::cam_mode_string_list), i, cam::Text(kModeNames[i]));
  BDL_LINE(8);
  // The target starts at the camera's own position, so there is no distance to cover at first.
  c.Run(bdl_Script_uc_set_target_x, bdl::Value(x));
  c.Run(bdl_Script_uc_set_target_y, bdl::Value(y));
  BDL_LINE(9);
  // A ds_list is not garbage collected: this instance owns it until CleanUp destroys it. It has to
  // exist before the first Begin Step, which asks for its size.
  SetMy(self, V::cam_following_list, c.Call(F::ds_list_create));
  BDL_LINE(10);
  SetMy(self, V::cam_object_borders_rx, 128.0);
  SetMy(self, V::cam_object_borders_ry, 128.0);
  for (V v : {V::cam_mouse_borders_movdir, V::cam_mouse_borders_hspd, V::cam_mouse_borders_vspd, V::cam_mouse_drag_mx,
              V::cam_mouse_drag_my, V::cam_mouse_drag_cx, V::cam_mouse_drag_cy, V::cam_mouse_drag_hspd,
              V::cam_mouse_drag_vspd})
    SetMy(self, v, 0.0);
  BDL_LINE(11);
  c.Run(bdl_Script_uc_set_mouse_drag_button, bdl::Value(3.0));
  BDL_LINE(12);
  // Target and current scale start equal, so no zoom is pending when the camera appears.
  SetMy(self, V::view_scale_target, My(self, V::view_scale));
  SetMy(self, V::avg_dis_to_center, 0.0);
  SetMy(self, V::view_auto_scale, 1.0);
  // Must follow the line that sets view_auto_scale, since it reads it back. With the defaults the
  // product is 1 * 1 = 1.
  SetMy(self, V::view_total_scale, CameraReal(self, V::view_scale) * CameraReal(self, V::view_auto_scale));
  BDL_LINE(13);
  SetMy(self, V::view_inclination_target, My(self, V::view_inclination));
  BDL_LINE(14);
  for (V v : {V::shake_current, V::hit_length, V::hit_intensity, V::hit_direction, V::bars_position, V::flash_alpha})
    SetMy(self, v, 0.0);
  SetMy(self, V::shake_enable, false);
  SetMy(self, V::flash_threshold, 0.01);
  SetMy(self, V::flash_enable, false);
  BDL_LINE(15);
  c.Run(bdl_Script_uc_set_debug_mode, Bool(false));
  // A length of zero makes this an empty array, ready for entries to be added.
  SetMy(self, V::error_list, c.Call(F::array_create, bdl::Value(0.0)));
  SetMy(self, V::debug_color, 16777215.0);
  BDL_LINE(16);
  // Zero alpha keeps the instance's own sprite from showing if it is drawn with its image
  // settings.
  SetOwn(self, V::image_alpha, 0.0);
}

// Drops the ids of instances gone before this step (survivors keep their order), then maps the
// GUI layer onto the window at 1.85 in full screen and 1.575 in a window.
void bdl_Object_Camera_Step_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_Step_1");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value list = My(self, V::cam_following_list);
  // The size is taken once, before anything is deleted, so the loop looks at each original entry
  // exactly once. An empty list skips it.
  const int32_t n = c.Call(F::ds_list_size, list).AsInt32();
  double i = 0;
  for (int32_t k = 0; k < n; ++k) {
    const bdl::Value entry = c.Call(F::ds_list_find_value, list, bdl::Value(i));
    // The index advances only past a survivor, because a deletion moves the next entry into the
    // same slot. For a, gone, b: a is kept and i becomes 1, gone is deleted at 1, then b is found
    // at 1 and kept. Deactivated instances also count as not existing, so they are dropped as
    // well.
    if (bdl::Truth(c.Call(F::instance_exists, entry)))
      i += 1;
    else
      c.Call(F::ds_list_delete, list, bdl::Value(i));
  }
  BDL_LINE(2);
  // Asked again in each Begin Step, so a switch between full screen and window is picked up
  // without any extra call. The same scale goes to both axes, which keeps the GUI from being
  // stretched.
  const double scale = bdl::Truth(c.Call(F::window_get_fullscreen)) ? 1.85 : 1.575;
  c.Call(F::display_set_gui_maximize, bdl::Value(scale), bdl::Value(scale));
}

void bdl_Object_Camera_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // The script runs with the camera as self, once per step, after the Begin Step above and before
  // End Step.
  c.Run(bdl_Script_scr_difficultyStatsApply);
}

void bdl_Object_Camera_Other_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_Other_4");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // View settings belong to the room, so they are set again at each Room Start. Both calls are
  // needed: view 0 is used only if views are enabled as a whole and it is itself visible.
  SetOwn(self, V::view_enabled, Bool(true));
  c.Call(F::view_set_visible, bdl::Value(0.0), Bool(true));
}

void bdl_Object_Camera_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_Alarm_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // The engine may apply a window resize only after the current step, so centring from an alarm
  // lets it work with the size that has actually taken effect.
  c.Call(F::window_center);
}

void bdl_Object_Camera_CleanUp_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_CleanUp_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // CleanUp also runs when the room ends, where Destroy does not, so the list is released on
  // either path. The variable still holds the old id afterwards and must not be used again.
  c.Call(F::ds_list_destroy, My(self, V::cam_following_list));
}
