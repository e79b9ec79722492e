// The effect factory: makes a bus effect from its type number, its parameters and the output
// format. It sits above the effects (level_effects.h, filter_effects.h, time_effects.h), which
// know only their base (audio_effect.h).
//
// Main thread only (effect ids are drawn by the constructors).
#pragma once
#include <cstdint>
#include <memory>

#include "runtime/audio/mixer/audio_effect.h"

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
// takes are given, which take no id, and without memory for the effect or what it keeps.
std::shared_ptr<AudioEffect> AudioEffect_Create(int32_t type, const double* params, int32_t count,
                                                const AudioFormat& format);
// The number of parameters (bypass included) an effect type takes; 0 for an unknown type.
int32_t AudioEffect_ParamCount(int32_t type);
