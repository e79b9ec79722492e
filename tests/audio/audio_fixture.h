// Fixture for the audio library: a context on the test output device (no thread; the test asks
// for each period and sets the clock), a bus manager, and helpers to make buffers and sources.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "platform/audio/test/test_output.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/audio/mixer/al_mixer.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/audio/mixer/output_devices.h"
#include "runtime/audio/mixer/playback_end_tracker.h"

class AudioTest : public ::testing::Test {
 public:
  static constexpr int64_t kStart = 1000000000000;  // the clock at set-up, ns

  void SetUp() override {
    TdAL_Reset();
    backend.now = kStart;
    plat::SetAudioOutputBackend(&backend);
    AudioBusManager_Create();
    Open(plat::AudioOutputFormat{48000, 2, plat::AudioSampleType::F32});
    context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    alGetError();
  }

  void TearDown() override {
    alcCloseDevice(device);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    AudioBusManager_Free();
    plat::SetAudioOutputBackend(nullptr);
    TdAL_Reset();
  }

  // Opens the output on an endpoint of this format (closing the one open before).
  void Open(const plat::AudioOutputFormat& endpoint) {
    if (device) alcCloseDevice(device);
    backend.endpoint = endpoint;
    device = alcOpenDevice(nullptr);
    if (context) alcSetContextsDevice(context, device);
  }

  // A buffer holding `samples` (kept alive by the fixture).
  template <class T>
  ALuint Buffer(ALenum format, const std::vector<T>& samples, int32_t frequency) {
    keep.emplace_back(samples.size() * sizeof(T));
    memcpy(keep.back().data(), samples.data(), keep.back().size());
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, format, keep.back().data(), ALsizei(keep.back().size()), frequency);
    return b;
  }

  // A playing source on `buffer`, panning off unless asked (so gains are exact).
  ALuint Play(ALuint buffer, bool pan = false) {
    ALuint s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, ALint(buffer));
    alSourcei(s, AL_NO_PANNING, pan ? 0 : 1);
    alSourcePlay(s);
    return s;
  }

  // One period from the device, read as floats or 16-bit samples.
  std::vector<float> MixFloat(int32_t frames) {
    std::vector<uint8_t> bytes = backend.stream->Render(frames);
    std::vector<float> out(bytes.size() / sizeof(float));
    memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
  }
  std::vector<int16_t> Mix16(int32_t frames) {
    std::vector<uint8_t> bytes = backend.stream->Render(frames);
    std::vector<int16_t> out(bytes.size() / sizeof(int16_t));
    memcpy(out.data(), bytes.data(), out.size() * sizeof(int16_t));
    return out;
  }

  ALint State(ALuint s) {
    ALint v = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &v);
    return v;
  }
  ALint Offset(ALuint s) {
    ALint v = 0;
    alGetSourcei(s, AL_SAMPLE_OFFSET, &v);
    return v;
  }

  plat::TestAudioBackend backend;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::deque<std::vector<uint8_t>> keep;
};
