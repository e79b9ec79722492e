// The device record of the audio library: the output format, the speakers and the panning
// table every output device carries, and the calls a device implements. The gains and the mixer
// read the record; the devices themselves (the system output and the null one) are in
// output_devices.h.
//
// Lifecycle: constructed → opened (format chosen) → panning built → started (mixing thread
// running) → stopped (no period runs after StopMixThread returns) → destroyed.
//
// Threads: a device's fields are written on the main thread before its mixing thread starts and
// only read by that thread afterwards.
#pragma once
#include <cstdint>

#include "runtime/audio/mixer/al.h"
#include "runtime/audio/mixer/audio_effect.h"
#include "runtime/core/memory/memory.h"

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

// The current output device's rate and channel count (zeros without one).
AudioFormat TdAL_GetOutputFormat();
