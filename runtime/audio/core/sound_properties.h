// The operations behind the builtins that take a sound id or a voice id: stop, pause, resume;
// gain, pitch, listener mask, loop flag and loop points, track position; and the queries. An id
// at or above 400000 names one voice (the one Audio_FindVoice finds: active, not stopping);
// below it names a sound, and the operation acts on the sound record and on every voice of it.
// A value is pushed to a voice when it is active, not stopping and has a source. Unknown ids
// are ignored; getters answer the neutral value given beside each.
//
// Main thread only.
#pragma once
#include <cstdint>

struct AudioSound;

// ---- sound records -----------------------------------------------------------------------------
// Length in seconds, found on first use (stored); -1 when it cannot be known (its group is
// loading, or its data cannot be measured).
float Audio_SoundLength(AudioSound* sound);
// Sample rate and channel count: stored, else from the stream or the AL buffer; 0 when neither
// exists or its group is loading.
int32_t Audio_SoundSampleRate(AudioSound* sound);
int32_t Audio_SoundChannels(AudioSound* sound);

// ---- control -----------------------------------------------------------------------------------
// Voice: soft stop. Sound: soft stop of each of its voices not already stopped by request.
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool hard);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();

// ---- settings ----------------------------------------------------------------------------------
// gain := max(gain, 0). With a time the ramp runs and the voices follow at each tick; with 0
// it is there at once and pushed.
void Audio_SetGain(int32_t id, float gain, int32_t milliseconds);
// pitch kept within 0.0039 .. 256.
void Audio_SetPitch(int32_t id, float pitch);
// Voices only.
void Audio_SetListenerMask(int32_t id, uint32_t mask);
// Sound: where later voices start, when within its length. Voice: its source moves there.
void Audio_SetTrackPosition(int32_t id, float seconds);
void Audio_SetLoop(int32_t id, bool loop);
void Audio_SetLoopStart(int32_t id, double seconds);
void Audio_SetLoopEnd(int32_t id, double seconds);

// ---- queries -----------------------------------------------------------------------------------
bool Audio_Exists(int32_t id);                    // false
bool Audio_IsPlaying(int32_t id);                 // false
bool Audio_IsPaused(int32_t id);                  // false
float Audio_GetGain(int32_t id);                  // 0
float Audio_GetPitch(int32_t id);                 // 1
uint32_t Audio_GetListenerMask(int32_t id);       // 1
int32_t Audio_GetGroup(int32_t id);               // -1
int32_t Audio_GetType(int32_t id);                // -1; 1 streamed, 0 not
float Audio_GetLength(int32_t id);                // -1
float Audio_GetTrackPosition(int32_t id);         // 0
bool Audio_GetLoop(int32_t id);                   // false
double Audio_GetLoopStart(int32_t id);            // 0
double Audio_GetLoopEnd(int32_t id);              // 0
