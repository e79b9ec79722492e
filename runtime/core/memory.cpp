// The engine's memory manager: small requests from the size-class pools, everything else as a
// header block on the C runtime heap, recognised later by its guard words.
#include "runtime/core/memory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/threads.h"
#include "runtime/core/bucket.h"
#include "runtime/core/mutex.h"
#include "runtime/debug/console.h"

namespace {

// 32 bytes in front of every header block's user pointer.
struct MemoryBlockHeader {
  uint64_t reserved;  // written as 0
  uint32_t size;      // requested size (low 32 bits)
  uint32_t guard1;    // kGuard1
  uint32_t guard2;    // kGuard2
  uint8_t spare[12];  // zeroed
};
static_assert(sizeof(MemoryBlockHeader) == 32, "header block layout");
static_assert(offsetof(MemoryBlockHeader, size) == 8 && offsetof(MemoryBlockHeader, guard1) == 12 &&
                  offsetof(MemoryBlockHeader, guard2) == 16,
              "header block layout");

constexpr uint32_t kAlignMarker = 0x1234ABCD;

// Statistics of header blocks, changed only under "MemoryManagerMutex".
int64_t g_bytesInUse = 0;
uint64_t g_peakBytes = 0;
int32_t g_liveBlocks = 0;

std::atomic<bool> g_poolsEnabled{false};

MemoryManagerHeapFunctions g_heap = {malloc, free};

Mutex& MMMutex() {
  // Made on first use with the system allocator and never destroyed, so blocks freed by static
  // destructors at exit still find it.
  static Mutex* m = new Mutex("MemoryManagerMutex");
  return *m;
}

// Frees and reallocations of different blocks proceed in parallel on 32 stripes.
Mutex* g_stripes[32];
std::atomic<bool> g_stripesMade{false};

Mutex& StripeOf(const void* p) {
  if (!g_stripesMade.load(std::memory_order_acquire)) {
    MutexLock lock(MMMutex());
    if (!g_stripesMade.load(std::memory_order_relaxed)) {
      for (auto& s : g_stripes) s = Mutex::Create("MemoryManagerReallocMutex");
      g_stripesMade.store(true, std::memory_order_release);
    }
  }
  return *g_stripes[MemoryManager_StripeIndex(p)];
}

// Guard and marker words are read in front of pointers that may not be the manager's (that is
// how foreign blocks are told apart), so these reads are exempt from the address sanitizer.
__attribute__((no_sanitize("address"))) uint32_t PeekWord(const void* at) {
  uint32_t v;
  __builtin_memcpy(&v, at, sizeof v);
  return v;
}

bool IsHeaderBlock(const void* p) {
  auto a = reinterpret_cast<uintptr_t>(p);
  if (a < 64) return false;
  return PeekWord(reinterpret_cast<const void*>(a - 20)) == MEMORY_GUARD_1 &&
         PeekWord(reinterpret_cast<const void*>(a - 16)) == MEMORY_GUARD_2;
}

// The underlying header block of an aligned block, or null.
void* AlignedBase(const void* q) {
  auto a = reinterpret_cast<uintptr_t>(q);
  if (a < 64) return nullptr;
  uint32_t off = PeekWord(reinterpret_cast<const void*>(a - 4));
  if (!(off & 0x80000000u)) return nullptr;
  if (PeekWord(reinterpret_cast<const void*>(a - 8)) != kAlignMarker) return nullptr;
  uintptr_t b = a - (off & 0x7FFFFFFFu);
  if (b >= a || !IsHeaderBlock(reinterpret_cast<const void*>(b))) return nullptr;
  return reinterpret_cast<void*>(b);
}

MemoryBlockHeader* HeaderOf(void* p) {
  return reinterpret_cast<MemoryBlockHeader*>(static_cast<char*>(p) - sizeof(MemoryBlockHeader));
}

void PrintTotals(uint64_t used, uint64_t freeBytes, uint64_t peak) {
  const double mb = 1048576.0;
  if (used)
    OutputConsole().Output("Total memory used = %lld (0x%08llx) bytes %.2fMB\n", (long long)used,
                           (unsigned long long)used, double(used) / mb);
  if (freeBytes)
    OutputConsole().Output("Free memory = %lld (0x%08llx) bytes %.2fMB\n", (long long)freeBytes,
                           (unsigned long long)freeBytes, double(freeBytes) / mb);
  if (peak)
    OutputConsole().Output("Peak memory used = %lld (0x%08llx) bytes %.2fMB\n", (long long)peak,
                           (unsigned long long)peak, double(peak) / mb);
}

// A header block of size bytes from the C heap, or null (no report).
void* AllocHeaderBlock(uint64_t size) {
  if (size > UINT64_MAX - sizeof(MemoryBlockHeader)) return nullptr;
  MutexLock lock(MMMutex());
  auto* h = static_cast<MemoryBlockHeader*>(g_heap.alloc(size_t(size + sizeof(MemoryBlockHeader))));
  if (!h) return nullptr;
  h->reserved = 0;
  h->size = uint32_t(size);
  h->guard1 = MEMORY_GUARD_1;
  h->guard2 = MEMORY_GUARD_2;
  memset(h->spare, 0, sizeof h->spare);
  g_bytesInUse += int64_t(size);
  if (g_bytesInUse > 0 && uint64_t(g_bytesInUse) > g_peakBytes) g_peakBytes = uint64_t(g_bytesInUse);
  ++g_liveBlocks;
  return h + 1;
}

// Pool element or header block, no failure report, no zero-fill of header blocks.
void* AllocRaw(uint64_t size, bool clear) {
  if (void* e = Bucket_AllocBySize(size, clear)) return e;
  void* p = AllocHeaderBlock(size);
  if (p && clear) memset(p, 0, size_t(size));
  return p;
}

// Releases the header block b (caller holds "MemoryManagerMutex"). The guard words are cleared
// first, so a second free of the same pointer no longer passes for a header block.
void ReleaseHeaderBlockLocked(void* b) {
  MemoryBlockHeader* h = HeaderOf(b);
  g_bytesInUse -= int64_t(int32_t(h->size));
  --g_liveBlocks;
  h->guard1 = 0;
  h->guard2 = 0;
  g_heap.free(h);
}

}  // namespace

MemoryOutOfMemoryHandler MemoryManager_OutOfMemoryHandler = nullptr;

int MemoryManager_StripeIndex(const void* p) {
  uint32_t a = uint32_t(reinterpret_cast<uintptr_t>(p));
  return int(((a >> 8) ^ a) * 7u & 31u);
}

void MemoryManager_Init() {
  MMMutex();
  g_poolsEnabled.store(true, std::memory_order_release);
}

bool MemoryManager_PoolsEnabled() { return g_poolsEnabled.load(std::memory_order_acquire); }

void* MemoryManager_Alloc(uint64_t size, const char* tag, int line, bool clear) {
  if (size == 0) return nullptr;
  if (g_poolsEnabled.load(std::memory_order_acquire)) {
    if (void* e = Bucket_AllocBySize(size, clear)) return e;
  }
  void* p = AllocHeaderBlock(size);
  if (!p) {
    if (MemoryManager_OutOfMemoryHandler) {
      uint64_t used, freeBytes, peak;
      MemoryManager_GetUsage(&used, &freeBytes, &peak);  // takes the manager's lock itself
      PrintTotals(used, freeBytes, peak);
      char msg[1024];
      snprintf(msg, sizeof msg, "Memory allocation failed: Attempting to allocate %llu bytes\n",
               (unsigned long long)size);
      MemoryManager_OutOfMemoryHandler(msg, 1);
    }
    return nullptr;
  }
  if (clear) memset(p, 0, size_t(size));
  return p;
}

void MemoryManager_Free(void* p) {
  if (!p) return;
  Mutex& stripe = StripeOf(p);
  MutexLock stripeLock(stripe);
  // The chunk-table lookup holds "MemoryManagerMutex"; it is let go before the pool's Free
  // takes the pool's "BucketMutex" (lock order: pool, then manager).
  if (CBucketBase* pool = MemoryManager_FindBucket(p)) {
    if (pool->Free(p)) return;
  }
  MutexLock lock(MMMutex());
  if (IsHeaderBlock(p)) {
    ReleaseHeaderBlockLocked(p);
  } else if (void* b = AlignedBase(p)) {
    // Clear the marker too, so the aligned pointer is not recognised after the free.
    memset(static_cast<char*>(p) - 8, 0, 8);
    ReleaseHeaderBlockLocked(b);
  } else {
    g_heap.free(p);
  }
}

void* MemoryManager_ReAlloc(void* p, uint64_t size, const char* tag, int line) {
  if (!p) return MemoryManager_Alloc(size, tag, line, true);
  MutexLock stripeLock(StripeOf(p));
  uint64_t oldSize;
  if (CBucketBase* pool = MemoryManager_FindBucket(p)) {
    oldSize = uint64_t(pool->GetElementSize());
  } else {
    MutexLock lock(MMMutex());
    if (IsHeaderBlock(p)) {
      oldSize = uint64_t(int64_t(int32_t(HeaderOf(p)->size)));
    } else if (void* b = AlignedBase(p)) {
      uint64_t off = uint64_t(static_cast<char*>(p) - static_cast<char*>(b));
      oldSize = uint64_t(int64_t(int32_t(HeaderOf(b)->size))) - off;
    } else {
      DebugConsole().Output("Why are we reallocing a block that we didn't alloc?!\n");
      return nullptr;
    }
  }
  if (size == oldSize) return p;
  if (size == 0) {
    MemoryManager_Free(p);
    return nullptr;
  }
  void* q = MemoryManager_Alloc(size, tag, line, true);
  if (!q) return nullptr;
  memcpy(q, p, size_t(oldSize < size ? oldSize : size));
  MemoryManager_Free(p);
  return q;
}

void* MemoryManager_ReAllocField(void** field, uint64_t size, const char* tag, int line) {
  *field = MemoryManager_ReAlloc(*field, size, tag, line);
  return *field;
}

void* MemoryManager_AllocAligned(uint64_t size, uint64_t alignment, const char*, int, bool clear) {
  if (size == 0) return nullptr;
  if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > 0x40000000u) return nullptr;
  if (size > UINT64_MAX - alignment) return nullptr;
  void* b = AllocRaw(size + alignment - 1, false);
  if (!b) return nullptr;
  if (clear) memset(b, 0, size_t(size));
  auto a = reinterpret_cast<uintptr_t>(b);
  uintptr_t q = (a + alignment - 1) & ~uintptr_t(alignment - 1);
  if (q != a) {
    // The gap in front of q is never handed out; zero it so nothing stale there can look like
    // a header, then write the marker and the offset.
    memset(b, 0, size_t(q - a));
    uint32_t marker = kAlignMarker;
    uint32_t off = uint32_t(q - a) | 0x80000000u;
    memcpy(reinterpret_cast<void*>(q - 8), &marker, 4);
    memcpy(reinterpret_cast<void*>(q - 4), &off, 4);
    if (clear) memset(reinterpret_cast<void*>(q), 0, size_t(size));
  }
  return reinterpret_cast<void*>(q);
}

bool MemoryManager_IsOwnBlock(const void* p) {
  if (!p) return false;
  MutexLock lock(MMMutex());
  return IsHeaderBlock(p) || AlignedBase(p) != nullptr;
}

void MemoryManager_GetUsage(uint64_t* used, uint64_t* freeBytes, uint64_t* peak) {
  uint64_t pk;
  {
    MutexLock lock(MMMutex());
    pk = g_peakBytes;
  }
  uint64_t heapUsed = plat::Heap_BytesInUse();
  uint64_t f = MemoryManager_GetFreeBucketBytes() + Bucket_MemberSlots().FreeBytes();
  if (used) *used = heapUsed > f ? heapUsed - f : 0;
  if (freeBytes) *freeBytes = f;
  if (peak) *peak = pk;
}

// The totals are computed without holding "MemoryManagerMutex" across the pool locks: the pools
// take their own lock first and the manager's inside it, so holding the manager's lock while
// reading a pool's count could deadlock against a pool making a chunk.
void MemoryManager_ReportUsage(MemoryReportCallback cb, void* user, bool quiet) {
  uint64_t used, freeBytes, peak;
  MemoryManager_GetUsage(&used, &freeBytes, &peak);
  if (cb) {
    if (used) cb(user, "totalUsed", used);
    if (freeBytes) cb(user, "free", freeBytes);
    if (peak) cb(user, "peakUsage", peak);
  }
  if (!quiet) PrintTotals(used, freeBytes, peak);
}

void MemoryManager_GetStats(MemoryManagerStats* out) {
  MutexLock lock(MMMutex());
  out->bytesInUse = g_bytesInUse;
  out->peakBytes = g_peakBytes;
  out->liveBlocks = g_liveBlocks;
}

void MemoryManager_SetHeapFunctions(const MemoryManagerHeapFunctions* fns) {
  MutexLock lock(MMMutex());
  g_heap = fns ? *fns : MemoryManagerHeapFunctions{malloc, free};
}

void* MemoryManager_CMalloc(size_t size) { return MemoryManager_Alloc(size, "Platform/MemoryManager", 1012, false); }
void* MemoryManager_CAlloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return MemoryManager_Alloc(uint64_t(count) * size, "Platform/MemoryManager", 72, true);
}
void* MemoryManager_CRealloc(void* p, size_t size) {
  return MemoryManager_ReAlloc(p, size, "Platform/MemoryManager", 76);
}
void MemoryManager_CFree(void* p) { MemoryManager_Free(p); }

char* MemoryManager_StrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  char* p = static_cast<char*>(MemoryManager_Alloc(n, "Platform/MemoryManager", 0, true));
  if (p) memcpy(p, text, n);
  return p;
}

void VM_Free(void* p) { MemoryManager_Free(p); }

void Trace_BeginScope(const char*) {}
void Trace_EndScope() {}
void TraceLog_WriteEvent(const char*, ...) {}

// ---- pools ---------------------------------------------------------------------------------

namespace {

CBucket<8, 0x20000, true> g_bucket8;
CBucket<16, 0x40000, true> g_bucket16;
CBucket<32, 0x40000, true> g_bucket32;
CBucket<64, 0x80000, true> g_bucket64;
CBucket<128, 0x80000, true> g_bucket128;
CBucket<256, 0x100000, true> g_bucket256;
CBucket<512, 0x200000, true> g_bucket512;
CBucket<16384, 0x40000, true> g_bucket16k;
CBucketBase* const g_sizeClasses[8] = {&g_bucket8,   &g_bucket16,  &g_bucket32,  &g_bucket64,
                                       &g_bucket128, &g_bucket256, &g_bucket512, &g_bucket16k};
MemberSlotBucket g_memberSlots;
VMStackBucket g_vmStacks;

// Chunk table: {first byte, last byte} pairs sorted by address, C heap, "MemoryManagerMutex".
struct ChunkEntry {
  uintptr_t first;
  uintptr_t last;
};
ChunkEntry* g_chunkTable = nullptr;
int g_chunkCount = 0;
int g_chunkCapacity = 0;
std::atomic<bool> g_poolsReady{false};

}  // namespace

int64_t g_BucketValidatedEntries = 0;
bool g_BucketCorrupt = false;

void Bucket_ReportCorruption(const void* element) {
  g_BucketCorrupt = true;
  DebugConsole().Output("Memory corruption: free pool element %p lies in no chunk\n", element);
  fprintf(stderr, "Memory corruption: free pool element %p lies in no chunk\n", element);
  abort();
}

uint64_t CBucketBase::FreeBytes() {
  if (!mutex) return 0;
  MutexLock lock(*mutex);
  return uint64_t(freeCount) * uint64_t(GetElementSize());
}
int32_t CBucketBase::UsedCount() {
  if (!mutex) return 0;
  MutexLock lock(*mutex);
  return usedCount;
}
int32_t CBucketBase::FreeCount() {
  if (!mutex) return 0;
  MutexLock lock(*mutex);
  return freeCount;
}

MemberSlotBucket& Bucket_MemberSlots() { return g_memberSlots; }
VMStackBucket& Bucket_VMStacks() { return g_vmStacks; }

void MemoryManager_RegisterChunk(void* chunk, void* last) {
  MutexLock lock(MMMutex());
  if (g_chunkCount + 1 >= g_chunkCapacity) {
    int cap = g_chunkCapacity ? g_chunkCapacity * 3 / 2 : 16;
    auto* t = static_cast<ChunkEntry*>(realloc(g_chunkTable, sizeof(ChunkEntry) * size_t(cap)));
    if (!t) abort();  // the pool already holds the chunk; losing track of it is not survivable
    g_chunkTable = t;
    g_chunkCapacity = cap;
  }
  auto first = reinterpret_cast<uintptr_t>(chunk);
  int i = 0;
  while (i < g_chunkCount && g_chunkTable[i].first <= first) ++i;
  memmove(g_chunkTable + i + 1, g_chunkTable + i, sizeof(ChunkEntry) * size_t(g_chunkCount - i));
  g_chunkTable[i] = {first, reinterpret_cast<uintptr_t>(last)};
  ++g_chunkCount;
}

CBucketBase* MemoryManager_FindBucket(const void* p) {
  MutexLock lock(MMMutex());
  if (g_chunkCount == 0) return nullptr;
  // The table read as one sorted array of 2 x count addresses: the first position whose
  // address is >= p is odd exactly when p lies in (first, last] of a chunk.
  auto a = reinterpret_cast<uintptr_t>(p);
  const uintptr_t* addr = &g_chunkTable[0].first;
  int lo = 0, hi = 2 * g_chunkCount;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (addr[mid] < a) lo = mid + 1;
    else hi = mid;
  }
  if ((lo & 1) == 0) return nullptr;
  CBucketBase* pool;
  memcpy(&pool, reinterpret_cast<const char*>(addr[lo - 1]) + 8, sizeof pool);
  return pool;
}

uint64_t MemoryManager_GetFreeBucketBytes() {
  uint64_t total = 0;
  if (g_poolsReady.load(std::memory_order_acquire))
    for (CBucketBase* b : g_sizeClasses) total += b->FreeBytes();
  total += g_vmStacks.FreeBytes();
  return total;
}

void* Bucket_AllocBySize(uint64_t size, bool clear) {
  if (!g_poolsEnabled.load(std::memory_order_acquire)) return nullptr;
  if (!g_poolsReady.load(std::memory_order_acquire)) {
    MutexLock lock(MMMutex());
    if (!g_poolsReady.load(std::memory_order_relaxed)) {
      if (!g_chunkTable) {
        g_chunkTable = static_cast<ChunkEntry*>(malloc(sizeof(ChunkEntry) * 16));
        if (!g_chunkTable) return nullptr;
        g_chunkCapacity = 16;
        g_chunkCount = 0;
      }
      for (CBucketBase* b : g_sizeClasses) b->Init();
      g_poolsReady.store(true, std::memory_order_release);
    }
  }
  if (size == 0) return nullptr;
  if (size <= 8) return g_bucket8.Alloc(clear);
  if (size <= 16) return g_bucket16.Alloc(clear);
  if (size <= 32) return g_bucket32.Alloc(clear);
  if (size <= 64) return g_bucket64.Alloc(clear);
  if (size <= 128) return g_bucket128.Alloc(clear);
  if (size <= 256) return g_bucket256.Alloc(clear);
  if (size <= 512) return g_bucket512.Alloc(clear);
  if (size == 16384) return g_bucket16k.Alloc(clear);
  return nullptr;
}

CBucketBase* Bucket_SizeClass(int index) { return index >= 0 && index < 8 ? g_sizeClasses[index] : nullptr; }
