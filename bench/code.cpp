// Game routines through the helper layer against baselines measured in the same run:
//  - recursive fib(27) as game routines vs the same function in Lua 5.4 and in LuaJIT
//    (in-process; LuaJIT when its library is installed), and against Lua once more with the
//    two calls alternated;
//  - a builtin called by registry index vs a direct C++ call of the same routine.
// The ratios are printed after the runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/samples.h"
#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/routine_direct.h"
#include "runtime/shell/startup.h"
#include "tests/code/example_routines.h"

#include "bench/lua_baselines.h"
#ifdef SW_HAVE_LUA
#include <lua.hpp>
#endif

namespace {

// Results go to a volatile sink: DoNotOptimize on a local double miscompiles with this
// compiler/library pair (the load is taken from the wrong stack slot).
volatile double g_sink;

void BM_FibRoutines(benchmark::State& state) {
  bdl::Value n(27.0), r;
  double last = 0;
  for (auto _ : state) {
    bdl::CallScript(bdl_Script_fib, nullptr, nullptr, r, n);
    last = r.val;
    g_sink = last;
  }
  if (last != 196418.0) state.SkipWithError("wrong fib result");
}
BENCHMARK(BM_FibRoutines)->Unit(benchmark::kMillisecond);

#ifdef SW_HAVE_LUA
void BM_FibLua(benchmark::State& state) { LuaFib27(state, &g_sink); }
BENCHMARK(BM_FibLua)->Unit(benchmark::kMillisecond);

// The two side by side: each iteration times one fib(27) of each, the order swapped every
// iteration, so that both see the same machine. On a shared host a core's speed drifts over
// seconds (what shares its physical core is not visible from here), and two benchmarks run one
// after the other can each meet another speed. Reports the median time of each and the median
// of the pairs' ratios.
void BM_FibAlternated(benchmark::State& state) {
  LuaFib lua;
  bdl::Value n(27.0), r;
  bool right = true;
  // One call's wall time in ms; its result must be fib(27).
  auto timed = [&](auto&& call) {
    const auto t0 = std::chrono::steady_clock::now();
    const double v = call();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    g_sink = v;
    right = right && v == 196418.0;
    return ms;
  };
  auto luaCall = [&] { return lua(27); };
  auto routineCall = [&] {
    bdl::CallScript(bdl_Script_fib, nullptr, nullptr, r, n);
    return r.val;
  };
  std::vector<double> luaMs, routineMs, ratios;
  for (auto _ : state) {
    double l, t;
    if (ratios.size() % 2 == 0) {
      l = timed(luaCall);
      t = timed(routineCall);
    } else {
      t = timed(routineCall);
      l = timed(luaCall);
    }
    luaMs.push_back(l);
    routineMs.push_back(t);
    ratios.push_back(l / t);
  }
  if (!right) state.SkipWithError("wrong fib result");
  state.counters["lua_ms"] = Bench_Median(luaMs);
  state.counters["routines_ms"] = Bench_Median(routineMs);
  state.counters["lua_over_routines"] = Bench_Median(ratios);
}
BENCHMARK(BM_FibAlternated)->Unit(benchmark::kMillisecond);
#endif

#ifdef SW_LUAJIT_LIBRARY
void BM_FibLuaJit(benchmark::State& state) { LuaJitFib27(state, &g_sink); }
BENCHMARK(BM_FibLuaJit)->Unit(benchmark::kMillisecond);
#endif

// The builtin: the sum of two numbers read with the typed readers.
__attribute__((noinline)) void F_bench_add(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result = TdGR(args, 0) + TdGR(args, 1);
}

void BM_BuiltinByIndex(benchmark::State& state) {
  BuiltinFunction_Clear();
  for (int i = 0; i < 300; ++i) BuiltinFunction_Register("bench_filler", F_bench_add, 2, 0);
  BuiltinFunction_Register("bench_add", F_bench_add, 2, 0);
  bdl::BuiltinCell cell = {"bench_add", -1};
  bdl::ResolveBuiltinCells(&cell, 1, nullptr);
  bdl::Value a(1.5), b(2.0), r;
  for (auto _ : state) {
    bdl::CallBuiltin(cell, nullptr, nullptr, r, a, b);
    g_sink = r.val;
  }
  BuiltinFunction_Clear();
}
BENCHMARK(BM_BuiltinByIndex);

void BM_BuiltinDirectCall(benchmark::State& state) {
  RValue args[2];
  args[0].ConstructFromDouble(1.5);
  args[1].ConstructFromDouble(2.0);
  bdl::Value r;
  for (auto _ : state) {
    F_bench_add(r, nullptr, nullptr, 2, args);
    g_sink = r.val;
  }
}
BENCHMARK(BM_BuiltinDirectCall);

}  // namespace

int main(int argc, char** argv) {
  Startup_InstallHooks();
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("fib(27): Lua time / routine time", "BM_FibLua", "BM_FibRoutines", "target >= 5");
    const auto alternated = reporter.counters.find("BM_FibAlternated");
    if (alternated != reporter.counters.end())
      printf("fib(27), the two alternated: Lua time / routine time: %.2fx, the median of the pairs (target >= 5)\n",
             alternated->second["lua_over_routines"]);
    reporter.Ratio("fib(27): routine time / LuaJIT time", "BM_FibRoutines", "BM_FibLuaJit", "target <= 1.5");
    reporter.Ratio("builtin: by-index time / direct time", "BM_BuiltinByIndex", "BM_BuiltinDirectCall",
                   "target < 2");
  });
}
