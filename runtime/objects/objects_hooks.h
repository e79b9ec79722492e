// What the objects area needs of the areas above it, as one hook table the shell's start-up
// fills. The defaults do nothing.
#pragma once

struct ObjectsHooks {
  // The profiler's scopes (called only while g_ProfilerOn): internal phase 6, nodes
  // 1 "Collision_Instance" and 2 "Compute_BoundingBox".
  void (*profilerPush)(int kind, int index) = [](int, int) {};
  void (*profilerPop)() = [] {};
};
ObjectsHooks& Objects_Hooks();

// A profiler scope of the objects area (phase 6, the given node).
struct ObjectsProfilerScope {
  bool on;
  explicit ObjectsProfilerScope(int node);
  ~ObjectsProfilerScope();
  ObjectsProfilerScope(const ObjectsProfilerScope&) = delete;
  ObjectsProfilerScope& operator=(const ObjectsProfilerScope&) = delete;
};
