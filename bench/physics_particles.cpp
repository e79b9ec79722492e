// The particle solver's cost: a block of water particles (10,000 and 40,000) dropped into a tank
// of three static boxes and stepped headless, one step of 1/60 s per frame as a room at 60 steps
// a second runs it. The block first falls and spreads for one second (not timed); the timed
// frames are the sloshing pool that follows. The counters give the cost of one particle for one
// step and the pairs in contact per particle; the ratio of the two sizes shows whether the step
// stays linear in the particles (4x the particles: a linear step takes 4x the time). Both pools
// are equally deep (the larger one is wider), so that a particle has as many neighbours in both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/ratio_reporter.h"
#include "runtime/physics/physics_world.h"

namespace {

constexpr float kScale = 0.1f;       // metres per pixel
constexpr float kRadius = 2.0f;      // pixels: particles 4 pixels across, 3 apart when made
constexpr int kSettleFrames = 60;
constexpr int kRows = 100;  // every block is 100 particles high: the pools are equally deep

// A tank twice as wide as the block, floor at y 0 (pixels), the block of n particles 3 pixels
// apart in rows of n / 100 above its left half.
CPhysicsWorld* Scene(int n) {
  auto* w = new CPhysicsWorld(kScale, 60);
  w->SetParticleRadius(kRadius);
  const int perRow = (n + kRows - 1) / kRows;
  const float side = kRows * 3;  // the block's height in pixels
  const float width = 2 * float(perRow) * 3;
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
  for (int i = 0; i < n; ++i)
    w->CreateParticle(0, 2 + 3 * float(i % perRow), -2 - 3 * float(i / perRow), 0, 0, 0xFF8000, 1, 0);
  return w;
}

void BM_WaterStep(benchmark::State& state) {
  const int n = int(state.range(0));
  CPhysicsWorld* w = Scene(n);
  for (int f = 0; f < kSettleFrames; ++f) w->Update(60, false);
  const int32_t count = w->particles.GetParticleCount();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    w->Update(60, false);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["particles"] = count;
  state.counters["contacts_per_particle"] = double(w->particles.ContactCount()) / count;
  state.counters["ns_per_particle_step"] = seconds * 1e9 / (double(count) * double(state.iterations()));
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
