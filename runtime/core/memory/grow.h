// Growing a table held as a block pointer (and a capacity) through the memory manager, as one
// step: the block and the figure that describes it change together or not at all. A caller that
// wrote `items = MM_REALLOC(items, bigger)` would lose its only pointer to the old block when the
// manager has none for the new one (the heap is exhausted, or the allocation meter refused it),
// and then write through null; these keep the old block, and say so.
#pragma once
#include <cstdint>
#include <type_traits>

#include "runtime/core/memory/memory.h"

// Makes `items` a block of `count` elements of T, moved as MemoryManager_ReAlloc moves it: the
// elements it held stay (up to `count`); what the new ones hold is for the caller to set. False,
// with `items` and what it holds untouched, when `count` is 0 or its bytes do not fit in 64 bits,
// or when the manager has no block for it. T is moved byte for byte, as the manager moves blocks.
// (The caller's file and line tag the block, as MM_REALLOC's would.)
template <class T>
[[nodiscard]] bool MM_ResizeArray(T*& items, uint64_t count, const char* file = __builtin_FILE(),
                                  int line = __builtin_LINE()) {
  static_assert(!std::is_void_v<T>, "a block of elements of a known size");
  if (count == 0 || count > UINT64_MAX / sizeof(T)) return false;
  void* block = MemoryManager_ReAlloc(items, count * sizeof(T), file, line);
  if (!block) return false;
  items = static_cast<T*>(block);
  return true;
}

// Grows `items` to `wanted` elements when `capacity` says it holds fewer, and `capacity` with it;
// nothing when it holds as many already (a table never shrinks here). The elements from the old
// capacity on are for the caller to set. False, with both as they were, when the manager has no
// block for it.
template <class T, class N>
[[nodiscard]] bool MM_GrowArray(T*& items, N& capacity, std::type_identity_t<N> wanted,
                                const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  static_assert(std::is_integral_v<N>, "a capacity counts elements");
  if (wanted <= capacity) return true;
  if (!MM_ResizeArray(items, uint64_t(wanted), file, line)) return false;
  capacity = wanted;
  return true;
}
