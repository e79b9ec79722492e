#include "runtime/world/world_hooks.h"

#include "runtime/code/code_unit.h"

ObjectsHooks& Objects_Hooks() {
  static ObjectsHooks hooks;
  return hooks;
}

ObjectsProfilerScope::ObjectsProfilerScope(int node) : on(g_ProfilerOn && Objects_Hooks().profilerPush) {
  if (on) Objects_Hooks().profilerPush(6, node);
}
ObjectsProfilerScope::~ObjectsProfilerScope() {
  if (on && Objects_Hooks().profilerPop) Objects_Hooks().profilerPop();
}
