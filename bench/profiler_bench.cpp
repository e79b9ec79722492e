// The profiler's cost at a builtin call site, measured in one run:
//  - the call as generated code makes it with profiling off (the one flag test),
//  - the same call path without any profiler bracket (the baseline: no profiler at all),
//  - the same call while a frame is profiled (a Push and a Pop around the call).
// The ratios are printed after the runs.
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/profiler.h"
#include "runtime/code/routine.h"
#include "runtime/shell/startup.h"

namespace {

volatile double g_sink;

__attribute__((noinline)) void F_bench_add(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result = TdGR(args, 0) + TdGR(args, 1);
}

// bdl::CallBuiltin with the profiler bracket left out: what the call site cost before the
// profiler existed.
template <typename... A>
inline RValue& CallWithoutProfiler(const bdl::BuiltinCell& cell, CInstance* self, CInstance* other, RValue& result,
                                   const A&... args) {
  if (cell.index < 0) [[unlikely]] {
    result.SetUndefined();
    bdl::MissingBuiltin(cell);
    return result;
  }
  const BuiltinFunctionEntry& entry = g_BuiltinFunctions[cell.index];
  RValue argv[sizeof...(A) + 1];
  int i = 0;
  ((__builtin_memcpy(static_cast<void*>(&argv[i++]), static_cast<const RValue*>(&args), sizeof(RValue))), ...);
  result.SetUndefined();
  bdl::CurrentBuiltinScope scope(&entry, argv, int(sizeof...(A)));
  entry.routine(result, self, other, int(sizeof...(A)), argv);
  return result;
}

bdl::BuiltinCell Setup() {
  BuiltinFunction_Clear();
  BuiltinFunction_Register("bench_add", F_bench_add, 2, 0);
  bdl::BuiltinCell cell = {"bench_add", -1};
  bdl::ResolveBuiltinCells(&cell, 1, nullptr);
  return cell;
}

void BM_CallNoProfiler(benchmark::State& state) {
  const bdl::BuiltinCell cell = Setup();
  bdl::Value a(1.5), b(2.0), r;
  for (auto _ : state) {
    CallWithoutProfiler(cell, nullptr, nullptr, r, a, b);
    g_sink = r.val;
  }
}
BENCHMARK(BM_CallNoProfiler)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CallProfilerOff(benchmark::State& state) {
  const bdl::BuiltinCell cell = Setup();
  g_Profiler.Init(nullptr, 0, false);
  g_Profiler.FrameBegin();  // not enabled: the flag stays off
  if (ProfilerActive) state.SkipWithError("profiling is on");
  bdl::Value a(1.5), b(2.0), r;
  for (auto _ : state) {
    bdl::CallBuiltin(cell, nullptr, nullptr, r, a, b);
    g_sink = r.val;
  }
  g_Profiler.Free();
}
BENCHMARK(BM_CallProfilerOff)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CallProfiled(benchmark::State& state) {
  const bdl::BuiltinCell cell = Setup();
  g_Profiler.Init(nullptr, 0, true);
  g_Profiler.SetEnabled(true);
  g_Profiler.FrameBegin();
  bdl::Value a(1.5), b(2.0), r;
  for (auto _ : state) {
    bdl::CallBuiltin(cell, nullptr, nullptr, r, a, b);
    g_sink = r.val;
  }
  if (g_Profiler.nodes.size() != 2 || g_Profiler.nodes[1].calls == 0) state.SkipWithError("the call was not profiled");
  g_Profiler.FrameEnd();
  g_Profiler.Free();
}
BENCHMARK(BM_CallProfiled)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  Startup_InstallHooks();
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("profiler off: call time / call time without a profiler", "BM_CallProfilerOff/repeats:9",
                   "BM_CallNoProfiler/repeats:9", "target <= 1.02");
    reporter.Ratio("profiled: call time with Push and Pop / call time without a profiler", "BM_CallProfiled/repeats:9",
                   "BM_CallNoProfiler/repeats:9");
  });
}
