// A train of 130 crossing a full arena: the first arena at difficulty 3 with its wall ring standing,
// four players on the railway and 960 zombies on a grid over the room, chasing them onto the track.
// The arena's own train spawner sends the longest train (the engine, 128 cars and the last car,
// 9 steps apart) at once; the cars crush the walls and the zombies they touch, which are flung
// away, and smoke and pay as they go. Measured: the frames (through the game driver) from the
// engine's departure to the last car's end, against the same frames of the same arena with no
// train; both per frame against the 16.7 ms frame, and the slowest single frame of each (after
// the first also in the main thread's CPU time). Each twice: logic only (steps and the Draw
// events, no graphics device) and drawn (the whole frame drawn and presented through a headless
// OpenGL device, the GPU's work waited for). The players cannot fall and no wave comes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/driver_drawing.h"
#include "bench/ratio_reporter.h"
#include "game/game.h"
#include "runtime/world/instances/cobject.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int kTrainLength = 130;
// The engine and the first car leave in the first frame, the last car 128 x 9 frames later and
// it runs 400 frames.
constexpr int kFrames = 1 + (kTrainLength - 2) * 9 + 400;
constexpr int kZombies = 960, kColumns = 40;

// By (drawn, train): the slowest frame's ms and the frame (from 1); the same from the second frame
// on; the same in the main thread's CPU time; what was left at the end.
using Run = std::pair<bool, bool>;
std::map<Run, std::pair<double, int>> g_slowest, g_slowestLater, g_slowestLaterCpu;
std::map<Run, std::map<std::string, double>> g_counts;

// The main thread's CPU time in milliseconds: on a shared machine a frame's wall time also holds
// the time other programs had the core.
double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int32_t Count(GameDriver& game, const char* object) {
  return game.Call("instance_number", {double(Object_FindIndexByName(object))}).v.AsInt32();
}

// The first arena with its wave spawner set aside, four players standing on the railway and the
// zombies on a grid; the players, and the arena's train spawner in *spawner.
bool EnterArena(GameDriver& game, std::vector<int32_t>* players, int32_t* spawner) {
  if (!game.Boot("", true) || !game.StepUntilRoom("rm_profilemaker", 5)) return false;
  game.SetGlobal("difficulty", 3.0);
  game.CallScript("scr_difficultyStatsApply");
  game.SetGlobal("players", 4.0);
  for (const char* slot : {"p1char", "p2char", "p3char", "p4char"}) game.SetGlobal(slot, 1.0);
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  game.SetGlobal("rnd", 1.0);
  game.GotoRoom("rm_survival");
  if (!game.StepUntilRoom("rm_survival", 2)) return false;
  game.Call("instance_deactivate_object", {double(Object_FindIndexByName("obj_enemy_spawner_better"))});
  const std::vector<int32_t> spawners = game.Instances("obj_spawn_train");
  if (spawners.size() != 1 || Count(game, "obj_wallwood") == 0) return false;
  *spawner = spawners[0];
  const double trackY = game.InstanceVar(*spawner, "y").AsReal();
  const char* kSlots[4] = {"obj_player", "obj_player2", "obj_player3", "obj_player4"};
  for (int n = 0; n < 4; ++n) {
    std::vector<int32_t> have = game.Instances(kSlots[n]);
    const int32_t p = have.empty() ? game.Create(kSlots[n], 0, 0) : have[0];
    game.SetInstanceVar(p, "x", 400.0 + 400.0 * n);
    game.SetInstanceVar(p, "y", trackY);
    players->push_back(p);
  }
  for (int n = 0; n < kZombies; ++n)
    game.Create("obj_enemy", 32 + (n % kColumns) * 50.0, 32 + (n / kColumns) * 84.0);
  return Count(game, "obj_enemy") >= kZombies;
}

void CrossingFrames(benchmark::State& state, bool train, bool drawn) {
  DriverDrawing drawing(drawn);
  if (!drawing.Ok()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  GameDriver game;
  std::vector<int32_t> players;
  int32_t spawner = -1;
  if (!EnterArena(game, &players, &spawner)) {
    state.SkipWithError(("the arena did not fill: " + game.Error()).c_str());
    return;
  }
  game.SetInstanceVar(spawner, "maxtrainlength", double(kTrainLength));
  game.SetInstanceVar(spawner, "trainlength", double(kTrainLength));
  game.SetInstanceVar(spawner, "cooldown", 1.0);
  game.SetGlobal("traincomp", GameValue::Bool(train));
  const double walls = Count(game, "obj_wallwood");
  double slowest = 0;
  int frame = 0, slowestFrame = 0, laterFrame = 0;
  double later = 0, laterCpu = 0;
  int laterCpuFrame = 0;
  for (auto _ : state) {
    ++frame;
    for (int32_t p : players) game.SetInstanceVar(p, "hp", 1e9);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    if (!game.Step(1)) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    drawing.FinishFrame(game);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuMs() - cpuStart;
    if (frame > 1 && cpu > laterCpu) {
      laterCpu = cpu;
      laterCpuFrame = frame;
    }
    if (ms > slowest) {
      slowest = ms;
      slowestFrame = frame;
    }
    if (frame > 1 && ms > later) {
      later = ms;
      laterFrame = frame;
    }
  }
  const Run run{drawn, train};
  g_slowest[run] = {slowest, slowestFrame};
  g_slowestLater[run] = {later, laterFrame};
  g_slowestLaterCpu[run] = {laterCpu, laterCpuFrame};
  g_counts[run] = {{"zombies left", Count(game, "obj_enemy")},
                     {"walls left", Count(game, "obj_wallwood")},
                     {"walls at the start", walls},
                     {"cars left", Count(game, "obj_train1")}};
  state.counters["zombies_left"] = Count(game, "obj_enemy");
  state.counters["walls_left"] = Count(game, "obj_wallwood");
}

void BM_Railway_FramesOfATrainCrossing(benchmark::State& state) { CrossingFrames(state, true, false); }
BENCHMARK(BM_Railway_FramesOfATrainCrossing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Railway_FramesWithoutTrain(benchmark::State& state) { CrossingFrames(state, false, false); }
BENCHMARK(BM_Railway_FramesWithoutTrain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Railway_FramesOfATrainCrossing_Drawn(benchmark::State& state) { CrossingFrames(state, true, true); }
BENCHMARK(BM_Railway_FramesOfATrainCrossing_Drawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Railway_FramesWithoutTrain_Drawn(benchmark::State& state) { CrossingFrames(state, false, true); }
BENCHMARK(BM_Railway_FramesWithoutTrain_Drawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const std::string runs = "/iterations:" + std::to_string(kFrames) + "/real_time";
    const std::string with = "BM_Railway_FramesOfATrainCrossing" + runs, without = "BM_Railway_FramesWithoutTrain" + runs;
    const std::string withDrawn = "BM_Railway_FramesOfATrainCrossing_Drawn" + runs;
    const std::string withoutDrawn = "BM_Railway_FramesWithoutTrain_Drawn" + runs;
    reporter.Ratio("a frame of the 130-car train crossing (960 zombies, the wall ring) / the same frame without it (logic only)",
                   with, without);
    reporter.Ratio("the same, drawn through GL", withDrawn, withoutDrawn);
    reporter.Ratio("a frame of the train crossing: drawn through GL / logic only", withDrawn, with);
    reporter.AgainstFrame({with, withDrawn, without, withoutDrawn});
    for (const auto& [run, slowest] : g_slowest) {
      const bool train = run.second;
      printf("the slowest frame %s, %s (frame %d) / the 16.7 ms frame: %.4fx\n",
             train ? "of the crossing" : "without the train", run.first ? "drawn through GL" : "logic only",
             slowest.second, slowest.first / (1000.0 / 60));
      const auto& [ms, at] = g_slowestLater[run];
      printf("  the slowest after the first (frame %d) / the 16.7 ms frame: %.4fx\n", at, ms / (1000.0 / 60));
      const auto& [cpu, cpuAt] = g_slowestLaterCpu[run];
      printf("  the slowest after the first in CPU time (frame %d) / the 16.7 ms frame: %.4fx\n", cpuAt,
             cpu / (1000.0 / 60));
      for (const auto& [what, n] : g_counts[run]) printf("  %s: %.0f\n", what.c_str(), n);
    }
  });
}
