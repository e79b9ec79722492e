// Placeholder memory manager over the C heap; replaced by the pooled manager.
#include "runtime/core/memory.h"

#include <cstdlib>
#include <cstring>

void* MemoryManager_Alloc(uint64_t size, const char*, int, bool clear) {
  if (size == 0) return nullptr;
  return clear ? calloc(1, size) : malloc(size);
}
void MemoryManager_Free(void* p) { free(p); }
void* MemoryManager_ReAlloc(void* p, uint64_t size, const char*, int) {
  if (size == 0) {
    free(p);
    return nullptr;
  }
  return realloc(p, size);
}
void* MemoryManager_ReAllocField(void** field, uint64_t size, const char* tag, int line) {
  *field = MemoryManager_ReAlloc(*field, size, tag, line);
  return *field;
}
void* MemoryManager_AllocAligned(uint64_t size, uint64_t alignment, const char*, int, bool clear) {
  if (size == 0) return nullptr;
  void* p = aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (p && clear) memset(p, 0, size);
  return p;
}
bool MemoryManager_IsOwnBlock(const void*) { return false; }
void MemoryManager_GetUsage(uint64_t* used, uint64_t* freeBytes, uint64_t* peak) {
  *used = *freeBytes = *peak = 0;
}
void MemoryManager_ReportUsage(MemoryReportCallback, void*, bool) {}
void MemoryManager_Init() {}
void* MemoryManager_CMalloc(size_t size) { return MemoryManager_Alloc(size, __FILE__, 1012, false); }
void* MemoryManager_CAlloc(size_t count, size_t size) {
  return MemoryManager_Alloc(uint64_t(count) * size, __FILE__, 72, true);
}
void* MemoryManager_CRealloc(void* p, size_t size) { return MemoryManager_ReAlloc(p, size, __FILE__, 76); }
void MemoryManager_CFree(void* p) { MemoryManager_Free(p); }
char* MemoryManager_StrDup(const char* text) {
  size_t n = strlen(text) + 1;
  char* p = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, true));
  memcpy(p, text, n);
  return p;
}
