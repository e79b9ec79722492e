// Lua 5.4 baselines shared by the benchmark programs: the same work done by Lua's interpreter,
// measured in the same run as the engine's.
#pragma once
#ifdef SW_HAVE_LUA
#include <benchmark/benchmark.h>
#include <lua.hpp>

// fib(27) by Lua's interpreter; the result goes to *sink. fib is a local function (its recursive
// calls read an upvalue), the form a Lua programmer writes; a global one pays a table lookup per call.
inline void LuaFib27(benchmark::State& state, volatile double* sink) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_dostring(L, "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
                   "return fib");
  int fib = luaL_ref(L, LUA_REGISTRYINDEX);
  double r = 0;
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fib);
    lua_pushnumber(L, 27);
    lua_pcall(L, 1, 1, 0);
    r = lua_tonumber(L, -1);
    lua_pop(L, 1);
    *sink = r;
  }
  if (r != 196418.0) state.SkipWithError("wrong fib result");
  lua_close(L);
}
#endif
