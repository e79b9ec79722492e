// Audio effects: the base every bus effect derives from, the factory that makes one from its
// type number, and the two parameter smoothers the effects share.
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
#include <memory>

#include "runtime/core/memory.h"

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

// Effect type numbers.
enum AudioEffectType : int32_t {
  AUDIO_EFFECT_BITCRUSHER = 0,
  AUDIO_EFFECT_DELAY = 1,
  AUDIO_EFFECT_GAIN = 2,
  AUDIO_EFFECT_HPF2 = 3,
  AUDIO_EFFECT_LPF2 = 4,
  AUDIO_EFFECT_REVERB1 = 5,
  AUDIO_EFFECT_TREMOLO = 6,
  AUDIO_EFFECT_PEAKEQ = 7,
  AUDIO_EFFECT_HISHELF = 8,
  AUDIO_EFFECT_LOSHELF = 9,
  AUDIO_EFFECT_EQ = 10,
  AUDIO_EFFECT_COMPRESSOR = 11,
};

// Makes an effect of `type` from its parameters (one real each, in table order, bypass first)
// and the output format. Empty for an unknown type and when fewer parameters than the type
// takes are given; an empty result takes no id.
std::shared_ptr<AudioEffect> AudioEffect_Create(int32_t type, const double* params, int32_t count,
                                                const AudioFormat& format);
// The number of parameters (bypass included) an effect type takes; 0 for an unknown type.
int32_t AudioEffect_ParamCount(int32_t type);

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
