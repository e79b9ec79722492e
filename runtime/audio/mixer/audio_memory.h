// The audio area's block allocator: aligned, zero-filled blocks from the memory manager, for
// sample data, mixer and effect buffers and name lists.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/memory/memory.h"

// A zero-filled block of `bytes` aligned to 16 bytes, or null for 0 bytes.
inline void* AudioAlloc(uint64_t bytes) {
  return MemoryManager_AllocAligned(bytes, 16, __FILE__, __LINE__, true);
}
inline void AudioFree(void* block) {
  if (block) MemoryManager_Free(block);
}
