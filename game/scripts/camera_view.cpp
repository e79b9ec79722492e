// How much of the room the camera shows and how the window matches it: the view size at zoom 1,
// the inclination and zoom the End Step eases toward (a new zoom can keep the room point under the
// mouse in place), the automatic zoom by the spread of the followed group, and the window, the
// application surface and the GUI layer sized to the view.
#include <cmath>

#include "game/scripts/camera_interface.h"

using namespace game;

namespace {
constexpr const char* kBadWidth = "CODE 02 - The given parameter (width) is outside the boundaries. Value got clamped.";
constexpr const char* kBadHeight =
    "CODE 02 - The given parameter (height) is outside the boundaries. Value got clamped.";
double Dcos(double degrees) { return std::cos(degrees * M_PI / 180.0); }
double Dsin(double degrees) { return std::sin(degrees * M_PI / 180.0); }

// Moves the target so that the room point under the mouse keeps its place once the zoom reaches
// `scale` (the Camera is self).
void KeepMousePoint(CInstance* self, CInstance* other, double scale) {
  const bdl::Ctx c{self, other};
  auto my = [&](V v) { return My(self, v).AsReal(); };
  const bdl::Value mx = Own(self, V::mouse_x), my_ = Own(self, V::mouse_y);
  const bdl::Value vx = My(self, V::view_x), vy = My(self, V::view_y);
  const double direction = c.Call(F::point_direction, vx, vy, mx, my_).AsReal();
  const double distance = c.Call(F::point_distance, vx, vy, mx, my_).AsReal();
  const double relX = c.Call(F::lengthdir_x, bdl::Value(distance), bdl::Value(direction)).AsReal() /
                      (my(V::view_width) * my(V::view_total_scale));
  const double relY = c.Call(F::lengthdir_y, bdl::Value(distance), bdl::Value(direction)).AsReal() /
                      (my(V::view_height) * my(V::view_total_scale));
  const double shownW = my(V::view_width) * my(V::view_auto_scale) * scale;
  const double shownH = my(V::view_height) * my(V::view_auto_scale) * scale;
  const double px = mx.AsReal() - shownW * relX, py = my_.AsReal() - shownH * relY;
  SetMy(self, V::primitive_view_x, px);
  SetMy(self, V::primitive_view_y, py);
  const double theta = -my(V::view_inclination);
  SetMy(self, V::target_x, px + shownW / 2 * Dcos(theta) + shownH / 2 * Dsin(theta));
  SetMy(self, V::target_y, py + shownW / 2 * Dsin(theta) + shownH / 2 * Dcos(theta));
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_view_size, 2) {
  BDL_SCRIPT("bdl_Script_uc_set_view_size", 14);
  if (!cam::Present(self, other)) return result;
  const bdl::Value width = cam::AtLeast(self, other, bdl::Arg(argc, argv, 0), 1, 1, kBadWidth);
  const bdl::Value height = cam::AtLeast(self, other, bdl::Arg(argc, argv, 1), 1, 1, kBadHeight);
  cam::Write(self, other, V::view_width, width);
  cam::Write(self, other, V::view_height, height);
  cam::Write(self, other, V::aspect_ratio, width / height);
  return result;
}
GAME_BINDER(uc_set_view_size)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_view_inclination, 2) {
  BDL_SCRIPT("bdl_Script_uc_set_view_inclination", 14);
  if (!cam::Present(self, other)) return result;
  bdl::Value acceleration;
  if (argc == 2) acceleration = cam::InRange(self, other, *argv[1], 0, 1, cam::kBadAcceleration);
  cam::Write(self, other, V::view_inclination_target, bdl::Arg(argc, argv, 0));
  if (argc == 2) cam::Write(self, other, V::view_inclination_acceleration, acceleration);
  return result;
}
GAME_BINDER(uc_set_view_inclination)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_view_scale, 2) {
  BDL_SCRIPT("bdl_Script_uc_set_view_scale", 14);
  if (!cam::Present(self, other)) return result;
  bdl::Value scale = bdl::Arg(argc, argv, 0);
  if (scale > cam::Read(self, other, V::view_scale_max_limit) ||
      scale < cam::Read(self, other, V::view_scale_min_limit)) {
    cam::Report(self, other, "CODE 02 - The given parameter (scale) is outside the boundaries. Value got clamped.");
    const double lo = cam::Read(self, other, V::view_scale_min_limit).AsReal();
    const double hi = cam::Read(self, other, V::view_scale_max_limit).AsReal();
    scale = std::min(std::max(scale.AsReal(), lo), hi);
  }
  bdl::Value acceleration;
  if (argc == 2) acceleration = cam::InRange(self, other, *argv[1], 0, 1, cam::kBadAcceleration);
  cam::Write(self, other, V::view_scale_target, scale);
  if (argc == 2) cam::Write(self, other, V::view_scale_acceleration, acceleration);
  BDL_WITH(cam::CameraObject()) {
    if (bdl::Truth(My(self, V::scale_relative_to_mouse_enabled))) KeepMousePoint(self, other, scale.AsReal());
  }
  return result;
}
GAME_BINDER(uc_set_view_scale)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_auto_scale_enabled, 2) {
  BDL_SCRIPT("bdl_Script_uc_set_auto_scale_enabled", 14);
  const bdl::Ctx c{self, other};
  if (!cam::Present(self, other)) return result;
  bdl::Value enable, factor;
  if (argc >= 1) enable = cam::InRange(self, other, *argv[0], 0, 1, cam::kBadEnable);
  if (argc == 2)
    factor = cam::InRange(self, other, *argv[1], 0, 1,
                          "CODE 02 - The given parameter is outside the boundaries. Value got clamped.");
  if (argc >= 1) {
    cam::Write(self, other, V::view_auto_scale_enabled, enable);
  } else {
    bdl::Value now = c.Run(bdl_Script_uc_get_view_auto_scale_enabled);
    cam::Write(self, other, V::view_auto_scale_enabled, Bool(!bdl::Truth(now)));
  }
  if (argc == 2) cam::Write(self, other, V::view_auto_scale_factor, factor);
  return result;
}
GAME_BINDER(uc_set_auto_scale_enabled)

// The window and the application surface take the given size (or the view's, one room unit per
// pixel); the GUI layer keeps its height at the view's aspect; the window is centred a step later.
BDL_DIRECT_SCRIPT(bdl_Script_uc_set_window_size, 2) {
  BDL_SCRIPT("bdl_Script_uc_set_window_size", 14);
  const bdl::Ctx c{self, other};
  if (!cam::Present(self, other)) return result;
  if (argc == 2) {
    const bdl::Value width = cam::AtLeast(self, other, *argv[0], 1, 1, kBadWidth);
    const bdl::Value height = cam::AtLeast(self, other, *argv[1], 1, 1, kBadHeight);
    cam::Write(self, other, V::port_width, width);
    cam::Write(self, other, V::port_height, height);
  } else {
    cam::Write(self, other, V::port_width, cam::Read(self, other, V::view_width));
    cam::Write(self, other, V::port_height, cam::Read(self, other, V::view_height));
  }
  const bdl::Value w = cam::Read(self, other, V::port_width), h = cam::Read(self, other, V::port_height);
  c.Call(F::window_set_size, w, h);
  c.Call(F::surface_resize, Own(self, V::application_surface), w, h);
  const bdl::Value guiHeight = c.Call(F::display_get_gui_height);
  c.Call(F::display_set_gui_size, guiHeight * cam::Read(self, other, V::aspect_ratio), guiHeight);
  c.Run(bdl_Script_uc_window_center);
  return result;
}
GAME_BINDER(uc_set_window_size)
