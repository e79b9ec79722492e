// Output devices on the test back end: the format chosen for an endpoint, silence where
// nothing can be mixed, and following a default-device change.
#include "runtime/audio/mixer/al_records.h"
#include "tests/audio/audio_fixture.h"

namespace {

using plat::AudioSampleType;

class DeviceTest : public AudioTest {};

// The device writes frames of exactly the size the stream takes: the endpoint's channels (or
// stereo for an unknown layout) in 16-bit or float samples, which the back end converts.
TEST_F(DeviceTest, FormatForEachEndpoint) {
  const struct {
    plat::AudioOutputFormat endpoint;
    ALenum format;
    int32_t channels;
    AudioSampleType written;
  } cases[] = {
      {{48000, 2, AudioSampleType::F32}, AL_FORMAT_STEREO_FLOAT32, 2, AudioSampleType::F32},
      {{44100, 6, AudioSampleType::S16}, AL_FORMAT_51CHN16, 6, AudioSampleType::S16},
      {{48000, 2, AudioSampleType::S24}, AL_FORMAT_STEREO_FLOAT32, 2, AudioSampleType::F32},
      {{48000, 1, AudioSampleType::S24}, AL_FORMAT_MONO_FLOAT32, 1, AudioSampleType::F32},
      {{48000, 1, AudioSampleType::U8}, AL_FORMAT_MONO16, 1, AudioSampleType::S16},
      {{22050, 4, AudioSampleType::U8}, AL_FORMAT_QUAD16, 4, AudioSampleType::S16},
      {{48000, 3, AudioSampleType::F32}, AL_FORMAT_STEREO_FLOAT32, 2, AudioSampleType::F32},
      {{96000, 7, AudioSampleType::S32}, AL_FORMAT_61CHN32, 7, AudioSampleType::F32},
      {{48000, 8, AudioSampleType::F32}, AL_FORMAT_71CHN32, 8, AudioSampleType::F32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.endpoint.channels << " channels at " << c.endpoint.frequency << " Hz, type "
                 << int(c.endpoint.sample));
    Open(c.endpoint);
    EXPECT_EQ(device->format, c.format);
    EXPECT_EQ(device->frequency, uint32_t(c.endpoint.frequency));
    EXPECT_EQ(device->outputChannelCount, c.channels);
    ASSERT_NE(backend.stream, nullptr);
    EXPECT_EQ(backend.stream->format.channels, c.channels);
    EXPECT_EQ(backend.stream->format.sample, c.written);
    EXPECT_EQ(backend.stream->format.frequency, c.endpoint.frequency);
    EXPECT_TRUE(backend.stream->running);

    const ALuint s = Play(Buffer(AL_FORMAT_MONO16, std::vector<int16_t>(1000, 16384), 22050));
    const std::vector<uint8_t> block = backend.stream->Render(100);
    EXPECT_FALSE(backend.stream->overrun);
    const int32_t bytes = plat::AudioSampleBytes(c.written);
    ASSERT_EQ(block.size(), size_t(100 * c.channels * bytes));
    for (size_t i = 0; i < block.size(); i += size_t(bytes)) {
      if (bytes == 4) {
        float v;
        memcpy(&v, &block[i], 4);
        ASSERT_EQ(v, 0.5f) << i;
      } else {
        int16_t v;
        memcpy(&v, &block[i], 2);
        ASSERT_EQ(v, 16384) << i;
      }
    }
    alSourceStop(s);
  }
}

// Where nothing can be mixed the block is still written: silence.
TEST_F(DeviceTest, UnmixableBlocksAreSilent) {
  ALCdevice_struct eightBit;
  eightBit.format = AL_FORMAT_STEREO8;
  std::vector<uint8_t> block(2 * 64, 0xCD);
  TdAL_MixPeriod(&eightBit, block.data(), 64, true);
  for (uint8_t b : block) ASSERT_EQ(b, 0x80);

  alcMakeContextCurrent(nullptr);
  std::vector<float> out = MixFloat(64);
  alcMakeContextCurrent(context);
  ASSERT_EQ(out.size(), 128u);
  for (float v : out) ASSERT_EQ(v, 0.0f);
}

// After a default-device change the next tick re-opens the output; the first period of the
// new device moves the sources on by the time the output was away.
TEST_F(DeviceTest, DefaultDeviceChangeReopensAndCatchesUp) {
  std::vector<float> ramp(48000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i);
  const ALuint s = Play(Buffer(AL_FORMAT_MONO_FLOAT32, ramp, 48000));
  MixFloat(480);                             // the mix ends at kStart + 10 ms
  EXPECT_FALSE(TdAL_FollowDefaultDevice());  // nothing pending

  TdAL_OnDefaultDeviceChanged();
  EXPECT_FALSE(TdAL_DeviceUnchanged());
  backend.now = kStart + 100000000;  // 100 ms later
  EXPECT_TRUE(TdAL_FollowDefaultDevice());
  EXPECT_FALSE(TdAL_FollowDefaultDevice());  // taken
  EXPECT_EQ(backend.opens, 2);
  device = alcGetContextsDevice(context);
  ASSERT_NE(dynamic_cast<ALCdevice_system*>(device), nullptr);

  // 90 ms of real time since the output ran dry, less this block: 3840 frames skipped.
  const std::vector<float> out = MixFloat(480);
  EXPECT_EQ(out[0], 480.0f + 3840.0f);
  EXPECT_EQ(Offset(s), 480 + 3840 + 480);
  EXPECT_EQ(MixFloat(480)[0], 4800.0f);  // the catch-up happens once
}

}  // namespace
