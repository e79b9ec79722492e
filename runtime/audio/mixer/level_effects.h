// The level effects: gain (also the final gain stage of every mix bus), bitcrusher (sample
// and hold plus quantisation, blended with the dry signal) and compressor (feed-forward peak
// compressor in decibels with attack and release smoothing).
#pragma once
#include "runtime/audio/mixer/audio_effect.h"

class GainEffect final : public AudioEffect {
 public:
  // The gain stage of a mix bus: unity, not bypassed.
  GainEffect();
  // From parameters: bypass, gain (0 .. FLT_MAX).
  explicit GainEffect(const double* params);
  void SetFormat(const AudioFormat&) override {}
  // Every channel of every frame, not only the first eight.
  void Process(float* samples, int32_t channels, int32_t frames) override;
  void SetParam(int32_t index, float value) override;
  // Target and current together, so the gain applies from the next frame without a glide;
  // clamped to 0 .. FLT_MAX (NaN gives 0).
  void SetGain(float value);
  float GetGain() const { return gain_.target.load(std::memory_order_relaxed); }

 private:
  OnePoleSmoother gain_;
};

class BitcrusherEffect final : public AudioEffect {
 public:
  // Parameters: bypass, gain (0 .. FLT_MAX), factor (1 .. 100), resolution (2 .. 16),
  // mix (0 .. 1).
  explicit BitcrusherEffect(const double* params);
  void SetFormat(const AudioFormat&) override {}
  void Process(float* samples, int32_t channels, int32_t frames) override;
  // 1 glides the gain; 2 and 3 set factor and resolution; 4 ramps the mix over 720 frames.
  void SetParam(int32_t index, float value) override;

 private:
  OnePoleSmoother gain_;
  std::atomic<int32_t> factor_;      // frames each held sample lasts
  std::atomic<int32_t> resolution_;  // quantisation bits
  LinearRamp mix_;
  float held_[8] = {};       // mixing thread only
  int32_t holdCounter_ = 0;  // frames modulo factor; runs on across blocks
};

class CompressorEffect final : public AudioEffect {
 public:
  // Parameters: bypass, ingain (0 .. FLT_MAX), threshold (0.001 .. 1, linear), ratio
  // (1 .. FLT_MAX), attack (0.001 .. 0.1 s), release (0.01 .. 1 s), outgain (0 .. FLT_MAX).
  // The envelope follower keeps the format's rate for its life.
  CompressorEffect(const double* params, const AudioFormat& format);
  void SetFormat(const AudioFormat&) override {}
  void Process(float* samples, int32_t channels, int32_t frames) override;
  // 1 and 6 glide the in and out gains; 2 .. 5 store threshold, ratio, attack, release.
  void SetParam(int32_t index, float value) override;
  // The smoothed level above the threshold, dB (for tests and meters).
  float Envelope() const { return envelope_; }

 private:
  // Attack and release coefficients e^(−1 / (rate x time)), recomputed when a time changes.
  struct EnvelopeFollower {
    float attackCoefficient;
    int32_t attackRate;
    float releaseCoefficient;
    int32_t releaseRate;
    float attackTime;
    float releaseTime;
    void SetAttack(float seconds);
    void SetRelease(float seconds);
    float Step(float envelope, float level) const;
  };

  OnePoleSmoother ingain_;
  std::atomic<float> threshold_;
  std::atomic<float> ratio_;
  std::atomic<float> attack_;
  std::atomic<float> release_;
  OnePoleSmoother outgain_;
  float envelope_ = 0.0f;  // dB above the threshold; mixing thread only
  EnvelopeFollower follower_{};
};
