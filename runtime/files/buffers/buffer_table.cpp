#include "runtime/files/buffers/buffer_table.h"

#include <atomic>
#include <climits>

#include "runtime/code/error.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"

namespace {
// Chunk 0 holds indices 0-31; chunk c >= 1 holds [32 x 2^(c-1), 32 x 2^c). Adding chunk c
// doubles the length to 32 x 2^c, and 26 chunks reach 2^31 slots.
constexpr int32_t kFirstChunk = 32;
constexpr int kMaxChunks = 27;

std::atomic<IBuffer*>* g_chunks[kMaxChunks];  // published with release, read with acquire
std::atomic<int32_t> g_length{0};
int32_t g_lowestFree = 0;  // no empty slot lies below this (guarded by the lock)

// Written into a slot while its buffer is being built; never handed out.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(uintptr_t(1));

Mutex& AllocLock() {
  static Mutex m("Buffer_Alloc");
  return m;
}

std::atomic<IBuffer*>& Slot(int32_t index) {
  int c = 0;
  int32_t base = 0;
  if (index >= kFirstChunk) {
    c = 32 - __builtin_clz(uint32_t(index) / kFirstChunk);  // 1 + floor(log2(index / 32))
    base = kFirstChunk << (c - 1);
  }
  return __atomic_load_n(&g_chunks[c], __ATOMIC_ACQUIRE)[index - base];
}

// Takes the lowest empty slot, marking it reserved; -1 when the table cannot grow. Lock held.
int32_t ReserveSlot() {
  int32_t length = g_length.load(std::memory_order_relaxed);
  for (int32_t i = g_lowestFree; i < length; ++i) {
    std::atomic<IBuffer*>& s = Slot(i);
    if (s.load(std::memory_order_relaxed) == nullptr) {
      s.store(kReserved, std::memory_order_relaxed);
      g_lowestFree = i + 1;
      return i;
    }
  }
  // Full: one more chunk doubles the length.
  int c = length == 0 ? 0 : 32 - __builtin_clz(uint32_t(length) / kFirstChunk);
  if (c >= kMaxChunks) return -1;
  int32_t chunkLength = c == 0 ? kFirstChunk : (kFirstChunk << (c - 1));
  auto* chunk = static_cast<std::atomic<IBuffer*>*>(
      MM_ALLOC(sizeof(std::atomic<IBuffer*>) * uint64_t(chunkLength), true));
  if (!chunk) return -1;
  __atomic_store_n(&g_chunks[c], chunk, __ATOMIC_RELEASE);
  chunk[0].store(kReserved, std::memory_order_relaxed);
  g_length.store(length + chunkLength, std::memory_order_release);
  g_lowestFree = length + 1;
  return length;
}

void Publish(int32_t index, IBuffer* buffer) {
  {
    MutexLock lock(AllocLock());
    Slot(index).store(buffer, std::memory_order_release);
    if (!buffer && index < g_lowestFree) g_lowestFree = index;
  }
  // A failed bounded run (a debugger's watch) takes back what it made, unless the game names it.
  if (buffer)
    Metered_NoteCreated([](int64_t what) { Buffer_Delete(int32_t(what)); }, index, MeteredName::Ref(REFTYPE_BUFFER, index));
}

int32_t Reserve() {
  MutexLock lock(AllocLock());
  return ReserveSlot();
}
}  // namespace

Mutex& Buffer_AllocMutex() { return AllocLock(); }

Mutex& Buffer_FrameMutex() {
  static Mutex m("g_pBufferMutex");
  return m;
}

int32_t Buffer_TableLength() { return g_length.load(std::memory_order_acquire); }

IBuffer* Buffer_Get(int32_t index) {
  if (index < 0 || index >= g_length.load(std::memory_order_acquire)) return nullptr;
  IBuffer* b = Slot(index).load(std::memory_order_acquire);
  return b == kReserved ? nullptr : b;
}

int32_t Buffer_Insert(IBuffer* buffer) {
  if (!buffer) return -1;
  int32_t index = Reserve();
  if (index < 0) {
    delete buffer;
    return -1;
  }
  Publish(index, buffer);
  return index;
}

int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment) {
  int32_t index = Reserve();
  if (index < 0) return -1;
  IBuffer* b = nullptr;
  switch (type) {
    case eBuffer_Fixed:
    case eBuffer_Grow:
    case eBuffer_Wrap:
    case eBuffer_VBuffer: b = new Buffer_Standard(size, type, alignment); break;
    case eBuffer_Fast: b = new Buffer_Fast(size, alignment); break;
    default:
      Publish(index, nullptr);
      Error_Report(
          "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, "
          "buffer_fast, buffer_vbuffer");
      return index;
  }
  if (!b || !b->HasBlock()) {
    // No block for it: nothing is made (a buffer of size 0 would pass for the one asked for).
    delete b;
    Publish(index, nullptr);
    return -1;
  }
  Publish(index, b);
  return index;
}

int32_t Buffer_CreateFromMemory(void* memory, int32_t size, bool owns, int32_t type,
                                int32_t alignment) {
  IBuffer* b;
  if (type == eBuffer_Fast) {
    b = new Buffer_Fast(size, alignment);
    if (b && !b->HasBlock()) {
      delete b;
      b = nullptr;
    }
    if (b) b->WriteRaw(eBuffer_U8, memory, size);
  } else {
    b = new Buffer_Standard();
    if (!b) {
      if (owns) MM_FREE(memory);
      return -1;
    }
    b->InitOver(memory, size, type, alignment, owns);
  }
  if (!b) return -1;
  b->RaiseUsedSize(size);
  return Buffer_Insert(b);
}

void Buffer_Delete(int32_t index) {
  MutexLock lock(AllocLock());
  if (index < 0 || index >= g_length.load(std::memory_order_relaxed)) return;
  std::atomic<IBuffer*>& s = Slot(index);
  IBuffer* b = s.load(std::memory_order_relaxed);
  if (!b || b == kReserved) return;
  s.store(nullptr, std::memory_order_release);
  if (index < g_lowestFree) g_lowestFree = index;
  delete b;
}

void Buffer_DeleteAll() {
  MutexLock lock(AllocLock());
  int32_t length = g_length.load(std::memory_order_relaxed);
  for (int32_t i = 0; i < length; ++i) {
    std::atomic<IBuffer*>& s = Slot(i);
    IBuffer* b = s.load(std::memory_order_relaxed);
    if (b == kReserved) continue;  // a job is still building it; it publishes over the slot
    s.store(nullptr, std::memory_order_release);
    delete b;
  }
  g_lowestFree = 0;
}

int32_t Buffer_WriteByIndex(int32_t index, int32_t dataType, const BufferValue& value) {
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    Error_Report("Illegal Buffer Index %d", index);
    return -1;
  }
  return b->Write(dataType, value);
}

int32_t Buffer_WriteRawByIndex(int32_t index, const void* bytes, int32_t count) {
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    Error_Report("Illegal Buffer Index %d", index);
    return -1;
  }
  return b->WriteRaw(eBuffer_U8, bytes, count);
}

int32_t Buffer_GetStats(int32_t* lastIndex, int32_t* tableLength) {
  int32_t length = Buffer_TableLength();
  int32_t live = 0, last = -1;
  for (int32_t i = 0; i < length; ++i) {
    if (Buffer_Get(i)) {
      ++live;
      last = i;
    }
  }
  if (lastIndex) *lastIndex = last;
  if (tableLength) *tableLength = length;
  return live;
}

void Buffer_ReportTables(MeteredTables& tables) { tables.Table("buffers", size_t(Buffer_GetStats(nullptr, nullptr))); }

const uint8_t* Buffer_Bytes(int32_t index, int32_t* size) {
  IBuffer* b = Buffer_Get(index);
  if (!b || !b->Data()) return nullptr;
  *size = b->Size();
  return b->Data();
}
