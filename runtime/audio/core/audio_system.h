// The life of the audio core: start-up (output device, bus manager, listener, sources), the
// channel-count change, shutdown, and the small queries about the output device and the
// sources that the debug overlay reads. Audio_Tick (audio_tick.h) runs between Audio_Init and
// Audio_Shutdown.
//
// Main thread only; the queries of the source list take the audio library's context lock.
#pragma once
#include <cstdint>

#include "runtime/audio/mixer/audio_effect.h"

// Opens the default output device (or the silent one, with its line) and a current context,
// makes the bus manager and the listener when missing, 128 sources, the inverse-distance model
// and the listener at the origin looking along +z with +y up. AL errors are printed with
// "Initialising AL" and "Audio_Init" and never stop it.
void Audio_Init();
// audio_channel_num: count := max(count, 2) rounded up to a multiple of 4; when that differs
// from the source count, prints "Audio setting channel count to N", stops every voice, stops
// the streaming, deletes sources and voices, reports every watched play as ended and stopped,
// and makes that many sources.
void Audio_SetChannelCount(int32_t count);
// Stops everything and frees it all in order: voices, streaming, output device, sources,
// listener, groups, emitters, sounds, voices' records, the context, the bus manager.
void Audio_Shutdown();

// -noaudio was given: the core is never started and the interface answers neutral values.
bool Audio_IsOff();
bool Audio_IsSystemAvailable();
// The output device's rate, or 0 without one.
int32_t Audio_GetOutputSampleRate();
// Rate and channel count of the output device ({0, 0} without one).
AudioFormat Audio_GetOutputFormat();

// One record per source of the audio library, in list order.
struct AudioSourceDebugInfo {
  int32_t source;
  int32_t buffer;         // -1 without one
  const char* label;      // the buffer's label, or "none"
  int32_t buffersProcessed;
  int32_t buffersQueued;
  int32_t gain;           // current gain x 65535, truncated
  int32_t sampleOffset;   // frames into the buffer
  float progress;         // sampleOffset / the buffer's frames; 0 without buffer
  int32_t state;          // 0 initial, 1 playing, 2 paused, 3 stopped
};
int32_t Audio_GetSourceCount();
// Fills up to `capacity` records; 1 (nothing written) without a context, else 0.
int32_t Audio_GetSourceDebugInfo(AudioSourceDebugInfo* out, int32_t capacity);
