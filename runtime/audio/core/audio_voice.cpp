/*
 * Finds voices by scanning the voice table and maps each voice to its AL source through the shared
 * name table.
 */
#include "runtime/audio/core/audio_voice.h"

#include "runtime/audio/core/audio_core_state.h"

ALuint* g_AudioSourceNames = nullptr;
int32_t g_AudioSourceCount = 0;

ALuint Audio_GetVoiceSource(const AudioVoice* voice) {
  // An index of -1 or beyond the current table answers 0, which is not a valid AL source name.
  if (!voice || voice->sourceIndex < 0 || voice->sourceIndex >= g_AudioSourceCount ||
      !g_AudioSourceNames)
    return 0;
  return g_AudioSourceNames[voice->sourceIndex];
}

AudioVoice* Audio_FindVoice(int32_t voiceId) {
  for (AudioVoice* v : AudioCore().voices)
    if (v->active && v->stopCountdown == 0 && v->voiceId == uint32_t(voiceId)) return v;
  return nullptr;
}

AudioVoice* Audio_FindVoiceForSound(int32_t soundId) {
  for (AudioVoice* v : AudioCore().voices)
    if (v->soundId == soundId && v->stopCountdown == 0) return v;
  return nullptr;
}
