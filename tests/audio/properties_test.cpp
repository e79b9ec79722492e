// Sound and voice settings and queries, with the test device's clock: pitch limits, gain ramps
// reaching the sources at the ticks, loop points, track positions, and the neutral answers.
#include <cmath>

#include "tests/audio/core_fixture.h"

namespace {

class PropertiesTest : public AudioCoreTest {
 protected:
  float SourcePitch(ALuint src) {
    float p = -1;
    alGetSourcef(src, AL_PITCH, &p);
    return p;
  }
};

TEST_F(PropertiesTest, PitchIsKeptWithinItsLimitsAndReachesTheSources) {
  const int32_t s = AddWav("snd_a.wav");
  const int32_t v = Play(s);
  const struct {
    float asked, stored;
  } cases[] = {{0.0f, 0.0039f}, {1000.0f, 256.0f}, {NAN, 0.0039f}, {-2.0f, 0.0039f}, {2.0f, 2.0f}};
  for (const auto& c : cases) {
    Audio_SetPitch(s, c.asked);
    EXPECT_EQ(Audio_GetPitch(s), c.stored) << c.asked;
  }
  Audio_SetPitch(v, 1.5f);
  EXPECT_EQ(Audio_GetPitch(v), 1.5f);
  EXPECT_EQ(SourcePitch(SourceOf(v)), 3.0f);  // sound 2 × voice 1.5
  EXPECT_EQ(Audio_GetPitch(123456), 1.0f);
  EXPECT_EQ(Audio_GetPitch(499999), 1.0f);
}

TEST_F(PropertiesTest, GainRampsReachTheVoicesAtTheTicks) {
  Audio_AddGroup("audiogroup_default");
  const int32_t s = AddWav("snd_a.wav");
  const int32_t v = Play(s);
  const ALuint src = SourceOf(v);
  Audio_SetGain(s, 0.0f, 500);  // the sound's ramp: no source changes at once
  EXPECT_EQ(SourceGain(src), 1.0f);
  EXPECT_EQ(Audio_GetGain(s), 1.0f);
  Tick(250 * kMs);
  EXPECT_NEAR(Audio_GetGain(s), 0.5f, 1e-6);
  EXPECT_NEAR(SourceGain(src), 0.5f, 1e-6);
  Tick(250 * kMs);
  EXPECT_EQ(SourceGain(src), 0.0f);

  Audio_SetGain(s, 1.0f, 0);  // at once, and pushed
  EXPECT_EQ(SourceGain(src), 1.0f);
  Audio_SetGain(v, -3.0f, 0);  // a voice: below 0 is 0
  EXPECT_EQ(Audio_GetGain(v), 0.0f);
  EXPECT_EQ(SourceGain(src), 0.0f);
  Audio_SetGain(v, 0.8f, 100);
  Tick(50 * kMs);
  EXPECT_NEAR(SourceGain(src), 0.4f, 1e-6);
  // The group's gain multiplies in at the next tick.
  Audio_SetGroupGain(0, 0.5f, 0);
  EXPECT_NEAR(SourceGain(src), 0.4f, 1e-6);
  Tick(50 * kMs);
  EXPECT_NEAR(SourceGain(src), 0.4f, 1e-6);  // the voice at 0.8 × the group at 0.5
  Audio_SetGroupGain(0, 1.0f, 0);
  Tick();
  EXPECT_NEAR(SourceGain(src), 0.8f, 1e-6);
  Audio_SetGain(s, NAN, 0);
  EXPECT_EQ(Audio_GetGain(s), 0.0f);
  EXPECT_EQ(Audio_GetGain(7), 0.0f);
}

TEST_F(PropertiesTest, LoopPointsAreCutToTheSoundAndToEachOther) {
  const int32_t s = AddWav("snd_a.wav", 10000);  // 1 s
  struct Step {
    bool start;
    double asked;
    double loopStart, loopEnd;
  };
  const Step steps[] = {
      {false, -3.0, 0.0, 0.0},  // any end of 0 or less is the end of the sound
      {true, 0.8, 0.8, 0.0},   {false, 0.5, 0.8, 0.8},  // an end before the start is the start
      {true, 5.0, 0.8, 0.8},   // a start past the end is the end
      {false, 3.0, 0.8, 1.0},  // the end is at most the length
      {true, -1.0, 0.0, 1.0},
  };
  for (const Step& st : steps) {
    if (st.start)
      Audio_SetLoopStart(s, st.asked);
    else
      Audio_SetLoopEnd(s, st.asked);
    EXPECT_DOUBLE_EQ(Audio_GetLoopStart(s), st.loopStart) << st.asked;
    EXPECT_DOUBLE_EQ(Audio_GetLoopEnd(s), st.loopEnd) << st.asked;
  }
  // A voice starts from the sound's points and takes its own; the source's buffer gets them.
  const int32_t v = Play(s, 0, true);
  EXPECT_TRUE(Audio_GetLoop(v));
  Audio_SetLoopStart(v, 0.25);
  Audio_SetLoopEnd(v, 0.75);
  EXPECT_DOUBLE_EQ(Audio_GetLoopStart(v), 0.25);
  EXPECT_DOUBLE_EQ(Audio_GetLoopEnd(v), 0.75);
  const ALbuffer* b = Source(SourceOf(v))->buffer;
  EXPECT_EQ(b->loopStart, 2500u);
  EXPECT_EQ(b->loopEnd, 7500u);
  Audio_SetLoop(v, false);
  ALint looping = -1;
  alGetSourcei(SourceOf(v), AL_LOOPING, &looping);
  EXPECT_EQ(looping, 0);
  EXPECT_FALSE(Audio_GetLoop(v));
  EXPECT_DOUBLE_EQ(Audio_GetLoopStart(s), 0.0);  // the sound keeps its own
}

TEST_F(PropertiesTest, TrackPositions) {
  const int32_t s = AddWav("snd_a.wav", 10000);  // 1 s
  Audio_SetTrackPosition(s, 0.5f);
  EXPECT_EQ(Audio_GetTrackPosition(s), 0.5f);
  Audio_SetTrackPosition(s, 1.0f);  // at or past the length: unchanged
  EXPECT_EQ(Audio_GetTrackPosition(s), 0.5f);
  // New voices start there.
  const int32_t v = Play(s);
  EXPECT_EQ(Source(SourceOf(v))->playPosition, 5000u);
  EXPECT_EQ(Audio_GetTrackPosition(v), 0.5f);
  Audio_SetTrackPosition(v, 0.25f);
  EXPECT_EQ(Audio_GetTrackPosition(v), 0.25f);
  Audio_SetTrackPosition(v, -4.0f);
  EXPECT_EQ(Audio_GetTrackPosition(v), 0.0f);
  EXPECT_EQ(Printed([] { Audio_SetTrackPosition(200001, 1.0f); }),
            "Error: audio_sound_set_track_position not supported on sound queues.\n");
  EXPECT_EQ(Audio_GetTrackPosition(499999), 0.0f);
}

TEST_F(PropertiesTest, QueriesOfSoundsVoicesAndUnknownIds) {
  const int32_t s = AddWav("snd_a.wav", 10000);
  const int32_t v = Play(s);
  EXPECT_TRUE(Audio_Exists(s));
  EXPECT_TRUE(Audio_Exists(v));
  EXPECT_TRUE(Audio_IsPlaying(s));
  EXPECT_STREQ(Audio_GetName(v), "snd_a");
  EXPECT_EQ(Audio_GetType(s), 0);
  EXPECT_EQ(Audio_GetGroup(v), 0);
  EXPECT_FLOAT_EQ(Audio_GetLength(v), 1.0f);
  Audio_SetListenerMask(v, 6);
  EXPECT_EQ(Audio_GetListenerMask(v), 6u);
  EXPECT_EQ(Source(SourceOf(v))->listenerMask, 6u);
  Audio_PauseAll();
  EXPECT_TRUE(Audio_IsPaused(v));
  EXPECT_TRUE(Audio_IsPlaying(v));  // paused still counts
  Audio_ResumeAll();
  EXPECT_FALSE(Audio_IsPaused(s));

  testing::internal::CaptureStdout();  // unknown asset slots print their subscript line
  for (int32_t id : {77, 499999, -5}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Audio_Exists(id));
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_FALSE(Audio_IsPaused(id));
    EXPECT_EQ(Audio_GetName(id), nullptr);
    EXPECT_EQ(Audio_GetType(id), -1);
    EXPECT_EQ(Audio_GetGroup(id), -1);
    EXPECT_EQ(Audio_GetLength(id), -1.0f);
    EXPECT_EQ(Audio_GetListenerMask(id), 1u);
    EXPECT_FALSE(Audio_GetLoop(id));
    EXPECT_EQ(Audio_GetLoopStart(id), 0.0);
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Audio_GetListenerMask(s), 1u);  // sounds carry no mask
}

TEST_F(PropertiesTest, StreamedAndCompressedSoundsAreMeasuredFromTheirStream) {
  const std::vector<uint8_t> ogg = soundfile::EncodeOgg(soundfile::Tone(11025, 2, 22050, 440, 0.4), 2, 22050);
  const int32_t compressed = AddAsset("snd_c.ogg", ogg, 102);
  EXPECT_EQ(Audio_GetType(compressed), 0);
  EXPECT_NEAR(Audio_GetLength(compressed), 0.5, 1e-6);
  EXPECT_EQ(Audio_SoundSampleRate(Audio_GetSound(compressed)), 22050);
  EXPECT_EQ(Audio_SoundChannels(Audio_GetSound(compressed)), 2);
  // A streamed sound whose file was not found can be neither measured nor played.
  const int32_t streamed = AddAsset("snd_s.ogg", {}, 100);
  EXPECT_EQ(Audio_GetType(streamed), 1);
  EXPECT_EQ(Printed([&] { EXPECT_EQ(Audio_GetLength(streamed), -1.0f); }),
            "Warning: No path found for asset 'snd_s.ogg'\n");
  EXPECT_EQ(Printed([&] { EXPECT_EQ(Play(streamed), -1); }),
            "COggAudio::PlaySound- could not find audio file for sound snd_s.ogg\n");
}

}  // namespace
