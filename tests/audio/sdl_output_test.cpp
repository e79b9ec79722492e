// The SDL2 output back end, driven by SDL's own audio thread: the disk driver writes what the
// mixer produced to a file; a driver that cannot open leaves the game on the null device.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/audio/audio.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/audio/mixer/output_devices.h"
#include "runtime/audio/mixer/playback_end_tracker.h"
#include "tests/support/test_waits.h"

namespace {

class SdlOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { TdAL_Reset(); }

  void TearDown() override {
    if (context) {
      alcCloseDevice(alcGetContextsDevice(context));
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    AudioBusManager_Free();
    plat::SetAudioOutputBackend(nullptr);
    delete backend;
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    TdAL_Reset();
  }

  // Opens the output through SDL with the environment set; answers what was printed.
  std::string Start() {
    backend = plat::CreateSdlAudioBackend();
    plat::SetAudioOutputBackend(backend);
    AudioBusManager_Create();
    testing::internal::CaptureStdout();
    ALCdevice* device = alcOpenDevice(nullptr);
    std::string printed = testing::internal::GetCapturedStdout();
    context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    return printed;
  }

  // Plays `seconds` of a 1 kHz tone of amplitude 0.5 (mono float, 48000 Hz, unpanned).
  ALuint PlayTone(double seconds) {
    tone.resize(size_t(seconds * 48000));
    for (size_t i = 0; i < tone.size(); ++i)
      tone[i] = 0.5f * float(std::sin(2.0 * M_PI * 1000.0 * double(i) / 48000.0));
    ALuint b = 0, s = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO_FLOAT32, tone.data(), ALsizei(tone.size() * sizeof(float)),
                 48000);
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, ALint(b));
    alSourcei(s, AL_NO_PANNING, 1);
    alSourcePlay(s);
    return s;
  }

  // Waits for the source to stop (at most kTestHangSeconds, a hang guard only); answers the
  // seconds waited.
  static double WaitUntilStopped(ALuint s) {
    const auto start = std::chrono::steady_clock::now(), deadline = Test_HangDeadline();
    ALint state = AL_PLAYING;
    while (state == AL_PLAYING && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      alGetSourcei(s, AL_SOURCE_STATE, &state);
    }
    EXPECT_EQ(state, AL_STOPPED);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  plat::AudioOutputBackend* backend = nullptr;
  ALCcontext* context = nullptr;
  std::vector<float> tone;
};

TEST_F(SdlOutputTest, DiskDriverWritesTheTone) {
  const std::string path =
      testing::TempDir() + "stonewake_audio_disk_" + std::to_string(getpid()) + ".raw";
  std::remove(path.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);  // faster than real time
  EXPECT_EQ(Start(), "");
  ALCdevice* device = alcGetContextsDevice(context);
  ASSERT_NE(dynamic_cast<ALCdevice_system*>(device), nullptr);
  ASSERT_EQ(device->format, AL_FORMAT_STEREO_FLOAT32);
  ASSERT_EQ(device->frequency, 48000u);
  WaitUntilStopped(PlayTone(1.0));
  alcCloseDevice(device);  // SDL closes the file
  alcSetContextsDevice(context, nullptr);

  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<float> samples;
  float frame[2];
  while (std::fread(frame, sizeof frame, 1, f) == 1)
    samples.insert(samples.end(), frame, frame + 2);
  std::fclose(f);
  std::remove(path.c_str());

  // The tone: where the left channel is not silent; the right one is the same.
  const size_t frames = samples.size() / 2;
  size_t first = frames, last = 0;
  float peak = 0;
  for (size_t i = 0; i < frames; ++i) {
    ASSERT_EQ(samples[2 * i], samples[2 * i + 1]) << i;
    const float v = std::fabs(samples[2 * i]);
    if (v > 1e-6f) {
      if (first == frames) first = i;
      last = i;
    }
    peak = std::max(peak, v);
  }
  ASSERT_LT(first, last);
  EXPECT_NEAR(double(last - first), 48000.0, 24.0);  // one second
  EXPECT_NEAR(peak, 0.5f, 1e-4);
  // Upward zero crossings: one per millisecond, 48 frames apart.
  std::vector<size_t> up;
  for (size_t i = first; i < last; ++i)
    if (samples[2 * i] < 0 && samples[2 * (i + 1)] >= 0) up.push_back(i);
  ASSERT_GE(up.size(), 998u);
  EXPECT_LE(up.size(), 1000u);
  EXPECT_NEAR(double(up.back() - up.front()) / double(up.size() - 1), 48.0, 0.01);
}

TEST_F(SdlOutputTest, UnopenableDriverFallsBackToTheNullDevice) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const auto opened = std::chrono::steady_clock::now();
  EXPECT_EQ(Start(),
            "Could not initialize audio output device.  Falling back to use dummy output.\n");
  ALCdevice* device = alcGetContextsDevice(context);
  ASSERT_NE(dynamic_cast<ALCdevice_null*>(device), nullptr);
  EXPECT_EQ(device->format, AL_FORMAT_STEREO16);
  EXPECT_EQ(device->frequency, 48000u);

  // The null device mixes 1600-frame periods in real time: it never mixes a period before
  // that period's time has passed since the device opened, so a quarter second of sound
  // cannot end sooner than a quarter second (give or take a period) after the opening. It
  // may end sooner after the play call itself: a mixing thread that fell behind catches up
  // several periods at once.
  const ALuint s = PlayTone(0.25);
  PlaybackEndTracker& tracker = PlaybackEndTracker_Get();
  tracker.Add(s, 400002, 3);
  WaitUntilStopped(s);
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count(),
            0.25 - 0.07);
  tracker.Collect();
  ASSERT_EQ(tracker.Ready().size(), 1u);
  EXPECT_EQ(tracker.Ready()[0].voiceId, 400002u);
  device->StopMixThread();
  device->StopMixThread();  // a second stop finds no thread
}

}  // namespace
