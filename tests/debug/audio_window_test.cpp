// What the overlay's audio window reads from the audio library: one block per mixer slot of the
// capture table, each plotted as one line per channel, and the sources with their states.
#include <algorithm>
#include <vector>

#include "runtime/data/load_game.h"
#include "runtime/debug/overlay/audio_plot.h"
#include "tests/audio/audio_fixture.h"

namespace {

class AudioWindow : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    wasOff = Runner_StartupFlags().noAudio;
    Runner_StartupFlags().noAudio = false;
    Open(plat::AudioOutputFormat{48000, 2, plat::AudioSampleType::S16});
    AudioPlot_ResetRange();
  }
  void TearDown() override {
    Runner_StartupFlags().noAudio = wasOff;
    AudioTest::TearDown();
  }
  bool wasOff = false;
};

TEST_F(AudioWindow, PlotsEveryMixersLastBlockAndListsSourcesByState) {
  std::vector<int16_t> stereo;
  for (int i = 0; i < 5000; ++i) stereo.insert(stereo.end(), {16384, -8192});
  const ALuint playing = Play(Buffer(AL_FORMAT_STEREO16, stereo, 48000));
  const ALuint paused = Play(Buffer(AL_FORMAT_STEREO16, stereo, 48000));
  alSourcePause(paused);
  const ALuint stopped = Play(Buffer(AL_FORMAT_STEREO16, stereo, 48000));
  alSourceStop(stopped);
  ALuint initial = 0;
  alGenSources(1, &initial);

  // Two periods before an advance: two mixers, 1,024 and 512 samples of stereo.
  std::vector<int16_t> first(1024), second(512);
  TdAL_MixPeriod(device, first.data(), 512, true);
  TdAL_MixPeriod(device, second.data(), 256, true);
  ASSERT_NE(first[20], 0) << "the playing source was mixed";
  const std::vector<AudioMixerBlock> mixers = AudioPlot_Mixers();
  ASSERT_EQ(mixers.size(), 2u);
  EXPECT_EQ(mixers[0].channels, 2);
  EXPECT_EQ(AudioPlot_PointCount(mixers[0]), 512);
  EXPECT_EQ(AudioPlot_PointCount(mixers[1]), 256);
  EXPECT_EQ(AudioPlot_Sample(mixers[0], 0, 10), float(first[20]) / 32768);
  EXPECT_EQ(AudioPlot_Sample(mixers[1], 1, 10), float(second[21]) / 32768);
  EXPECT_LT(AudioPlot_Range().min, 0.0f) << "the right channel is negative";

  std::vector<AudioSourceRow> rows = AudioPlot_Sources();
  auto state = [&](ALuint id) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const AudioSourceRow& r) { return r.source == int32_t(id); });
    return it == rows.end() ? -1 : it->state;
  };
  EXPECT_EQ(state(playing), 1);
  EXPECT_EQ(state(paused), 2);
  EXPECT_EQ(state(stopped), 3);
  EXPECT_EQ(state(initial), 0);

  Runner_StartupFlags().noAudio = true;  // -noaudio: the window has nothing to read
  EXPECT_TRUE(AudioPlot_Mixers().empty());
  EXPECT_TRUE(AudioPlot_Sources().empty());
}

}  // namespace
