// The checksum, the frame ring and the rollback log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/system/system.h"
#include "runtime/files/save_area.h"
#include "runtime/rollback/session.h"
#include "runtime/rollback/sync.h"
#include "tests/support/test_process.h"

namespace {

// Checks the parts under a rollback session on their own: the checksum of a state, the ring of
// saved frames, the size limits of an input record and the log. The ring tests use a listener that
// saves a plain number, so a restored value tells which frame it came from. Fatal cases run in a
// child process and are judged by exit code and message. The log test works on environment
// variables and the save folder, which it resets at the end.
TEST(RollbackChecksum, KnownVectors) {
  // Bytes are read as little-endian 16-bit words, an odd last byte standing alone, and both sums
  // start at 0xFFFF. For abc the words are 0x6261 and 0x0063: sum1 reaches 0x162C3 and sum2
  // 0x3C522, which fold to 0x62C4 and 0xC525.
  const struct {
    std::vector<uint8_t> bytes;
    uint32_t sum;
  } cases[] = {
      {{}, 0xFFFFFFFFu},
      {{0x01}, 0x00000001u},  // sum1 0x10000, sum2 0x1FFFF: the upper part wraps to 0
      {{'a', 'b', 'c'}, 0xC52562C4u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Rollback_Checksum(c.bytes.data(), int32_t(c.bytes.size())), c.sum) << c.bytes.size() << " bytes";
  // Blocks of 360 words fold between them: a long run of 0xFFFF words must not overflow.
  std::vector<uint8_t> ones(20000, 0xFF);
  std::vector<uint8_t> changed = ones;
  // Byte 12345 is the upper half of word 6172, which becomes 0x7FFF; one changed byte deep in a
  // long block must alter the result.
  changed[12345] = 0x7F;
  EXPECT_NE(Rollback_Checksum(ones.data(), 20000), Rollback_Checksum(changed.data(), 20000));
}

// A listener whose snapshots are the frame number the test sets, four bytes.
class CountingListener : public SessionListener {
 public:
  // SaveState writes this, so it has to be set before the frame is stored.
  int32_t value = 0;
  int32_t loaded = -1;
  // Counts blocks, not frames: a saved frame has two, the snapshot and the ids.
  int32_t freed = 0;
  // Both blocks pass to the caller, which returns them through FreeBlock.
  bool SaveState(uint8_t** state, int32_t* size, uint8_t** ids, int32_t* idsSize) override {
    *state = AllocBlock(4);
    memcpy(*state, &value, 4);
    *size = 4;
    *ids = AllocBlock(4);
    memset(*ids, 0, 4);
    *idsSize = 4;
    return true;
  }
  bool LoadState(const uint8_t* state, int32_t, const uint8_t*, int32_t) override {
    memcpy(&loaded, state, 4);
    return true;
  }
  bool DumpState(const char*, const uint8_t*, int32_t) override { return false; }
  bool CompareStates(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return true; }
  void FreeBlock(uint8_t* block) override {
    ++freed;
    SessionListener::FreeBlock(block);
  }
  bool RunFrame() override { return true; }
  bool HandleEvent(const RollbackEvent&) override { return true; }
};

TEST(RollbackRing, FramesTwentyTwoApartShareASlot) {
  CountingListener listener;
  {
    // The inner block ends the ring before the listener, which the ring still points to.
    Sync sync;
    sync.Init({&listener, 8, 0, 0});
    listener.value = 0;
    // Frame 0 is stored by hand, because StepFrame moves to the next number before it saves.
    sync.StoreFrame();
    for (int32_t f = 1; f <= 26; ++f) {
      listener.value = f;
      sync.StepFrame();
    }
    // Frames 5 to 26 fill all 22 slots, so frame 5 is the oldest one left.
    EXPECT_EQ(sync.Slot(5).frame, 5);
    listener.value = 27;
    const int32_t freedBefore = listener.freed;
    sync.StepFrame();  // frame 27 goes to slot 5
    EXPECT_EQ(listener.freed - freedBefore, 2) << "the snapshot and the id block of frame 5";
    EXPECT_EQ(sync.Slot(27).frame, 27);
    // Frame 10 is still among the kept frames 6 to 27, and restoring it also sets the frame
    // counter back.
    sync.RestoreFrame(10);
    EXPECT_EQ(listener.loaded, 10);
    EXPECT_EQ(sync.FrameCount(), 10);
  }
  EXPECT_GT(listener.freed, 0);
}

TEST(RollbackRingDeathTest, RestoringAnOverwrittenFrameEndsWithAFailureCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The whole ring is built inside the statement, as it runs in the child. Frame 27 has taken slot
  // 5 (27 - 22), so the frame number found there does not match.
  EXPECT_EXIT(
      {
        CountingListener listener;
        Sync sync;
        sync.Init({&listener, 8, 0, 0});
        sync.StoreFrame();
        for (int32_t f = 1; f <= 27; ++f) sync.StepFrame();
        sync.RestoreFrame(5);
      },
      ::testing::ExitedWithCode(1), "Assertion: state->frame == frame");
}

TEST(RollbackGameInputDeathTest, SizesOutsideTheRecordAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GameInput g;
  // 30 bytes is the largest size allowed; 31 and 0 are the first values outside either end.
  g.Init(30);
  EXPECT_EQ(g.size, 30);
  EXPECT_EXIT(g.Init(31), ::testing::ExitedWithCode(1), "GAMEINPUT_MAX_BYTES");
  EXPECT_EXIT(g.Init(0), ::testing::ExitedWithCode(1), "newSize");
}

TEST(RollbackLog, SwitchFollowsTheEnvironmentRule) {
  // Only 1 and the word true, in any letter case, switch the flag on; a null value stands for an
  // unset variable.
  const struct {
    const char* value;
    bool on;
  } cases[] = {{"true", true}, {"TrUe", true}, {"1", true}, {"0", false}, {"yes", false}, {nullptr, false}};
  for (const auto& c : cases) {
    plat::System_SetEnvironment("ggpo_log", c.value);
    EXPECT_EQ(Rollback_EnvFlag("ggpo_log"), c.on) << (c.value ? c.value : "(unset)");
  }
}

TEST(RollbackLog, LogFileGoesToTheSaveAreaAndNeverThroughALink) {
  const std::string dir = Test_MakeTemporaryFolder("rb_log_");
  ASSERT_FALSE(dir.empty());
  LoadSave_Reset();
  LoadSave_SetSaveDirectory(dir.c_str());
  // The log's name contains the process id, so the link can be laid in its place beforehand.
  const std::string name = dir + "/log-" + std::to_string(plat::System_ProcessId()) + ".log";
  const std::string victim = std::string(dir) + "/victim";
  { std::ofstream(victim) << "keep"; }
  ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
  plat::System_SetEnvironment("ggpo_log", "1");
  plat::System_SetEnvironment("ggpo_log_file", "1");
  // Needed after the settings change and again after the link is removed, so that the next line
  // starts from a fresh log.
  Rollback_ResetLog();
  Rollback_Log("through the link %d\n", 1);
  std::stringstream kept;
  kept << std::ifstream(victim).rdbuf();
  EXPECT_EQ(kept.str(), "keep") << "a link in place of the log is not followed";
  // The link must be gone before the second line can create an ordinary file under that name.
  ASSERT_EQ(unlink(name.c_str()), 0);
  Rollback_ResetLog();
  Rollback_Log("line %d\n", 2);
  std::stringstream written;
  written << std::ifstream(name).rdbuf();
  // Each line has a prefix before the colon, so only the end of it is compared.
  EXPECT_NE(written.str().find(" : line 2\n"), std::string::npos) << written.str();
  Rollback_ResetLog();
  plat::System_SetEnvironment("ggpo_log", nullptr);
  plat::System_SetEnvironment("ggpo_log_file", nullptr);
  LoadSave_Reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
