// Code run once with each of its requests to the allocation meter refused in turn, as a
// debugger's bounded run meets a refusal: the first, then the second, and so on until a run
// makes fewer requests than the one refused. Granted requests are counted but never refused
// (the runtime's own indexes stay whole), as under a bound; an error the code raises ends only
// that run.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"

// Runs `call` with the k-th request refused, for k = 1, 2, ..., and `check` after each run
// that met its refusal; the number of such runs (the last, complete run is not checked).
inline int EachRefusal(const std::function<void()>& call, const std::function<void()>& check) {
  for (uint64_t k = 1;; ++k) {
    MemoryManager_SetMeterFault(k);
    MemoryManager_StartMeter(UINT64_MAX, nullptr);
    try {
      call();
    } catch (TdBDLException& e) {
      RValue::FreeIfOwning(e.value);
    }
    const uint64_t requests = MemoryManager_MeterRequests();
    MemoryManager_StopMeter();
    if (requests < k) return int(k - 1);
    SCOPED_TRACE("request " + std::to_string(k) + " refused");
    check();
  }
}
