// Collector and array benchmarks, each with a baseline in the same run:
//  - the pause of one budgeted marking step with 1,000,000 live structs (against the step budget);
//  - a full collection of 1,000,000 unreachable small structs against Lua 5.4's full collection
//    of as many small tables;
//  - array element write/read loops against std::vector<RValue>.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "runtime/core/array.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "bench/ratio_reporter.h"

#ifdef SW_HAVE_LUA
#include <lua.hpp>
#endif

namespace {
constexpr int kObjects = 1000000;
TdObjectBase* g_global = nullptr;

void EnsureWorld() {
  if (g_global) return;
  MemoryManager_Init();  // program entry switches the pools on
  g_GCAllocGeneration = 4;
  g_global = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  GC_CreateGlobalContainer();
  g_GCAllocGeneration = 0;
  GC_SetGlobalObject(g_global);
}

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// This thread's CPU time: on a shared machine a step's wall time also counts the time the
// thread was not running, so each step is reported both ways.
int64_t ThreadCpuNs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

TdObjectBase* SmallStruct(int32_t id, int i) {
  TdObjectBase* s = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  s->GetOwnMemberRef(id)->ConstructFromDouble(i);
  return s;
}

// Builds a tree of arrays with `fanout` elements per array over `leaves` structs; returns the root
// array value. Every mark-stack entry then costs about the same (one struct, or one array of
// `fanout` elements).
void BuildTree(int32_t id, int leaves, int fanout, RValue* root) {
  std::vector<RValue> level;
  for (int i = 0; i < leaves; ++i) {
    RValue v;
    v.ConstructFromObject(SmallStruct(id, i));
    v.flags = 0;
    level.push_back(v);
  }
  while (level.size() > 1) {
    std::vector<RValue> up;
    for (size_t i = 0; i < level.size(); i += size_t(fanout)) {
      RValue arr;
      arr.ConstructUndefined();
      for (size_t j = i; j < level.size() && j < i + size_t(fanout); ++j)
        RValue_ArrayStore(&arr, int32_t(j - i), level[j]);
      up.push_back(arr);
    }
    level.swap(up);
  }
  root->v64 = level[0].v64;
  root->flags = level[0].flags;
  root->kind = level[0].kind;
}

// 1,000,000 live structs hanging off the global object through a tree of arrays (fanout in the
// second argument); each benchmark iteration is one automatic GC_Step with the default 100 us
// budget. Marking steps and the steps of pass ends (the sweep, the frees, promotion and
// compaction, which run under the budget after marking) are reported apart.
void BM_GCStepPause1MLive(benchmark::State& state) {
  EnsureWorld();
  g_GCMultithreadActive = g_GCMultithreadRequested = state.range(0) != 0;
  if (state.range(0)) GC_StartThread();
  int32_t id = Variable_GetOrAddId("bench_x");
  RValue holder;
  BuildTree(id, kObjects, int(state.range(1)), &holder);
  g_global->SetMemberValue("bench_live", holder, 7);
  for (int i = 0; i < 200; ++i) GC_Step(-1);  // let the minimum-work average settle
  g_GCStepBudget = 100;
  std::vector<int64_t> markSteps, sweepSteps, markCpu, sweepCpu;
  for (auto _ : state) {
    const bool ending = g_GCPassInProgress && !g_GCMarking;
    int64_t t0 = NowNs(), c0 = ThreadCpuNs();
    GC_Step(-1);
    int64_t dt = NowNs() - t0, dc = ThreadCpuNs() - c0;
    const bool passEnd = ending || (g_GCPassInProgress && !g_GCMarking) || g_GCPassFinishedThisStep;
    (passEnd ? sweepSteps : markSteps).push_back(dt);
    (passEnd ? sweepCpu : markCpu).push_back(dc);
  }
  auto stats = [&](std::vector<int64_t>& v, const char* name) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (int64_t x : v) sum += double(x);
    state.counters[std::string(name) + "_mean_us"] = sum / double(v.size()) / 1000.0;
    state.counters[std::string(name) + "_p99_us"] = double(v[v.size() * 99 / 100]) / 1000.0;
    state.counters[std::string(name) + "_max_us"] = double(v.back()) / 1000.0;
    state.counters[std::string(name) + "_count"] = double(v.size());
  };
  stats(markSteps, "mark_step");
  stats(sweepSteps, "pass_end_step");
  stats(markCpu, "mark_step_cpu");
  stats(sweepCpu, "pass_end_step_cpu");
  state.counters["budget_us"] = double(g_GCStepBudget);
  g_global->SetMemberReal("bench_live", 0, 7);
  GC_Collect();
  GC_StopThread();
}
BENCHMARK(BM_GCStepPause1MLive)
    ->Args({0, 32})
    ->Args({1, 32})
    ->Args({0, 1000})
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);

int NoCall(TdObjectBase*, RValue*, RValue*, int, RValue*) { return 1; }

// Full collection of 1,000,000 unreachable one-member structs. Argument: 0 frees on the main
// thread, 1 hands the frees to the collector's thread, 2 frees on the main thread in a program
// where the member name "dispose" exists, 3 as 2 with a live struct that has a "dispose" member
// (every dead struct's prototype chain is then looked at, and the frees wait for the walk).
void BM_GCFullCollect1MDead(benchmark::State& state) {
  EnsureWorld();
  g_GCMultithreadActive = g_GCMultithreadRequested = state.range(0) == 1;
  if (state.range(0) == 1) GC_StartThread();
  if (state.range(0) >= 2) {
    Variable_GetOrAddId("dispose");
    Core_Hooks().callValueSelf = NoCall;
  }
  if (state.range(0) == 3) {
    TdObjectBase* disposer = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    disposer->GetOwnMemberRef(Variable_GetOrAddId("dispose"))->ConstructFromDouble(0);
    g_global->SetMemberObject("bench_disposer", disposer, 7);
  }
  int32_t id = Variable_GetOrAddId("bench_x");
  GC_Collect();
  // With the collector's thread the timed part is the main thread's pass (mark, sweep, hand-over);
  // the thread's freeing runs beside it and is reported as thread_wait_ms.
  double waitMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kObjects; ++i) SmallStruct(id, i);
    state.ResumeTiming();
    GC_Step(4);
    state.PauseTiming();
    int64_t t0 = NowNs();
    GC_WaitForThread();
    GC_ProcessDecrefList();
    waitMs += double(NowNs() - t0) / 1e6;
    state.ResumeTiming();
  }
  state.counters["objects"] = kObjects;
  state.counters["thread_wait_ms"] = waitMs / double(state.iterations());
  if (state.range(0) == 3) g_global->SetMemberReal("bench_disposer", 0, 7);
  GC_StopThread();
}
BENCHMARK(BM_GCFullCollect1MDead)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(5)->Unit(benchmark::kMillisecond);

#ifdef SW_HAVE_LUA
void BM_LuaFullCollect1MDead(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_dostring(L, "function make(n) for i = 1, n do local t = {x = i} end end");
  for (auto _ : state) {
    state.PauseTiming();
    lua_gc(L, LUA_GCCOLLECT);
    lua_gc(L, LUA_GCSTOP);
    lua_getglobal(L, "make");
    lua_pushinteger(L, kObjects);
    lua_call(L, 1, 0);
    state.ResumeTiming();
    lua_gc(L, LUA_GCCOLLECT);
    state.PauseTiming();
    lua_gc(L, LUA_GCRESTART);
    state.ResumeTiming();
  }
  state.counters["objects"] = kObjects;
  lua_close(L);
}
BENCHMARK(BM_LuaFullCollect1MDead)->Iterations(5)->Unit(benchmark::kMillisecond);
#endif

// Element writes and reads of generated code on a 1,000-element array.
void BM_ArrayWriteRead(benchmark::State& state) {
  EnsureWorld();
  RValue arr;
  arr.ConstructUndefined();
  RValue z;
  z.ConstructFromDouble(0);
  RValue_ArrayStore(&arr, 999, z);
  g_global->SetMemberValue("bench_arr", arr, 7);
  RValue* a = g_global->FindMemberByName("bench_arr");
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      RValue* e = RValue_ArrayWriteRef(a, i);
      e->SetReal(double(i));
      GC_PopRoots(1);
    }
    for (int i = 0; i < 1000; ++i) sum += RValue_ArrayElementRef(a, i)->val;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ArrayWriteRead);

void BM_VectorWriteReadBaseline(benchmark::State& state) {
  std::vector<RValue> v(1000);
  for (auto& r : v) r.ConstructFromDouble(0);
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) v[size_t(i)].SetReal(double(i));
    for (int i = 0; i < 1000; ++i) sum += v[size_t(i)].val;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_VectorWriteReadBaseline);
}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& r) {
    r.Ratio("full collection of 1M dead structs: asking each for \"dispose\" / plain",
            "BM_GCFullCollect1MDead/2/iterations:5", "BM_GCFullCollect1MDead/0/iterations:5", "target <= 1.5");
    r.Ratio("full collection of 1M dead structs beside a live struct with \"dispose\" / plain",
            "BM_GCFullCollect1MDead/3/iterations:5", "BM_GCFullCollect1MDead/0/iterations:5", "target <= 1.5");
    r.Ratio("full collection of 1M dead structs / Lua's of 1M dead tables",
            "BM_GCFullCollect1MDead/0/iterations:5", "BM_LuaFullCollect1MDead/iterations:5");
    r.Ratio("array element write and read / std::vector", "BM_ArrayWriteRead", "BM_VectorWriteReadBaseline");
    // The step pauses stand against the 2 ms a frame can give the collector.
    for (const char* args : {"0/32", "1/32", "0/1000"}) {
      std::string name = std::string("BM_GCStepPause1MLive/") + args + "/iterations:5000";
      auto it = r.counters.find(name);
      if (it == r.counters.end()) continue;
      printf("step pauses %s, longest / 2 ms budget: mark %.2fx wall, %.2fx cpu; pass end %.2fx wall, %.2fx cpu\n",
             args, it->second["mark_step_max_us"] / 2000, it->second["mark_step_cpu_max_us"] / 2000,
             it->second["pass_end_step_max_us"] / 2000, it->second["pass_end_step_cpu_max_us"] / 2000);
    }
  });
}
