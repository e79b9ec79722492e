// The runner as a process on the packed game, with a profile's unlocks file holding a name of a
// hundred thousand to ten million characters (and, last, money and class values of ten million
// digits): the profile screen draws every frame, the game stays as small as with a short name, and
// what it shows is what the file's first fourteen characters show.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/spawn_process.h"
#include "tests/support/test_waits.h"

namespace long_profile_name {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct GameRun {
  bool ended = false, started = false;
  int status = 0;
  long peakKb = 0;  // the process's largest resident size
  int frames = 0;   // lines of the frame log
  std::string screenshot, said;
};

// Runs the game for 40 frames with slot 1's unlocks file as given; frame 38 is saved.
GameRun RunWith(const fs::path& dir, const std::string& unlocks) {
  fs::remove_all(dir);
  fs::create_directories(dir / "saves" / "Stonewake");
  std::ofstream(dir / "saves" / "Stonewake" / "1unlocks.sav", std::ios::binary) << unlocks;
  const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
  const pid_t pid = Test_SpawnProcess(
      {SW_STONEWAKE, "-noaudio", "-game", SW_GAME_DATA_FILE},
      {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + (dir / "saves").string(),
       "LSAN_OPTIONS=detect_leaks=0", "STONEWAKE_NO_PACING=1", "STONEWAKE_MAX_FRAMES=40",
       "STONEWAKE_FRAME_LOG=" + (dir / "frames.txt").string(),
       "STONEWAKE_SCREENSHOT=38:" + (dir / "shot.png").string()},
      out, err);
  GameRun run;
  if (pid == 0) return run;
  // The frames are counted; the wait is a hang guard only.
  Test_ProcessEnd end = Test_WaitForProcess(pid, Test_HangDeadline(), std::chrono::milliseconds(50));
  run.ended = end.ended;
  if (!run.ended) end = Test_KillProcess(pid);
  run.status = end.status;
  run.peakKb = end.usage.ru_maxrss;
  run.said = "(" + end.how + ")\n" + ReadFile(out) + ReadFile(err);
  run.started = run.said.find("Entering main loop") != std::string::npos;
  std::istringstream log(ReadFile(dir / "frames.txt"));
  for (std::string line; std::getline(log, line);) ++run.frames;
  run.screenshot = ReadFile(dir / "shot.png");
  return run;
}

// What the long name may add to the peak: the file's text is read once (ten million characters
// three times are 30 MB), and nothing is kept or drawn in proportion to it. Under the address
// sanitizer freed blocks wait in its quarantine (up to 256 MB) before they are reused.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kLeewayKb = 600 * 1024;
#else
constexpr long kLeewayKb = 150 * 1024;
#endif

std::string Unlocks(const std::string& name, const std::string& number) {
  return "[User]\nName=\"" + name + "\"\nLevel=\"3.000000\"\nP1Character=\"" + number +
         "\"\n[Achievements]\nMONEYEARNED=\"" + number + "\"\n";
}

TEST(StonewakeLongProfileName, TheProfileScreenDrawsALongNameAsItsFirstFourteenCharacters) {
  const fs::path dir = fs::temp_directory_path() / ("sw_long_name_" + std::to_string(getpid()));
  std::string name;
  for (int i = 0; i < 10000000; ++i) name += char('a' + i % 26);
  const std::string fourteen = name.substr(0, 14);
  const struct {
    size_t length;
    std::string number;  // money and the first player's class
    std::string shortNumber;  // a short text that reads as the same
  } cases[] = {{100000, "2.000000", "2.000000"},
               {1000000, "2.000000", "2.000000"},
               {10000000, std::string(10000000, '9'), "1e999"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const GameRun shortRun = RunWith(dir, Unlocks(fourteen, c.shortNumber));
    if (!shortRun.started && shortRun.ended)
      GTEST_SKIP() << "no off-screen graphics device here: " << shortRun.said;
    ASSERT_TRUE(shortRun.ended && WIFEXITED(shortRun.status) && WEXITSTATUS(shortRun.status) == 0) << shortRun.said;
    const GameRun longRun = RunWith(dir, Unlocks(name.substr(0, c.length), c.number));
    ASSERT_TRUE(longRun.ended) << "the game was still running after " << kTestHangSeconds << " s";
    EXPECT_TRUE(WIFEXITED(longRun.status) && WEXITSTATUS(longRun.status) == 0) << longRun.said.substr(0, 2000);
    EXPECT_EQ(longRun.frames, 40) << "every frame drawn";
    EXPECT_LT(longRun.peakKb, shortRun.peakKb + kLeewayKb) << "short name: " << shortRun.peakKb << " KB";
    ASSERT_FALSE(shortRun.screenshot.empty());
    EXPECT_TRUE(longRun.screenshot == shortRun.screenshot) << "the screen differs from that of the fourteen";
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace long_profile_name
