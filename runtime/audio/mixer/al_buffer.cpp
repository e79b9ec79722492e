// Buffers of the audio library: sample data handed in by the caller, with loop points.
#include <cstring>

#include "runtime/audio/mixer/al_records.h"
#include "runtime/audio/mixer/audio_memory.h"

namespace {

bool AcceptedFormat(ALenum format) {
  switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE_EXT:
    case AL_FORMAT_STEREO_DOUBLE_EXT: return true;
    default: return false;
  }
}

void ReleaseData(ALbuffer* b) {
  if (b->flags & kBufferOwnsData) AudioFree(const_cast<uint8_t*>(b->data));
  b->flags &= ~kBufferOwnsData;
  b->data = nullptr;
}

bool IsQueued(const ALsource* s, const ALbuffer* b) {
  for (const ALbuffer* q = s->queueHead; q; q = q->queueNext)
    if (q == b) return true;
  return false;
}

// Calls f(source) for every source of the context, deleted ones included (a deleted source
// keeps its buffer and queue until it is reused).
template <class F>
void ForEachSource(ALCcontext* c, F&& f) {
  for (ALsource* s = c->sourceHead; s; s = s->next) f(s);
  for (ALsource* s = c->freeSources; s; s = s->next) f(s);
}

}  // namespace

void TdAL_FreeBufferRecord(ALbuffer* b) {
  ReleaseData(b);
  AudioFree(b->name);
  delete b;
}

void alGenBuffers(ALsizei n, ALuint* buffers) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c || !buffers) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  for (ALsizei i = 0; i < n; ++i) {
    auto* b = new ALbuffer();
    if (!b) {
      // Without memory for the record the rest of the names are 0 (no buffer).
      TdAL_SetError(AL_OUT_OF_MEMORY);
      for (; i < n; ++i) buffers[i] = 0;
      return;
    }
    b->id = uint32_t(c->nextBufferId++);
    b->prev = c->bufferTail;
    if (c->bufferTail)
      c->bufferTail->next = b;
    else
      c->bufferHead = b;
    c->bufferTail = b;
    buffers[i] = b->id;
  }
}

void alDeleteBuffers(ALsizei n, const ALuint* buffers) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c || !buffers) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  // A queued buffer carries the queue's links: deleting it would break the queue. Refuse the
  // whole call then, so a failed call changes nothing.
  for (ALsizei i = 0; i < n; ++i) {
    ALbuffer* b = TdAL_FindBuffer(c, buffers[i]);
    if (!b) continue;
    bool queued = false;
    ForEachSource(c, [&](ALsource* s) { queued = queued || IsQueued(s, b); });
    if (queued) {
      TdAL_SetError(AL_INVALID_OPERATION);
      return;
    }
  }
  for (ALsizei i = 0; i < n; ++i) {
    ALbuffer* b = TdAL_FindBuffer(c, buffers[i]);
    if (!b) continue;
    // A source still playing from it stops with no buffer instead of reading freed data.
    ForEachSource(c, [&](ALsource* s) {
      if (s->buffer != b) return;
      s->buffer = nullptr;
      s->state = AL_STOPPED;
      s->playPosition = 0;
    });
    if (b->prev)
      b->prev->next = b->next;
    else
      c->bufferHead = b->next;
    if (b->next)
      b->next->prev = b->prev;
    else
      c->bufferTail = b->prev;
    TdAL_FreeBufferRecord(b);
  }
}

void alBufferData(ALuint buffer, ALenum format, const void* data, ALsizei size, ALsizei freq) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  ALbuffer* b = TdAL_FindBuffer(c, buffer);
  if (!b || size <= 0 || !data) return TdAL_SetError(AL_INVALID_VALUE);
  if (!AcceptedFormat(format)) return TdAL_SetError(AL_INVALID_ENUM);
  const uint32_t frameBytes =
      uint32_t(TdAL_FormatSampleBytes(format) * TdAL_FormatChannels(format));
  if (uint32_t(size) % frameBytes != 0) return TdAL_SetError(AL_INVALID_VALUE);
  // Data the buffer owned is replaced: free it, and do not free the caller's new data later.
  ReleaseData(b);
  b->data = static_cast<const uint8_t*>(data);
  b->size = uint32_t(size);
  b->format = format;
  b->frequency = freq;
  b->frameBytes = frameBytes;
  b->length = uint32_t(size) / frameBytes;
  b->loopStart = 0;
  b->loopEnd = b->length;
}

void alGetBufferi(ALuint buffer, ALenum param, ALint* value) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  if (!value) return TdAL_SetError(AL_INVALID_VALUE);
  ALbuffer* b = TdAL_FindBuffer(c, buffer);
  if (!b) return TdAL_SetError(AL_INVALID_NAME);
  switch (param) {
    case AL_FREQUENCY: *value = b->frequency; return;
    case AL_BITS: *value = TdAL_FormatSampleBytes(b->format) * 8; return;
    case AL_CHANNELS: *value = TdAL_FormatChannels(b->format); return;
    case AL_SIZE: *value = ALint(b->size); return;
    default: TdAL_SetError(AL_INVALID_ENUM); return;
  }
}

ALboolean alIsBuffer(ALuint buffer) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return 0;
  std::lock_guard<std::mutex> hold(c->mutex);
  return TdAL_FindBuffer(c, buffer) != nullptr;
}

void alBufferName(ALuint buffer, const char* name) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  ALbuffer* b = TdAL_FindBuffer(c, buffer);
  if (!b) return;
  AudioFree(b->name);
  b->name = nullptr;
  if (name) {
    const size_t n = strlen(name);
    b->name = static_cast<char*>(AudioAlloc(n + 1));
    if (b->name) memcpy(b->name, name, n + 1);  // without memory for it the buffer stays unnamed
  }
}

void alBufferOwnData(ALuint buffer) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  if (ALbuffer* b = TdAL_FindBuffer(c, buffer)) b->flags |= kBufferOwnsData;
}
