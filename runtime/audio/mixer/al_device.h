// Output devices of the audio library. A device picks the sample format, owns the stream
// whose thread calls the mixer period by period, and hands the mixed blocks to the system.
//
// ALCdevice_system plays through the platform's output back end (SDL2 in the product): it
// asks the endpoint for its format and writes frames of exactly the size the stream takes.
// ALCdevice_null mixes on a timer (1600 frames at 48000 Hz, so sources still advance in real
// time) and throws the result away; alcOpenDevice falls back to it when the system output
// cannot be opened.
//
// Lifecycle: constructed → opened (format chosen) → panning built → started (mixing thread
// running) → stopped (no period runs after StopMixThread returns) → destroyed.
//
// Threads: the main thread opens, closes and re-opens devices; each device has one mixing
// thread (the stream's), which takes the bus and context locks inside the mixer. A device's
// fields are written before its thread starts and only read by it afterwards.
#pragma once
#include <atomic>
#include <cstdint>

#include "runtime/audio/mixer/al.h"
#include "runtime/audio/mixer/audio_effect.h"
#include "runtime/core/memory.h"

namespace plat {
class AudioOutputStream;
}

// Speakers.
enum TdAL_Speaker : int32_t {
  SPEAKER_FRONT_LEFT = 0,
  SPEAKER_FRONT_RIGHT = 1,
  SPEAKER_FRONT_CENTER = 2,
  SPEAKER_LOW_FREQUENCY = 3,
  SPEAKER_BACK_LEFT = 4,
  SPEAKER_BACK_RIGHT = 5,
  SPEAKER_BACK_CENTER = 6,
  SPEAKER_SIDE_LEFT = 7,
  SPEAKER_SIDE_RIGHT = 8,
};
constexpr int32_t kPanningEntries = 512;

class ALCdevice_struct {
 public:
  SW_ENGINE_ALLOC
  ALCdevice_struct() = default;
  ALCdevice_struct(const ALCdevice_struct&) = delete;
  ALCdevice_struct& operator=(const ALCdevice_struct&) = delete;
  virtual ~ALCdevice_struct() = default;
  // Replaces the angle-ordered speaker list by the output channel order (quad and surround
  // formats; mono and stereo keep theirs).
  virtual void SetChannelOrder();
  // Failures record AL_INVALID_VALUE.
  virtual void OpenPlayback(const char* name) {}
  virtual void StopPlayback() {}
  virtual void StartPlayback() {}
  virtual void StartMixThread() {}
  // No period runs once this returns; stopping twice is harmless.
  virtual void StopMixThread() {}
  // Capture devices implement these; output devices have none.
  virtual void OpenCapture(int32_t rate, int32_t bufferSamples) {}
  virtual void CloseCapture() {}
  virtual void StartCapture() {}
  virtual void StopCapture() {}
  virtual int32_t CaptureSamples(void* buffer, int32_t count) { return 0; }
  virtual int32_t AvailableSamples() { return 0; }

  ALenum format = AL_FORMAT_STEREO16;
  uint32_t frequency = 48000;
  uint32_t updateSize = 1600;  // frames per period of the null device
  uint32_t listenerMask = 1;   // the mixer mixes sources sharing a bit with it
  int32_t outputChannelCount = 2;
  int32_t channelList[8] = {};             // output channel i plays speaker channelList[i]
  float panning[kPanningEntries][9] = {};  // gain per speaker for each direction
};

// Mixes on a timer thread of the platform's null output and discards the blocks.
class ALCdevice_null : public ALCdevice_struct {
 public:
  ~ALCdevice_null() override;
  void StartMixThread() override;
  void StopMixThread() override;

 private:
  static void Render(void* self, void* block, int32_t frames);
  plat::AudioOutputStream* stream_ = nullptr;
};

// Plays through the platform's default output.
class ALCdevice_system : public ALCdevice_struct {
 public:
  ~ALCdevice_system() override;
  // Asks the endpoint for its format and opens a stream the mixer can write: the endpoint's
  // rate and channel count (stereo for layouts the mixer does not know), float or 16-bit
  // samples (float for other sizes); the back end converts to the endpoint's own format.
  void OpenPlayback(const char* name) override;
  void StartMixThread() override;
  void StopMixThread() override;

 private:
  static void Render(void* self, void* block, int32_t frames);
  plat::AudioOutputStream* stream_ = nullptr;
  // Set at start when a default-device change happened before: the first period then moves
  // the sources on by the time the output was away. Cleared by the mixing thread.
  std::atomic<bool> catchUp_{false};
};

// The device format for an endpoint format (what ALCdevice_system::OpenPlayback opens).
ALenum TdAL_DeviceFormatFor(int32_t channels, int32_t sampleBits, bool isFloat);

// Default-device changes. The notification (from any thread) only sets flags; the audio tick
// takes the change and re-opens the output.
void TdAL_OnDefaultDeviceChanged();
bool TdAL_TakeDeviceChange();
bool TdAL_DeviceUnchanged();
// When a default-device change is pending and the current context has a device: closes it,
// opens the default output again, gives it to the context and hands every registered effect
// the new format. True when the output was re-opened. Main thread, no audio lock held.
bool TdAL_FollowDefaultDevice();

// The current output device's rate and channel count (zeros without one).
AudioFormat TdAL_GetOutputFormat();

// Restores the process-wide state of the audio library to that of a fresh start: mixer
// clocks, device-change flags, the playback-end tracker. No device may be running.
void TdAL_Reset();
