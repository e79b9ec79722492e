// The high-score table: ranks, the file's exact bytes, the round trip through the save area and
// damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/files/save_area.h"
#include "runtime/world/instances/high_score.h"
#include "tests/support/test_process.h"

namespace fs = std::filesystem;

namespace {

class HighScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager_Init();
    root_ = Test_MakeTemporaryFolder("sw_hiscore_");
    ASSERT_FALSE(root_.empty());
    LoadSave_Reset();
    LoadSave_SetSaveDirectory(root_.c_str());
    Reset();
  }
  void TearDown() override {
    Reset();
    LoadSave_Reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The default table, not marked changed.
  static void Reset() {
    HighScore_Clear();
    HighScore_Load();  // clears the changed flag (the file may not exist)
    HighScore_Clear();
  }
  static std::vector<std::pair<std::string, int32_t>> Table() {
    std::vector<std::pair<std::string, int32_t>> t;
    for (int32_t rank = 1; rank <= kHighScoreRanks; ++rank) t.push_back({HighScore_GetName(rank), HighScore_GetValue(rank)});
    return t;
  }
  std::vector<uint8_t> FileBytes() const {
    std::ifstream in(root_ + "/hiscore.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteFile(const std::vector<uint8_t>& bytes) const {
    std::ofstream(root_ + "/hiscore.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::string root_;
};

TEST_F(HighScoreTest, ScoresTakeTheirRankAndEqualScoresKeepTheOlderInFront) {
  HighScore_Add("zero", 0);  // not above the tenth (0)
  EXPECT_FALSE(HighScore_Changed());
  EXPECT_EQ(HighScore_GetName(1), std::string("<nobody>"));
  HighScore_Add("one", 1);
  EXPECT_TRUE(HighScore_Changed());
  EXPECT_EQ(Table()[0], (std::pair<std::string, int32_t>{"one", 1}));
  EXPECT_EQ(Table()[9], (std::pair<std::string, int32_t>{"<nobody>", 0}));

  HighScore_Clear();
  for (auto [name, score] : {std::pair{"a", 100}, {"b", 50}, {"c", 50}, {"d", 10}}) HighScore_Add(name, score);
  HighScore_Add("new", 50);
  const auto t = Table();
  EXPECT_EQ(t[3], (std::pair<std::string, int32_t>{"new", 50}));
  EXPECT_EQ(t[4], (std::pair<std::string, int32_t>{"d", 10}));
  // Ranks outside 1..10 answer nothing.
  EXPECT_EQ(HighScore_GetName(0), std::string(""));
  EXPECT_EQ(HighScore_GetValue(11), 0);
}

TEST_F(HighScoreTest, TheFileHoldsPaddedNamesAndReadsBack) {
  HighScore_Add("abcde", 258);
  HighScore_Save();
  EXPECT_FALSE(HighScore_Changed());
  const std::vector<uint8_t> bytes = FileBytes();
  // "HISC", the length, then the first entry: 5, "abcde" and three 0xF0, 258.
  const std::vector<uint8_t> head = {'H', 'I', 'S', 'C', uint8_t(bytes.size()), 0, 0, 0, 5, 0, 0, 0,
                                     'a', 'b', 'c', 'd', 'e', 0xF0, 0xF0, 0xF0, 2, 1, 0, 0};
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);
  // 8 header bytes, the first entry's 16, nine "<nobody>" entries of 4 + 8 + 4.
  EXPECT_EQ(bytes.size(), 8u + 16u + 9u * 16u);

  // A cleared table is not written back; the next start shows the old table again.
  HighScore_Clear();
  HighScore_Save();
  HighScore_Load();
  EXPECT_EQ(Table()[0], (std::pair<std::string, int32_t>{"abcde", 258}));
}

TEST_F(HighScoreTest, DamagedFilesLeaveTheTableAsItWas) {
  HighScore_Add("keep", 7);
  HighScore_Save();
  const std::vector<uint8_t> good = FileBytes();
  HighScore_Clear();
  HighScore_Add("now", 3);
  const auto before = Table();
  auto damaged = [&](const char* what, std::vector<uint8_t> bytes) {
    WriteFile(bytes);
    HighScore_Load();
    EXPECT_EQ(Table(), before) << what;
  };
  std::vector<uint8_t> b = good;
  b[4] = uint8_t(good.size() + 1);  // length field larger than the file
  damaged("length past the file", b);
  b = good;
  b[8] = 200;  // a name length the file has no room for
  damaged("name length past the file", b);
  b = good;
  b[8] = 0x01;  // 257 bytes: above the longest name
  b[9] = 0x01;
  damaged("name too long", b);
  b = good;
  b[11] = 0x80;  // negative
  damaged("negative name length", b);
  b = std::vector<uint8_t>(good.begin(), good.begin() + 40);
  b[4] = 40;  // a consistent length, but the third entry runs past the end
  damaged("cut short", b);
  b = good;
  b[0] = 'X';
  damaged("wrong magic", b);
  // The good file still reads.
  WriteFile(good);
  HighScore_Load();
  EXPECT_EQ(Table()[0], (std::pair<std::string, int32_t>{"keep", 7}));
}

}  // namespace
