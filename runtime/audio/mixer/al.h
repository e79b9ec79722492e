// DeZereVA: the engine's own audio library, with the calls and names of OpenAL 1.1 and a few
// extensions (source buses, loop points, no-panning sources, two more distance models).
//
// One device and one context at a time. Every call works on the current context and holds its
// lock for the whole call; with no current context a call does nothing (getters answer
// nothing, alIsBuffer answers false). Errors never abort: a failing call stores its code in
// one process-wide last-error value (a later failure overwrites it) and changes nothing;
// alGetError answers it and resets it. Calls naming a source that does not exist do nothing
// and record nothing, except the getters (AL_INVALID_NAME).
//
// Threads: the audio core calls everything here on the main thread; the output device's
// mixing thread reads and moves sources and buffers once per period under the same context
// lock (al_mixer.h), so a period is mixed against a consistent state.
//
// Example:
//   ALuint src, buf;
//   alGenSources(1, &src);
//   alGenBuffers(1, &buf);
//   alBufferData(buf, AL_FORMAT_MONO16, samples, bytes, 44100);  // samples stay the caller's
//   alSourcei(src, AL_BUFFER, ALint(buf));
//   alSourcePlay(src);
//   if (ALenum e = alGetError()) ...
#pragma once
#include <cstdint>

typedef uint32_t ALuint;
typedef int32_t ALint;
typedef int32_t ALenum;
typedef int32_t ALsizei;
typedef float ALfloat;
typedef double ALdouble;
typedef char ALboolean;
typedef char ALCchar;
typedef int32_t ALCenum;
typedef int32_t ALCint;
typedef int32_t ALCsizei;
typedef char ALCboolean;
typedef uint32_t ALCuint;
typedef void ALCvoid;

struct ALCcontext;
class ALCdevice_struct;
typedef ALCdevice_struct ALCdevice;
class AudioMixBus;

// Error codes.
constexpr ALenum AL_NO_ERROR = 0;
constexpr ALenum AL_INVALID_NAME = 0xA001;
constexpr ALenum AL_INVALID_ENUM = 0xA002;
constexpr ALenum AL_INVALID_VALUE = 0xA003;
constexpr ALenum AL_INVALID_OPERATION = 0xA004;  // deleting a buffer a source still queues
constexpr ALenum AL_OUT_OF_MEMORY = 0xA005;       // no memory for a generated buffer or source

constexpr ALenum AL_NONE = 0;

// Source, listener and buffer parameters.
constexpr ALenum AL_SOURCE_RELATIVE = 0x202;
constexpr ALenum AL_CONE_INNER_ANGLE = 0x1001;
constexpr ALenum AL_CONE_OUTER_ANGLE = 0x1002;
constexpr ALenum AL_PITCH = 0x1003;
constexpr ALenum AL_POSITION = 0x1004;
constexpr ALenum AL_DIRECTION = 0x1005;
constexpr ALenum AL_VELOCITY = 0x1006;
constexpr ALenum AL_LOOPING = 0x1007;
constexpr ALenum AL_BUFFER = 0x1009;
constexpr ALenum AL_GAIN = 0x100A;
constexpr ALenum AL_MIN_GAIN = 0x100D;
constexpr ALenum AL_MAX_GAIN = 0x100E;
constexpr ALenum AL_ORIENTATION = 0x100F;
constexpr ALenum AL_SOURCE_STATE = 0x1010;
constexpr ALenum AL_BUFFERS_QUEUED = 0x1015;
constexpr ALenum AL_BUFFERS_PROCESSED = 0x1016;
constexpr ALenum AL_LOOP_START = 0x1018;
constexpr ALenum AL_LOOP_END = 0x1019;
constexpr ALenum AL_REFERENCE_DISTANCE = 0x1020;
constexpr ALenum AL_ROLLOFF_FACTOR = 0x1021;
constexpr ALenum AL_CONE_OUTER_GAIN = 0x1022;
constexpr ALenum AL_MAX_DISTANCE = 0x1023;
constexpr ALenum AL_SEC_OFFSET = 0x1024;
constexpr ALenum AL_SAMPLE_OFFSET = 0x1025;
constexpr ALenum AL_BYTE_OFFSET = 0x1026;
constexpr ALenum AL_SOURCE_TYPE = 0x1027;
constexpr ALenum AL_UNDETERMINED = 0x1030;
constexpr ALenum AL_DOPPLER_FACTOR = 0xC000;
constexpr ALenum AL_DISTANCE_MODEL = 0xD000;
constexpr ALenum AL_NO_PANNING = 0xE000;

constexpr ALenum AL_FREQUENCY = 0x2001;
constexpr ALenum AL_BITS = 0x2002;
constexpr ALenum AL_CHANNELS = 0x2003;
constexpr ALenum AL_SIZE = 0x2004;

// Source states.
constexpr ALenum AL_INITIAL = 0x1011;
constexpr ALenum AL_PLAYING = 0x1012;
constexpr ALenum AL_PAUSED = 0x1013;
constexpr ALenum AL_STOPPED = 0x1014;

// Distance models.
constexpr ALenum AL_INVERSE_DISTANCE = 0xD001;
constexpr ALenum AL_INVERSE_DISTANCE_CLAMPED = 0xD002;
constexpr ALenum AL_LINEAR_DISTANCE = 0xD003;
constexpr ALenum AL_LINEAR_DISTANCE_CLAMPED = 0xD004;
constexpr ALenum AL_EXPONENT_DISTANCE = 0xD005;
constexpr ALenum AL_EXPONENT_DISTANCE_CLAMPED = 0xD006;
constexpr ALenum AL_INVERSE_DISTANCE_SCALED = 0xD007;
constexpr ALenum AL_EXPONENT_DISTANCE_SCALED = 0xD008;

// Sample formats. alBufferData accepts the mono and stereo 8-bit, 16-bit, float and double
// ones; the multichannel ones are device formats.
constexpr ALenum AL_FORMAT_MONO8 = 0x1100;
constexpr ALenum AL_FORMAT_MONO16 = 0x1101;
constexpr ALenum AL_FORMAT_STEREO8 = 0x1102;
constexpr ALenum AL_FORMAT_STEREO16 = 0x1103;
constexpr ALenum AL_FORMAT_QUAD8 = 0x1204;
constexpr ALenum AL_FORMAT_QUAD16 = 0x1205;
constexpr ALenum AL_FORMAT_QUAD32 = 0x1206;
constexpr ALenum AL_FORMAT_51CHN8 = 0x120A;
constexpr ALenum AL_FORMAT_51CHN16 = 0x120B;
constexpr ALenum AL_FORMAT_51CHN32 = 0x120C;
constexpr ALenum AL_FORMAT_61CHN8 = 0x120D;
constexpr ALenum AL_FORMAT_61CHN16 = 0x120E;
constexpr ALenum AL_FORMAT_61CHN32 = 0x120F;
constexpr ALenum AL_FORMAT_71CHN8 = 0x1210;
constexpr ALenum AL_FORMAT_71CHN16 = 0x1211;
constexpr ALenum AL_FORMAT_71CHN32 = 0x1212;
constexpr ALenum AL_FORMAT_QUAD8_LOKI = 0x10004;
constexpr ALenum AL_FORMAT_QUAD16_LOKI = 0x10005;
constexpr ALenum AL_FORMAT_MONO_FLOAT32 = 0x10010;
constexpr ALenum AL_FORMAT_STEREO_FLOAT32 = 0x10011;
constexpr ALenum AL_FORMAT_MONO_DOUBLE_EXT = 0x10012;
constexpr ALenum AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013;

// Context queries.
constexpr ALCenum ALC_CAPTURE_DEVICE_SPECIFIER = 0x310;
constexpr ALCenum ALC_CAPTURE_SAMPLES = 0x312;
constexpr ALCenum ALC_DEVICE_SPECIFIER = 0x1005;

// Channels and bytes per sample of a format; 0 for both for an unknown value.
int32_t TdAL_FormatChannels(ALenum format);
int32_t TdAL_FormatSampleBytes(ALenum format);

// ---- Errors ------------------------------------------------------------------------------
ALenum alGetError();

// ---- Context and device --------------------------------------------------------------------
// Opens the output device, creates a context on it and makes it current. Succeeds once per
// process; fails when exactly one of the two arguments is given (the engine passes none).
bool TdAL_Init(int* argc, char** argv);
// Opens the default system output, or the null output when that fails (al_device.h).
ALCdevice* alcOpenDevice(const ALCchar* name);
// Stops the device's mixing thread and destroys it. Never call it holding the bus or context
// lock: it waits for a period in progress.
ALCboolean alcCloseDevice(ALCdevice* device);
ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes);
// Frees the context with the sources and buffers still in it (their ids become unknown).
void alcDestroyContext(ALCcontext* context);
ALCboolean alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
ALCdevice* alcGetContextsDevice(ALCcontext* context);
void alcSetContextsDevice(ALCcontext* context, ALCdevice* device);
// With no device, ALC_CAPTURE_DEVICE_SPECIFIER lists the capture devices afresh: their names
// one after another, each ended by a zero byte, the list ended by an empty name (main thread).
const ALCchar* alcGetString(ALCdevice* device, ALCenum param);
void alcGetIntegerv(ALCdevice* device, ALCenum param, ALCsizei size, ALCint* values);
// The listener mask alSourcePlay gives the sources it starts (no lock: main thread only).
void alSetListenerMask(ALuint mask);

// ---- Capture (capture_device.h) -----------------------------------------------------------------
// Opens the capture device of that name from the last listing; frequency, format and size are
// not used (every device hands out 16-bit mono at 16000 Hz). Null when it cannot be opened.
ALCdevice* alcCaptureOpenDevice(const ALCchar* name, ALCuint frequency, ALCenum format,
                                ALCsizei bufferSize);
// Stops and closes the device and frees it.
ALCboolean alcCaptureCloseDevice(ALCdevice* device);
void alcCaptureStart(ALCdevice* device);
void alcCaptureStop(ALCdevice* device);
// Reads up to `samples` samples (2 bytes each) of what was captured into `buffer`.
void alcCaptureSamples(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);

// ---- Sources ---------------------------------------------------------------------------------
void alGenSources(ALsizei n, ALuint* sources);
void alDeleteSources(ALsizei n, const ALuint* sources);
void alSourcePlay(ALuint source);
// alSourcePlay with this listener mask instead of the context's, for the streaming threads,
// which must not change the main thread's mask.
void alSourcePlayMasked(ALuint source, ALuint mask);
void alSourcePause(ALuint source);
void alSourceStop(ALuint source);
void alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers);
void alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers);
void alSourcef(ALuint source, ALenum param, ALfloat value);
void alSourcei(ALuint source, ALenum param, ALint value);
void alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z);
// AL_LOOP_START / AL_LOOP_END of the source's current buffer, in seconds.
void alSourced(ALuint source, ALenum param, ALdouble value);
void alGetSourcef(ALuint source, ALenum param, ALfloat* value);
void alGetSourcei(ALuint source, ALenum param, ALint* value);
void alSourceBus(ALuint source, AudioMixBus* bus);
void alSourceListenerMask(ALuint source, ALuint mask);
void alDistanceModel(ALenum model);

// ---- Buffers ---------------------------------------------------------------------------------
void alGenBuffers(ALsizei n, ALuint* buffers);
// A buffer that is the current buffer of a source is taken off it first (the source stops with
// no buffer). A buffer still in a source's queue is refused: AL_INVALID_OPERATION, and none of
// the listed buffers is deleted.
void alDeleteBuffers(ALsizei n, const ALuint* buffers);
// The data is not copied: it must stay alive and unchanged while the buffer may play, unless
// ownership is handed over with alBufferOwnData (the buffer then frees it with AudioFree).
void alBufferData(ALuint buffer, ALenum format, const void* data, ALsizei size, ALsizei freq);
void alGetBufferi(ALuint buffer, ALenum param, ALint* value);
ALboolean alIsBuffer(ALuint buffer);
void alBufferName(ALuint buffer, const char* name);
void alBufferOwnData(ALuint buffer);

// ---- Listener --------------------------------------------------------------------------------
void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z);
void alListenerf(ALenum param, ALfloat value);
void alListenerfv(ALenum param, const ALfloat* values);
