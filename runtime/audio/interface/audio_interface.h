// The audio interface layer: the one door into audio for the rest of the runtime (the
// builtins, the start-up and the frame loop). It applies the audio-off rule (-noaudio: every
// wrapper answers its neutral value and the core never starts), and owns the per-frame step
// that turns the core's finished work into asynchronous events (posted to the asynchronous
// pass's queue) and the loading of audio group files.
//
// The audio area is built in three layers, each compiled against only the layers below it:
// mixer/ (the mixing library: sources, buffers, output devices, buses and effects) < core/
// (sounds, voices, emitters, the listener, groups and the per-frame tick) < interface/ (this
// door, the builtins and the bus and effect structs). Nothing in the mixer calls upward.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/audio/core/audio_system.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/mixer/al_mixer.h"

// Async event subtypes.
enum : int32_t {
  AUDIO_EVENT_SAVE_LOAD = 72,
  AUDIO_EVENT_RECORDING = 73,
  AUDIO_EVENT_PLAYBACK = 74,
  AUDIO_EVENT_SYSTEM = 75,
  AUDIO_EVENT_PLAYBACK_ENDED = 80,
};

bool AudioIF_IsOff();

// ---- the runner's calls --------------------------------------------------------------------
// Audio_Init, then the script-side main bus. Nothing while audio is off.
void AudioIF_Init();
void AudioIF_PrepareSounds();
// The System event {"event_type": "audio_system_status", "status": "available"/"unavailable"}.
void AudioIF_PostSystemStatus();
// The per-frame step, before the frame body: queued struct releases, the tick, Playback Ended
// events, queue events, group files handed to the core and Save-Load events for finished group
// loads, and a Recording event (with a new buffer of what was captured) per recording recorder.
void AudioIF_Update();
// The deferred-work step: the streaming housekeeping (streams serviced from the main thread).
void AudioIF_UpdateStreams();
void AudioIF_StopAll(bool hard);
// Shuts the core down when AudioIF_Init started it.
void AudioIF_Shutdown();

// ---- sounds and voices ---------------------------------------------------------------------
int32_t AudioIF_Play(const AudioPlayRequest& request);
void AudioIF_StopSound(int32_t id);
void AudioIF_PauseSound(int32_t id);
void AudioIF_ResumeSound(int32_t id);
void AudioIF_PauseAll();
void AudioIF_ResumeAll();
bool AudioIF_IsPlaying(int32_t id);
bool AudioIF_IsPaused(int32_t id);
bool AudioIF_IsPlayable(int32_t id);
void AudioIF_SetGain(int32_t id, float gain, int32_t ms);
void AudioIF_SetPitch(int32_t id, float pitch);
double AudioIF_GetGain(int32_t id);
double AudioIF_GetPitch(int32_t id);
double AudioIF_GetLength(int32_t id);
void AudioIF_SetTrackPosition(int32_t id, float seconds);
double AudioIF_GetTrackPosition(int32_t id);
void AudioIF_SetLoop(int32_t id, bool loop);
bool AudioIF_GetLoop(int32_t id);
void AudioIF_SetLoopStart(int32_t id, double seconds);
double AudioIF_GetLoopStart(int32_t id);
void AudioIF_SetLoopEnd(int32_t id, double seconds);
double AudioIF_GetLoopEnd(int32_t id);
int32_t AudioIF_GetSoundListenerMask(int32_t id);
void AudioIF_SetSoundListenerMask(int32_t id, uint32_t mask);
// "<undefined>" for nothing.
const char* AudioIF_GetName(int32_t id);
int32_t AudioIF_GetType(int32_t id);
int32_t AudioIF_GetAudioGroup(int32_t id);
int32_t AudioIF_FindSoundByName(const char* name);
void AudioIF_ListSoundIds(std::vector<int32_t>* out);
void AudioIF_SetChannelCount(int32_t count);
void AudioIF_SetFalloffModel(int32_t model);

// ---- emitters (a missing emitter raises "Audio emitter with index N does not exist!") --------
int32_t AudioIF_CreateEmitter();
void AudioIF_FreeEmitter(int32_t e);
bool AudioIF_EmitterExists(int32_t e);
void AudioIF_EmitterGetPosition(int32_t e, float out[3]);
void AudioIF_EmitterGetVelocity(int32_t e, float out[3]);
void AudioIF_EmitterSetPosition(int32_t e, float x, float y, float z);
void AudioIF_EmitterSetVelocity(int32_t e, float x, float y, float z);
void AudioIF_EmitterSetFalloff(int32_t e, float reference, float maximum, float factor);
double AudioIF_EmitterGetGain(int32_t e);
void AudioIF_EmitterSetGain(int32_t e, float gain);
double AudioIF_EmitterGetPitch(int32_t e);
void AudioIF_EmitterSetPitch(int32_t e, float pitch);
int32_t AudioIF_EmitterGetListenerMask(int32_t e);
void AudioIF_EmitterSetListenerMask(int32_t e, uint32_t mask);
// The emitter's bus as its struct (null with audio off, or for a bus without a struct).
class TdObjectBase;
TdObjectBase* AudioIF_EmitterGetBus(int32_t e);
void AudioIF_EmitterSetBus(int32_t e, TdObjectBase* busStruct);
void AudioIF_BusGetEmitters(TdObjectBase* busStruct, std::vector<int32_t>* out);
void AudioIF_BusClearEmitters(TdObjectBase* busStruct);
void AudioIF_GetEmitterCounts(int32_t* live, int32_t* maxIndex, int32_t* slots);

// ---- listener ------------------------------------------------------------------------------
void AudioIF_SetListenerPosition(int32_t listener, float x, float y, float z);
void AudioIF_SetListenerVelocity(int32_t listener, float x, float y, float z);
void AudioIF_SetListenerOrientation(int32_t listener, float ax, float ay, float az, float ux,
                                    float uy, float uz);
// A new ds_map of the twelve listener values, or -1.
int32_t AudioIF_GetListenerData(int32_t listener);
// A new ds_map {"name", "mask", "index"}, or -1.
int32_t AudioIF_GetListenerInfo(int32_t listener);
int32_t AudioIF_GetListenerCount();
uint32_t AudioIF_GetListenerMask();
void AudioIF_SetListenerMask(uint32_t mask);
void AudioIF_SetMasterGain(int32_t listener, double gain);
double AudioIF_GetMasterGain(int32_t listener);

// ---- groups --------------------------------------------------------------------------------
// Reads "audiogroup<N>.dat" from the bundle now; the core gets it at the next frame step.
bool AudioIF_GroupLoad(int32_t group);
// The loads read and waiting for the frame step.
int32_t AudioIF_PendingGroupLoads();
bool AudioIF_GroupUnload(int32_t group);
bool AudioIF_GroupIsLoaded(int32_t group);
double AudioIF_GroupLoadProgress(int32_t group);
const char* AudioIF_GroupName(int32_t group);
void AudioIF_GroupStopAll(int32_t group);
void AudioIF_GroupSetGain(int32_t group, float gain, int32_t ms);
double AudioIF_GroupGetGain(int32_t group);
void AudioIF_GroupGetAssets(int32_t group, std::vector<int32_t>* out);

// ---- buffer sounds, play queues, streams ---------------------------------------------------
// Each refusal raises its message and answers -1 (false). A made sound or queued buffer adds
// one audio use to the binary buffer (it cannot be deleted meanwhile); freeing the sound or the
// queue's event for the buffer takes it away.
int32_t AudioIF_CreateBufferSound(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                  int32_t channels);
bool AudioIF_FreeBufferSound(int32_t sound);
int32_t AudioIF_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels, bool events);
// Posts the events of the buffers the queue still held (flagged as flushed) before it returns.
bool AudioIF_FreePlayQueue(int32_t queue);
// The take-back of a queue a failed bounded run (a debugger's watch) made: freed as if it had
// never been made, the buffers it still held are the game's again (each one's use given back)
// and no event tells the game of them (a handler that frees the buffer an event names would free
// the game's own).
bool AudioIF_TakeBackPlayQueue(int32_t queue);
// The voice id that plays the queue, or -1.
int32_t AudioIF_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
// An Audio Playback event per buffer the queues finished: {"queue_id", "buffer_id",
// "queue_shutdown"}.
void AudioIF_PostQueueEvents();
// A stream of the file, found in the save area, else in the bundle area; -1 when in neither.
int32_t AudioIF_CreateStream(const char* name);
int32_t AudioIF_DestroyStream(int32_t stream);

// ---- sync groups -----------------------------------------------------------------------------
int32_t AudioIF_CreateSyncGroup(bool loop);
void AudioIF_DestroySyncGroup(int32_t group);
int32_t AudioIF_PlayInSyncGroup(int32_t group, int32_t sound);
void AudioIF_StartSyncGroup(int32_t group);
void AudioIF_StopSyncGroup(int32_t group);
void AudioIF_PauseSyncGroup(int32_t group);
void AudioIF_ResumeSyncGroup(int32_t group);
double AudioIF_SyncGroupGetTrackPos(int32_t group);
bool AudioIF_SyncGroupIsPlaying(int32_t group);
bool AudioIF_SyncGroupIsPaused(int32_t group);

// ---- recording --------------------------------------------------------------------------------
int32_t AudioIF_GetRecorderCount();
// A new ds_map {"name", "index", "data_format": 4, "sample_rate": 16000, "channels": 0}, or -1.
int32_t AudioIF_GetRecorderInfo(int32_t device);
int32_t AudioIF_StartRecording(int32_t device);
int32_t AudioIF_StopRecording(int32_t recorder);

// ---- system, conversions, debug ------------------------------------------------------------
int32_t AudioIF_System();
bool AudioIF_IsAvailable();
double AudioIF_DbToLin(double db);
double AudioIF_LinToDb(double linear);
// The overlay's flags word: on with its audio window (0x40000010), or everything off.
void AudioIF_SetDebug(bool on);
// On with the sync-group text (0x40000020) watching the group, or everything off for -1.
void AudioIF_SetSyncGroupDebug(int32_t group);
// The overlay's flags word as the audio builtins last set it (the overlay reads it).
uint32_t AudioIF_DebugFlags();
// For the overlay's audio window: copies of the mixers' capture table (empty before the first
// period or with audio off) and a snapshot of the sources.
std::vector<TdAL_MixCapture> AudioIF_MixCaptures();
std::vector<AudioSourceDebugInfo> AudioIF_SourceSnapshot();
// What the overlay's sync-group text shows of the watched group.
struct AudioSyncGroupDebugTrack {
  int32_t index = 0;
  const char* name = "NULL";  // the track's sound; "NULL" without one
  int32_t channels = 1;
  int32_t sampleRate = 44100;
  int64_t bytePosition = 0;
  int64_t syncLength = 0;
  bool silent = false;  // the sound's gain is exactly 0
};
struct AudioSyncGroupDebugInfo {
  int32_t groupCount = 0;  // sync-group slots
  int32_t group = -1;      // the watched group
  int32_t state = 0;       // its source: 0 initial, 1 playing, 2 paused, 3 stopped
  int32_t fails = 0;
  int32_t queuedBuffers = 0;
  float playFraction = 0;  // how far the playing buffer is through, 0 .. 1
  int64_t syncLength = 0;
  std::vector<AudioSyncGroupDebugTrack> tracks;
};
// Fills the group count (sync-group slots) always; false when the watched group does not exist.
bool AudioIF_SyncGroupDebugInfo(AudioSyncGroupDebugInfo* out);

// ---- buses and effects ---------------------------------------------------------------------
TdObjectBase* AudioIF_BusCreate();
// Effect struct of the type, parameters from `params` (a struct, or null); null for a bad type
// or with audio off.
TdObjectBase* AudioIF_EffectCreate(int32_t type, TdObjectBase* params);

// Back to a fresh process (tests): shuts down what AudioIF_Init started and forgets the structs'
// prototypes, so call it whenever the collector's world is reset.
void AudioIF_Reset();
