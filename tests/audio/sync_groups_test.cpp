// Sync groups on their own threads, on the test output at the stems' rate (mono 16-bit): the
// refusals and their messages, the track limit, stems mixed sample for sample from the same
// first sample, pause and resume, a track whose file went missing, and a group whose thread
// cannot be made.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "runtime/audio/core/ogg/ogg_channel.h"
#include "runtime/audio/core/script_sounds.h"
#include "tests/audio/core_fixture.h"
#include "tests/support/test_waits.h"

namespace {

constexpr int32_t kStemRate = 8000;

// Until `done` holds: the stems' thread does its work in its own time (a hang guard only).
template <class F>
bool WaitFor(F&& done) {
  const auto until = Test_HangDeadline();
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class SyncGroupTest : public AudioCoreTest {
 public:
  void SetUp() override {
    AudioCoreTest::SetUp();
    Open({kStemRate, 1, plat::AudioSampleType::S16});
    bass = soundfile::EncodeOgg(soundfile::Tone(2 * kStemRate, 1, kStemRate, 110, 0.5), 1, kStemRate);
    lead = soundfile::EncodeOgg(soundfile::Tone(kStemRate, 1, kStemRate, 660, 0.4), 1, kStemRate);
  }
  void TearDown() override {
    AudioCoreTest::TearDown();
    Ogg_SetThreadCreate(nullptr);
  }

  // A sound decoded while playing from its bytes.
  int32_t AddCompressed(const std::string& name, const std::vector<uint8_t>& ogg) { return AddAsset(name, ogg, 102); }

  static int16_t At(const soundfile::Decoded& d, size_t frame) {
    if (frame * 2 + 1 >= d.pcm.size()) return 0;
    int16_t v;
    memcpy(&v, d.pcm.data() + frame * 2, 2);
    return v;
  }

  // The group's source once the thread has refilled what it finished (and, while the stems
  // last, queued it again).
  static void CatchUp(ALuint source, bool refilled = true) {
    WaitFor([&] {
      ALint processed = 0, queued = 0, state = 0;
      alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
      alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      return processed == 0 && state != AL_INITIAL && (!refilled || queued == 2);
    });
  }

  // The AL source the group plays on: the one made after the voices' sources.
  ALuint GroupSource() {
    std::lock_guard<std::mutex> hold(context->mutex);
    return context->sourceTail ? context->sourceTail->id : 0;
  }

  std::vector<uint8_t> bass, lead;
};

TEST_F(SyncGroupTest, RefusalsSayWhy) {
  const int32_t stem = AddCompressed("mus_bass.ogg", bass);
  const int32_t wav = AddWav("snd_click.wav");
  const int32_t other = AddCompressed("mus_fast.ogg",
                                      soundfile::EncodeOgg(soundfile::Tone(4410, 1, 22050, 440, 0.5), 1, 22050));
  const int32_t wide = AddCompressed("mus_wide.ogg",
                                     soundfile::EncodeOgg(soundfile::Tone(kStemRate, 2, kStemRate, 440, 0.5), 2, kStemRate));
  Audio_AddGroup("audiogroup_default");
  Audio_AddGroup("music");
  const int32_t unloaded = AddAsset("mus_later.ogg", bass, 102, 1);
  Audio_PrepareGroups();
  const int32_t g = TdAL_SyncGroupCreate(false);
  ASSERT_EQ(g, 0);
  EXPECT_EQ(Audio_PlayInSyncGroup(g, stem), 0);  // the first track sets 8000 Hz mono
  const struct {
    const char* what;
    int32_t sound;
    const char* printed;
  } cases[] = {
      {"no sound", 40, "invalid vector subscript\nError: no sound exists for soundid 40\n"},
      {"uncompressed", wav, "Error: cannot play uncompressed sounds in a sync group\n"},
      {"group not loaded", unloaded, "mus_later: Audio Group 1 is not loaded\n"},
      {"another rate", other,
       "Error: Cannot mix assets of differing sample rates in a sync group.\n"
       "Note: Sync group 0 uses assets with a sample rate of 8000Hz, but asset mus_fast has a sample rate of "
       "22050Hz\n"},
      {"another layout", wide,
       "Error: Cannot mix assets of differing channel formats in a sync group.\n"
       "Note: Sync group 0 uses assets with 1 channel(s), but asset mus_wide has 2 channel(s)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t track = 0;
    EXPECT_EQ(Printed([&] { track = Audio_PlayInSyncGroup(g, c.sound); }), c.printed);
    EXPECT_EQ(track, -1);
  }
  // Deleting a group frees its slot for the next one.
  EXPECT_EQ(TdAL_SyncGroupCreate(true), 1);
  EXPECT_EQ(TdAL_SyncGroupCreate(true), 2);
  Audio_DestroySyncGroup(1);
  EXPECT_EQ(TdAL_SyncGroupCreate(false), 1);
}

TEST_F(SyncGroupTest, AGroupHoldsAsManyTracksAsAChannelGroupHasChannels) {
  const int32_t stem = AddCompressed("mus_bass.ogg", bass);
  const int32_t g = TdAL_SyncGroupCreate(false);
  for (int32_t i = 0; i < 32; ++i) ASSERT_EQ(Audio_PlayInSyncGroup(g, stem), i);
  int32_t track = 0;
  EXPECT_EQ(Printed([&] { track = Audio_PlayInSyncGroup(g, stem); }),
            "Warning: Audio sync groups cannot contain more than 32 tracks.\n");
  EXPECT_EQ(track, -1);
  // Each track holds the sound's bytes until the group goes.
  EXPECT_EQ(Audio_GetSound(stem)->dataUsers, 32);
  Audio_DestroySyncGroup(g);
  EXPECT_EQ(Audio_GetSound(stem)->dataUsers, 0);
}

// Two stems of different lengths start on the same sample: the output is their sum, sample for
// sample; the shorter ends and the longer plays on; the position follows the output.
TEST_F(SyncGroupTest, StemsPlayInLockstep) {
  const soundfile::Decoded a = soundfile::DecodeOgg(bass), b = soundfile::DecodeOgg(lead);
  const int32_t g = TdAL_SyncGroupCreate(false);
  ASSERT_EQ(Audio_PlayInSyncGroup(g, AddCompressed("mus_bass.ogg", bass)), 0);
  ASSERT_EQ(Audio_PlayInSyncGroup(g, AddCompressed("mus_lead.ogg", lead)), 1);
  EXPECT_FALSE(Audio_IsSyncGroupPlaying(g));
  Audio_StartSyncGroup(g);
  ASSERT_TRUE(WaitFor([&] { return Audio_IsSyncGroupPlaying(g); }));
  const ALuint source = GroupSource();
  size_t frame = 0, mismatches = 0;
  while (frame < 2 * kStemRate) {
    CatchUp(source);
    for (int16_t s : Mix16(1000)) {
      const int32_t sum = int32_t(At(a, frame)) + int32_t(At(b, frame));
      const int16_t want = int16_t(sum > 32767 ? 32767 : sum < -32767 ? -32767 : sum);
      mismatches += s != want;
      ++frame;
    }
    EXPECT_NEAR(Audio_GetSyncGroupTrackPosition(g), double(frame) / kStemRate, 1e-9);
  }
  EXPECT_EQ(mismatches, 0u);
  // Paused and resumed without opening the tracks again.
  Audio_PauseSyncGroup(g);
  ASSERT_TRUE(WaitFor([&] { return Audio_IsSyncGroupPaused(g); }));
  EXPECT_TRUE(Audio_IsSyncGroupPlaying(g));
  Audio_ResumeSyncGroup(g);
  ASSERT_TRUE(WaitFor([&] { return !Audio_IsSyncGroupPaused(g); }));
  // Once both stems have ended and the queue has drained (the last block is padded with
  // silence), the group has stopped, its position held at the longest stem's end.
  for (int i = 0; i < 10; ++i) {
    CatchUp(source, false);
    Mix16(1000);
  }
  EXPECT_TRUE(WaitFor([&] { return !Audio_IsSyncGroupPlaying(g); }));
  EXPECT_EQ(Audio_GetSyncGroupTrackPosition(g), 2.0);
}

// A track whose file has gone fails the whole group: the next tick says so, once, and the group
// is gone.
TEST_F(SyncGroupTest, AMissingTrackFileFailsTheGroup) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("sw_sync_" + std::to_string(std::random_device{}()) + ".ogg");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(lead.data()), long(lead.size()));
  const int32_t stream = Audio_CreateStream(file.c_str());
  const int32_t g = TdAL_SyncGroupCreate(false);
  ASSERT_EQ(Audio_PlayInSyncGroup(g, AddCompressed("mus_bass.ogg", bass)), 0);
  ASSERT_EQ(Audio_PlayInSyncGroup(g, stream), 1);
  std::filesystem::remove(file);
  Audio_StartSyncGroup(g);
  // The group's thread fails to open the stream in its own time (a hang guard only).
  std::string printed;
  const auto deadline = Test_HangDeadline();
  while (COggAudio_Get().SyncGroup(g) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    printed += Printed([&] { Tick(); });
  }
  EXPECT_EQ(COggAudio_Get().SyncGroup(g), nullptr);
  EXPECT_EQ(printed, "Error (thread index 0): failed to open stream file!\n");
  EXPECT_FALSE(Audio_IsSyncGroupPlaying(g));
}

TEST_F(SyncGroupTest, AGroupWithoutAThreadPlaysNothing) {
  Ogg_SetThreadCreate(&AudioTest_RefuseThread);
  int32_t g = -1;
  EXPECT_EQ(Printed([&] { g = TdAL_SyncGroupCreate(false); }), "Error: Ogg sync thread was not created\n");
  EXPECT_EQ(g, 0);
  EXPECT_EQ(Audio_PlayInSyncGroup(g, AddCompressed("mus_bass.ogg", bass)), -1);
  Audio_StartSyncGroup(g);
  Tick();
  EXPECT_FALSE(Audio_IsSyncGroupPlaying(g));
}

}  // namespace
