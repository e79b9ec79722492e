// A train of 130 crossing a full arena: the first arena at difficulty 3 with its wall ring standing,
// four players on the railway and 960 zombies on a grid over the room, chasing them onto the track.
// The arena's own train spawner sends the longest train (the engine, 128 cars and the last car,
// 9 steps apart) at once; the cars crush the walls and the zombies they touch, which are flung
// away, and smoke and pay as they go. Measured: the frames (steps and drawing, headless back end,
// through the game driver) from the engine's departure to the last car's end, against the same
// frames of the same arena with no train; both per frame against the 16.7 ms frame, and the
// slowest single frame of each (after the first also in the main thread's CPU time). The players
// cannot fall and no wave comes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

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

std::map<bool, std::pair<double, int>> g_slowest;  // ms and the frame (from 1), by train
std::map<bool, std::pair<double, int>> g_slowestLater;  // the same from the second frame on
std::map<bool, std::pair<double, int>> g_slowestLaterCpu;  // the same in the main thread's CPU time
std::map<bool, std::map<std::string, double>> g_counts;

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

void CrossingFrames(benchmark::State& state, bool train) {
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
    game.DrawEvents();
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
  g_slowest[train] = {slowest, slowestFrame};
  g_slowestLater[train] = {later, laterFrame};
  g_slowestLaterCpu[train] = {laterCpu, laterCpuFrame};
  g_counts[train] = {{"zombies left", Count(game, "obj_enemy")},
                     {"walls left", Count(game, "obj_wallwood")},
                     {"walls at the start", walls},
                     {"cars left", Count(game, "obj_train1")}};
  state.counters["zombies_left"] = Count(game, "obj_enemy");
  state.counters["walls_left"] = Count(game, "obj_wallwood");
}

void BM_Railway_FramesOfATrainCrossing(benchmark::State& state) { CrossingFrames(state, true); }
BENCHMARK(BM_Railway_FramesOfATrainCrossing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Railway_FramesWithoutTrain(benchmark::State& state) { CrossingFrames(state, false); }
BENCHMARK(BM_Railway_FramesWithoutTrain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const std::string with = "BM_Railway_FramesOfATrainCrossing/iterations:" + std::to_string(kFrames) + "/real_time";
    const std::string without = "BM_Railway_FramesWithoutTrain/iterations:" + std::to_string(kFrames) + "/real_time";
    reporter.Ratio("a frame of the 130-car train crossing (960 zombies, the wall ring) / the same frame without it",
                   with, without);
    reporter.AgainstFrame({with, without});
    for (const auto& [train, slowest] : g_slowest) {
      printf("the slowest frame %s (frame %d) / the 16.7 ms frame: %.4fx\n",
             train ? "of the crossing" : "without the train", slowest.second, slowest.first / (1000.0 / 60));
      const auto& [ms, at] = g_slowestLater[train];
      printf("  the slowest after the first (frame %d) / the 16.7 ms frame: %.4fx\n", at, ms / (1000.0 / 60));
      const auto& [cpu, cpuAt] = g_slowestLaterCpu[train];
      printf("  the slowest after the first in CPU time (frame %d) / the 16.7 ms frame: %.4fx\n", cpuAt,
             cpu / (1000.0 / 60));
      for (const auto& [what, n] : g_counts[train]) printf("  %s: %.0f\n", what.c_str(), n);
    }
  });
}
