/*
 * Changes loudness and sample resolution in place. Setters clamp their input and hand it over
 * through atomics or smoothers, and each Process rereads the bypass flag on every frame, so a
 * change can land inside a block. The bitcrusher and compressor carry state across blocks (held
 * samples with a counter, an envelope) and keep it moving while bypassed, so leaving bypass does
 * not resume from old values.
 */
#include "runtime/audio/mixer/level_effects.h"

#include <cfloat>
#include <cmath>


// ---- Gain -------------------------------------------------------------------------------------

GainEffect::GainEffect() { gain_.Init(1.0f); }

GainEffect::GainEffect(const double* p) {
  SetBypass(p[0]);
  gain_.Init(AudioEffect_Clamp(float(p[1]), 0.0f, FLT_MAX));
}

void GainEffect::SetGain(float value) { gain_.Jump(AudioEffect_Clamp(value, 0.0f, FLT_MAX)); }

void GainEffect::SetParam(int32_t index, float value) {
  if (index == 0)
    SetBypass(value);
  else if (index == 1)
    SetGain(value);
}

void GainEffect::Process(float* samples, int32_t channels, int32_t frames) {
  for (int32_t f = 0; f < frames; ++f) {
    // The step comes before the bypass test, so the smoother advances on bypassed frames as well.
    const float g = gain_.Step();
    if (IsBypassed()) continue;
    float* frame = samples + size_t(f) * size_t(channels);
    for (int32_t c = 0; c < channels; ++c) frame[c] *= g;
  }
}

// ---- Bitcrusher -----------------------------------------------------------------------------

BitcrusherEffect::BitcrusherEffect(const double* p) {
  SetBypass(p[0]);
  gain_.Init(AudioEffect_Clamp(float(p[1]), 0.0f, FLT_MAX));
  // Clamping first keeps the cast within int range; the cast then drops the fraction, so 7.9
  // becomes 7.
  factor_.store(int32_t(AudioEffect_Clamp(float(p[2]), 1.0f, 100.0f)), std::memory_order_relaxed);
  resolution_.store(int32_t(AudioEffect_Clamp(float(p[3]), 2.0f, 16.0f)),
                    std::memory_order_relaxed);
  mix_.Init(AudioEffect_Clamp(float(p[4]), 0.0f, 1.0f));
}

void BitcrusherEffect::SetParam(int32_t index, float value) {
  switch (index) {
    case 0: SetBypass(value); break;
    case 1:
      gain_.target.store(AudioEffect_Clamp(value, 0.0f, FLT_MAX), std::memory_order_relaxed);
      break;
    case 2:
      factor_.store(int32_t(AudioEffect_Clamp(value, 1.0f, 100.0f)), std::memory_order_relaxed);
      break;
    case 3:
      resolution_.store(int32_t(AudioEffect_Clamp(value, 2.0f, 16.0f)), std::memory_order_relaxed);
      break;
    case 4: mix_.Set(AudioEffect_Clamp(value, 0.0f, 1.0f)); break;
    default: break;
  }
}

void BitcrusherEffect::Process(float* samples, int32_t channels, int32_t frames) {
  const int32_t n = channels < kAudioEffectChannels ? channels : kAudioEffectChannels;
  for (int32_t f = 0; f < frames; ++f) {
    const float g = gain_.Step();
    const float m = mix_.Step();
    const int32_t bits = resolution_.load(std::memory_order_relaxed);
    // With 3 bits there are 4 levels: 0.4 gives round(3 × 0.4) / 3 = 0.333, and −0.4 gives round(4
    // × −0.4) / 4 = −0.5. The lower limit of 2 bits matters: 1 bit would make the positive divisor
    // 0.
    const int32_t levels = int32_t(std::pow(2.0, double(bits - 1)));
    const bool bypassed = IsBypassed();
    float* frame = samples + size_t(f) * size_t(channels);
    for (int32_t c = 0; c < n; ++c) {
      const float x = frame[c];
      // A new sample is taken only when the counter is 0, for all handled channels in the same
      // frame: with factor 3 that is frames 0, 3, 6. The gain is applied at that moment, so a gain
      // change is heard from the next sample taken.
      if (holdCounter_ == 0) {
        float h = g * x;
        if (h > 1.0f) h = 1.0f;
        if (!(h >= -1.0f)) h = -1.0f;  // NaN too
        held_[c] = h;
      }
      if (bypassed) continue;
      // Positive samples step by 1/(L − 1), zero and negative ones by 1/L.
      const float s = held_[c];
      const float k = s > 0.0f ? float(levels - 1) : float(levels);
      held_[c] = std::round(k * s) / k;
      frame[c] = (1.0f - m) * x + m * held_[c];
    }
    const int32_t factor = factor_.load(std::memory_order_relaxed);
    // The modulo also brings the counter back in range after the factor shrinks: at 7, with the
    // factor cut from 10 to 3, it goes to 8 % 3 = 2 and then to 0.
    holdCounter_ = (holdCounter_ + 1) % (factor > 0 ? factor : 1);
  }
}

// ---- Compressor -----------------------------------------------------------------------------

void CompressorEffect::EnvelopeFollower::SetAttack(float seconds) {
  attackTime = seconds;
  // At 48000 Hz and 0.05 s this is e^(−1/2400), about 0.99958 per frame, so after 2400 frames
  // about 37 % of the gap to a steady level is left.
  attackCoefficient = std::exp(-1.0f / (float(attackRate) * seconds));
}

void CompressorEffect::EnvelopeFollower::SetRelease(float seconds) {
  releaseTime = seconds;
  releaseCoefficient = std::exp(-1.0f / (float(releaseRate) * seconds));
}

float CompressorEffect::EnvelopeFollower::Step(float envelope, float level) const {
  const float k = level > envelope ? attackCoefficient : releaseCoefficient;
  // Keeps the fraction k of the gap. From 0 towards 12 dB, with a 0.001 s attack at 48000 Hz (k
  // about 0.979), one step gives about 0.25 dB.
  return level + (envelope - level) * k;
}

CompressorEffect::CompressorEffect(const double* p, const AudioFormat& format) {
  // The rates must be set before the two calls below, which divide by rate × time. The times given
  // there are starting values that Process replaces once they differ from the stored parameters.
  follower_.attackRate = format.sampleRate;
  follower_.releaseRate = format.sampleRate;
  follower_.SetAttack(0.05f);
  follower_.SetRelease(0.25f);
  SetBypass(p[0]);
  threshold_.store(AudioEffect_Clamp(float(p[2]), 0.001f, 1.0f), std::memory_order_relaxed);
  ratio_.store(AudioEffect_Clamp(float(p[3]), 1.0f, FLT_MAX), std::memory_order_relaxed);
  attack_.store(AudioEffect_Clamp(float(p[4]), 0.001f, 0.1f), std::memory_order_relaxed);
  release_.store(AudioEffect_Clamp(float(p[5]), 0.01f, 1.0f), std::memory_order_relaxed);
  ingain_.Init(AudioEffect_Clamp(float(p[1]), 0.0f, FLT_MAX));
  outgain_.Init(AudioEffect_Clamp(float(p[6]), 0.0f, FLT_MAX));
}

void CompressorEffect::SetParam(int32_t index, float value) {
  switch (index) {
    case 0: SetBypass(value); break;
    case 1:
      ingain_.target.store(AudioEffect_Clamp(value, 0.0f, FLT_MAX), std::memory_order_relaxed);
      break;
    case 2: threshold_.exchange(AudioEffect_Clamp(value, 0.001f, 1.0f)); break;
    case 3: ratio_.exchange(AudioEffect_Clamp(value, 1.0f, FLT_MAX)); break;
    case 4: attack_.exchange(AudioEffect_Clamp(value, 0.001f, 0.1f)); break;
    case 5: release_.exchange(AudioEffect_Clamp(value, 0.01f, 1.0f)); break;
    case 6:
      outgain_.target.store(AudioEffect_Clamp(value, 0.0f, FLT_MAX), std::memory_order_relaxed);
      break;
    default: break;
  }
}

void CompressorEffect::Process(float* samples, int32_t channels, int32_t frames) {
  const int32_t n = channels < kAudioEffectChannels ? channels : kAudioEffectChannels;
  float scaled[kAudioEffectChannels];
  for (int32_t f = 0; f < frames; ++f) {
    const float gi = ingain_.Step();
    float* frame = samples + size_t(f) * size_t(channels);
    float peak = 0.0f;
    for (int32_t c = 0; c < n; ++c) {
      scaled[c] = gi * frame[c];
      const float a = std::fabs(scaled[c]);
      // One peak across the channels drives one reduction for all of them, so their balance is
      // kept.
      if (a > peak) peak = a;
    }
    // Level over the threshold in dB; silence (−inf) and NaN count as not over.
    const float threshold = threshold_.load(std::memory_order_relaxed);
    const float over =
        float(20.0 * std::log10(double(peak))) - float(20.0 * std::log10(double(threshold)));
    const float level = over > 0.0f ? over : 0.0f;
    const float attack = attack_.load(std::memory_order_relaxed);
    const float release = release_.load(std::memory_order_relaxed);
    // Recomputing here, and only on a change, leaves the follower to the mixing thread and avoids
    // two exponentials per frame.
    if (attack != follower_.attackTime) follower_.SetAttack(attack);
    if (release != follower_.releaseTime) follower_.SetRelease(release);
    envelope_ = follower_.Step(envelope_, level);
    if (IsBypassed()) continue;
    const double e = envelope_;
    const double ratio = ratio_.load(std::memory_order_relaxed);
    // With threshold 0.5, a steady peak of 1.0 settles at an envelope of about 6.02 dB; ratio 4
    // then gives 6.02 / 4 − 6.02 = −4.52 dB, a factor of about 0.595. An envelope of 0 or a ratio
    // of 1 gives 1, and since the ratio is at least 1 the factor does not rise above 1.
    const float reduction = float(std::pow(10.0, (e / ratio - e) / 20.0));
    const float go = outgain_.Step();
    for (int32_t c = 0; c < n; ++c) frame[c] = reduction * scaled[c] * go;
  }
}
