/*
 * Brings the audio library and the core's tables up and down, and rebuilds the sources when the
 * channel count changes. The order of steps matters throughout: AL calls need a current context,
 * and sources must let go of buffers before those are deleted. The debug queries walk the
 * library's own source list under the context's mutex instead of reading the core's tables.
 */
#include "runtime/audio/core/audio_system.h"

#include <mutex>

#include "runtime/audio/core/al_errors.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/audio_tick.h"
#include "runtime/audio/core/emitters.h"
#include "runtime/audio/core/listener.h"
#include "runtime/audio/core/ogg/ogg_audio.h"
#include "runtime/audio/core/recording.h"
#include "runtime/audio/mixer/audio_memory.h"
#include "runtime/audio/core/sound_properties.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/audio/mixer/al_device.h"
#include "runtime/audio/mixer/al_records.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/audio/mixer/playback_end_tracker.h"
#include "runtime/core/console.h"
#include "runtime/data/load_game.h"

namespace {

constexpr int32_t kStartSources = 128;

ALCdevice* CurrentDevice() {
  ALCcontext* c = TdAL_CurrentContext();
  return c ? alcGetContextsDevice(c) : nullptr;
}

}  // namespace

void Audio_Init() {
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = alcCreateContext(device, nullptr);
  // The context must be current before the AL calls below, which act on the current context.
  alcMakeContextCurrent(context);
  Audio_CheckALError("Initialising AL");
  if (!AudioBusManager_Get()) AudioBusManager_Create();
  if (!AudioCore().listener) Audio_CreateListener();
  Audio_CreateSources(kStartSources);
  alDistanceModel(AL_INVERSE_DISTANCE);
  Audio_SetListenerPosition(0, 0, 0);
  Audio_SetListenerOrientation(0, 0, 1, 0, 1, 0);
  Audio_CheckALError("Audio_Init");
}

void Audio_SetChannelCount(int32_t count) {
  if (count < 2) count = 2;
  // Rounds up to a multiple of 4: 5 becomes 8 and 8 stays 8. A request of 1 is first raised to 2
  // and ends as 4, the smallest count possible here.
  count = (count + 3) / 4 * 4;
  if (count == g_AudioSourceCount) return;
  // The new name table first: without memory for it the channels stay as they are.
  auto* names = static_cast<uint32_t*>(AudioAlloc(uint64_t(count) * sizeof(uint32_t)));
  if (!names) {
    StdoutConsole().Output("Audio: no memory for %d channels\n", count);
    return;
  }
  StdoutConsole().Output("Audio setting channel count to %d\n", count);
  AudioCoreState& core = AudioCore();
  for (AudioVoice* v : core.voices) Audio_StopVoice(v, true);
  COggAudio_Get().Shutdown();
  // Detaches the buffers while the name table still exists; Audio_DeleteSources frees it and sets
  // the count to 0. The voices go too, as their source indices refer to the old table.
  for (int32_t i = 0; i < g_AudioSourceCount; ++i) alSourcei(g_AudioSourceNames[i], AL_BUFFER, 0);
  Audio_DeleteSources();
  Audio_FreeVoices();
  PlaybackEndTracker_Get().FlushAll();
  Audio_CreateSources(count, names);
}

void Audio_Shutdown() {
  Audio_StopAll(true);
  COggAudio_Get().Shutdown();
  // Kept in a local because the context is destroyed only after it has stopped being current.
  ALCcontext* context = TdAL_CurrentContext();
  if (ALCdevice* device = CurrentDevice()) {
    alcCloseDevice(device);
    // The context outlives its device for the steps below, so its pointer to the closed device is
    // cleared.
    alcSetContextsDevice(context, nullptr);
  }
  Audio_FreeRecorders();
  // Sources go before groups and sounds, since AL refuses to delete a buffer that a source still
  // holds. Groups go before sounds because their lists point at the sound records, and emitters
  // before the bus manager because a destroyed emitter leaves its bus's list.
  Audio_DeleteSources();
  Audio_FreeListener();
  Audio_FreeGroups();
  Audio_FreeEmitters();
  Audio_FreeSounds();
  Audio_FreeVoices();
  AudioCore().queueEvents.clear();  // no game is left to hear them
  alcMakeContextCurrent(nullptr);
  if (context) alcDestroyContext(context);
  AudioBusManager_Free();
}

bool Audio_IsOff() { return Runner_StartupFlags().noAudio; }

bool Audio_IsSystemAvailable() { return true; }

AudioFormat Audio_GetOutputFormat() { return TdAL_GetOutputFormat(); }

int32_t Audio_GetOutputSampleRate() { return Audio_GetOutputFormat().sampleRate; }

int32_t Audio_GetSourceCount() {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return 0;
  std::lock_guard<std::mutex> hold(c->mutex);
  int32_t n = 0;
  for (ALsource* s = c->sourceHead; s; s = s->next) ++n;
  return n;
}

// The result does not tell how many records were filled; that is the smaller of capacity and the
// number of sources in the list. Each label points to the buffer's own name and must not be used
// after that buffer is gone.
int32_t Audio_GetSourceDebugInfo(AudioSourceDebugInfo* out, int32_t capacity) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return 1;
  std::lock_guard<std::mutex> hold(c->mutex);
  int32_t n = 0;
  for (ALsource* s = c->sourceHead; s && n < capacity; s = s->next, ++n) {
    AudioSourceDebugInfo& d = out[n];
    const ALbuffer* b = s->buffer;
    d.source = int32_t(s->id);
    d.buffer = b ? int32_t(b->id) : -1;
    d.label = b && b->name ? b->name : "none";
    d.buffersProcessed = s->buffersProcessed;
    d.buffersQueued = s->buffersQueued;
    // A gain of 0.5 gives 32767.
    d.gain = int32_t(s->currentGain * 65535.0f);
    d.sampleOffset = int32_t(s->playPosition);
    // A position of 11025 in a buffer of 44100 frames gives 0.25; a buffer of length zero gives 0
    // instead of a division by zero.
    d.progress = b && b->length ? float(s->playPosition) / float(b->length) : 0.0f;
    switch (s->state) {
      case AL_PLAYING: d.state = 1; break;
      case AL_PAUSED: d.state = 2; break;
      case AL_STOPPED: d.state = 3; break;
      default: d.state = 0; break;
    }
  }
  return 0;
}
