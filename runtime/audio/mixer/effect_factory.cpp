/*
 * Turns a type number and a list of doubles into a bus effect owned by a shared pointer.
 * AudioEffect_Create takes the type's length from AudioEffect_ParamCount, checks the list against
 * it before a constructor runs, then drops an effect whose storage could not be had. Every refusal
 * gives an empty pointer.
 */
#include "runtime/audio/mixer/effect_factory.h"

#include "runtime/audio/mixer/filter_effects.h"
#include "runtime/audio/mixer/level_effects.h"
#include "runtime/audio/mixer/time_effects.h"

namespace {
// Parameters of each type, bypass included, in type order.
constexpr int32_t kParamCounts[] = {5, 4, 2, 3, 3, 4, 5, 4, 4, 4, 1, 7};
}  // namespace

int32_t AudioEffect_ParamCount(int32_t type) {
  if (type < 0 || type >= int32_t(sizeof kParamCounts / sizeof kParamCounts[0])) return 0;
  return kParamCounts[type];
}

std::shared_ptr<AudioEffect> AudioEffect_Create(int32_t type, const double* params, int32_t count,
                                                const AudioFormat& format) {
  const int32_t needed = AudioEffect_ParamCount(type);
  // Every known type takes at least bypass, so 0 can only mean an unknown type. The constructors
  // get no count of their own: the compressor reads up to params[6], so type 11 with 6 values must
  // stop here.
  if (needed == 0 || !params || count < needed) return {};
  AudioEffect* e = nullptr;
  switch (type) {
    case AUDIO_EFFECT_BITCRUSHER: e = new BitcrusherEffect(params); break;
    case AUDIO_EFFECT_DELAY: e = new DelayEffect(params, format); break;
    case AUDIO_EFFECT_GAIN: e = new GainEffect(params); break;
    case AUDIO_EFFECT_HPF2: e = new HPF2Effect(params, format); break;
    case AUDIO_EFFECT_LPF2: e = new LPF2Effect(params, format); break;
    case AUDIO_EFFECT_REVERB1: e = new Reverb1Effect(params); break;
    case AUDIO_EFFECT_TREMOLO: e = new TremoloEffect(params, format); break;
    case AUDIO_EFFECT_PEAKEQ: e = new PeakEQEffect(params, format); break;
    case AUDIO_EFFECT_HISHELF: e = new HiShelfEffect(params, format); break;
    case AUDIO_EFFECT_LOSHELF: e = new LoShelfEffect(params, format); break;
    case AUDIO_EFFECT_EQ: e = new EQEffect(params); break;
    case AUDIO_EFFECT_COMPRESSOR: e = new CompressorEffect(params, format); break;
    default: return {};
  }
  if (!e || !e->Whole()) {  // no memory for it, or for what it keeps
    delete e;
    return {};
  }
  return std::shared_ptr<AudioEffect>(e);
}
