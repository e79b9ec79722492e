// Long work under the thread's allocation meter (the code a debugger runs under bounds of time
// and memory), for the builtins whose work grows with their input: a loop asks the meter every
// few thousand steps whether the metered code is stopped, and memory taken outside the memory
// manager (a library's heap, a standard container) is charged to the meter before it is taken.
// With no meter running each costs one thread-local test.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/timing.h"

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

// How a bounded wait ended: what it waited for came, its time-out passed, or the metered code was
// stopped (its time spent) before either: the call is then to give up and fail, and the stop is
// a refusal of its request, as MeteredWork_Stopped makes it.
enum class MeteredWaitEnd { Came, TimedOut, Stopped };

// The one wait of a builtin that waits on something outside the runtime (a peer's connect or
// answer, a name server, the clock): `waitSlice(ms)` waits at most ms milliseconds (at least 1)
// for it and tells whether it came; it is called again until it has, `timeoutMs` milliseconds
// have passed (negative: no limit), or, under the meter, the metered code is stopped. Outside a
// bounded run the slice is all the time that is left (a wait is what it would be without this);
// under the meter it is at most kMeteredWaitSliceMs, and the meter is asked after each, so that
// a debugger's watch that waits stops within a slice of its time bound. A waitSlice that comes
// back early (a poll interrupted, a step of a longer exchange) is only called again.
constexpr int32_t kMeteredWaitSliceMs = 1;
template <class WaitSlice>
MeteredWaitEnd MeteredWork_Wait(int64_t timeoutMs, WaitSlice&& waitSlice) {
  const int64_t start = Timing_Time();
  for (;;) {
    int64_t leftMs = INT32_MAX;
    if (timeoutMs >= 0) {
      const int64_t leftUs = timeoutMs * 1000 - (Timing_Time() - start);
      if (leftUs <= 0) return MeteredWaitEnd::TimedOut;
      leftMs = std::min<int64_t>((leftUs + 999) / 1000, INT32_MAX);
    }
    const bool metered = MemoryManager_MeterOn();
    if (metered && MeteredWork_Stopped()) return MeteredWaitEnd::Stopped;
    if (waitSlice(int32_t(metered ? std::min<int64_t>(leftMs, kMeteredWaitSliceMs) : leftMs)))
      return MeteredWaitEnd::Came;
  }
}

// For a call that would wait without a bound the runtime can set (a modal dialog, which waits
// for a person; a clipboard read, which waits for the program that holds the selection): under
// the meter it is refused as a request past the bound is, so that metered code (a debugger's
// watch) fails there and answers as a refused allocation does, and the caller returns at once
// with no result. False, and nothing done, while the meter is off.
inline bool MeteredWork_RefuseUnboundedWait() {
  if (!MemoryManager_MeterOn()) [[likely]] return false;
  MemoryManager_RefuseMeterRequest();
  return true;
}
