// Voices: ids, the messages of refused plays, stealing by priority, soft and hard stops, play
// queues on one voice, ended plays.
#include "tests/audio/core_fixture.h"

namespace {

class VoiceTest : public AudioCoreTest {};

TEST_F(VoiceTest, VoiceIdsCountFromTheBaseAndResolveAsAssets) {
  const int32_t a = AddWav("snd_a.wav");
  const int32_t b = AddWav("snd_b.wav");
  const int32_t first = Play(a);
  EXPECT_EQ(first, 400001);
  EXPECT_EQ(Play(b), 400002);
  EXPECT_EQ(Audio_FindVoice(first)->soundId, a);
  // As a sound id a voice id names the asset at id mod 100000: 400001 is asset 1.
  EXPECT_EQ(Audio_GetSound(400001), Audio_GetSound(b));
  EXPECT_EQ(Audio_GetSound(-1), nullptr);
  EXPECT_EQ(Printed([] { EXPECT_EQ(Audio_GetSound(7), nullptr); }), "invalid vector subscript\n");
  EXPECT_EQ(Audio_GetSound(100000), nullptr);  // no buffer sounds
}

TEST_F(VoiceTest, RefusedPlaysSayWhy) {
  AddWav("snd_a.wav");
  Audio_AddGroup("audiogroup_default");
  Audio_AddGroup("music");
  const int32_t inGroup = AddWav("snd_music.wav", 100, 1);
  Audio_PrepareGroups();
  struct Case {
    const char* what;
    AudioPlayRequest request;
    const char* printed;
  };
  AudioPlayRequest missing;
  missing.sound = 5;
  AudioPlayRequest unloaded;
  unloaded.sound = inGroup;
  AudioPlayRequest noEmitter;
  noEmitter.sound = 0;
  noEmitter.kind = 2;
  noEmitter.emitter = 3;
  const Case cases[] = {
      {"no such asset", missing, "invalid vector subscript\nError: No sound found for asset index 5\n"},
      {"group not loaded", unloaded, "Error: Audio group for snd_music (1) is not loaded\n"},
      {"no emitter", noEmitter,
       "Warning: Invalid audio emitter index (3)\nError: No emitter found for index 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t voice = 0;
    EXPECT_EQ(Printed([&] { voice = Audio_PlaySound(c.request); }), c.printed);
    EXPECT_EQ(voice, -1);
  }
  EXPECT_TRUE(AudioCore().voices.empty());
}

TEST_F(VoiceTest, StealingTakesTheLowestPriorityFadingVoicesFirstTiesKeepTheEarlier) {
  const int32_t s = AddWav("snd_a.wav");
  std::vector<int32_t> ids;
  for (int i = 0; i < 128; ++i) ids.push_back(Play(s, i == 10 || i == 20 ? 1 : 5));
  ASSERT_EQ(AudioCore().voices.size(), 128u);
  ASSERT_EQ(ids[127], 400128);

  EXPECT_EQ(Play(s, 1), -1);  // nothing strictly below 1
  const int32_t stole10 = Play(s, 2);
  EXPECT_EQ(Audio_FindVoice(stole10)->sourceIndex, 10);  // 10 and 20 tie at 1: the earlier
  EXPECT_EQ(Audio_FindVoice(ids[10]), nullptr);

  Audio_StopSound(ids[50]);  // fading out: stolen before anything that still plays
  const int32_t stole50 = Play(s, 2);
  EXPECT_EQ(Audio_FindVoice(stole50)->sourceIndex, 50);
  const int32_t stole20 = Play(s, 2);
  EXPECT_EQ(Audio_FindVoice(stole20)->sourceIndex, 20);
  EXPECT_EQ(Play(s, 2), -1);  // voices 10, 20 and 50 now play at 2, the rest at 5
  const int32_t again10 = Play(s, 3);
  EXPECT_EQ(Audio_FindVoice(again10)->sourceIndex, 10);

  // Each stolen play ends as stopped.
  Tick();
  std::vector<PlaybackEndRecord> ended;
  Audio_TakeEndedPlays(&ended);
  std::vector<uint32_t> stopped;
  for (const PlaybackEndRecord& r : ended) {
    EXPECT_TRUE(r.wasStopped);
    stopped.push_back(r.voiceId);
  }
  EXPECT_EQ(stopped, (std::vector<uint32_t>{uint32_t(ids[10]), uint32_t(ids[50]), uint32_t(ids[20]),
                                            uint32_t(stole10)}));
}

TEST_F(VoiceTest, SoftStopSilencesAtOnceAndStopsTwoTicksLater) {
  const int32_t s = AddWav("snd_a.wav");
  const int32_t v = Play(s);
  const ALuint src = SourceOf(v);
  AudioVoice* voice = Audio_FindVoice(v);
  Audio_StopSound(v);
  EXPECT_EQ(SourceGain(src), 0.0f);
  EXPECT_EQ(Audio_FindVoice(v), nullptr);
  EXPECT_FALSE(Audio_IsPlaying(v));
  EXPECT_EQ(State(src), AL_PLAYING);
  Audio_StopSound(s);  // already fading: nothing more
  EXPECT_EQ(voice->stopCountdown, 1);
  Tick();
  EXPECT_EQ(voice->stopCountdown, 2);
  EXPECT_EQ(State(src), AL_PLAYING);
  Tick();
  EXPECT_EQ(State(src), AL_STOPPED);
  EXPECT_FALSE(voice->active);
  EXPECT_EQ(voice->stopCountdown, 0);
  // One ended record, stopped, however many stops were asked for.
  std::vector<PlaybackEndRecord> ended;
  Audio_TakeEndedPlays(&ended);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].voiceId, uint32_t(v));
  EXPECT_TRUE(ended[0].wasStopped);
}

TEST_F(VoiceTest, AQueuePlaysOnOneVoiceAtATime) {
  auto* queue = new AudioSound();
  queue->isQueue = 1;
  AudioCore().queues.push_back(queue);
  const int32_t id = 200000;
  const int32_t v = Play(id, 10);
  ASSERT_EQ(v, 400001);
  int32_t again = 0;
  EXPECT_EQ(Printed([&] { again = Play(id, 10); }),
            "Warning: Can only play one instance of each audio queue.\n");
  EXPECT_EQ(again, -1);
  // Once its source has stopped the queue plays again, on the same voice.
  alSourceStop(SourceOf(v));
  const int32_t third = Play(id, 10);
  EXPECT_EQ(third, 400002);
  EXPECT_EQ(AudioCore().voices.size(), 1u);
  // Queue plays are not watched for their end.
  Tick();
  EXPECT_EQ(Audio_GetEndedPlayCount(), 0);
}

TEST_F(VoiceTest, FinishedPlaysAreReportedAndTheirVoicesReused) {
  const int32_t s = AddWav("snd_short.wav", 1000);  // 0.1 s
  const int32_t v = Play(s, 0);
  Audio_PauseSound(v);
  EXPECT_TRUE(Audio_IsPaused(s));
  MixFloat(4800);  // paused: no progress
  Audio_ResumeSound(s);
  EXPECT_TRUE(Audio_IsPlaying(v));
  MixFloat(4800);
  MixFloat(480);
  Tick();
  EXPECT_FALSE(Audio_IsPlaying(v));
  ASSERT_EQ(Audio_GetEndedPlayCount(), 1);
  std::vector<PlaybackEndRecord> ended;
  Audio_TakeEndedPlays(&ended);
  EXPECT_EQ(ended[0].voiceId, uint32_t(v));
  EXPECT_EQ(ended[0].soundId, uint32_t(s));
  EXPECT_FALSE(ended[0].wasStopped);
  EXPECT_EQ(Audio_GetEndedPlayCount(), 0);
  // The stopped source's voice is taken again before a new one is made.
  const int32_t next = Play(s);
  EXPECT_EQ(Audio_FindVoice(next)->sourceIndex, 0);
  EXPECT_EQ(AudioCore().voices.size(), 1u);
}

}  // namespace
