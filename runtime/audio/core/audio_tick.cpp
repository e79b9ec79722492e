/*
 * Makes and deletes the table of AL sources and runs the core's work for each frame. The tick
 * reads the clock once and passes that value to the mixer, groups, sound tables and voices, so
 * their ramps move to the same moment. Gains and positions reach the sources only after the ramps
 * and the listener were updated.
 */
#include "runtime/audio/core/audio_tick.h"

#include "runtime/audio/core/al_errors.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/emitters.h"
#include "runtime/audio/core/listener.h"
#include "runtime/audio/core/ogg/ogg_audio.h"
#include "runtime/audio/core/queue_buffers.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/mixer/al_mixer.h"
#include "runtime/audio/mixer/audio_memory.h"
#include "runtime/audio/mixer/output_devices.h"
#include "runtime/audio/mixer/playback_end_tracker.h"

namespace {

constexpr int32_t kChannelGroups = 4;

void UpdateRamps(std::vector<AudioSound*>& table, int64_t now) {
  for (AudioSound* s : table)
    if (s) s->gain.Update(now);
}

}  // namespace

void Audio_CreateSources(int32_t count, uint32_t* names) {
  AudioCoreState& core = AudioCore();
  if (count < 0) count = 0;
  if (!names && count > 0) names = static_cast<ALuint*>(AudioAlloc(uint64_t(count) * sizeof(ALuint)));
  // A null table turns the count into 0, so the calls below handle no sources and
  // Audio_GetVoiceSource answers 0.
  if (!names) count = 0;  // without memory for them there are no channels
  g_AudioSourceCount = count;
  core.maxVoices = count > 0 ? count - 1 : 0;
  g_AudioSourceNames = names;
  alGenSources(count, g_AudioSourceNames);
  Audio_CheckALError("Generating AL sources");
  COggAudio_Get().Init(kChannelGroups, count);
  core.maxVoices = count;
}

void Audio_DeleteSources() {
  if (g_AudioSourceNames) {
    alDeleteSources(g_AudioSourceCount, g_AudioSourceNames);
    Audio_CheckALError("Deleting AL sources");
  }
  // The table is released with AudioFree, which is why a table passed to Audio_CreateSources must
  // come from AudioAlloc. Clearing pointer and count makes a repeated call harmless.
  AudioFree(g_AudioSourceNames);
  g_AudioSourceNames = nullptr;
  g_AudioSourceCount = 0;
  AudioCore().maxVoices = 0;
}

void Audio_Tick() {
  AudioCoreState& core = AudioCore();
  TdAL_FollowDefaultDevice();
  PlaybackEndTracker_Get().Collect();

  const int64_t now = Audio_Now();
  TdAL_StartMixClock(now);
  TdAL_SetTickTime(now);

  Audio_UpdateGroups(now);
  Audio_UpdateListener();
  Audio_CheckALError("Audio_Tick Start");

  // Streamed voices whose channel has stopped are free again. One that never reached its
  // source's end (it failed to open, or started past the end) still ends its watched play.
  std::vector<AudioVoice*> ended;
  COggAudio_Get().Update(core.voices, &ended);
  for (AudioVoice* v : ended) {
    const ALuint source = Audio_GetVoiceSource(v);
    PlaybackEndTracker_Get().SourcesEnded(&source, 1);
    Audio_ReleaseVoice(v);
  }

  UpdateRamps(core.assets, now);
  UpdateRamps(core.bufferSounds, now);
  UpdateRamps(core.queues, now);

  for (AudioVoice* v : core.voices) {
    // From 1, this tick makes the countdown 2 and the next makes it 3, which stops the voice at
    // once. A countdown still at 3 one tick later becomes 4 and is cleared. Until then the voice's
    // ramp stands still and no gain is pushed from here.
    if (v->stopCountdown != 0) {
      ++v->stopCountdown;
      if (v->stopCountdown == 3)
        Audio_StopVoice(v, true);
      else if (v->stopCountdown > 3)
        v->stopCountdown = 0;
      continue;
    }
    if (!v->active) continue;
    v->gain.Update(now);
    Audio_PushVoiceGain(v);
  }

  Audio_UpdateEmitters();

  // Queues: the buffers each queue's voice has finished.
  for (size_t i = 0; i < core.queues.size(); ++i) {
    if (!core.queues[i]) continue;
    // The id follows from the table position, so index 2 is queue 200002; empty entries are
    // skipped without shifting the others.
    const int32_t id = kAudioQueueIdBase + int32_t(i);
    Audio_DrainQueueBuffers(Audio_FindVoiceForSound(id), id, false);
  }
  Audio_CheckALError("Audio_Tick End");
}
