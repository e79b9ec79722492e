// Platform layer for sound output and capture. The engine's audio library mixes whole periods
// into blocks of interleaved samples; an output stream asks for those blocks on its own thread
// and hands them to the system. A capture stream hands the engine the packets a recording
// endpoint delivers, on its own thread. Back ends: platform/audio/sdl (SDL2 audio, the product's
// output and capture), platform/audio/null (a timer thread that throws the blocks away, the
// fallback when no output opens) and platform/audio/test (no thread: a test asks for each block
// itself, with a clock the test sets, and hands each captured packet in itself).
//
// Threads: OpenOutput, OpenCapture, CaptureDeviceNames, Start, Stop and the destructors run on
// the thread that owns the stream (the engine's main thread). The render and capture procedures
// run on the stream's thread (the caller's thread for the test back end), never on two threads
// at once for one stream.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class AudioSampleType : int32_t {
  U8,   // unsigned 8-bit, 128 is silence
  S16,  // signed 16-bit
  S24,  // signed 24-bit (endpoints report it; nothing opens it)
  S32,  // signed 32-bit integer
  F32,  // 32-bit float, -1 .. 1
};
// Bytes of one sample of the type (S24 counts 3).
int32_t AudioSampleBytes(AudioSampleType type);

struct AudioOutputFormat {
  int32_t frequency;  // frames per second
  int32_t channels;   // interleaved in the system's speaker order (FL FR FC LFE BL BR SL SR)
  AudioSampleType sample;
};

// Fills `block` with `frames` frames in the stream's format (every byte must be written).
typedef void (*AudioRenderProc)(void* user, void* block, int32_t frames);

class AudioOutputStream {
 public:
  // Closes the stream; no render call runs once the destructor has returned.
  virtual ~AudioOutputStream() = default;
  // Begins asking for blocks. False when the stream cannot run.
  virtual bool Start() = 0;
  // Stops asking for blocks: when Stop returns no render call is running and none starts
  // until the next Start. Stopping a stopped stream does nothing.
  virtual void Stop() = 0;
  // The format every block is written in.
  virtual const AudioOutputFormat& Format() const = 0;
};

// Receives `frames` frames of captured sound in the capture stream's format. `silent`: the
// system marked the packet as silence (its bytes are then not meaningful).
typedef void (*AudioCaptureProc)(void* user, const void* data, int32_t frames, bool silent);

class AudioCaptureStream {
 public:
  // Closes the stream; no capture call runs once the destructor has returned.
  virtual ~AudioCaptureStream() = default;
  // Begins delivering packets. False when the stream cannot run.
  virtual bool Start() = 0;
  // When Stop returns no capture call is running and none starts until the next Start.
  virtual void Stop() = 0;
  // The format the packets are delivered in: the wanted one, or the closest the endpoint takes.
  virtual const AudioOutputFormat& Format() const = 0;
};

class AudioOutputBackend {
 public:
  virtual ~AudioOutputBackend() = default;
  virtual const char* Name() const = 0;
  // The format the default output endpoint mixes in. False, with a reason, when there is no
  // usable endpoint.
  virtual bool DefaultFormat(AudioOutputFormat* out, std::string* why) = 0;
  // Opens the default endpoint for blocks in exactly `format`; the back end converts to the
  // endpoint's own format. `periodFrames` is the wanted block length (a hint: the render
  // procedure is told each block's length). Null, with a reason, on failure. The stream
  // starts stopped.
  virtual AudioOutputStream* OpenOutput(const AudioOutputFormat& format, int32_t periodFrames,
                                        AudioRenderProc render, void* user, std::string* why) = 0;
  // The clock the audio library times its periods with: monotonic nanoseconds. The test back
  // end answers the time its test has set.
  virtual int64_t Nanoseconds();
  // The names of the active capture endpoints, in the system's order. False, with a reason,
  // when they cannot be listed. A back end without capture has none.
  virtual bool CaptureDeviceNames(std::vector<std::string>* out, std::string* why);
  // Opens the capture endpoint of that name for packets in `wanted`, or in the closest format it
  // takes (the stream's Format() says which). Null, with a reason, on failure. The stream starts
  // stopped.
  virtual AudioCaptureStream* OpenCapture(const char* name, const AudioOutputFormat& wanted,
                                          AudioCaptureProc capture, void* user, std::string* why);
};

// The back end the audio library opens its output through; none until start-up (or a test)
// sets one, and then the audio library falls back to the null output.
AudioOutputBackend* GetAudioOutputBackend();
void SetAudioOutputBackend(AudioOutputBackend* backend);

// The monotonic clock behind AudioOutputBackend::Nanoseconds (microsecond resolution).
int64_t AudioClockNanoseconds();

// The null output: a thread that asks for one block of `periodFrames` frames each time that
// many frames of real time have passed (catching up block by block after a stall, sleeping a
// millisecond between checks) and discards it. Always opens, unless no thread can be made.
AudioOutputStream* OpenNullAudioOutput(const AudioOutputFormat& format, int32_t periodFrames,
                                       AudioRenderProc render, void* user);

// The SDL2 output back end (platform/audio/sdl). Each back end initialises SDL's audio
// subsystem while it lives.
AudioOutputBackend* CreateSdlAudioBackend();

}  // namespace plat
