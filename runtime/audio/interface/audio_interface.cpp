/*
 * Stands between the script builtins and the audio core: it checks arguments, gives a fixed answer
 * while audio is off, and turns core results into script values, maps and error messages. Once a
 * frame AudioIF_Update ticks the core and posts what came of it as asynchronous events: ended
 * plays, queue events, loaded groups and recorded data. Group files are read at once but wait in
 * g_pendingGroups for that step. Script buffers that the core plays from carry a use count, raised
 * when the core accepts the data and lowered when it reports being done. AudioIF_Init must run
 * before streams are polled, and AudioIF_Shutdown undoes it.
 */
#include "runtime/audio/interface/audio_interface.h"

#include "runtime/core/overlay_switches.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "runtime/audio/core/audio_chunks.h"
#include "runtime/audio/core/audio_emitter.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/audio_system.h"
#include "runtime/audio/core/audio_tick.h"
#include "runtime/audio/core/bus_front.h"
#include "runtime/audio/core/emitters.h"
#include "runtime/audio/core/listener.h"
#include "runtime/audio/core/ogg/ogg_audio.h"
#include "runtime/audio/core/queue_buffers.h"
#include "runtime/audio/core/recording.h"
#include "runtime/audio/core/script_sounds.h"
#include "runtime/audio/core/sound_properties.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/interface/audio_structs.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/save_area.h"
#include "runtime/net/http_requests.h"

namespace {

// Answered by the name queries when audio is off or the core has no name for the id, so their
// callers get text and not null.
constexpr const char* kUndefined = "<undefined>";

// A group file read by audio_group_load, handed to the core at the next frame step.
struct PendingGroupFile {
  std::string name;
  int32_t group;
  // Owned by this record until the core accepts the file. Until then whoever removes the record
  // frees the bytes: DropPendingGroup, ProcessGroupLoads on a refusal, or AudioIF_Shutdown.
  uint8_t* bytes;
  int32_t size;
};
std::vector<PendingGroupFile> g_pendingGroups;  // oldest first

bool g_started = false;  // AudioIF_Init ran (and AudioIF_Shutdown has not)

// The group's load taken back while it still waits for the frame step: its file's bytes go.
void DropPendingGroup(int64_t group) {
  // AudioIF_GroupLoad refuses a group that already waits, so there is at most one match and the
  // loop can return right after the erase, which invalidates the iterator. A group already handed
  // to the core has no entry here and is left alone.
  for (auto it = g_pendingGroups.begin(); it != g_pendingGroups.end(); ++it)
    if (it->group == int32_t(group)) {
      MemoryManager_Free(it->bytes);
      g_pendingGroups.erase(it);
      return;
    }
}

// The asynchronous pass fires the event with the map in async_load and frees the map.
void Post(int32_t map, int32_t subtype) { AsyncEvent_Post(map, subtype); }

// Takes the status of a core emitter call, where nonzero means failure, and reports the missing
// emitter. The result lets a getter choose its fallback value; the setters ignore it.
bool MissingEmitter(int32_t e, int32_t failed) {
  if (!failed) return false;
  Error_Report("Audio emitter with index %d does not exist!\n", e);
  return true;
}

// Callers must test for a negative id before the cast to uint32_t, which would turn -1 into
// 4294967295.
int32_t BusIdOf(TdObjectBase* busStruct) {
  const AudioBusStruct* b = AudioBusStruct_From(busStruct);
  return b ? b->busId : -1;
}

}  // namespace

bool AudioIF_IsOff() { return Audio_IsOff(); }

// ---- the runner's calls ----------------------------------------------------------------------

void AudioIF_Init() {
  if (AudioIF_IsOff() || g_started) return;
  Audio_Init();
  // The main bus needs the core running, so it is made after Audio_Init, and AudioIF_Shutdown
  // frees it before Audio_Shutdown.
  AudioBus_CreateMain();
  g_started = true;
}

void AudioIF_PrepareSounds() {
  if (!AudioIF_IsOff()) Audio_PrepareGroups();
}

void AudioIF_PostSystemStatus() {
  // Each map entry is a key, a number and a text: text entries pass 0.0 as the number, number
  // entries pass nullptr as the text. The event is posted with audio off too, since that is when
  // "unavailable" has to reach the script.
  const int32_t map = DSMap_CreateWithEntries(2, "event_type", 0.0, "audio_system_status", "status",
                                              0.0, AudioIF_IsOff() ? "unavailable" : "available");
  Post(map, AUDIO_EVENT_SYSTEM);
}

namespace {
void ProcessGroupLoads() {
  std::vector<PendingGroupFile> pending;
  // The shared list is empty before the core sees any file, so from here on DropPendingGroup and
  // AudioIF_Shutdown cannot free bytes the core may have taken over.
  pending.swap(g_pendingGroups);
  for (PendingGroupFile& p : pending) {
    // The core owns the bytes once it accepted them; a bad file prints its format line.
    if (!Audio_ReadGroupFile(p.name.c_str(), p.group, p.bytes, uint32_t(p.size)))
      MemoryManager_Free(p.bytes);
  }
  // Loaded groups come from the core's own list, ended by -1, not from the files read above. Each
  // one popped gives one event.
  for (int32_t g = Audio_PopLoadedGroup(); g != -1; g = Audio_PopLoadedGroup())
    Post(DSMap_CreateWithEntries(2, "type", 0.0, "audiogroup_load", "group_id", double(g), nullptr),
         AUDIO_EVENT_SAVE_LOAD);
  while (uint8_t* block = Audio_PopFreedGroupData()) MemoryManager_Free(block);
}

// What each recording recorder captured since the last frame, in a buffer the event's pass
// deletes once the event has run.
void PostRecordedData() {
  for (int32_t i = 0; i < Audio_GetDeviceCount(); ++i) {
    const int32_t length = Audio_GetRecorderAvailableBytes(i);
    if (length == 0) continue;
    const int32_t index = Buffer_Create(length, eBuffer_Fast, 0);
    IBuffer* buffer = Buffer_Get(index);
    // The recorder is read only once there is memory to read into.
    if (!buffer || !buffer->Data()) continue;
    Audio_ReadRecorder(i, buffer->Data(), length);
    // The samples were written straight into the buffer's memory, so its used size has to be
    // raised by hand. Otherwise the buffer would still count as empty, and SoundBuffer, for one,
    // refuses such a buffer.
    buffer->RaiseUsedSize(length < buffer->Size() ? length : buffer->Size());
    AsyncEvent_PostWithBuffer(DSMap_CreateWithEntries(3, "buffer_id", double(index), nullptr, "channel_index",
                                                      double(i), nullptr, "data_len", double(length), nullptr),
                              index, AUDIO_EVENT_RECORDING);
  }
}

// One audio use less for the binary buffer, when it still exists.
void ReleaseBufferUse(int32_t index) {
  IBuffer* b = Buffer_Get(index);
  // Pairs with the increments in AudioIF_CreateBufferSound and AudioIF_QueueSound. A count below
  // zero means more releases than accepted uses; it is only logged.
  if (b && --b->refCount < 0) OutputConsole().Output("Decrementing buffer ref count to less than zero\n");
}

// The binary buffer a buffer builtin names, after the checks both share; null (after raising the
// message with the builtin's prefix) when it cannot give sound data.
IBuffer* SoundBuffer(const char* prefix, int32_t index) {
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    Error_Report("%s: invalid buffer id: %d\n", prefix, index);
    return nullptr;
  }
  if (b->Type() == eBuffer_Grow) {
    Error_Report("%s: unsupported buffer type (buffer_grow)\n", prefix);
    return nullptr;
  }
  // What counts is the used size, not the allocated one: a buffer with room but no data recorded
  // in it is refused.
  if (b->UsedSize() == 0) {
    Error_Report("%s: buffer with index %d is empty\n", prefix, index);
    return nullptr;
  }
  return b;
}

// Both ends are allowed: 8000 and 48000 pass, 7999 and 48001 do not.
bool RateInRange(int32_t rate) { return rate >= 8000 && rate <= 48000; }
// These are script constants, not channel counts: 0 is mono, as AudioIF_GetRecorderInfo reports
// it, so 0 has to pass.
bool ChannelsInRange(int32_t channels) { return channels >= 0 && channels <= 2; }
bool KnownFormat(int32_t format) { return format == eBuffer_U8 || format == eBuffer_S16; }
// The core's sample format for a buffer data type: 8-bit unsigned for buffer_u8, else 16-bit.
int32_t SampleFormat(int32_t format) { return format == eBuffer_U8 ? 1 : 2; }
}  // namespace

void AudioIF_Update() {
  // Runs before the off check, so queued releases of audio structs are still carried out while
  // audio is off.
  AudioStructs_PerformQueuedReleases();
  if (AudioIF_IsOff()) return;
  // The tick comes before the event lists are read, so that whatever it adds to them goes out in
  // this frame and not in the next.
  Audio_Tick();
  if (Audio_GetEndedPlayCount() > 0) {
    std::vector<PlaybackEndRecord> ended;
    // Moves the records out of the core, so each ended play is posted once.
    Audio_TakeEndedPlays(&ended);
    for (const PlaybackEndRecord& r : ended)
      Post(DSMap_CreateWithEntries(3, "sound_id", double(int32_t(r.voiceId)), nullptr, "asset_id",
                                   double(int32_t(r.soundId)), nullptr, "was_stopped",
                                   r.wasStopped ? 1.0 : 0.0, nullptr),
           AUDIO_EVENT_PLAYBACK_ENDED);
  }
  AudioIF_PostQueueEvents();
  ProcessGroupLoads();
  PostRecordedData();
}

void AudioIF_UpdateStreams() {
  // Besides audio being on, this needs AudioIF_Init to have run, a condition AudioIF_Update does
  // not test.
  if (!AudioIF_IsOff() && g_started) COggAudio_Get().PollGroups();
}

void AudioIF_StopAll(bool hard) {
  if (!AudioIF_IsOff()) Audio_StopAll(hard);
}

void AudioIF_Shutdown() {
  // These files never reached the core, so they are freed here, even when AudioIF_Init never ran.
  // Clearing the list keeps a second call from freeing them twice.
  for (PendingGroupFile& p : g_pendingGroups) MemoryManager_Free(p.bytes);
  g_pendingGroups.clear();
  // What AudioIF_Init started is given back even if audio was switched off since.
  if (!g_started) return;
  // Cleared first, so a repeated call returns at the check above and the core is not shut down
  // twice.
  g_started = false;
  AudioBus_FreeMain();
  // Has to come before the loop below: the core does not free group data itself but hands the
  // blocks back, including those it lets go of while shutting down.
  Audio_Shutdown();
  while (uint8_t* block = Audio_PopFreedGroupData()) MemoryManager_Free(block);
}

void AudioIF_Reset() {
  // A start-up's device, sources and sounds are given back before they are forgotten, so the
  // next AudioIF_Init does not leak them.
  AudioIF_Shutdown();
  AudioStructs_Reset();
  g_started = false;
}

// ---- sounds and voices -----------------------------------------------------------------------

#define AUDIO_OFF_RETURN(value) \
  if (AudioIF_IsOff()) return value

int32_t AudioIF_Play(const AudioPlayRequest& r) {
  // The macro expands to a whole test and return, so nothing after it runs while audio is off. Its
  // argument is the answer scripts then get; left empty, it makes a plain return for void
  // functions.
  AUDIO_OFF_RETURN(-1);
  return Audio_PlaySound(r);
}
void AudioIF_StopSound(int32_t id) { AUDIO_OFF_RETURN(); Audio_StopSound(id); }
void AudioIF_PauseSound(int32_t id) { AUDIO_OFF_RETURN(); Audio_PauseSound(id); }
void AudioIF_ResumeSound(int32_t id) { AUDIO_OFF_RETURN(); Audio_ResumeSound(id); }
void AudioIF_PauseAll() { AUDIO_OFF_RETURN(); Audio_PauseAll(); }
void AudioIF_ResumeAll() { AUDIO_OFF_RETURN(); Audio_ResumeAll(); }
bool AudioIF_IsPlaying(int32_t id) { AUDIO_OFF_RETURN(false); return Audio_IsPlaying(id); }
bool AudioIF_IsPaused(int32_t id) { AUDIO_OFF_RETURN(false); return Audio_IsPaused(id); }
bool AudioIF_IsPlayable(int32_t id) { AUDIO_OFF_RETURN(false); return Audio_Exists(id); }
void AudioIF_SetGain(int32_t id, float g, int32_t ms) { AUDIO_OFF_RETURN(); Audio_SetGain(id, g, ms); }
void AudioIF_SetPitch(int32_t id, float p) { AUDIO_OFF_RETURN(); Audio_SetPitch(id, p); }
// The answers with audio off differ by property: gain 0 is silence, pitch 1 is unchanged speed,
// and length -1 cannot be mistaken for a real length.
double AudioIF_GetGain(int32_t id) { AUDIO_OFF_RETURN(0.0); return Audio_GetGain(id); }
double AudioIF_GetPitch(int32_t id) { AUDIO_OFF_RETURN(1.0); return Audio_GetPitch(id); }
double AudioIF_GetLength(int32_t id) { AUDIO_OFF_RETURN(-1.0); return Audio_GetLength(id); }
void AudioIF_SetTrackPosition(int32_t id, float s) { AUDIO_OFF_RETURN(); Audio_SetTrackPosition(id, s); }
double AudioIF_GetTrackPosition(int32_t id) { AUDIO_OFF_RETURN(0.0); return Audio_GetTrackPosition(id); }
void AudioIF_SetLoop(int32_t id, bool loop) { AUDIO_OFF_RETURN(); Audio_SetLoop(id, loop); }
bool AudioIF_GetLoop(int32_t id) { AUDIO_OFF_RETURN(false); return Audio_GetLoop(id); }
void AudioIF_SetLoopStart(int32_t id, double s) { AUDIO_OFF_RETURN(); Audio_SetLoopStart(id, s); }
double AudioIF_GetLoopStart(int32_t id) { AUDIO_OFF_RETURN(0.0); return Audio_GetLoopStart(id); }
void AudioIF_SetLoopEnd(int32_t id, double s) { AUDIO_OFF_RETURN(); Audio_SetLoopEnd(id, s); }
double AudioIF_GetLoopEnd(int32_t id) { AUDIO_OFF_RETURN(0.0); return Audio_GetLoopEnd(id); }
// The cast keeps the bits but not the sign: a mask with only the top bit set, 0x80000000, comes
// back as -2147483648.
int32_t AudioIF_GetSoundListenerMask(int32_t id) { AUDIO_OFF_RETURN(0); return int32_t(Audio_GetListenerMask(id)); }
void AudioIF_SetSoundListenerMask(int32_t id, uint32_t m) { AUDIO_OFF_RETURN(); Audio_SetListenerMask(id, m); }
const char* AudioIF_GetName(int32_t id) {
  AUDIO_OFF_RETURN(kUndefined);
  const char* name = Audio_GetName(id);
  return name ? name : kUndefined;
}
int32_t AudioIF_GetType(int32_t id) { AUDIO_OFF_RETURN(-1); return Audio_GetType(id); }
int32_t AudioIF_GetAudioGroup(int32_t id) { AUDIO_OFF_RETURN(-1); return Audio_GetGroup(id); }
int32_t AudioIF_FindSoundByName(const char* name) { AUDIO_OFF_RETURN(-1); return Audio_FindAssetByName(name); }
// Has no off check, unlike its neighbours: the list is whatever the core holds, even while audio
// is off.
void AudioIF_ListSoundIds(std::vector<int32_t>* out) { Audio_GetAllSoundIds(out); }
void AudioIF_SetChannelCount(int32_t n) { AUDIO_OFF_RETURN(); Audio_SetChannelCount(n); }
void AudioIF_SetFalloffModel(int32_t m) { AUDIO_OFF_RETURN(); Audio_SetFalloffModel(m); }

// ---- emitters --------------------------------------------------------------------------------

int32_t AudioIF_CreateEmitter() { AUDIO_OFF_RETURN(-1); return Audio_CreateEmitter(); }
void AudioIF_FreeEmitter(int32_t e) { AUDIO_OFF_RETURN(); MissingEmitter(e, Audio_FreeEmitter(e)); }
bool AudioIF_EmitterExists(int32_t e) { AUDIO_OFF_RETURN(false); return Audio_EmitterExists(e); }
void AudioIF_EmitterGetPosition(int32_t e, float out[3]) {
  // Zeroed before the off check, so the caller reads 0, 0, 0 and not uninitialised values when
  // audio is off.
  out[0] = out[1] = out[2] = 0;
  AUDIO_OFF_RETURN();
  MissingEmitter(e, Audio_GetEmitterPosition(e, out));
}
void AudioIF_EmitterGetVelocity(int32_t e, float out[3]) {
  out[0] = out[1] = out[2] = 0;
  AUDIO_OFF_RETURN();
  MissingEmitter(e, Audio_GetEmitterVelocity(e, out));
}
void AudioIF_EmitterSetPosition(int32_t e, float x, float y, float z) {
  AUDIO_OFF_RETURN();
  MissingEmitter(e, Audio_SetEmitterPosition(e, x, y, z));
}
void AudioIF_EmitterSetVelocity(int32_t e, float x, float y, float z) {
  AUDIO_OFF_RETURN();
  MissingEmitter(e, Audio_SetEmitterVelocity(e, x, y, z));
}
void AudioIF_EmitterSetFalloff(int32_t e, float r, float m, float f) {
  AUDIO_OFF_RETURN();
  MissingEmitter(e, Audio_SetEmitterFalloff(e, r, m, f));
}
double AudioIF_EmitterGetGain(int32_t e) {
  AUDIO_OFF_RETURN(0.0);
  float g = 0;
  // The fallback after the error report equals the answer with audio off, so scripts see one
  // failure value. The pitch and listener mask getters below do the same with 1.
  return MissingEmitter(e, Audio_GetEmitterGain(e, &g)) ? 0.0 : g;
}
void AudioIF_EmitterSetGain(int32_t e, float g) { AUDIO_OFF_RETURN(); MissingEmitter(e, Audio_SetEmitterGain(e, g)); }
double AudioIF_EmitterGetPitch(int32_t e) {
  AUDIO_OFF_RETURN(1.0);
  float p = 1;
  return MissingEmitter(e, Audio_GetEmitterPitch(e, &p)) ? 1.0 : p;
}
void AudioIF_EmitterSetPitch(int32_t e, float p) { AUDIO_OFF_RETURN(); MissingEmitter(e, Audio_SetEmitterPitch(e, p)); }
int32_t AudioIF_EmitterGetListenerMask(int32_t e) {
  AUDIO_OFF_RETURN(1);
  uint32_t m = 1;
  return MissingEmitter(e, Audio_GetEmitterListenerMask(e, &m)) ? 1 : int32_t(m);
}
void AudioIF_EmitterSetListenerMask(int32_t e, uint32_t m) {
  AUDIO_OFF_RETURN();
  MissingEmitter(e, Audio_SetEmitterListenerMask(e, m));
}
TdObjectBase* AudioIF_EmitterGetBus(int32_t e) {
  AUDIO_OFF_RETURN(nullptr);
  uint32_t bus = 0;
  if (MissingEmitter(e, Audio_GetEmitterBus(e, &bus))) return nullptr;
  // The core knows a bus only by its number; the registry gives back the struct that stands for
  // it, so no new struct is made here.
  return AudioBusRegistry_Find(int32_t(bus));
}
void AudioIF_EmitterSetBus(int32_t e, TdObjectBase* busStruct) {
  AUDIO_OFF_RETURN();
  const int32_t bus = BusIdOf(busStruct);
  MissingEmitter(e, bus < 0 ? 1 : Audio_SetEmitterBus(e, uint32_t(bus)));
}
// When audio is off or the struct is not a bus, out is left as it came and no error is raised, so
// the caller should pass an empty list.
void AudioIF_BusGetEmitters(TdObjectBase* busStruct, std::vector<int32_t>* out) {
  AUDIO_OFF_RETURN();
  const int32_t bus = BusIdOf(busStruct);
  if (bus >= 0) Audio_GetBusEmitters(uint32_t(bus), out);
}
void AudioIF_BusClearEmitters(TdObjectBase* busStruct) {
  AUDIO_OFF_RETURN();
  const int32_t bus = BusIdOf(busStruct);
  if (bus >= 0) Audio_ClearBusEmitters(uint32_t(bus));
}
// Works with audio off too. The live count is the core's return value, while the other two are
// written through the pointers.
void AudioIF_GetEmitterCounts(int32_t* live, int32_t* maxIndex, int32_t* slots) {
  *live = Audio_GetEmitterCounts(maxIndex, slots);
}

// ---- listener --------------------------------------------------------------------------------

void AudioIF_SetListenerPosition(int32_t l, float x, float y, float z) {
  AUDIO_OFF_RETURN();
  // Only listener 0 can be set; a call for another index is ignored without a message. The
  // velocity, orientation and master gain setters follow the same rule.
  if (l == 0) Audio_SetListenerPosition(x, y, z);
}
void AudioIF_SetListenerVelocity(int32_t l, float x, float y, float z) {
  AUDIO_OFF_RETURN();
  if (l == 0) Audio_SetListenerVelocity(x, y, z);
}
void AudioIF_SetListenerOrientation(int32_t l, float ax, float ay, float az, float ux, float uy, float uz) {
  AUDIO_OFF_RETURN();
  if (l == 0) Audio_SetListenerOrientation(ax, ay, az, ux, uy, uz);
}
int32_t AudioIF_GetListenerData(int32_t l) {
  AUDIO_OFF_RETURN(-1);
  // The core fills four vectors of three: position in 0 to 2, velocity in 3 to 5, look-at in 6 to
  // 8 and up in 9 to 11. The keys below depend on that order.
  float v[12];
  if (l != 0 || Audio_GetListenerData(l, v) != 0) return -1;
  return DSMap_CreateWithEntries(12, "x", double(v[0]), nullptr, "y", double(v[1]), nullptr, "z",
                                 double(v[2]), nullptr, "vx", double(v[3]), nullptr, "vy",
                                 double(v[4]), nullptr, "vz", double(v[5]), nullptr, "lookat_x",
                                 double(v[6]), nullptr, "lookat_y", double(v[7]), nullptr,
                                 "lookat_z", double(v[8]), nullptr, "up_x", double(v[9]), nullptr,
                                 "up_y", double(v[10]), nullptr, "up_z", double(v[11]), nullptr);
}
int32_t AudioIF_GetListenerInfo(int32_t l) {
  AUDIO_OFF_RETURN(-1);
  const char* name = nullptr;
  uint32_t mask = 0;
  int32_t index = 0;
  // The range is tested first, so the core is asked only about indices below its listener count.
  // Unlike AudioIF_GetListenerData, this accepts indices other than 0 when the core counts more
  // listeners.
  if (l < 0 || l >= Audio_GetListenerCount() || Audio_GetListenerInfo(l, &name, &mask, &index) != 0)
    return -1;
  return DSMap_CreateWithEntries(3, "name", 0.0, name ? name : "default", "mask", double(mask),
                                 nullptr, "index", double(index), nullptr);
}
int32_t AudioIF_GetListenerCount() { AUDIO_OFF_RETURN(0); return Audio_GetListenerCount(); }
uint32_t AudioIF_GetListenerMask() { AUDIO_OFF_RETURN(0); return g_AudioDefaultListenerMask; }
void AudioIF_SetListenerMask(uint32_t m) { AUDIO_OFF_RETURN(); g_AudioDefaultListenerMask = m; }
void AudioIF_SetMasterGain(int32_t l, double gain) {
  AUDIO_OFF_RETURN();
  if (l != 0) return;
  // Written as a negated comparison so that NaN is caught as well: NaN > 0.0 is false, so NaN
  // becomes 0 just as -0.5 does. There is no upper limit.
  if (!(gain > 0.0)) gain = 0.0;
  Audio_SetMasterGain(0, float(gain));
}
double AudioIF_GetMasterGain(int32_t l) {
  AUDIO_OFF_RETURN(0.0);
  return l == 0 ? Audio_GetMasterGain(0) : 0.0;
}

// ---- groups ----------------------------------------------------------------------------------

bool AudioIF_GroupLoad(int32_t group) {
  AUDIO_OFF_RETURN(false);
  // Group 0 is refused along with negative ids: with three groups, only 1 and 2 can be loaded. The
  // range is tested before the core is asked about the group. A group loaded or loading is refused
  // too, so its file is not read twice.
  if (group <= 0 || group >= Audio_GetGroupCount() || Audio_IsGroupLoaded(group) || Audio_IsGroupLoading(group))
    return false;
  for (const PendingGroupFile& p : g_pendingGroups)
    if (p.group == group) return false;  // read already, waiting for the frame step
  char name[128];
  // Group 2 gives "audiogroup2.dat". Even the largest 32-bit id makes only 24 characters, well
  // within the array.
  snprintf(name, sizeof name, "audiogroup%d.dat", group);
  int32_t size = 0;
  uint8_t* bytes = LoadSave_ReadBundleFile(name, &size);
  if (!bytes) {
    StdoutConsole().Output("Failed to load %s\n", name);
    return false;
  }
  // Returning true means the file was read and waits, not that the group is loaded; that is told
  // later by the "audiogroup_load" event.
  g_pendingGroups.push_back({name, group, bytes, size});
  // A failed bounded run (a debugger's watch) takes back the load it asked for, which waits for
  // the frame step until then: the group stays as it was and no "audiogroup_load" event comes of
  // it. (No value names a load: the group is the data file's.)
  Metered_NoteCreated(DropPendingGroup, group);
  return true;
}

// Counts only files waiting for the frame step; a group the core is already loading is no longer
// in this number.
int32_t AudioIF_PendingGroupLoads() { return int32_t(g_pendingGroups.size()); }
bool AudioIF_GroupUnload(int32_t g) { AUDIO_OFF_RETURN(false); return Audio_UnloadGroup(g); }
bool AudioIF_GroupIsLoaded(int32_t g) { AUDIO_OFF_RETURN(false); return Audio_IsGroupLoaded(g); }
double AudioIF_GroupLoadProgress(int32_t g) { AUDIO_OFF_RETURN(0.0); return Audio_GetGroupProgress(g); }
const char* AudioIF_GroupName(int32_t g) {
  AUDIO_OFF_RETURN(kUndefined);
  const char* name = Audio_GetGroupName(g);
  return name ? name : kUndefined;
}
void AudioIF_GroupStopAll(int32_t g) { AUDIO_OFF_RETURN(); Audio_StopGroup(g); }
void AudioIF_GroupSetGain(int32_t g, float gain, int32_t ms) { AUDIO_OFF_RETURN(); Audio_SetGroupGain(g, gain, ms); }
double AudioIF_GroupGetGain(int32_t g) { AUDIO_OFF_RETURN(0.0); return Audio_GetGroupGain(g); }
void AudioIF_GroupGetAssets(int32_t g, std::vector<int32_t>* out) {
  AUDIO_OFF_RETURN();
  Audio_GetGroupSounds(g, out);
}

// ---- buffer sounds, play queues, streams ------------------------------------------------------

int32_t AudioIF_CreateBufferSound(int32_t index, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                  int32_t channels) {
  AUDIO_OFF_RETURN(-1);
  const char* prefix = "audio_create_buffer_sound";
  IBuffer* b = SoundBuffer(prefix, index);
  if (!b) return -1;
  if (!KnownFormat(format)) {
    Error_Report("audio_create_buffer_sound: unsupported format (use buffer_u8 or buffer_s16)\n");
    return -1;
  }
  if (!RateInRange(rate)) {
    Error_Report("audio_create_buffer_sound: unsupported sample rate (use a value between 8kHz and 48kHz)\n");
    return -1;
  }
  if (offset < 0) {
    Error_Report("audio_create_buffer_sound: offset cannot be a negative value\n");
    return -1;
  }
  // The sum is made in 64 bits because offset and length come from the script: 2000000000 +
  // 2000000000 does not fit in 32 bits. With 1000 bytes used, offset 600 and length 500 give 1100
  // and are refused, while length 400 just fits.
  if (int64_t(offset) + length > b->UsedSize()) {
    Error_Report("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                 offset, length);
    return -1;
  }
  if (!ChannelsInRange(channels)) {
    Error_Report("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d");
    return -1;
  }
  // A negative length passes the size check above, as it only lowers the sum, so this test is what
  // stops it.
  if (length <= 0) {
    Error_Report("audio_create_buffer_sound: length must be greater than zero");
    return -1;
  }
  // The core gets the buffer's own memory, and also its index, which Audio_FreeBufferSound returns
  // when the sound goes.
  const int32_t id = Audio_CreateBufferSound(b->Data(), index, SampleFormat(format), rate, offset, length, channels);
  // Counted only when the core accepted the sound; a use added for a refused one would have no
  // release to match it.
  if (id != -1) ++b->refCount;
  return id;
}

bool AudioIF_FreeBufferSound(int32_t sound) {
  AUDIO_OFF_RETURN(false);
  // Returns the index of the binary buffer the sound played from, or -1 when nothing was freed, in
  // which case no use may be released.
  const int32_t index = Audio_FreeBufferSound(sound);
  if (index == -1) return false;
  ReleaseBufferUse(index);
  return true;
}

int32_t AudioIF_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels, bool events) {
  AUDIO_OFF_RETURN(-1);
  if (!ChannelsInRange(channels)) {
    Error_Report("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d");
    return -1;
  }
  if (!RateInRange(rate)) {
    Error_Report("audio_create_play_queue: unsupported sample rate (use a value between 8kHz and 48kHz)\n");
    return -1;
  }
  if (!KnownFormat(format)) {
    Error_Report("audio_create_play_queue: unsupported format (use buffer_u8 or buffer_s16)");
    return -1;
  }
  return Audio_CreatePlayQueue(SampleFormat(format), rate, channels, events);
}

bool AudioIF_FreePlayQueue(int32_t queue) {
  AUDIO_OFF_RETURN(false);
  const bool freed = Audio_FreePlayQueue(queue);
  // Posts at once instead of waiting for the next frame step. This covers everything waiting, so
  // events of other queues go out now as well.
  AudioIF_PostQueueEvents();
  return freed;
}

// Frees the queue like AudioIF_FreePlayQueue, but its events are taken and dropped, so the script
// hears nothing of it. The buffer uses behind those events are still released, which keeps the
// counts balanced.
bool AudioIF_TakeBackPlayQueue(int32_t queue) {
  AUDIO_OFF_RETURN(false);
  if (!Audio_FreePlayQueue(queue)) return false;
  // (The other queues' events wait for the frame's post, as they would have.)
  std::vector<AudioQueueEvent> events;
  Audio_TakeQueueEventsOf(queue, &events);
  for (const AudioQueueEvent& e : events) ReleaseBufferUse(e.bufferIndex);
  return true;
}

int32_t AudioIF_QueueSound(int32_t queue, int32_t index, int32_t offset, int32_t length) {
  AUDIO_OFF_RETURN(-1);
  IBuffer* b = SoundBuffer("audio_queue_sound", index);
  if (!b) return -1;
  if (offset < 0) {
    Error_Report("audio_queue_sound: offset cannot be a negative value\n");
    return -1;
  }
  if (int64_t(offset) + length > b->UsedSize()) {
    Error_Report("audio_queue_sound: not enough data in buffer to queue sound with offset %d and length %d", offset,
                 length);
    return -1;
  }
  // Catches negative lengths too, which the size check above lets through.
  if (length <= 0) {
    Error_Report("audio_queue_sound: length must be greater than zero");
    return -1;
  }
  const int32_t voice = Audio_QueueBufferSound(queue, b->Data(), index, offset, length);
  // Each accepted call adds its own use: queueing one buffer three times adds three, and each
  // queue event gives one back.
  if (voice != -1) ++b->refCount;
  return voice;
}

void AudioIF_PostQueueEvents() {
  if (AudioIF_IsOff() || Audio_GetQueueEventCount() == 0) return;
  std::vector<AudioQueueEvent> events;
  Audio_TakeQueueEvents(&events);
  for (const AudioQueueEvent& e : events) {
    // The use is released before the event is posted, so by the time the script handles it the
    // buffer no longer counts this use.
    ReleaseBufferUse(e.bufferIndex);
    Post(DSMap_CreateWithEntries(3, "queue_id", double(e.queueId), nullptr, "buffer_id", double(e.bufferIndex),
                                 nullptr, "queue_shutdown", double(e.shutdown), nullptr),
         AUDIO_EVENT_PLAYBACK);
  }
}

int32_t AudioIF_CreateStream(const char* name) {
  AUDIO_OFF_RETURN(-1);
  // Zeroed so that an empty first character can mean "not found" after the lookups below.
  char path[1024] = {};
  // The save area is searched before the bundle, so a saved file hides a bundled one of the same
  // name.
  if (LoadSave_SaveFileExists(name))
    LoadSave_ResolveSavePath(path, sizeof path, name);
  else if (LoadSave_FileExists(name))
    LoadSave_ResolveBundlePath(path, sizeof path, name);
  if (!path[0]) {
    Error_Report("audio_create_stream: could not find file '%s'\n", name ? name : "");
    return -1;
  }
  return Audio_CreateStream(path);
}

int32_t AudioIF_DestroyStream(int32_t stream) { AUDIO_OFF_RETURN(-1); return Audio_DestroyStream(stream); }

// ---- sync groups -------------------------------------------------------------------------------

int32_t AudioIF_CreateSyncGroup(bool loop) { AUDIO_OFF_RETURN(-1); return TdAL_SyncGroupCreate(loop); }
void AudioIF_DestroySyncGroup(int32_t g) { AUDIO_OFF_RETURN(); Audio_DestroySyncGroup(g); }
int32_t AudioIF_PlayInSyncGroup(int32_t g, int32_t sound) { AUDIO_OFF_RETURN(-1); return Audio_PlayInSyncGroup(g, sound); }
void AudioIF_StartSyncGroup(int32_t g) { AUDIO_OFF_RETURN(); Audio_StartSyncGroup(g); }
void AudioIF_StopSyncGroup(int32_t g) { AUDIO_OFF_RETURN(); Audio_StopSyncGroup(g); }
void AudioIF_PauseSyncGroup(int32_t g) { AUDIO_OFF_RETURN(); Audio_PauseSyncGroup(g); }
void AudioIF_ResumeSyncGroup(int32_t g) { AUDIO_OFF_RETURN(); Audio_ResumeSyncGroup(g); }
double AudioIF_SyncGroupGetTrackPos(int32_t g) { AUDIO_OFF_RETURN(0.0); return Audio_GetSyncGroupTrackPosition(g); }
bool AudioIF_SyncGroupIsPlaying(int32_t g) { AUDIO_OFF_RETURN(false); return Audio_IsSyncGroupPlaying(g); }
bool AudioIF_SyncGroupIsPaused(int32_t g) { AUDIO_OFF_RETURN(false); return Audio_IsSyncGroupPaused(g); }

// ---- recording ---------------------------------------------------------------------------------

int32_t AudioIF_GetRecorderCount() { AUDIO_OFF_RETURN(0); return Audio_GetRecorderCount(); }
int32_t AudioIF_GetRecorderInfo(int32_t device) {
  AUDIO_OFF_RETURN(-1);
  std::string name;
  if (Audio_GetRecorderInfo(device, &name) != 0) return -1;
  // Every device hands out 16-bit (buffer_s16) mono at 16000 Hz.
  return DSMap_CreateWithEntries(5, "name", 0.0, name.c_str(), "index", double(device), nullptr, "data_format",
                                 double(eBuffer_S16), nullptr, "sample_rate", 16000.0, nullptr, "channels", 0.0,
                                 nullptr);
}
int32_t AudioIF_StartRecording(int32_t device) { AUDIO_OFF_RETURN(-1); return Audio_StartRecording(device); }
int32_t AudioIF_StopRecording(int32_t recorder) { AUDIO_OFF_RETURN(-1); return Audio_StopRecording(recorder); }

// ---- system, conversions, debug --------------------------------------------------------------

int32_t AudioIF_System() { return 1; }
bool AudioIF_IsAvailable() { AUDIO_OFF_RETURN(false); return Audio_IsSystemAvailable(); }
double AudioIF_DbToLin(double db) { AUDIO_OFF_RETURN(0.0); return Audio_DbToLinear(db); }
double AudioIF_LinToDb(double x) {
  // Silence has no finite decibel value, so the answer with audio off is minus infinity, the
  // logarithm's limit at 0.
  AUDIO_OFF_RETURN(-std::numeric_limits<double>::infinity());
  return Audio_LinearToDb(x);
}
// Replaces the whole flag word: switching this on drops the voice text set by
// AudioIF_SetSyncGroupDebug, and switching it off hides the overlay altogether.
void AudioIF_SetDebug(bool on) { DebugOverlayFlags = on ? OVERLAY_SHOWN | OVERLAY_AUDIO : 0u; }
void AudioIF_SetSyncGroupDebug(int32_t group) {
  // Group -1 switches the display off. The flags change even while audio is off; only the core
  // call is skipped.
  DebugOverlayFlags = group == -1 ? 0u : OVERLAY_SHOWN | OVERLAY_VOICE_TEXT;
  if (!AudioIF_IsOff()) Audio_SetSyncGroupDebug(group);
}
uint32_t AudioIF_DebugFlags() { return DebugOverlayFlags; }
std::vector<TdAL_MixCapture> AudioIF_MixCaptures() {
  std::vector<TdAL_MixCapture> out;
  AUDIO_OFF_RETURN(out);
  TdAL_CopyCaptures(&out);
  return out;
}
bool AudioIF_SyncGroupDebugInfo(AudioSyncGroupDebugInfo* out) {
  *out = AudioSyncGroupDebugInfo{};
  AUDIO_OFF_RETURN(false);
  OggSyncGroupInfo info;
  // The group count and number go straight into out, while the playback state and the tracks come
  // through info and are copied below.
  if (!Audio_GetSyncGroupDebugInfo(&out->groupCount, &out->group, &info)) return false;
  out->state = info.sourceState;
  out->fails = info.restarts;
  out->queuedBuffers = info.queuedBuffers;
  out->playFraction = info.playFraction;
  out->syncLength = info.queuedEnd;
  for (const OggSyncTrackInfo& t : info.tracks) {
    AudioSyncGroupDebugTrack row;
    row.index = t.index;
    // A track without a sound keeps the row's default name.
    if (t.sound) row.name = t.sound->name.c_str();
    row.channels = t.channels;
    row.sampleRate = t.sampleRate;
    row.bytePosition = t.position;
    row.syncLength = t.length;
    row.silent = t.silent;
    out->tracks.push_back(row);
  }
  return true;
}
std::vector<AudioSourceDebugInfo> AudioIF_SourceSnapshot() {
  std::vector<AudioSourceDebugInfo> out;
  AUDIO_OFF_RETURN(out);
  // The vector is sized first, because the core fills the caller's array up to the count it is
  // given.
  out.resize(size_t(Audio_GetSourceCount()));
  // With no sources the core is not asked at all. If it fails, the rows are dropped, so the caller
  // gets an empty list and not blank entries.
  if (out.empty() || Audio_GetSourceDebugInfo(out.data(), int32_t(out.size())) != 0) out.clear();
  return out;
}

// ---- buses and effects -----------------------------------------------------------------------

TdObjectBase* AudioIF_BusCreate() {
  AUDIO_OFF_RETURN(nullptr);
  return AudioBusStruct_Create();
}
TdObjectBase* AudioIF_EffectCreate(int32_t type, TdObjectBase* params) {
  // With audio off no struct is made and the caller gets null, as with AudioIF_BusCreate, so both
  // results need a null check.
  AUDIO_OFF_RETURN(nullptr);
  return AudioEffectStruct_Create(type, params);
}
