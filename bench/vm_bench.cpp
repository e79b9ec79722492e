// The bytecode interpreter against Lua 5.4's interpreter, measured in the same run:
//  - recursive fib(27), a bytecode function calling itself through the script table;
//  - a loop of 1,000,000 updates of a field of self (o.x = o.x + i with a local counter); the
//    same over an instance's member, read as self.hp and through the stack target as (-1).hp;
//  - sum(160000) = n + sum(n - 1), recursion 160,000 calls deep: the interpreter's stack grows
//    from its first block to near its 16 MiB limit in every run.
// The ratios are printed after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_classes.h"
#include "bench/ratio_reporter.h"
#include "runtime/vm/vm.h"
#include "runtime/world/instances/instance.h"
#include "tests/support/vm_assembler.h"
#include "tests/support/vm_programs.h"
#include "tests/support/vm_world.h"

#include "bench/lua_baselines.h"
#ifdef SW_HAVE_LUA
#include <lua.hpp>
#endif

namespace {

volatile double g_sink;
constexpr int kLoopCount = 1000000;

constexpr int kSumDepth = 160000;

CCode* g_fib = nullptr;
CCode* g_sum = nullptr;

bool ScriptByIndex(int32_t index, ScriptRecordView* out) {
  if (index == 0) *out = ScriptRecordView{"fib", 0, nullptr, g_fib, nullptr};
  else if (index == 1) *out = ScriptRecordView{"sum", 0, nullptr, g_sum, nullptr};
  else return false;
  return true;
}

CCode* MakeUnit(const char* text, int args, int locals, uint32_t flags) {
  VMProgram p = VM_Assemble(text);
  if (!p.ok()) {
    fprintf(stderr, "%s\n", p.error.c_str());
    return nullptr;
  }
  return VM_NewUnit(p.bytes, "bench", args, locals, flags, 1000000);
}

void SetUpWorld() {
  static bool done = false;
  if (done) return;
  done = true;
  MemoryManager_Init();
  VMWorld_Start(ScriptByIndex);
  // fib(n): reads its argument, calls itself as script 0 (function 100000); no locals object.
  g_fib = MakeUnit(VM_FIB_PROGRAM("100000"), 1, 0, 4);
  // sum(n), calling itself as script 1 (function 100001).
  g_sum = MakeUnit(VM_SUM_PROGRAM("100001"), 1, 0, 4);
}

void BM_FibInterpreter(benchmark::State& state) {
  SetUpWorld();
  CCode* main = MakeUnit("push.d 27\nconv.d.v\ncall.i 100000 1\nret.v", 0, 0, 4);
  RValue r;
  r.ConstructUndefined();
  for (auto _ : state) {
    VM_Execute(main, nullptr, nullptr, &r, nullptr, 0, nullptr);
    g_sink = r.val;
  }
  if (r.val != 196418.0) state.SkipWithError("wrong fib result");
  delete main;
}
BENCHMARK(BM_FibInterpreter)->Unit(benchmark::kMillisecond);

// kLoopCount turns of self.<field> = <read> + i with a local counter, self being `holder`; `read`
// pushes the field's value.
void FieldLoop(benchmark::State& state, TdObjectBase* holder, const char* field, const char* read) {
  char text[1024];
  snprintf(text, sizeof text, R"(
      push.d 0
      pop.v.d local.#0
    loop:
      push.v local.#0
      push.d %d
      set.d.v lt
      bf done
      %s
      push.v local.#0
      add.v.v
      pop.v.v self.%s
      push.v local.#0
      push.d 1
      add.d.v
      pop.v.v local.#0
      b loop
    done:
  )", kLoopCount, read, field);
  CCode* loop = MakeUnit(text, 0, 1, 0);
  for (auto _ : state) {
    holder->SetMemberReal(field, 0, MEMBER_ATTR_ALL);
    VM_Execute(loop, reinterpret_cast<CInstance*>(holder), nullptr, nullptr, nullptr, 0, nullptr);
    g_sink = holder->GetMemberByName(field)->val;
  }
  if (holder->GetMemberByName(field)->val != double(kLoopCount) * (kLoopCount - 1) / 2)
    state.SkipWithError("wrong field value");
  delete loop;
}

void BM_FieldLoopInterpreter(benchmark::State& state) {
  SetUpWorld();
  RValue self;
  self.ConstructUndefined();
  FieldLoop(state, Struct_CreateNew(&self), "x", "push.v self.x");
}
BENCHMARK(BM_FieldLoopInterpreter)->Unit(benchmark::kMillisecond);

// The field loop of an instance, reading self.hp, and reading it through the stack target with
// self named by number ((-1).hp): the stack target's lookup of its target on every turn.
CInstance* BenchInstance() {
  static CInstance* const in = [] {
    auto* made = new CInstance(0, 0, 100001, 0);
    GC_KeepAlive(made);
    return made;
  }();
  return in;
}
void BM_InstanceFieldLoopInterpreter(benchmark::State& state) {
  SetUpWorld();
  FieldLoop(state, BenchInstance(), "hp", "push.v self.hp");
}
BENCHMARK(BM_InstanceFieldLoopInterpreter)->Unit(benchmark::kMillisecond);
void BM_InstanceStackTargetLoopInterpreter(benchmark::State& state) {
  SetUpWorld();
  FieldLoop(state, BenchInstance(), "hp", "push.d -1\n      conv.d.v\n      push.v stack.hp");
}
BENCHMARK(BM_InstanceStackTargetLoopInterpreter)->Unit(benchmark::kMillisecond);

void BM_DeepRecursionInterpreter(benchmark::State& state) {
  SetUpWorld();
  CCode* main = MakeUnit(("push.d " + std::to_string(kSumDepth) + "\nconv.d.v\ncall.i 100001 1\nret.v").c_str(), 0, 0, 4);
  RValue r;
  r.ConstructUndefined();
  for (auto _ : state) {
    VM_Execute(main, nullptr, nullptr, &r, nullptr, 0, nullptr);
    g_sink = r.val;
  }
  if (r.val != double(kSumDepth) * (kSumDepth + 1) / 2) state.SkipWithError("wrong sum (the stack overflowed?)");
  delete main;
}
BENCHMARK(BM_DeepRecursionInterpreter)->Unit(benchmark::kMillisecond);

#ifdef SW_HAVE_LUA
void BM_DeepRecursionLua(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_dostring(L, "function sum(n) if n == 0 then return 0 end return n + sum(n - 1) end");
  double x = 0;
  for (auto _ : state) {
    lua_getglobal(L, "sum");
    lua_pushnumber(L, kSumDepth);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
    x = lua_tonumber(L, -1);
    lua_pop(L, 1);
    g_sink = x;
  }
  if (x != double(kSumDepth) * (kSumDepth + 1) / 2) state.SkipWithError("wrong sum");
  lua_close(L);
}
BENCHMARK(BM_DeepRecursionLua)->Unit(benchmark::kMillisecond);

void BM_FibLua(benchmark::State& state) { LuaFib27(state, &g_sink); }
BENCHMARK(BM_FibLua)->Unit(benchmark::kMillisecond);

void BM_FieldLoopLua(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  char text[512];
  snprintf(text, sizeof text,
           "function run(o) local i = 0 while i < %d do o.x = o.x + i i = i + 1 end end", kLoopCount);
  luaL_dostring(L, text);
  lua_newtable(L);
  int table = lua_gettop(L);
  double x = 0;
  for (auto _ : state) {
    lua_pushnumber(L, 0);
    lua_setfield(L, table, "x");
    lua_getglobal(L, "run");
    lua_pushvalue(L, table);
    lua_pcall(L, 1, 0, 0);
    lua_getfield(L, table, "x");
    x = lua_tonumber(L, -1);
    lua_pop(L, 1);
    g_sink = x;
  }
  if (x != double(kLoopCount) * (kLoopCount - 1) / 2) state.SkipWithError("wrong field value");
  lua_close(L);
}
BENCHMARK(BM_FieldLoopLua)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratio("fib(27): interpreter time / Lua time", "BM_FibInterpreter", "BM_FibLua", "target <= 0.9");
  reporter.Ratio("field loop: interpreter time / Lua time", "BM_FieldLoopInterpreter", "BM_FieldLoopLua",
                 "target <= 0.9");
  reporter.Ratio("sum(160000) recursion: interpreter time / Lua time", "BM_DeepRecursionInterpreter",
                 "BM_DeepRecursionLua");
  reporter.Ratio("instance field loop: (-1).hp on the stack / self.hp", "BM_InstanceStackTargetLoopInterpreter",
                 "BM_InstanceFieldLoopInterpreter");
  benchmark::Shutdown();
  return 0;
}
