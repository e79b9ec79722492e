// What the benchmarks over loaded objects share: the runtime's memory and collector set up for
// a world that is never collected, and a chunk of a writer-built image.
#pragma once
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/data_image.h"

// The memory manager, a global object and its container; automatic collection off.
inline void Bench_InitWorld() {
  MemoryManager_Init();
  g_GCAllocGeneration = 4;
  TdObjectBase* global = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  GC_CreateGlobalContainer();
  g_GCAllocGeneration = 0;
  GC_SetGlobalObject(global);
  g_GCAutomatic = false;
}

// The chunk with this tag in a data-file image (aborts when there is none).
inline DataChunk Bench_ChunkOf(std::vector<uint8_t>& image, const char* tag) {
  for (uint32_t at = 8; at + 8 <= image.size();) {
    uint32_t len;
    memcpy(&len, &image[at + 4], 4);
    if (memcmp(&image[at], tag, 4) == 0) {
      return DataChunk(image.data(), uint32_t(image.size()), tag, at + 8, len);
    }
    at += 8 + len;
  }
  abort();
}
