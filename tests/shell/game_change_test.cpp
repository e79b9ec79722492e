// game_change's launcher on real processes: the arguments split as a command line is, the
// program started in its working folder without a shell, the start that fails, and the wait for
// the newest runner named in the shared block.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/system.h"
#include "runtime/core/console.h"
#include "runtime/shell/game_change.h"
#include "runtime/shell/runner.h"
#include "runtime/window/game_window.h"
#include "tests/support/test_process.h"

namespace fs = std::filesystem;

namespace {

class GameChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Test_MakeTemporaryFolder("sw_change_");
    ASSERT_FALSE(root.empty());
    OutputConsole().StartCapture();
  }
  void TearDown() override {
    OutputConsole().TakeCapture();
    GameChange_Reset();
    Window_State().handlesInput = true;
    SharedRunnerBlock_Get()->gameThreadId = 0;
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string root;
};

TEST_F(GameChangeTest, ArgumentsSplitAtBlanksOutsideQuotes) {
  EXPECT_EQ(GameChange_SplitArguments("-game \"my game/data.win\"  -debug "),
            (std::vector<std::string>{"-game", "my game/data.win", "-debug"}));
  EXPECT_EQ(GameChange_SplitArguments("a\"b c\"d \"\""), (std::vector<std::string>{"ab cd", ""}));
  EXPECT_TRUE(GameChange_SplitArguments(nullptr).empty());
  EXPECT_TRUE(GameChange_SplitArguments(" \t ").empty());
}

TEST_F(GameChangeTest, TheProgramRunsInItsFolderAndTheWaitEndsWithIt) {
  // touch makes its files in the working folder; a shell would have expanded the `$HOME`.
  ASSERT_TRUE(GameChange_Launch("/usr/bin/touch", "\"two words.txt\" $HOME", root.c_str()));
  EXPECT_TRUE(GameChange_Started());
  EXPECT_FALSE(Window_State().handlesInput) << "input is the new runner's";
  EXPECT_GT(SharedRunnerBlock_Get()->gameThreadId, 0u);
  EXPECT_EQ(GameChange_WaitForRunners(), 0);
  EXPECT_TRUE(fs::exists(root + "/two words.txt"));
  EXPECT_TRUE(fs::exists(root + "/$HOME"));
  EXPECT_FALSE(GameChange_Started());
}

TEST_F(GameChangeTest, TheWaitFollowsANewerRunnerNamedInTheBlock) {
  // The started runner names another one before it ends: the wait goes on until that one ends.
  const char* sleeper[] = {"/bin/sleep", "0.3", nullptr};
  int32_t newer = -1;
  int error = 0;
  ASSERT_TRUE(plat::Process_Spawn(sleeper, nullptr, &newer, &error));
  ASSERT_TRUE(GameChange_Launch("/bin/true", "", nullptr));
  SharedRunnerBlock_Get()->gameThreadId = uint32_t(newer);
  EXPECT_EQ(GameChange_WaitForRunners(), 0);
  EXPECT_EQ(plat::Process_HasEnded(newer, nullptr), 1) << "the newer runner had ended when the wait did";
}

TEST_F(GameChangeTest, AStartThatFailsLeavesThisRunnerGoing) {
  EXPECT_FALSE(GameChange_Launch("/no/such/program", "x", nullptr));
  EXPECT_EQ(OutputConsole().TakeCapture(), "CreateProcess() failed with error code: 0x2\n");
  OutputConsole().StartCapture();
  EXPECT_FALSE(GameChange_Started());
  EXPECT_TRUE(Window_State().handlesInput);
  EXPECT_FALSE(GameChange_Launch(nullptr, "x", nullptr));
}

}  // namespace
