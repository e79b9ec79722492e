// The audio library on the test output for the audio benchmarks (no thread: a benchmark mixes
// itself), with a bus manager; torn down in the order the library needs.
#pragma once
#include <cstdint>

#include "platform/audio/test/test_output.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/audio/mixer/output_devices.h"

struct BenchAudioOutput {
  plat::TestAudioBackend backend;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // A stereo float endpoint at `rate`.
  explicit BenchAudioOutput(int32_t rate) {
    backend.endpoint = {rate, 2, plat::AudioSampleType::F32};
    plat::SetAudioOutputBackend(&backend);
    AudioBusManager_Create();
    device = alcOpenDevice(nullptr);
    context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
  }
  ~BenchAudioOutput() {
    alcCloseDevice(device);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    AudioBusManager_Free();
    plat::SetAudioOutputBackend(nullptr);
    TdAL_Reset();
  }
  BenchAudioOutput(const BenchAudioOutput&) = delete;
  BenchAudioOutput& operator=(const BenchAudioOutput&) = delete;
};
