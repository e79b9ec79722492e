// Audio groups: loading on the loader thread with its lines, the loaded state one tick after the
// loader finished, refused requests, unloading that waits for every reader of the data, and
// group files that are not what they claim.
#include <chrono>
#include <thread>

#include "runtime/audio/core/audio_chunks.h"
#include "tests/audio/core_fixture.h"
#include "tests/support/test_waits.h"
#include "tools/datafile/writer_audio.h"

namespace {

using datafile::AudioDataSpec;

class GroupTest : public AudioCoreTest {
 protected:
  // Group 0 with one sound, group 1 ("music") with a WAV sound, an Ogg decoded on load and an
  // Ogg decoded while playing, and an empty group 2. Answers the group file's bytes in a block
  // of the memory manager (as the file reader gives them).
  void SetUpGroups() {
    Audio_AddGroup("audiogroup_default");
    Audio_AddGroup("music");
    Audio_AddGroup("empty");
    AddWav("snd_click.wav");
    for (int i = 0; i < 3; ++i) {
      const char* names[] = {"snd_step.wav", "mus_theme.ogg", "mus_loop.ogg"};
      const int32_t kinds[] = {0, 103, 102};
      AudioSoundEntry e{names[i], nullptr, kinds[i], 1.0f, 1, i};
      sounds.push_back(Audio_AddSoundAsset(e));
    }
    Audio_PrepareGroups();
    soundfile::WavSpec w;
    w.rate = 10000;
    w.data.assign(20000, 0x20);  // 1 s
    const std::vector<uint8_t> ogg = soundfile::EncodeOgg(soundfile::Tone(8000, 1, 16000, 300, 0.3), 1, 16000);
    groupFile = datafile::BuildAudioGroupFile({{true, soundfile::MakeWav(w)}, {true, ogg}, {true, ogg}});
  }
  uint8_t* Block(const std::vector<uint8_t>& bytes) {
    auto* b = static_cast<uint8_t*>(MemoryManager_Alloc(bytes.size() + 1, __FILE__, __LINE__, true));
    memcpy(b, bytes.data(), bytes.size());
    return b;
  }
  // Hands the group file to the core; false (and the block freed) when refused.
  bool Load(int32_t group, const std::vector<uint8_t>& bytes) {
    uint8_t* block = Block(bytes);
    if (Audio_ReadGroupFile("audiogroup1.dat", group, block, uint32_t(bytes.size()))) return true;
    MemoryManager_Free(block);
    return false;
  }
  // The loader's thread reads the group in its own time (the bound is a hang guard only).
  void WaitForLoader(int32_t group) {
    const AudioGroup* g = AudioCore().groups[size_t(group)];
    ASSERT_TRUE(Test_WaitUntil([g] { return g->loaderDone.load(); }));
  }
  // Loads group 1 to the end.
  void LoadMusic() {
    ASSERT_TRUE(Load(1, groupFile));
    WaitForLoader(1);
    Tick();
    ASSERT_TRUE(Audio_IsGroupLoaded(1));
  }

  std::vector<int32_t> sounds;
  std::vector<uint8_t> groupFile;
};

TEST_F(GroupTest, LoadingPrintsItsStatesAndIsLoadedOneTickAfterTheLoaderFinished) {
  SetUpGroups();
  EXPECT_EQ(Audio_GetGroupSoundCount(1), 3);
  EXPECT_STREQ(Audio_GetGroupName(1), "music");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(Load(1, groupFile));
  EXPECT_TRUE(Audio_IsGroupLoading(1));
  EXPECT_FALSE(Load(1, groupFile));  // already loading
  WaitForLoader(1);
  EXPECT_FALSE(Audio_IsGroupLoaded(1));
  EXPECT_EQ(Audio_GetGroupProgress(1), 100.0);
  EXPECT_EQ(Audio_PopLoadedGroup(), -1);
  EXPECT_EQ(Play(sounds[0]), -1);  // not playable until loaded
  Tick();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "Audio group 1 -> Loading...\n"
            "Decoding ogg mus_theme.ogg ...\n"
            "Error: Audio group for snd_step (1) is not loaded\n"
            "Audio group 1 -> Loaded\n");
  EXPECT_TRUE(Audio_IsGroupLoaded(1));
  EXPECT_FALSE(Audio_IsGroupLoading(1));
  EXPECT_EQ(Audio_PopLoadedGroup(), 1);
  EXPECT_EQ(Audio_PopLoadedGroup(), -1);
  // Each kind of sound was prepared its own way.
  EXPECT_GT(Audio_GetSound(sounds[0])->alBuffer, 0);  // PCM over the WAV in the block
  EXPECT_GT(Audio_GetSound(sounds[1])->alBuffer, 0);  // decoded
  EXPECT_NE(Audio_GetSound(sounds[2])->compressedData, nullptr);
  EXPECT_GT(Play(sounds[0]), 0);
  std::vector<int32_t> assets;
  Audio_GetGroupSounds(1, &assets);
  EXPECT_EQ(assets, sounds);
}

TEST_F(GroupTest, RefusedRequests) {
  SetUpGroups();
  for (int32_t g : {0, -1, 2, 3}) {  // the default group, no group, an empty group, past the end
    SCOPED_TRACE(g);
    EXPECT_FALSE(Load(g, groupFile));
    EXPECT_FALSE(Audio_UnloadGroup(g));
  }
  EXPECT_FALSE(Audio_UnloadGroup(1));  // not loaded
  EXPECT_TRUE(Audio_IsGroupLoaded(0));
  EXPECT_EQ(Audio_GetGroupProgress(0), 100.0);
  EXPECT_EQ(Audio_GetGroupProgress(1), 0.0);
  EXPECT_STREQ(Audio_GetGroupName(-1), "<undefined>");
  EXPECT_STREQ(Audio_GetGroupName(3), "<undefined>");
  EXPECT_EQ(Audio_GetGroupGain(7), 1.0f);
  LoadMusic();
  EXPECT_FALSE(Load(1, groupFile));  // loaded already
}

TEST_F(GroupTest, UnloadingWaitsForAFadingVoiceThenHandsTheBlockBack) {
  SetUpGroups();
  LoadMusic();
  const int32_t v = Play(sounds[0]);
  const int32_t other = Play(0);  // group 0 plays on
  const AudioGroup* g = AudioCore().groups[1];
  uint8_t* block = g->dataBlock;
  EXPECT_EQ(Printed([] { EXPECT_TRUE(Audio_UnloadGroup(1)); }), "Audio group 1 -> Unloading...\n");
  EXPECT_EQ(Audio_FindVoice(v), nullptr);  // fading
  EXPECT_NE(Audio_FindVoice(other), nullptr);
  Tick();
  Tick();  // the voice stops at this tick, after the groups' step
  EXPECT_EQ(g->state, kAudioGroupUnloading);
  EXPECT_EQ(Audio_PopFreedGroupData(), nullptr);
  EXPECT_EQ(Printed([this] { Tick(); }), "Audio group 1 -> Unloaded\n");
  EXPECT_EQ(Audio_PopFreedGroupData(), block);
  MemoryManager_Free(block);
  for (int32_t s : sounds) {
    EXPECT_LE(Audio_GetSound(s)->alBuffer, 0);
    EXPECT_EQ(Audio_GetSound(s)->data, nullptr);  // nothing points into the freed block
    EXPECT_EQ(Audio_GetSound(s)->compressedData, nullptr);
  }
  EXPECT_EQ(Audio_GetLength(sounds[2]), -1.0f);
  EXPECT_NE(Audio_FindVoice(other), nullptr);
  // It loads again from a new file.
  LoadMusic();
  EXPECT_GT(Play(sounds[0]), 0);
}

TEST_F(GroupTest, UnloadingWaitsForReadersOtherThanVoices) {
  SetUpGroups();
  LoadMusic();
  AudioSound* loop = Audio_GetSound(sounds[2]);
  ++loop->dataUsers;  // a sync-group track reading its Ogg bytes
  ASSERT_TRUE(Audio_UnloadGroup(1));
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_EQ(AudioCore().groups[1]->state, kAudioGroupUnloading);
  EXPECT_NE(loop->compressedData, nullptr);
  --loop->dataUsers;
  Tick();
  EXPECT_EQ(AudioCore().groups[1]->state, kAudioGroupUnloaded);
  MemoryManager_Free(Audio_PopFreedGroupData());
}

TEST_F(GroupTest, BadGroupFilesTakeTheFormatErrorPath) {
  SetUpGroups();
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = groupFile;
    memcpy(b.data() + at, &value, 4);
    return b;
  };
  uint32_t entry0;
  memcpy(&entry0, groupFile.data() + 20, 4);
  const uint32_t length = uint32_t(groupFile.size() - 16);
  char line[128];
  auto expected = [&](uint32_t tag, uint32_t len) {
    snprintf(line, sizeof line, "Format error loading audiogroup1.dat, id=%08x, size=%08x\n", tag, len);
    return std::string(line);
  };
  const uint32_t kAudo = 0x4F445541;  // "AUDO" as a little-endian number
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string printed;
  };
  const Case cases[] = {
      {"shorter than its header", std::vector<uint8_t>(groupFile.begin(), groupFile.begin() + 10),
       expected(0x5541, 0)},
      {"another tag", patched(8, 0x474E5453), expected(0x474E5453, length)},
      {"length 0", patched(12, 0), expected(kAudo, 0)},
      {"length past the file", patched(12, length + 1), expected(kAudo, length + 1)},
      {"count past the chunk", patched(16, 1000), expected(kAudo, length)},
      {"entry past the file", patched(20, uint32_t(groupFile.size() - 2)), expected(kAudo, length)},
      {"entry length past the file", patched(entry0, 0x7FFFFFFF), expected(kAudo, length)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool loaded = true;
    EXPECT_EQ(Printed([&] { loaded = Load(1, c.bytes); }), c.printed);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(AudioCore().groups[1]->state, kAudioGroupUnloaded);
    for (int32_t s : sounds) EXPECT_EQ(Audio_GetSound(s)->data, nullptr);
  }
}

TEST_F(GroupTest, WithoutGroupsEverySoundIsPreparedAsGroupZero) {
  AudioSoundEntry e{"snd_x.wav", nullptr, 0, 1.0f, 4, 0};
  const int32_t s = Audio_AddSoundAsset(e);
  soundfile::WavSpec w;
  w.data.assign(100, 1);
  AudioSound* sound = Audio_GetSound(s);
  sound->data = Entry(soundfile::MakeWav(w));
  sound->dataSize = uint32_t(entries.back().size() - 4);
  Audio_PrepareGroups();
  EXPECT_EQ(sound->group, 0);
  EXPECT_GT(sound->alBuffer, 0);
  EXPECT_GT(Play(s), 0);
}

}  // namespace
