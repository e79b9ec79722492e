// The runtime's object world for benchmarks that make structs and arrays: the memory manager's
// pools switched on as the program entry does, the product's hook tables, the collector on, and
// the global object the tests make. Structs and arrays made afterwards are freed by GC_Collect.
#pragma once
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/shell/startup.h"
#include "tests/support/global_object.h"

inline void Bench_SetupObjectWorld() {
  static bool done = false;
  if (done) return;
  done = true;
  // Without the pools every small request would be a header block on the C heap.
  MemoryManager_Init();
  Startup_InstallHooks();
  g_GCEnabled = true;
  g_GCGenerational = true;
  g_GCAutomatic = true;
  g_Headless = false;
  g_GameRunning = false;
  World_CreateGlobalObject();
}
