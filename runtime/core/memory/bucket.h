// Fixed-size block pools. Each pool carves chunks of about blockSize bytes into elements of one
// size, keeps free elements on an intrusive list (the next pointer in an element's first 8
// bytes), never returns a chunk, and serialises its own operations with its "BucketMutex".
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"

class CBucketBase {
 public:
  // Virtual operations in slot order.
  virtual void Init() = 0;
  virtual void Validate() = 0;
  virtual int GetElementSize() = 0;
  virtual bool Free(void* p) = 0;

  // Makes a chunk and puts its elements on the free list; called with the pool's lock held.
  virtual bool MakeChunkLocked() = 0;

  // Hands out up to `want` elements at once as a list linked through their first 8 bytes, in
  // free-list order (so a fresh chunk's highest element comes first); the count taken, 0 when
  // no chunk could be made. Used by the per-thread caches of the size classes.
  int32_t TakeBatch(int32_t want, void** head);
  // Puts a list of n elements (head .. tail) back at the front of the free list; `scattered`
  // says how many of its links jump far in memory (see OrderFreeListLocked).
  void ReturnBatch(void* head, void* tail, int32_t n, int32_t scattered = 0);

  // Free bytes held by the pool (freeCount x element size), read under the pool's lock.
  uint64_t FreeBytes();
  // Counts, read under the pool's lock (for tests and reports).
  int32_t UsedCount();
  int32_t FreeCount();

  void* chunks = nullptr;    // newest first; a chunk's first 8 bytes link to the next one
  void* freeList = nullptr;  // first free element
  int32_t usedCount = 0;
  int32_t freeCount = 0;
  Mutex* mutex = nullptr;  // "BucketMutex"
  int32_t sizeClass = -1;  // 0..7 for the memory manager's size classes, else -1
  // Links returned since the free list was last put in address order that jump far in memory.
  int32_t scatteredReturns = 0;
  const int32_t elementBytes;
  const int32_t chunkElements;

  static void* Next(void* e) {
    void* n;
    memcpy(&n, e, sizeof n);
    return n;
  }
  static void SetNext(void* e, void* n) { memcpy(e, &n, sizeof n); }

  // Relinks the free list in address order, chunk by chunk, so that what is handed out next lies
  // together. A free list replays the order of the frees, and frees in hash order (a big map's
  // entries) would otherwise scatter every later allocation over the whole pool. Called with the
  // lock held; leaves the list as it was when the working memory cannot be had or the list holds
  // anything but the pool's own free elements.
  void OrderFreeListLocked();

 protected:
  constexpr CBucketBase(int32_t elementSize, int32_t elementsPerChunk)
      : elementBytes(elementSize), chunkElements(elementsPerChunk) {}
  ~CBucketBase() = default;  // pools are static and never torn down
};

// Chunk table of the registered pools (owned by the memory manager, "MemoryManagerMutex").
void MemoryManager_RegisterChunk(void* chunk, void* last);
// The registered pool whose chunk holds p (strictly after the chunk's first byte, at or before
// its last byte), or null.
CBucketBase* MemoryManager_FindBucket(const void* p);
// Sum of free bytes over the eight size classes and the interpreter-stack pool.
uint64_t MemoryManager_GetFreeBucketBytes();
// The size-class element for a request of 1-512 bytes or exactly 16,384 bytes, or null (pools
// not enabled yet, other sizes, chunk allocation failed). Called only by the memory manager.
void* Bucket_AllocBySize(uint64_t size, bool clear);
// A pool's chunk, from the heap past the allocation meter: what the meter counts is what callers
// ask for (a size class's elements, as they are handed out), not the pools' own stock.
void* Bucket_AllocChunk(uint64_t size);

// Shared by every pool's Validate: entries checked, and the corruption flag.
extern int64_t g_BucketValidatedEntries;
extern bool g_BucketCorrupt;
[[noreturn]] void Bucket_ReportCorruption(const void* element);

template <int elementSize, int blockSize, bool registered>
class CBucket final : public CBucketBase {
  static_assert((elementSize & (elementSize - 1)) == 0 && elementSize >= 8,
                "elements are a power of two of at least 8 bytes");

 public:
  static constexpr int kElementsPerChunk = blockSize / elementSize - 1;
  static constexpr uint64_t kChunkBytes = uint64_t(blockSize) + elementSize + 16;

  constexpr CBucket() : CBucketBase(elementSize, kElementsPerChunk) {}

  void Init() override {
    chunks = nullptr;
    freeList = nullptr;
    usedCount = 0;
    freeCount = 0;
    scatteredReturns = 0;
    if (!mutex) mutex = Mutex::Create("BucketMutex");
  }

  void Validate() override {
    MutexLock lock(*mutex);
    for (void* e = freeList; e; e = Next(e)) {
      if (!ChunkOf(e)) Bucket_ReportCorruption(e);
      ++g_BucketValidatedEntries;
    }
  }

  int GetElementSize() override { return elementSize; }

  bool Free(void* p) override {
    MutexLock lock(*mutex);
    if (!registered && !ChunkOf(p)) return false;
    SetNext(p, freeList);
    freeList = p;
    ++freeCount;
    --usedCount;
    return true;
  }

  void* Alloc(bool clear) {
    void* e;
    {
      // Scoped: the out-of-memory handler may raise a runtime error from inside MakeChunk.
      MutexLock lock(*mutex);
      if (!freeList && !MakeChunkLocked()) return nullptr;
      e = freeList;
      freeList = Next(e);
      --freeCount;
      ++usedCount;
    }
    if (clear) memset(e, 0, elementSize);
    return e;
  }

 private:
  // The chunk whose element area [chunk + 16, chunk + 16 + blockSize) holds p, or null.
  void* ChunkOf(const void* p) const {
    auto a = reinterpret_cast<uintptr_t>(p);
    for (void* c = chunks; c; c = Next(c)) {
      auto base = reinterpret_cast<uintptr_t>(c) + 16;
      if (a >= base && a < base + uintptr_t(blockSize)) return c;
    }
    return nullptr;
  }

  bool MakeChunkLocked() override {
    auto* chunk = static_cast<unsigned char*>(Bucket_AllocChunk(kChunkBytes));
    if (!chunk) return false;
    memset(chunk, 0, 16);
    memset(chunk + 16, 'x', size_t(blockSize) + elementSize);
    SetNext(chunk, chunks);
    chunks = chunk;
    uintptr_t first = (reinterpret_cast<uintptr_t>(chunk) + 16 + elementSize) &
                      ~uintptr_t(elementSize - 1);
    // Pushed in address order, so the chunk's highest element is handed out first.
    for (int i = 0; i < kElementsPerChunk; ++i) {
      void* e = reinterpret_cast<void*>(first + uintptr_t(i) * elementSize);
      SetNext(e, freeList);
      freeList = e;
    }
    freeCount += kElementsPerChunk;
    if (registered) {
      CBucketBase* self = this;
      memcpy(chunk + 8, &self, sizeof self);
      MemoryManager_RegisterChunk(chunk, chunk + kChunkBytes - 1);
    }
    return true;
  }
};

// The two unregistered pools: 16-byte member slots of objects and the interpreter's 32 KiB
// stacks. Their users call Init() once before first use.
// The size-class pools by index: 0..6 are 8..512 bytes, 7 is the 16 KiB pool.
CBucketBase* Bucket_SizeClass(int index);

typedef CBucket<16, 0x100000, false> MemberSlotBucket;
typedef CBucket<32768, 0x100000, false> VMStackBucket;
MemberSlotBucket& Bucket_MemberSlots();
VMStackBucket& Bucket_VMStacks();
