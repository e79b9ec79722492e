// Member access by variable id and short-lived struct churn, each with a baseline in the same run:
// a Lua 5.4 table doing the same loop, and a count of general heap allocations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/core/gc.h"
#include "runtime/core/object_classes.h"
#include "runtime/core/variable_ids.h"

#ifdef SW_HAVE_LUA
#include <lua.hpp>
#endif

// Counts general allocations made through the C heap (interposed on glibc's entry points).
static std::atomic<uint64_t> g_heapAllocs{0};
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
  g_heapAllocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
  g_heapAllocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
  g_heapAllocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
}

namespace {
TdObjectBase* g_global = nullptr;

void EnsureWorld() {
  if (g_global) return;
  g_GCAllocGeneration = 4;
  g_global = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  GC_CreateGlobalContainer();
  g_GCAllocGeneration = 0;
  GC_SetGlobalObject(g_global);
}

std::vector<int32_t> MakeIds(int n) {
  std::vector<int32_t> ids;
  for (int i = 0; i < n; ++i) ids.push_back(Variable_GetOrAddId(("bench_member_" + std::to_string(i)).c_str()));
  return ids;
}

void BM_MemberGetSet(benchmark::State& state) {
  EnsureWorld();
  const int n = int(state.range(0));
  std::vector<int32_t> ids = MakeIds(n);
  TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  for (int32_t id : ids) o->GetOwnMemberRef(id)->ConstructFromDouble(0);
  const int32_t mask = n - 1;
  uint32_t i = 0;
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k, ++i) {
      int32_t id = ids[i & uint32_t(mask)];
      double v = o->GetMemberRef(id)->val;
      o->GetOwnMemberRef(id)->val = v + 1.0;
    }
  }
  benchmark::DoNotOptimize(o->GetMemberRef(ids[0])->val);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MemberGetSet)->Arg(8)->Arg(64);

#ifdef SW_HAVE_LUA
void BM_LuaTableGetSet(benchmark::State& state) {
  const int n = int(state.range(0));
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  std::string setup = "keys = {} t = {} for j = 0, " + std::to_string(n - 1) +
                      " do local k = 'bench_member_' .. j keys[j + 1] = k t[k] = 0 end\n"
                      "function run(i0) local keys, t = keys, t for i = i0, i0 + 999 do "
                      "local k = keys[(i & " + std::to_string(n - 1) + ") + 1] t[k] = t[k] + 1 end end";
  if (luaL_dostring(L, setup.c_str()) != LUA_OK) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  lua_Integer i = 0;
  for (auto _ : state) {
    lua_getglobal(L, "run");
    lua_pushinteger(L, i);
    lua_call(L, 1, 0);
    i += 1000;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  lua_close(L);
}
BENCHMARK(BM_LuaTableGetSet)->Arg(8)->Arg(64);
#endif

// A struct made, given three members, and freed, as a short-lived script struct is.
void BM_StructCreateFree(benchmark::State& state) {
  EnsureWorld();
  std::vector<int32_t> ids = MakeIds(3);
  auto once = [&] {
    TdObjectBase* s = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    RValue v;
    v.ConstructFromObject(s);
    Struct_InitPlain(&v);
    for (int32_t id : ids) s->GetOwnMemberRef(id)->ConstructFromDouble(1.0);
    GC_FreeObject(s, true);
  };
  for (int i = 0; i < 100; ++i) once();  // warm: free list, recycled slots, kept member map
  uint64_t before = g_heapAllocs.load();
  for (auto _ : state) once();
  uint64_t allocs = g_heapAllocs.load() - before;
  state.counters["heap_allocs_per_struct"] =
      benchmark::Counter(double(allocs) / double(state.iterations() ? state.iterations() : 1));
}
BENCHMARK(BM_StructCreateFree);

// Baseline: the same three members in a freshly allocated std::vector<RValue> each time.
void BM_VectorCreateFreeBaseline(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<RValue> v(3);
    for (auto& r : v) r.ConstructFromDouble(1.0);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_VectorCreateFreeBaseline);
}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& r) {
    r.PrefixRatios({{"BM_MemberGetSet", "BM_LuaTableGetSet"}});
    r.Ratio("struct create and free / std::vector create and free", "BM_StructCreateFree",
            "BM_VectorCreateFreeBaseline");
  });
}
