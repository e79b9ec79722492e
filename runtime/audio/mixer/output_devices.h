// The output devices of the audio library. A device picks the sample format, owns the stream
// whose thread calls the mixer period by period, and hands the mixed blocks to the system.
//
// ALCdevice_system plays through the platform's output back end (SDL2 in the product): it
// asks the endpoint for its format and writes frames of exactly the size the stream takes.
// ALCdevice_null mixes on a timer (1600 frames at 48000 Hz, so sources still advance in real
// time) and throws the result away; alcOpenDevice (al.h) opens the system output and falls back
// to the null one when it cannot be opened.
//
// Threads: the main thread opens, closes and re-opens devices; each device has one mixing
// thread (the stream's), which takes the bus and context locks inside the mixer.
#pragma once
#include <atomic>
#include <cstdint>

#include "runtime/audio/mixer/al_device.h"

namespace plat {
class AudioOutputStream;
}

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

// Restores the process-wide state of the audio library to that of a fresh start: mixer
// clocks, device-change flags, the playback-end tracker. No device may be running.
void TdAL_Reset();
