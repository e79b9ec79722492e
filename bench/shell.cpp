// The runner shell's costs, each against a baseline measured in the same run:
// - the frame loop's own work per frame with pacing off, in a running empty room, against a
//   plain loop that only reads the clock each frame (frames per second printed for both);
// - the start-up from exec to the end of the first Step of a writer-built game with 500 objects
//   and 20 rooms (stonewake with STONEWAKE_MAX_FRAMES=1, run to its exit), against the same
//   runner on an empty game, and against starting /bin/true.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/run_program.h"
#include "runtime/core/console.h"
#include "runtime/data/load_game.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

namespace {

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / ("sw_bench_shell_" + std::to_string(getpid()) + "_" + name))
      .string();
}

// A game of `objects` objects (each with an empty Step event's code entry) and `rooms` rooms of
// 10 placed instances each.
std::string WriteGame(const char* name, int objects, int rooms) {
  datafile::DataFileWriter w;
  std::vector<datafile::ObjectSpec> objectRecords(static_cast<size_t>(objects));
  for (int i = 0; i < objects; ++i) {
    objectRecords[size_t(i)].name = "obj_" + std::to_string(i);
    objectRecords[size_t(i)].events = {{3, 0, w.AddCode("bdl_Object_obj_" + std::to_string(i) + "_Step_0")}};
  }
  datafile::AddObjects(w, objectRecords);
  std::vector<datafile::RoomSpec> roomSpecs(static_cast<size_t>(rooms));
  std::vector<int32_t> order;
  int32_t id = 100001;
  for (int r = 0; r < rooms; ++r) {
    roomSpecs[size_t(r)].name = "rm_" + std::to_string(r);
    for (int i = 0; i < 10 && objects > 0; ++i) roomSpecs[size_t(r)].instances.push_back({i * 8, 8, (r * 10 + i) % objects, id++});
    order.push_back(r);
  }
  if (rooms > 0) {
    datafile::AddRooms(w, roomSpecs);
    w.GeneralInfo().roomOrder = order;
  }
  std::string path = TempPath(name);
  if (!w.WriteFile(path)) abort();
  return path;
}

// ---- the frame loop ------------------------------------------------------------------------------

void StartEmptyRoomGame() {
  static bool started = false;
  if (started) return;
  started = true;
  Runner_StartupFlags().headless = true;
  Runner_StartupFlags().noAudio = true;
  Startup_InitRuntime();
  Runner_StartupFlags().gamePath = WriteGame("empty_room.win", 0, 1);
  if (!Startup_LoadGame()) abort();
  Run_TestAids() = FrameTestAids{};
  Run_TestAids().noPacing = true;
  Run_Start();
  if (!g_RunRoom || !Runner_State().running) abort();
}

void BM_FrameLoop_EmptyRoom(benchmark::State& state) {
  StartEmptyRoomGame();
  for (auto _ : state) benchmark::DoNotOptimize(Run_Frame());
  if (!Runner_State().running) state.SkipWithError("the game stopped");
}
BENCHMARK(BM_FrameLoop_EmptyRoom);

// The baseline: a loop that does nothing per frame but read the clock.
void BM_FrameLoop_ClockOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_FrameLoop_ClockOnly);

// ---- start-up ---------------------------------------------------------------------------------

void RunToExit(benchmark::State& state, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  if (!Bench_RunToExit(args, env)) state.SkipWithError("the program did not start or failed");
}

const std::vector<std::string> kOneFrame = {"STONEWAKE_MAX_FRAMES=1", "STONEWAKE_NO_PACING=1"};

void BM_Startup_500Objects20Rooms(benchmark::State& state) {
  static const std::string game = WriteGame("big.win", 500, 20);
  for (auto _ : state) RunToExit(state, {SW_STONEWAKE, "-noaudio", "-game", game}, kOneFrame);
}
BENCHMARK(BM_Startup_500Objects20Rooms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Startup_EmptyGame(benchmark::State& state) {
  static const std::string game = WriteGame("empty.win", 0, 0);
  for (auto _ : state) RunToExit(state, {SW_STONEWAKE, "-noaudio", "-game", game}, kOneFrame);
}
BENCHMARK(BM_Startup_EmptyGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Startup_BinTrue(benchmark::State& state) {
  for (auto _ : state) RunToExit(state, {"/bin/true"}, {});
}
BENCHMARK(BM_Startup_BinTrue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("frame loop, empty room, pacing off: frame time / clock-read-only loop time",
                   "BM_FrameLoop_EmptyRoom", "BM_FrameLoop_ClockOnly");
    auto frame = reporter.perIteration.find("BM_FrameLoop_EmptyRoom");
    if (frame != reporter.perIteration.end()) printf("frames per second, pacing off: %.0f\n", 1e9 / frame->second);
    reporter.Ratio("start-up to the first Step, 500 objects and 20 rooms / an empty game",
                   "BM_Startup_500Objects20Rooms/iterations:10/real_time", "BM_Startup_EmptyGame/iterations:10/real_time");
    reporter.Ratio("start-up to the first Step, 500 objects and 20 rooms / starting /bin/true",
                   "BM_Startup_500Objects20Rooms/iterations:10/real_time", "BM_Startup_BinTrue/iterations:10/real_time");
  });
}
