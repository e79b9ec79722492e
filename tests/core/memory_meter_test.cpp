// The allocation meter's bound: what would pass it is refused before the heap is asked (no block
// taken, nothing counted, no out-of-memory report), a grant lets the runtime's own needs pass it,
// what is kept for good is bounded across runs, faults can be injected, and the callback at the
// limit runs before the allocation is granted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/core_hooks.h"
#include "runtime/core/memory/memory.h"

namespace {

int g_heapCalls = 0;
void* CountingAlloc(size_t n) {
  ++g_heapCalls;
  return malloc(n);
}
int g_reports = 0;
void CountReport(const char*, int) { ++g_reports; }

bool g_constructed = false;
struct EngineRecord {
  SW_ENGINE_ALLOC
  EngineRecord() { g_constructed = true; }
  char bytes[4000];
};

class MemoryMeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager_Init();
    Core_Hooks().outOfMemory = CountReport;
    g_reports = 0;
  }
  void TearDown() override {
    MemoryManager_StopMeter();
    MemoryManager_SetHeapFunctions(nullptr);
    Core_Hooks().outOfMemory = nullptr;
  }
  static int64_t InUse() {
    MemoryManagerStats s;
    MemoryManager_GetStats(&s);
    return s.bytesInUse;
  }
};

TEST_F(MemoryMeterTest, WhatWouldPassTheBoundIsRefusedBeforeTheHeapIsAsked) {
  constexpr uint64_t kBound = 100000;
  void* grown = MemoryManager_Alloc(60000, "t", 1, false);  // made before the meter: grown below
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  MemoryManager_SetMeterBound(kBound);
  void* first = MemoryManager_Alloc(30000, "t", 1, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MemoryManager_MeteredBytes(), 30000u);

  const MemoryManagerHeapFunctions counting{CountingAlloc, free};
  MemoryManager_SetHeapFunctions(&counting);
  struct Request {
    const char* what;
    void* (*make)(void* grown);
  } requests[] = {
      {"a block", [](void*) { return MemoryManager_Alloc(kBound, "t", 1, true); }},
      {"an aligned block", [](void*) { return MemoryManager_AllocAligned(80000, 64, "t", 1, false); }},
      {"a pool element past the bound",
       [](void*) {
         MemoryManager_SetMeterBound(MemoryManager_MeteredBytes() + 8);
         void* p = MemoryManager_Alloc(64, "t", 1, false);
         MemoryManager_SetMeterBound(kBound);
         return p;
       }},
      {"a grown block", [](void* g) { return MemoryManager_ReAlloc(g, 160000, "t", 1); }},
      {"an engine type", [](void*) { return static_cast<void*>(new EngineRecord[20]); }},
  };
  uint64_t refusals = MemoryManager_MeterRefusals();
  for (const Request& r : requests) {
    SCOPED_TRACE(r.what);
    const int64_t inUse = InUse();
    g_heapCalls = 0;
    EXPECT_EQ(r.make(grown), nullptr);
    EXPECT_EQ(g_heapCalls, 0);
    EXPECT_EQ(InUse(), inUse);
    EXPECT_EQ(MemoryManager_MeteredBytes(), 30000u);
    EXPECT_EQ(MemoryManager_MeterRefusals(), ++refusals);
  }
  EXPECT_FALSE(g_constructed);
  EXPECT_EQ(g_reports, 0) << "a refusal is no exhaustion of the heap";
  MemoryManager_SetHeapFunctions(nullptr);
  // Grown where it lies (the C heap's own realloc), the growth is asked of the meter first.
  EXPECT_EQ(MemoryManager_ReAlloc(grown, 160000, "t", 1), nullptr);
  EXPECT_EQ(MemoryManager_MeterRefusals(), ++refusals);

  // The block that was not grown is as it was; what fits under the bound is still granted.
  EXPECT_EQ(MemoryManager_BlockSize(grown), 60000u);
  void* fits = MemoryManager_Alloc(kBound - 30000, "t", 1, false);
  EXPECT_NE(fits, nullptr);
  EXPECT_EQ(MemoryManager_MeteredBytes(), kBound);
  MemoryManager_StopMeter();
  for (void* p : {grown, first, fits}) MemoryManager_Free(p);
}

// A grant's requests are counted but never refused, whatever their size; outside one the bound
// holds whatever was granted.
TEST_F(MemoryMeterTest, AGrantsRequestsAreCountedButNeverRefused) {
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  MemoryManager_SetMeterBound(1000);
  void* granted[2];
  {
    MemoryMeterGrant grant;
    granted[0] = MemoryManager_Alloc(200000, "t", 1, false);
    granted[1] = MemoryManager_Alloc(2000, "t", 1, false);
  }
  EXPECT_NE(granted[0], nullptr);
  EXPECT_NE(granted[1], nullptr);
  EXPECT_EQ(MemoryManager_Alloc(8, "t", 1, false), nullptr);
  EXPECT_EQ(MemoryManager_MeterRefusals(), 1u);
  EXPECT_EQ(MemoryManager_MeteredBytes(), 202000u);
  EXPECT_TRUE(MemoryManager_MeterStopped());
  MemoryManager_StopMeter();
  for (void* p : granted) MemoryManager_Free(p);
}

// The callback at the limit runs inside the allocation that would pass it, before the grant: a
// bound it lowers refuses that allocation. It runs again at each allocation past the limit
// until the limit is moved.
uint64_t g_callbacks = 0;
void CloseAtTheLimit() {
  ++g_callbacks;
  MemoryManager_SetMeterBound(MemoryManager_MeteredBytes());
}

TEST_F(MemoryMeterTest, TheCallbackAtTheLimitRunsBeforeTheGrant) {
  g_callbacks = 0;
  MemoryManager_StartMeter(5000, CloseAtTheLimit);
  void* under = MemoryManager_Alloc(4000, "t", 1, false);
  EXPECT_NE(under, nullptr);
  EXPECT_EQ(g_callbacks, 0u);
  EXPECT_EQ(MemoryManager_Alloc(2000, "t", 1, false), nullptr);
  EXPECT_EQ(MemoryManager_Alloc(2000, "t", 1, false), nullptr);
  EXPECT_EQ(g_callbacks, 2u);
  EXPECT_EQ(MemoryManager_MeteredBytes(), 4000u);
  // Under the limit the callback is not asked, and the bound it set refuses every new byte.
  EXPECT_EQ(MemoryManager_Alloc(16, "t", 1, false), nullptr);
  EXPECT_EQ(g_callbacks, 2u);
  MemoryManager_StopMeter();
  MemoryManager_Free(under);
}

// An injected fault refuses the meter's nth request, and only that one unless it persists; a
// granted request is neither refused nor numbered, unless the fault stands for an exhausted
// heap. Set while the meter is off a fault counts from the next start, and a stop clears it.
TEST_F(MemoryMeterTest, AFaultRefusesTheNthRequestTheMeterCouldRefuse) {
  struct Case {
    const char* what;
    bool persistent;
    bool grantedToo;      // as an exhausted heap: granted requests are numbered and refused too
    const char* granted;  // of six requests, 'g' where one is made under a grant
    const char* refused;  // 'x' where one is refused
  } cases[] = {
      {"once", false, false, "......", "..x..."},
      {"once, past a granted one", false, false, ".g....", "...x.."},
      {"from the third on", true, false, "......", "..xxxx"},
      {"from the third on, one granted", true, false, "....g.", "..xx.x"},
      {"from the third on, granted ones too", true, true, "..g.g.", "..xxxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryManager_SetMeterFault(3, c.persistent, c.grantedToo);  // while off: from the next start
    MemoryManager_StartMeter(UINT64_MAX, nullptr);
    std::string seen;
    void* blocks[6] = {};
    for (int i = 0; i < 6; ++i) {
      if (c.granted[i] == 'g') {
        MemoryMeterGrant grant;
        blocks[i] = MemoryManager_Alloc(100, "t", 1, false);
      } else {
        blocks[i] = MemoryManager_Alloc(100, "t", 1, false);
      }
      seen += blocks[i] ? '.' : 'x';
    }
    EXPECT_EQ(seen, c.refused);
    EXPECT_EQ(MemoryManager_MeterRequests(), c.grantedToo ? 6u : uint64_t(std::count(c.granted, c.granted + 6, '.')));
    EXPECT_EQ(MemoryManager_MeterRefusals(), uint64_t(std::count(seen.begin(), seen.end(), 'x')));
    MemoryManager_StopMeter();
    for (void* b : blocks) MemoryManager_Free(b);
  }
  // Counted from now while on; a stop clears a fault not yet reached.
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  void* first = MemoryManager_Alloc(8, "t", 1, false);
  MemoryManager_SetMeterFault(1);
  EXPECT_EQ(MemoryManager_ChargeMeter(50), false);
  MemoryManager_SetMeterFault(5);
  MemoryManager_StopMeter();
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  void* later[6];
  for (void*& b : later) EXPECT_NE(b = MemoryManager_Alloc(8, "t", 1, false), nullptr);
  MemoryManager_StopMeter();
  MemoryManager_Free(first);
  for (void* b : later) MemoryManager_Free(b);
}

// Memory taken outside the manager is charged as an allocation would be: counted, refused past
// the bound, and free while the meter is off.
TEST_F(MemoryMeterTest, ChargesForMemoryOutsideTheManagerMeetTheBound) {
  EXPECT_TRUE(MemoryManager_ChargeMeter(UINT64_MAX));
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  MemoryManager_SetMeterBound(1000);
  EXPECT_TRUE(MemoryManager_ChargeMeter(600));
  EXPECT_FALSE(MemoryManager_ChargeMeter(600));
  EXPECT_TRUE(MemoryManager_ChargeMeter(400));
  EXPECT_EQ(MemoryManager_MeteredBytes(), 1000u);
  EXPECT_EQ(MemoryManager_MeterRefusals(), 1u);
  EXPECT_TRUE(MemoryManager_MeterStopped());
  MemoryManager_StopMeter();
}

// What is kept in the runtime's tables is refused as outside a grant and counted on the process's
// account across runs, which refuses what would pass its bound.
TEST_F(MemoryMeterTest, WhatIsKeptIsBoundedAcrossRuns) {
  const uint64_t kept = MemoryManager_MeterKeptBytes();
  MemoryManager_SetMeterKeptBound(kept + 3000);
  std::vector<void*> blocks;
  auto run = [&](uint64_t size) {
    MemoryManager_StartMeter(UINT64_MAX, nullptr);
    MemoryManager_SetMeterBound(2500);
    MemoryMeterGrant grant;  // a grant does not reach what is kept
    MemoryMeterKeep keep;
    void* p = MemoryManager_Alloc(size, "t", 1, false);
    MemoryManager_StopMeter();
    if (p) blocks.push_back(p);
    return p != nullptr;
  };
  EXPECT_FALSE(run(2600));  // past the run's bound
  EXPECT_TRUE(run(2000));
  EXPECT_FALSE(run(2000));  // a fresh run, but the account has 1000 left
  EXPECT_TRUE(run(1000));
  EXPECT_EQ(MemoryManager_MeterKeptBytes(), kept + 3000);
  // Outside a keep, and with the meter off, nothing goes on the account.
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  blocks.push_back(MemoryManager_Alloc(2000, "t", 1, false));
  MemoryManager_StopMeter();
  EXPECT_NE(blocks.back(), nullptr);
  EXPECT_EQ(MemoryManager_MeterKeptBytes(), kept + 3000);
  // (The account as full again as it was: past what earlier tests kept.)
  MemoryManager_SetMeterKeptBound(kept + kMeterKeptBound);
  for (void* p : blocks) MemoryManager_Free(p);
}

}  // namespace
