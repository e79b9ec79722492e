// Recording: the table of capture devices, recorders started and stopped on them, and the two
// calls the interface layer makes each frame to move what was captured into a binary buffer.
// Every recorder captures 16-bit mono at 16000 Hz into a capture buffer of 32000 samples.
//
// A recorder exists only while it records: a successful start makes it (in the first empty slot)
// and its stop frees it. Device indices and recorder indices are different numbers: the first
// recorder started takes recorder index 0 whatever its device.
//
// Main thread only; each capture device fills its ring buffer on its own thread
// (runtime/audio/mixer/capture_device.h).
#pragma once
#include <cstdint>
#include <string>

#include "runtime/audio/mixer/al.h"
#include "runtime/core/memory/memory.h"

struct AudioRecorder {
  SW_ENGINE_ALLOC
  int32_t sampleRate = 16000;
  ALenum format = AL_FORMAT_MONO16;
  std::string deviceName;
  bool recording = false;
  ALCdevice* device = nullptr;
};

// Lists the capture devices; the table is made again only when the list's first name differs from
// the one it was made from. The number of devices in the table.
int32_t Audio_RefreshCaptureDevices();
int32_t Audio_GetRecorderCount();
// The device's name; 0, or 1 with "audio_get_recorder_info: device %d no longer attached" or
// "... not available".
int32_t Audio_GetRecorderInfo(int32_t device, std::string* name);
// Opens and starts a recorder on the device: its index, or -1 with a line saying why.
int32_t Audio_StartRecording(int32_t device);
// Stops and closes the recorder and frees it: 0, or -1 with "audio_stop_recording : recorder %d
// is not currently recording".
int32_t Audio_StopRecording(int32_t recorder);
// Whether the recorder index names a recorder that records (quietly).
bool Audio_IsRecording(int32_t recorder);
// The recorders that exist.
int32_t Audio_RecorderCount();
// The size of the device table, without listing again.
int32_t Audio_GetDeviceCount();
// Bytes waiting in a recording recorder's capture buffer (2 per sample); 0 otherwise.
int32_t Audio_GetRecorderAvailableBytes(int32_t recorder);
// Copies exactly `bytes` (whole samples) of the recorder's capture into `destination`.
void Audio_ReadRecorder(int32_t recorder, void* destination, int32_t bytes);
// Shutdown: every recorder slot stopped (an empty one says it is not recording), the table freed.
void Audio_FreeRecorders();
