// Member access by variable id and short-lived struct churn, each with a baseline in the same run:
// a Lua 5.4 table doing the same loop, and a count of general heap allocations. Instance
// variables read and written as a game routine does (bdl::GetVar / SetVar) over an arena's worth
// of objects, kept in their layout's storage or in member maps, against the same loop over one
// std::vector<double> (a read and a write, and an update in place), and the bare walk over that
// storage that bounds what any access through it can cost.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/code/routine.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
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
  MemoryManager_Init();  // program entry switches the pools on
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

// Objects of 32 variables each (one, or 960 as the arena's enemies): every step reads one
// variable of one object and writes it back plus one, walking the objects in order and the
// variables in a fixed scatter.
constexpr int kVarsEach = 32;

struct VarPopulation {
  std::vector<bdl::VarCell> cells;
  std::vector<TdObjectBase*> objects;
};

// stored: the objects keep their variables in a layout's storage (as instances do once their
// object has a layout); otherwise in member maps only.
VarPopulation MakeVarPopulation(bool stored, int objects) {
  EnsureWorld();
  VarPopulation p;
  std::vector<int32_t> ids = MakeIds(kVarsEach);
  for (int32_t id : ids) p.cells.push_back(bdl::VarCell{"bench_member", id});
  static MemberLayout layout;
  if (stored && layout.count == 0) {
    // A first object places the variables, as the first instance of an object does.
    TdObjectBase* first = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    first->UseLayout(&layout);
    for (const bdl::VarCell& c : p.cells) bdl::SetVar(reinterpret_cast<CInstance*>(first), c, 0.0);
  }
  for (int i = 0; i < objects; ++i) {
    TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    if (stored) o->UseLayout(&layout);
    for (const bdl::VarCell& c : p.cells) bdl::SetVar(reinterpret_cast<CInstance*>(o), c, 0.0);
    p.objects.push_back(o);
  }
  return p;
}

// kAdd: the step is `name += 1` (one update in place) rather than a read and a write.
template <bool kAdd = false>
void RunVarLoop(benchmark::State& state, bool stored) {
  const uint32_t objects = uint32_t(state.range(0));
  VarPopulation p = MakeVarPopulation(stored, int(objects));
  if (stored && p.objects[0]->StoredMember(p.cells[0].id) == nullptr) {
    state.SkipWithError("the objects do not store their variables");
    return;
  }
  uint32_t step = 0, at = 0;
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k, ++step, at = at + 1 == objects ? 0 : at + 1) {
      auto* o = reinterpret_cast<CInstance*>(p.objects[at]);
      const bdl::VarCell& c = p.cells[(step * 7) & (kVarsEach - 1)];
      if constexpr (kAdd) {
        bdl::AddToVar(o, c, 1.0);
      } else {
        bdl::Value v = bdl::GetVar(o, c);
        bdl::SetVar(o, c, v.val + 1.0);
      }
    }
  }
  bdl::Value last = bdl::GetVar(reinterpret_cast<CInstance*>(p.objects[0]), p.cells[0]);
  benchmark::DoNotOptimize(last.val);
  state.SetItemsProcessed(state.iterations() * 1000);
}
void BM_VarStored(benchmark::State& state) { RunVarLoop(state, true); }
BENCHMARK(BM_VarStored)->Arg(1)->Arg(960);
void BM_VarStoredAdd(benchmark::State& state) { RunVarLoop<true>(state, true); }
BENCHMARK(BM_VarStoredAdd)->Arg(1)->Arg(960);
void BM_VarMapped(benchmark::State& state) { RunVarLoop(state, false); }
BENCHMARK(BM_VarMapped)->Arg(1)->Arg(960);

// The floor of any access through the layout: the same walk and update with nothing but the
// storage itself, each variable at the place its cell gives and updated while it holds a real (no
// layout check, no routine helper). What this costs beyond the vector baseline is what keeping
// 16-byte values in a block of their own, reached through the object, costs.
void BM_VarStorageWalk(benchmark::State& state) {
  const uint32_t objects = uint32_t(state.range(0));
  VarPopulation p = MakeVarPopulation(true, int(objects));
  uint32_t step = 0, at = 0;
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k, ++step, at = at + 1 == objects ? 0 : at + 1) {
      const TdObjectBase* o = p.objects[at];
      const uint32_t place = uint32_t(p.cells[(step * 7) & (kVarsEach - 1)].place);
      if (place < o->storedCount && o->stored[place].kind == VALUE_REAL) {
        RValue& v = o->stored[place];
        v.val += 1.0;
        v.flags = 0;
      }
    }
  }
  benchmark::DoNotOptimize(p.objects[0]->stored[0].val);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_VarStorageWalk)->Arg(1)->Arg(960);

// Baseline: the same walk over one std::vector<double> of every object's variables.
void BM_VarVectorBaseline(benchmark::State& state) {
  const uint32_t objects = uint32_t(state.range(0));
  std::vector<double> values(size_t(objects) * kVarsEach, 0.0);
  uint32_t step = 0, at = 0;
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k, ++step, at = at + 1 == objects ? 0 : at + 1) {
      double& v = values[size_t(at) * kVarsEach + ((step * 7) & (kVarsEach - 1))];
      v = v + 1.0;
    }
    benchmark::DoNotOptimize(values.data());
  }
  benchmark::DoNotOptimize(values[0]);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_VarVectorBaseline)->Arg(1)->Arg(960);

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
    for (const char* n : {"1", "960"}) {
      const std::string arg = std::string("/") + n;
      r.Ratio(n[0] == '1' ? "one object's variables in storage / std::vector<double> index"
                          : "960 objects' variables in storage / std::vector<double> index",
              "BM_VarStored" + arg, "BM_VarVectorBaseline" + arg);
      r.Ratio(n[0] == '1' ? "one object's variables in storage, += / std::vector<double> index"
                          : "960 objects' variables in storage, += / std::vector<double> index",
              "BM_VarStoredAdd" + arg, "BM_VarVectorBaseline" + arg);
      r.Ratio(n[0] == '1' ? "one object's storage walked directly / std::vector<double> index"
                          : "960 objects' storage walked directly / std::vector<double> index",
              "BM_VarStorageWalk" + arg, "BM_VarVectorBaseline" + arg);
      r.Ratio(n[0] == '1' ? "one object's variables in member maps / in storage"
                          : "960 objects' variables in member maps / in storage",
              "BM_VarMapped" + arg, "BM_VarStored" + arg);
    }
    r.Ratio("struct create and free / std::vector create and free", "BM_StructCreateFree",
            "BM_VectorCreateFreeBaseline");
  });
}
