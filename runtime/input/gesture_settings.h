// The touch gestures' settings: what the gesture step (runtime/world/dispatch/gestures.cpp)
// reads, set and read by the gesture_ builtins. Times are kept in microseconds, distances in inches, angles in degrees.
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"

struct GestureSettings {
  int64_t dragTime = 160000;
  double dragDistance = 0.1;
  double flickSpeed = 2.0;
  int64_t doubleTapTime = 100000;
  double doubleTapDistance = 0.1;
  double pinchDistance = 0.1;
  double pinchAngleTowards = 45;
  double pinchAngleAway = 45;
  int64_t rotateTime = 160000;
  double rotateAngle = 5;
  bool tapCount = true;
};
GestureSettings& Gesture_Settings();

// The 22 builtins: the eleven setters (one argument each), then the eleven getters.
BuiltinTable Gesture_SettingBuiltins();
