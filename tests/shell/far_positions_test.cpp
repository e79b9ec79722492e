// The runner as a process on the packed game, with instances placed far from the origin: the
// collision tests between them end, so the frames go on and the game ends at its frame limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/spawn_process.h"
#include "tests/support/test_waits.h"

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
// Runs the packed game into rm_survival with the extra environment, killed if it is still running
// after kTestHangSeconds (a frozen game answers no terminate request; its frames are counted, and
// the bound is a hang guard only). `started` is false when the machine has no off-screen graphics
// device (the test is skipped).
struct RunEnd {
  bool ended = false, started = false;
  int status = 0;
  std::string how;  // how it ended, in words
  double seconds = 0;
  std::string out, err;
};
RunEnd RunGame(const std::filesystem::path& dir, std::vector<std::string> env) {
  const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
  for (const char* e : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=detect_leaks=0",
                        "STONEWAKE_NO_PACING=1", "STONEWAKE_MAX_FRAMES=90", "STONEWAKE_ROOM=5:rm_survival"})
    env.push_back(e);
  env.push_back("XDG_DATA_HOME=" + (dir / "saves").string());
  RunEnd r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Test_SpawnProcess({SW_STONEWAKE, "-noaudio", "-game", SW_GAME_DATA_FILE}, env, out, err);
  if (pid == 0) return r;
  Test_ProcessEnd end = Test_WaitForProcess(pid, Test_HangDeadline(), std::chrono::milliseconds(50));
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.ended = end.ended;
  if (!r.ended) end = Test_KillProcess(pid);
  r.status = end.status;
  r.how = end.how;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  r.started = r.out.find("Entering main loop") != std::string::npos || !r.ended;
  return r;
}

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
    const RunEnd r = RunGame(
        dir, {"STONEWAKE_CREATE=40:obj_water:" + x + ":" + x + ",40:obj_playerdead:" + body + ":" + body});
    if (!r.started) GTEST_SKIP() << "no off-screen graphics device here: " << r.out << r.err;
    ASSERT_TRUE(r.ended) << "the game was still running after " << kTestHangSeconds << " s:\n" << r.out;
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.how << ":\n" << r.err;
    EXPECT_NE(r.out.find("Room switch from rm_profilemaker to rm_survival"), std::string::npos) << r.out;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The water and the player, both precise, scaled so that one pixel of either mask covers more room
// pixels than a 64-bit count holds: their collision test reads a sample of each run of samples on
// the same mask pixels, so the frames go on and the game ends at its frame limit. A walk of every
// sample never ended its first frame after the water was made at (1e30, -1e30). Turned (the angle
// held too), no run of samples shares a pixel, and the test samples the overlap at the masks' own
// resolution: a walk of every sample never ended at (1e15, -1e15) either.
TEST(StonewakeFarPositions, PreciseCollisionsAtHugeScalesEndAndTheGameRunsOn) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sw_huge_scales_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // x scale, y scale and the angles of the water and the player (none: not held).
  const struct {
    const char *scales, *waterAngle, *playerAngle;
  } cases[] = {{"1e30:-1e30", nullptr, nullptr}, {"-1e30:1e30", nullptr, nullptr}, {"1e30:1e30", nullptr, nullptr},
               {"1e5:-1e5", nullptr, nullptr},   {"3e9:3e9", nullptr, nullptr},     {"2147483647:-2147483647", nullptr, nullptr},
               {"1e30:-1e30", "30", "90.5"},     {"1e30:-1e30", "45", "0"},         {"1e15:-1e15", "30", "90.5"},
               {"-3e9:3e9", "45", "0"}};
  for (const auto& c : cases) {
    const char* scales = c.scales;
    SCOPED_TRACE(std::string(scales) + (c.waterAngle ? std::string(" turned ") + c.waterAngle + "," + c.playerAngle : ""));
    const std::string xs(scales, strchr(scales, ':')), ys(strchr(scales, ':') + 1);
    std::string hold;
    for (const char* object : {"obj_water", "obj_player"}) {
      hold += std::string(hold.empty() ? "" : ",") + object + ":image_xscale:" + xs + "," + object + ":image_yscale:" + ys;
      const char* angle = object[4] == 'w' ? c.waterAngle : c.playerAngle;
      if (angle) hold += std::string(",") + object + ":image_angle:" + angle;
    }
    const RunEnd r = RunGame(dir, {"STONEWAKE_CREATE=40:obj_water:600:400", "STONEWAKE_HOLD=" + hold});
    if (!r.started) GTEST_SKIP() << "no off-screen graphics device here: " << r.out << r.err;
    ASSERT_TRUE(r.ended) << "the game was still running after " << kTestHangSeconds << " s:\n" << r.out;
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.how << ":\n" << r.err;
    EXPECT_NE(r.out.find("Room switch from rm_profilemaker to rm_survival"), std::string::npos) << r.out;
    printf("scales %s%s%s: the game ended in %.2f s\n", scales, c.waterAngle ? " turned " : "", c.waterAngle ? c.waterAngle : "",
           r.seconds);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace far_positions
