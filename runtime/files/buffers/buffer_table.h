// The process-wide buffer table: scripts know buffers by index (reference values of type
// kBufferRefType). Slots are reused lowest first; the table's length doubles (32 at first)
// when no empty slot is left.
//
// Threads: slot reservation and deletion take the "Buffer_Alloc" lock, because job threads
// (archive extraction) create buffers while the main thread runs scripts. The slots live in
// chunks that never move once made, so Buffer_Get reads a slot without the lock while another
// thread grows the table. Using or deleting one buffer from two threads at once is the
// callers' to avoid (buffers are used on the main thread; a job hands its buffers over).
#pragma once
#include <cstdint>

#include "runtime/files/buffers/buffer.h"

class Mutex;

constexpr int32_t kBufferRefType = REFTYPE_BUFFER;

// A new buffer of the type (0-4) in the lowest empty slot; its index. Any other type reports
// "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast,
// buffer_vbuffer" (the reserved slot is emptied first) and gives that slot's index.
// -1, with nothing made, when the memory manager has no block for the buffer or the table.
int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment);
// A buffer over `memory` (used in place, owned when `owns`), or for type 3 a fast buffer holding
// a copy with its position at the end (the caller keeps `memory`). The used size is `size`. -1
// without memory for it (an owned `memory` is then freed).
int32_t Buffer_CreateFromMemory(void* memory, int32_t size, bool owns, int32_t type,
                                int32_t alignment);
// Puts a buffer built elsewhere into the lowest empty slot; the table owns it from then on.
int32_t Buffer_Insert(IBuffer* buffer);
// The buffer of a slot, or null (outside the table, empty or still being built).
IBuffer* Buffer_Get(int32_t index);
// The bytes and size of buffer `index` (read in place, the position kept); null when there is
// none or it holds no memory.
const uint8_t* Buffer_Bytes(int32_t index, int32_t* size);
// The table's length (the bound of buffer indices).
int32_t Buffer_TableLength();
// Deletes the slot's buffer (if any) and empties the slot; no reference-count check.
void Buffer_Delete(int32_t index);
// Deletes every buffer (shutdown, and a restart into another game).
void Buffer_DeleteAll();
// How many buffers the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Buffer_ReportTables(MeteredTables& tables);
// Typed write by index: the status of IBuffer::Write, or -1 after "Illegal Buffer Index %d".
int32_t Buffer_WriteByIndex(int32_t index, int32_t dataType, const BufferValue& value);
int32_t Buffer_WriteRawByIndex(int32_t index, const void* bytes, int32_t count);
// Live buffers; *lastIndex the highest live index or -1, *tableLength the table's length.
int32_t Buffer_GetStats(int32_t* lastIndex, int32_t* tableLength);

// "Buffer_Alloc": held around slot reservation and deletion.
Mutex& Buffer_AllocMutex();
// "g_pBufferMutex": held by the frame loop and the extension interface around their work.
Mutex& Buffer_FrameMutex();
