// The runner's command line: the option table, tokens and their limits, and the words the
// scripts read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/data/load_game.h"
#include "runtime/files/file_system/file_ops.h"
#include "runtime/core/overlay_switches.h"
#include "runtime/shell/command_line.h"

namespace {

class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    Runner_StartupFlags() = RunnerStartupFlags{};
    Runner_Options() = RunnerOptions{};
  }
  void TearDown() override {
    Runner_StartupFlags() = RunnerStartupFlags{};
    Runner_Options() = RunnerOptions{};
    Params_Set(0, nullptr);
  }
  static void Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "/opt/game/stonewake");
    Runner_ParseCommandLine(words);
  }
  static std::string Param(int32_t i) {
    char* p = nullptr;
    Params_Get(&p, i);
    std::string s = p ? p : "<none>";
    MM_FREE(p);
    return s;
  }
};

TEST_F(CommandLineTest, OptionsSetTheirSwitchesAndTheLaterOneWins) {
  Parse({"-game", "\"my games/a.win\"", "-game", "b\" c\"d.win", "-exit", "menu.win", "-record", "rec.log",
         "-playback", "play.log", "-sleepmargin", "4", "-novb", "-monitor", "span", "-profiledump", "p.txt", "7",
         "-output", "o.txt", "-debugoutput", "d.txt", "-minidumpdir", "dumps", "-fullminidump", "-noaudio",
         "-inawindow", "-oldexec", "-ext", "-noerrors", "-steam", "-trace", "-audiodebug", "-wallpaper",
         "-gamex", "-vmtrace", "unknown"});
  const RunnerStartupFlags& f = Runner_StartupFlags();
  const RunnerOptions& o = Runner_Options();
  // Quotes are dropped wherever they stand; the later -game wins.
  EXPECT_EQ(f.gamePath, "b cd.win");
  EXPECT_EQ(o.exitGame, "menu.win");
  // -record and -playback share one file name: the later one's.
  EXPECT_TRUE(o.recording);
  EXPECT_TRUE(o.playback);
  EXPECT_EQ(o.recordFile, "play.log");
  EXPECT_EQ(f.sleepMargin, 4);
  EXPECT_TRUE(f.sleepMarginOption);
  EXPECT_EQ(f.vertexBufferMethod, 2);
  EXPECT_EQ(o.monitor, MONITOR_SPAN);
  EXPECT_EQ(o.profileDumpFile, "p.txt");
  EXPECT_EQ(o.profileDumpCount, 7);
  EXPECT_EQ(o.outputFile, "o.txt");
  EXPECT_EQ(o.debugOutputFile, "d.txt");
  EXPECT_EQ(o.minidumpDir, "dumps");
  EXPECT_TRUE(o.minidump && o.fullMinidump);
  EXPECT_TRUE(f.noAudio && f.inAWindow && f.steam && f.traceOption && f.liveWallpaper);
  EXPECT_FALSE(o.codeExecution);
  EXPECT_TRUE(o.externalCallsDisabled && o.noErrors);
  EXPECT_EQ(o.debugOverlayFlags, OVERLAY_AUDIO_WINDOW);
  EXPECT_FALSE(f.headless);
  // Every token, options and their arguments alike, is a word for the scripts, quotes dropped.
  EXPECT_EQ(Params_Count(), 38);
  EXPECT_EQ(Param(0), "/opt/game/stonewake");
  EXPECT_EQ(Param(2), "my games/a.win");
  EXPECT_EQ(Param(37), "unknown");
}

TEST_F(CommandLineTest, DebugTakesEffectOnlyWhileNoGameFileIsSet) {
  const struct {
    std::string defaultGame;
    std::vector<std::string> words;
    bool overlay;
  } kCases[] = {
      {"", {"-debug", "-game", "a.win"}, true},
      {"", {"-game", "a.win", "-debug"}, false},
      {"/opt/game/data.win", {"-debug"}, false},
  };
  for (const auto& c : kCases) {
    SetUp();
    Runner_StartupFlags().gamePath = c.defaultGame;
    Parse(c.words);
    EXPECT_EQ(Runner_Options().debugOverlayFlags, c.overlay ? OVERLAY_FPS_WINDOW : 0u) << c.words[0];
    EXPECT_EQ(Runner_StartupFlags().debugOption, c.overlay);
    // The overlay itself opens, FPS window collapsed, with or without a game file.
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_FPS_WINDOW) << c.words[0];
    EXPECT_EQ(DebugOverlayMinimised, OVERLAY_FPS_WINDOW) << c.words[0];
  }
  Parse({"-audiodebug"});
  EXPECT_EQ(DebugOverlayFlags, OVERLAY_AUDIO_WINDOW) << "a new parse starts with the overlay closed";
}

TEST_F(CommandLineTest, MissingArgumentsAndNumbersReadAsEmptyAndZero) {
  Parse({"-monitor"});
  EXPECT_EQ(Runner_Options().monitor, 0);
  Parse({"-monitor", "main", "-sleepmargin", "soon", "-exit"});
  EXPECT_EQ(Runner_Options().monitor, MONITOR_MAIN);
  EXPECT_EQ(Runner_StartupFlags().sleepMargin, 0);
  EXPECT_EQ(Runner_Options().exitGame, "");
  // -headless turns the crash report on too.
  Parse({"-headless"});
  EXPECT_TRUE(Runner_StartupFlags().headless);
  EXPECT_TRUE(Runner_Options().minidump);
}

TEST_F(CommandLineTest, EachParseResetsItsSwitchesFirst) {
  Parse({"-noaudio", "-inawindow", "-oldexec", "-ext", "-record", "r", "-debug", "-audiodebug"});
  Parse({"-game", "a.win"});
  const RunnerStartupFlags& f = Runner_StartupFlags();
  const RunnerOptions& o = Runner_Options();
  EXPECT_FALSE(f.noAudio || f.inAWindow || o.externalCallsDisabled || o.recording);
  EXPECT_TRUE(o.codeExecution);
  EXPECT_EQ(o.debugOverlayFlags, 0u);
  EXPECT_EQ(Params_Count(), 3);
  // No words at all: the resets, and the scripts' words stay as they were.
  Runner_StartupFlags().noAudio = true;
  Runner_ParseCommandLine({});
  EXPECT_FALSE(f.noAudio);
  EXPECT_EQ(Params_Count(), 3);
}

TEST_F(CommandLineTest, LongTokensAreCutAndTheWordListHoldsAHundred) {
  // A game path past the token limit is cut there, and the options after it still apply.
  std::string longPath(5000, 'p');
  std::vector<std::string> words = {"-game", longPath, "-noaudio"};
  for (int i = 0; i < 150; ++i) words.push_back("w" + std::to_string(i));
  words.push_back("-inawindow");
  Parse(words);
  EXPECT_EQ(Runner_StartupFlags().gamePath, std::string(kMaxTokenBytes, 'p'));
  EXPECT_TRUE(Runner_StartupFlags().noAudio);
  EXPECT_TRUE(Runner_StartupFlags().inAWindow);
  EXPECT_EQ(Params_Count(), int32_t(kMaxKeptTokens));
  EXPECT_EQ(Param(99), "w95");
  EXPECT_EQ(Param(2).size(), kMaxTokenBytes);
}

}  // namespace
