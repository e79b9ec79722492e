// The effect base: every effect draws a process-wide id.
#include "runtime/audio/mixer/audio_effect.h"

namespace {
// Effect ids: incremented once per effect constructed. Constructors run on the main thread.
int32_t g_nextEffectId = 0;
}  // namespace

AudioEffect::AudioEffect() : id_(g_nextEffectId++) {}
