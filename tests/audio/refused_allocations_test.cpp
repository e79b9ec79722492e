// What the builtins make of audio (an effect, a capture device, the channels that stream
// compressed sounds, a sync group) with the allocation meter refusing each request of the making
// in turn, as a debugger's watch meets a refusal: each is made whole or not at all (a null device,
// an empty effect, no group), never with a block missing for the mixer or the decoding thread to
// write through later.
#include "runtime/audio/core/ogg/ogg_channel.h"
#include "runtime/audio/core/script_sounds.h"
#include "runtime/audio/mixer/capture_device.h"
#include "runtime/audio/mixer/effect_factory.h"
#include "tests/audio/core_fixture.h"
#include "tests/world/each_refusal.h"

namespace {

class AudioRefusalTest : public AudioCoreTest {
 public:
  void SetUp() override {
    AudioCoreTest::SetUp();
    backend.captureEndpoints = {{"Desk microphone", {16000, 1, plat::AudioSampleType::F32}}};
    // The channel groups decode on the main thread, so that a group made here leaves no thread.
    Ogg_SetThreadCreate(AudioTest_RefuseThread);
  }
  void TearDown() override {
    AudioCoreTest::TearDown();
    Ogg_SetThreadCreate(nullptr);
  }
};

TEST_F(AudioRefusalTest, WhatIsMadeWithoutMemoryIsWholeOrNotMade) {
  const double params[] = {0, 0.5, 0.5, 0.5};
  std::vector<float> period(2 * 512, 0.25f);
  // Each row makes its thing and answers whether it was made; a made one is used at once.
  const struct {
    const char* what;
    std::function<bool()> make;
    std::function<void()> reset;  // gives back what a made one keeps, before each making
  } rows[] = {
      {"reverb", [&] {
         auto e = AudioEffect_Create(AUDIO_EFFECT_REVERB1, params, 4, {48000, 2});
         if (e) e->Process(period.data(), 2, 512);
         return e != nullptr;
       }},
      {"delay", [&] {
         auto e = AudioEffect_Create(AUDIO_EFFECT_DELAY, params, 4, {48000, 2});
         if (e) e->Process(period.data(), 2, 512);
         return e != nullptr;
       }},
      {"capture device", [&] {
         ALCdevice* mic = nullptr;
         Printed([&] {
           alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
           mic = alcCaptureOpenDevice("Desk microphone", 16000, AL_FORMAT_MONO16, 32000);
         });
         if (!mic) return false;
         std::vector<float> packet(160, 0.5f);
         alcCaptureStart(mic);
         backend.Capture("Desk microphone")->Deliver(packet.data(), 160);
         alcCaptureCloseDevice(mic);
         return true;
       }},
      {"channel group",
       [&] {
         int32_t channel = -1;
         COggChannelGroup* group = nullptr;
         Printed([&] { group = COggAudio_Get().GetChannelGroup(0, &channel); });
         return group != nullptr;
       },
       [] { COggAudio_Get().Shutdown(); }},
      {"sync group", [&] {
         int32_t g = -1;
         Printed([&] { g = TdAL_SyncGroupCreate(false); });  // (no thread is made for it here)
         if (g >= 0) Audio_DestroySyncGroup(g);
         return g >= 0;
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.make();  // what the making fills once (the device list, the tables it grows)
    bool made = false;
    MemoryManagerStats before{};
    const int refused = EachRefusal(
        [&] {
          if (row.reset) row.reset();
          MemoryManager_GetStats(&before);
          made = row.make();
        },
        [&] {
          // What was not made left nothing behind.
          MemoryManagerStats after{};
          MemoryManager_GetStats(&after);
          if (!made) {
            EXPECT_EQ(after.liveBlocks, before.liveBlocks);
          }
        });
    EXPECT_GT(refused, 0);
    if (row.reset) row.reset();
    EXPECT_TRUE(row.make()) << "with memory it is made";
  }
}

}  // namespace
