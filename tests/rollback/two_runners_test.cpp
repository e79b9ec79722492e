// Two runner processes play a two-player rollback game against each other over loopback UDP,
// with 50 ms of extra latency each way, change rooms on the same frame, and must end frame 300
// in the same state.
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
#include <vector>

#include "runtime/world/dispatch/event.h"
#include "tests/support/loopback_port.h"
#include "tests/support/spawn_process.h"
#include "tests/support/test_waits.h"
#include "tools/datafile/writer.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The fixture game the runner's routines expect: code 0 obj_boot's Create, code 1 the managed
// obj_player's Step, code 2 obj_boot's Step; a room holding obj_boot (persistent) on its instance
// layer, and a second room the game changes to in a running frame.
void WriteGame(const std::string& path) {
  datafile::DataFileWriter w;
  const int bootCreate = w.AddCode("bdl_Object_obj_boot_Create_0");
  const int playerStep = w.AddCode("bdl_Object_obj_player_Step_0");
  const int bootStep = w.AddCode("bdl_Object_obj_boot_Step_0");
  datafile::ObjectSpec boot, player;
  boot.name = "obj_boot";
  boot.events = {{EVENT_CREATE, 0, bootCreate}, {EVENT_STEP, 0, bootStep}};
  boot.persistent = true;
  player.name = "obj_player";
  player.managed = true;
  player.events = {{EVENT_STEP, 0, playerStep}};
  datafile::AddObjects(w, {boot, player});
  datafile::RoomSpec room;
  room.name = "rm_play";
  room.width = room.height = 128;
  room.speed = 60;
  room.instances = {{8, 8, 0, 100001}};
  datafile::LayerSpec instances;  // the players are created on the "Instances" layer
  instances.name = "Instances";
  instances.id = 1;
  instances.instances = {100001};
  room.layers = {instances};
  datafile::RoomSpec second = room;
  second.name = "rm_second";
  second.instances = {};
  second.layers[0].instances = {};
  datafile::AddRooms(w, {room, second});
  w.GeneralInfo().roomOrder = {0, 1};
  w.GeneralInfo().lastInstanceId = 100001;
  ASSERT_TRUE(w.WriteFile(path));
}

struct Runner {
  pid_t pid = 0;
  fs::path out, err, result;
};

Runner Start(const fs::path& dir, const std::string& game, int player, uint16_t local, uint16_t peer, bool paced) {
  Runner r;
  const std::string tag = "p" + std::to_string(player);
  r.out = dir / (tag + ".out");
  r.err = dir / (tag + ".err");
  r.result = dir / (tag + ".result");
  std::vector<std::string> args = {SW_ROLLBACK_PEER_RUNNER,
                                   "-game",
                                   game,
                                   "-noaudio",
                                   "rollback_peer=127.0.0.1:" + std::to_string(peer),
                                   "rollback_port=" + std::to_string(local),
                                   "rollback_player=" + std::to_string(player),
                                   "rollback_key=424242"};
  // An unpaced runner whose frames draw next to nothing polls its session thousands of times a
  // second; its frame cap is out of reach, so that it cannot end the game on its own before
  // frame 300. A paced one stops by itself a minute in.
  std::vector<std::string> env = {"STONEWAKE_ROLLBACK_RESULT=" + r.result.string(), "LSAN_OPTIONS=detect_leaks=0",
                                  paced ? "STONEWAKE_MAX_FRAMES=3600" : "STONEWAKE_MAX_FRAMES=100000000"};
  if (!paced) env.push_back("STONEWAKE_NO_PACING=1");
  r.pid = Test_SpawnProcess(args, env, r.out.string(), r.err.string());
  EXPECT_NE(r.pid, 0);
  return r;
}

// How the process ended; one still running after kTestHangSeconds is killed (a hang guard only:
// the two end together at frame 300, seconds in).
Test_ProcessEnd Wait(pid_t pid) {
  const Test_ProcessEnd end = Test_WaitForProcess(pid, Test_HangDeadline());
  return end.ended ? end : Test_KillProcess(pid);
}

TEST(RollbackRunners, TwoProcessesOnLoopbackPlayThreeHundredFramesWithDelayAndAgree) {
  const fs::path dir = fs::temp_directory_path() / ("sw_rollback_runners_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string game = (dir / "game.win").string();
  WriteGame(game);
  const uint16_t port0 = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  const uint16_t port1 = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  // One side keeps the frame's pace, the other runs as fast as it can: the paced one is the peer
  // the fast one outruns, and both must still end together.
  Runner runners[2] = {Start(dir, game, 0, port0, port1, true), Start(dir, game, 1, port1, port0, false)};
  Test_ProcessEnd ends[2];
  for (int p = 0; p < 2; ++p) ends[p] = Wait(runners[p].pid);
  std::string results[2];
  for (int p = 0; p < 2; ++p) {
    const std::string out = ReadAll(runners[p].out), err = ReadAll(runners[p].err);
    if (out.find("Entering main loop") == std::string::npos) {
      fs::remove_all(dir);
      GTEST_SKIP() << "no off-screen graphics device here: " << out << err;
    }
    EXPECT_EQ(ends[p].ExitCode(), 0) << "player " << p << " (" << ends[p].how << "):\n" << out << err;
    results[p] = ReadAll(runners[p].result);
    EXPECT_EQ(results[p].rfind("frame 300 instances 2 checksum ", 0), 0u) << "player " << p << ": " << results[p]
                                                                            << "\n" << out << err;
  }
  EXPECT_EQ(results[0], results[1]);
  // Both sides changed rooms on the same frame.
  for (int p = 0; p < 2; ++p) {
    const std::string out = ReadAll(runners[p].out);
    EXPECT_NE(out.find("Success sync_on_frame: 150, change room to 1."), std::string::npos) << "player " << p << ":\n"
                                                                                          << out;
    EXPECT_EQ(out.find("Failed sync_on_frame"), std::string::npos) << "player " << p;
  }
  // The scripted keys reached both players' state: a player whose inputs were all zero folds to 0.
  for (const char* none : {" acc=0 ", " acc=0\n"}) EXPECT_EQ(results[0].find(none), std::string::npos) << results[0];
  fs::remove_all(dir);
}

}  // namespace
