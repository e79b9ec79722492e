// Rez's bomb shower in a full round: the first arena with four Rez players at pierce level 5 and
// 200 enemies chasing them. Measured: 240 frames (steps and drawing) from the step in which all
// four fire the special (4 x 75 = 300 bombs, which fly, blast small on the enemies they touch and
// burst with their shrapnel), against the same 240 frames of the same arena without the shower;
// both per frame against the 16.7 ms frame. Headless back end, through the game driver.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "game/game.h"
#include "runtime/world/instances/cobject.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int kShowerFrames = 240;
constexpr int kArenaEnemies = 200;

int32_t Count(GameDriver& game, const char* object) {
  return game.Call("instance_number", {double(Object_FindIndexByName(object))}).v.AsInt32();
}

// The first arena with its spawner set aside, the four slot players as Rez at pierce level 5, and
// 200 enemies on a grid over the room; the players, in slot order.
bool EnterRezArena(GameDriver& game, std::vector<int32_t>* players) {
  if (!game.Boot("", true) || !game.StepUntilRoom("rm_profilemaker", 5)) return false;
  game.SetGlobal("difficulty", 1.0);
  game.CallScript("scr_difficultyStatsApply");
  game.SetGlobal("players", 4.0);
  for (const char* slot : {"p1char", "p2char", "p3char", "p4char"}) game.SetGlobal(slot, 3.0);
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  game.SetGlobal("penlvl", 5.0);
  game.SetGlobal("gunlvl", 1.0);
  game.SetGlobal("rnd", 1.0);
  game.GotoRoom("rm_survival");
  if (!game.StepUntilRoom("rm_survival", 2)) return false;
  game.Call("instance_deactivate_object", {double(Object_FindIndexByName("obj_enemy_spawner_better"))});
  const double w = 2048, h = 2048;
  const char* kSlots[4] = {"obj_player", "obj_player2", "obj_player3", "obj_player4"};
  for (int n = 0; n < 4; ++n) {
    std::vector<int32_t> have = game.Instances(kSlots[n]);
    players->push_back(have.empty() ? game.Create(kSlots[n], w * (1 + 2 * (n % 2)) / 4, h * (1 + 2 * (n / 2)) / 4)
                                    : have[0]);
  }
  for (int n = 0; n < kArenaEnemies; ++n) game.Create("obj_enemy", 64 + (n % 20) * 96, 64 + (n / 20) * 192);
  return Count(game, "obj_enemy") >= kArenaEnemies;
}

void ArenaFrames(benchmark::State& state, bool shower) {
  GameDriver game;
  std::vector<int32_t> players;
  if (!EnterRezArena(game, &players)) {
    state.SkipWithError(("the arena did not fill: " + game.Error()).c_str());
    return;
  }
  bool fired = false;
  for (auto _ : state) {
    for (int32_t p : players) game.SetInstanceVar(p, "hp", 1e9);
    if (shower && !fired) {
      for (int32_t p : players) {
        game.SetInstanceVar(p, "loops", 60.0);
        game.CallScript("scr_demo_special", {}, p);
      }
      fired = true;
      if (Count(game, "obj_demobomb") != 300) {
        state.SkipWithError("the four showers did not make 300 bombs");
        return;
      }
    }
    if (!game.Step(1)) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    game.DrawEvents();
  }
  state.counters["enemies_left"] = Count(game, "obj_enemy");
  state.counters["bombs_left"] = Count(game, "obj_demobomb");
}

void BM_Rez_FramesOfFourShowers(benchmark::State& state) { ArenaFrames(state, true); }
BENCHMARK(BM_Rez_FramesOfFourShowers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kShowerFrames);
void BM_Rez_FramesWithoutShower(benchmark::State& state) { ArenaFrames(state, false); }
BENCHMARK(BM_Rez_FramesWithoutShower)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kShowerFrames);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const std::string with = "BM_Rez_FramesOfFourShowers/iterations:240/real_time";
    const std::string without = "BM_Rez_FramesWithoutShower/iterations:240/real_time";
    reporter.Ratio("a frame of the four showers (300 bombs, 200 enemies) / the same frame without them", with, without);
    reporter.AgainstFrame({with, without});
  });
}
