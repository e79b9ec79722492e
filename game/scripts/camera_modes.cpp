// The camera's modes and their set-up: uc_set_mode chooses one of the six movement modes (0 to 5)
// and uc_get_mode_name names it; the uc_init_* scripts store a mode's easing and sizes, checking
// each argument in order (CODE 02, repaired) before writing any; uc_set_mouse_drag_button takes
// buttons 0 to 4 only (CODE 06). None of them changes the mode but uc_set_mode.
#include "game/scripts/camera_interface.h"

using namespace game;

namespace {
// A set-up script of one easing amount: checked into 0..1 (CODE 02), then stored.
RValue& StoreAcceleration(CInstance* self, CInstance* other, RValue& result, const RValue& acceleration, V v) {
  // Tested before the range check, so a call without a Camera yields CODE 01 alone and no CODE 02
  // for its argument.
  if (!cam::Present(self, other)) return result;
  // An amount of 1.5 is reported and stored as 1, -0.2 is reported and stored as 0, and 0.25 is
  // stored without a report.
  cam::Write(self, other, v, cam::InRange(self, other, acceleration, 0, 1, cam::kBadAcceleration));
  return result;
}
}  // namespace

// A bad code is refused rather than clamped as in the uc_init_* scripts: the report goes out and
// cam_mode keeps its previous value. The lowest code accepted is 0, and 6 is already refused.
BDL_DIRECT_SCRIPT(bdl_Script_uc_set_mode, 1) {
  BDL_SCRIPT("bdl_Script_uc_set_mode", 14);
  const bdl::Value mode = bdl::Arg(argc, argv, 0);
  if (!cam::Present(self, other)) return result;
  // A value that is no number could never drive the End Step: refused like a code out of range.
  if (!cam::IsNumber(mode) || mode >= 6.0 || mode < 0.0) {
    // ReportValue adds the closing full stop, so for mode 7 the text ends in "code: 7."
    cam::ReportValue(self, other, "CODE 03 - The Camera has no CMODE with code: ", mode);
    return result;
  }
  cam::Write(self, other, V::cam_mode, mode);
  return result;
}
GAME_BINDER(uc_set_mode)

RValue& bdl_Script_uc_get_mode_name(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_uc_get_mode_name", 14);
  if (!cam::Present(self, other)) return result;
  bdl::Value name;
  // The mode serves as an index into cam_mode_string_list, so the order of that array must follow
  // the mode codes. A new mode needs an entry there as well as a higher limit in uc_set_mode.
  bdl::GetElement(cam::Read(self, other, V::cam_mode_string_list), cam::Read(self, other, V::cam_mode).AsInt32(), name);
  return bdl::Return(result, name);
}
GAME_BINDER(uc_get_mode_name)

BDL_DIRECT_SCRIPT(bdl_Script_uc_init_static, 1) {
  BDL_SCRIPT("bdl_Script_uc_init_static", 14);
  // StoreAcceleration makes the presence test, so none is needed here.
  return StoreAcceleration(self, other, result, bdl::Arg(argc, argv, 0), V::cam_static_acceleration);
}
GAME_BINDER(uc_init_static)

BDL_DIRECT_SCRIPT(bdl_Script_uc_init_mouse_borders, 3) {
  BDL_SCRIPT("bdl_Script_uc_init_mouse_borders", 14);
  if (!cam::Present(self, other)) return result;
  // Only a lower limit applies: -5 is reported and becomes 0, while a large size passes unchanged.
  const bdl::Value size =
      cam::AtLeast(self, other, bdl::Arg(argc, argv, 0), 0, 0,
                   "CODE 02 - The given parameter (borders_size) is outside the boundaries. Value got clamped.");
  const bdl::Value speed =
      cam::AtLeast(self, other, bdl::Arg(argc, argv, 1), 0, 0,
                   "CODE 02 - The given parameter (max_speed) is outside the boundaries. Value got clamped.");
  // The three checks are independent, so one call can send up to three reports and still store all
  // three values, repaired where needed.
  const bdl::Value acceleration = cam::InRange(self, other, bdl::Arg(argc, argv, 2), 0, 1, cam::kBadAcceleration);
  cam::Write(self, other, V::cam_mouse_borders_size, size);
  cam::Write(self, other, V::cam_mouse_borders_maxspeed, speed);
  cam::Write(self, other, V::cam_mouse_borders_acceleration, acceleration);
  return result;
}
GAME_BINDER(uc_init_mouse_borders)

BDL_DIRECT_SCRIPT(bdl_Script_uc_init_mouse_drag, 1) {
  BDL_SCRIPT("bdl_Script_uc_init_mouse_drag", 14);
  return StoreAcceleration(self, other, result, bdl::Arg(argc, argv, 0), V::cam_mouse_drag_acceleration);
}
GAME_BINDER(uc_init_mouse_drag)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_mouse_drag_button, 1) {
  BDL_SCRIPT("bdl_Script_uc_set_mouse_drag_button", 14);
  const bdl::Value button = bdl::Arg(argc, argv, 0);
  if (!cam::Present(self, other)) return result;
  // IsNumber comes first so that the comparisons run on numbers only. The upper limit is
  // inclusive, unlike the one in uc_set_mode: 4 is accepted and 5 is refused. A refusal leaves the
  // stored button as it was.
  if (!cam::IsNumber(button) || button < 0.0 || button > 4.0) {
    cam::Report(self, other, "CODE 06 - The given mouse button constant does not relates to a valid mouse button.");
    return result;
  }
  cam::Write(self, other, V::cam_mouse_drag_button, button);
  return result;
}
GAME_BINDER(uc_set_mouse_drag_button)

BDL_DIRECT_SCRIPT(bdl_Script_uc_init_object_following, 1) {
  BDL_SCRIPT("bdl_Script_uc_init_object_following", 14);
  return StoreAcceleration(self, other, result, bdl::Arg(argc, argv, 0), V::cam_object_following_acceleration);
}
GAME_BINDER(uc_init_object_following)

BDL_DIRECT_SCRIPT(bdl_Script_uc_init_object_borders, 3) {
  BDL_SCRIPT("bdl_Script_uc_init_object_borders", 14);
  if (!cam::Present(self, other)) return result;
  // A negative size is reported under its own parameter name and becomes 0; 0 itself is accepted
  // without a report.
  const bdl::Value horizontal =
      cam::AtLeast(self, other, bdl::Arg(argc, argv, 0), 0, 0,
                   "CODE 02 - The given parameter (horizontal_size) is outside the boundaries. Value got clamped.");
  const bdl::Value vertical =
      cam::AtLeast(self, other, bdl::Arg(argc, argv, 1), 0, 0,
                   "CODE 02 - The given parameter (vertical_size) is outside the boundaries. Value got clamped.");
  const bdl::Value acceleration = cam::InRange(self, other, bdl::Arg(argc, argv, 2), 0, 1, cam::kBadAcceleration);
  cam::Write(self, other, V::cam_object_borders_horizontal_size, horizontal);
  cam::Write(self, other, V::cam_object_borders_vertical_size, vertical);
  cam::Write(self, other, V::cam_object_borders_acceleration, acceleration);
  return result;
}
GAME_BINDER(uc_init_object_borders)

BDL_DIRECT_SCRIPT(bdl_Script_uc_init_mouse_shooter, 2) {
  BDL_SCRIPT("bdl_Script_uc_init_mouse_shooter", 14);
  if (!cam::Present(self, other)) return result;
  // The percentage is a fraction, not a count out of a hundred: 0.5 is stored as given, while 50
  // is reported and becomes 1.
  const bdl::Value percentage =
      cam::InRange(self, other, bdl::Arg(argc, argv, 0), 0, 1,
                   "CODE 02 - The given parameter (percentage) is outside the boundaries. Value got clamped.");
  // The easing amount is the second argument here, where the two borders scripts take it third.
  const bdl::Value acceleration = cam::InRange(self, other, bdl::Arg(argc, argv, 1), 0, 1, cam::kBadAcceleration);
  cam::Write(self, other, V::cam_mouse_shooter_percentage, percentage);
  cam::Write(self, other, V::cam_mouse_shooter_acceleration, acceleration);
  return result;
}
GAME_BINDER(uc_init_mouse_shooter)

// Kept for the asset's interface; its body is empty.
RValue& bdl_Script_uc_macros(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_uc_macros", 1);
  (void)self, (void)other;
  // No presence test is made, so a call without a Camera reports nothing, and result goes back
  // untouched.
  return result;
}
GAME_BINDER(uc_macros)
