/*
 * Takes finished buffers back from an AL source and frees the sounds that held them. The drain
 * call decides whether the voice's queue wants events, then the unqueue call pops one buffer name
 * at a time and deletes its sound. Events gather in the shared audio state until a take call hands
 * them over.
 */
#include "runtime/audio/core/queue_buffers.h"

#include "runtime/audio/core/audio_voice.h"
#include "runtime/audio/core/sound_tables.h"

int32_t Audio_DeleteBufferSound(int32_t id) {
  std::vector<AudioSound*>& table = AudioCore().bufferSounds;
  const int32_t slot = id - kAudioBufferSoundIdBase;
  if (slot < 0 || slot >= int32_t(table.size()) || !table[size_t(slot)]) return -1;
  AudioSound* sound = table[size_t(slot)];
  const int32_t index = sound->bufferIndex;
  delete sound;  // deletes its AL buffer, which frees the copied data
  // The slot is emptied, not erased: an id is the base plus the slot, so erasing would shift the
  // ids of later sounds.
  table[size_t(slot)] = nullptr;
  return index;
}

void Audio_UnqueueQueueBuffers(ALuint source, int32_t queueId, bool notify, bool shutdown) {
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  const std::vector<AudioSound*>& table = AudioCore().bufferSounds;
  for (ALint i = 0; i < processed; ++i) {
    ALuint name = 0;
    // Unqueueing comes before the delete because AL refuses to delete a buffer that a source still
    // queues.
    alSourceUnqueueBuffers(source, 1, &name);
    int32_t index = -1;
    for (size_t slot = 0; slot < table.size(); ++slot) {
      if (table[slot] && table[slot]->alBuffer == int32_t(name)) {
        index = Audio_DeleteBufferSound(kAudioBufferSoundIdBase + int32_t(slot));
        break;
      }
    }
    if (notify) AudioCore().queueEvents.push_back({queueId, index, uint8_t(shutdown ? 1 : 0)});
  }
}

void Audio_DrainQueueBuffers(AudioVoice* voice, int32_t queueId, bool shutdown) {
  if (!voice) return;
  const AudioSound* sound = Audio_GetSound(voice->soundId);
  const bool notify = sound && sound->isQueue && sound->queueNotify;
  Audio_UnqueueQueueBuffers(Audio_GetVoiceSource(voice), queueId, notify, shutdown);
}

int32_t Audio_GetQueueEventCount() { return int32_t(AudioCore().queueEvents.size()); }

void Audio_TakeQueueEvents(std::vector<AudioQueueEvent>* out) {
  // The caller's former contents land in the list and are dropped by the clear.
  out->swap(AudioCore().queueEvents);
  AudioCore().queueEvents.clear();
}

void Audio_TakeQueueEventsOf(int32_t queueId, std::vector<AudioQueueEvent>* out) {
  std::vector<AudioQueueEvent>& events = AudioCore().queueEvents;
  // Compacts in place: with events of queues 5, 7, 5 and queueId 5, two go out and 7 moves to the
  // front.
  size_t kept = 0;
  for (const AudioQueueEvent& e : events) {
    if (e.queueId == queueId) out->push_back(e);
    else events[kept++] = e;
  }
  events.resize(kept);
}
