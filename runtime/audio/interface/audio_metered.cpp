#include "runtime/audio/interface/audio_metered.h"

#include <vector>

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_emitter.h"
#include "runtime/audio/core/audio_voice.h"
#include "runtime/audio/core/emitters.h"
#include "runtime/audio/core/ogg/ogg_audio.h"
#include "runtime/audio/core/recording.h"
#include "runtime/audio/core/script_sounds.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/interface/audio_interface.h"
#include "runtime/audio/interface/audio_structs.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/audio/mixer/playback_end_tracker.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/value.h"

namespace {

int32_t Noted(int32_t id, MeteredUndo undo, MeteredName name, MeteredContents contents = nullptr) {
  if (id >= 0) Metered_NoteCreated(undo, id, name, contents);
  return id;
}

// The slot of the emitter in the emitter table, or -1.
int32_t EmitterSlot(const AudioEmitter* e) {
  const std::vector<AudioEmitter*>& table = AudioCore().emitters;
  for (size_t i = 0; e && i < table.size(); ++i)
    if (table[i] == e) return int32_t(i);
  return -1;
}

// The bus struct the emitter's voices go to, when a script made it (the main bus is kept alive
// for good). (A struct the collector's running pass condemned is not the game's.)
void ReportBus(const AudioEmitter& e, MeteredCensus& census) {
  const AudioMixBus* bus = e.GetBus();
  if (!bus || bus->GetId() == 0) return;
  AudioBusStruct* b = AudioBusRegistry_Find(int32_t(bus->GetId()));
  if (b && !GC_IsCondemned(b)) census.Object(b);
}

// The streams a sync group's tracks play (the only sounds of a track a run can make).
void ReportTracks(const COggSyncGroup& group, MeteredCensus& census) {
  const std::vector<AudioSound*>& streams = AudioCore().streams;
  for (const AudioSound* s : group.TrackSounds())
    for (size_t i = 0; s && i < streams.size(); ++i)
      if (streams[i] == s) census.Ref(REFTYPE_SOUND, kAudioStreamIdBase + int32_t(i));
}

// ---- the undos: each finds its entry gone, or not the one it made, and does nothing then ----

void FreeEmitter(int64_t slot) { Audio_FreeEmitter(int32_t(slot)); }  // (quiet when inactive)
void FreeBufferSound(int64_t id) { AudioIF_FreeBufferSound(int32_t(id)); }
void FreeQueue(int64_t id) { AudioIF_TakeBackPlayQueue(int32_t(id)); }  // (its buffers given back quietly)
void DestroyStream(int64_t id) { AudioIF_DestroyStream(int32_t(id)); }
void DestroySyncGroup(int64_t slot) { AudioIF_DestroySyncGroup(int32_t(slot)); }
void StopRecorder(int64_t index) {
  if (Audio_IsRecording(int32_t(index))) Audio_StopRecording(int32_t(index));
}
// (Voice ids are never given again: a voice of that id still sounding is the run's play.)
void StopVoice(int64_t id) {
  AudioVoice* v = Audio_FindVoice(int32_t(id));
  if (!v) return;
  PlaybackEndTracker_Get().Forget(Audio_GetVoiceSource(v), v->voiceId);
  Audio_StopVoice(v, true);
}
// (Bus ids are never given again either.)
void TakeBackBus(int64_t id) { AudioBusStruct_TakeBack(int32_t(id)); }

// ---- what a kept entry names ----

bool EmitterNames(int64_t slot, MeteredCensus& census) {
  const std::vector<AudioEmitter*>& table = AudioCore().emitters;
  const AudioEmitter* e = slot < int64_t(table.size()) ? table[size_t(slot)] : nullptr;
  if (e && e->active) ReportBus(*e, census);
  return true;
}
bool BufferSoundNames(int64_t id, MeteredCensus& census) {
  Audio_ReportBufferSound(int32_t(id), census);  // the buffer it counts a use of
  return true;
}
bool SyncGroupNames(int64_t slot, MeteredCensus& census) {
  if (const COggSyncGroup* g = COggAudio_Get().SyncGroup(int32_t(slot))) ReportTracks(*g, census);
  return true;
}
bool VoiceNames(int64_t id, MeteredCensus& census) {
  if (const AudioVoice* v = Audio_FindVoice(int32_t(id))) {
    census.Ref(REFTYPE_SOUND, v->soundId);
    const int32_t emitter = EmitterSlot(v->emitter);
    if (emitter >= 0) census.Ref(METERED_AUDIO_EMITTER, emitter);
  }
  return true;
}

}  // namespace

int32_t AudioMetered_Emitter(int32_t slot) {
  return Noted(slot, FreeEmitter, MeteredName::Number(METERED_AUDIO_EMITTER, slot), EmitterNames);
}
int32_t AudioMetered_BufferSound(int32_t id) {
  return Noted(id, FreeBufferSound, MeteredName::Ref(REFTYPE_SOUND, id), BufferSoundNames);
}
// (A queue is a sound given out as a plain number: a play of it names it as a sound.)
int32_t AudioMetered_Queue(int32_t id) { return Noted(id, FreeQueue, MeteredName::Number(REFTYPE_SOUND, id)); }
int32_t AudioMetered_Stream(int32_t id) { return Noted(id, DestroyStream, MeteredName::Ref(REFTYPE_SOUND, id)); }
int32_t AudioMetered_SyncGroup(int32_t slot) {
  return Noted(slot, DestroySyncGroup, MeteredName::Number(METERED_AUDIO_SYNC_GROUP, slot), SyncGroupNames);
}
int32_t AudioMetered_Voice(int32_t voiceId) {
  return Noted(voiceId, StopVoice, MeteredName::Number(METERED_AUDIO_VOICE, voiceId), VoiceNames);
}
int32_t AudioMetered_Recorder(int32_t index) {
  return Noted(index, StopRecorder, MeteredName::Number(METERED_AUDIO_RECORDER, index));
}
AudioBusStruct* AudioMetered_Bus(AudioBusStruct* bus) {
  // (Given out as an object only: the number of its mixer bus is nobody's.)
  if (bus) Metered_NoteCreated(TakeBackBus, bus->busId, MeteredName{0, -1, false, bus});
  return bus;
}

void Audio_ReportHeld(MeteredCensus& census) {
  const AudioCoreState& core = AudioCore();
  for (size_t slot = 0; slot < core.bufferSounds.size(); ++slot) {
    const int32_t id = kAudioBufferSoundIdBase + int32_t(slot);
    if (core.bufferSounds[slot] && !census.MadeByRun(REFTYPE_SOUND, id)) Audio_ReportBufferSound(id, census);
  }
  for (size_t slot = 0; slot < core.emitters.size(); ++slot)
    if (core.emitters[slot] && core.emitters[slot]->active && !census.MadeByRun(METERED_AUDIO_EMITTER, int32_t(slot)))
      ReportBus(*core.emitters[slot], census);
  COggAudio& ogg = COggAudio_Get();
  for (int32_t slot = 0; slot < ogg.SyncGroupSlots(); ++slot)
    if (const COggSyncGroup* g = ogg.SyncGroup(slot); g && !census.MadeByRun(METERED_AUDIO_SYNC_GROUP, slot))
      ReportTracks(*g, census);
}

void Audio_ReportTables(MeteredTables& tables) {
  const AudioCoreState& core = AudioCore();
  size_t emitters = 0, bufferSounds = 0, queues = 0, streams = 0, voices = 0, syncGroups = 0;
  for (const AudioEmitter* e : core.emitters) emitters += e && e->active;
  // (A buffer sound a queue was given is the queue's, as its voice is.)
  for (const AudioSound* s : core.bufferSounds) bufferSounds += s && !s->queued;
  for (const AudioSound* s : core.queues) queues += s != nullptr;
  // (A stream being destroyed is gone for the game: it waits for its channels to stop.)
  for (const AudioSound* s : core.streams) streams += s && !s->destroyPending;
  // The voices holding a play (one that ended stays the voice's until it is given again).
  for (const AudioVoice* v : core.voices)
    voices += v->active && v->stopCountdown == 0 && !v->stoppedByRequest && !Audio_IsQueueId(v->soundId);
  COggAudio& ogg = COggAudio_Get();
  for (int32_t slot = 0; slot < ogg.SyncGroupSlots(); ++slot) syncGroups += ogg.SyncGroup(slot) != nullptr;
  const AudioBusManager* mixer = AudioBusManager_Get();
  tables.Table("audio emitters", emitters);
  tables.Table("audio buffer sounds", bufferSounds);
  tables.Table("audio play queues", queues);
  tables.Table("audio streams", streams);
  tables.Table("audio sync groups", syncGroups);
  tables.Table("audio voices", voices);
  tables.Table("audio buses", AudioBusRegistry_Count());
  tables.Table("audio effect instances", mixer ? mixer->EffectCount() : 0);
  tables.Table("audio recorders", size_t(Audio_RecorderCount()));
  tables.Table("audio group loads", size_t(AudioIF_PendingGroupLoads()));
}
