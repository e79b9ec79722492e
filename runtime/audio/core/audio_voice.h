// The voice record: one playing instance of a sound, bound to one source of the audio library
// (voice i always plays source i), and the lookups of the voice table (audio_core_state.h). The voice operations (allocation, stealing, start, stop)
// are in voices.h; a voice played on an emitter follows the emitter's bus (audio_emitter.h).
#pragma once
#include <cstdint>

#include "runtime/audio/core/gain_ramp.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/core/memory/memory.h"

class AudioEmitter;

struct AudioVoice {
  SW_ENGINE_ALLOC
  uint8_t active;
  int32_t stopCountdown;  // 0 none; 1 .. 3 during a soft stop
  uint8_t streamed;
  uint8_t stoppedByRequest;
  int32_t sourceIndex;  // into the source name table, −1 until assigned
  uint32_t voiceId;
  int32_t soundId;  // the sound id it plays (asset, buffer sound, queue or stream)
  float priority;
  uint8_t loop;
  GainRamp gain;
  float startOffset;  // seconds; −1: the sound's own
  float pitch;
  uint32_t listenerMask;
  AudioEmitter* emitter;
  double loopStart;  // seconds
  double loopEnd;
};

// The AL source names of the voices, made when the audio core creates its sources (main
// thread only).
extern ALuint* g_AudioSourceNames;
extern int32_t g_AudioSourceCount;

// The AL source a voice plays, or 0 when it has none.
ALuint Audio_GetVoiceSource(const AudioVoice* voice);

// The active voice with this id and no stop countdown, or null.
AudioVoice* Audio_FindVoice(int32_t voiceId);
// The first voice (table order) of the sound with no stop countdown, active or not, or null.
AudioVoice* Audio_FindVoiceForSound(int32_t soundId);
