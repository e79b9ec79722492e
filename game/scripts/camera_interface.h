// What the camera interface scripts (uc_*) share: the test for the Camera instance, the reports
// through uc_error_message, reads from the first Camera instance and writes to every one, and
// the range checks that report an argument and repair it. The scripts keep no state: everything
// lives in the Camera instance's variables.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::cam {

constexpr int32_t kCameraObject = 17;
inline bdl::Value CameraObject() { return Object(kCameraObject); }

// Messages the interface passes to uc_error_message.
inline constexpr const char* kNoCamera = "CODE 01 - The Camera instance does not exist in the room.";
inline constexpr const char* kBadAcceleration =
    "CODE 02 - The given parameter (acceleration) is outside the boundaries. Value got clamped.";
inline constexpr const char* kBadEnable =
    "CODE 02 - The given parameter (enable) is outside the boundaries. Value got clamped.";
inline constexpr const char* kNoneFound = "CODE 04 - No instance/s found to add/delete in the cam_following list.";

// A value the camera's arithmetic can use: a real, an integer or a bool.
inline bool IsNumber(const RValue& v) {
  const int32_t k = v.Kind();
  return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

// A string value of static text.
bdl::Value Text(const char* text);

// instance_exists(Camera).
bool Exists(CInstance* self, CInstance* other);
// uc_error_message(message), called from the script whose frame is on top.
void Report(CInstance* self, CInstance* other, const RValue& message);
void Report(CInstance* self, CInstance* other, const char* message);
// Reports `prefix` followed by the value as `string` writes it and a full stop.
void ReportValue(CInstance* self, CInstance* other, const char* prefix, const RValue& value);
// The opening of nearly every interface script: true when a Camera exists, else the CODE 01
// report and false.
bool Present(CInstance* self, CInstance* other);

// Camera.name: the variable of the first Camera instance (undefined without one).
bdl::Value Read(CInstance* self, CInstance* other, V v);
// Camera.name = value on every Camera instance.
void Write(CInstance* self, CInstance* other, V v, const RValue& value);
void Write(CInstance* self, CInstance* other, V v, double value);
// The built-in x or y of every Camera instance.
void WriteBuiltin(CInstance* self, CInstance* other, V v, const RValue& value);

// A value below lo or above hi (the runtime's comparisons: a value that is no number passes) is
// reported with `message` and clamped into lo..hi; the repaired value.
bdl::Value InRange(CInstance* self, CInstance* other, const RValue& value, double lo, double hi, const char* message);
// A value below lo is reported and replaced by `repair`.
bdl::Value AtLeast(CInstance* self, CInstance* other, const RValue& value, double lo, double repair,
                   const char* message);

// An accessor's body: Camera.name, or the CODE 01 report and undefined.
RValue& Getter(CInstance* self, CInstance* other, RValue& result, V v);

// The enable setters' rule: with an argument it is checked into 0..1 and stored as it is;
// without one the setting becomes the negation of what `getter` returns (a bool).
void SetSwitch(CInstance* self, CInstance* other, int argc, RValue** argv, V v, TScriptRoutine getter);

// uc_fixed_lerp(value, goal, amount) for the camera's own easing.
double Ease(CInstance* self, CInstance* other, double value, double goal, double amount);

}  // namespace game::cam
