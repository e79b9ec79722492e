// The second-order filters (high-pass, low-pass, peak, low shelf, high shelf) and the eight-band
// EQ that chains eight of them.
//
// The filters are biquads in direct form I with normalised coefficients (the usual cookbook
// formulas with the Q form of alpha, except that A is the square root of the linear gain, so a
// gain of 4 lifts the peak or shelf by 12 dB). Coefficients are recomputed on the main thread
// when a parameter or the rate changes; the mixer reads them once per block, so a change lands
// at the next block. Frequencies are limited to 10 .. min(rate / 2, 20000) Hz.
//
// The EQ holds its bands weakly: each band is an effect of its own (registered, tuned and
// bypassed on its own); a band freed on the main thread while the mixer runs the EQ is either
// processed whole in that block or skipped. A bypassed EQ still runs its bands (their memories
// stay current) and then writes its dry input back.
#pragma once
#include <memory>
#include <mutex>

#include "runtime/audio/mixer/audio_buffer.h"
#include "runtime/audio/mixer/audio_effect.h"

// The coefficients and channel memories of one biquad.
struct BiquadState {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1[8] = {}, x2[8] = {}, y1[8] = {}, y2[8] = {};
};

// Common body of the five filters: rate, frequency, q and (peak and shelves) gain.
class BiquadEffect : public AudioEffect {
 public:
  enum class Kind { LowPass, HighPass, Peak, LowShelf, HighShelf };
  // Parameters: bypass, frequency, q, and for the peak and shelves gain.
  BiquadEffect(Kind kind, const double* params, const AudioFormat& format);
  // Keeps the stored frequency (not clamped again to the new half rate).
  void SetFormat(const AudioFormat& format) override;
  void Process(float* samples, int32_t channels, int32_t frames) override;
  // 1 frequency, 2 q, 3 gain (peak and shelves); each recomputes the coefficients.
  void SetParam(int32_t index, float value) override;

  float Frequency() const { return freq_; }
  float Q() const { return q_; }
  float Gain() const { return gain_; }
  // The normalised coefficients {b0, b1, b2, a1, a2}.
  void Coefficients(float out[5]) const;

 private:
  void SetFrequency(float hz);
  void Recompute();

  const Kind kind_;
  int32_t rate_ = 0;
  float freq_ = 0, q_ = 0, gain_ = 0;
  std::atomic<float> published_[5] = {1, 0, 0, 0, 0};  // b0 b1 b2 a1 a2, for the mixer
  BiquadState state_;  // mixing thread
};

class HPF2Effect final : public BiquadEffect {
 public:
  HPF2Effect(const double* p, const AudioFormat& f) : BiquadEffect(Kind::HighPass, p, f) {}
};
class LPF2Effect final : public BiquadEffect {
 public:
  LPF2Effect(const double* p, const AudioFormat& f) : BiquadEffect(Kind::LowPass, p, f) {}
};
class PeakEQEffect final : public BiquadEffect {
 public:
  PeakEQEffect(const double* p, const AudioFormat& f) : BiquadEffect(Kind::Peak, p, f) {}
};
class LoShelfEffect final : public BiquadEffect {
 public:
  LoShelfEffect(const double* p, const AudioFormat& f) : BiquadEffect(Kind::LowShelf, p, f) {}
};
class HiShelfEffect final : public BiquadEffect {
 public:
  HiShelfEffect(const double* p, const AudioFormat& f) : BiquadEffect(Kind::HighShelf, p, f) {}
};

class EQEffect final : public AudioEffect {
 public:
  static constexpr int32_t kBands = 8;
  // Only bypass is read from the parameters.
  explicit EQEffect(const double* params);
  void SetFormat(const AudioFormat&) override {}
  void Process(float* samples, int32_t channels, int32_t frames) override;
  void SetParam(int32_t index, float value) override;
  // Band slot `band` (0 .. 7) refers weakly to `effect` (empty clears it); other slots: nothing.
  void SetBand(int32_t band, const std::shared_ptr<AudioEffect>& effect);

 private:
  // Guards the slots: the main thread sets them, the mixer turns each into a strong reference
  // once per block (a weak pointer cannot be read and written at once without it).
  std::mutex bandLock_;
  std::weak_ptr<AudioEffect> bands_[kBands];
  AudioBuffer dry_;  // mixing thread; grows only
};
