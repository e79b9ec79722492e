// The audio library's context, listener, error value and format table.
#include <cstring>

#include "runtime/audio/mixer/al_device.h"
#include "runtime/audio/mixer/al_records.h"
#include "runtime/audio/mixer/capture_device.h"
#include "runtime/core/console.h"

namespace {

// Written under the context lock by the calls, outside it by device opening; atomic so the
// two never race.
std::atomic<ALenum> g_lastError{AL_NO_ERROR};
// Written on the main thread, read by the mixing thread at the start of each period.
std::atomic<ALCcontext*> g_current{nullptr};
bool g_initialised = false;  // TdAL_Init succeeded (main thread only)

// Channels times sampleBytes is the size of one frame: 2 * 2 = 4 bytes for AL_FORMAT_STEREO16.
// Family None marks a format that has a size but no speaker layout.
struct FormatInfo {
  ALenum format;
  int32_t channels;
  int32_t sampleBytes;
  TdAL_FormatFamily family;
};
// The LOKI quad values are second names for the same sizes and family as the plain quad rows. The
// double formats can be measured, so buffers may hold them, but an output device set to one would
// get no speakers from TdAL_InitPanning.
constexpr FormatInfo kFormats[] = {
    {AL_FORMAT_MONO8, 1, 1, TdAL_FormatFamily::Mono},
    {AL_FORMAT_MONO16, 1, 2, TdAL_FormatFamily::Mono},
    {AL_FORMAT_STEREO8, 2, 1, TdAL_FormatFamily::Stereo},
    {AL_FORMAT_STEREO16, 2, 2, TdAL_FormatFamily::Stereo},
    {AL_FORMAT_QUAD8, 4, 1, TdAL_FormatFamily::Quad},
    {AL_FORMAT_QUAD16, 4, 2, TdAL_FormatFamily::Quad},
    {AL_FORMAT_QUAD32, 4, 4, TdAL_FormatFamily::Quad},
    {AL_FORMAT_51CHN8, 6, 1, TdAL_FormatFamily::Surround51},
    {AL_FORMAT_51CHN16, 6, 2, TdAL_FormatFamily::Surround51},
    {AL_FORMAT_51CHN32, 6, 4, TdAL_FormatFamily::Surround51},
    {AL_FORMAT_61CHN8, 7, 1, TdAL_FormatFamily::Surround61},
    {AL_FORMAT_61CHN16, 7, 2, TdAL_FormatFamily::Surround61},
    {AL_FORMAT_61CHN32, 7, 4, TdAL_FormatFamily::Surround61},
    {AL_FORMAT_71CHN8, 8, 1, TdAL_FormatFamily::Surround71},
    {AL_FORMAT_71CHN16, 8, 2, TdAL_FormatFamily::Surround71},
    {AL_FORMAT_71CHN32, 8, 4, TdAL_FormatFamily::Surround71},
    {AL_FORMAT_QUAD8_LOKI, 4, 1, TdAL_FormatFamily::Quad},
    {AL_FORMAT_QUAD16_LOKI, 4, 2, TdAL_FormatFamily::Quad},
    {AL_FORMAT_MONO_FLOAT32, 1, 4, TdAL_FormatFamily::Mono},
    {AL_FORMAT_STEREO_FLOAT32, 2, 4, TdAL_FormatFamily::Stereo},
    {AL_FORMAT_MONO_DOUBLE_EXT, 1, 8, TdAL_FormatFamily::None},
    {AL_FORMAT_STEREO_DOUBLE_EXT, 2, 8, TdAL_FormatFamily::None},
};

const FormatInfo* FindFormat(ALenum format) {
  for (const FormatInfo& f : kFormats)
    if (f.format == format) return &f;
  return nullptr;
}

}  // namespace

// An unknown format gives 0, as does TdAL_FormatSampleBytes. alBufferData divides by the product
// of the two, so it has to reject unaccepted formats before it does.
int32_t TdAL_FormatChannels(ALenum format) {
  const FormatInfo* f = FindFormat(format);
  return f ? f->channels : 0;
}

int32_t TdAL_FormatSampleBytes(ALenum format) {
  const FormatInfo* f = FindFormat(format);
  return f ? f->sampleBytes : 0;
}

// None means either an unknown format or a known one without a speaker layout; callers cannot tell
// the two apart here.
TdAL_FormatFamily TdAL_GetFormatFamily(ALenum format) {
  const FormatInfo* f = FindFormat(format);
  return f ? f->family : TdAL_FormatFamily::None;
}

// Goes the opposite way to TdAL_GetFormatFamily. The numeric value of the family picks the row, so
// the rows must stay in the order of the enum, and a new family needs a row of its own.
ALenum TdAL_FamilyFormat(TdAL_FormatFamily family, int32_t sampleBytes) {
  static const ALenum kFamilies[7][3] = {
      {AL_NONE, AL_NONE, AL_NONE},
      {AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_MONO_FLOAT32},
      {AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, AL_FORMAT_STEREO_FLOAT32},
      {AL_FORMAT_QUAD8, AL_FORMAT_QUAD16, AL_FORMAT_QUAD32},
      {AL_FORMAT_51CHN8, AL_FORMAT_51CHN16, AL_FORMAT_51CHN32},
      {AL_FORMAT_61CHN8, AL_FORMAT_61CHN16, AL_FORMAT_61CHN32},
      {AL_FORMAT_71CHN8, AL_FORMAT_71CHN16, AL_FORMAT_71CHN32},
  };
  // Widths 1, 2 and 4 map to columns 0, 1 and 2. Other widths, such as the 8 bytes of a double,
  // give -1 and leave with AL_NONE before the table is indexed.
  const int column = sampleBytes == 1 ? 0 : sampleBytes == 2 ? 1 : sampleBytes == 4 ? 2 : -1;
  if (column < 0) return AL_NONE;
  return kFamilies[int(family)][column];
}

// The acquire pairs with the release in alcMakeContextCurrent: a thread that sees the pointer also
// sees the fields alcCreateContext filled in. The result is null while no context is current.
ALCcontext* TdAL_CurrentContext() { return g_current.load(std::memory_order_acquire); }

// One value is kept, so a later error replaces an earlier one nobody has read. Relaxed order is
// enough because no other data is published through it.
void TdAL_SetError(ALenum code) { g_lastError.store(code, std::memory_order_relaxed); }

// Reading and clearing are one atomic step; with a separate load and store, an error recorded
// between them would be lost.
ALenum alGetError() { return g_lastError.exchange(AL_NO_ERROR, std::memory_order_relaxed); }

// The id is a direct index, so the lookup takes constant time. An id past the end and an empty
// slot both give null.
ALsource* TdAL_FindSource(ALCcontext* context, ALuint id) {
  return id < context->sourcesById.size() ? context->sourcesById[id] : nullptr;
}

// Walks the context's list, so the cost grows with the number of buffers. It takes no lock itself:
// the buffer calls hold the context mutex around it, and the result is valid only while they do.
ALbuffer* TdAL_FindBuffer(ALCcontext* context, ALuint id) {
  if (id == 0) return nullptr;
  for (ALbuffer* b = context->bufferHead; b; b = b->next)
    if (b->id == id) return b;
  return nullptr;
}

// ---- Context and device ------------------------------------------------------------------

bool TdAL_Init(int* argc, char** argv) {
  if (g_initialised) return false;
  // The two arguments must be both given or both null; a mixed pair fails before a device is
  // opened.
  if ((argc == nullptr) != (argv == nullptr)) return false;
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    return false;
  }
  // Publishing comes after the context is filled in, since the mixing thread may pick it up from
  // this moment.
  alcMakeContextCurrent(context);
  g_initialised = true;
  return true;
}

// The new context is not current yet, so its fields are written without the lock. The attribute
// list is ignored, and the device is only referenced.
ALCcontext* alcCreateContext(ALCdevice* device, const ALCint*) {
  auto* c = new ALCcontext();
  c->distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  // With zeros in the other components, up is (0, 1, 0) and at is (0, 0, -1). Their cross product
  // in TdAL_CalcSourceGains then gives right as (1, 0, 0).
  c->listenerUp[1] = 1.0f;
  c->listenerAt[2] = -1.0f;
  c->listenerGain = 1.0f;
  c->dopplerFactor = 1.0f;
  c->dopplerVelocity = 1.0f;
  c->speedOfSound = 343.3f;
  c->playListenerMask = 1;
  // Numbering starts at 1 because 0 is the name for "no buffer" in TdAL_FindBuffer.
  c->nextSourceId = 1;
  c->nextBufferId = 1;
  c->device = device;
  return c;
}

// Frees the sources, the buffers and the context, but leaves the device open. A thread that loaded
// the pointer earlier still holds it, so mixing has to be stopped first.
void alcDestroyContext(ALCcontext* context) {
  if (!context) return;
  ALCcontext* expected = context;
  // Clears the current pointer only if it is this context; another context that is current stays
  // so.
  g_current.compare_exchange_strong(expected, nullptr);
  // Whatever is left in the context goes with it: nothing can name it any more.
  for (ALsource* s = context->sourceHead; s;) {
    // The link is read before the delete, because the record holding it is gone afterwards.
    ALsource* next = s->next;
    delete s;
    s = next;
  }
  // Deleted sources wait on this second list for reuse, so the first loop does not reach them.
  for (ALsource* s = context->freeSources; s;) {
    ALsource* next = s->next;
    delete s;
    s = next;
  }
  for (ALbuffer* b = context->bufferHead; b;) {
    ALbuffer* next = b->next;
    // This also releases the name and any sample data the buffer owns, which a plain delete would
    // leave behind.
    TdAL_FreeBufferRecord(b);
    b = next;
  }
  delete context;
}

ALCboolean alcMakeContextCurrent(ALCcontext* context) {
  g_current.store(context, std::memory_order_release);
  return 1;
}

ALCcontext* alcGetCurrentContext() { return TdAL_CurrentContext(); }

ALCdevice* alcGetContextsDevice(ALCcontext* context) {
  if (!context) return nullptr;
  std::lock_guard<std::mutex> hold(context->mutex);
  return context->device;
}

// The previous device is only detached, neither stopped nor closed; that remains the caller's job.
void alcSetContextsDevice(ALCcontext* context, ALCdevice* device) {
  if (!context) return;
  std::lock_guard<std::mutex> hold(context->mutex);
  context->device = device;
}

AudioFormat TdAL_GetOutputFormat() {
  ALCcontext* c = TdAL_CurrentContext();
  // The context lock is already released when the device fields are read below, so the device must
  // outlive this call.
  ALCdevice* d = c ? alcGetContextsDevice(c) : nullptr;
  if (!d) return {0, 0};
  return {int32_t(d->frequency), d->outputChannelCount};
}

const ALCchar* alcGetString(ALCdevice* device, ALCenum param) {
  switch (param) {
    // A null device asks for the list of capture devices; a given device asks for its own name,
    // which ends in a message and null.
    case ALC_CAPTURE_DEVICE_SPECIFIER:
      if (device) {
        StdoutConsole().Output(
            "DeZereVa alcGetString currently does not support getting the name of a device\n");
        return nullptr;
      }
      return TdAL_EnumerateCaptureDevices();
    case ALC_DEVICE_SPECIFIER: return device ? "DeZereVA Device" : nullptr;
    default:
      StdoutConsole().Output("DeZereVa alcGetIntegerv currently does not support parameter %d\n",
                           param);
      return nullptr;
  }
}

void alcGetIntegerv(ALCdevice* device, ALCenum param, ALCsizei size, ALCint* values) {
  if (param != ALC_CAPTURE_SAMPLES) {
    StdoutConsole().Output("DeZereVa alcGetIntegerv currently does not support parameter %d\n",
                         param);
    return;
  }
  // When one of these conditions fails, *values keeps its old content and no error is recorded.
  // Output devices report 0 through the base class.
  if (values && size > 0 && device) *values = device->AvailableSamples();
}

void alSetListenerMask(ALuint mask) {
  if (ALCcontext* c = TdAL_CurrentContext()) c->playListenerMask = mask;
}

void alDistanceModel(ALenum model) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  // The range test relies on the model constants being consecutive. A rejected model leaves the
  // old one in force. TdAL_CalcSourceGains reads the model stored in each source, not this one.
  if (model == AL_NONE || (model >= AL_INVERSE_DISTANCE && model <= AL_EXPONENT_DISTANCE_SCALED))
    c->distanceModel = model;
  else
    TdAL_SetError(AL_INVALID_VALUE);
}

// ---- Listener ------------------------------------------------------------------------------

void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  // Only the two three-float parameters fit here. Orientation needs six floats, so it goes through
  // alListenerfv and is an invalid enum in this call.
  float* dst = param == AL_POSITION   ? c->listenerPosition
               : param == AL_VELOCITY ? c->listenerVelocity
                                      : nullptr;
  if (!dst) {
    TdAL_SetError(AL_INVALID_ENUM);
    return;
  }
  dst[0] = x;
  dst[1] = y;
  dst[2] = z;
}

namespace {
// The caller holds the context mutex. A rejected value keeps the old gain. There is no upper
// limit, and since the listener gain is applied after a source's own gain limits, it can lift the
// result above maxGain.
void SetListenerGain(ALCcontext* c, float value) {
  if (value >= 0.0f)
    c->listenerGain = value;
  else
    TdAL_SetError(AL_INVALID_VALUE);  // negative or NaN
}
}  // namespace

void alListenerf(ALenum param, ALfloat value) {
  ALCcontext* c = TdAL_CurrentContext();
  if (!c) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  if (param == AL_GAIN)
    SetListenerGain(c, value);
  else
    TdAL_SetError(AL_INVALID_ENUM);
}

void alListenerfv(ALenum param, const ALfloat* values) {
  ALCcontext* c = TdAL_CurrentContext();
  // A null array is ignored without recording an error.
  if (!c || !values) return;
  std::lock_guard<std::mutex> hold(c->mutex);
  switch (param) {
    case AL_POSITION: memcpy(c->listenerPosition, values, sizeof c->listenerPosition); break;
    case AL_VELOCITY: memcpy(c->listenerVelocity, values, sizeof c->listenerVelocity); break;
    case AL_GAIN: SetListenerGain(c, values[0]); break;
    case AL_ORIENTATION:
      // Six floats are expected, the at vector first and then up. They are stored as given;
      // TdAL_CalcSourceGains normalizes its own copies, so they need not have unit length.
      memcpy(c->listenerAt, values, sizeof c->listenerAt);
      memcpy(c->listenerUp, values + 3, sizeof c->listenerUp);
      break;
    default: TdAL_SetError(AL_INVALID_ENUM); break;
  }
}
