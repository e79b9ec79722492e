// The runner as a process on the packed game, off screen, through the shop and its sub-shops with
// no pointer over any button: the rows of buttons between the rooms (Guns, Turrets, Perks, Fight,
// Class, Setup, Parade; the sub-shops' Shop) show the same pixels in every frame saved over 90
// frames. Their sprites' second frame is the lighter face of the hover, and the buttons played
// the two as an animation, lit about 26 frames and dark 27, wherever the pointer was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/screenshot.h"
#include "tests/support/spawn_process.h"
#include "tests/support/test_waits.h"

namespace word_buttons {

namespace fs = std::filesystem;

// The band of the screen that holds the rows of buttons at the top of each shop room (their
// shadows included), right of the money and gold counters.
constexpr int kBandLeft = 130, kBandTop = 76, kBandRight = 1280, kBandBottom = 200;

// Each room is entered from the main shop, as a player enters it, and kept 200 frames; its frames
// 90 to 180 after the entry are saved, one in six.
struct Room {
  const char* name;
  int entered;  // the frame at whose end the game goes there
};
constexpr Room kRooms[] = {{"rm_shop", 30}, {"rm_gunshop", 230}, {"rm_turretshop", 430}, {"rm_bossshop", 630},
                           {"rm_pshop", 830}};
constexpr int kFirstShot = 90, kShots = 10, kShotEvery = 10, kRoomFrames = 200;

TEST(StonewakeWordButtons, WithNoPointerOverThemTheButtonsBetweenTheRoomsHoldStillForNinetyFrames) {
  const fs::path dir = fs::temp_directory_path() / ("sw_word_buttons_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string rooms = "STONEWAKE_ROOM=", shots = "STONEWAKE_SCREENSHOT=";
  for (const Room& r : kRooms) {
    rooms += std::to_string(r.entered) + ":" + r.name + ",";
    for (int k = 0; k < kShots; ++k) {
      const int frame = r.entered + kFirstShot + k * kShotEvery;
      shots += std::to_string(frame) + ":" + (dir / (std::to_string(frame) + ".png")).string() + ",";
    }
  }
  rooms.pop_back(), shots.pop_back();
  const int frames = kRooms[std::size(kRooms) - 1].entered + kRoomFrames;
  const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
  const pid_t pid = Test_SpawnProcess(
      {SW_STONEWAKE, "-noaudio", "-game", SW_GAME_DATA_FILE},
      {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=detect_leaks=0", "STONEWAKE_NO_PACING=1",
       "STONEWAKE_MAX_FRAMES=" + std::to_string(frames), "XDG_DATA_HOME=" + (dir / "saves").string(), rooms, shots},
      out, err);
  ASSERT_NE(pid, 0);
  // The frames are counted; the wait is a hang guard only.
  Test_ProcessEnd end = Test_WaitForProcess(pid, Test_HangDeadline(), std::chrono::milliseconds(50));
  const bool ended = end.ended;
  if (!ended) end = Test_KillProcess(pid);
  const std::string said = Test_ReadFile(out);
  if (said.find("Entering main loop") == std::string::npos && ended)
    GTEST_SKIP() << "no off-screen graphics device here (" << end.how << "): " << said << Test_ReadFile(err);
  ASSERT_TRUE(ended) << "the game was still running after " << kTestHangSeconds << " s";
  ASSERT_EQ(end.ExitCode(), 0) << end.how << ":\n" << Test_ReadFile(err);
  for (const Room& r : kRooms) {
    SCOPED_TRACE(r.name);
    EXPECT_NE(said.find(std::string("to ") + r.name), std::string::npos) << "the room was not entered";
    std::vector<uint8_t> first;
    for (int k = 0; k < kShots; ++k) {
      const int frame = r.entered + kFirstShot + k * kShotEvery;
      Screenshot shot;
      ASSERT_TRUE(shot.Read(dir / (std::to_string(frame) + ".png"))) << "frame " << frame;
      const std::vector<uint8_t> band = shot.Region(kBandLeft, kBandTop, kBandRight, kBandBottom);
      if (k == 0) first = band;
      EXPECT_TRUE(band == first) << "the buttons at frame " << frame << " differ from frame "
                                 << r.entered + kFirstShot;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace word_buttons
