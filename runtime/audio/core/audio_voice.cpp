#include "runtime/audio/core/audio_voice.h"

ALuint* g_AudioSourceNames = nullptr;
int32_t g_AudioSourceCount = 0;

ALuint Audio_GetVoiceSource(const AudioVoice* voice) {
  if (!voice || voice->sourceIndex < 0 || voice->sourceIndex >= g_AudioSourceCount ||
      !g_AudioSourceNames)
    return 0;
  return g_AudioSourceNames[voice->sourceIndex];
}
