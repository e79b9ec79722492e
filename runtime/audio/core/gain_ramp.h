// A gain moving linearly to a target over wall time (every sound, voice and audio group has
// one). Ramps move only when their owner updates them, once per audio tick, so a new target
// reaches the sources at the next tick at the earliest.
#pragma once
#include <cstdint>

#include "runtime/audio/mixer/al_mixer.h"

// The audio clock ramps run on, in nanoseconds (the mixer's clock).
inline int64_t Audio_Now() { return TdAL_Now(); }

struct GainRamp {
  float current;
  float start;
  float target;
  float delta;
  int64_t startTime;      // ns on the audio clock
  int64_t endTime;        // ns
  float inverseDuration;  // per ns

  // All three gains at `value`, times 0.
  void Init(float value);
  // Towards `value` over `milliseconds` from `now`; with 0 or fewer milliseconds the gain is
  // there at once.
  void Set(float value, int32_t milliseconds, int64_t now);
  // The gain at `now`: on the line from start to target while the ramp runs, then the target.
  void Update(int64_t now);
  float Get() const { return current; }
};
