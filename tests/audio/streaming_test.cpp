// Streamed sounds through the channel groups, on the test output at the stream's own rate (mono
// 16-bit, so every sample comes out as decoded): loop points sample for sample against a plain
// decode, positions across the loop end, starts past the end, a start and a stop in one tick,
// pausing before the start, seeking while paused, and main-thread polling when the group's
// thread cannot be made. Each case runs with the group's thread and polled from the tick.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "runtime/audio/core/ogg/ogg_channel.h"
#include "tests/audio/core_fixture.h"
#include "tests/support/test_waits.h"

namespace {

constexpr int32_t kStreamRate = 8000;
constexpr int32_t kPeriod = 128;  // frames: 16 ms at the stream's rate

class StreamingTest : public AudioCoreTest, public testing::WithParamInterface<bool> {
 public:
  void SetUp() override {
    AudioCoreTest::SetUp();
    Open({kStreamRate, 1, plat::AudioSampleType::S16});
    polled = GetParam();
    if (polled) Ogg_SetThreadCreate(&AudioTest_RefuseThread);
    dir = std::filesystem::temp_directory_path() /
          ("sw_stream_" + std::to_string(std::random_device{}()) + "_" +
           std::to_string(polled));
    std::filesystem::create_directories(dir);
    // Four seconds of a tone: every frame differs from its neighbours.
    ogg = soundfile::EncodeOgg(soundfile::Tone(4 * kStreamRate, 1, kStreamRate, 310, 0.6), 1, kStreamRate);
    decoded = soundfile::DecodeOgg(ogg);
  }

  void TearDown() override {
    AudioTest_HeldThreads::Release();  // a thread still held runs on, and ends with its group
    AudioCoreTest::TearDown();
    Ogg_SetThreadCreate(nullptr);
    AudioTest_HeldThreads::Hold();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // An asset streamed from a file of these bytes.
  int32_t AddStreamed(const std::string& file, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir / file).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    paths.push_back(path);
    AudioSoundEntry e{file.c_str(), paths.back().c_str(), 100, 1.0f, 0, 0};
    return Audio_AddSoundAsset(e);
  }

  // The decoded sample at frame i.
  int16_t Decoded(int64_t i) const {
    int16_t v;
    memcpy(&v, decoded.pcm.data() + size_t(i) * 2, 2);
    return v;
  }
  int64_t DecodedFrames() const { return int64_t(decoded.pcm.size() / 2); }

  // Waits until the streaming side has caught up with the source: started, and every buffer it
  // finished refilled and queued again (with the thread, in its own time: the bound is a hang
  // guard only; polled, the tick did it already).
  void CatchUp(ALuint source) {
    if (polled) return;
    const auto until = Test_HangDeadline();
    for (;;) {
      ALint processed = 0, queued = 0, state = 0;
      alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
      alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      if ((state == AL_PLAYING || state == AL_PAUSED) && processed == 0 && queued == 2) return;
      if (std::chrono::steady_clock::now() > until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // One period of output after the stream caught up, then a tick.
  std::vector<int16_t> Step(ALuint source) {
    CatchUp(source);
    std::vector<int16_t> out = Mix16(kPeriod);
    Tick();
    return out;
  }

  // Ticks until the voice is released (the channel stopped): polled, the ticks do the work, at
  // most 50 of them; with the thread, until the thread has done it (a hang guard only).
  bool Released(int32_t voiceId) {
    if (!polled)
      return Test_StepUntil([&] { return !Audio_FindVoice(voiceId); }, [&] { Tick(); }, std::chrono::milliseconds(5));
    for (int i = 0; i < 50; ++i) {
      if (!Audio_FindVoice(voiceId)) return true;
      Tick();
    }
    return !Audio_FindVoice(voiceId);
  }

  // Plays `voice` (looping 1 s .. 3 s) for 6 s: the first 3 s, then 1 .. 3 s again and again,
  // sample for sample; the position follows, jumping back at the loop end (also inside a block
  // that crossed it).
  void ExpectLoopedOutput(int32_t voice) {
    ASSERT_EQ(DecodedFrames(), 4 * kStreamRate);
    const ALuint source = SourceOf(voice);
    Tick();
    const int64_t loopStart = kStreamRate, loopEnd = 3 * kStreamRate;
    auto expectedFrame = [&](int64_t n) { return n < loopEnd ? n : loopStart + (n - loopEnd) % (loopEnd - loopStart); };
    int64_t played = 0, mismatches = 0, firstMismatch = -1;
    while (played < 6 * kStreamRate) {
      const std::vector<int16_t> out = Step(source);
      ASSERT_EQ(out.size(), size_t(kPeriod));
      for (int32_t i = 0; i < kPeriod; ++i, ++played) {
        if (out[size_t(i)] == Decoded(expectedFrame(played))) continue;
        if (firstMismatch < 0) firstMismatch = played;
        ++mismatches;
      }
      ASSERT_NEAR(Audio_GetTrackPosition(voice), double(expectedFrame(played)) / kStreamRate, 1e-4)
          << "after " << played << " frames";
    }
    EXPECT_EQ(mismatches, 0) << "first at frame " << firstMismatch;
    EXPECT_TRUE(Audio_IsPlaying(voice));
  }

  bool polled = false;
  std::filesystem::path dir;
  std::deque<std::string> paths;
  std::vector<uint8_t> ogg;
  soundfile::Decoded decoded;
};

// Loop points set on the sound before it plays, and on the voice just after its play (before
// its stream has opened), loop alike.
TEST_P(StreamingTest, LoopPointsPlayTheFirstPassThenTheLoopedRange) {
  const int32_t sound = AddStreamed("mus_loop.ogg", ogg);
  Audio_SetLoopStart(sound, 1.0);
  Audio_SetLoopEnd(sound, 3.0);
  const int32_t voice = Play(sound, 0, true);
  ASSERT_GE(voice, 0);
  ExpectLoopedOutput(voice);
}

TEST_P(StreamingTest, LoopSettingsMadeRightAfterThePlayCount) {
  const int32_t voice = Play(AddStreamed("mus_later.ogg", ogg));
  ASSERT_GE(voice, 0);
  Audio_SetLoop(voice, true);
  Audio_SetLoopStart(voice, 1.0);
  Audio_SetLoopEnd(voice, 3.0);
  ExpectLoopedOutput(voice);
}

// A start position past the stream's end starts at the end: nothing to queue, so the channel
// goes idle, the voice is released and its play ends.
TEST_P(StreamingTest, AStartPastTheEndEndsAtOnce) {
  const int32_t sound = AddStreamed("mus_short.ogg", ogg);
  AudioPlayRequest r;
  r.sound = sound;
  r.offset = 10.0;
  const int32_t voice = Audio_PlaySound(r);
  ASSERT_GE(voice, 0);
  const ALuint source = SourceOf(voice);
  EXPECT_TRUE(Released(voice));
  EXPECT_NE(State(source), AL_PLAYING);
  Tick();  // the ended play is collected
  std::vector<PlaybackEndRecord> ended;
  Audio_TakeEndedPlays(&ended);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(int32_t(ended[0].voiceId), voice);
}

// A stop posted in the tick of the start replaces it: the source is never started, and the
// voice is released. (The group's thread is held at its start until both are posted, so that they
// come in one pass, as polled in one tick.)
TEST_P(StreamingTest, AStartAndAStopInOneTickPlayNothing) {
  if (!polled) Ogg_SetThreadCreate(&AudioTest_HeldThreads::Create);
  const int32_t sound = AddStreamed("mus_a.ogg", ogg);
  const int32_t voice = Play(sound);
  AudioVoice* v = Audio_FindVoice(voice);
  const ALuint source = SourceOf(voice);
  Audio_StopVoice(v, true);
  AudioTest_HeldThreads::Release();
  EXPECT_TRUE(Released(voice));
  EXPECT_EQ(State(source), AL_INITIAL);
  for (int16_t s : Mix16(kPeriod)) ASSERT_EQ(s, 0);
}

// Paused before its stream started, a voice is paused at once and starts paused; resumed, it
// plays from the start. A seek while paused leaves it paused at the new place. (The group's
// thread is held at its start until the pause has been seen: before its first pass, as polled
// before the first tick, the channel has not started the source.)
TEST_P(StreamingTest, PausingBeforeTheStartAndSeekingWhilePaused) {
  if (!polled) Ogg_SetThreadCreate(&AudioTest_HeldThreads::Create);
  const int32_t sound = AddStreamed("mus_p.ogg", ogg);
  const int32_t voice = Play(sound);
  const ALuint source = SourceOf(voice);
  Audio_PauseSound(voice);
  EXPECT_EQ(State(source), AL_INITIAL);
  EXPECT_TRUE(Audio_IsPaused(voice));
  EXPECT_TRUE(Audio_IsPaused(sound));
  AudioTest_HeldThreads::Release();
  Tick();
  CatchUp(source);
  EXPECT_EQ(State(source), AL_PAUSED);
  EXPECT_TRUE(Audio_IsPaused(voice));
  Audio_SetTrackPosition(voice, 2.0f);
  Tick();
  if (!polled) {
    const auto until = Test_HangDeadline();
    while ((State(source) != AL_PAUSED || std::abs(Audio_GetTrackPosition(voice) - 2.0) > 1e-4) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(State(source), AL_PAUSED);
  EXPECT_NEAR(Audio_GetTrackPosition(voice), 2.0, 1e-4);
  Audio_ResumeSound(voice);
  const std::vector<int16_t> out = Step(source);
  for (int32_t i = 0; i < kPeriod; ++i) ASSERT_EQ(out[size_t(i)], Decoded(2 * kStreamRate + i)) << i;
}

// A chained file whose links differ in layout (mono, then stereo) cannot play on in the buffers
// it opened with: the stream ends where the layout changes, and a tick says why.
TEST_P(StreamingTest, ALinkOfAnotherLayoutEndsTheStream) {
  std::vector<uint8_t> chained = ogg;
  const std::vector<uint8_t> stereo =
      soundfile::EncodeOgg(soundfile::Tone(kStreamRate, 2, kStreamRate, 440, 0.5), 2, kStreamRate, 0.3f, 777);
  chained.insert(chained.end(), stereo.begin(), stereo.end());
  const int32_t voice = Play(AddStreamed("mus_chained.ogg", chained));
  ASSERT_GE(voice, 0);
  // Polled, 320 periods play the first link and reach the second; with the thread, the thread
  // gets there in its own time (a hang guard only).
  std::string printed;
  const auto deadline = Test_HangDeadline();
  for (int i = 0; (polled ? i < 320 : std::chrono::steady_clock::now() < deadline) && Audio_FindVoice(voice); ++i) {
    if (!polled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    printed += Printed([&] {
      Mix16(kPeriod);
      Tick();
    });
  }
  printed += Printed([&] { Tick(); });  // the errors of the last pass
  EXPECT_EQ(Audio_FindVoice(voice), nullptr);
  EXPECT_NE(printed.find("Error (thread index 0): ov_read returned -137 -> Invalid stream section supplied to "
                         "libvorbis/libvorbisfile, or the requested link is corrupt.\n"),
            std::string::npos)
      << printed;
}

// A stream of more than two channels cannot play in mono or stereo buffers: it is refused when
// it opens, and its voice is released.
TEST_P(StreamingTest, AStreamOfThreeChannelsIsRefused) {
  const std::vector<uint8_t> three =
      soundfile::EncodeOgg(soundfile::Tone(kStreamRate, 3, kStreamRate, 440, 0.5), 3, kStreamRate);
  const int32_t voice = Play(AddStreamed("mus_three.ogg", three));
  ASSERT_GE(voice, 0);
  std::string printed;
  const auto deadline = Test_HangDeadline();
  for (int i = 0; (polled ? i < 100 : std::chrono::steady_clock::now() < deadline) && Audio_FindVoice(voice); ++i) {
    if (!polled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    printed += Printed([&] { Tick(); });
  }
  printed += Printed([&] { Tick(); });
  EXPECT_EQ(Audio_FindVoice(voice), nullptr);
  EXPECT_NE(printed.find("Error (thread index 0): Ogg stream with 3 channels at 8000 Hz cannot be played\n"),
            std::string::npos)
      << printed;
}

INSTANTIATE_TEST_SUITE_P(ThreadAndPolled, StreamingTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Polled" : "Thread"; });

class StreamingPolledTest : public StreamingTest {};

// Without a thread the group says so once, and the tick services it at most once per 16 ms of
// the audio clock.
TEST_P(StreamingPolledTest, AGroupWithoutAThreadIsPolledFromTheTick) {
  const int32_t sound = AddStreamed("mus_b.ogg", ogg);
  int32_t voice = -1;
  EXPECT_EQ(Printed([&] { voice = Play(sound); }),
            "Error: Ogg thread was not created, swapping to main thread polling\n");
  const ALuint source = SourceOf(voice);
  EXPECT_EQ(State(source), AL_INITIAL);
  Tick();  // the first pass starts the stream
  EXPECT_EQ(State(source), AL_PLAYING);
  for (int i = 0; i < 70; ++i) Mix16(kPeriod);  // 8960 frames: past the first block
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  EXPECT_EQ(processed, 1);
  Tick(15 * kMs);  // 15 ms since that pass: none
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  EXPECT_EQ(processed, 1);
  Tick(kMs);  // 16 ms: the next pass refills
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  EXPECT_EQ(processed, 0);
  EXPECT_EQ(Mix16(kPeriod)[0], Decoded(8960));
}

INSTANTIATE_TEST_SUITE_P(Polled, StreamingPolledTest, testing::Values(true));

}  // namespace
