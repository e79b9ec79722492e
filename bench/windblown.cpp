// The wind-blown layer effect's cost, through the game driver on the recording back end, in a
// blank room the window's size (1280 x 720, no views):
// - a frame with the effect at its defaults (100 particles, an 8 x 8 force grid, 3 blowers, a
//   trail for one particle in five), with 2,000 particles (one in five trailing) and with 2,000
//   that all trail, against the same frame of the room without the effect (the baseline) and
//   against the 16.7 ms frame;
// - the effect's drawing (layer_end in the Draw event: trails, then particles) for the first two;
// - the first step after a reset with 100 warm-up passes and the particles spread over the whole
//   area (the spike a pre-warmed effect costs once, on entering its room).
// Each benchmark warms the effect to its steady state (every particle and trail alive) first.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_reporter.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/world/dispatch/event.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int kFrames = 240;

struct Scene {
  GameDriver game;
  GameValue layer, fx;
  TdObjectBase* host = nullptr;

  // The blank room (a copy of the perk shop's, without its instances), with the effect on a layer
  // of it when asked.
  bool Enter(bool withEffect) {
    if (!game.Boot("", false) || !game.StepUntilRoom("rm_profilemaker", 5)) return false;
    const GameValue shop = game.Call("asset_get_index", {GameValue::Text("rm_pshop")});
    const GameValue room = game.Call("room_duplicate", {shop});
    game.Call("room_instance_clear", {room});
    const std::string name = game.Call("room_get_name", {room}).AsText();
    game.GotoRoom(name.c_str());
    if (!game.StepUntilRoom(name.c_str(), 2)) return false;
    game.Call("random_set_seed", {1.0});
    if (!withEffect) return true;
    layer = game.Call("layer_create", {100.0, GameValue::Text("windblown")});
    fx = game.Call("fx_create", {GameValue::Text("_effect_windblown_particles")});
    game.Call("layer_set_fx", {layer, fx});
    host = EffectInstance_GetFilterHost(fx.v);
    return host != nullptr;
  }
  void Set(const char* name, const GameValue& value) {
    GameValue holder;
    holder.v.ConstructFromObject(host);
    holder.v.flags = 0;
    game.Call("variable_struct_set", {holder, GameValue::Text(name), value});
  }
  // The many-particle load: 2,000 particles, all at once, one in five or all with a trail.
  void Crowd(bool allTrailing) {
    Set("param_num_particles", 2000.0);
    Set("param_particle_spawn_time", 0.0);
    if (allTrailing) Set("param_trail_chance", 100.0);
  }
  void DrawLayer() {
    EventContext& ctx = Event_Context();
    const EventContext saved = ctx;
    ctx.eventType = 8, ctx.eventNumber = 0;
    RValue id;
    id.ConstructFromDouble(layer.AsReal());
    FilterHost_CallHook(host, "layer_end", 1, &id);
    ctx = saved;
  }
};

enum class Load { kNone, kDefaults, kCrowd, kAllTrailing };

void Frames(benchmark::State& state, Load load) {
  Scene scene;
  if (!scene.Enter(load != Load::kNone)) {
    state.SkipWithError(("the room did not start: " + scene.game.Error()).c_str());
    return;
  }
  if (load == Load::kCrowd || load == Load::kAllTrailing) scene.Crowd(load == Load::kAllTrailing);
  // At the defaults the hundredth particle arrives after ten seconds.
  scene.game.Step(load == Load::kDefaults ? 660 : 60);
  for (auto _ : state)
    if (!scene.game.Step(1)) {
      state.SkipWithError(scene.game.Error().c_str());
      return;
    }
}

void Drawing(benchmark::State& state, Load load) {
  Scene scene;
  if (!scene.Enter(true)) {
    state.SkipWithError(("the room did not start: " + scene.game.Error()).c_str());
    return;
  }
  if (load == Load::kCrowd) scene.Crowd(false);
  scene.game.Step(load == Load::kDefaults ? 660 : 60);
  for (auto _ : state) scene.DrawLayer();
}

void BM_Windblown_FrameWithoutTheEffect(benchmark::State& state) { Frames(state, Load::kNone); }
BENCHMARK(BM_Windblown_FrameWithoutTheEffect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Windblown_FrameAtTheDefaults(benchmark::State& state) { Frames(state, Load::kDefaults); }
BENCHMARK(BM_Windblown_FrameAtTheDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Windblown_FrameWith2000(benchmark::State& state) { Frames(state, Load::kCrowd); }
BENCHMARK(BM_Windblown_FrameWith2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Windblown_FrameWith2000AllTrailing(benchmark::State& state) { Frames(state, Load::kAllTrailing); }
BENCHMARK(BM_Windblown_FrameWith2000AllTrailing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Windblown_DrawAtTheDefaults(benchmark::State& state) { Drawing(state, Load::kDefaults); }
BENCHMARK(BM_Windblown_DrawAtTheDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Windblown_DrawWith2000(benchmark::State& state) { Drawing(state, Load::kCrowd); }
BENCHMARK(BM_Windblown_DrawWith2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

// The first step after a reset (room_end), its 101 passes over 100 particles spread at once.
void BM_Windblown_FirstStepWarmingUp100(benchmark::State& state) {
  Scene scene;
  if (!scene.Enter(true)) {
    state.SkipWithError(("the room did not start: " + scene.game.Error()).c_str());
    return;
  }
  scene.Set("param_warmup_frames", 100.0);
  scene.Set("param_particle_spawn_all_at_start", 1.0);
  for (auto _ : state) {
    state.PauseTiming();
    FilterHost_CallHook(scene.host, "room_end", 0, nullptr);
    state.ResumeTiming();
    if (!scene.game.Step(1)) {
      state.SkipWithError(scene.game.Error().c_str());
      return;
    }
  }
}
BENCHMARK(BM_Windblown_FirstStepWarmingUp100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const auto name = [](const char* bm, int iterations) {
      return std::string(bm) + "/iterations:" + std::to_string(iterations) + "/real_time";
    };
    const std::string none = name("BM_Windblown_FrameWithoutTheEffect", kFrames);
    const std::string defaults = name("BM_Windblown_FrameAtTheDefaults", kFrames);
    const std::string crowd = name("BM_Windblown_FrameWith2000", kFrames);
    const std::string allTrailing = name("BM_Windblown_FrameWith2000AllTrailing", kFrames);
    const std::string drawDefaults = name("BM_Windblown_DrawAtTheDefaults", kFrames);
    const std::string drawCrowd = name("BM_Windblown_DrawWith2000", kFrames);
    const std::string warmup = name("BM_Windblown_FirstStepWarmingUp100", 30);
    reporter.Ratio("a frame with the effect at its defaults / the frame without it", defaults, none);
    reporter.Ratio("a frame with 2,000 particles / the frame without it", crowd, none);
    reporter.Ratio("a frame with 2,000 particles all trailing / the frame without it", allTrailing, none);
    reporter.Ratio("the first step warming up / a frame at the defaults", warmup, defaults);
    const double frame = 1000.0 / 60;
    const auto share = [&](const char* what, const std::string& a, const std::string* baseline) {
      auto ia = reporter.perIteration.find(a);
      if (ia == reporter.perIteration.end()) return;
      double t = ia->second;
      if (baseline) {
        auto ib = reporter.perIteration.find(*baseline);
        if (ib == reporter.perIteration.end()) return;
        t -= ib->second;
      }
      printf("%s / the 16.7 ms frame: %.4fx\n", what, t / frame);
    };
    share("the effect's step at its defaults (frame less the baseline)", defaults, &none);
    share("the effect's step with 2,000 particles (frame less the baseline)", crowd, &none);
    share("the effect's step with 2,000 particles all trailing (frame less the baseline)", allTrailing, &none);
    share("drawing at the defaults", drawDefaults, nullptr);
    share("drawing 2,000 particles", drawCrowd, nullptr);
    share("the first step warming up (the frame it runs in)", warmup, nullptr);
  });
}
