// Lua 5.4 and LuaJIT baselines shared by the benchmark programs: the same work done by Lua's
// interpreter and by LuaJIT, measured in the same run as the engine's.
#pragma once
#ifdef SW_HAVE_LUA
#include <benchmark/benchmark.h>
#include <lua.hpp>

// Lua's fib as the benchmarks call it: fib is a local function (its recursive calls read an
// upvalue), the form a Lua programmer writes; a global one pays a table lookup per call.
class LuaFib {
 public:
  LuaFib() : L(luaL_newstate()) {
    luaL_openlibs(L);
    luaL_dostring(L, "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
                     "return fib");
    fib = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  ~LuaFib() { lua_close(L); }
  LuaFib(const LuaFib&) = delete;
  LuaFib& operator=(const LuaFib&) = delete;
  double operator()(double n) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fib);
    lua_pushnumber(L, n);
    lua_pcall(L, 1, 1, 0);
    const double r = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return r;
  }

 private:
  lua_State* L;
  int fib;
};

// fib(27) by Lua's interpreter; the result goes to *sink.
inline void LuaFib27(benchmark::State& state, volatile double* sink) {
  LuaFib fib;
  double r = 0;
  for (auto _ : state) {
    r = fib(27);
    *sink = r;
  }
  if (r != 196418.0) state.SkipWithError("wrong fib result");
}
#endif

#ifdef SW_LUAJIT_LIBRARY
#include <benchmark/benchmark.h>
#include <dlfcn.h>

// LuaJIT's C interface, loaded from its library at run time: it exports the same names as the
// Lua 5.4 library the benchmarks link, so it is opened with its own names bound first.
struct LuaJit {
  struct State;
  State* (*newState)();
  void (*openLibs)(State*);
  int (*loadString)(State*, const char*);
  int (*pcall)(State*, int, int, int);
  int (*ref)(State*, int);
  void (*rawGetI)(State*, int, int);
  void (*pushNumber)(State*, double);
  double (*toNumber)(State*, int);
  void (*setTop)(State*, int);
  void (*close)(State*);
  static constexpr int kRegistryIndex = -10000;  // LUA_REGISTRYINDEX of Lua 5.1's interface

  // The library's entry points, or null when it cannot be loaded.
  static const LuaJit* Get() {
    static LuaJit api;
    static const bool ready = api.Load();
    return ready ? &api : nullptr;
  }

 private:
  template <typename F>
  static bool Find(void* library, const char* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(library, name));
    return *out != nullptr;
  }
  bool Load() {
    void* library = dlopen(SW_LUAJIT_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    return library && Find(library, "luaL_newstate", &newState) &&
           Find(library, "luaL_openlibs", &openLibs) && Find(library, "luaL_loadstring", &loadString) &&
           Find(library, "lua_pcall", &pcall) && Find(library, "luaL_ref", &ref) &&
           Find(library, "lua_rawgeti", &rawGetI) && Find(library, "lua_pushnumber", &pushNumber) &&
           Find(library, "lua_tonumber", &toNumber) && Find(library, "lua_settop", &setTop) &&
           Find(library, "lua_close", &close);
  }
};

// fib(27) by LuaJIT (its compiler on, as it ships), the same local function as LuaFib27.
inline void LuaJitFib27(benchmark::State& state, volatile double* sink) {
  const LuaJit* jit = LuaJit::Get();
  if (!jit) {
    state.SkipWithError("LuaJIT could not be loaded");
    return;
  }
  LuaJit::State* L = jit->newState();
  jit->openLibs(L);
  jit->loadString(L, "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
                     "return fib");
  jit->pcall(L, 0, 1, 0);
  int fib = jit->ref(L, LuaJit::kRegistryIndex);
  double r = 0;
  for (auto _ : state) {
    jit->rawGetI(L, LuaJit::kRegistryIndex, fib);
    jit->pushNumber(L, 27);
    jit->pcall(L, 1, 1, 0);
    r = jit->toNumber(L, -1);
    jit->setTop(L, -2);
    *sink = r;
  }
  if (r != 196418.0) state.SkipWithError("wrong fib result");
  jit->close(L);
}
#endif
