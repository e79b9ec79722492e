// Changes to the runtime's tables made without memory, request by request: the change is run on a
// fresh subject with the k-th request of the meter refused, for k = 1, 2, ... until a run makes
// fewer than k requests, and each run must either fail with the subject as it was or succeed
// whole (as the change with memory does). So a change cut short half way (an entry added before
// its contents, a list left shorter, an old value dropped before the new one was had) is seen at
// the request that cuts it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "tests/support/meter_refusal.h"

// One subject and one change.
struct RefusedEdit {
  std::function<void()> setUp;           // makes the subject afresh
  std::function<bool()> edit;            // the change; false when it failed
  std::function<std::string()> describe; // what the change may alter, as text
  std::function<void()> tearDown;        // releases the subject
};

// The number of runs with a refusal.
inline uint64_t ExpectWholeOrAsItWas(const RefusedEdit& e) {
  e.setUp();
  const std::string before = e.describe();
  EXPECT_TRUE(e.edit());
  const std::string whole = e.describe();
  e.tearDown();
  EXPECT_NE(before, whole) << "the change changes nothing the description shows";
  for (uint64_t k = 1;; ++k) {
    e.setUp();
    bool made = false;
    uint64_t requests = 0;
    {
      MeterRefusal refusing(k, false);
      made = e.edit();
      requests = MemoryManager_MeterRequests();
    }
    const std::string now = e.describe();
    e.tearDown();
    if (requests < k) {
      EXPECT_TRUE(made);
      EXPECT_EQ(now, whole);
      return k - 1;
    }
    if (made)
      EXPECT_EQ(now, whole) << "request " << k << " refused, the change said it was made";
    else
      EXPECT_EQ(now, before) << "request " << k << " refused, the change said it failed";
  }
}

// A table of changes to the same subject, each checked as above (and each made to meet at least
// one refusal).
struct RefusedChange {
  const char* what;
  std::function<bool()> edit;
};
inline void ExpectEachWholeOrAsItWas(const std::vector<RefusedChange>& changes, const std::function<void()>& setUp,
                                     const std::function<std::string()>& describe,
                                     const std::function<void()>& tearDown) {
  for (const RefusedChange& c : changes) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(ExpectWholeOrAsItWas({setUp, c.edit, describe, tearDown}), 0u);
  }
}
