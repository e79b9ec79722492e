// The runner process's own services in process: the moves of '@'-named files, the bundle folder,
// the restart into the -exit game, and the crash report written from its signal handler.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/shell/command_line.h"
#include "runtime/shell/runner.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a folder of its own under a random name, emptied before use, so test
// processes running side by side do not see each other's files.
class RunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sw_runner_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // The move test takes write permission from this file. The error_code overloads keep the
    // teardown from throwing in tests that never made it.
    fs::permissions(dir / "ro@x", fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  void Touch(const std::string& name, const std::string& text = "x") { std::ofstream(dir / name) << text; }
  fs::path dir;
};

TEST_F(RunnerTest, AtNamedFilesMoveIntoTheFoldersTheirNamesSpell) {
  Touch("fonts@ui@title", "title font");
  Touch("plain.txt");
  Touch(".hidden@x");
  Touch("ro@x");
  fs::permissions(dir / "ro@x", fs::perms::owner_read);
  // Its name splits as well as a movable file's would, but it is a folder, and the list below
  // expects it to stay.
  fs::create_directories(dir / "folder@y");
  // Names a move must not follow: empty, "." and ".." parts, a backslash, a link as a folder.
  for (const char* bad : {"@lead", "trail@", "a@@b", ".@c", "..@d", "up@..@e", "back\\slash@f", "link@sw_escape_g"})
    Touch(bad);
  // The link leads out of the test's folder: a move that followed it would put "link@sw_escape_g"
  // at sw_escape_g in the temporary directory, which is checked below.
  fs::create_directory_symlink(fs::temp_directory_path(), dir / "link");
  // A move never replaces a file already there.
  fs::create_directories(dir / "keep");
  Touch("keep/me", "old");
  Touch("keep@me", "new");
  // A long folder part: 200 characters must come through whole as the folder's name, with "ok"
  // inside it.
  Touch(std::string(200, 'n') + "@ok");
  Runner_MoveAtNamedFiles(dir.string());

  EXPECT_TRUE(fs::is_regular_file(dir / "fonts" / "ui" / "title"));
  EXPECT_FALSE(fs::exists(dir / "fonts@ui@title"));
  EXPECT_TRUE(fs::is_regular_file(dir / (std::string(200, 'n')) / "ok"));
  for (const char* stays : {"plain.txt", ".hidden@x", "ro@x", "folder@y", "@lead", "trail@", "a@@b", ".@c", "..@d",
                            "up@..@e", "back\\slash@f", "link@sw_escape_g", "keep@me"})
    EXPECT_TRUE(fs::exists(dir / stays)) << stays;
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "sw_escape_g"));
  // Both names exist after the move, so only the text tells whether "keep/me" was overwritten.
  std::ifstream kept(dir / "keep" / "me");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "old");
}

TEST_F(RunnerTest, TheBundleFolderEndsWithASeparatorAndIsKeptForThePass) {
  const struct {
    const char* game;
    const char* bundle;
  } kCases[] = {{"/games/sw/data.win", "/games/sw/"}, {"data.win", "./"}, {"c:\\games\\data.win", "c:\\games/"}};
  for (const auto& c : kCases) {
    // Drops the folder kept from the previous case; without this the second case would still get
    // "/games/sw/".
    Runner_ExitCleanup();
    Runner_StartupFlags().gamePath = c.game;
    EXPECT_EQ(Runner_GetBundleDirectory(), c.bundle) << c.game;
    Runner_StartupFlags().gamePath = "/elsewhere/other.win";
    EXPECT_EQ(Runner_GetBundleDirectory(), c.bundle) << "cached";
  }
  Runner_ExitCleanup();
  EXPECT_TRUE(Runner_StartupFlags().gamePath.empty());
}

TEST_F(RunnerTest, AnExitGameRestartsOnceWithItAsTheGame) {
  Runner_Options().exitGame = "menu.win";
  GeneralInfo_Get().gameName = "first";
  Runner_State().restart = false;
  Runner_PrepareRestart();
  EXPECT_TRUE(Runner_State().restart);
  ASSERT_EQ(Runner_CommandLine().size(), 3u);
  EXPECT_EQ(Runner_CommandLine()[1], "-game");
  EXPECT_EQ(Runner_CommandLine()[2], "menu.win");
  // The request is used up by the restart, which is why the second call below leaves the flag
  // false.
  EXPECT_EQ(Runner_Options().exitGame, "");
  EXPECT_EQ(GeneralInfo_Get().gameName, "");
  Runner_State().restart = false;
  Runner_PrepareRestart();
  EXPECT_FALSE(Runner_State().restart);
}

TEST_F(RunnerTest, AFatalSignalWritesTheCrashFileAndEndsWithCodeOne) {
  const std::string folder = (dir / "dumps").string();  // no separator at its end: one is added
  Runner_InstallCrashHandler(folder, false);
  const std::string path = Runner_CrashFilePath();
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(path.rfind(folder + "/", 0), 0u) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".dmp");
  // One separator, 36 characters of UUID (32 hex digits and 4 hyphens) and 4 of ".dmp".
  EXPECT_EQ(path.size(), folder.size() + 1 + 36 + 4);  // the UUID's text form
  Runner_InstallCrashHandler(folder + "/", false);
  EXPECT_NE(Runner_CrashFilePath(), path);  // a fresh name
  EXPECT_EQ(std::string(Runner_CrashFilePath()).find("//"), std::string::npos);

  // Text still buffered here would be copied into the child by fork and could be printed twice.
  fflush(nullptr);
  // The signal ends the process that gets it, so a child raises it and the parent reads what it
  // left.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int out = open((dir / "child.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    raise(SIGSEGV);
    // Reached only if raise returns; 99 then fails the check for code 1.
    _exit(99);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // The handler must exit the process: a child killed by the signal itself has no exit code to
  // compare.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream child(dir / "child.txt");
  std::string text((std::istreambuf_iterator<char>(child)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Exception detected during headless!\nBDL stack frame is!\n"), std::string::npos) << text;
  // The handler was installed before the fork, so parent and child hold the same file name.
  EXPECT_NE(text.find("Minidump created.\nMinidump filepath is " + std::string(Runner_CrashFilePath()) + ".\n"),
            std::string::npos)
      << text;
  // SIGSEGV is 11, printed as eight hex digits: 0000000b.
  EXPECT_NE(text.find("Exception happened code=0000000b"), std::string::npos) << text;
  EXPECT_TRUE(fs::is_regular_file(Runner_CrashFilePath()));
  // The handler was installed in the test process too; a later segmentation fault here gets the
  // default action again.
  signal(SIGSEGV, SIG_DFL);
}

}  // namespace
