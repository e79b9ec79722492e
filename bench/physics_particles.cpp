// The particle solver's cost: a square block of water particles (10,000 and 40,000) dropped into
// a tank of three static boxes and stepped headless, one step of 1/60 s per frame as a room at
// 60 steps a second runs it. The block first falls and spreads for one second (not timed); the
// timed frames are the sloshing pool that follows. The counter gives the cost of one particle
// for one step; the ratio of the two sizes shows whether the step stays linear in the particles
// (4x the particles: a linear step takes 4x the time).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/ratio_reporter.h"
#include "runtime/physics/physics_world.h"

namespace {

constexpr float kScale = 0.1f;       // metres per pixel
constexpr float kRadius = 2.0f;      // pixels: particles 4 pixels across, 3 apart when made
constexpr int kSettleFrames = 60;

// A tank twice as wide as the block, floor at y 0 (pixels), the block above its left half.
CPhysicsWorld* Scene(int n) {
  auto* w = new CPhysicsWorld(kScale, 60);
  w->SetParticleRadius(kRadius);
  const float side = std::sqrt(float(n)) * 3;  // the block's side in pixels
  const float width = 2 * side;
  auto box = [&](float x, float y, float hw, float hh) {
    b2BodyDef bd;
    bd.position.Set(x * kScale, y * kScale);
    b2PolygonShape shape;
    shape.SetAsBox(hw * kScale, hh * kScale);
    w->world.CreateBody(&bd)->CreateFixture(&shape, 0);
  };
  box(width / 2, 10, width / 2 + 20, 10);
  box(-10, -side, 10, side + 20);
  box(width + 10, -side, 10, side + 20);
  w->SetParticleGroupDef(0, 0, side / 2, -side / 2 - 2, 0, 0, 0, 0, 0xFF8000, 1, 1, 0);
  w->SetParticleGroupBox(side / 2 - 1, side / 2 - 1);
  w->EndParticleGroup();
  return w;
}

void BM_WaterStep(benchmark::State& state) {
  const int n = int(state.range(0));
  CPhysicsWorld* w = Scene(n);
  for (int f = 0; f < kSettleFrames; ++f) w->Update(60, false);
  const int32_t count = w->particles.GetParticleCount();
  for (auto _ : state) w->Update(60, false);
  state.counters["particles"] = count;
  state.counters["ns_per_particle_step"] =
      benchmark::Counter(double(count) * double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate |
                                                                                 benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * count);
  delete w;
}
BENCHMARK(BM_WaterStep)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void Report(RatioReporter& r) {
  r.Ratio("step time, 40,000 vs 10,000 particles", "BM_WaterStep/40000/min_time:3.000",
          "BM_WaterStep/10000/min_time:3.000", "4.00x is linear; at most 4.5x wanted");
  auto it = r.perIteration.find("BM_WaterStep/10000/min_time:3.000");
  if (it != r.perIteration.end())
    printf("10,000 particles: %.2f ms a step, %.0f steps a second (60 wanted)\n", it->second, 1000.0 / it->second);
}

}  // namespace

int main(int argc, char** argv) { return RatioReporter_Main(argc, argv, Report); }
