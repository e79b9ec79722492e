// The engine's memory manager: header blocks with guard words from the C heap, small blocks
// from fixed-size pools. Every engine allocation passes a source tag and line.
#pragma once
#include <cstddef>
#include <cstdint>

void* MemoryManager_Alloc(uint64_t size, const char* tag, int line, bool clear);
void MemoryManager_Free(void* p);
void* MemoryManager_ReAlloc(void* p, uint64_t size, const char* tag, int line);
void* MemoryManager_ReAllocField(void** field, uint64_t size, const char* tag, int line);
void* MemoryManager_AllocAligned(uint64_t size, uint64_t alignment, const char* tag, int line,
                                 bool clear);
bool MemoryManager_IsOwnBlock(const void* p);
void MemoryManager_GetUsage(uint64_t* used, uint64_t* freeBytes, uint64_t* peak);
typedef void (*MemoryReportCallback)(void* user, const char* key, uint64_t value);
void MemoryManager_ReportUsage(MemoryReportCallback cb, void* user, bool quiet);
void MemoryManager_Init();
void* MemoryManager_CMalloc(size_t size);
void* MemoryManager_CAlloc(size_t count, size_t size);
void* MemoryManager_CRealloc(void* p, size_t size);
void MemoryManager_CFree(void* p);
char* MemoryManager_StrDup(const char* text);

#define MM_ALLOC(size, clear) MemoryManager_Alloc((size), __FILE__, __LINE__, (clear))
#define MM_REALLOC(p, size) MemoryManager_ReAlloc((p), (size), __FILE__, __LINE__)
#define MM_FREE(p) MemoryManager_Free(p)

// Class-level allocation for engine types: zero-filled blocks from the memory manager. The
// global operator new is left alone (the standard library, SDL and GL drivers use it).
#define SW_ENGINE_ALLOC                                                                     \
  static void* operator new(size_t n) { return MemoryManager_Alloc(n, __FILE__, __LINE__, true); } \
  static void* operator new[](size_t n) { return MemoryManager_Alloc(n, __FILE__, __LINE__, true); } \
  static void operator delete(void* p) { MemoryManager_Free(p); }                            \
  static void operator delete[](void* p) { MemoryManager_Free(p); }                          \
  static void* operator new(size_t, void* where) { return where; }                          \
  static void operator delete(void*, void*) {}
