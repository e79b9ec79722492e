// Sources of the audio library: creation and reuse, play state, buffer queues, properties.
#include <cfloat>
#include <cmath>

#include "runtime/audio/mixer/al_mixer.h"
#include "runtime/audio/mixer/al_records.h"

namespace {

// Runs f(context, source) under the context lock when the source exists.
template <class F>
void OnSource(ALuint id, F&& f) {
  // Without a current context, or with an id that finds no source, the call does nothing and
  // records no error, unlike QuerySource. f runs with the mutex held and std::mutex is not
  // recursive, so f must not call another function that locks this context.
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  if (ALsource* s = TdAL_FindSource(c, id)) f(c, s);
}

// Runs f(source) for a getter under the context lock: an unknown source records
// AL_INVALID_NAME, a missing output AL_INVALID_VALUE.
template <class T, class F>
void QuerySource(ALuint id, T* value, F&& f) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  const ALsource* s = TdAL_FindSource(c, id);
  // The name is checked before the output pointer, so an unknown id with a null pointer records
  // AL_INVALID_NAME.
  if (!s) return TdAL_SetError(AL_INVALID_NAME);
  if (!value) return TdAL_SetError(AL_INVALID_VALUE);
  f(s);
}

// Plays from where the source is, stamped with the tick time (context lock held).
void StartPlaying(ALsource* s, uint32_t listenerMask) {
  // playPosition, the current buffer and the queue are left alone: a source paused at frame 4800
  // is started again with playPosition 4800.
  s->state = AL_PLAYING;
  s->listenerMask = listenerMask;
  s->playTime = TdAL_TickTime();
  s->firstMix = 1;
  s->lateStartFrames = 0;
}

// Sets just the defaults that are not zero. It relies on `new ALsource()` having zeroed the
// record, so minGain, coneOuterGain, the vectors and the queue start at 0 or null. A new field
// with another default has to be set here. Reused sources do not pass through here.
void InitSource(ALsource* s, uint32_t id) {
  s->listenerMask = 1;
  s->id = id;
  s->state = AL_INITIAL;
  s->pitch = 1.0f;
  s->currentGain = 1.0f;
  s->targetGain = 1.0f;
  s->maxGain = 1.0f;
  s->coneInnerAngle = 360.0f;
  s->coneOuterAngle = 360.0f;
  s->referenceDistance = 1.0f;
  s->maxDistance = FLT_MAX;
  s->rolloffFactor = 1.0f;
  s->distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  s->dopplerFactor = 1.0f;
  s->sourceType = AL_UNDETERMINED;
}

// Overwrites s->next, so a caller taking s from the free list must read that link first, as
// alGenSources does. The id table is the caller's job.
void AppendActive(ALCcontext* c, ALsource* s) {
  s->next = nullptr;
  s->prev = c->sourceTail;
  if (c->sourceTail)
    c->sourceTail->next = s;
  else
    c->sourceHead = s;
  c->sourceTail = s;
}

// s must be in the active list: a null prev is taken to mean that s is the head, a null next that
// it is the tail. Removing the only source leaves both ends null.
void UnlinkActive(ALCcontext* c, ALsource* s) {
  if (s->prev)
    s->prev->next = s->next;
  else
    c->sourceHead = s->next;
  if (s->next)
    s->next->prev = s->prev;
  else
    c->sourceTail = s->prev;
  s->next = s->prev = nullptr;
}

// The plain float properties: the field and the largest value accepted (the least is 0).
struct FloatParam {
  ALenum param;
  float ALsource::*field;
  float most;
};
// alSourcef searches this table first. Pitch and the offsets are absent because they need more
// than a range check. A limit of INFINITY lets infinity itself through, while NaN fails the
// comparison in every row.
constexpr FloatParam kFloatParams[] = {
    {AL_CONE_INNER_ANGLE, &ALsource::coneInnerAngle, 360.0f},
    {AL_CONE_OUTER_ANGLE, &ALsource::coneOuterAngle, 360.0f},
    {AL_GAIN, &ALsource::targetGain, INFINITY},
    {AL_MIN_GAIN, &ALsource::minGain, 1.0f},
    {AL_MAX_GAIN, &ALsource::maxGain, 1.0f},
    {AL_REFERENCE_DISTANCE, &ALsource::referenceDistance, INFINITY},
    {AL_ROLLOFF_FACTOR, &ALsource::rolloffFactor, INFINITY},
    {AL_CONE_OUTER_GAIN, &ALsource::coneOuterGain, 1.0f},
    {AL_MAX_DISTANCE, &ALsource::maxDistance, INFINITY},
    {AL_DOPPLER_FACTOR, &ALsource::dopplerFactor, 1.0f},
};

// A float property as an integer, truncated (saturating at the int32 range).
ALint Truncate(float v) {
  // NaN is the one value that differs from itself; converting it to an integer would be undefined.
  if (!(v == v)) return 0;
  // As a float this constant rounds up to 2147483648, so the test catches everything ALint cannot
  // hold. The default maxDistance, FLT_MAX, therefore reads as INT32_MAX, while 1.9 reads as 1 and
  // -1.9 as -1.
  if (v >= 2147483647.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return ALint(v);
}

// Answers a float-valued property; false for a parameter that is not one.
bool GetFloatProperty(const ALsource* s, ALenum param, float* out) {
  // Pitch and the gains are missing here because alGetSourcef answers them itself. alGetSourcei
  // has no such cases, so asking it for AL_GAIN records AL_INVALID_ENUM.
  switch (param) {
    case AL_CONE_INNER_ANGLE: *out = s->coneInnerAngle; return true;
    case AL_CONE_OUTER_ANGLE: *out = s->coneOuterAngle; return true;
    case AL_REFERENCE_DISTANCE: *out = s->referenceDistance; return true;
    case AL_ROLLOFF_FACTOR: *out = s->rolloffFactor; return true;
    case AL_MAX_DISTANCE: *out = s->maxDistance; return true;
    case AL_DOPPLER_FACTOR: *out = s->dopplerFactor; return true;
    case AL_BYTE_OFFSET: *out = 0.0f; return true;
    case AL_SEC_OFFSET:
      *out = 0.0f;
      // A position counts only while playing or paused; otherwise the answer stays 0. The
      // frequency test prevents a division by zero. Frame 24000 of a 48000 Hz buffer gives 0.5
      // seconds.
      if ((s->state == AL_PLAYING || s->state == AL_PAUSED) && s->buffer &&
          s->buffer->frequency > 0)
        *out = float(s->playPosition) / float(s->buffer->frequency);
      return true;
    case AL_SAMPLE_OFFSET:
      *out = (s->state == AL_PLAYING || s->state == AL_PAUSED) ? float(s->playPosition) : 0.0f;
      return true;
    default: return false;
  }
}

}  // namespace

void alGenSources(ALsizei n, ALuint* sources) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c || !sources) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  for (ALsizei i = 0; i < n; ++i) {
    // Deleted sources come back newest first: after deleting 3 and then 5, the next two names are
    // 5 and 3.
    ALsource* s = c->freeSources;
    if (s) {
      c->freeSources = s->next;  // keeps its id and every property it had
    } else {
      s = new ALsource();
      if (!s) {
        // Without memory for the record the rest of the names are 0 (no source).
        TdAL_SetError(AL_OUT_OF_MEMORY);
        // Continues from the index that failed, so the names already handed out stay valid.
        for (; i < n; ++i) sources[i] = 0;
        return;
      }
      InitSource(s, uint32_t(c->nextSourceId++));
    }
    AppendActive(c, s);
    // Only a fresh id can lie past the end of the table; a reused one had its slot set to null by
    // alDeleteSources and gets it back on the next line.
    if (s->id >= c->sourcesById.size()) c->sourcesById.resize(s->id + 1, nullptr);
    c->sourcesById[s->id] = s;
    sources[i] = s->id;
  }
}

void alDeleteSources(ALsizei n, const ALuint* sources) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c || !sources) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  for (ALsizei i = 0; i < n; ++i) {
    ALsource* s = TdAL_FindSource(c, sources[i]);
    // An id given twice is skipped the second time, since the first pass took the source out of
    // both the list and the table.
    if (!s) continue;
    UnlinkActive(c, s);
    c->sourcesById[s->id] = nullptr;
    // `next` now links the free list, which is why the source had to leave the active list first.
    // The record is kept, not freed, because its id goes with it to the next user.
    s->next = c->freeSources;
    c->freeSources = s;
  }
}

void alSourcePlay(ALuint source) {
  OnSource(source, [](ALCcontext* c, ALsource* s) { StartPlaying(s, c->playListenerMask); });
}

void alSourcePlayMasked(ALuint source, ALuint mask) {
  OnSource(source, [mask](ALCcontext*, ALsource* s) { StartPlaying(s, mask); });
}

void alSourcePause(ALuint source) {
  OnSource(source, [](ALCcontext*, ALsource* s) { s->state = AL_PAUSED; });
}

void alSourceStop(ALuint source) {
  OnSource(source, [](ALCcontext*, ALsource* s) {
    // Counts the whole queue as processed, so alSourceUnqueueBuffers may then take every buffer:
    // with 3 queued and 1 processed, the count becomes 3.
    s->buffersProcessed = s->buffersQueued;
    s->state = AL_STOPPED;
  });
}

void alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers) {
  if (!buffers) return;
  OnSource(source, [&](ALCcontext* c, ALsource* s) {
    for (ALsizei i = 0; i < n; ++i) {
      ALbuffer* b = TdAL_FindBuffer(c, buffers[i]);
      // Unknown buffers are skipped and not counted, so buffersQueued grows only by what was
      // linked.
      if (!b) continue;
      // The links live in the buffer record itself, so a buffer must be out of its old queue
      // before it is queued again; otherwise these writes would break that queue's chain.
      b->queueNext = nullptr;
      b->queuePrev = s->queueTail;
      if (s->queueTail)
        s->queueTail->queueNext = b;
      else
        s->queueHead = b;
      s->queueTail = b;
      ++s->buffersQueued;
    }
    // A source that already has a current buffer keeps it; only one without starts at the head of
    // the queue.
    if (!s->buffer) s->buffer = s->queueHead;
  });
}

void alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers) {
  OnSource(source, [&](ALCcontext*, ALsource* s) {
    // All or nothing: asking for 3 with 2 processed records an error and removes none. A null
    // `buffers` is accepted only when n is 0.
    if (n < 0 || s->buffersProcessed < n || (n > 0 && !buffers)) {
      TdAL_SetError(AL_INVALID_VALUE);
      return;
    }
    for (ALsizei i = 0; i < n && s->queueHead; ++i) {
      // Buffers leave from the head, so their ids are written oldest first.
      ALbuffer* b = s->queueHead;
      s->queueHead = b->queueNext;
      if (s->queueHead)
        s->queueHead->queuePrev = nullptr;
      else
        s->queueTail = nullptr;
      b->queueNext = b->queuePrev = nullptr;
      // The source must not go on pointing at a buffer that has left its queue. With null here,
      // the next alSourceQueueBuffers call picks the head again.
      if (s->buffer == b) s->buffer = nullptr;
      buffers[i] = b->id;
    }
    s->buffersQueued -= n;
    s->buffersProcessed -= n;
  });
}

void alSourcef(ALuint source, ALenum param, ALfloat value) {
  OnSource(source, [&](ALCcontext*, ALsource* s) {
    for (const FloatParam& p : kFloatParams) {
      if (p.param != param) continue;
      if (value >= 0.0f && value <= p.most)
        s->*p.field = value;
      else
        TdAL_SetError(AL_INVALID_VALUE);  // out of range or NaN
      return;
    }
    // AL_BYTE_OFFSET is accepted but changes nothing, and the other two offsets change nothing
    // while the source has no current buffer; none of these cases is an error.
    if (param != AL_PITCH && param != AL_BYTE_OFFSET && param != AL_SEC_OFFSET &&
        param != AL_SAMPLE_OFFSET)
      return TdAL_SetError(AL_INVALID_ENUM);
    // Written as a negated test so that NaN is refused along with negative values.
    if (!(value >= 0.0f)) return TdAL_SetError(AL_INVALID_VALUE);
    if (param == AL_PITCH) {
      // A pitch of 0 is raised to 0.001 rather than refused, so the stored pitch stays above zero.
      s->pitch = value < 0.001f ? 0.001f : value;
    } else if (param != AL_BYTE_OFFSET && s->buffer) {
      // The fraction is left as it is.
      const ALbuffer* b = s->buffer;
      const double frames =
          param == AL_SEC_OFFSET ? double(value) * double(b->frequency) : double(value);
      // The comparison also keeps the conversion within uint32 range, even for infinity. 1.5
      // seconds at 44100 Hz is frame 66150; in a buffer of 50000 frames it becomes 50000.
      s->playPosition = frames >= double(b->length) ? b->length : uint32_t(frames);
    }
  });
}

void alSourcei(ALuint source, ALenum param, ALint value) {
  OnSource(source, [&](ALCcontext* c, ALsource* s) {
    switch (param) {
      case AL_SOURCE_RELATIVE:
      case AL_LOOPING:
        if (value != 0 && value != 1) {
          TdAL_SetError(AL_INVALID_VALUE);
          return;
        }
        (param == AL_LOOPING ? s->looping : s->headRelative) = uint8_t(value);
        return;
      case AL_BUFFER: {
        // The buffer can be changed only before the first play or after a stop; a playing or
        // paused source refuses it.
        if (s->state != AL_STOPPED && s->state != AL_INITIAL) {
          TdAL_SetError(AL_INVALID_VALUE);
          return;
        }
        if (value == 0) {
          s->buffer = nullptr;
          s->playPosition = 0;
          s->buffersProcessed = 0;
          return;
        }
        // A negative value or an id without a buffer leaves the source with no current buffer, and
        // no error is recorded here.
        ALbuffer* b = value > 0 ? TdAL_FindBuffer(c, ALuint(value)) : nullptr;
        s->buffer = b;
        if (b)
          s->playPosition = 0;
        else
          s->buffersProcessed = 0;
        return;
      }
      case AL_DISTANCE_MODEL: s->distanceModel = value; return;
      case AL_NO_PANNING: s->noPanning = value != 0; return;
      default: TdAL_SetError(AL_INVALID_ENUM); return;
    }
  });
}

void alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z) {
  OnSource(source, [&](ALCcontext*, ALsource* s) {
    float* v = param == AL_POSITION    ? s->position
               : param == AL_DIRECTION ? s->direction
               : param == AL_VELOCITY  ? s->velocity
                                       : nullptr;
    if (!v) {
      TdAL_SetError(AL_INVALID_ENUM);
      return;
    }
    v[0] = x;
    v[1] = y;
    v[2] = z;
  });
}

void alSourced(ALuint source, ALenum param, ALdouble seconds) {
  OnSource(source, [&](ALCcontext*, ALsource* s) {
    if (param != AL_LOOP_START && param != AL_LOOP_END) {
      TdAL_SetError(AL_INVALID_ENUM);
      return;
    }
    // The loop points belong to the buffer, not the source, so they hold for whichever source uses
    // that buffer.
    ALbuffer* b = s->buffer;
    if (!b) return;
    // Whole frames at the buffer's own rate; NaN and negative times count as 0.
    double frames = std::trunc(double(b->frequency) * seconds);
    if (!(frames > 0.0)) frames = 0.0;
    // Keeps the conversion below defined for very long times and for infinity.
    if (frames > double(UINT32_MAX)) frames = double(UINT32_MAX);
    const uint32_t candidate = uint32_t(frames);
    if (param == AL_LOOP_START) {
      // A loopEnd of 0 stands for the end of the buffer. The start must stay at least one frame
      // before the end: with 1000 frames and no end set, a start of 2000 becomes 999. The second
      // test stops end - 1 from wrapping on an empty buffer.
      const uint32_t end = b->loopEnd != 0 ? b->loopEnd : b->length;
      const uint32_t limit = end != 0 ? end - 1 : 0;
      b->loopStart = candidate < limit ? candidate : limit;
    } else {
      // An end time of 0 means the whole buffer. With loopStart 600 and 1000 frames, an end of 500
      // becomes 601 and an end of 5000 becomes 1000.
      const uint32_t end = candidate != 0 ? candidate : b->length;
      const uint32_t least = b->loopStart + 1 < b->length ? b->loopStart + 1 : b->length;
      const uint32_t wanted = end > least ? end : least;
      b->loopEnd = wanted < b->length ? wanted : b->length;
    }
  });
}

void alGetSourcef(ALuint source, ALenum param, ALfloat* value) {
  QuerySource(source, value, [&](const ALsource* s) {
    switch (param) {
      case AL_PITCH: *value = s->pitch; return;
      // Reads the gain the mixer last used, not targetGain, so a value just set through alSourcef
      // may not show until a period has been mixed.
      case AL_GAIN: *value = s->currentGain; return;
      case AL_MIN_GAIN: *value = s->minGain; return;
      case AL_MAX_GAIN: *value = s->maxGain; return;
      case AL_CONE_OUTER_GAIN: *value = s->coneOuterGain; return;
      default:
        if (!GetFloatProperty(s, param, value)) TdAL_SetError(AL_INVALID_ENUM);
        return;
    }
  });
}

void alGetSourcei(ALuint source, ALenum param, ALint* value) {
  QuerySource(source, value, [&](const ALsource* s) {
    switch (param) {
      case AL_SOURCE_RELATIVE: *value = s->headRelative; return;
      case AL_LOOPING: *value = s->looping; return;
      // Tells whether there is a current buffer, not which one.
      case AL_BUFFER: *value = s->buffer ? 1 : 0; return;
      case AL_SOURCE_STATE: *value = s->state; return;
      case AL_BUFFERS_QUEUED: *value = s->buffersQueued; return;
      case AL_BUFFERS_PROCESSED: *value = s->buffersProcessed; return;
      case AL_SOURCE_TYPE: *value = s->sourceType; return;
      case AL_DISTANCE_MODEL: *value = s->distanceModel; return;
      // Answered from the integer directly: through GetFloatProperty, frame 16777217 would come
      // back as 16777216.
      case AL_SAMPLE_OFFSET:
        *value = (s->state == AL_PLAYING || s->state == AL_PAUSED) ? ALint(s->playPosition) : 0;
        return;
      default: {
        float f;
        if (GetFloatProperty(s, param, &f))
          *value = Truncate(f);
        else
          TdAL_SetError(AL_INVALID_ENUM);
        return;
      }
    }
  });
}

void alSourceBus(ALuint source, AudioMixBus* bus) {
  OnSource(source, [&](ALCcontext*, ALsource* s) { s->bus = bus; });
}

void alSourceListenerMask(ALuint source, ALuint mask) {
  // Lasts until the next play, since StartPlaying overwrites the mask.
  OnSource(source, [&](ALCcontext*, ALsource* s) { s->listenerMask = mask; });
}
