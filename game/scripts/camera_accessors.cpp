// The camera interface's accessors: uc_get_<setting> returns one variable of the Camera
// instance as it stands (a target or maximum, not the eased value, where the two differ), or
// reports CODE 01 and returns undefined when the room has no Camera. uc_get_x and uc_get_y read
// the instance's built-in position; uc_get_flash_speed builds a new array.
#include "game/scripts/camera_interface.h"

using namespace game;

// Expands to two statements, the second a return, so it has to be the last thing in a function
// body and can't hang under an if without braces. It relies on parameters called self, other and
// result. The first argument is turned into text and joined to the prefix, so aspect_ratio gives
// "bdl_Script_uc_get_aspect_ratio"; the second has to be a member of V. The two are passed apart
// because some settings live in a variable of another name, and nothing checks that they belong
// together.
#define CAMERA_ACCESSOR(name, variable)       \
  BDL_SCRIPT("bdl_Script_uc_get_" #name, 14); \
  return cam::Getter(self, other, result, V::variable)

namespace {
// Serves uc_get_x and uc_get_y, which read through Get on the Camera object where the macro's
// accessors go through cam::Getter. Only the variable differs between the two callers.
RValue& BuiltinPosition(CInstance* self, CInstance* other, RValue& result, V v) {
  // Without a Camera nothing is written, and result goes back just as the caller handed it in.
  if (cam::Present(self, other)) bdl::Return(result, Get(self, other, cam::CameraObject(), v));
  return result;
}
}  // namespace

// The argument count and vector are left unnamed, here and in the accessors below: none of them
// reads an argument, so extra ones passed by a script have no effect.
RValue& bdl_Script_uc_get_aspect_ratio(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(aspect_ratio, aspect_ratio);
}
// The binder takes the script's name without the bdl_Script_ prefix. Every accessor here has its
// own binder line, and a new one needs the same pair.
GAME_BINDER(uc_get_aspect_ratio)

RValue& bdl_Script_uc_get_bars_acceleration(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(bars_acceleration, bars_acceleration);
}
GAME_BINDER(uc_get_bars_acceleration)

RValue& bdl_Script_uc_get_bars_color(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // A number, as uc_bars stores it: a colour below 0 passed there is replaced by white, 16777215.
  CAMERA_ACCESSOR(bars_color, bars_color);
}
GAME_BINDER(uc_get_bars_color)

RValue& bdl_Script_uc_get_bars_enabled(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // uc_bars called without arguments runs this accessor and writes the opposite of its truth
  // value, so a change to what is returned here also changes that toggle. An explicit enable
  // argument goes through a 0 to 1 range check and not a boolean conversion, so the value need not
  // be a strict true or false.
  CAMERA_ACCESSOR(bars_enabled, bars_enabled);
}
GAME_BINDER(uc_get_bars_enabled)

RValue& bdl_Script_uc_get_bars_percentage(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // A share, not a figure out of a hundred: uc_bars holds it to 0..1, so bars at half read 0.5.
  CAMERA_ACCESSOR(bars_percentage, bars_percentage);
}
GAME_BINDER(uc_get_bars_percentage)

RValue& bdl_Script_uc_get_debug_mode(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(debug_mode, camera_debug_mode);
}
GAME_BINDER(uc_get_debug_mode)

RValue& bdl_Script_uc_get_flash_alpha(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // The peak that uc_flash takes as its third argument, not the opacity on screen at the moment of
  // the call.
  CAMERA_ACCESSOR(flash_alpha, flash_max_alpha);
}
GAME_BINDER(uc_get_flash_alpha)

RValue& bdl_Script_uc_get_hit_recovery(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // Written by uc_hit, when it gets a third argument, and by uc_set_hit_recovery. Both check only
  // the lower bound of 0, so a value above 1 can come back.
  CAMERA_ACCESSOR(hit_recovery, hit_recovery);
}
GAME_BINDER(uc_get_hit_recovery)

RValue& bdl_Script_uc_get_mouse_borders_acceleration(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // The mouse, object, static and mode settings are held in variables with a cam_ prefix that the
  // script names leave out, so the macro's two arguments differ for them.
  CAMERA_ACCESSOR(mouse_borders_acceleration, cam_mouse_borders_acceleration);
}
GAME_BINDER(uc_get_mouse_borders_acceleration)

RValue& bdl_Script_uc_get_mouse_borders_maxspeed(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(mouse_borders_maxspeed, cam_mouse_borders_maxspeed);
}
GAME_BINDER(uc_get_mouse_borders_maxspeed)

RValue& bdl_Script_uc_get_mouse_borders_size(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(mouse_borders_size, cam_mouse_borders_size);
}
GAME_BINDER(uc_get_mouse_borders_size)

RValue& bdl_Script_uc_get_mouse_drag_acceleration(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(mouse_drag_acceleration, cam_mouse_drag_acceleration);
}
GAME_BINDER(uc_get_mouse_drag_acceleration)

RValue& bdl_Script_uc_get_mouse_drag_button(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(mouse_drag_button, cam_mouse_drag_button);
}
GAME_BINDER(uc_get_mouse_drag_button)

RValue& bdl_Script_uc_get_mouse_shooter_acceleration(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(mouse_shooter_acceleration, cam_mouse_shooter_acceleration);
}
GAME_BINDER(uc_get_mouse_shooter_acceleration)

RValue& bdl_Script_uc_get_mouse_shooter_percentage(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(mouse_shooter_percentage, cam_mouse_shooter_percentage);
}
GAME_BINDER(uc_get_mouse_shooter_percentage)

RValue& bdl_Script_uc_get_object_borders_acceleration(CInstance* self, CInstance* other, RValue& result, int,
                                                      RValue**) {
  CAMERA_ACCESSOR(object_borders_acceleration, cam_object_borders_acceleration);
}
GAME_BINDER(uc_get_object_borders_acceleration)

RValue& bdl_Script_uc_get_object_borders_horizontal_size(CInstance* self, CInstance* other, RValue& result, int,
                                                         RValue**) {
  CAMERA_ACCESSOR(object_borders_horizontal_size, cam_object_borders_horizontal_size);
}
GAME_BINDER(uc_get_object_borders_horizontal_size)

RValue& bdl_Script_uc_get_object_borders_vertical_size(CInstance* self, CInstance* other, RValue& result, int,
                                                       RValue**) {
  CAMERA_ACCESSOR(object_borders_vertical_size, cam_object_borders_vertical_size);
}
GAME_BINDER(uc_get_object_borders_vertical_size)

RValue& bdl_Script_uc_get_object_following_acceleration(CInstance* self, CInstance* other, RValue& result, int,
                                                        RValue**) {
  CAMERA_ACCESSOR(object_following_acceleration, cam_object_following_acceleration);
}
GAME_BINDER(uc_get_object_following_acceleration)

RValue& bdl_Script_uc_get_port_height(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(port_height, port_height);
}
GAME_BINDER(uc_get_port_height)

RValue& bdl_Script_uc_get_port_width(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(port_width, port_width);
}
GAME_BINDER(uc_get_port_width)

RValue& bdl_Script_uc_get_room_bounds_enabled(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(room_bounds_enabled, room_bounds_enabled);
}
GAME_BINDER(uc_get_room_bounds_enabled)

RValue& bdl_Script_uc_get_scale_relative_to_mouse_enabled(CInstance* self, CInstance* other, RValue& result, int,
                                                          RValue**) {
  CAMERA_ACCESSOR(scale_relative_to_mouse_enabled, scale_relative_to_mouse_enabled);
}
GAME_BINDER(uc_get_scale_relative_to_mouse_enabled)

RValue& bdl_Script_uc_get_static_acceleration(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(static_acceleration, cam_static_acceleration);
}
GAME_BINDER(uc_get_static_acceleration)

RValue& bdl_Script_uc_get_target_x(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // The Camera's own target_x variable; uc_get_x reads the instance's built-in x and uc_get_view_x
  // reads view_x, so the three can't stand in for one another.
  CAMERA_ACCESSOR(target_x, target_x);
}
GAME_BINDER(uc_get_target_x)

RValue& bdl_Script_uc_get_target_y(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(target_y, target_y);
}
GAME_BINDER(uc_get_target_y)

RValue& bdl_Script_uc_get_view_auto_scale_enabled(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(view_auto_scale_enabled, view_auto_scale_enabled);
}
GAME_BINDER(uc_get_view_auto_scale_enabled)

RValue& bdl_Script_uc_get_view_inclination(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // Returns the inclination the view is heading for. While the view is still easing towards it,
  // what is on screen differs from this number.
  CAMERA_ACCESSOR(view_inclination, view_inclination_target);
}
GAME_BINDER(uc_get_view_inclination)

RValue& bdl_Script_uc_get_view_scale(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // The goal of the scaling, as with the inclination above: a caller that needs the scale
  // currently drawn can't get it from here.
  CAMERA_ACCESSOR(view_scale, view_scale_target);
}
GAME_BINDER(uc_get_view_scale)

RValue& bdl_Script_uc_get_view_scale_acceleration(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(view_scale_acceleration, view_scale_acceleration);
}
GAME_BINDER(uc_get_view_scale_acceleration)

RValue& bdl_Script_uc_get_view_x(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(view_x, view_x);
}
GAME_BINDER(uc_get_view_x)

RValue& bdl_Script_uc_get_view_y(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(view_y, view_y);
}
GAME_BINDER(uc_get_view_y)

RValue& bdl_Script_uc_get_mode(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(mode, cam_mode);
}
GAME_BINDER(uc_get_mode)

RValue& bdl_Script_uc_get_view_width(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(view_width, view_width);
}
GAME_BINDER(uc_get_view_width)

RValue& bdl_Script_uc_get_view_height(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(view_height, view_height);
}
GAME_BINDER(uc_get_view_height)

RValue& bdl_Script_uc_get_shake_intensity(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // uc_shake writes this only for a numeric first argument and only while the shake option is on,
  // so after an ignored call the earlier strength is still what is read.
  CAMERA_ACCESSOR(shake_intensity, shake_intensity);
}
GAME_BINDER(uc_get_shake_intensity)

RValue& bdl_Script_uc_get_shake_acceleration(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(shake_acceleration, shake_acceleration);
}
GAME_BINDER(uc_get_shake_acceleration)

RValue& bdl_Script_uc_get_flash_color(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // uc_flash writes its settings after all its checks, so a call dropped for a bad speed array
  // leaves the earlier colour to be read here.
  CAMERA_ACCESSOR(flash_color, flash_color);
}
GAME_BINDER(uc_get_flash_color)

RValue& bdl_Script_uc_get_view_inclination_acceleration(CInstance* self, CInstance* other, RValue& result, int,
                                                        RValue**) {
  CAMERA_ACCESSOR(view_inclination_acceleration, view_inclination_acceleration);
}
GAME_BINDER(uc_get_view_inclination_acceleration)

RValue& bdl_Script_uc_get_view_auto_scale_factor(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  CAMERA_ACCESSOR(view_auto_scale_factor, view_auto_scale_factor);
}
GAME_BINDER(uc_get_view_auto_scale_factor)

RValue& bdl_Script_uc_get_x(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  // Written out by hand because the macro would end in cam::Getter; the script name therefore has
  // to be kept in step with the function's name.
  BDL_SCRIPT("bdl_Script_uc_get_x", 14);
  return BuiltinPosition(self, other, result, V::x);
}
GAME_BINDER(uc_get_x)

RValue& bdl_Script_uc_get_y(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_uc_get_y", 14);
  return BuiltinPosition(self, other, result, V::y);
}
GAME_BINDER(uc_get_y)

// A new two-element array [flash_in_speed, flash_out_speed] on every call.
RValue& bdl_Script_uc_get_flash_speed(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_uc_get_flash_speed", 14);
  const bdl::Ctx c{self, other};
  // Leaves before the array is made: without a Camera the caller gets no array at all, not an
  // empty one, and has to test for that before indexing.
  if (!cam::Present(self, other)) return result;
  // A fresh array keeps callers apart from each other and from the Camera: uc_flash may write
  // repaired speeds back into the array it is given, and that must not reach a shared one.
  bdl::Value speeds = c.Call(F::array_create, bdl::Value(2.0));
  // Index 0 is the speed in and index 1 the speed out, the order uc_flash expects, so the result
  // can be passed straight back as its second argument. Speeds of 0.2 in and 0.05 out give [0.2,
  // 0.05]; swapping the indices would swap the rise and the fade.
  c.Call(F::array_set, speeds, bdl::Value(0.0), cam::Read(self, other, V::flash_in_speed));
  c.Call(F::array_set, speeds, bdl::Value(1.0), cam::Read(self, other, V::flash_out_speed));
  return bdl::Return(result, speeds);
}
GAME_BINDER(uc_get_flash_speed)
