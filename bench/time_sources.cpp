// Time sources: 1,000 active sources under the game clock advanced and updated once per frame,
// the way the frame loop ticks them, against the same counting done on a plain std::vector of
// {elapsed, period} records with a direct call. Two loads: sources whose periods never end in
// the run (advance and the due test only), and sources of one frame that all fire every frame,
// calling a method value of a builtin. After the timed loop each benchmark counts what 100 more
// frames took from the heap: a steady tree walks, fires and calls without allocating.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/object_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/code/builtins.h"
#include "runtime/code/methods.h"
#include "runtime/sequences/time_sources/time_source.h"
#include "runtime/sequences/time_sources/time_source_layer.h"
#include "tools/alloc_meter/alloc_meter.h"

namespace {

constexpr int kSources = 1000;
constexpr int64_t kFrame = 16666;

int64_t g_fired = 0;
void F_Count(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_fired; }

// kSources started sources of `period` frames under root 1, calling a method value of F_Count.
void MakeSources(double period) {
  Bench_SetupObjectWorld();
  TimeSource_Clear();
  BuiltinFunction_Clear();
  BuiltinFunction_Register("bench_count", F_Count, -1, 0);
  int index = -1;
  BuiltinFunction_Find("bench_count", &index);
  RValue method;
  method.ConstructUndefined();
  Method_CreateFromIndex(&method, index);
  for (int i = 0; i < kSources; ++i) {
    const int32_t id = TimeSource_Create(TIMESOURCE_GAME, period, TIMESOURCE_FRAMES, &method, nullptr, -1, 1);
    TimeSource_Start(id);
  }
}

void Frame() {
  TimeSource_AdvanceWallClock(kFrame);
  TimeSource_TickRoots(kFrame);
}

void CountSteadyAllocations(benchmark::State& state) {
  allocmeter::Start();
  for (int f = 0; f < 100; ++f) Frame();
  const allocmeter::Reading r = allocmeter::Stop();
  state.counters["heap_allocs_per_frame"] = double(r.allocations) / 100.0;
}

void RunSources(benchmark::State& state, double period) {
  MakeSources(period);
  g_fired = 0;
  for (int f = 0; f < 4; ++f) Frame();  // the walk's scratch grows once
  for (auto _ : state) Frame();
  benchmark::DoNotOptimize(g_fired);
  CountSteadyAllocations(state);
  state.SetItemsProcessed(state.iterations() * kSources);
  TimeSource_Clear();
  BuiltinFunction_Clear();
}

void BM_TimeSourcesCounting(benchmark::State& state) { RunSources(state, 1e12); }
BENCHMARK(BM_TimeSourcesCounting);

void BM_TimeSourcesFiringEveryFrame(benchmark::State& state) { RunSources(state, 1); }
BENCHMARK(BM_TimeSourcesFiringEveryFrame);

// The baseline: the records in a vector, counted by one per frame, fired through a plain call.
struct PlainSource {
  int64_t elapsed = 0;
  int64_t period;
  void (*callback)(RValue&, CInstance*, CInstance*, int, RValue*);
};

void RunPlain(benchmark::State& state, int64_t period) {
  std::vector<PlainSource> sources(kSources, PlainSource{0, period, F_Count});
  RValue result;
  result.ConstructUndefined();
  g_fired = 0;
  for (auto _ : state) {
    for (PlainSource& s : sources) {
      if (++s.elapsed < s.period) continue;
      s.elapsed %= s.period;
      s.callback(result, nullptr, nullptr, 0, nullptr);
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(g_fired);
  state.SetItemsProcessed(state.iterations() * kSources);
}

void BM_PlainCounting(benchmark::State& state) { RunPlain(state, int64_t(1e12)); }
BENCHMARK(BM_PlainCounting);

void BM_PlainFiringEveryFrame(benchmark::State& state) { RunPlain(state, 1); }
BENCHMARK(BM_PlainFiringEveryFrame);

void Report(RatioReporter& r) {
  r.Ratio("1,000 time sources counting / plain vector counting", "BM_TimeSourcesCounting", "BM_PlainCounting");
  r.Ratio("1,000 time sources firing a method every frame / plain vector calling a function",
          "BM_TimeSourcesFiringEveryFrame", "BM_PlainFiringEveryFrame");
}

}  // namespace

int main(int argc, char** argv) { return RatioReporter_Main(argc, argv, Report); }
