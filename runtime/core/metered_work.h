// Long work under the thread's allocation meter (the code a debugger runs under bounds of time
// and memory), for the builtins whose work grows with their input: a loop asks the meter every
// few thousand steps whether the metered code is stopped, and memory taken outside the memory
// manager (a library's heap, a standard container) is charged to the meter before it is taken.
// With no meter running each costs one thread-local test.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/memory/memory.h"

// Whether the metered code is stopped (its time is spent, or something it asked for was
// refused); when it is, the work is to give up. The stop is made a refusal of the call's
// request, so that the call that was working has no result at all (a bounded run stores
// nothing a refused call answered) rather than a partial one.
inline bool MeteredWork_Stopped() {
  if (!MemoryManager_MeterStopped()) [[likely]] return false;
  MemoryManager_ChargeMeter(1);  // the bound refuses every new byte once the code is stopped
  return true;
}

// A loop's question: MeteredWork_Stopped every kStepsPerPoll steps (a few hundred microseconds of
// the cheapest steps), false in between.
class MeteredWorkPoll {
 public:
  static constexpr uint32_t kStepsPerPoll = 4096;
  bool Stopped() {
    if (++steps_ % kStepsPerPoll != 0) [[likely]] return false;
    return MeteredWork_Stopped();
  }

 private:
  uint32_t steps_ = 0;
};

// Charges the meter for n elements of T about to be taken outside the memory manager (a
// container's growth); false when it refuses them (the caller then does not take them). The
// product saturates rather than wrap.
template <class T>
inline bool MeteredWork_ChargeElements(size_t n) {
  const uint64_t bytes = n > UINT64_MAX / sizeof(T) ? UINT64_MAX : uint64_t(n) * sizeof(T);
  return MemoryManager_ChargeMeter(bytes);
}
