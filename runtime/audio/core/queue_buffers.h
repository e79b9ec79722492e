// The buffers of play queues as the queue voices finish with them: each finished (or flushed)
// AL buffer is unqueued from the voice's source, the buffer sound that held it is freed, and the
// queue records an event for it. The interface layer takes the events once per frame (and when
// a queue is freed) and posts them.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/mixer/al.h"

struct AudioVoice;

// Deletes the buffer sound with that id (its AL buffer and the data copied into it) and empties
// its slot, stopping no voice; the index of the binary buffer it was made from, or -1 when the id
// names no buffer sound.
int32_t Audio_DeleteBufferSound(int32_t id);
// Unqueues every processed buffer of the source, frees the buffer sound holding each (the first
// in slot order) and, when `notify`, records {queue id, its binary buffer or -1, shutdown}.
void Audio_UnqueueQueueBuffers(ALuint source, int32_t queueId, bool notify, bool shutdown);
// The processed buffers of a queue voice: nothing without a voice; events only when the voice
// plays a queue that asked for them.
void Audio_DrainQueueBuffers(AudioVoice* voice, int32_t queueId, bool shutdown);

int32_t Audio_GetQueueEventCount();
// Copies the events out, oldest first, and empties the list.
void Audio_TakeQueueEvents(std::vector<AudioQueueEvent>* out);
// The same for the events of one queue only (the others stay, in their order).
void Audio_TakeQueueEventsOf(int32_t queueId, std::vector<AudioQueueEvent>* out);
