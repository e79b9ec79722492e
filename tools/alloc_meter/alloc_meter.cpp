#include "tools/alloc_meter/alloc_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/core/memory/memory.h"

namespace {

std::atomic<bool> g_on{false};
std::atomic<uint64_t> g_allocated{0}, g_allocations{0}, g_freed{0}, g_peak{0};

// Sizes are the heap's own (malloc_usable_size), so no block needs a header and a block freed
// after the measurement, or made before it, goes back to the heap as usual. A block made before
// the measurement and freed during it lowers what counts as live: the peak may read a little
// low, never high.
void Note(void* p) {
  if (!p || !g_on.load(std::memory_order_relaxed)) return;
  uint64_t n = malloc_usable_size(p);
  uint64_t total = g_allocated.fetch_add(n, std::memory_order_relaxed) + n;
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  uint64_t freed = g_freed.load(std::memory_order_relaxed);
  uint64_t live = total > freed ? total - freed : 0;
  uint64_t peak = g_peak.load(std::memory_order_relaxed);
  while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}
void Forget(void* p) {
  if (p && g_on.load(std::memory_order_relaxed)) g_freed.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
}

void* Allocate(size_t n) {
  void* p = malloc(n ? n : 1);
  Note(p);
  return p;
}
void Release(void* p) {
  Forget(p);
  free(p);
}

}  // namespace

namespace allocmeter {

void Start() {
  g_allocated = g_allocations = g_freed = g_peak = 0;
  static const MemoryManagerHeapFunctions kMetered = {Allocate, Release};
  MemoryManager_SetHeapFunctions(&kMetered);
  g_on = true;
}

Reading Stop() {
  g_on = false;
  MemoryManager_SetHeapFunctions(nullptr);
  Reading r;
  r.allocated = g_allocated;
  r.allocations = g_allocations;
  r.peak = g_peak;
  return r;
}

}  // namespace allocmeter

// ---- The program's global operator new and delete (plain forms) ---------------------------------

void* operator new(size_t n) {
  void* p = Allocate(n);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
