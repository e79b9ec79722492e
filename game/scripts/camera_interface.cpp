/*
 * Gates, reads and writes the Camera's variables for the interface scripts. A script calls Present
 * first, passes its arguments through InRange or AtLeast, and then calls Write, so a value out of
 * range is reported and repaired before it is stored. The reports all end in the one Report
 * overload that runs uc_error_message.
 */
#include "game/scripts/camera_interface.h"

#include <algorithm>

namespace game::cam {

bdl::Value Text(const char* text) {
  bdl::Value v;
  RValue::SetString(v, text);
  return v;
}

bool Exists(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::instance_exists, CameraObject()));
}

void Report(CInstance* self, CInstance* other, const RValue& message) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_uc_error_message, message);
}

void Report(CInstance* self, CInstance* other, const char* message) { Report(self, other, Text(message)); }

void ReportValue(CInstance* self, CInstance* other, const char* prefix, const RValue& value) {
  const bdl::Ctx c{self, other};
  const bdl::Value text = bdl::Add(Text(prefix), c.Call(F::string, value));
  Report(self, other, text + Text("."));
}

bool Present(CInstance* self, CInstance* other) {
  if (Exists(self, other)) return true;
  Report(self, other, kNoCamera);
  return false;
}

bdl::Value Read(CInstance* self, CInstance* other, V v) { return GetOn(self, other, CameraObject(), v); }

void Write(CInstance* self, CInstance* other, V v, const RValue& value) {
  BDL_WITH(CameraObject()) { SetMy(self, v, value); }
}
void Write(CInstance* self, CInstance* other, V v, double value) { Write(self, other, v, bdl::Value(value)); }

void WriteBuiltin(CInstance* self, CInstance* other, V v, const RValue& value) {
  BDL_WITH(CameraObject()) { SetOwn(self, v, value); }
}

bdl::Value InRange(CInstance* self, CInstance* other, const RValue& value, double lo, double hi, const char* message) {
  // Two negated tests, rather than value >= lo && value <= hi, let a value for which neither
  // comparison holds through as it is. With 0..1, 0.25 comes back as given, while 1.5 is reported
  // and comes back as 1.
  if (!bdl::Less(value, lo) && !bdl::Greater(value, hi)) return bdl::Value(value);
  Report(self, other, message);
  return bdl::Value(std::min(std::max(value.AsReal(), lo), hi));
}

bdl::Value AtLeast(CInstance* self, CInstance* other, const RValue& value, double lo, double repair,
                   const char* message) {
  if (!bdl::Less(value, lo)) return bdl::Value(value);
  Report(self, other, message);
  // The replacement is the caller's choice and need not equal lo. With lo and repair both 1, a
  // width of 0.5 becomes 1.
  return bdl::Value(repair);
}

RValue& Getter(CInstance* self, CInstance* other, RValue& result, V v) {
  if (Present(self, other)) bdl::Return(result, Read(self, other, v));
  // Without a Camera, result goes back as the caller handed it in.
  return result;
}

void SetSwitch(CInstance* self, CInstance* other, int argc, RValue** argv, V v, TScriptRoutine getter) {
  const bdl::Ctx c{self, other};
  if (!Present(self, other)) return;
  if (argc > 0) {
    // A fraction such as 0.5 lies within the range and is stored unrounded; 2 is reported and
    // stored as 1.
    Write(self, other, v, InRange(self, other, *argv[0], 0, 1, kBadEnable));
    return;
  }
  bdl::Value now = c.Run(getter);
  Write(self, other, v, Bool(!bdl::Truth(now)));
}

double Ease(CInstance* self, CInstance* other, double value, double goal, double amount) {
  const bdl::Ctx c{self, other};
  bdl::Value out = c.Run(bdl_Script_uc_fixed_lerp, bdl::Value(value), bdl::Value(goal), bdl::Value(amount));
  return out.AsReal();
}

}  // namespace game::cam
