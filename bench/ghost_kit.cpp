// The ghost kit's burst in a full arena, on the headless back end through the game driver: the
// first arena with 500 enemies standing in a grid round player one, and the step in which player
// one throws the burst (scr_ghostbomb: 300 possession orbs made at once, which fly out and meet the
// enemies nearest it; an enemy an orb possesses turns into an ally where the enemies' possession
// event exists), against the same step of the same arena without the burst, and against the
// 16.7 ms frame. Every measured step starts from the same arena: the orbs and allies of the last
// burst gone, as many enemies made again on the grid as it turned.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/ratio_reporter.h"
#include "game/game.h"
#include "runtime/world/instances/cobject.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int kEnemies = 500, kColumns = 25;
constexpr double kSpacing = 40, kCentreX = 1024, kCentreY = 1024;

int32_t ObjectIndex(const char* object) { return Object_FindIndexByName(object); }
int32_t Count(GameDriver& game, const char* object) {
  return game.Call("instance_number", {double(ObjectIndex(object))}).v.AsInt32();
}
void RemoveAll(GameDriver& game, const char* object) {
  for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
}

struct Arena {
  GameDriver game;
  int32_t thrower = -1;
  std::vector<std::pair<double, double>> places;  // the enemies' places on the grid
};

// The first arena with its spawner set aside, player one in its middle with the health to stand
// every bite, and 500 enemies that do not walk in a 25 x 20 grid round it.
bool EnterArena(Arena& a) {
  GameDriver& game = a.game;
  if (!game.Boot("", true) || !game.StepUntilRoom("rm_profilemaker", 5)) return false;
  game.SetGlobal("difficulty", 1.0);
  game.CallScript("scr_difficultyStatsApply");
  game.SetGlobal("players", 1.0);
  game.SetGlobal("p1char", 0.0);  // no class step: player one only throws the burst
  game.SetGlobal("rnd", 1.0);
  game.SetGlobal("gunlvl", 1.0);
  game.GotoRoom("rm_survival");
  if (!game.StepUntilRoom("rm_survival", 2)) return false;
  game.Call("instance_deactivate_object", {double(ObjectIndex("obj_enemy_spawner_better"))});
  const std::vector<int32_t> players = game.Instances("obj_player");
  if (players.empty()) return false;
  a.thrower = players[0];
  game.SetInstanceVar(a.thrower, "x", kCentreX);
  game.SetInstanceVar(a.thrower, "y", kCentreY);
  const int rows = kEnemies / kColumns;
  for (int n = 0; n < kEnemies; ++n) {
    const double x = kCentreX + (n % kColumns - (kColumns - 1) / 2.0) * kSpacing;
    const double y = kCentreY + (n / kColumns - (rows - 1) / 2.0) * kSpacing;
    a.places.emplace_back(x, y);
  }
  return true;
}

// The arena as every measured step starts it: no orbs or allies, every enemy standing.
void Reset(Arena& a) {
  GameDriver& game = a.game;
  for (const char* object : {"obj_possession", "obj_good_enemy", "obj_good_big_enemy"}) RemoveAll(game, object);
  const std::vector<int32_t> standing = game.Instances("obj_enemy");
  for (size_t n = standing.size(); n < a.places.size(); ++n) {
    const int32_t e = game.Create("obj_enemy", a.places[n].first, a.places[n].second);
    game.SetInstanceVar(e, "spd", 0.0);
  }
  game.SetInstanceVar(a.thrower, "hp", 1e9);
  game.SetInstanceVar(a.thrower, "grenades", 1.0);
}

void ArenaStep(benchmark::State& state, bool burst) {
  Arena a;
  if (!EnterArena(a)) {
    state.SkipWithError(("the arena did not fill: " + a.game.Error()).c_str());
    return;
  }
  double orbs = 0, allies = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Reset(a);
    state.ResumeTiming();
    if (burst) a.game.CallScript("scr_ghostbomb", {}, a.thrower);
    if (!a.game.Step(1)) {
      state.SkipWithError(a.game.Error().c_str());
      return;
    }
    state.PauseTiming();
    orbs += Count(a.game, "obj_possession");
    allies += Count(a.game, "obj_good_enemy") + Count(a.game, "obj_good_big_enemy");
    state.ResumeTiming();
  }
  state.counters["enemies"] = Count(a.game, "obj_enemy");
  state.counters["orbs_after_step"] = orbs / double(state.iterations());
  state.counters["allies_after_step"] = allies / double(state.iterations());
}

void BM_Ghost_StepOfTheBurst(benchmark::State& state) { ArenaStep(state, true); }
BENCHMARK(BM_Ghost_StepOfTheBurst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
void BM_Ghost_StepWithoutBurst(benchmark::State& state) { ArenaStep(state, false); }
BENCHMARK(BM_Ghost_StepWithoutBurst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const std::string with = "BM_Ghost_StepOfTheBurst/iterations:200/real_time";
    const std::string without = "BM_Ghost_StepWithoutBurst/iterations:200/real_time";
    reporter.Ratio("the step of the burst (300 orbs, 500 enemies) / the same step without it", with, without);
    reporter.AgainstFrame({with, without});
  });
}
