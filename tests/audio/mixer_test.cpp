// The mixer on the test device, sample for sample: conversion, resampling, loops, queues, ends,
// late starts, channel maps, ramps and clipping.
#include <cmath>
#include <cstring>

#include "runtime/audio/mixer/al_records.h"
#include "tests/audio/audio_fixture.h"

namespace {

using plat::AudioSampleType;

class MixerTest : public AudioTest {
 protected:
  // A mono float buffer whose sample i is i (positions can be read off the output).
  ALuint Ramp(size_t frames, int32_t rate) {
    std::vector<float> v(frames);
    for (size_t i = 0; i < frames; ++i) v[i] = float(i);
    return Buffer(AL_FORMAT_MONO_FLOAT32, v, rate);
  }
  // Left channel of a stereo float period.
  static std::vector<float> Left(const std::vector<float>& period) {
    std::vector<float> out;
    for (size_t i = 0; i < period.size(); i += 2) out.push_back(period[i]);
    return out;
  }
};

// Constant input of every sample format reaches float and 16-bit devices at its exact value.
TEST_F(MixerTest, ConstantInputToFloatAnd16BitDevices) {
  struct Case {
    const char* what;
    AudioSampleType device;
    ALenum format;
    std::vector<uint8_t> frame;  // one source frame, repeated
    float gain;
    float left, right;  // expected device values (16-bit devices: the integer sample)
  };
  auto bytes16 = [](int16_t l, int16_t r) {
    std::vector<uint8_t> b(4);
    memcpy(b.data(), &l, 2);
    memcpy(b.data() + 2, &r, 2);
    return b;
  };
  auto mono16 = [](int16_t v) {
    std::vector<uint8_t> b(2);
    memcpy(b.data(), &v, 2);
    return b;
  };
  auto floats2 = [](float l, float r) {
    std::vector<uint8_t> b(8);
    memcpy(b.data(), &l, 4);
    memcpy(b.data() + 4, &r, 4);
    return b;
  };
  auto monoF = [](float v) {
    std::vector<uint8_t> b(4);
    memcpy(b.data(), &v, 4);
    return b;
  };
  const Case cases[] = {
      {"mono 16-bit to float", AudioSampleType::F32, AL_FORMAT_MONO16, mono16(16384), 1, 0.5f,
       0.5f},
      {"mono 8-bit to float", AudioSampleType::F32, AL_FORMAT_MONO8, {192}, 1, 0.5f, 0.5f},
      {"mono float at gain 0.25", AudioSampleType::F32, AL_FORMAT_MONO_FLOAT32, monoF(0.5f), 0.25f,
       0.125f, 0.125f},
      {"stereo 16-bit to float, left to left only", AudioSampleType::F32, AL_FORMAT_STEREO16,
       bytes16(8192, -8192), 1, 0.25f, -0.25f},
      {"stereo 8-bit to float", AudioSampleType::F32, AL_FORMAT_STEREO8,
       std::vector<uint8_t>{160, 96}, 1, 0.25f, -0.25f},
      {"mono 16-bit to 16-bit", AudioSampleType::S16, AL_FORMAT_MONO16, mono16(16384), 1, 16384,
       16384},
      {"mono 8-bit to 16-bit", AudioSampleType::S16, AL_FORMAT_MONO8, {64}, 1, -16384, -16384},
      {"stereo float to 16-bit", AudioSampleType::S16, AL_FORMAT_STEREO_FLOAT32,
       floats2(0.75f, -0.125f), 1, 24576, -4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({48000, 2, c.device});
    std::vector<uint8_t> data;
    for (int i = 0; i < 1000; ++i) data.insert(data.end(), c.frame.begin(), c.frame.end());
    ALuint b = Buffer(c.format, data, 48000);
    ALuint s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, ALint(b));
    alSourcei(s, AL_NO_PANNING, 1);
    alSourcef(s, AL_GAIN, c.gain);
    alSourcePlay(s);
    for (int period = 0; period < 2; ++period) {
      if (c.device == AudioSampleType::F32) {
        std::vector<float> out = MixFloat(240);
        for (size_t i = 0; i < out.size(); i += 2) {
          ASSERT_EQ(out[i], c.left) << i;
          ASSERT_EQ(out[i + 1], c.right) << i;
        }
      } else {
        std::vector<int16_t> out = Mix16(240);
        for (size_t i = 0; i < out.size(); i += 2) {
          ASSERT_EQ(out[i], int16_t(c.left)) << i;
          ASSERT_EQ(out[i + 1], int16_t(c.right)) << i;
        }
      }
    }
    EXPECT_EQ(Offset(s), 480);
    alSourceStop(s);
  }
}

// Half-rate sources step half a frame per output frame and interpolate linearly between
// neighbours, whatever the sample size.
TEST_F(MixerTest, RateConversionInterpolates) {
  Open({44100, 2, AudioSampleType::F32});
  const struct {
    const char* what;
    ALenum format;
    std::vector<uint8_t> data;
    std::vector<float> expected;  // left channel, frame by frame
  } cases[] = {
      {"8-bit",
       AL_FORMAT_MONO8,
       {128, 192, 64, 128, 128, 128},
       {0.0f, 0.25f, 0.5f, 0.0f, -0.5f, -0.25f, 0.0f}},
      {"16-bit",
       AL_FORMAT_MONO16,
       [] {
         std::vector<uint8_t> b(12);
         int16_t v[6] = {0, 8192, -16384, 0, 0, 0};
         memcpy(b.data(), v, 12);
         return b;
       }(),
       {0.0f, 0.125f, 0.25f, -0.125f, -0.5f, -0.25f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ALuint s = Play(Buffer(c.format, c.data, 22050));
    std::vector<float> left = Left(MixFloat(int32_t(c.expected.size())));
    EXPECT_EQ(left, c.expected);
    // 7 frames at half a frame each: 3 frames and a half.
    EXPECT_EQ(Offset(s), 3);
    EXPECT_EQ(context->sourceTail->positionFraction, 8192u);
    alSourceStop(s);
  }
}

// A looping buffer wraps at its loop end, in the mix and in the advance alike.
TEST_F(MixerTest, LoopWrapsAtTheLoopEnd) {
  Open({32768, 2, AudioSampleType::F32});
  const ALuint s = Play(Ramp(300, 32768));
  alSourcei(s, AL_LOOPING, 1);
  alSourced(s, AL_LOOP_START, 100.0 / 32768);
  alSourced(s, AL_LOOP_END, 200.0 / 32768);
  alSourcef(s, AL_SAMPLE_OFFSET, 195);
  EXPECT_EQ(Left(MixFloat(10)),
            (std::vector<float>{195, 196, 197, 198, 199, 100, 101, 102, 103, 104}));
  EXPECT_EQ(Offset(s), 105);  // 205 wrapped
  EXPECT_EQ(State(s), AL_PLAYING);
}

// A step longer than the loop wraps modulo the loop length in the fetch as in the advance:
// the frames mixed are the frames the source moves over, and nothing past the data is read.
TEST_F(MixerTest, StepLongerThanTheLoopStaysInTheLoop) {
  Open({32768, 2, AudioSampleType::F32});
  const ALuint s = Play(Ramp(8, 32768));
  alSourcei(s, AL_LOOPING, 1);
  alSourced(s, AL_LOOP_START, 2.0 / 32768);
  alSourced(s, AL_LOOP_END, 5.0 / 32768);
  alSourcef(s, AL_PITCH, 4.0f);  // four frames per output frame, loop of three
  std::vector<float> heard = Left(MixFloat(7));
  const std::vector<float> next = Left(MixFloat(5));
  heard.insert(heard.end(), next.begin(), next.end());
  EXPECT_EQ(heard, (std::vector<float>{0, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4, 2}));
}

// Frames × step is taken in 64 bits: a pitch of 256 over a 1600-frame period moves 409600
// frames, not the 32-bit remainder of it.
TEST_F(MixerTest, LargePitchAdvancesTheFullDistance) {
  const ALuint s = Play(Ramp(1000, 48000));
  alSourcei(s, AL_LOOPING, 1);
  alSourcef(s, AL_PITCH, 256.0f);
  const std::vector<float> first = Left(MixFloat(1600));
  EXPECT_EQ(first[1], 256.0f);
  EXPECT_EQ(first[4], 24.0f);  // 1024 wrapped
  EXPECT_EQ(Offset(s), 600);   // 409600 mod 1000
  EXPECT_EQ(Left(MixFloat(2))[0], 600.0f);

  // Absurd pitches keep the position inside the data.
  alSourcef(s, AL_PITCH, 1e30f);
  MixFloat(1600);
  EXPECT_LT(Offset(s), 1000);
  EXPECT_EQ(State(s), AL_PLAYING);
}

// A source whose data runs out adds the frames up to (not including) its last one, stops at
// position 0 in the advance and produces one playback-end record.
TEST_F(MixerTest, EndOfDataStopsWithOneRecord) {
  const ALuint s = Play(Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(30, 1.0f), 48000));
  PlaybackEndTracker& tracker = PlaybackEndTracker_Get();
  tracker.Add(s, 400001, 7);
  const std::vector<float> left = Left(MixFloat(480));
  for (int i = 0; i < 480; ++i) ASSERT_EQ(left[size_t(i)], i < 29 ? 1.0f : 0.0f) << i;
  EXPECT_EQ(State(s), AL_STOPPED);
  EXPECT_EQ(Offset(s), 0);
  tracker.MarkStopped(s);  // already signalled: changes nothing
  tracker.Collect();
  ASSERT_EQ(tracker.Ready().size(), 1u);
  EXPECT_EQ(tracker.Ready()[0].voiceId, 400001u);
  EXPECT_EQ(tracker.Ready()[0].soundId, 7u);
  EXPECT_EQ(tracker.Ready()[0].wasStopped, 0);
  MixFloat(480);
  tracker.Collect();
  EXPECT_EQ(tracker.Ready().size(), 1u);
}

// A source at the very end of its buffer (an offset set to the length) reads nothing there:
// it ends, or goes on in the next queued buffer.
TEST_F(MixerTest, PositionAtTheLengthReadsNothingPastTheData) {
  // 100 frames of 1.0 followed in memory by a frame that is not part of the buffer.
  std::vector<float> a(101, 1.0f);
  a[100] = 1000.0f;
  keep.emplace_back(a.size() * sizeof(float));
  memcpy(keep.back().data(), a.data(), keep.back().size());
  ALuint first = 0;
  alGenBuffers(1, &first);
  alBufferData(first, AL_FORMAT_MONO_FLOAT32, keep.back().data(), 100 * sizeof(float), 48000);
  const ALuint second = Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(1000, 2.0f), 48000);

  ALuint single = 0;
  alGenSources(1, &single);
  alSourcei(single, AL_BUFFER, ALint(first));
  alSourcei(single, AL_NO_PANNING, 1);
  alSourcePlay(single);
  alSourcef(single, AL_SAMPLE_OFFSET, 100);
  PlaybackEndTracker_Get().Add(single, 1, 1);

  ALuint queued = 0;
  alGenSources(1, &queued);
  const ALuint both[2] = {first, second};
  alSourceQueueBuffers(queued, 2, both);
  alSourcei(queued, AL_NO_PANNING, 1);
  alSourcePlay(queued);
  alSourcef(queued, AL_SAMPLE_OFFSET, 100);

  for (float v : Left(MixFloat(480))) ASSERT_EQ(v, 2.0f);
  EXPECT_EQ(State(single), AL_STOPPED);
  PlaybackEndTracker_Get().Collect();
  EXPECT_EQ(PlaybackEndTracker_Get().Ready().size(), 1u);
  EXPECT_EQ(Offset(queued), 480);
  ALint processed = 0;
  alGetSourcei(queued, AL_BUFFERS_PROCESSED, &processed);
  EXPECT_EQ(processed, 1);
}

// A queue plays its buffers back to back and counts each finished one as processed.
TEST_F(MixerTest, QueueWalksItsBuffers) {
  const ALuint a = Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(10, 1.0f), 48000);
  const ALuint b = Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(10, 2.0f), 48000);
  ALuint s = 0;
  alGenSources(1, &s);
  const ALuint ids[2] = {a, b};
  alSourceQueueBuffers(s, 2, ids);
  alSourcei(s, AL_NO_PANNING, 1);
  alSourcePlay(s);
  std::vector<float> expected(15, 2.0f);
  for (int i = 0; i < 10; ++i) expected[size_t(i)] = 1.0f;
  EXPECT_EQ(Left(MixFloat(15)), expected);
  ALint processed = 0;
  alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
  EXPECT_EQ(processed, 1);
  ALuint out = 0;
  alSourceUnqueueBuffers(s, 1, &out);
  EXPECT_EQ(out, a);
  EXPECT_EQ(Left(MixFloat(10)), (std::vector<float>{2, 2, 2, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(State(s), AL_STOPPED);
  alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
  EXPECT_EQ(processed, 1);
}

// A source played 5 ms after the last period ended starts 240 frames into the next one and
// moves on by 240 frames.
TEST_F(MixerTest, LateStartBeginsInsideThePeriod) {
  MixFloat(480);  // the last mix happens at kStart
  TdAL_SetTickTime(kStart + 5000000);
  const ALuint s = Play(Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(4800, 1.0f), 48000));
  backend.now = kStart + 10000000;
  const std::vector<float> left = Left(MixFloat(480));
  for (int i = 0; i < 480; ++i) ASSERT_EQ(left[size_t(i)], i < 240 ? 0.0f : 1.0f) << i;
  EXPECT_EQ(Offset(s), 240);
  MixFloat(480);
  EXPECT_EQ(Offset(s), 720);
}

// A stereo source on a 5.1 device: each side to its front and back speaker, both to the
// centre at 0.70710677, nothing to the low-frequency channel.
TEST_F(MixerTest, StereoOnSurround51) {
  Open({48000, 6, AudioSampleType::F32});
  std::vector<float> frames;
  for (int i = 0; i < 100; ++i) frames.insert(frames.end(), {0.5f, 0.25f});
  Play(Buffer(AL_FORMAT_STEREO_FLOAT32, frames, 48000));
  const std::vector<float> out = MixFloat(48);
  const float centre = 0.70710677f * 0.5f + 0.70710677f * 0.25f;
  const float expected[6] = {0.5f, 0.25f, centre, 0.0f, 0.5f, 0.25f};  // FL FR FC LFE BL BR
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i % 6]) << i;
}

// A buffer format without a mixing function is reported every period and stays silent.
TEST_F(MixerTest, UnsupportedFormatIsReportedEachPeriod) {
  const ALuint s = Play(Buffer(AL_FORMAT_MONO_DOUBLE_EXT, std::vector<double>(2000, 0.5), 48000));
  testing::internal::CaptureStdout();
  std::vector<float> out = MixFloat(480);
  const std::vector<float> more = MixFloat(480);
  out.insert(out.end(), more.begin(), more.end());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "no mixing function for 1 source channels 8 source bytes\n"
            "no mixing function for 1 source channels 8 source bytes\n");
  for (float v : out) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(State(s), AL_PLAYING);
}

// A 16-bit device clips beyond ±1.0 and truncates toward zero.
TEST_F(MixerTest, SixteenBitOutputClips) {
  Open({48000, 2, AudioSampleType::S16});
  Play(Buffer(AL_FORMAT_MONO_FLOAT32,
              std::vector<float>{1.5f, -1.5f, 1.0f, -1.0f, 0.5f, -0.25f, 0.9999f, -0.9999f, 0.0f},
              48000));
  const std::vector<int16_t> out = Mix16(8);
  const int16_t expected[8] = {32767, -32768, 32767, -32768, 16384, -8192, 32764, -32764};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(out[i * 2], expected[i]) << i;
    EXPECT_EQ(out[i * 2 + 1], expected[i]) << i;
  }
}

// A gain change ramps linearly across the next period and holds from the one after.
TEST_F(MixerTest, GainChangesRampOverOnePeriod) {
  const ALuint s = Play(Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(5000, 0.5f), 48000));
  for (float v : Left(MixFloat(480))) ASSERT_EQ(v, 0.5f);  // the first period starts at its gain
  alSourcef(s, AL_GAIN, 0.25f);
  const std::vector<float> ramp = Left(MixFloat(480));
  EXPECT_EQ(ramp.front(), 0.5f);
  for (size_t i = 1; i < ramp.size(); ++i) ASSERT_LT(ramp[i], ramp[i - 1]) << i;
  EXPECT_NEAR(ramp.back(), 0.125f, 1e-3);  // one step short of the end gain
  for (float v : Left(MixFloat(480))) ASSERT_EQ(v, 0.125f);
}

// Panned sources are spread by the panning table: a source far to the right is heard on the
// right channel only; paused sources and sources for other listeners are not mixed.
TEST_F(MixerTest, PanningPausedAndListenerMask) {
  const ALuint right =
      Play(Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(5000, 0.5f), 48000), true);
  alSourcei(right, AL_DISTANCE_MODEL, AL_NONE);
  alSource3f(right, AL_POSITION, 100, 0, 0);
  const ALuint paused =
      Play(Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(5000, 0.25f), 48000));
  alSourcePause(paused);
  alSetListenerMask(2);
  Play(Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(5000, 0.125f), 48000));  // mask 2
  const std::vector<float> out = MixFloat(64);
  for (size_t i = 0; i < out.size(); i += 2) {
    ASSERT_EQ(out[i], 0.0f) << i;
    ASSERT_EQ(out[i + 1], 0.5f) << i;
  }
  EXPECT_EQ(Offset(paused), 0);
  alSetListenerMask(1);
}

// The mix log keeps the periods mixed since the last advance.
TEST_F(MixerTest, MixLogRecordsPeriods) {
  MixFloat(480);
  std::vector<TdAL_MixLogEntry> log;
  int32_t largest = 0;
  TdAL_GetMixLog(&log, &largest);
  EXPECT_TRUE(log.empty());  // emptied by the advance that followed
  EXPECT_EQ(largest, 1);
  uint8_t block[480 * 8];
  TdAL_MixPeriod(device, block, 480, true);
  TdAL_GetMixLog(&log, &largest);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].block, block);
  EXPECT_EQ(log[0].frames, 480);
  EXPECT_EQ(log[0].channels, 2);
  EXPECT_EQ(log[0].bytesPerSample, 4);
}

// Each slot of the capture table keeps a copy of the last block mixed as that period since an
// advance: a second period before the advance fills slot 1, and slot 0 keeps its own block.
TEST_F(MixerTest, CaptureTableKeepsEachSlotsLastBlock) {
  Play(Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(5000, 0.5f), 48000), true);
  std::vector<float> first(64 * 2, -9.0f), second(32 * 2, -9.0f);
  TdAL_MixPeriod(device, first.data(), 64, true);
  const std::vector<float> mixed = first;
  first.assign(first.size(), 7.0f);  // the device reuses its block: the copy must not follow
  TdAL_MixPeriod(device, second.data(), 32, true);
  std::vector<TdAL_MixCapture> table;
  TdAL_CopyCaptures(&table);
  ASSERT_EQ(table.size(), 2u);
  for (size_t slot = 0; slot < 2; ++slot) {
    const TdAL_MixCapture& c = table[slot];
    EXPECT_EQ(c.samples, slot == 0 ? 128 : 64);
    EXPECT_EQ(c.channels, 2);
    EXPECT_EQ(c.bytesPerSample, 4);
    ASSERT_EQ(c.bytes.size(), size_t(c.samples) * 4);
    const std::vector<float>& expected = slot == 0 ? mixed : second;
    EXPECT_EQ(memcmp(c.bytes.data(), expected.data(), c.bytes.size()), 0) << "slot " << slot;
  }
  EXPECT_NE(mixed[0], -9.0f) << "the source was mixed";
  TdAL_AdvanceSources(device, 96);
  TdAL_CopyCaptures(&table);
  EXPECT_EQ(table.size(), 2u) << "an advance empties the log but keeps the captured blocks";
}

}  // namespace

namespace {

// The tracker hands the core one record per ended or stopped play, in the order they ended.
TEST(PlaybackEndTrackerTest, EndsStopsAndFlushes) {
  PlaybackEndTracker t;
  t.Add(5, 1, 10);
  t.Add(5, 2, 11);
  t.Add(3, 3, 12);
  t.MarkStopped(5);                   // the newest play on source 5
  const ALuint ended[3] = {5, 3, 3};  // the second 3 has no record left to complete
  t.SourcesEnded(ended, 3);
  t.Collect();
  auto records = [&] {
    std::vector<std::vector<uint32_t>> out;
    for (const PlaybackEndRecord& r : t.Ready())
      out.push_back({r.voiceId, r.soundId, r.wasStopped});
    return out;
  };
  EXPECT_EQ(records(), (std::vector<std::vector<uint32_t>>{{1, 10, 0}, {2, 11, 1}, {3, 12, 0}}));
  t.ClearReady();
  t.Add(7, 4, 13);
  t.Add(2, 5, 14);
  t.FlushAll();  // every pending play, stopped, sources in ascending order
  EXPECT_EQ(records(), (std::vector<std::vector<uint32_t>>{{5, 14, 1}, {4, 13, 1}}));
}

}  // namespace
