// The data file's SOND, AUDO and AGRP chunks read through the start-up's loading, a group file
// beside the data file, and data files whose audio chunks point outside themselves.
#include <filesystem>
#include <fstream>
#include <random>

#include "runtime/audio/core/audio_chunks.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/files/save_area.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "tests/audio/core_fixture.h"
#include "tests/audio/product_wiring.h"
#include "tests/data/load_fixture.h"
#include "tests/support/test_waits.h"
#include "tools/datafile/writer_audio.h"

namespace {

using datafile::AudioDataSpec;
using datafile::SoundSpec;

class AudioChunkTest : public AudioCoreTest {
 protected:
  void SetUp() override {
    AudioCoreTest::SetUp();
    dir = AudioTest_InstallProductWiring("sw_audio_");
    Startup_Steps().audioStartup = nullptr;  // the fixture's audio is running already
  }
  void TearDown() override {
    Audio_StopAll(true);
    Startup_UnloadGame();
    LoadGame_ResetHooks();
    Startup_InstallHooks();
    LoadSave_Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    AudioCoreTest::TearDown();
  }

  // Loads the file through the start-up's sequence (the loader's passes and the game's
  // preparation).
  bool LoadBytes(const std::vector<uint8_t>& bytes) {
    const std::string path = (dir / "data.win").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    Runner_StartupFlags().gamePath = path;
    ProgressConsole().StartCapture();
    DebugConsole().StartCapture();
    const bool ok = Startup_LoadGame();
    ProgressConsole().TakeCapture();
    DebugConsole().TakeCapture();
    return ok;
  }

  // A game with groups "audiogroup_default" and "music", five sound entries (one an empty slot,
  // one streamed from a file that exists and one from a file that does not), AUDO data for
  // group 0 and a group file for group 1.
  datafile::DataFileWriter Game() {
    datafile::DataFileWriter w;
    soundfile::WavSpec wav;
    wav.rate = 8000;
    wav.data.assign(1600, 3);
    wavBytes = soundfile::MakeWav(wav);
    datafile::AddSounds(w, {{true, "snd_click.wav", 0, 0.5f, 0, 0},
                            {false},
                            {true, "mus_stream.ogg", 100, 1.0f, 0, 0},
                            {true, "mus_missing.ogg", 100, 1.0f, 0, 0},
                            {true, "snd_step.wav", 0, 1.0f, 1, 0}});
    datafile::AddAudioGroups(w, {"audiogroup_default", "music"});
    datafile::AddAudioData(w, {{true, wavBytes}});
    std::ofstream((dir / "mus_stream.ogg").string(), std::ios::binary) << "not read here";
    EXPECT_TRUE(datafile::WriteAudioGroupFile((dir / "data.win").string(), 1, {{true, wavBytes}}));
    return w;
  }

  std::filesystem::path dir;
  std::vector<uint8_t> wavBytes;
};

TEST_F(AudioChunkTest, AWriterBuiltGameLoadsItsSoundsAndGroups) {
  Printed([&] { ASSERT_TRUE(LoadBytes(Game().Build())); });
  EXPECT_STREQ(Error_LastReport(),
               ("Failed to find streamed sound with path '" + (dir / "mus_missing.ogg").string() + "'\n").c_str());
  // The empty slot and the missing stream add nothing: later sounds take lower indices.
  EXPECT_EQ(Audio_GetSoundCount(), 3);
  EXPECT_STREQ(Audio_GetAssetName(0), "snd_click");
  EXPECT_STREQ(Audio_GetAssetName(1), "mus_stream");
  EXPECT_STREQ(Audio_GetAssetName(2), "snd_step");
  EXPECT_EQ(Audio_GetSound(1)->filePath, (dir / "mus_stream.ogg").string());
  EXPECT_EQ(Audio_GetType(1), 1);
  EXPECT_EQ(Audio_GetGain(0), 0.5f);
  EXPECT_EQ(Audio_GetGroupCount(), 2);
  EXPECT_STREQ(Audio_GetGroupName(1), "music");
  EXPECT_EQ(Audio_GetGroupSoundCount(1), 1);
  // Group 0's data came from the data file and is ready.
  EXPECT_NEAR(Audio_GetLength(0), 0.1, 1e-6);
  EXPECT_GT(Play(0), 0);
  EXPECT_EQ(Printed([this] { EXPECT_EQ(Play(2), -1); }),
            "Error: Audio group for snd_step (1) is not loaded\n");

  // Group 1 from its file beside the data file.
  int32_t size = 0;
  uint8_t* bytes = LoadSave_ReadBundleFile("audiogroup1.dat", &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(Printed([&] { ASSERT_TRUE(Audio_ReadGroupFile("audiogroup1.dat", 1, bytes, uint32_t(size))); }),
            "Audio group 1 -> Loading...\n");
  const AudioGroup* g = AudioCore().groups[1];
  ASSERT_TRUE(Test_WaitUntil([g] { return g->loaderDone.load(); }));
  Printed([this] { Tick(); });
  EXPECT_TRUE(Audio_IsGroupLoaded(1));
  EXPECT_GT(Play(2), 0);

  // The start-up's unload frees the sounds and the groups, the group file's bytes with them.
  Audio_StopAll(true);
  Startup_UnloadGame();
  EXPECT_EQ(Audio_GetSoundCount(), 0);
  EXPECT_EQ(Audio_GetGroupCount(), 0);
  EXPECT_EQ(Audio_PopFreedGroupData(), nullptr);
}

TEST_F(AudioChunkTest, AudioChunksPointingOutsideTheFileFailTheLoad) {
  const std::vector<uint8_t> good = Game().Build();
  const size_t sond = datatest::FindChunk(good, "SOND");
  const size_t audo = datatest::FindChunk(good, "AUDO");
  const size_t agrp = datatest::FindChunk(good, "AGRP");
  const uint32_t sound0 = datatest::GetU32(good.data() + sond + 4);
  const uint32_t data0 = datatest::GetU32(good.data() + audo + 4);
  const uint32_t group0 = datatest::GetU32(good.data() + agrp + 4);
  const uint32_t size = uint32_t(good.size());
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    const char* error;
  };
  const Case cases[] = {
      {"sound count", sond, 1000, "Data file chunk SOND: sound count 1000 does not fit in the chunk"},
      {"sound entry", sond + 4, size - 8, "Data file chunk SOND: sound 0: the entry at offset"},
      {"sound name", sound0 + 12, size + 5, "Data file chunk SOND: sound 0: the name at offset"},
      {"audio data count", audo, 0x40000000, "Data file chunk AUDO: audio data count 1073741824 does not fit"},
      {"audio data length", data0, 0xFFFFFFF0, "Data file chunk AUDO: audio data 0: the entry at offset"},
      {"audio data entry", audo + 4, size - 2, "Data file chunk AUDO: audio data 0: the entry at offset"},
      {"group entry", agrp + 4, size, "Data file chunk AGRP: audio group 0: the entry at offset"},
      {"group name", group0, size + 10, "Data file chunk AGRP: audio group 0: the name at offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    datatest::PatchU32(bad, c.at, c.value);
    Printed([&] { EXPECT_FALSE(LoadBytes(bad)); });
    EXPECT_EQ(LoadGame_LastError().rfind(c.error, 0), 0u) << LoadGame_LastError();
    Startup_UnloadGame();
  }
}

// Every sound gets the data entry it names, whatever the order of the two tables, and an entry
// named twice goes to the first sound in table order. (How the binding scales with the table
// size is measured by the audio benchmark.)
TEST_F(AudioChunkTest, ManySoundsBindTheirDataInOnePass) {
  constexpr int32_t kSounds = 3000;
  std::vector<datafile::SoundSpec> sounds(kSounds);
  std::vector<datafile::AudioDataSpec> data(kSounds);
  for (int32_t i = 0; i < kSounds; ++i) {
    sounds[size_t(i)] = {true, "s" + std::to_string(i) + ".wav", 0, 1.0f, 0, kSounds - 1 - i};
    data[size_t(i)].bytes = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16)};
  }
  // Two sounds naming the same entry: the first in table order gets it.
  sounds.push_back({true, "late.wav", 0, 1.0f, 0, 0});
  datafile::DataFileWriter w;
  datafile::AddSounds(w, sounds);
  datafile::AddAudioData(w, data);
  Startup_Steps().assignSoundsToGroups = nullptr;  // decoding them is not the point
  Printed([&] { ASSERT_TRUE(LoadBytes(w.Build())); });
  ASSERT_EQ(Audio_GetSoundCount(), kSounds + 1);
  for (int32_t i : {0, 1, 2345, kSounds - 1}) {
    const AudioSound* s = Audio_GetSound(i);
    const int32_t entry = kSounds - 1 - i;
    ASSERT_NE(s->data, nullptr) << i;
    EXPECT_EQ(s->dataSize, 3u);
    EXPECT_EQ(s->data[4] | s->data[5] << 8 | s->data[6] << 16, entry) << i;
  }
  EXPECT_EQ(Audio_GetSound(kSounds)->data, nullptr);
}

}  // namespace
