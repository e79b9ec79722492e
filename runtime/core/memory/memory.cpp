// The engine's memory manager: small requests from the size-class pools, everything else as a
// header block on the C runtime heap, recognised later by its guard words.
#include "runtime/core/memory/memory.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/threads/threads.h"
#include "runtime/core/memory/bucket.h"
#include "runtime/core/console.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/mutex.h"

namespace {

// 32 bytes in front of every header block's user pointer.
struct MemoryBlockHeader {
  uint64_t reserved;  // written as 0
  uint32_t size;      // requested size (low 32 bits)
  uint32_t guard1;    // kGuard1
  uint32_t guard2;    // kGuard2
  uint32_t spare;     // zeroed
  // The whole requested size. The size word above keeps only the low 32 bits and reads back
  // signed, which would corrupt the totals and make a reallocation copy the wrong length for
  // blocks of 2 GiB and more, so the manager's own arithmetic uses this one.
  uint64_t fullSize;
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
// how foreign blocks are told apart), so these reads are exempt from the sanitizers.
__attribute__((no_sanitize_address, no_sanitize_thread)) uint32_t PeekWord(const void* at) {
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
  h->spare = 0;
  h->fullSize = size;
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
  g_bytesInUse -= int64_t(h->fullSize);
  --g_liveBlocks;
  h->guard1 = 0;
  h->guard2 = 0;
  g_heap.free(h);
}

// The calling thread's allocation meter (MemoryManager_StartMeter).
struct AllocationMeter {
  bool on = false;
  bool faultPersists = false;
  bool faultGranted = false;  // the fault reaches granted requests too (numbered then)
  uint64_t bytes = 0;
  uint64_t refusals = 0;
  uint64_t requests = 0;
  uint64_t faultAt = 0;       // the request to refuse (0: none)
  uint64_t pendingFault = 0;  // set while off: the request of the next start to refuse
  bool pendingPersists = false;
  bool pendingGranted = false;
  uint64_t limit = UINT64_MAX;
  uint64_t bound = UINT64_MAX;
  int32_t grants = 0;  // MemoryMeterGrant scopes open
  int32_t keeps = 0;   // MemoryMeterKeep scopes open
  void (*passed)() = nullptr;
};
thread_local AllocationMeter t_meter;
}  // namespace
thread_local bool memory_meter::t_refused = false;
namespace {
// What metered code on any thread has kept in the runtime's tables (MemoryMeterKeep).
std::atomic<uint64_t> g_meterKept{0};
std::atomic<uint64_t> g_meterKeptBound{kMeterKeptBound};

// Takes size bytes off the kept account; false when that would pass its bound.
bool KeepOnAccount(uint64_t size) {
  const uint64_t bound = g_meterKeptBound.load(std::memory_order_relaxed);
  uint64_t kept = g_meterKept.load(std::memory_order_relaxed);
  do {
    if (size > bound || kept > bound - size) return false;
  } while (!g_meterKept.compare_exchange_weak(kept, kept + size, std::memory_order_relaxed));
  return true;
}

[[gnu::noinline]] bool MeterOn(AllocationMeter& m, uint64_t size) {
  const uint64_t next = size > UINT64_MAX - m.bytes ? UINT64_MAX : m.bytes + size;
  if (next > m.limit && m.passed) m.passed();  // may move the limit and the bound
  const bool granted = m.grants > 0 && m.keeps == 0;
  if (granted && !m.faultGranted) {
    m.bytes = next;
    return true;
  }
  ++m.requests;
  const bool faulted = m.faultAt != 0 && (m.requests == m.faultAt || (m.faultPersists && m.requests > m.faultAt));
  if (faulted || (!granted && (next > m.bound || (m.keeps > 0 && !KeepOnAccount(size))))) {
    ++m.refusals;
    memory_meter::t_refused = true;
    return false;
  }
  m.bytes = next;
  return true;
}
// Counts size bytes on the thread's meter; false when the meter refuses them. Unmetered, this
// is the one test of `on`.
inline bool Meter(uint64_t size) {
  AllocationMeter& m = t_meter;
  if (!m.on) [[likely]] return true;
  return MeterOn(m, size);
}

// Per-thread caches of the size classes (pools section below).
bool ThreadCache_Free(CBucketBase* pool, void* p);
void ReturnThreadCache();

}  // namespace

namespace {
// Chunks found recently by this thread, direct-mapped by address. Chunks are never removed or
// moved, so a remembered {first, last, pool} stays true for the life of the process.
struct RecentChunk {
  uintptr_t first;
  uintptr_t last;
  CBucketBase* pool;
};
// 64 slots of 128 KiB cover 8 MiB of recently used pool memory, so a bulk free of blocks made
// together (spread over several chunks of a few size classes) rarely misses.
thread_local RecentChunk t_recentChunks[64];
inline RecentChunk& RecentSlot(uintptr_t a) { return t_recentChunks[(a >> 17) & 63]; }
CBucketBase* FindBucketSlow(const void* p);
// The lookup of MemoryManager_FindBucket, with the recent-chunk check inline.
inline CBucketBase* FindBucketFast(const void* p) {
  auto a = reinterpret_cast<uintptr_t>(p);
  const RecentChunk& recent = RecentSlot(a);
  if (a > recent.first && a <= recent.last) return recent.pool;
  return FindBucketSlow(p);
}
}  // namespace


int MemoryManager_StripeIndex(const void* p) {
  uint32_t a = uint32_t(reinterpret_cast<uintptr_t>(p));
  return int(((a >> 8) ^ a) * 7u & 31u);
}

void MemoryManager_Init() {
  MMMutex();
  g_poolsEnabled.store(true, std::memory_order_release);
}

bool MemoryManager_PoolsEnabled() { return g_poolsEnabled.load(std::memory_order_acquire); }
void MemoryManager_ReturnThreadCache() { ReturnThreadCache(); }

void MemoryManager_StartMeter(uint64_t limit, void (*passed)()) {
  AllocationMeter& m = t_meter;
  const AllocationMeter before = m;
  m = AllocationMeter{};
  m.on = true;
  m.limit = limit;
  m.passed = passed;
  m.grants = before.grants;
  m.keeps = before.keeps;
  m.faultAt = before.pendingFault;
  m.faultPersists = before.pendingPersists;
  m.faultGranted = before.pendingGranted;
  memory_meter::t_refused = false;
}
void MemoryManager_SetMeterLimit(uint64_t limit) { t_meter.limit = limit; }
void MemoryManager_SetMeterBound(uint64_t bound) { t_meter.bound = bound; }
uint64_t MemoryManager_MeteredBytes() { return t_meter.bytes; }
uint64_t MemoryManager_MeterRefusals() { return t_meter.refusals; }
void MemoryManager_StopMeter() {
  t_meter.on = false;
  memory_meter::t_refused = false;
  t_meter.faultAt = t_meter.pendingFault = 0;
}
bool MemoryManager_MeterOn() { return t_meter.on; }
uint64_t MemoryManager_MeterRequests() { return t_meter.requests; }
void MemoryManager_SetMeterFault(uint64_t nth, bool persistent, bool grantedToo) {
  AllocationMeter& m = t_meter;
  if (!m.on) {
    m.pendingFault = nth;
    m.pendingPersists = persistent;
    m.pendingGranted = grantedToo;
    return;
  }
  m.faultAt = nth == 0 ? 0 : (nth > UINT64_MAX - m.requests ? UINT64_MAX : m.requests + nth);
  m.faultPersists = persistent;
  m.faultGranted = grantedToo;
}
bool MemoryManager_ChargeMeter(uint64_t bytes) {
  AllocationMeter& m = t_meter;
  if (!m.on || bytes == 0) [[likely]] return true;
  return MeterOn(m, bytes);
}
MemoryMeterKeep::MemoryMeterKeep() { ++t_meter.keeps; }
MemoryMeterKeep::~MemoryMeterKeep() { --t_meter.keeps; }
uint64_t MemoryManager_MeterKeptBytes() { return g_meterKept.load(std::memory_order_relaxed); }
void MemoryManager_SetMeterKeptBound(uint64_t bound) { g_meterKeptBound.store(bound, std::memory_order_relaxed); }
void MemoryManager_KeepOnAccount(uint64_t bytes) {
  const uint64_t bound = g_meterKeptBound.load(std::memory_order_relaxed);
  uint64_t kept = g_meterKept.load(std::memory_order_relaxed);
  uint64_t next;
  do {
    next = bytes > bound || kept > bound - bytes ? std::max(kept, bound) : kept + bytes;
  } while (!g_meterKept.compare_exchange_weak(kept, next, std::memory_order_relaxed));
}
bool MemoryManager_KeptAccountHas(uint64_t bytes) {
  const uint64_t bound = g_meterKeptBound.load(std::memory_order_relaxed);
  const uint64_t kept = g_meterKept.load(std::memory_order_relaxed);
  return kept <= bound && bytes <= bound - kept;
}
void MemoryManager_RefuseMeterRequest() {
  AllocationMeter& m = t_meter;
  if (!m.on) return;
  ++m.refusals;
  memory_meter::t_refused = true;
}
bool MemoryManager_MeterStopped() {
  AllocationMeter& m = t_meter;
  if (!m.on) [[likely]] return false;
  if (m.passed) m.passed();
  return m.refusals != 0 || m.bytes >= m.bound;
}
MemoryMeterGrant::MemoryMeterGrant() { ++t_meter.grants; }
MemoryMeterGrant::~MemoryMeterGrant() { --t_meter.grants; }

namespace {
// A block past the meter: a pool element, else a header block (null, reported, on exhaustion).
inline void* AllocMetered(uint64_t size, bool clear) {
  // The pools answer null until MemoryManager_Init has enabled them.
  if (void* e = Bucket_AllocBySize(size, clear)) return e;
  void* p = AllocHeaderBlock(size);
  if (!p) {
    if (auto outOfMemory = Core_Hooks().outOfMemory) {
      uint64_t used, freeBytes, peak;
      MemoryManager_GetUsage(&used, &freeBytes, &peak);  // takes the manager's lock itself
      PrintTotals(used, freeBytes, peak);
      char msg[1024];
      snprintf(msg, sizeof msg, "Memory allocation failed: Attempting to allocate %llu bytes\n",
               (unsigned long long)size);
      outOfMemory(msg, 1);
    }
    return nullptr;
  }
  if (clear) memset(p, 0, size_t(size));
  return p;
}
}  // namespace

void* MemoryManager_Alloc(uint64_t size, const char* tag, int line, bool clear) {
  if (size == 0) return nullptr;
  if (!Meter(size)) [[unlikely]] return nullptr;
  return AllocMetered(size, clear);
}

void* Bucket_AllocChunk(uint64_t size) { return size ? AllocMetered(size, false) : nullptr; }

void MemoryManager_Free(void* p) {
  if (!p) return;
  // Pool elements first: the chunk-table lookup takes no lock, and an element of a size class
  // goes to this thread's cache. A stripe guards nothing for a pool element (it has no header
  // to inspect), so only other blocks take one.
  CBucketBase* pool = FindBucketFast(p);
  if (pool && ThreadCache_Free(pool, p)) return;
  Mutex& stripe = StripeOf(p);
  MutexLock stripeLock(stripe);
  if (pool && pool->Free(p)) return;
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

namespace {
// The usable size of a block (the caller holds its stripe lock); 0 for a block not made here.
uint64_t BlockSizeOf(void* p) {
  if (CBucketBase* pool = MemoryManager_FindBucket(p)) return uint64_t(pool->GetElementSize());
  MutexLock lock(MMMutex());
  if (IsHeaderBlock(p)) return HeaderOf(p)->fullSize;
  if (void* b = AlignedBase(p)) {
    uint64_t off = uint64_t(static_cast<char*>(p) - static_cast<char*>(b));
    return HeaderOf(b)->fullSize - off;
  }
  return 0;
}

// A header block p (of oldSize bytes) resized by the C heap's realloc, which grows a block in
// place where it can (the newest block of the heap always can) instead of copying it to fresh
// memory; the bytes past oldSize are zeroed. Only sizes past the largest pool element (16 KiB)
// take this way, so a block that belongs in a pool still moves to one. Null, and p untouched,
// for other sizes, when p is no plain header block, when the heap is a substituted one (its
// blocks move by copy) or when realloc fails (the caller then takes the copying path, which
// reports exhaustion). The growth is metered before the heap is asked: *refused tells that the
// meter refused it (p untouched). The caller holds p's stripe.
void* ReAllocHeaderBlock(void* p, uint64_t oldSize, uint64_t size, bool* refused) {
  constexpr uint64_t kLargestPoolElement = 16384;
  if (oldSize <= kLargestPoolElement || size <= kLargestPoolElement) return nullptr;
  if (size > UINT64_MAX - sizeof(MemoryBlockHeader)) return nullptr;
  MutexLock lock(MMMutex());
  if (g_heap.alloc != malloc || g_heap.free != free || !IsHeaderBlock(p)) return nullptr;
  if (size > oldSize && !Meter(size - oldSize)) {
    *refused = true;
    return nullptr;
  }
  auto* h = static_cast<MemoryBlockHeader*>(realloc(HeaderOf(p), size_t(size + sizeof(MemoryBlockHeader))));
  if (!h) return nullptr;
  h->size = uint32_t(size);
  h->fullSize = size;
  g_bytesInUse += int64_t(size) - int64_t(oldSize);
  if (g_bytesInUse > 0 && uint64_t(g_bytesInUse) > g_peakBytes) g_peakBytes = uint64_t(g_bytesInUse);
  void* q = h + 1;
  if (size > oldSize) memset(static_cast<char*>(q) + oldSize, 0, size_t(size - oldSize));
  return q;
}
}  // namespace

uint64_t MemoryManager_BlockSize(const void* p) {
  if (!p) return 0;
  void* block = const_cast<void*>(p);
  MutexLock stripeLock(StripeOf(block));
  return BlockSizeOf(block);
}

void* MemoryManager_ReAlloc(void* p, uint64_t size, const char* tag, int line) {
  if (!p) return MemoryManager_Alloc(size, tag, line, true);
  MutexLock stripeLock(StripeOf(p));
  uint64_t oldSize = BlockSizeOf(p);
  if (oldSize == 0) {
    DebugConsole().Output("Why are we reallocing a block that we didn't alloc?!\n");
    return nullptr;
  }
  if (size == oldSize) return p;
  if (size == 0) {
    MemoryManager_Free(p);
    return nullptr;
  }
  bool refused = false;
  if (void* q = ReAllocHeaderBlock(p, oldSize, size, &refused)) return q;
  if (refused) return nullptr;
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
  if (!Meter(size)) return nullptr;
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

// Chunk table: {first byte, last byte} pairs sorted by address, on the C heap. Written under
// "MemoryManagerMutex"; read without a lock through a sequence counter (odd while a write is in
// progress; a reader retries when the counter moved). Addresses are read and written as relaxed
// atomics, and a table outgrown by the 3/2 growth is kept rather than freed, so a reader that
// still holds the old pointer reads valid memory. Entries are never removed.
struct ChunkEntry {
  uintptr_t first;
  uintptr_t last;
};
std::atomic<ChunkEntry*> g_chunkTable{nullptr};
std::atomic<int> g_chunkCount{0};
int g_chunkCapacity = 0;
std::atomic<uint32_t> g_chunkSeq{0};
// Outgrown tables. 3/2 growth from 16 entries needs about 50 steps to pass 2^31 entries.
ChunkEntry* g_retiredTables[64];
int g_retiredCount = 0;
std::atomic<bool> g_poolsReady{false};

inline uintptr_t LoadAddr(const uintptr_t* a) { return __atomic_load_n(a, __ATOMIC_RELAXED); }
inline uintptr_t LoadAddrAcquire(const uintptr_t* a) { return __atomic_load_n(a, __ATOMIC_ACQUIRE); }
inline void StoreAddr(uintptr_t* a, uintptr_t v) { __atomic_store_n(a, v, __ATOMIC_RELAXED); }

// Per-thread caches in front of the eight size classes: allocation and free of a small block
// touch no lock and no shared counter while the thread's cache has room. Elements move between
// a cache and its pool in batches (under the pool's lock); the pool counts cached elements as
// handed out, and the free totals add back what the caches hold (each cache registers itself;
// its counts are written only by its own thread). A thread's cache returns everything to the
// pools when the thread ends.
// Bulk patterns (make a hundred thousand small strings, then free them) move elements in
// batches of half a cache, so larger caches of the small classes mean fewer lock round trips;
// a full set of caches holds about 80 KiB.
constexpr int32_t kCacheMax[8] = {256, 256, 256, 256, 128, 64, 32, 2};
// Element bytes of the size classes, for the zero-fill without a virtual call.
constexpr size_t kClassBytes[8] = {8, 16, 32, 64, 128, 256, 512, 16384};

// Trivially constructed and destroyed, so reaching it costs a plain thread-local access; the
// teardown at thread exit belongs to a separate CacheReaper made when the cache registers.
struct ThreadCache {
  void* head[8];
  int32_t count[8];     // written by the owner only; others read them with relaxed loads
  ThreadCache* prev;    // registry links, under CacheRegistryLock()
  ThreadCache* next;
  bool registered;
  int32_t Count(int c) const { return __atomic_load_n(&count[c], __ATOMIC_RELAXED); }
  void SetCount(int c, int32_t n) { __atomic_store_n(&count[c], n, __ATOMIC_RELAXED); }
  void Teardown();
};
struct CacheReaper {
  ~CacheReaper();
};

Mutex& CacheRegistryLock() {
  static Mutex* m = new Mutex("MemoryManagerCacheRegistry");
  return *m;
}
ThreadCache* g_cacheRegistry = nullptr;

thread_local ThreadCache t_cache;
// Set once this thread's cache has been torn down (thread exit, or process exit on the main
// thread): later frees and allocations on the thread go straight to the pools.
thread_local bool t_cacheGone = false;

CBucketBase* SizeClassPool(int c);

void RegisterCache(ThreadCache& tc) {
  static thread_local CacheReaper reaper;  // its destructor returns the cache at thread exit
  (void)reaper;
  MutexLock lock(CacheRegistryLock());
  tc.next = g_cacheRegistry;
  if (g_cacheRegistry) g_cacheRegistry->prev = &tc;
  g_cacheRegistry = &tc;
  tc.registered = true;
}

// Elements held by every thread's cache for size class c.
int64_t CachedCount(int c) {
  MutexLock lock(CacheRegistryLock());
  int64_t n = 0;
  for (ThreadCache* tc = g_cacheRegistry; tc; tc = tc->next) n += tc->Count(c);
  return n;
}

void ReturnToPool(ThreadCache& tc, int c, int32_t n) {
  void* first = tc.head[c];
  void* last = first;
  // A link to an element more than four elements away counts as scattered: a walk down such
  // links meets a new cache line, and soon a new page, at every step.
  const uintptr_t kNearLink = 4 * kClassBytes[c];
  int32_t scattered = 0;
  for (int32_t i = 1; i < n; ++i) {
    void* next = CBucketBase::Next(last);
    auto a = reinterpret_cast<uintptr_t>(last), b = reinterpret_cast<uintptr_t>(next);
    scattered += (a > b ? a - b : b - a) > kNearLink;
    last = next;
  }
  tc.head[c] = CBucketBase::Next(last);
  tc.SetCount(c, tc.Count(c) - n);
  SizeClassPool(c)->ReturnBatch(first, last, n, scattered);
}

CacheReaper::~CacheReaper() { t_cache.Teardown(); }

void ReturnThreadCache() {
  if (t_cacheGone) return;
  ThreadCache& tc = t_cache;
  for (int c = 0; c < 8; ++c)
    if (tc.Count(c) > 0) ReturnToPool(tc, c, tc.Count(c));
}

void ThreadCache::Teardown() {
  for (int c = 0; c < 8; ++c)
    if (Count(c) > 0) ReturnToPool(*this, c, Count(c));
  if (registered) {
    MutexLock lock(CacheRegistryLock());
    if (prev) prev->next = next;
    else g_cacheRegistry = next;
    if (next) next->prev = prev;
    registered = false;
  }
  t_cacheGone = true;
}

void* ThreadCache_Alloc(int c, bool clear) {
  CBucketBase* pool = SizeClassPool(c);
  if (t_cacheGone) {
    // Only the pool's own path is left on this thread.
    void* head = nullptr;
    if (pool->TakeBatch(1, &head) != 1) return nullptr;
    if (clear) memset(head, 0, kClassBytes[c]);
    return head;
  }
  ThreadCache& tc = t_cache;
  int32_t n = tc.Count(c);
  if (n == 0) {
    if (!tc.registered) RegisterCache(tc);
    void* batch = nullptr;
    n = pool->TakeBatch(kCacheMax[c] / 2, &batch);
    if (n == 0) return nullptr;
    tc.head[c] = batch;
  }
  void* e = tc.head[c];
  tc.head[c] = CBucketBase::Next(e);
  tc.SetCount(c, n - 1);
  if (clear) memset(e, 0, kClassBytes[c]);
  return e;
}

bool ThreadCache_Free(CBucketBase* pool, void* p) {
  int c = pool->sizeClass;
  if (c < 0 || t_cacheGone) return false;
  ThreadCache& tc = t_cache;
  if (!tc.registered) RegisterCache(tc);
  CBucketBase::SetNext(p, tc.head[c]);
  tc.head[c] = p;
  int32_t n = tc.Count(c) + 1;
  tc.SetCount(c, n);
  if (n > kCacheMax[c]) ReturnToPool(tc, c, n / 2);
  return true;
}

}  // namespace

int64_t g_BucketValidatedEntries = 0;
bool g_BucketCorrupt = false;

void Bucket_ReportCorruption(const void* element) {
  g_BucketCorrupt = true;
  DebugConsole().Output("Memory corruption: free pool element %p lies in no chunk\n", element);
  fprintf(stderr, "Memory corruption: free pool element %p lies in no chunk\n", element);
  abort();
}

// The free list is put in address order before a hand-out once this many scattered links have
// come back since the last ordering, they are at least half of what is free, and the pool holds
// at least as much free as in use: a large release in hash order (a big map's teardown) is
// ordered once, when allocation resumes. Frees in allocation order (a collection's sweep) never
// are, and neither is the trickle of a steady working set, whose ordering would be a pause for
// little gain.
constexpr int32_t kOrderAfterScattered = 16384;

int32_t CBucketBase::TakeBatch(int32_t want, void** head) {
  MutexLock lock(*mutex);
  if (scatteredReturns >= kOrderAfterScattered && scatteredReturns >= freeCount / 2 && freeCount >= usedCount)
    OrderFreeListLocked();
  if (!freeList && !MakeChunkLocked()) return 0;
  void* first = freeList;
  void* last = first;
  int32_t n = 1;
  while (n < want && Next(last)) {
    last = Next(last);
    ++n;
  }
  freeList = Next(last);
  SetNext(last, nullptr);
  freeCount -= n;
  usedCount += n;
  *head = first;
  return n;
}

void CBucketBase::ReturnBatch(void* head, void* tail, int32_t n, int32_t scattered) {
  MutexLock lock(*mutex);
  SetNext(tail, freeList);
  freeList = head;
  freeCount += n;
  usedCount -= n;
  // Saturating: a long steady run that never orders the list must not wrap the count.
  scatteredReturns = std::min(scatteredReturns, (1 << 30) - scattered) + scattered;
}

void CBucketBase::OrderFreeListLocked() {
  scatteredReturns = 0;
  if (!freeList) return;
  const uintptr_t es = uintptr_t(elementBytes);
  const int shift = std::countr_zero(es);
  const uintptr_t span = uintptr_t(chunkElements) << shift;
  size_t nChunks = 0;
  for (void* c = chunks; c; c = Next(c)) ++nChunks;
  const size_t words = (size_t(chunkElements) + 63) / 64;
  // Working memory from the system heap: the pools' own elements are what is being ordered.
  auto* firsts = static_cast<uintptr_t*>(malloc(sizeof(uintptr_t) * (nChunks ? nChunks : 1)));
  auto* bits = static_cast<uint64_t*>(calloc(nChunks * words + 1, sizeof(uint64_t)));
  auto done = [&] {
    free(firsts);
    free(bits);
  };
  if (!firsts || !bits) return done();
  size_t k = 0;
  for (void* c = chunks; c; c = Next(c)) firsts[k++] = (reinterpret_cast<uintptr_t>(c) + 16 + es) & ~(es - 1);
  std::sort(firsts, firsts + nChunks);
  // Each free element marked in its chunk's bitmap. Anything else on the list (a foreign
  // pointer, an element twice, a loop) leaves the list untouched.
  int64_t marked = 0;
  for (void* e = freeList; e; e = Next(e)) {
    if (++marked > freeCount) return done();
    const auto a = reinterpret_cast<uintptr_t>(e);
    const size_t at = size_t(std::upper_bound(firsts, firsts + nChunks, a) - firsts);
    if (at == 0) return done();
    const uintptr_t off = a - firsts[at - 1];
    if (off >= span || (off & (es - 1))) return done();
    const size_t idx = off >> shift;
    uint64_t& word = bits[(at - 1) * words + idx / 64];
    const uint64_t bit = uint64_t(1) << (idx % 64);
    if (word & bit) return done();
    word |= bit;
  }
  void* first = nullptr;
  void* last = nullptr;
  for (k = 0; k < nChunks; ++k) {
    for (size_t w = 0; w < words; ++w) {
      for (uint64_t m = bits[k * words + w]; m; m &= m - 1) {
        void* e = reinterpret_cast<void*>(firsts[k] + ((w * 64 + size_t(std::countr_zero(m))) << shift));
        if (last) SetNext(last, e);
        else first = e;
        last = e;
      }
    }
  }
  SetNext(last, nullptr);
  freeList = first;
  done();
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
  ChunkEntry* table = g_chunkTable.load(std::memory_order_relaxed);
  int count = g_chunkCount.load(std::memory_order_relaxed);
  if (!table || count + 1 >= g_chunkCapacity) {
    // Grown into a fresh array; the outgrown one stays allocated for readers still in it
    // (capacities grow by 3/2, so what is kept is bounded by twice the final table).
    int cap = g_chunkCapacity ? g_chunkCapacity * 3 / 2 : 16;
    auto* grown = static_cast<ChunkEntry*>(malloc(sizeof(ChunkEntry) * size_t(cap)));
    if (!grown) abort();  // the pool already holds the chunk; losing track of it is not survivable
    for (int i = 0; i < count; ++i) grown[i] = {LoadAddr(&table[i].first), LoadAddr(&table[i].last)};
    if (table && g_retiredCount < int(sizeof g_retiredTables / sizeof g_retiredTables[0]))
      g_retiredTables[g_retiredCount++] = table;  // kept (and reachable) for late readers
    g_chunkTable.store(grown, std::memory_order_release);
    g_chunkCapacity = cap;
    table = grown;
  }
  auto first = reinterpret_cast<uintptr_t>(chunk);
  int i = 0;
  while (i < count && LoadAddr(&table[i].first) <= first) ++i;
  g_chunkSeq.fetch_add(1, std::memory_order_acq_rel);  // odd: readers retry
  for (int j = count; j > i; --j) {
    StoreAddr(&table[j].first, LoadAddr(&table[j - 1].first));
    StoreAddr(&table[j].last, LoadAddr(&table[j - 1].last));
  }
  StoreAddr(&table[i].first, first);
  StoreAddr(&table[i].last, reinterpret_cast<uintptr_t>(last));
  g_chunkCount.store(count + 1, std::memory_order_release);
  g_chunkSeq.fetch_add(1, std::memory_order_release);  // even again
}


CBucketBase* MemoryManager_FindBucket(const void* p) { return FindBucketFast(p); }

namespace {
CBucketBase* FindBucketSlow(const void* p) {
  auto a = reinterpret_cast<uintptr_t>(p);
  RecentChunk& recent = RecentSlot(a);
  for (;;) {
    uint32_t seq = g_chunkSeq.load(std::memory_order_acquire);
    if (seq & 1) continue;  // a chunk is being entered right now
    // Count first: a table read after it is at least as new, so 2 x count addresses fit in it
    // (the count is published after the table that holds it).
    int count = g_chunkCount.load(std::memory_order_acquire);
    ChunkEntry* table = g_chunkTable.load(std::memory_order_acquire);
    // The table read as one sorted array of 2 x count addresses: the first position whose
    // address is >= p is odd exactly when p lies in (first, last] of a chunk.
    int lo = 0, hi = table ? 2 * count : 0;
    const uintptr_t* addr = table ? &table[0].first : nullptr;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (LoadAddrAcquire(addr + mid) < a) lo = mid + 1;
      else hi = mid;
    }
    uintptr_t chunk = (lo & 1) ? LoadAddrAcquire(addr + lo - 1) : 0;
    // The acquire loads keep this check after every read of the table.
    if (g_chunkSeq.load(std::memory_order_relaxed) != seq) continue;  // torn read: again
    if (!chunk) return nullptr;
    CBucketBase* pool;
    memcpy(&pool, reinterpret_cast<const char*>(chunk) + 8, sizeof pool);
    recent = {chunk, LoadAddrAcquire(addr + lo), pool};
    if (g_chunkSeq.load(std::memory_order_acquire) != seq) {
      recent = {};  // the last byte was read after a change: look again
      continue;
    }
    return pool;
  }
}

}  // namespace

uint64_t MemoryManager_GetFreeBucketBytes() {
  uint64_t total = 0;
  if (g_poolsReady.load(std::memory_order_acquire)) {
    for (int c = 0; c < 8; ++c) {
      CBucketBase* b = g_sizeClasses[c];
      int64_t cached = CachedCount(c);
      total += b->FreeBytes() + uint64_t(cached > 0 ? cached : 0) * uint64_t(b->GetElementSize());
    }
  }
  total += g_vmStacks.FreeBytes();
  return total;
}

void* Bucket_AllocBySize(uint64_t size, bool clear) {
  if (!g_poolsEnabled.load(std::memory_order_acquire)) return nullptr;
  if (!g_poolsReady.load(std::memory_order_acquire)) {
    MutexLock lock(MMMutex());
    if (!g_poolsReady.load(std::memory_order_relaxed)) {
      // The chunk table itself is made by the first RegisterChunk (capacity 16).
      for (int c = 0; c < 8; ++c) {
        g_sizeClasses[c]->Init();
        g_sizeClasses[c]->sizeClass = c;
      }
      g_poolsReady.store(true, std::memory_order_release);
    }
  }
  int c;
  if (size == 0) return nullptr;
  if (size <= 8) c = 0;
  else if (size <= 512) c = std::bit_width(uint32_t(size - 1)) - 3;  // 9-16 -> 1 ... 257-512 -> 6
  else if (size == 16384) c = 7;
  else return nullptr;
  return ThreadCache_Alloc(c, clear);
}

namespace {
CBucketBase* SizeClassPool(int c) { return g_sizeClasses[c]; }
}  // namespace

CBucketBase* Bucket_SizeClass(int index) { return index >= 0 && index < 8 ? g_sizeClasses[index] : nullptr; }

char* String_Duplicate(const char* text) {
  if (text == nullptr) return nullptr;
  size_t n = strlen(text);
  char* out = static_cast<char*>(MM_ALLOC(n + 1, false));
  if (out) memcpy(out, text, n + 1);
  return out;
}

char* String_Concat(const char* a, const char* b) {
  if (a == nullptr) return String_Duplicate(b);
  if (b == nullptr) return String_Duplicate(a);
  size_t na = strlen(a), nb = strlen(b);
  char* out = static_cast<char*>(MM_ALLOC(na + nb + 1, false));
  if (!out) return nullptr;
  memcpy(out, a, na);
  memcpy(out + na, b, nb + 1);
  return out;
}
