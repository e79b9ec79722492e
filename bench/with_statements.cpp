// With statements through the routine layer against the same body run directly, measured in the
// same run: a with on self costs one one-entry snapshot and no list walk. The ratio is printed
// after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/ratio_reporter.h"
#include "runtime/code/routine.h"
#include "runtime/shell/startup.h"

namespace {

volatile double g_sink;
constexpr int kStatements = 1000;

// Stands in for a game routine with a `with (self)` around a small body.
__attribute__((noinline)) double WithSelfBody(CInstance* self, CInstance* other, double acc) {
  bdl::Value target(-1.0);
  BDL_WITH(target) { acc += self == other ? 1.0 : 2.0; }
  return acc;
}
__attribute__((noinline)) double DirectBody(CInstance* self, CInstance* other, double acc) {
  acc += self == other ? 1.0 : 2.0;
  return acc;
}

void BM_WithSelf(benchmark::State& state) {
  auto* self = reinterpret_cast<CInstance*>(uintptr_t(0x1000));
  for (auto _ : state) {
    double acc = 0;
    for (int i = 0; i < kStatements; ++i) acc = WithSelfBody(self, nullptr, acc);
    g_sink = acc;
  }
  if (g_sink != kStatements) state.SkipWithError("with body saw the wrong other");
}
BENCHMARK(BM_WithSelf);

void BM_DirectBody(benchmark::State& state) {
  auto* self = reinterpret_cast<CInstance*>(uintptr_t(0x1000));
  for (auto _ : state) {
    double acc = 0;
    for (int i = 0; i < kStatements; ++i) acc = DirectBody(self, self, acc);
    g_sink = acc;
  }
}
BENCHMARK(BM_DirectBody);

}  // namespace

int main(int argc, char** argv) {
  Startup_InstallHooks();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("with (self): with time / direct body time", "BM_WithSelf", "BM_DirectBody");
  benchmark::Shutdown();
  return 0;
}
