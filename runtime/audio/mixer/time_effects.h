// The time-based effects: delay (an echo with feedback over a line of up to five seconds per
// channel), reverb (eight damped combs and four all-passes per channel in the classic Schroeder
// arrangement, odd channels tuned 23 frames longer than even ones) and tremolo (amplitude
// modulation by a wavetable oscillator per channel).
//
// Parameters follow audio_effect.h: mix, feedback and time glide over 720 frames, the tremolo's
// intensity through the one-pole smoother. Bypass leaves the samples alone while lines, combs
// and oscillators keep running.
#pragma once
#include <vector>

#include "runtime/audio/mixer/audio_buffer.h"
#include "runtime/audio/mixer/audio_effect.h"

// Interleaved delay memory with one write position per channel.
class DelayLine final : public AudioBuffer {
 public:
  ~DelayLine() override;
  // Counts below 1 become 1; positions are kept unless the channel capacity grows (then they
  // restart at 0); the samples are cleared. False without memory for the samples or the
  // positions (the line is then not Ready).
  bool Resize(int32_t channels, int32_t frames) override;
  bool Ready() const { return positions && data_; }
  int32_t* positions = nullptr;  // owned, from AudioAlloc
  int32_t sampleRate = 0;
};

class DelayEffect final : public AudioEffect {
 public:
  // Parameters: bypass, time (0 .. 5 s), feedback (0 .. 1), mix (0 .. 1).
  DelayEffect(const double* params, const AudioFormat& format);
  // Resizes the line for the new rate and channel count (its contents are cleared).
  void SetFormat(const AudioFormat& format) override;
  // Every channel, not only the first eight. The delay is rate x time + 1 frames.
  void Process(float* samples, int32_t channels, int32_t frames) override;
  void SetParam(int32_t index, float value) override;
  bool Whole() const override { return line_.Ready(); }
  const DelayLine& Line() const { return line_; }

 private:
  LinearRamp time_, feedback_, mix_;
  DelayLine line_;
};

class Reverb1Effect final : public AudioEffect {
 public:
  // Parameters: bypass, size (0 .. 1), damp (0 .. 1), mix (0 .. 1). The rate is not used.
  explicit Reverb1Effect(const double* params);
  ~Reverb1Effect() override;
  bool Whole() const override;
  void SetFormat(const AudioFormat&) override {}
  void Process(float* samples, int32_t channels, int32_t frames) override;
  void SetParam(int32_t index, float value) override;

  // Every comb shares the feedback (0.7 .. 0.98 from the size) and damping (damp1 0 .. 0.4,
  // damp2 = 1 - damp1); every all-pass has feedback 0.5.
  float CombFeedback() const { return feedback_.load(std::memory_order_relaxed); }
  float CombDamp1() const { return damp1_.load(std::memory_order_relaxed); }

  struct Comb {
    float store;
    float* buffer;
    int32_t position, length;
  };
  struct Allpass {
    float* buffer;
    int32_t position, length;
  };

 private:
  void SetSize(float size);
  void SetDamp(float damp);

  static constexpr int32_t kCombs = 64, kAllpasses = 32;
  std::atomic<float> feedback_{0.7f};
  std::atomic<float> damp1_{0.0f};
  LinearRamp mix_;
  Comb combs_[kCombs] = {};
  Allpass allpasses_[kAllpasses] = {};
};

// A wavetable oscillator: five shared 512-entry tables (falling ramp, rising ramp, sine from 0,
// square, triangle), read with linear interpolation.
class AudioLFO {
 public:
  AudioLFO();
  // The table value at the phase, then the phase advances; 1 without a table.
  float Tick();
  void SetRate(float hz);          // 0 .. 20
  void SetSampleRate(int32_t rate);
  void SetPhase(float value, bool addOffset);
  void SetOffset(float offset);   // 0 .. 1; moves the phase by the change
  void SetShape(float shape);     // 0 .. 4, truncated
  float Phase() const { return phase_.load(std::memory_order_relaxed); }
  float Offset() const { return offset_; }
  int32_t Shape() const { return shape_.load(std::memory_order_relaxed); }

 private:
  void UpdateIncrement();
  int32_t sampleRate_ = 48000;
  std::atomic<int32_t> shape_{0};
  float rate_ = 1.0f;
  // The phase is advanced by the mixer and moved by SetOffset on the main thread.
  std::atomic<float> phase_{0.0f};
  std::atomic<float> increment_{0.0f};
  float offset_ = 0.0f;  // main thread
};

class TremoloEffect final : public AudioEffect {
 public:
  // Parameters: bypass, rate (0 .. 20 Hz), intensity (0 .. 1), offset (0 .. 1, the odd
  // channels' lead in cycles), shape (0 .. 4).
  TremoloEffect(const double* params, const AudioFormat& format);
  void SetFormat(const AudioFormat& format) override;
  void Process(float* samples, int32_t channels, int32_t frames) override;
  void SetParam(int32_t index, float value) override;
  const AudioLFO& Oscillator(int32_t c) const { return lfos_[c]; }

 private:
  OnePoleSmoother intensity_;
  AudioLFO lfos_[8];
};
