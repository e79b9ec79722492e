/*
 * Runs second-order filters over interleaved samples in place, and an EQ that passes one block
 * through its bands in slot order. Setters clamp and store a parameter, then Recompute turns the
 * whole set into five coefficients and publishes them through atomics; Process loads them at the
 * start of a block and keeps its sample history between blocks. The EQ has no filter maths of its
 * own and works by calling Process on each band still alive.
 */
#include "runtime/audio/mixer/filter_effects.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {
constexpr float kRadiansPerCycle = 6.2831855f;
}  // namespace

// ---- biquads ----------------------------------------------------------------------------------

BiquadEffect::BiquadEffect(Kind kind, const double* p, const AudioFormat& format) : kind_(kind) {
  rate_ = format.sampleRate;
  Recompute();
  SetBypass(p[0]);
  SetFrequency(float(p[1]));
  q_ = AudioEffect_Clamp(float(p[2]), 1.0f, 100.0f);
  // Only these three kinds take a fourth parameter; the other two need just three, so p[3] may lie
  // past the end of their list.
  if (kind_ == Kind::Peak || kind_ == Kind::LowShelf || kind_ == Kind::HighShelf)
    gain_ = AudioEffect_Clamp(float(p[3]), 0.000001f, FLT_MAX);
  Recompute();
}

void BiquadEffect::SetFrequency(float hz) {
  // At 48000 Hz the upper limit is min(24000, 20000) = 20000; at 16000 Hz it is 8000.
  freq_ = AudioEffect_Clamp(hz, 10.0f, std::min(float(rate_) * 0.5f, 20000.0f));
}

void BiquadEffect::SetFormat(const AudioFormat& format) {
  rate_ = format.sampleRate;
  Recompute();
}

void BiquadEffect::SetParam(int32_t index, float value) {
  switch (index) {
    case 0: SetBypass(value); return;
    case 1: SetFrequency(value); break;
    case 2: q_ = AudioEffect_Clamp(value, 1.0f, 100.0f); break;
    case 3:
      if (kind_ == Kind::LowPass || kind_ == Kind::HighPass) return;
      gain_ = AudioEffect_Clamp(value, 0.000001f, FLT_MAX);
      break;
    default: return;
  }
  Recompute();
}

void BiquadEffect::Recompute() {
  float b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  if (rate_ > 0) {
    const float w0 = freq_ * kRadiansPerCycle / float(rate_);
    const float c = std::cos(w0), s = std::sin(w0);
    const float alpha = q_ > 0 ? s / (2.0f * q_) : 0.0f;
    // The low-pass and high-pass kinds leave gain_ at 0, so A and beta are 0 there and their cases
    // use neither. For the peak, the lower clamp on gain_ keeps A above 0, which its divisions by
    // A need.
    const float A = std::sqrt(gain_);
    const float beta = 2.0f * std::sqrt(A) * alpha;
    switch (kind_) {
      case Kind::LowPass:
        a0 = 1 + alpha, b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2, a1 = -2 * c, a2 = 1 - alpha;
        break;
      case Kind::HighPass:
        a0 = 1 + alpha, b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a1 = -2 * c,
        a2 = 1 - alpha;
        break;
      case Kind::Peak:
        a0 = 1 + alpha / A, b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A, a1 = -2 * c,
        a2 = 1 - alpha / A;
        break;
      case Kind::LowShelf:
        a0 = (A + 1) + (A - 1) * c + beta;
        b0 = A * ((A + 1) - (A - 1) * c + beta);
        b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - beta);
        a1 = -2 * ((A - 1) + (A + 1) * c);
        a2 = (A + 1) + (A - 1) * c - beta;
        break;
      case Kind::HighShelf:
        a0 = (A + 1) - (A - 1) * c + beta;
        b0 = A * ((A + 1) + (A - 1) * c + beta);
        b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - beta);
        a1 = 2 * ((A - 1) - (A + 1) * c);
        a2 = (A + 1) - (A - 1) * c - beta;
        break;
    }
  }
  // Dividing by a0 spares Process a scaling of each output. With no rate the defaults give {1, 0,
  // 0, 0, 0}, which passes samples unchanged.
  const float set[5] = {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
  for (int i = 0; i < 5; ++i) published_[i].store(set[i], std::memory_order_relaxed);
}

void BiquadEffect::Coefficients(float out[5]) const {
  for (int i = 0; i < 5; ++i) out[i] = published_[i].load(std::memory_order_relaxed);
}

void BiquadEffect::Process(float* samples, int32_t channels, int32_t frames) {
  float k[5];
  Coefficients(k);
  state_.b0 = k[0], state_.b1 = k[1], state_.b2 = k[2], state_.a1 = k[3], state_.a2 = k[4];
  const bool bypass = IsBypassed();
  const int32_t n = std::min(channels, kAudioEffectChannels);
  BiquadState& s = state_;
  for (int32_t f = 0; f < frames; ++f) {
    float* frame = samples + size_t(f) * size_t(channels);
    for (int32_t c = 0; c < n; ++c) {
      const float x = frame[c];
      const float y = s.b0 * x + s.b1 * s.x1[c] + s.b2 * s.x2[c] - s.a1 * s.y1[c] - s.a2 * s.y2[c];
      s.x2[c] = s.x1[c];
      s.x1[c] = x;
      s.y2[c] = s.y1[c];
      s.y1[c] = y;
      // The history above moves on while bypassed too, so leaving bypass continues from the
      // current signal and not from old samples.
      if (!bypass) frame[c] = y;
    }
  }
}

// ---- EQ ---------------------------------------------------------------------------------------

EQEffect::EQEffect(const double* p) { SetBypass(p[0]); }

void EQEffect::SetParam(int32_t index, float value) {
  if (index == 0) SetBypass(value);
}

void EQEffect::SetBand(int32_t band, const std::shared_ptr<AudioEffect>& effect) {
  if (band < 0 || band >= kBands) return;
  std::lock_guard<std::mutex> hold(bandLock_);
  bands_[band] = effect;
}

void EQEffect::Process(float* samples, int32_t channels, int32_t frames) {
  const int32_t n = std::min(channels, kAudioEffectChannels);
  // Without memory for the dry copy a bypassed EQ cannot put the input back: it passes the bands'.
  const bool dryKept = dry_.Resize(n, frames);
  float* dry = dry_.Data();
  // The dry copy is packed to n channels per frame while samples keeps its stride of channels,
  // hence the two different offsets.
  if (dryKept)
    for (int32_t f = 0; f < frames; ++f)
      memcpy(dry + size_t(f) * size_t(n), samples + size_t(f) * size_t(channels), size_t(n) * sizeof(float));
  for (int32_t i = 0; i < kBands; ++i) {
    std::shared_ptr<AudioEffect> band;
    {
      std::lock_guard<std::mutex> hold(bandLock_);
      band = bands_[i].lock();  // fails once the band's last owner let go
    }
    // The lock is already released, so SetBand does not wait for a band's processing. The strong
    // reference keeps the band alive through the call; if its last owner lets go meanwhile, it is
    // destroyed at the end of this pass.
    if (band) band->Process(samples, channels, frames);
  }
  if (!IsBypassed() || !dryKept) return;
  for (int32_t f = 0; f < frames; ++f)
    memcpy(samples + size_t(f) * size_t(channels), dry + size_t(f) * size_t(n), size_t(n) * sizeof(float));
}
