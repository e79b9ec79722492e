// The nursery: a bump allocator of frame-temporary blocks on the main thread.
#include "runtime/core/memory/nursery.h"

#include <cstring>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"

namespace {

// Block layout: an 8-byte link to the next extra block, then the usable bytes.
struct NurseryState {
  char* base = nullptr;  // usable bytes of the base block (link word before it)
  uint64_t baseSize = 0;
  char* extras = nullptr;  // head of the extra-block list (link word address)
  char* position = nullptr;
  uint64_t left = 0;
  uint64_t blockSize = 0;
  void* last = nullptr;
};
NurseryState g_nursery;

inline uint64_t RoundUp16(uint64_t n) { return (n + 15) & ~uint64_t(15); }

// Blocks handed out off the main thread: plain memory-manager blocks owned by that thread.
struct ThreadBlocks {
  std::vector<void*> blocks;
  void FreeAll() {
    for (void* b : blocks) MM_FREE(b);
    blocks.clear();
  }
  ~ThreadBlocks() { FreeAll(); }
};
thread_local ThreadBlocks t_threadBlocks;

// The link word is 16 bytes so that usable bytes stay 16-aligned.
constexpr uint64_t kLink = 16;

}  // namespace

void* Nursery_Alloc(uint64_t size) {
  if (!Thread_IsMainThread()) {
    void* b = MM_ALLOC(size ? size : 1, true);
    if (b) t_threadBlocks.blocks.push_back(b);
    return b;
  }
  NurseryState& n = g_nursery;
  uint64_t need = RoundUp16(size ? size : 1);
  if (n.left < need) {
    uint64_t grown = n.blockSize + n.blockSize / 2;
    uint64_t wanted = need + need / 2;
    uint64_t bs = grown > wanted ? grown : wanted;
    char* raw = static_cast<char*>(MM_ALLOC(bs + kLink, true));
    if (!raw) return nullptr;
    *reinterpret_cast<char**>(raw) = n.extras;
    n.extras = raw;
    n.position = raw + kLink;
    n.left = bs;
    n.blockSize = bs;
  }
  void* out = n.position;
  memset(out, 0, need);
  n.position += need;
  n.left -= need;
  n.last = out;
  return out;
}

void Nursery_Free(void* block) {
  if (!Thread_IsMainThread()) {
    auto& v = t_threadBlocks.blocks;
    if (!v.empty() && v.back() == block) {
      MM_FREE(block);
      v.pop_back();
    }
    return;
  }
  NurseryState& n = g_nursery;
  if (block == nullptr || block != n.last) return;
  uint64_t given = uint64_t(n.position - static_cast<char*>(block));
  n.position = static_cast<char*>(block);
  n.left += given;
  n.last = nullptr;
}

void Nursery_Reset() {
  if (!Thread_IsMainThread()) {
    t_threadBlocks.FreeAll();
    return;
  }
  NurseryState& n = g_nursery;
  while (n.extras) {
    char* next = *reinterpret_cast<char**>(n.extras);
    MM_FREE(n.extras);
    n.extras = next;
  }
  if (n.blockSize != n.baseSize) {
    char* raw = n.base ? n.base - kLink : nullptr;
    MM_FREE(raw);
    raw = static_cast<char*>(MM_ALLOC(n.blockSize + kLink, true));
    n.base = raw ? raw + kLink : nullptr;
    n.baseSize = raw ? n.blockSize : 0;
    if (!raw) n.blockSize = 0;
  }
  n.position = n.base;
  n.left = n.baseSize;
  n.last = nullptr;
}
