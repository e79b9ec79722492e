#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/memory/bucket.h"
#include "runtime/core/memory/memory.h"

namespace {

uint32_t WordAt(const void* p, int offset) {
  uint32_t v;
  memcpy(&v, static_cast<const char*>(p) + offset, 4);
  return v;
}

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager_Init(); }
  static MemoryManagerStats Stats() {
    MemoryManagerStats s;
    MemoryManager_GetStats(&s);
    return s;
  }
};

TEST_F(MemoryTest, ZeroSizeYieldsNullAndLeavesStatistics) {
  MemoryManagerStats before = Stats();
  EXPECT_EQ(MemoryManager_Alloc(0, "t", 1, true), nullptr);
  EXPECT_EQ(MemoryManager_AllocAligned(0, 64, "t", 1, true), nullptr);
  MemoryManagerStats after = Stats();
  EXPECT_EQ(before.bytesInUse, after.bytesInUse);
  EXPECT_EQ(before.liveBlocks, after.liveBlocks);
}

TEST_F(MemoryTest, SmallRequestsComeFromTheirSizeClassAligned) {
  struct Case {
    uint64_t size;
    int element;
  } cases[] = {{1, 8},     {8, 8},     {9, 16},    {16, 16},   {17, 32},   {32, 32},
               {33, 64},   {64, 64},   {65, 128},  {100, 128}, {128, 128}, {129, 256},
               {256, 256}, {257, 512}, {512, 512}, {16384, 16384}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto* p = static_cast<unsigned char*>(MemoryManager_Alloc(c.size, "t", 1, true));
    ASSERT_NE(p, nullptr);
    CBucketBase* pool = MemoryManager_FindBucket(p);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetElementSize(), c.element);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % uintptr_t(c.element), 0u);
    for (uint64_t i = 0; i < c.size; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_FALSE(MemoryManager_IsOwnBlock(p));  // pool elements have no header
    MemoryManager_Free(p);
  }
}

TEST_F(MemoryTest, OtherSizesAreHeaderBlocksWithGuardWords) {
  for (uint64_t size : {uint64_t(513), uint64_t(16383), uint64_t(16385), uint64_t(100000)}) {
    SCOPED_TRACE(size);
    void* p = MemoryManager_Alloc(size, "t", 1, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemoryManager_FindBucket(p), nullptr);
    EXPECT_TRUE(MemoryManager_IsOwnBlock(p));
    EXPECT_EQ(WordAt(p, -32), 0u);  // reserved
    EXPECT_EQ(WordAt(p, -28), 0u);
    EXPECT_EQ(WordAt(p, -24), uint32_t(size));
    EXPECT_EQ(WordAt(p, -20), 0xDEADC0DEu);
    EXPECT_EQ(WordAt(p, -16), 0xBAADB00Bu);
    MemoryManager_Free(p);
  }
}

TEST_F(MemoryTest, HeaderBlockStatisticsReturnAfterFreeAndPeakStaysRaised) {
  MemoryManagerStats before = Stats();
  void* p = MemoryManager_Alloc(1000, "t", 1, true);
  MemoryManagerStats during = Stats();
  EXPECT_EQ(during.bytesInUse, before.bytesInUse + 1000);
  EXPECT_EQ(during.liveBlocks, before.liveBlocks + 1);
  EXPECT_GE(during.peakBytes, uint64_t(during.bytesInUse));
  MemoryManager_Free(p);
  MemoryManagerStats after = Stats();
  EXPECT_EQ(after.bytesInUse, before.bytesInUse);
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
  EXPECT_GE(after.peakBytes, uint64_t(during.bytesInUse));
}

// A C heap whose frees are recorded and deferred, so a freed header can still be inspected.
std::vector<void*> g_heapFreed;
void* RecordingAlloc(size_t n) { return malloc(n); }
void RecordingFree(void* p) { g_heapFreed.push_back(p); }
void* FailingAlloc(size_t) { return nullptr; }

TEST_F(MemoryTest, FreeClearsGuardsSoADoubleFreeIsNotTakenForAHeaderBlock) {
  g_heapFreed.clear();
  MemoryManagerHeapFunctions fns{RecordingAlloc, RecordingFree};
  MemoryManager_SetHeapFunctions(&fns);
  auto* p = static_cast<char*>(MemoryManager_Alloc(2000, "t", 1, false));
  ASSERT_NE(p, nullptr);
  MemoryManagerStats before = Stats();
  MemoryManager_Free(p);
  ASSERT_EQ(g_heapFreed.size(), 1u);
  EXPECT_EQ(g_heapFreed[0], p - 32);
  EXPECT_EQ(WordAt(p, -20), 0u);
  EXPECT_EQ(WordAt(p, -16), 0u);
  EXPECT_FALSE(MemoryManager_IsOwnBlock(p));
  MemoryManagerStats once = Stats();
  EXPECT_EQ(once.bytesInUse, before.bytesInUse - 2000);
  // The second free is a foreign pointer now: handed on unchanged, statistics untouched.
  MemoryManager_Free(p);
  ASSERT_EQ(g_heapFreed.size(), 2u);
  EXPECT_EQ(g_heapFreed[1], p);
  MemoryManagerStats twice = Stats();
  EXPECT_EQ(twice.bytesInUse, once.bytesInUse);
  EXPECT_EQ(twice.liveBlocks, once.liveBlocks);
  MemoryManager_SetHeapFunctions(nullptr);
  free(p - 32);
}

// A heap that hands every request the same small region: enough to hold a header, so the
// bookkeeping of a huge block can be checked without the memory behind it.
alignas(16) unsigned char g_fakeRegion[64];
void* FakeAlloc(size_t) { return g_fakeRegion; }
void FakeFree(void*) {}

TEST_F(MemoryTest, BlocksOfTwoGibibytesAndMoreKeepTheirTotalsRight) {
  MemoryManagerHeapFunctions fns{FakeAlloc, FakeFree};
  MemoryManager_SetHeapFunctions(&fns);
  MemoryManagerStats before = Stats();
  const uint64_t huge = (uint64_t(3) << 30) + 5;
  void* p = MemoryManager_Alloc(huge, "t", 1, false);
  ASSERT_EQ(p, g_fakeRegion + 32);
  EXPECT_EQ(WordAt(p, -24), uint32_t(huge));  // the size word keeps the low 32 bits
  EXPECT_EQ(Stats().bytesInUse, before.bytesInUse + int64_t(huge));
  EXPECT_GE(Stats().peakBytes, uint64_t(before.bytesInUse) + huge);
  EXPECT_EQ(MemoryManager_ReAlloc(p, huge, "t", 1), p);  // same size: the old size is read right
  MemoryManager_Free(p);
  MemoryManager_SetHeapFunctions(nullptr);
  EXPECT_EQ(Stats().bytesInUse, before.bytesInUse);
  EXPECT_EQ(Stats().liveBlocks, before.liveBlocks);
}

std::string g_oomMessage;
int g_oomFlag = 0;
void RecordOom(const char* msg, int flag) {
  g_oomMessage = msg;
  g_oomFlag = flag;
}

TEST_F(MemoryTest, ExhaustedHeapReportsThroughTheHandlerAndReturnsNull) {
  MemoryManager_Free(MemoryManager_Alloc(5000, "t", 1, false));  // a peak to report
  MemoryManagerHeapFunctions fns{FailingAlloc, free};
  MemoryManager_SetHeapFunctions(&fns);
  Core_Hooks().outOfMemory = RecordOom;
  OutputConsole().StartCapture();
  void* p = MemoryManager_Alloc(100000, "t", 1, true);
  std::string printed = OutputConsole().TakeCapture();
  Core_Hooks().outOfMemory = nullptr;
  MemoryManager_SetHeapFunctions(nullptr);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(g_oomMessage, "Memory allocation failed: Attempting to allocate 100000 bytes\n");
  EXPECT_EQ(g_oomFlag, 1);
  EXPECT_NE(printed.find("Peak memory used = "), std::string::npos) << printed;
  // Without a handler there is no report, only null; an overflowing size fails too.
  EXPECT_EQ(MemoryManager_Alloc(UINT64_MAX - 8, "t", 1, false), nullptr);
}

TEST_F(MemoryTest, ReAllocRules) {
  // Same size: the same block.
  void* h = MemoryManager_Alloc(700, "t", 1, true);
  EXPECT_EQ(MemoryManager_ReAlloc(h, 700, "t", 1), h);
  // A 16-byte element reallocated to 24 bytes moves to the 32-byte class: copied, rest zero.
  auto* p = static_cast<unsigned char*>(MemoryManager_Alloc(16, "t", 1, false));
  for (int i = 0; i < 16; ++i) p[i] = uint8_t(i + 1);
  auto* q = static_cast<unsigned char*>(MemoryManager_ReAlloc(p, 24, "t", 1));
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  EXPECT_EQ(MemoryManager_FindBucket(q)->GetElementSize(), 32);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(q[i], i + 1);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(q[i], 0);
  // Header block to pool element and back, contents kept.
  memset(h, 0x5A, 700);
  auto* small = static_cast<unsigned char*>(MemoryManager_ReAlloc(h, 40, "t", 1));
  ASSERT_NE(MemoryManager_FindBucket(small), nullptr);
  EXPECT_EQ(small[39], 0x5A);
  auto* big = static_cast<unsigned char*>(MemoryManager_ReAlloc(small, 5000, "t", 1));
  EXPECT_TRUE(MemoryManager_IsOwnBlock(big));
  EXPECT_EQ(big[0], 0x5A);
  EXPECT_EQ(big[63], 0);  // beyond the old 64-byte element
  // Null reallocates as a fresh cleared block; size 0 frees.
  void* fresh = MemoryManager_ReAlloc(nullptr, 20, "t", 1);
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(MemoryManager_ReAlloc(fresh, 0, "t", 1), nullptr);
  MemoryManager_Free(q);
  MemoryManager_Free(big);
}

// Large header blocks are resized by the C heap in place of a copy: contents kept up to the
// smaller size, the grown part zeroed, the totals moved by the difference; a size that belongs
// in a pool still moves to one.
TEST_F(MemoryTest, ReAllocOfLargeHeaderBlocksKeepsContentsZeroesTheRestAndTotals) {
  const MemoryManagerStats before = Stats();
  auto* p = static_cast<unsigned char*>(MemoryManager_Alloc(20000, "t", 1, false));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 20000; ++i) p[i] = uint8_t(i * 7 + 1);
  auto* grown = static_cast<unsigned char*>(MemoryManager_ReAlloc(p, 300000, "t", 1));
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(MemoryManager_IsOwnBlock(grown));
  EXPECT_EQ(WordAt(grown, -24), 300000u);
  EXPECT_EQ(MemoryManager_BlockSize(grown), 300000u);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(grown[i], uint8_t(i * 7 + 1)) << i;
  for (int i = 20000; i < 300000; ++i) ASSERT_EQ(grown[i], 0) << i;
  EXPECT_EQ(Stats().bytesInUse, before.bytesInUse + 300000);
  EXPECT_EQ(Stats().liveBlocks, before.liveBlocks + 1);
  EXPECT_GE(Stats().peakBytes, uint64_t(before.bytesInUse + 300000));

  auto* shrunk = static_cast<unsigned char*>(MemoryManager_ReAlloc(grown, 17000, "t", 1));
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(MemoryManager_BlockSize(shrunk), 17000u);
  for (int i = 0; i < 17000; ++i) ASSERT_EQ(shrunk[i], uint8_t(i * 7 + 1)) << i;
  EXPECT_EQ(Stats().bytesInUse, before.bytesInUse + 17000);

  auto* pooled = static_cast<unsigned char*>(MemoryManager_ReAlloc(shrunk, 16384, "t", 1));
  ASSERT_NE(pooled, nullptr);
  ASSERT_NE(MemoryManager_FindBucket(pooled), nullptr);
  EXPECT_EQ(pooled[16383], uint8_t(16383 * 7 + 1));
  MemoryManager_Free(pooled);
}

TEST_F(MemoryTest, ReAllocOfAForeignBlockReportsAndLeavesIt) {
  // The manager looks at the words in front of a block to tell whether it made it. A sanitizer's
  // allocator can hand out a block at the very start of a mapping, so one block of the same size
  // is taken first and the one after it is tested.
  void* before = malloc(64);
  auto* foreign = static_cast<char*>(malloc(64));
  strcpy(foreign, "kept");
  DebugConsole().StartCapture();
  EXPECT_EQ(MemoryManager_ReAlloc(foreign, 128, "t", 1), nullptr);
  EXPECT_EQ(DebugConsole().TakeCapture(), "Why are we reallocing a block that we didn't alloc?!\n");
  EXPECT_STREQ(foreign, "kept");
  EXPECT_FALSE(MemoryManager_IsOwnBlock(foreign));
  // Freeing it hands it to the C heap unchanged.
  MemoryManager_Free(foreign);
  free(before);
}

TEST_F(MemoryTest, AlignedBlocks) {
  void* small = MemoryManager_AllocAligned(100, 64, "t", 1, true);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 64, 0u);
  MemoryManager_Free(small);

  MemoryManagerStats before = Stats();
  for (uint64_t align : {uint64_t(64), uint64_t(256), uint64_t(4096)}) {
    auto* q = static_cast<unsigned char*>(MemoryManager_AllocAligned(3000, align, "t", 1, true));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % align, 0u);
    EXPECT_TRUE(MemoryManager_IsOwnBlock(q));
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(q[i], 0);
    memset(q, 1, 3000);
    // Reallocation knows the aligned block's size.
    auto* r = static_cast<unsigned char*>(MemoryManager_ReAlloc(q, 3500, "t", 1));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[2999], 1);
    MemoryManager_Free(r);
  }
  MemoryManagerStats after = Stats();
  EXPECT_EQ(after.bytesInUse, before.bytesInUse);
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
}

TEST_F(MemoryTest, ReportUsageWithCallbackAndQuietPrintsNothing) {
  MemoryManager_Free(MemoryManager_Alloc(5000, "t", 1, false));  // a peak to report
  struct Seen {
    std::vector<std::string> keys;
    bool zero = false;
  } seen;
  OutputConsole().StartCapture();
  MemoryManager_ReportUsage(
      [](void* user, const char* key, uint64_t value) {
        auto* s = static_cast<Seen*>(user);
        s->keys.push_back(key);
        if (value == 0) s->zero = true;
      },
      &seen, true);
  EXPECT_EQ(OutputConsole().TakeCapture(), "");
  EXPECT_FALSE(seen.zero);
  ASSERT_FALSE(seen.keys.empty());
  EXPECT_EQ(seen.keys.back(), "peakUsage");  // the peak is never zero once anything was allocated
  // Not quiet: the totals are printed.
  OutputConsole().StartCapture();
  MemoryManager_ReportUsage(nullptr, nullptr, false);
  EXPECT_NE(OutputConsole().TakeCapture().find("Peak memory used = "), std::string::npos);
}

TEST(MemoryStripes, IndexFormula) {
  struct Case {
    uintptr_t p;
    int stripe;
  } cases[] = {{0x0, 0}, {0x100, (((0x100 >> 8) ^ 0x100) * 7) & 31}, {0x12345678, int((((0x12345678u >> 8) ^ 0x12345678u) * 7u) & 31u)}};
  for (const Case& c : cases) EXPECT_EQ(MemoryManager_StripeIndex(reinterpret_cast<void*>(c.p)), c.stripe);
  EXPECT_EQ(MemoryManager_StripeIndex(reinterpret_cast<void*>(uintptr_t(0x101))), int((1u ^ 0x101u) * 7u & 31u));
}

// Pools built here are fresh, so chunk layout can be observed exactly.
CBucket<16384, 0x40000, false> g_testBigPool;
CBucket<64, 0x1000, true> g_testRegisteredPool;

TEST_F(MemoryTest, FreshChunkHandsOutItsHighestElementFirst) {
  auto& pool = g_testBigPool;
  pool.Init();
  std::vector<uintptr_t> got;
  for (int i = 0; i < 15; ++i) got.push_back(reinterpret_cast<uintptr_t>(pool.Alloc(false)));
  void* chunk = pool.chunks;
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(got[i] % 16384, 0u);
    if (i) {
      EXPECT_EQ(got[i - 1] - got[i], 16384u);  // descending: highest first
    }
  }
  auto base = reinterpret_cast<uintptr_t>(chunk);
  EXPECT_GE(got[14], base + 16);
  EXPECT_LE(got[0] + 16384, base + pool.kChunkBytes);
  EXPECT_EQ(pool.FreeCount(), 0);
  EXPECT_EQ(pool.UsedCount(), 15);
  void* next = pool.Alloc(false);  // a second chunk
  EXPECT_NE(pool.chunks, chunk);
  EXPECT_EQ(pool.FreeCount(), 14);
  // Freed then allocated again: the same address.
  ASSERT_TRUE(pool.Free(next));
  EXPECT_EQ(pool.Alloc(false), next);
  // An unregistered pool refuses pointers outside its chunks and keeps its counts.
  int used = pool.UsedCount(), freeCount = pool.FreeCount();
  void* local[4] = {};
  EXPECT_FALSE(pool.Free(local));
  EXPECT_FALSE(pool.Free(reinterpret_cast<char*>(base) + 8));
  EXPECT_EQ(pool.UsedCount(), used);
  EXPECT_EQ(pool.FreeCount(), freeCount);
  pool.Validate();  // every free element lies in a chunk
}

TEST_F(MemoryTest, ChunkFillAndFindBucketBounds) {
  auto& pool = g_testRegisteredPool;
  pool.Init();
  auto* e = static_cast<unsigned char*>(pool.Alloc(false));
  auto* chunk = static_cast<unsigned char*>(pool.chunks);
  const uint64_t bytes = pool.kChunkBytes;
  EXPECT_EQ(bytes, 0x1000u + 64 + 16);
  CBucketBase* self;
  memcpy(&self, chunk + 8, sizeof self);
  EXPECT_EQ(self, &pool);
  // Unused elements still carry the 'x' fill past their link word.
  EXPECT_EQ(e[8], 'x');
  EXPECT_EQ(MemoryManager_FindBucket(chunk), nullptr);
  EXPECT_EQ(MemoryManager_FindBucket(chunk + 1), &pool);
  EXPECT_EQ(MemoryManager_FindBucket(e), &pool);
  EXPECT_EQ(MemoryManager_FindBucket(chunk + bytes - 1), &pool);
  EXPECT_NE(MemoryManager_FindBucket(chunk + bytes), &pool);
  // The manager routes a free of the element back to this pool.
  int freeBefore = pool.FreeCount();
  MemoryManager_Free(e);
  EXPECT_EQ(pool.FreeCount(), freeBefore + 1);
}

CBucket<64, 0x1000, false> g_testOrderPool;

// Frees in a shuffled order leave a scattered free list; ordering it hands the elements out by
// address again, chunk by chunk, and a list holding a foreign element is left as it was.
TEST_F(MemoryTest, FreeListOrderedByAddress) {
  auto& pool = g_testOrderPool;
  pool.Init();
  std::vector<void*> all;
  for (int i = 0; i < 250; ++i) all.push_back(pool.Alloc(false));  // several chunks of 63
  std::vector<void*> shuffled = all;
  srand(7);
  for (size_t i = shuffled.size() - 1; i > 0; --i) std::swap(shuffled[i], shuffled[size_t(rand()) % (i + 1)]);
  for (size_t i = 0; i < 200; ++i) ASSERT_TRUE(pool.Free(shuffled[i]));
  pool.OrderFreeListLocked();
  EXPECT_EQ(pool.FreeCount(), 200 + 4 * 63 - 250);
  pool.Validate();
  std::vector<uintptr_t> got;
  for (void* e = pool.freeList; e; e = CBucketBase::Next(e)) got.push_back(reinterpret_cast<uintptr_t>(e));
  ASSERT_EQ(got.size(), size_t(pool.FreeCount()));
  for (size_t i = 1; i < got.size(); ++i) EXPECT_LT(got[i - 1], got[i]) << i;
  // Every freed element is on the list once, and nothing still in use is.
  std::vector<uintptr_t> freed;
  for (size_t i = 0; i < 200; ++i) freed.push_back(reinterpret_cast<uintptr_t>(shuffled[i]));
  for (size_t i = 200; i < shuffled.size(); ++i)
    EXPECT_FALSE(std::binary_search(got.begin(), got.end(), reinterpret_cast<uintptr_t>(shuffled[i])));
  for (uintptr_t f : freed) EXPECT_TRUE(std::binary_search(got.begin(), got.end(), f));

  // A pointer that is no element of the pool's chunks: the ordering gives up, nothing is lost.
  alignas(64) static unsigned char foreign[64];
  CBucketBase::SetNext(foreign, pool.freeList);
  pool.freeList = foreign;
  ++pool.freeCount;
  void* before = pool.freeList;
  pool.OrderFreeListLocked();
  EXPECT_EQ(pool.freeList, before);
  EXPECT_EQ(pool.Alloc(false), static_cast<void*>(foreign));
}

// Through the size classes: a release in shuffled order of most of a pool comes back in
// address order once allocation resumes. (A pool that stays mostly in use, or whose free list
// is mostly in order, is left as it is: ordering it would be a pause for little gain.) The
// release outnumbers whatever the process's earlier work left in the pool.
TEST_F(MemoryTest, ShuffledFreesComeBackInAddressOrder) {
  CBucketBase* pool = Bucket_SizeClass(5);
  ASSERT_EQ(pool->GetElementSize(), 256);
  const int32_t held = pool->UsedCount() + pool->FreeCount();
  std::vector<void*> blocks;
  for (int32_t i = 0; i < 60000 + held; ++i) blocks.push_back(MemoryManager_Alloc(200, "t", 1, false));
  srand(11);
  for (size_t i = blocks.size() - 1; i > 0; --i) std::swap(blocks[i], blocks[size_t(rand()) % (i + 1)]);
  for (void* b : blocks) MemoryManager_Free(b);
  std::vector<uintptr_t> again;
  for (int i = 0; i < 20000; ++i) again.push_back(reinterpret_cast<uintptr_t>(MemoryManager_Alloc(200, "t", 1, false)));
  // Past what this thread's cache held, the hand-out runs up through memory.
  int ascending = 0;
  for (size_t i = 1001; i < again.size(); ++i) ascending += again[i] > again[i - 1];
  EXPECT_GT(ascending, int(again.size() - 1001) * 95 / 100);
  for (uintptr_t a : again) MemoryManager_Free(reinterpret_cast<void*>(a));
}

TEST_F(MemoryTest, StrDupAndCEntryPoints) {
  char* s = MemoryManager_StrDup("copy me");
  EXPECT_STREQ(s, "copy me");
  MemoryManager_CFree(s);
  EXPECT_EQ(MemoryManager_StrDup(nullptr), nullptr);
  auto* c = static_cast<int*>(MemoryManager_CAlloc(10, sizeof(int)));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(c[i], 0);
  c = static_cast<int*>(MemoryManager_CRealloc(c, 40 * sizeof(int)));
  EXPECT_EQ(c[39], 0);
  MemoryManager_CFree(c);
  EXPECT_EQ(MemoryManager_CAlloc(SIZE_MAX / 2, 4), nullptr);  // count x size overflows
}

struct EngineThing {
  SW_ENGINE_ALLOC
  int a;
  double b;
  char text[300];
};

TEST_F(MemoryTest, EngineTypesAreZeroFilledFromTheManager) {
  // Dirty a 512-byte element first so zero-filling is observable.
  void* dirty = MemoryManager_Alloc(sizeof(EngineThing), "t", 1, false);
  memset(dirty, 0xEE, sizeof(EngineThing));
  MemoryManager_Free(dirty);
  auto* t = new EngineThing;
  EXPECT_EQ(static_cast<void*>(t), dirty);  // same class, last freed element
  EXPECT_EQ(t->a, 0);
  EXPECT_EQ(t->text[299], 0);
  delete t;
}

TEST_F(MemoryTest, FreeBucketBytesFollowOneAllocation) {
  int64_t before = int64_t(MemoryManager_GetFreeBucketBytes());
  void* p = MemoryManager_Alloc(8, "t", 1, false);
  int64_t after = int64_t(MemoryManager_GetFreeBucketBytes());
  // One 8-byte element less, or a fresh chunk of 16,383 with one taken.
  EXPECT_TRUE(after - before == -8 || after - before == 16382 * 8) << after - before;
  MemoryManager_Free(p);
  EXPECT_EQ(int64_t(MemoryManager_GetFreeBucketBytes()), after + 8);
}

TEST_F(MemoryTest, AThreadsCachedElementsGoBackToThePoolWhenItEnds) {
  void* warm = MemoryManager_Alloc(64, "t", 1, false);  // the size classes exist
  MemoryManager_Free(warm);
  CBucketBase* pool = Bucket_SizeClass(3);
  ASSERT_EQ(pool->GetElementSize(), 64);
  int32_t usedBefore = pool->UsedCount();
  int64_t freeBefore = int64_t(MemoryManager_GetFreeBucketBytes());
  std::thread([] {
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i) blocks.push_back(MemoryManager_Alloc(50, "t", 1, true));
    for (void* b : blocks) MemoryManager_Free(b);
  }).join();
  EXPECT_EQ(pool->UsedCount(), usedBefore);
  int64_t grown = int64_t(MemoryManager_GetFreeBucketBytes()) - freeBefore;
  EXPECT_EQ(grown % (8191 * 64), 0) << grown;  // only whole new chunks, nothing lost
}

TEST_F(MemoryTest, BlocksFreedOnAnotherThreadReturnToTheirPool) {
  void* warm = MemoryManager_Alloc(32, "t", 1, false);
  MemoryManager_Free(warm);
  CBucketBase* pool = Bucket_SizeClass(2);
  int32_t usedBefore = pool->UsedCount();
  std::vector<void*> blocks;
  std::thread([&] {
    for (int i = 0; i < 5000; ++i) blocks.push_back(MemoryManager_Alloc(20 + i % 12, "t", 1, true));
  }).join();
  std::thread([&] {
    for (void* b : blocks) {
      EXPECT_EQ(MemoryManager_FindBucket(b), pool);
      MemoryManager_Free(b);
    }
  }).join();
  EXPECT_EQ(pool->UsedCount(), usedBefore);
}

TEST_F(MemoryTest, ManyThreadsAllocateAndFree) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([t] {
      std::vector<unsigned char*> live;
      for (int i = 0; i < 3000; ++i) {
        // Mostly small blocks, some header blocks, and blocks freed on another thread's cache.
        uint64_t size = uint64_t((i * 37 + t * 11) % 700 + 1);
        auto* p = static_cast<unsigned char*>(MemoryManager_Alloc(size, "t", 1, false));
        p[0] = uint8_t(t);
        p[size - 1] = uint8_t(t);
        live.push_back(p);
        if (i % 3 == 2) {
          MemoryManager_Free(live.front());
          live.erase(live.begin());
        }
        if (i % 50 == 0) live.back() = static_cast<unsigned char*>(MemoryManager_ReAlloc(live.back(), size + 100, "t", 1));
      }
      for (auto* p : live) {
        EXPECT_EQ(p[0], t);
        MemoryManager_Free(p);
      }
    });
  }
  for (auto& th : threads) th.join();
}

}  // namespace
