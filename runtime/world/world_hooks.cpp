/*
 * Builds the one hook table on first use, and brackets a scope with the profiler's push and pop.
 */
#include "runtime/world/world_hooks.h"

#include "runtime/code/code_unit.h"

WorldHooks& World_Hooks() {
  static WorldHooks hooks;
  return hooks;
}

WorldProfilerScope::WorldProfilerScope(int node) : on(g_ProfilerOn && World_Hooks().profilerPush) {
  if (on) World_Hooks().profilerPush(6, node);
}
WorldProfilerScope::~WorldProfilerScope() {
  if (on && World_Hooks().profilerPop) World_Hooks().profilerPop();
}
