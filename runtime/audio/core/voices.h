// Voices: every sound heard is a voice, one playing instance of a sound bound to one source of
// the audio library (voice i always uses source i). A play finds a voice (a free one, one whose
// source has stopped, a new one while fewer voices than sources exist, or the lowest-priority
// voice below the new priority), configures its source and starts it; the handle it answers is
// the voice id, 400001 for the first play of the process and one more for each play after.
//
// Stopping: a hard stop stops the source at once; a soft stop silences the voice at once,
// hides it from Audio_FindVoice and makes it the first to be stolen, and the audio tick stops
// it hard two ticks later (voice countdown 1 → 2 → 3).
//
// Ended plays: every started play (queues excepted) is registered with the playback-end
// tracker; the mixer reports sources that ran out, stops report themselves, and the tick moves
// them to the ended list read by Audio_TakeEndedPlays.
//
// Main thread only.
//
// Example:
//   AudioPlayRequest r;
//   r.sound = 3;            // asset 3
//   r.priority = 10;
//   int32_t voice = Audio_PlaySound(r);   // 400001, or -1 with a line saying why
//   Audio_StopSound(voice);               // soft stop (sound_properties.h)
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/audio/core/audio_sound.h"
#include "runtime/audio/core/audio_voice.h"
#include "runtime/audio/mixer/playback_end_tracker.h"

class AudioEmitter;

// What the play builtins fill.
struct AudioPlayRequest {
  int32_t kind = 0;  // 0 plain, 1 at a position, 2 on an emitter
  int32_t sound = -1;
  double priority = 0.0;
  bool loop = false;
  double gain = 1.0;
  double offset = -1.0;  // seconds; -1: none given
  double pitch = 1.0;
  uint32_t listenerMask = 1;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float falloffReference = 0.0f;
  float falloffMaximum = 0.0f;
  float falloffFactor = 1.0f;
  int32_t emitter = -1;
};

// One play as the core handles it.
struct AudioVoiceRequest {
  int32_t kind = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float falloffReference = 0.0f;
  float falloffMaximum = 1.0f;
  float falloffFactor = 1.0f;
  AudioSound* sound = nullptr;
  int32_t soundId = -1;
  AudioEmitter* emitter = nullptr;  // kind 2: the resolved (active) emitter
  int32_t emitterIndex = -1;
  float priority = 0.0f;
  bool loop = false;
  float gain = 1.0f;
  float startOffset = -1.0f;
  float pitch = 1.0f;
  uint32_t listenerMask = 1;

  // From the builtins' request: the sound and emitter resolved, doubles narrowed to floats.
  static AudioVoiceRequest From(const AudioPlayRequest& request);
  // Validates, allocates, sets up and starts a voice; the voice id, or -1.
  int32_t Play();
};

int32_t Audio_PlaySound(const AudioPlayRequest& request);

// A voice ready to be set up for the sound at this priority, or null (the steps are in
// voices.cpp).
AudioVoice* Audio_AllocateVoice(int32_t soundId, float priority);
void Audio_SetupVoice(AudioVoice* voice, const AudioVoiceRequest& request);
bool Audio_StartVoice(AudioSound* sound, AudioVoice* voice);
void Audio_StopVoice(AudioVoice* voice, bool hard);
void Audio_ReleaseVoice(AudioVoice* voice);
void Audio_PauseVoice(AudioVoice* voice);
void Audio_ResumeVoice(AudioVoice* voice);

// A voice's values as its source gets them: voice × sound × emitter × group gain; sound ×
// voice × emitter pitch; its own start offset, else its sound's.
float Audio_VoiceGain(const AudioVoice* voice);
float Audio_VoicePitch(const AudioVoice* voice);
float Audio_VoiceStartOffset(const AudioVoice* voice);
// Writes the derived gain (or pitch) to the voice's source when it is active, has no stop
// countdown and has a source.
void Audio_PushVoiceGain(AudioVoice* voice);
void Audio_PushVoicePitch(AudioVoice* voice);
// True when the voice is heard or held: active, its sound resolves, and it is streamed or its
// source is playing or paused.
bool Audio_IsVoicePlaying(const AudioVoice* voice);
ALint Audio_VoiceSourceState(const AudioVoice* voice);

int32_t Audio_GetEndedPlayCount();
// Copies the ended plays out, oldest first, and empties the list.
void Audio_TakeEndedPlays(std::vector<PlaybackEndRecord>* out);

// Frees every voice and empties the table.
void Audio_FreeVoices();
