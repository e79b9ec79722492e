// The runner as a process on the packed game, with instances placed far from the origin: the
// collision tests between them end, so the frames go on and the game ends at its frame limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/spawn_process.h"

namespace far_positions {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The water's precise mask is a ring: where a downed body overlaps only its corner, the first
// samples of the pixel test are empty and it has to walk them all. Past 2^24 a float plus 1 is the
// same float, so a walk stepped that way never ended and the game froze in its first collision
// pass after the two were made.
TEST(StonewakeFarPositions, APreciseCollisionPast2To24EndsAndTheGameRunsOn) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sw_far_positions_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // 1e7 is below 2^24 and always ran; the others froze (or, past the int32 range, converted out
  // of range).
  for (const char* at : {"10000000", "20000000", "50000000", "3000000000", "1e30"}) {
    SCOPED_TRACE(at);
    const std::string x = at, body = std::string(at) == "1e30" ? "1.0000001e30" : std::to_string(std::stoll(at) + 24);
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    const pid_t pid = Test_SpawnProcess(
        {SW_STONEWAKE, "-noaudio", "-game", SW_GAME_DATA_FILE},
        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + (dir / "saves").string(),
         "LSAN_OPTIONS=detect_leaks=0", "STONEWAKE_NO_PACING=1", "STONEWAKE_MAX_FRAMES=90",
         "STONEWAKE_ROOM=5:rm_survival",
         "STONEWAKE_CREATE=40:obj_water:" + x + ":" + x + ",40:obj_playerdead:" + body + ":" + body},
        out, err);
    ASSERT_NE(pid, 0);
    // A frozen game answers no terminate request: it is killed at the limit.
    int status = 0;
    bool ended = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!ended && std::chrono::steady_clock::now() < limit) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    const std::string said = ReadFile(out);
    if (said.find("Entering main loop") == std::string::npos && ended)
      GTEST_SKIP() << "no off-screen graphics device here: " << said << ReadFile(err);
    ASSERT_TRUE(ended) << "the game was still running after 120 s:\n" << said;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(err);
    EXPECT_NE(said.find("Room switch from rm_profilemaker to rm_survival"), std::string::npos) << said;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace far_positions
