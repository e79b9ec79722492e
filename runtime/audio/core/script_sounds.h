// The sounds a game makes at run time rather than reading from the data file: buffer sounds
// (PCM taken from a binary buffer), play queues (one voice fed with buffer sounds one after
// another), streams (a sound file played from disk) and sync groups (several streamed or
// compressed sounds played in lockstep). The first three live in the sound tables under their id
// ranges (sound_tables.h); a sync group's id is its slot in COggAudio's table (ogg_audio.h).
//
// A buffer sound copies its PCM when it is made, so the binary buffer may change or be resized
// afterwards without touching what plays. The interface layer checks the buffer, format, rate,
// offset and length beforehand and keeps the binary buffer's use count (audio_interface.h).
//
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/audio/core/ogg/ogg_sync_group.h"

// ---- buffer sounds ------------------------------------------------------------------------------
// A sound of `length` bytes from data + offset: sample format 1 8-bit unsigned, else 16-bit
// signed; channels 1 stereo, else mono. The sound id (100000 + slot), or -1 with a line.
int32_t Audio_CreateBufferSound(const uint8_t* data, int32_t bufferIndex, int32_t sampleFormat,
                                int32_t rate, int32_t offset, int32_t length, int32_t channels);
// Stops its voices hard and frees it; the binary buffer it was made from, or -1.
int32_t Audio_FreeBufferSound(int32_t id);
// Tells the census of a failed debugger run the binary buffer a buffer sound was made from (its
// use count is kept on it, and a queue's sounds are buffer sounds too); the audio tables' whole
// report is Audio_ReportHeld (runtime/audio/interface/audio_metered.h).
class MeteredCensus;
void Audio_ReportBufferSound(int32_t id, MeteredCensus& census);

// ---- play queues --------------------------------------------------------------------------------
// A queue (id 200000 + slot) of the format (1 8-bit, 2 16-bit), rate and channels (0 mono, 1
// stereo, 2 three-dimensional played as mono); with `notify` each buffer it finishes is recorded
// for an event.
int32_t Audio_CreatePlayQueue(int32_t sampleFormat, int32_t rate, int32_t channels, bool notify);
// Queues `length` bytes from data + offset on the queue's voice (made, not started, when the queue
// has none: the queue starts when it is played). The voice id, or -1 with a line.
int32_t Audio_QueueBufferSound(int32_t queueId, const uint8_t* data, int32_t bufferIndex, int32_t offset,
                               int32_t length);
// Flushes the queue's buffers (each recorded as flushed), stops its voice and frees it; true when
// there was such a queue.
bool Audio_FreePlayQueue(int32_t queueId);

// ---- streams ------------------------------------------------------------------------------------
// A stream of the file (not opened here); its id, 300000 + slot.
int32_t Audio_CreateStream(const char* path);
// Stops its voices hard and marks it for deletion once nothing plays it: 1, or -1.
int32_t Audio_DestroyStream(int32_t id);

// ---- sync groups --------------------------------------------------------------------------------
int32_t TdAL_SyncGroupCreate(bool loop);
void Audio_DestroySyncGroup(int32_t id);
// Adds the sound as a track: the track index, or -1 with the reason (no such sound, not streamed
// or compressed, its group not loaded, another rate or channel layout than the group's).
int32_t Audio_PlayInSyncGroup(int32_t syncId, int32_t soundId);
void Audio_StartSyncGroup(int32_t id);
void Audio_StopSyncGroup(int32_t id);
void Audio_PauseSyncGroup(int32_t id);
void Audio_ResumeSyncGroup(int32_t id);
bool Audio_IsSyncGroupPlaying(int32_t id);  // playing or paused
bool Audio_IsSyncGroupPaused(int32_t id);
// Seconds into the group, or -1 for an unknown group or one that has no rate or format yet.
double Audio_GetSyncGroupTrackPosition(int32_t id);

// The sync group the debug overlay shows (-1 none).
void Audio_SetSyncGroupDebug(int32_t id);
int32_t Audio_GetSyncGroupDebugTrackCount();
// The number of sync-group slots, and the shown group's index and state; false when the shown
// group does not exist.
bool Audio_GetSyncGroupDebugInfo(int32_t* slots, int32_t* group, OggSyncGroupInfo* out);
