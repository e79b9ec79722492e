// The Boss Bomber's death in the first arena: four players stand inside the base's south wall,
// the boss just outside it, and 60 frames run first (the arena's first frames pay for what is
// made once). A player explosion finishes the boss in the first measured frame, so that its
// Destroy makes 150 bombers at once (each with its Create and its rolls); in the frames that
// follow the bombers crowd, walk to the walls and throw at them (their first throws come once
// their cooldown of 120 has run out), and the grenades burst on the walls.
//
// Measured (steps and drawing, headless back end, through the game driver): the frame of the
// burst and the 300 frames after it, against the 16.7 ms frame and against the same frames with
// the boss left alive (no burst); and the slowest frame after the burst. The players cannot fall.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/world/instances/cobject.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int kFrames = 301, kWarmUp = 60;  // the burst's frame and the 300 after it
constexpr double kFrame = 1000.0 / 60;

struct Measured {
  double burst = 0;       // ms of the first frame
  double firstSecond = 0;  // ms of the 60 frames after it, in all
  double slowest = 0;
  int slowestFrame = 0;
  double peakBombers = 0, peakGrenades = 0, peakExplosions = 0;
  size_t grenadesThrown = 0;
};
std::map<bool, Measured> g_measured;  // by whether the boss died

int32_t Count(GameDriver& game, const char* object) {
  return game.Call("instance_number", {double(Object_FindIndexByName(object))}).v.AsInt32();
}

// The arena with its walls, its four players inside the south wall and no wave of its own.
bool EnterArena(GameDriver& game, std::vector<int32_t>* players) {
  if (!game.Boot("", true) || !game.StepUntilRoom("rm_profilemaker", 5)) return false;
  game.SetGlobal("difficulty", 3.0);
  game.CallScript("scr_difficultyStatsApply");
  game.SetGlobal("players", 4.0);
  for (const char* slot : {"p1char", "p2char", "p3char", "p4char"}) game.SetGlobal(slot, 1.0);
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  game.SetGlobal("walls", GameValue::Bool(true));
  game.SetGlobal("wall_level", 3.0);
  game.SetGlobal("rnd", 10.0);
  game.SetGlobal("req", 1e9);
  game.GotoRoom("rm_survival");
  if (!game.StepUntilRoom("rm_survival", 2)) return false;
  for (int32_t spawner : game.Instances("obj_enemy_spawner_better"))
    game.Call("instance_destroy", {double(spawner), GameValue::Bool(false)});
  const char* kSlots[4] = {"obj_player", "obj_player2", "obj_player3", "obj_player4"};
  for (int n = 0; n < 4; ++n) {
    std::vector<int32_t> have = game.Instances(kSlots[n]);
    const int32_t p = have.empty() ? game.Create(kSlots[n], 0, 0) : have[0];
    game.SetInstanceVar(p, "x", 380.0 + 60 * n);
    game.SetInstanceVar(p, "y", 500.0);
    players->push_back(p);
  }
  return true;
}

void BossFrames(benchmark::State& state, bool dies) {
  GameDriver game;
  std::vector<int32_t> players;
  if (!EnterArena(game, &players)) {
    state.SkipWithError(("the arena did not start: " + game.Error()).c_str());
    return;
  }
  const int32_t boss = game.Create("obj_boss_bomber", 464, 620);
  for (int n = 0; n < kWarmUp; ++n) {
    for (int32_t p : players) game.SetInstanceVar(p, "hp", 1e9);
    if (!game.Step(1)) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    game.DrawEvents();
  }
  Measured m;
  std::set<int32_t> grenades;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t p : players)
      for (const char* health : {"player_maxhp", "hp"}) game.SetInstanceVar(p, health, 1e9);
    if (frame == 1 && dies) {  // the blast that finishes it lands in this frame's collisions
      game.SetInstanceVar(boss, "hp", 0.5);
      const int32_t blast = game.Create("obj_player_explosion", 464, 620);
      game.SetInstanceVar(blast, "damage", 100.0);
    }
    if (!game.Step(1)) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    game.DrawEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (frame == 1) m.burst = ms;
    if (frame > 1 && frame <= 61) m.firstSecond += ms;
    if (frame > 1 && ms > m.slowest) {
      m.slowest = ms;
      m.slowestFrame = frame;
    }
    m.peakBombers = std::max(m.peakBombers, double(Count(game, "obj_bomber")));
    m.peakGrenades = std::max(m.peakGrenades, double(Count(game, "obj_grenade")));
    for (int32_t g : game.Instances("obj_grenade")) grenades.insert(g);
    m.peakExplosions = std::max(m.peakExplosions, double(Count(game, "obj_explosion")));
  }
  if (Count(game, "obj_parent") != 4) state.SkipWithError("a player fell during the frames");
  if (dies && m.peakBombers < 150) state.SkipWithError("the boss did not burst into its bombers");
  state.counters["peak_bombers"] = m.peakBombers;
  state.counters["peak_grenades"] = m.peakGrenades;
  state.counters["peak_explosions"] = m.peakExplosions;
  m.grenadesThrown = grenades.size();
  g_measured[dies] = m;
}

void BM_BossBomber_DiesInto150Bombers(benchmark::State& state) { BossFrames(state, true); }
BENCHMARK(BM_BossBomber_DiesInto150Bombers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_BossBomber_LeftAlive(benchmark::State& state) { BossFrames(state, false); }
BENCHMARK(BM_BossBomber_LeftAlive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const std::string dies = "BM_BossBomber_DiesInto150Bombers/iterations:301/real_time";
    const std::string alive = "BM_BossBomber_LeftAlive/iterations:301/real_time";
    printf("\n");
    reporter.Ratio("a frame of the burst and the 300 after it / the same frames with the boss alive", dies, alive);
    for (const std::string& name : {dies, alive}) {
      auto it = reporter.perIteration.find(name);
      if (it != reporter.perIteration.end())
        printf("%s, mean frame / the 16.7 ms frame: %.4fx\n", name.c_str(), it->second / kFrame);
    }
    for (const auto& [died, m] : g_measured) {
      const char* what = died ? "the burst" : "the boss alive";
      printf("%s: first frame / the 16.7 ms frame: %.4fx; mean of the 60 frames after it / the 16.7 ms frame:"
             " %.4fx; slowest later frame (%d) / the 16.7 ms frame: %.4fx; at most %.0f bombers, %.0f grenades and"
             " %.0f explosions at once, %zu grenades thrown\n",
             what, m.burst / kFrame, m.firstSecond / 60 / kFrame, m.slowestFrame, m.slowest / kFrame, m.peakBombers,
             m.peakGrenades, m.peakExplosions, m.grenadesThrown);
    }
    auto d = g_measured.find(true), a = g_measured.find(false);
    if (d != g_measured.end() && a != g_measured.end() && a->second.burst > 0)
      printf("the burst's frame / the same frame with the boss alive: %.2fx\n", d->second.burst / a->second.burst);
  });
}
