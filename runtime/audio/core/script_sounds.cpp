/*
 * Creates and frees the sounds a script makes at run time: sounds copied from binary buffers, play
 * queues, file streams and sync groups. The first three live in separate tables of the shared
 * audio state, and an id is the table's base plus the slot, so slots are emptied and reused but
 * not shifted. A queue holds no audio itself; data queued on it becomes a buffer sound whose AL
 * buffer is appended to the source of the queue's voice. Streams are only marked for deletion here
 * and go later in COggAudio::Update. Sync group calls look the group up by id and pass the request
 * on.
 */
#include "runtime/audio/core/script_sounds.h"

#include <cstring>

#include "runtime/audio/core/al_errors.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/group_table.h"
#include "runtime/audio/core/ogg/ogg_audio.h"
#include "runtime/audio/core/queue_buffers.h"
#include "runtime/audio/core/sound_properties.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/mixer/audio_memory.h"
#include "runtime/core/console.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/value.h"

namespace {

// The first empty slot of the table, else a new one at its end.
size_t TakeSlot(std::vector<AudioSound*>& table) {
  // A new slot is null until the caller stores a sound in it, so a caller that gives up leaves it
  // free for the next one. Ids are therefore reused after a sound is freed.
  size_t slot = 0;
  while (slot < table.size() && table[slot]) ++slot;
  if (slot == table.size()) table.push_back(nullptr);
  return slot;
}

// The sound in the table at id − base, or null.
AudioSound* InTable(const std::vector<AudioSound*>& table, int32_t id, int32_t base) {
  // The subtraction is done in 64 bits so that no id, however negative, can overflow before the
  // range test.
  const int64_t slot = int64_t(id) - base;
  if (slot < 0 || slot >= int64_t(table.size())) return nullptr;
  return table[size_t(slot)];
}

// Several voices may play the same sound, so the loop goes on after a match.
void StopVoicesOf(int32_t soundId) {
  for (AudioVoice* v : AudioCore().voices)
    if (v->soundId == soundId) Audio_StopVoice(v, true);
}

// The queue's voice, when it still plays the queue (a voice freed since may serve another sound).
AudioVoice* QueueVoice(const AudioSound* queue, int32_t queueId) {
  AudioVoice* v = queue->queueVoice;
  return v && v->soundId == queueId ? v : nullptr;
}

// For messages: the name registered for the id, else the sound's own, which for a stream is its
// path. The pointer may point into the sound, so it must not outlive it.
const char* SoundName(int32_t id, const AudioSound* sound) {
  const char* name = Audio_GetName(id);
  return name ? name : sound->name.c_str();
}

}  // namespace

// ---- buffer sounds ------------------------------------------------------------------------------

void Audio_ReportBufferSound(int32_t id, MeteredCensus& census) {
  // Tells the census that a live buffer sound still refers to the binary buffer it was made from.
  // An id outside the table or an empty slot reports nothing.
  const std::vector<AudioSound*>& table = AudioCore().bufferSounds;
  const int32_t slot = id - kAudioBufferSoundIdBase;
  if (slot >= 0 && slot < int32_t(table.size()) && table[size_t(slot)]) census.Ref(REFTYPE_BUFFER, table[size_t(slot)]->bufferIndex);
}

// Copies a range of a binary buffer into a new AL buffer. Each failure undoes what was made so far
// and empties the slot, so the table holds no half-made sound. Length and offset are in bytes.
int32_t Audio_CreateBufferSound(const uint8_t* data, int32_t bufferIndex, int32_t sampleFormat,
                                int32_t rate, int32_t offset, int32_t length, int32_t channels) {
  std::vector<AudioSound*>& table = AudioCore().bufferSounds;
  const size_t slot = TakeSlot(table);
  auto* sound = new AudioSound();
  if (!sound) return -1;
  table[slot] = sound;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (Audio_CheckALError("Audio_CreateBufferSound(1)") != 0 || buffer == 0) {
    delete sound;
    table[slot] = nullptr;
    return -1;
  }
  // The channels argument is a code, not a count: 1 is stereo and other values are mono. Likewise
  // sampleFormat 1 is 8-bit and other values are 16-bit.
  const bool stereo = channels == 1;
  const ALenum format = sampleFormat == 1 ? (stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8)
                                          : (stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
  // The sound keeps a copy: the binary buffer may be written or resized while it plays.
  void* copy = AudioAlloc(uint64_t(length > 0 ? length : 0));
  if (copy && length > 0) memcpy(copy, data + offset, size_t(length));
  if (copy || length <= 0) alBufferData(buffer, format, copy, length, rate);
  // Covers both a failed allocation, where no data was handed to AL, and data or a format that AL
  // rejected. A length of zero needs no copy and does not count as a failed allocation.
  if ((!copy && length > 0) || Audio_CheckALError("Audio_CreateBufferSound(2)") != 0) {
    // The buffer does not own the copy until alBufferOwnData below, so the two are released
    // separately, the buffer first.
    alDeleteBuffers(1, &buffer);
    AudioFree(copy);
    delete sound;
    table[slot] = nullptr;
    StdoutConsole().Output(
        "audio_create_buffer_sound: can't create buffer from this data - please check the parameters\n");
    return -1;
  }
  // From here the copy belongs to the AL buffer and goes with it; freeing it by hand as well would
  // free it twice.
  alBufferOwnData(buffer);
  sound->alBuffer = int32_t(buffer);
  sound->channels = stereo ? 2 : 1;
  const int32_t bytesPerSample = sampleFormat == 1 ? 1 : 2;
  // Bytes to seconds: 88200 bytes of 16-bit stereo are 88200 / (2 * 2) = 22050 frames, which at
  // 44100 Hz last 0.5 s. The integer division drops an incomplete last frame.
  sound->length = float(length / (bytesPerSample * sound->channels)) / float(rate);
  sound->bufferIndex = bufferIndex;
  return kAudioBufferSoundIdBase + int32_t(slot);
}

int32_t Audio_FreeBufferSound(int32_t id) {
  if (!InTable(AudioCore().bufferSounds, id, kAudioBufferSoundIdBase)) return -1;
  // Voices stop first, because AL refuses to delete a buffer that a source still uses and
  // Audio_DeleteBufferSound stops none.
  StopVoicesOf(id);
  return Audio_DeleteBufferSound(id);
}

// ---- play queues --------------------------------------------------------------------------------

int32_t Audio_CreatePlayQueue(int32_t sampleFormat, int32_t rate, int32_t channels, bool notify) {
  std::vector<AudioSound*>& table = AudioCore().queues;
  const size_t slot = TakeSlot(table);
  auto* q = new AudioSound();
  if (!q) return -1;
  // The queue has no AL buffer of its own. Its format, rate and channel code are kept and applied
  // to each piece of data queued later, so data in another format would play wrongly.
  q->alBuffer = -1;
  q->channels = 1;
  q->length = 0.0f;
  q->sampleRate = rate;
  q->queueFormat = sampleFormat;
  q->queueChannels = channels;
  q->isQueue = 1;
  q->queueNotify = notify ? 1 : 0;
  table[slot] = q;
  const int32_t id = kAudioQueueIdBase + int32_t(slot);
  StdoutConsole().Output("create queue %d\n", id);
  return id;
}

// Wraps the data in a buffer sound and appends it to the queue's voice, starting a voice when none
// is usable. Answers the voice's id, or -1. The data is copied, so the caller's buffer is free
// again on return.
int32_t Audio_QueueBufferSound(int32_t queueId, const uint8_t* data, int32_t bufferIndex, int32_t offset,
                               int32_t length) {
  AudioSound* q = InTable(AudioCore().queues, queueId, kAudioQueueIdBase);
  if (!q || !q->isQueue) {
    StdoutConsole().Output("audio_queue_buffer_sound: Invalid queue id: %d\n", queueId);
    return -1;
  }
  // Three-dimensional queues play as mono.
  const int32_t made = Audio_CreateBufferSound(data, bufferIndex, q->queueFormat, q->sampleRate, offset,
                                               length, q->queueChannels == 1 ? 1 : 0);
  // A failed creation has already cleaned up after itself, so there is nothing to free here.
  AudioSound* queued = made >= 0 ? Audio_GetSound(made) : nullptr;
  if (!queued) {
    StdoutConsole().Output("audio_queue_buffer_sound: Invalid buffer sound id: %d\n", made);
    return -1;
  }
  queued->queued = 1;
  AudioVoice* voice = QueueVoice(q, queueId);
  // A voice that is already counting down to its stop is treated as gone, so new data gets a fresh
  // voice and is not cut off with the old one.
  if (!voice || voice->stopCountdown > 0) {
    AudioVoiceRequest r;
    r.sound = q;
    r.soundId = queueId;
    r.priority = 10.0f;
    voice = Audio_AllocateVoice(queueId, r.priority);
    if (!voice) {
      StdoutConsole().Output("audio_queue_buffer_sound: Failed to find free voice\n");
      Audio_DeleteBufferSound(made);  // queued nowhere: nothing would ever free it
      return -1;
    }
    Audio_SetupVoice(voice, r);
    // Remembered so that the next piece of data joins the same source and follows this one.
    q->queueVoice = voice;
  }
  const ALuint source = Audio_GetVoiceSource(voice);
  const ALuint name = ALuint(queued->alBuffer);
  alSourceQueueBuffers(source, 1, &name);
  Audio_CheckALError("audio_queue_buffer_sound (queueing buffer)");
  // A looping source does not mark its buffers as processed, so they could not be unqueued and
  // freed.
  alSourcei(source, AL_LOOPING, 0);
  return int32_t(voice->voiceId);
}

// Flushes what the queue's voice still holds, then frees the queue. With notify set, each flushed
// buffer leaves an event marked as shutdown, and these stay in the event list after the queue is
// gone.
bool Audio_FreePlayQueue(int32_t queueId) {
  std::vector<AudioSound*>& table = AudioCore().queues;
  AudioSound* q = InTable(table, queueId, kAudioQueueIdBase);
  if (!q) return false;
  if (AudioVoice* voice = QueueVoice(q, queueId)) {
    // Stopping a source counts every buffer it still queues as processed.
    const ALuint source = Audio_GetVoiceSource(voice);
    alSourceStop(source);
    // Done before the voice is released, while the source is still known to be this queue's, and
    // before the delete, since the notify flag is read from the queue.
    Audio_UnqueueQueueBuffers(source, queueId, q->queueNotify != 0, true);
    Audio_StopVoice(voice, true);
  }
  delete q;
  table[size_t(queueId - kAudioQueueIdBase)] = nullptr;
  return true;
}

// ---- streams ------------------------------------------------------------------------------------

int32_t Audio_CreateStream(const char* path) {
  // Records the path without opening the file, so a bad path still gets an id and shows up later,
  // when the stream is played or its information read. The path must not be null.
  std::vector<AudioSound*>& table = AudioCore().streams;
  const size_t slot = TakeSlot(table);
  auto* s = new AudioSound();
  if (!s) return -1;
  s->alBuffer = 0;
  s->channels = 1;
  s->length = 0.0f;  // found when first asked
  s->streamed = 1;
  s->compressed = 1;
  s->name = path;
  s->filePath = path;
  table[slot] = s;
  return kAudioStreamIdBase + int32_t(slot);
}

int32_t Audio_DestroyStream(int32_t id) {
  if (id < kAudioStreamIdBase || id >= kAudioVoiceIdBase) {
    StdoutConsole().Output("audio_destroy_stream : Invalid stream id: %d\n", id);
    return -1;
  }
  AudioSound* s = Audio_GetSound(id);
  if (!s) return -1;
  StopVoicesOf(id);
  // The sound is not deleted here because a streaming channel may still be using it. Its slot and
  // id stay taken until COggAudio::Update finds no channel playing it.
  s->destroyPending = 1;
  return 1;
}

// ---- sync groups --------------------------------------------------------------------------------

int32_t TdAL_SyncGroupCreate(bool loop) {
  const int32_t id = COggAudio_Get().CreateSyncGroup(loop);
  // The AL check only reports under this function's name; the id is returned either way.
  Audio_CheckALError("TdAL_SyncGroupCreate");
  return id;
}

void Audio_DestroySyncGroup(int32_t id) { COggAudio_Get().DestroySyncGroup(id); }

// Checks everything that could make a track unfit before handing it over: the sound exists, is
// streamed or compressed, its audio group is loaded, and its rate and channels match the group's.
int32_t Audio_PlayInSyncGroup(int32_t syncId, int32_t soundId) {
  AudioSound* sound = Audio_GetSound(soundId);
  if (!sound) {
    StdoutConsole().Output("Error: no sound exists for soundid %d\n", soundId);
    return -1;
  }
  if (!sound->IsStreamed()) {
    StdoutConsole().Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  const char* name = SoundName(soundId, sound);
  if (!Audio_IsGroupLoaded(sound->group)) {
    StdoutConsole().Output("%s: Audio Group %d is not loaded\n", name, sound->group);
    return -1;
  }
  COggSyncGroup* group = COggAudio_Get().SyncGroup(syncId);
  // A rate or channel count of 0 means no track has set it yet, and -1 that there is no such
  // group; both skip the comparisons below, which test for values above 0.
  const int32_t groupRate = group ? group->SampleRate() : -1;
  const int32_t groupChannels = group ? group->FormatChannels() : -1;
  const int32_t rate = Audio_SoundSampleRate(sound);
  const int32_t channels = Audio_SoundChannels(sound);
  // Tracks are mixed sample by sample without resampling, so a 48000 Hz sound would play at the
  // wrong speed in a 44100 Hz group.
  if (groupRate > 0 && groupRate != rate) {
    StdoutConsole().Output("Error: Cannot mix assets of differing sample rates in a sync group.\n");
    StdoutConsole().Output("Note: Sync group %d uses assets with a sample rate of %dHz, but asset %s has a sample rate of %dHz\n",
                           syncId, groupRate, name, rate);
    return -1;
  }
  if (groupChannels > 0 && groupChannels != channels) {
    StdoutConsole().Output("Error: Cannot mix assets of differing channel formats in a sync group.\n");
    StdoutConsole().Output("Note: Sync group %d uses assets with %d channel(s), but asset %s has %d channel(s)\n",
                           syncId, groupChannels, name, channels);
    return -1;
  }
  // No voice is passed: a sync group plays on its own source.
  return COggAudio_Get().PlaySound(sound, nullptr, syncId);
}

// This and the three calls below post a request that the group's thread carries out at its next
// pass, so the play state read straight afterwards may still be the old one. An id without a group
// is ignored.
void Audio_StartSyncGroup(int32_t id) {
  if (COggSyncGroup* g = COggAudio_Get().SyncGroup(id)) g->Play();
}
void Audio_StopSyncGroup(int32_t id) {
  if (COggSyncGroup* g = COggAudio_Get().SyncGroup(id)) g->Stop();
}
void Audio_PauseSyncGroup(int32_t id) {
  if (COggSyncGroup* g = COggAudio_Get().SyncGroup(id)) g->Pause();
}
void Audio_ResumeSyncGroup(int32_t id) {
  if (COggSyncGroup* g = COggAudio_Get().SyncGroup(id)) g->Resume();
}

bool Audio_IsSyncGroupPlaying(int32_t id) {
  COggSyncGroup* g = COggAudio_Get().SyncGroup(id);
  const int32_t state = g ? g->GetPlayState() : 0;
  // A paused group counts as playing too: in state 2 both this and the paused query answer true.
  // In state 0, or without a group, both are false.
  return state == 1 || state == 2;
}

bool Audio_IsSyncGroupPaused(int32_t id) {
  COggSyncGroup* g = COggAudio_Get().SyncGroup(id);
  return g && g->GetPlayState() == 2;
}

double Audio_GetSyncGroupTrackPosition(int32_t id) {
  COggSyncGroup* g = COggAudio_Get().SyncGroup(id);
  // The group itself also answers -1 before it knows its rate and format, so -1 does not prove
  // that the id is unknown.
  return g ? g->TrackPosition() : -1.0;
}

// Stores the id without checking it; the two debug readers below look the group up on each call
// and cope with finding none.
void Audio_SetSyncGroupDebug(int32_t id) { COggAudio_Get().debugSyncGroup = id; }

int32_t Audio_GetSyncGroupDebugTrackCount() {
  COggSyncGroup* g = COggAudio_Get().SyncGroup(COggAudio_Get().debugSyncGroup);
  return g ? g->TrackCount() : 0;
}

// The slot count and the chosen id are filled in even when the answer is false; `out` is written
// only when the group exists.
bool Audio_GetSyncGroupDebugInfo(int32_t* slots, int32_t* group, OggSyncGroupInfo* out) {
  COggAudio& ogg = COggAudio_Get();
  *slots = ogg.SyncGroupSlots();
  *group = ogg.debugSyncGroup;
  COggSyncGroup* g = ogg.SyncGroup(ogg.debugSyncGroup);
  if (!g) return false;
  g->DebugInfo(out);
  return true;
}
