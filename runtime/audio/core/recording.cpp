/*
 * Keeps a cached list of capture devices and a table of recorders, both in the shared audio state.
 * Starting turns a device index into a name, opens that device and answers a slot in the recorder
 * table; the later calls take that slot, not the device index. Stop, the state query and the two
 * data calls go through one lookup that accepts a recorder only while it records. A caller asks
 * for the available bytes first, then reads at most that many.
 */
#include "runtime/audio/core/recording.h"

#include <cstring>
#include <vector>

#include "runtime/audio/core/al_errors.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/core/console.h"

namespace {

constexpr int32_t kCaptureRate = 16000;
// Two seconds of sound at the rate above (32000 / 16000), so a reader that falls further behind
// than that loses samples.
constexpr int32_t kCaptureSamples = 32000;

// Null for an index out of range, an empty slot or a recorder that is not recording, so callers
// need one test.
AudioRecorder* RecordingRecorder(int32_t index) {
  const std::vector<AudioRecorder*>& table = AudioCore().recorders;
  if (index < 0 || index >= int32_t(table.size())) return nullptr;
  AudioRecorder* r = table[size_t(index)];
  return r && r->recording ? r : nullptr;
}

}  // namespace

int32_t Audio_RefreshCaptureDevices() {
  AudioCoreState& core = AudioCore();
  const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  const std::string first = list ? list : "";
  // The flag makes the first call build the table whatever name is stored; after that an unchanged
  // first name returns the cached count.
  if (core.captureListed && core.captureFirstName == first) return int32_t(core.captureDevices.size());
  core.captureListed = true;
  core.captureFirstName = first;
  core.captureDevices.clear();
  // ALC packs the names one after another, each ending in a zero, with an empty name closing the
  // list. Stepping by the length plus one lands on the next name: "Mic" advances 4 bytes.
  for (const char* name = list; name && *name; name += strlen(name) + 1) core.captureDevices.emplace_back(name);
  return int32_t(core.captureDevices.size());
}

int32_t Audio_GetRecorderCount() { return Audio_RefreshCaptureDevices(); }

int32_t Audio_GetRecorderInfo(int32_t device, std::string* name) {
  const int32_t count = Audio_RefreshCaptureDevices();
  if (device >= 0 && device < count) {
    const std::string& entry = AudioCore().captureDevices[size_t(device)];
    if (!entry.empty()) {
      *name = entry;
      return 0;
    }
    StdoutConsole().Output("audio_get_recorder_info: device %d no longer attached\n", device);
    return 1;
  }
  StdoutConsole().Output("audio_get_recorder_info: device %d not available\n", device);
  return 1;
}

int32_t Audio_StartRecording(int32_t device) {
  AudioCoreState& core = AudioCore();
  const int32_t count = Audio_RefreshCaptureDevices();
  if (device < 0 || device >= count) {
    StdoutConsole().Output("audio_start_recording: device %d out of range\n", device);
    return -1;
  }
  const std::string name = core.captureDevices[size_t(device)];
  if (name.empty()) {
    StdoutConsole().Output("audio_start_recording: device %d not available\n", device);
    return -1;
  }
  std::vector<AudioRecorder*>& table = core.recorders;
  AudioRecorder* recorder = nullptr;
  // Matched by name because a device's index can change when the list is made again.
  for (AudioRecorder* r : table)
    if (r && r->deviceName == name) recorder = r;
  if (!recorder) {
    // The slot is chosen before the device opens; if the open fails it stays empty and the next
    // start can take it.
    size_t slot = 0;
    while (slot < table.size() && table[slot]) ++slot;
    if (slot == table.size()) table.push_back(nullptr);
    ALCdevice* capture = alcCaptureOpenDevice(name.c_str(), kCaptureRate, AL_FORMAT_MONO16, kCaptureSamples);
    Audio_CheckALError("alcCaptureOpenDevice");
    if (!capture) {
      StdoutConsole().Output("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
      return -1;
    }
    recorder = new AudioRecorder();
    if (!recorder) {
      // No recorder owns the device yet, so it is closed by hand.
      alcCaptureCloseDevice(capture);
      return -1;
    }
    recorder->device = capture;
    recorder->deviceName = name;
    table[slot] = recorder;
  } else if (recorder->recording) {
    StdoutConsole().Output("audio_start_recording: device %d already recording\n", device);
    return -1;
  }
  alcCaptureStart(recorder->device);
  Audio_CheckALError("alcCaptureStart");
  recorder->recording = true;
  // The index is searched for because the recorder may have been found in the table above, where
  // no slot was noted.
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == recorder) return int32_t(i);
  StdoutConsole().Output("audio_start_recording: error finding recording device\n");
  return -1;
}

int32_t Audio_StopRecording(int32_t index) {
  AudioRecorder* r = RecordingRecorder(index);
  if (!r) {
    StdoutConsole().Output("audio_stop_recording : recorder %d is not currently recording\n", index);
    return -1;
  }
  alcCaptureStop(r->device);
  alcCaptureCloseDevice(r->device);
  delete r;
  AudioCore().recorders[size_t(index)] = nullptr;
  return 0;
}

bool Audio_IsRecording(int32_t index) { return RecordingRecorder(index) != nullptr; }

int32_t Audio_RecorderCount() {
  int32_t n = 0;
  for (const AudioRecorder* r : AudioCore().recorders) n += r != nullptr;
  return n;
}

int32_t Audio_GetDeviceCount() { return int32_t(AudioCore().captureDevices.size()); }

int32_t Audio_GetRecorderAvailableBytes(int32_t index) {
  AudioRecorder* r = RecordingRecorder(index);
  if (!r) return 0;
  ALCint samples = 0;
  alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &samples);
  // One 16-bit mono sample is 2 bytes, so 800 waiting samples answer 1600.
  return samples * 2;
}

void Audio_ReadRecorder(int32_t index, void* destination, int32_t bytes) {
  // ALC counts in samples: 1600 bytes ask for 800. Asking for more than are waiting is an ALC
  // error, and without a recording recorder the destination is left untouched.
  if (AudioRecorder* r = RecordingRecorder(index)) alcCaptureSamples(r->device, destination, bytes / 2);
}

void Audio_FreeRecorders() {
  std::vector<AudioRecorder*>& table = AudioCore().recorders;
  // Stopping empties a slot but does not resize the table, so the index loop stays valid; the
  // table is cleared last.
  for (size_t i = 0; i < table.size(); ++i) Audio_StopRecording(int32_t(i));
  // A recorder made but not recording (none are, today) goes with the table.
  for (AudioRecorder* r : table) {
    if (r && r->device) alcCaptureCloseDevice(r->device);
    delete r;
  }
  table.clear();
}
