/*
 * Gives scripts the gesture_ builtins that tune touch gestures, all working on one settings record
 * shared through Gesture_Settings. The table ties each builtin name to a function built from a
 * member pointer, so a setter and its getter reach the same field without bodies of their own.
 * Times change unit on the way in and out, the tap flag has its own pair, and the other values
 * pass through unscaled. A registered game reset puts the defaults back.
 */
#include "runtime/input/gesture_settings.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/convert.h"
#include "runtime/core/game_resets.h"

namespace {

// Times: seconds in, microseconds kept (truncated; NaN and times past the range are the lowest
// value), seconds out.
template <int64_t GestureSettings::*Field>
void SetTime(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // 0.25 is kept as 250000; 0.0000019 becomes 1.9 microseconds and is kept as 1.
  Gesture_Settings().*Field = Real_TruncInt64(TdGR(args, 0) * 1000000.0);
}
template <int64_t GestureSettings::*Field>
void GetTime(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // The conversion to double comes before the division, so 160000 reads back as 0.16; integer
  // division would give 0.
  Builtin_ResultReal(result, double(Gesture_Settings().*Field) / 1000000.0);
}
template <double GestureSettings::*Field>
void SetNumber(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Gesture_Settings().*Field = TdGR(args, 0);
}
template <double GestureSettings::*Field>
void GetNumber(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Builtin_ResultReal(result, Gesture_Settings().*Field);
}
// The flag needs its own pair because the templates take only int64_t and double members.
void SetTapCount(RValue&, CInstance*, CInstance*, int, RValue* args) { Gesture_Settings().tapCount = TdGB(args, 0); }
void GetTapCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Builtin_ResultReal(result, Gesture_Settings().tapCount ? 1 : 0);
}

using S = GestureSettings;
// The last number is the argument count: 1 for setters, 0 for getters. A time field given to the
// number helpers, or the reverse, does not compile.
const BuiltinFunctionEntry kGestureSettings[] = {
    {"gesture_drag_time", SetTime<&S::dragTime>, 1},
    {"gesture_drag_distance", SetNumber<&S::dragDistance>, 1},
    {"gesture_flick_speed", SetNumber<&S::flickSpeed>, 1},
    {"gesture_double_tap_time", SetTime<&S::doubleTapTime>, 1},
    {"gesture_double_tap_distance", SetNumber<&S::doubleTapDistance>, 1},
    {"gesture_pinch_distance", SetNumber<&S::pinchDistance>, 1},
    {"gesture_pinch_angle_towards", SetNumber<&S::pinchAngleTowards>, 1},
    {"gesture_pinch_angle_away", SetNumber<&S::pinchAngleAway>, 1},
    {"gesture_rotate_time", SetTime<&S::rotateTime>, 1},
    {"gesture_rotate_angle", SetNumber<&S::rotateAngle>, 1},
    {"gesture_tap_count", SetTapCount, 1},
    {"gesture_get_drag_time", GetTime<&S::dragTime>, 0},
    {"gesture_get_drag_distance", GetNumber<&S::dragDistance>, 0},
    {"gesture_get_flick_speed", GetNumber<&S::flickSpeed>, 0},
    {"gesture_get_double_tap_time", GetTime<&S::doubleTapTime>, 0},
    {"gesture_get_double_tap_distance", GetNumber<&S::doubleTapDistance>, 0},
    {"gesture_get_pinch_distance", GetNumber<&S::pinchDistance>, 0},
    {"gesture_get_pinch_angle_towards", GetNumber<&S::pinchAngleTowards>, 0},
    {"gesture_get_pinch_angle_away", GetNumber<&S::pinchAngleAway>, 0},
    {"gesture_get_rotate_time", GetTime<&S::rotateTime>, 0},
    {"gesture_get_rotate_angle", GetNumber<&S::rotateAngle>, 0},
    {"gesture_get_tap_count", GetTapCount, 0},
};

}  // namespace

// A local static is built on the first call, so it is ready even for a caller that runs during
// static initialisation.
GestureSettings& Gesture_Settings() {
  static GestureSettings settings;
  return settings;
}

namespace {
// Assigns over the record in place, so references already taken from Gesture_Settings stay valid.
const GameReset kDefaultGestureSettings("gesture settings", [] { Gesture_Settings() = GestureSettings{}; });
}  // namespace

BuiltinTable Gesture_SettingBuiltins() { return BuiltinTable_Of(kGestureSettings); }
