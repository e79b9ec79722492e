// The effect base and the factory.
#include "runtime/audio/audio_effect.h"

#include "runtime/audio/level_effects.h"

namespace {
// Effect ids: incremented once per effect constructed. Constructors run on the main thread.
int32_t g_nextEffectId = 0;

// Parameters of each type, bypass included, in type order.
constexpr int32_t kParamCounts[] = {5, 4, 2, 3, 3, 4, 5, 4, 4, 4, 1, 7};
}  // namespace

AudioEffect::AudioEffect() : id_(g_nextEffectId++) {}

int32_t AudioEffect_ParamCount(int32_t type) {
  if (type < 0 || type >= int32_t(sizeof kParamCounts / sizeof kParamCounts[0])) return 0;
  return kParamCounts[type];
}

std::shared_ptr<AudioEffect> AudioEffect_Create(int32_t type, const double* params, int32_t count,
                                                const AudioFormat& format) {
  const int32_t needed = AudioEffect_ParamCount(type);
  if (needed == 0 || !params || count < needed) return {};
  switch (type) {
    case AUDIO_EFFECT_BITCRUSHER: return std::shared_ptr<AudioEffect>(new BitcrusherEffect(params));
    case AUDIO_EFFECT_GAIN: return std::shared_ptr<AudioEffect>(new GainEffect(params));
    case AUDIO_EFFECT_COMPRESSOR:
      return std::shared_ptr<AudioEffect>(new CompressorEffect(params, format));
    default:
      // Filters, EQ, delay, reverb and tremolo live in their own files; until they are
      // built their types make no effect.
      return {};
  }
}
