/*
 * Ramps a gain linearly over nanosecond time: Set fixes the line, Update evaluates it.
 */
#include "runtime/audio/core/gain_ramp.h"

void GainRamp::Init(float value) {
  current = start = target = value;
  delta = 0.0f;
  startTime = endTime = 0;
  inverseDuration = 0.0f;
}

void GainRamp::Set(float value, int32_t milliseconds, int64_t now) {
  target = value;
  if (milliseconds <= 0) {
    current = value;
    // Ends a running ramp too: Update now takes the target branch.
    endTime = now;
    return;
  }
  const int64_t duration = int64_t(milliseconds) * 1000000;
  // Starting from current avoids a jump when retargeted mid-ramp.
  start = current;
  delta = value - start;
  startTime = now;
  endTime = now + duration;
  inverseDuration = 1.0f / float(duration);
}

void GainRamp::Update(int64_t now) {
  if (now < endTime) {
    // Halfway from 0.2 to 1.0, t is 0.5 and the gain 0.6.
    float t = float(now - startTime) * inverseDuration;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    current = t * delta + start;
  } else {
    current = target;
  }
}
