/*
 * The outermost scope on a thread snapshots two clocks, and its destructor adds the elapsed time
 * less core wait to the thread's total.
 */
#include "runtime/core/metering/own_work.h"

#include <algorithm>

#include "platform/clock/clock.h"
#include "runtime/core/timing.h"

namespace {
thread_local int64_t t_ownWork = 0;
// Scopes may nest (a load that needs another); only the outermost counts.
thread_local int32_t t_depth = 0;
}  // namespace

RuntimeOwnWork::RuntimeOwnWork() : m_start(0), m_coreWait(0) {
  if (t_depth++ > 0) return;
  m_coreWait = plat::ThreadCoreWaitMicroseconds();
  m_start = Timing_Time();
}

RuntimeOwnWork::~RuntimeOwnWork() {
  if (--t_depth > 0) return;
  const int64_t lasted = Timing_Time() - m_start;
  const int64_t waited = plat::ThreadCoreWaitMicroseconds() - m_coreWait;
  // Clamped so the total never shrinks: lasted 500 with waited 700 adds 0.
  t_ownWork += std::max<int64_t>(0, lasted - std::max<int64_t>(0, waited));
}

// A scope still open is not counted yet.
int64_t RuntimeOwnWork_Microseconds() { return t_ownWork; }
