// The camera's screen effects, started by writing the Camera's variables (its End Step and Draw
// GUI play them out): uc_shake(intensity, acceleration) a shake that dies away, uc_flash(color,
// [in_speed, out_speed], max_alpha) a full-screen flash that rises and fades, uc_hit(direction,
// intensity, recovery) a push of the view that springs back, uc_set_hit_recovery(recovery), and
// uc_bars(enable, percentage, acceleration, color) the cinema bars. Each writes only the settings
// whose arguments are passed (the Camera keeps the others); every argument is checked before
// anything is written. Shake and flash do nothing at all while the player's option is off.
// uc_wave(from, to, period, offset) swings between two bounds with the time.
//
// An argument that is no number (a string, undefined) cannot be eased: it is reported with its
// parameter's message and the Camera keeps its setting.
#include <cmath>
#include <optional>

#include "game/scripts/camera_interface.h"

using namespace game;

namespace {

constexpr double kWhite = 16777215;
constexpr const char* kBadIntensity =
    "CODE 02 - The given parameter (intensity) is outside the boundaries. Value got clamped.";
constexpr const char* kBadColour = "CODE 02 - The given parameter (color) is outside the boundaries. Value got clamped.";
constexpr const char* kBadRecovery =
    "CODE 02 - A given parameter (recovery) is outside the boundaries. Value got clamped.";
constexpr const char* kNotAList =
    "CODE 07 - The speed parameter is not a list. The speed should have in_speed and out_speed values inside.";

using Checked = std::optional<bdl::Value>;

// A fraction (an easing amount, a share, a switch, an opacity): clamped into 0..1.
Checked Fraction(CInstance* self, CInstance* other, const RValue& value, const char* message) {
  if (!cam::IsNumber(value)) {
    cam::Report(self, other, message);
    return std::nullopt;
  }
  return cam::InRange(self, other, value, 0, 1, message);
}

// A value with a lower bound only (a strength, a colour): below `low` it becomes `repair`.
Checked NotBelow(CInstance* self, CInstance* other, const RValue& value, double low, double repair,
                 const char* message) {
  if (!cam::IsNumber(value)) {
    cam::Report(self, other, message);
    return std::nullopt;
  }
  return cam::AtLeast(self, other, value, low, repair, message);
}

void WriteChecked(CInstance* self, CInstance* other, V v, const Checked& value) {
  if (value) cam::Write(self, other, v, *value);
}

// Element `i` of the flash's speed array, checked into 0..1; the repaired value is written back
// into the array before it is read.
Checked FlashSpeed(CInstance* self, CInstance* other, bdl::Value& speeds, int32_t i, const char* message) {
  bdl::Value element;
  bdl::GetElement(speeds, i, element);
  Checked speed = Fraction(self, other, element, message);
  if (speed && !bdl::Equal(*speed, element)) bdl::SetElement(speeds, i, *speed);
  return speed;
}

}  // namespace

// Arguments past the second are ignored.
BDL_DIRECT_SCRIPT(bdl_Script_uc_shake, 2) {
  BDL_SCRIPT("bdl_Script_uc_shake", 14);
  if (!bdl::Truth(GetGlobal(V::Option_showshake))) return result;
  if (!cam::Present(self, other)) return result;
  Checked intensity, acceleration;
  if (argc >= 1) intensity = NotBelow(self, other, *argv[0], 0, 0, kBadIntensity);
  if (argc >= 2) acceleration = Fraction(self, other, *argv[1], cam::kBadAcceleration);
  cam::Write(self, other, V::shake_enable, Bool(true));
  WriteChecked(self, other, V::shake_intensity, intensity);
  WriteChecked(self, other, V::shake_acceleration, acceleration);
  return result;
}
GAME_BINDER(uc_shake)

// A speed argument that is no array of two speeds drops the whole call. Arguments past the third
// are ignored.
BDL_DIRECT_SCRIPT(bdl_Script_uc_flash, 3) {
  BDL_SCRIPT("bdl_Script_uc_flash", 14);
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(GetGlobal(V::Option_showflash))) return result;
  if (!cam::Present(self, other)) return result;
  Checked colour, inSpeed, outSpeed, maxAlpha;
  if (argc >= 1) colour = NotBelow(self, other, *argv[0], 0, kWhite, kBadColour);
  if (argc >= 2) {
    bdl::Value speeds = *argv[1];
    if (!bdl::Truth(c.Call(F::is_array, speeds)) || c.Call(F::array_length_1d, speeds) < 2.0) {
      cam::Report(self, other, kNotAList);
      return result;
    }
    inSpeed = FlashSpeed(self, other, speeds, 0,
                         "CODE 02 - The given parameter (in speed) is outside the boundaries. Value got clamped.");
    outSpeed = FlashSpeed(self, other, speeds, 1,
                          "CODE 02 - The given parameter (out speed) is outside the boundaries. Value got clamped.");
  }
  if (argc >= 3)
    maxAlpha = Fraction(self, other, *argv[2],
                        "CODE 02 - The given parameter (maX_alpha) is outside the boundaries. Value got clamped.");
  cam::Write(self, other, V::flash_enable, Bool(true));
  WriteChecked(self, other, V::flash_color, colour);
  WriteChecked(self, other, V::flash_in_speed, inSpeed);
  WriteChecked(self, other, V::flash_out_speed, outSpeed);
  WriteChecked(self, other, V::flash_max_alpha, maxAlpha);
  return result;
}
GAME_BINDER(uc_flash)

// A negative intensity pushes the other way; a hit while the last one is still out is dropped. A
// direction or intensity that is no number drops the hit too.
BDL_DIRECT_SCRIPT(bdl_Script_uc_hit, 3) {
  BDL_SCRIPT("bdl_Script_uc_hit", 14);
  bdl::Value direction = bdl::Arg(argc, argv, 0), intensity = bdl::Arg(argc, argv, 1);
  if (!cam::Present(self, other)) return result;
  Checked recovery;
  if (argc >= 3) recovery = NotBelow(self, other, *argv[2], 0, 0, kBadRecovery);
  if (!cam::IsNumber(direction)) {
    cam::Report(self, other, "CODE 02 - The given parameter (direction) is outside the boundaries. Value got clamped.");
    return result;
  }
  if (!cam::IsNumber(intensity)) {
    cam::Report(self, other, kBadIntensity);
    return result;
  }
  if (intensity < 0.0) {
    intensity = 0.0 - intensity;
    direction = direction + 180.0;
  }
  if (bdl::Truth(cam::Read(self, other, V::hit_length))) return result;
  cam::Write(self, other, V::hit_direction, direction);
  cam::Write(self, other, V::hit_intensity, intensity);
  WriteChecked(self, other, V::hit_recovery, recovery);
  return result;
}
GAME_BINDER(uc_hit)

BDL_DIRECT_SCRIPT(bdl_Script_uc_set_hit_recovery, 1) {
  BDL_SCRIPT("bdl_Script_uc_set_hit_recovery", 14);
  if (!cam::Present(self, other)) return result;
  WriteChecked(self, other, V::hit_recovery, NotBelow(self, other, bdl::Arg(argc, argv, 0), 0, 0, kBadRecovery));
  return result;
}
GAME_BINDER(uc_set_hit_recovery)

// Without an argument the bars are toggled. Arguments past the fourth are ignored.
BDL_DIRECT_SCRIPT(bdl_Script_uc_bars, 4) {
  BDL_SCRIPT("bdl_Script_uc_bars", 14);
  const bdl::Ctx c{self, other};
  if (!cam::Present(self, other)) return result;
  Checked enable, percentage, acceleration, colour;
  if (argc >= 1) enable = Fraction(self, other, *argv[0], cam::kBadEnable);
  if (argc >= 2)
    percentage = Fraction(self, other, *argv[1],
                          "CODE 02 - The given parameter (percentage) is outside the boundaries. Value got clamped.");
  if (argc >= 3) acceleration = Fraction(self, other, *argv[2], cam::kBadAcceleration);
  if (argc >= 4) colour = NotBelow(self, other, *argv[3], 0, kWhite, kBadColour);
  if (argc == 0) {
    const bdl::Value shown = c.Run(bdl_Script_uc_get_bars_enabled);
    cam::Write(self, other, V::bars_enabled, Bool(!bdl::Truth(shown)));
  }
  WriteChecked(self, other, V::bars_enabled, enable);
  WriteChecked(self, other, V::bars_percentage, percentage);
  WriteChecked(self, other, V::bars_acceleration, acceleration);
  WriteChecked(self, other, V::bars_color, colour);
  return result;
}
GAME_BINDER(uc_bars)

// from + h + h x sin(2 pi t / period + offset), h half the span and t the seconds since the game
// started: the middle at t 0 with offset 0, heading for `to`. A period of 0 gives the wave as it
// stands at t 0.
BDL_DIRECT_SCRIPT(bdl_Script_uc_wave, 4) {
  BDL_SCRIPT("bdl_Script_uc_wave", 1);
  (void)other;
  const double from = bdl::Arg(argc, argv, 0).AsReal(), to = bdl::Arg(argc, argv, 1).AsReal();
  const double period = bdl::Arg(argc, argv, 2).AsReal(), offset = bdl::Arg(argc, argv, 3).AsReal();
  const double t = Own(self, V::current_time).AsReal() * 0.001, half = (to - from) / 2;
  const double turn = period == 0 ? 0 : 6.283185307179586 * t / period;
  return bdl::Return(result, from + half + half * std::sin(turn + offset));
}
GAME_BINDER(uc_wave)
