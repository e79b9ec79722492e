// Frame-temporary memory (the nursery).
#pragma once
#include <cstdint>

// Temporary memory valid until the end of the frame. The frame loop rewinds it on the main
// thread; on any other thread a block comes from the memory manager and is freed when that
// thread calls Nursery_Reset or ends. Null when the memory manager has no block for it.
void* Nursery_Alloc(uint64_t size);
void Nursery_Free(void* block);
void Nursery_Reset();
