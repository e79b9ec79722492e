// The calling thread's allocation meter on for a scope, with no limit and no bound: code run in
// it is counted as a bounded run's (MemoryManager_SetMeterFault refuses the nth request; what it
// creates is noted for Metered_Undo), and the meter stops however the scope ends.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"

struct MeterScope {
  MeterScope() { MemoryManager_StartMeter(UINT64_MAX, nullptr); }
  ~MeterScope() { MemoryManager_StopMeter(); }
  MeterScope(const MeterScope&) = delete;
  MeterScope& operator=(const MeterScope&) = delete;
};
