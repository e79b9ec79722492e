// The look of the fight under load, on the headless back end through the game driver:
// - the frames (steps and drawing) after 300 enemies die at once to explosions in the first arena,
//   their remains alive together (half blown apart into six parts each, half burnt to smoking black
//   corpses, every one with its blood splash and its shadow that goes with it), against the same
//   frames of the arena with the 300 enemies standing still in it, and against the 16.7 ms frame;
//   the same remains made by the remains scripts alone (no rewards: no essence, money or
//   experience pickups) show the effects' own share;
// - a frame of 16 trails of 600 points each (the array trail: record, draw and age), against the
//   16.7 ms frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "game/game.h"
#include "runtime/world/instances/cobject.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int kDead = 300;
constexpr int kFrames = 240;
constexpr int kTrails = 16, kTrailPoints = 600;

int32_t Count(GameDriver& game, const char* object) {
  return game.Call("instance_number", {double(Object_FindIndexByName(object))}).v.AsInt32();
}

// The first arena, its spawner set aside, with 300 enemies on a grid, each with its shadow.
bool EnterArena(GameDriver& game, std::vector<int32_t>* enemies) {
  if (!game.Boot("", true) || !game.StepUntilRoom("rm_profilemaker", 5)) return false;
  game.SetGlobal("difficulty", 1.0);
  game.CallScript("scr_difficultyStatsApply");
  game.SetGlobal("players", 1.0);
  game.SetGlobal("rnd", 1.0);
  game.SetGlobal("Option_showbodyparts", GameValue::Bool(true));
  game.GotoRoom("rm_survival");
  if (!game.StepUntilRoom("rm_survival", 2)) return false;
  game.Call("instance_deactivate_object", {double(Object_FindIndexByName("obj_enemy_spawner_better"))});
  for (int n = 0; n < kDead; ++n) {
    const int32_t e = game.Create("obj_enemy", 64 + (n % 20) * 96, 64 + (n / 20) * 128);
    game.SetInstanceVar(e, "spd", 0.0);
    const int32_t shadow = game.Create("obj_entityshadow", 0, 0);
    game.SetInstanceVar(shadow, "target", double(e));
    enemies->push_back(e);
  }
  return Count(game, "obj_enemy") >= kDead;
}

enum class Deaths { kNone, kKilled, kRemainsOnly };

void ArenaFrames(benchmark::State& state, Deaths deaths) {
  GameDriver game;
  std::vector<int32_t> enemies;
  if (!EnterArena(game, &enemies)) {
    state.SkipWithError(("the arena did not fill: " + game.Error()).c_str());
    return;
  }
  if (deaths != Deaths::kNone) {
    for (size_t n = 0; n < enemies.size(); ++n) {
      const int32_t e = enemies[n];
      const GameValue x = game.InstanceVar(e, "x"), y = game.InstanceVar(e, "y");
      if (deaths == Deaths::kKilled) {
        game.SetInstanceVar(e, "killedby", n % 2 ? 4.0 : 3.0);
        game.Call("instance_destroy", {double(e)});
      } else {
        // The remains without the rest of a death (kill count, money, essence and experience).
        game.CallScript(n % 2 ? "scr_dust" : "scr_zuvudo_bodyparts", {}, e);
        game.Call("instance_destroy", {double(e), GameValue::Bool(false)});
      }
      game.Create("obj_blood", x.AsReal(), y.AsReal());
    }
    if (Count(game, "obj_enemy") != 0) {
      state.SkipWithError("the enemies did not die");
      return;
    }
  }
  for (auto _ : state) {
    for (int32_t p : game.Instances("obj_player")) game.SetInstanceVar(p, "hp", 1e9);
    if (!game.Step(1)) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    game.DrawEvents();
  }
  state.counters["remains"] = Count(game, "obj_zuvudo_body") + Count(game, "obj_zuvudo_arm") +
                              Count(game, "obj_zuvudo_leg") + Count(game, "obj_zuvudo_head") +
                              Count(game, "obj_zuvudo_torso");
}

void BM_Effects_FramesAfter300Deaths(benchmark::State& state) { ArenaFrames(state, Deaths::kKilled); }
BENCHMARK(BM_Effects_FramesAfter300Deaths)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Effects_FramesOf300RemainsAlone(benchmark::State& state) { ArenaFrames(state, Deaths::kRemainsOnly); }
BENCHMARK(BM_Effects_FramesOf300RemainsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Effects_FramesWith300Standing(benchmark::State& state) { ArenaFrames(state, Deaths::kNone); }
BENCHMARK(BM_Effects_FramesWith300Standing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

// 16 owners, each drawing a 600-point trail a frame while it moves; the trails are full before
// the timing starts.
void BM_Effects_SixteenTrailsOf600(benchmark::State& state) {
  GameDriver game;
  if (!game.Boot("", false) || !game.StepUntilRoom("rm_profilemaker", 5)) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  std::vector<int32_t> owners;
  for (int n = 0; n < kTrails; ++n) owners.push_back(game.Create("obj_border", 40 + n * 70, 100));
  int frame = 0;
  const auto drawAll = [&] {
    ++frame;
    for (int n = 0; n < kTrails; ++n) {
      game.SetInstanceVar(owners[n], "x", 40 + n * 70 + (frame % 60) * 2.0);
      game.SetInstanceVar(owners[n], "y", 100 + (frame % 500) * 1.0);
      game.CallScript("draw_trail", {double(kTrailPoints), 16.0, 255.0, -1.0, 1.0, 0.5}, owners[n]);
    }
  };
  for (int i = 0; i <= kTrailPoints; ++i) drawAll();
  for (auto _ : state) drawAll();
  if (!game.Error().empty()) state.SkipWithError(game.Error().c_str());
}
BENCHMARK(BM_Effects_SixteenTrailsOf600)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const std::string dead = "BM_Effects_FramesAfter300Deaths/iterations:240/real_time";
    const std::string remains = "BM_Effects_FramesOf300RemainsAlone/iterations:240/real_time";
    const std::string standing = "BM_Effects_FramesWith300Standing/iterations:240/real_time";
    const std::string trails = "BM_Effects_SixteenTrailsOf600/iterations:120/real_time";
    reporter.Ratio("a frame after the 300 deaths (their remains) / the same frame with the 300 standing", dead,
                   standing);
    reporter.Ratio("a frame of the 300 deaths' remains alone / the same frame with the 300 standing", remains,
                   standing);
    reporter.AgainstFrame({dead, remains, standing, trails});
  });
}
