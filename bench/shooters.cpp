// The shooters in a late round: difficulty 8, four players, round 60 (L.E.O. chance 0.3, no
// bosses), the base's walls fallen. The wave spawner's own table is called until the units it
// brings (after the first-step replacements of bombers by cannoneers and of archers by laser
// gunners) hold 200 shooters: cannoneers, laser gunners, alpha bombers and L.E.O.s in the
// proportions the table gives; everything else it brought is taken away. The 200 stand in rings
// around the four players, all ready to attack, so that they wind up together and their grenades,
// bullets, missiles and explosions are alive at once.
//
// Measured: the 150 frames (through the game driver) from that start, which hold every kind's
// windup, burst and pause, against the 16.7 ms frame and against the same 150 frames with 200
// zombies standing in the same places; and the slowest single frame of each against the 16.7 ms
// frame, in wall time and in the main thread's CPU time (and after the first frame, which with a
// device also makes what the device draws with on first use). Each twice: logic only (steps and the
// Draw events, no graphics device) and drawn (the whole frame drawn and presented through a
// headless OpenGL device, the GPU's work waited for). The players cannot fall.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/driver_drawing.h"
#include "bench/ratio_reporter.h"
#include "game/game.h"
#include "runtime/world/instances/cobject.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int kFrames = 150;
constexpr int kShooters = 200;
const char* const kShooterKinds[] = {"obj_cannoneer", "obj_laser_gunner", "obj_alpha_bomber", "obj_leo"};

std::map<std::string, int> g_mix;  // the shooters the table brought, by kind
std::map<std::string, double> g_shots;
struct Slowest {
  double ms = 0;
  int frame = 0;
};
// The slowest frame by (drawn, shooting), in wall time, the same after the first frame, and in
// the main thread's CPU time.
std::map<std::pair<bool, bool>, Slowest> g_slowest, g_slowestLater, g_slowestCpu;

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
void DestroyQuietly(GameDriver& game, int32_t id) { game.Call("instance_destroy", {double(id), GameValue::Bool(false)}); }
bool IsShooter(const std::string& object) {
  for (const char* kind : kShooterKinds)
    if (object == kind) return true;
  return false;
}

// The late round, its walls gone and its four players at the quarter points of the room.
bool EnterLateRound(GameDriver& game, std::vector<int32_t>* players) {
  if (!game.Boot("", true) || !game.StepUntilRoom("rm_profilemaker", 5)) return false;
  game.SetGlobal("difficulty", 8.0);
  game.CallScript("scr_difficultyStatsApply");
  game.SetGlobal("players", 4.0);
  for (const char* slot : {"p1char", "p2char", "p3char", "p4char"}) game.SetGlobal(slot, 1.0);
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  game.SetGlobal("rnd", 60.0);
  game.SetGlobal("leoChance", 0.3);
  game.SetGlobal("bossprog", 0.0);
  game.GotoRoom("rm_survival");
  if (!game.StepUntilRoom("rm_survival", 2)) return false;
  for (int32_t wall : game.Instances("obj_wallwood")) DestroyQuietly(game, wall);
  const char* kSlots[4] = {"obj_player", "obj_player2", "obj_player3", "obj_player4"};
  for (int n = 0; n < 4; ++n) {
    std::vector<int32_t> have = game.Instances(kSlots[n]);
    const int32_t p = have.empty() ? game.Create(kSlots[n], 0, 0) : have[0];
    game.SetInstanceVar(p, "x", 2048.0 * (1 + 2 * (n % 2)) / 4);
    game.SetInstanceVar(p, "y", 2048.0 * (1 + 2 * (n / 2)) / 4);
    players->push_back(p);
  }
  return true;
}

// The spawner's table called until its units hold the shooters; the rest taken away. The
// spawner's own wave never comes (its cooldown is held off), so that none falls in the frames.
bool GatherShooters(GameDriver& game, std::vector<int32_t>* shooters) {
  const std::vector<int32_t> spawners = game.Instances("obj_enemy_spawner_better");
  if (spawners.empty()) return false;
  const int32_t spawner = spawners[0];
  game.SetInstanceVar(spawner, "maxenemies", 1e9);
  game.SetInstanceVar(spawner, "cooldown", 1e9);
  game.SetGlobal("req", 1e9);
  const std::vector<int32_t> keep = game.AllInstances();
  std::map<int32_t, bool> before;
  for (int32_t id : keep) before[id] = true;
  for (int round = 0; round < 40 && int(shooters->size()) < kShooters; ++round) {
    for (int call = 0; call < 300; ++call) game.CallScript("scr_spawnememyGOOD", {}, spawner);
    // One frame: the bombers and archers that a stronger unit replaces are replaced in it.
    if (!game.Step(1)) return false;
    // A shooter kept from an earlier call can have fallen in this frame (a train crossing the arena).
    const std::vector<int32_t> now = game.AllInstances();
    const std::set<int32_t> alive(now.begin(), now.end());
    std::erase_if(*shooters, [&](int32_t id) { return !alive.count(id); });
    for (int32_t id : now) {
      if (before.count(id)) continue;
      const std::string object = game.ObjectName(id);
      if (IsShooter(object) && int(shooters->size()) < kShooters) {
        shooters->push_back(id);
        before[id] = true;
      } else if (!object.empty()) {
        DestroyQuietly(game, id);  // what the spawner brought beside the shooters, and its traces
      }
    }
  }
  return int(shooters->size()) == kShooters;
}

// The units in rings around the players, 50 to a player, 60 to 90 px from them, ready to attack.
void Surround(GameDriver& game, const std::vector<int32_t>& units, const std::vector<int32_t>& players) {
  for (size_t n = 0; n < units.size(); ++n) {
    const int32_t p = players[n % 4];
    const double angle = double(n / 4) * 360.0 / 50.0, radius = 60 + 30.0 * double(n % 3) / 2;
    game.SetInstanceVar(units[n], "x",
                        game.InstanceVar(p, "x").AsReal() + game.Call("lengthdir_x", {radius, angle}).AsReal());
    game.SetInstanceVar(units[n], "y",
                        game.InstanceVar(p, "y").AsReal() + game.Call("lengthdir_y", {radius, angle}).AsReal());
    for (const char* counter : {"windup", "loops", "delay"}) game.SetInstanceVar(units[n], counter, 0.0);
    game.SetInstanceVar(units[n], "cooldown", 1.0);
  }
}

void RoundFrames(benchmark::State& state, bool shooting, bool drawn) {
  DriverDrawing drawing(drawn);
  if (!drawing.Ok()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  GameDriver game;
  std::vector<int32_t> players, units;
  if (!EnterLateRound(game, &players) || !GatherShooters(game, &units)) {
    state.SkipWithError(("the late round did not gather its shooters: " + game.Error()).c_str());
    return;
  }
  if (!shooting) {  // the same places held by zombies
    for (int32_t& id : units) {
      const double x = game.InstanceVar(id, "x").AsReal(), y = game.InstanceVar(id, "y").AsReal();
      DestroyQuietly(game, id);
      id = game.Create("obj_enemy", x, y);
    }
  }
  // The mix of one run (the logic-only one): the drawn run meets the same table.
  if (shooting && !drawn) {
    g_mix.clear();
    for (int32_t id : units) ++g_mix[game.ObjectName(id)];
  }
  Surround(game, units, players);
  // The players' panels are drawn in the default font, made on its first use; the runner makes it
  // on its first screen, long before a round, but the driver has drawn nothing yet: it is made
  // here, outside the frames (a width asked of it changes no state of the game).
  game.Call("string_width", {GameValue::Text("0")});
  std::map<std::string, double> peak;
  Slowest slowest, slowestLater, slowestCpu;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    for (int32_t p : players)
      for (const char* health : {"player_maxhp", "hp"}) game.SetInstanceVar(p, health, 1e9);
    if (!game.Step(1)) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    drawing.FinishFrame(game);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuMs() - cpuStart;
    if (ms > slowest.ms) slowest = {ms, frame};
    if (frame > 1 && ms > slowestLater.ms) slowestLater = {ms, frame};
    if (cpu > slowestCpu.ms) slowestCpu = {cpu, frame};
    for (const char* shot : {"obj_grenade", "obj_enemy_bullet", "obj_enemyMissle", "obj_explosion"})
      peak[shot] = std::max(peak[shot], double(Count(game, shot)));
  }
  for (const auto& [shot, n] : peak) state.counters[std::string("peak_") + shot.substr(4)] = n;
  if (Count(game, "obj_parent") != 4) state.SkipWithError("a player fell during the frames");
  if (shooting && !drawn) g_shots = peak;
  g_slowest[{drawn, shooting}] = slowest;
  g_slowestLater[{drawn, shooting}] = slowestLater;
  g_slowestCpu[{drawn, shooting}] = slowestCpu;
}

void BM_LateRound_200ShootersFiring(benchmark::State& state) { RoundFrames(state, true, false); }
BENCHMARK(BM_LateRound_200ShootersFiring)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_LateRound_200ZombiesStanding(benchmark::State& state) { RoundFrames(state, false, false); }
BENCHMARK(BM_LateRound_200ZombiesStanding)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_LateRound_200ShootersFiring_Drawn(benchmark::State& state) { RoundFrames(state, true, true); }
BENCHMARK(BM_LateRound_200ShootersFiring_Drawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_LateRound_200ZombiesStanding_Drawn(benchmark::State& state) { RoundFrames(state, false, true); }
BENCHMARK(BM_LateRound_200ZombiesStanding_Drawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const std::string firing = "BM_LateRound_200ShootersFiring/iterations:150/real_time";
    const std::string zombies = "BM_LateRound_200ZombiesStanding/iterations:150/real_time";
    const std::string firingDrawn = "BM_LateRound_200ShootersFiring_Drawn/iterations:150/real_time";
    const std::string zombiesDrawn = "BM_LateRound_200ZombiesStanding_Drawn/iterations:150/real_time";
    printf("\nthe shooters the spawner's table brought:");
    for (const auto& [kind, n] : g_mix) printf(" %s %d", kind.c_str(), n);
    printf("\nat most alive at once while they fired:");
    for (const auto& [shot, n] : g_shots) printf(" %s %.0f", shot.c_str(), n);
    printf("\n");
    reporter.Ratio("a frame of the 200 shooters firing / the same frame with 200 zombies (logic only)", firing, zombies);
    reporter.Ratio("a frame of the 200 shooters firing / the same frame with 200 zombies (drawn through GL)",
                   firingDrawn, zombiesDrawn);
    reporter.Ratio("a frame of the 200 shooters firing: drawn through GL / logic only", firingDrawn, firing);
    reporter.AgainstFrame({firing, firingDrawn, zombies, zombiesDrawn});
    for (const auto& [key, slow] : g_slowest)
      printf("the slowest frame of the %s, %s (frame %d) / the 16.7 ms frame: %.4fx\n",
             key.second ? "shooters" : "zombies", key.first ? "drawn through GL" : "logic only", slow.frame,
             slow.ms / (1000.0 / 60));
    for (const auto& [key, slow] : g_slowestLater)
      printf("the slowest frame after the first of the %s, %s (frame %d) / the 16.7 ms frame: %.4fx\n",
             key.second ? "shooters" : "zombies", key.first ? "drawn through GL" : "logic only", slow.frame,
             slow.ms / (1000.0 / 60));
    for (const auto& [key, slow] : g_slowestCpu)
      printf("the slowest frame of the %s, %s, in the main thread's CPU time (frame %d) / the 16.7 ms frame: %.4fx\n",
             key.second ? "shooters" : "zombies", key.first ? "drawn through GL" : "logic only", slow.frame,
             slow.ms / (1000.0 / 60));
  });
}
