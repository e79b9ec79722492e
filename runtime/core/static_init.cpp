// Start-up state of the runtime core's globals, built once before program entry on the start-up
// thread, with exit routines that release them (run in reverse order of registration).
#include <cstdlib>

#include "runtime/core/objects/gc.h"

namespace {
void ExitObjectTable() { ObjectTable_Shutdown(); }

void ExitGenerations() {
  for (auto& g : g_GCGenerations) g.Destruct();
}

void ExitCollectorThread() { GC_StopThread(); }
}  // namespace

void StaticInit_RuntimeCore() {
  static bool done = false;
  if (done) return;
  done = true;
  // The 5 generation records, in order 0..4: remembered set of capacity 16, empty ranges.
  for (auto& g : g_GCGenerations) g.Construct();
  atexit(ExitGenerations);
  // The object table: capacity 128, indices handed out 0, 1, 2, ...
  ObjectTable_Init();
  atexit(ExitObjectTable);
  // Registered last so that it runs first at exit: the collector's thread must be joined before
  // the tables it was handed work from go away.
  atexit(ExitCollectorThread);
}
