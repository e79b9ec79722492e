// Audio effects: the base every bus effect derives from and the two parameter smoothers the
// effects share. The effects themselves are in level_effects.h, filter_effects.h and
// time_effects.h; effect_factory.h makes one from its type number.
//
// Contract: Process rewrites a block of interleaved float frames in place. Effects other than
// gain (and the delay) keep state for exactly eight channels: they process the first
// min(channels, 8) samples of each frame and leave the rest. A bypassed effect keeps its
// per-frame state running and leaves the samples alone, so switching bypass off resumes
// without a jump.
//
// Threads: Process runs on the mixing thread under the bus lock; SetFormat on the main thread
// under the same lock. SetParam and SetBypass run on the main thread without a lock while
// Process may run: every parameter is one relaxed atomic store, read once per frame, so a
// change lands whole between two frames (a ramp's three fields may be seen half-set for one
// frame). Process takes no lock, calls no system service and allocates nothing.
#pragma once
#include <atomic>
#include <cmath>
#include <cstdint>

#include "runtime/core/memory/memory.h"

// The output format effects work at: the device's rate and channel count.
struct AudioFormat {
  int32_t sampleRate;
  int32_t channels;
};

class AudioEffect {
 public:
  SW_ENGINE_ALLOC
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;
  virtual void SetFormat(const AudioFormat& format) = 0;
  virtual ~AudioEffect() = default;
  virtual void Process(float* samples, int32_t channels, int32_t frames) = 0;
  // Index 0 is bypass; indices past the effect's last parameter are ignored. Each effect
  // clamps the value to its own range first.
  virtual void SetParam(int32_t index, float value) = 0;
  // Whether construction had the memory for all the effect keeps (an effect that had not is
  // not to be used).
  virtual bool Whole() const { return true; }

  // Unique for the life of the process (bus gain stages draw from the same counter).
  int32_t GetId() const { return id_; }
  // Bypassed for any non-zero value, NaN included; not bypassed for exactly 0.
  void SetBypass(double value) { bypass_.store(!(value == 0.0), std::memory_order_relaxed); }
  bool IsBypassed() const { return bypass_.load(std::memory_order_relaxed); }

 protected:
  AudioEffect();

 private:
  const int32_t id_;
  std::atomic<bool> bypass_{false};
};

// Effects other than gain and delay keep state for this many channels.
constexpr int32_t kAudioEffectChannels = 8;

// The effects' clamp: a value above hi becomes hi, then a value not above lo becomes lo (so
// NaN becomes lo).
inline float AudioEffect_Clamp(float v, float lo, float hi) {
  if (v > hi) v = hi;
  if (!(v > lo)) v = lo;
  return v;
}

// One-pole smoother: once per frame current := (1 − a) x target + a x current, with
// a = e^−0.0261799376 (a time constant of about 38 frames at any rate). Starts at its target.
struct OnePoleSmoother {
  static float Coefficient() { return std::exp(-0.0261799376f); }
  void Init(float value) {
    a = Coefficient();
    oneMinusA = 1.0f - a;
    target.store(value, std::memory_order_relaxed);
    current.store(value, std::memory_order_relaxed);
  }
  // Jumps to `value` at once (target and current).
  void Jump(float value) {
    target.store(value, std::memory_order_relaxed);
    current.store(value, std::memory_order_relaxed);
  }
  float Step() {
    const float t = target.load(std::memory_order_relaxed);
    const float c = current.load(std::memory_order_relaxed);
    const float next = oneMinusA * t + a * c;
    current.store(next, std::memory_order_relaxed);
    return next;
  }
  std::atomic<float> target{0.0f};
  float oneMinusA = 0.0f;
  float a = 0.0f;
  std::atomic<float> current{0.0f};
};

// Linear ramp over 720 frames to a new target; starts at its value with no ramp.
struct LinearRamp {
  static constexpr int32_t kLength = 720;
  void Init(float value) {
    target.store(value, std::memory_order_relaxed);
    current.store(value, std::memory_order_relaxed);
    increment.store(0.0f, std::memory_order_relaxed);
    steps.store(0, std::memory_order_relaxed);
  }
  void Set(float value) {
    target.store(value, std::memory_order_relaxed);
    steps.store(kLength, std::memory_order_relaxed);
    increment.store((value - current.load(std::memory_order_relaxed)) / float(kLength),
                    std::memory_order_relaxed);
  }
  float Step() {
    const int32_t left = steps.load(std::memory_order_relaxed);
    float c;
    if (left > 0) {
      steps.store(left - 1, std::memory_order_relaxed);
      c = current.load(std::memory_order_relaxed) + increment.load(std::memory_order_relaxed);
    } else {
      c = target.load(std::memory_order_relaxed);
      increment.store(0.0f, std::memory_order_relaxed);
    }
    current.store(c, std::memory_order_relaxed);
    return c;
  }
  std::atomic<float> target{0.0f};
  std::atomic<float> current{0.0f};
  std::atomic<float> increment{0.0f};
  std::atomic<int32_t> steps{0};
};
