// The vertex-buffer table, element placement for the checked writers, fills, submit and freeze.
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/vertex_format.h"

namespace {

// Table of owned buffers, where the slot number is the id handed out and a null entry marks a free
// slot.
CVertexBuffer** g_vertexBuffers = nullptr;
int32_t g_vertexBufferCapacity = 0;

// The formats a buffer is written in and holds.
void ReportFormats(const CVertexBuffer& vb, MeteredCensus& census) {
  // Both ids are reported because they can differ: a fill sets the writing format to -1 while the
  // content format names what the bytes hold.
  census.Ref(REFTYPE_VERTEX_FORMAT, vb.writingFormatId);
  census.Ref(REFTYPE_VERTEX_FORMAT, vb.contentFormatId);
}
}  // namespace

CVertexBuffer::~CVertexBuffer() {
  MM_FREE(data);
  VertexBuffer_ReleaseDeviceBuffer(&device);
}

// Sets the capacity to exactly this size, so it can shrink the block as well as grow it. It leaves
// length and the vertex count alone, and on failure the old block and capacity stay as they were.
bool CVertexBuffer::Reserve(uint32_t size) {
  // Capacity alone is not enough to go by: a freeze frees the data but keeps the capacity, so an
  // equal size with null data must still allocate.
  if (size == capacity && (data || size == 0)) return true;
  // One byte is asked for in place of none, since a reallocation to zero may return null and would
  // be taken for a failure.
  auto* grown = static_cast<uint8_t*>(MM_REALLOC(data, size ? size : 1));
  if (!grown) return false;
  if (size > capacity) memset(grown + capacity, 0, size - capacity);
  data = grown;
  capacity = size;
  return true;
}

// Makes room for one more whole vertex, growing by half the capacity plus a stride so that
// repeated writes seldom reallocate. With capacity 100, length 96 and stride 24, 120 bytes are
// needed and 100 + 24 + 50 = 174 are reserved. Sums are 64-bit so they cannot wrap.
bool CVertexBuffer::EnsureRoomForVertex(uint32_t stride) {
  if (uint64_t(capacity) >= uint64_t(length) + stride) return true;
  uint64_t grown = uint64_t(capacity) + stride + capacity / 2;
  while (grown < uint64_t(length) + stride) grown += stride;
  // The size test comes first, so a size past 32 bits is never cut down by the cast; it returns
  // false without the message below.
  if (grown > UINT32_MAX || Reserve(uint32_t(grown))) return grown <= UINT32_MAX;
  Error_Report("VERTEX BUILDER: no memory for a vertex buffer of %llu bytes", (unsigned long long)grown);
  return false;
}

// Does the bookkeeping for one element and returns the address where the caller must then store
// its value. It does no growing itself, so room for the whole vertex must exist beforehand, and
// the address lasts only until the block is next reallocated.
uint8_t* CVertexBuffer::Place(int32_t usage, int32_t type, bool byUsage, const char* name) {
  VertexFormat* f = VertexFormat_Find(writingFormatId);
  if (!f) {
    Error_Report("VERTEX BUILDER: vertex format invalid\n\n");
    return nullptr;
  }
  bool matchedWritten = false;
  for (int32_t i = 0; i < f->numElements; ++i) {
    const VertexElement& e = f->elements[i];
    if (e.type != type || (byUsage && e.usage != usage)) continue;
    // An element already filled is passed over, so in a format with two elements of the same type
    // and usage the first call gets the first and the second call the next.
    if (writtenMask & e.bit) {
      matchedWritten = true;
      continue;
    }
    writtenMask |= e.bit;
    // Every lower bit of the format still unwritten gives its own warning: with bits 1, 2 and 4,
    // writing 4 first warns twice. The value still lands correctly, as its place comes from the
    // element's offset.
    if (byUsage)
      for (uint32_t lower = 1; lower < e.bit; lower <<= 1)
        if ((f->elementMask & lower) && !(writtenMask & lower))
          DebugConsole().Output("warning - %s - vertex buffer is being filled out of order, "
                                "should be filled in same order as format declaration\n", name);
    // Taken before length moves on below, or the last element of a vertex would be placed in the
    // next one.
    uint8_t* at = data + length + e.offset;
    // The vertex counts only once all its elements are written, in whatever order; clearing the
    // mask starts the next.
    if (writtenMask == f->elementMask) {
      writtenMask = 0;
      ++vertexCount;
      length += uint32_t(f->stride);
    }
    return at;
  }
  if (matchedWritten)
    Error_Report("VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
  else
    Error_Report("VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
  return nullptr;
}

uint8_t* CVertexBuffer::WriteElement(int32_t usage, int32_t type, const char* name) {
  return Place(usage, type, true, name);
}
// The null name is never read, because Place uses it only when matching by usage.
uint8_t* CVertexBuffer::WriteElementOfType(int32_t type) { return Place(0, type, false, nullptr); }

// ---- the table ----

int32_t VertexBuffer_Create(uint32_t size) {
  // The lowest free slot is taken, so the id of a deleted buffer can come back for a new one.
  int32_t slot = -1;
  for (int32_t i = 0; i < g_vertexBufferCapacity; ++i)
    if (!g_vertexBuffers[i]) {
      slot = i;
      break;
    }
  if (slot < 0) {
    // The table goes 32, 64, 128 and so on; existing ids keep their slots.
    int32_t grown = g_vertexBufferCapacity ? g_vertexBufferCapacity * 2 : 32;
    auto** table = static_cast<CVertexBuffer**>(MM_REALLOC(g_vertexBuffers, sizeof(CVertexBuffer*) * size_t(grown)));
    if (!table) return -1;
    // The new part must be null, since the search above and the lookup by index both read null as
    // no buffer.
    memset(table + g_vertexBufferCapacity, 0, sizeof(CVertexBuffer*) * size_t(grown - g_vertexBufferCapacity));
    slot = g_vertexBufferCapacity;
    g_vertexBuffers = table;
    g_vertexBufferCapacity = grown;
  }
  auto* vb = new CVertexBuffer;
  if (!vb || !vb->Reserve(size)) {
    delete vb;
    return -1;
  }
  g_vertexBuffers[slot] = vb;
  // A failed bounded run (a debugger's watch) takes back what it made.
  Metered_NoteCreated([](int64_t index) { VertexBuffer_Delete(int32_t(index)); }, slot, MeteredName::Ref(REFTYPE_VERTEX_BUFFER, slot),
                      [](int64_t index, MeteredCensus& census) {
                        // Looked up again by index, as the buffer may have been deleted since it
                        // was created.
                        if (const CVertexBuffer* kept = VertexBuffer_GetByIndex(int32_t(index))) ReportFormats(*kept, census);
                        return true;
                      });
  return slot;
}

void VertexBuffer_ReportHeld(MeteredCensus& census) {
  for (int32_t i = 0; i < g_vertexBufferCapacity; ++i)
    if (g_vertexBuffers[i] && !census.MadeByRun(REFTYPE_VERTEX_BUFFER, i)) ReportFormats(*g_vertexBuffers[i], census);
}

CVertexBuffer* VertexBuffer_GetByIndex(int32_t index) {
  return index >= 0 && index < g_vertexBufferCapacity ? g_vertexBuffers[index] : nullptr;
}
int32_t VertexBuffer_TableCapacity() { return g_vertexBufferCapacity; }
void VertexBuffer_ReportTables(MeteredTables& tables) {
  size_t live = 0;
  for (int32_t i = 0; i < g_vertexBufferCapacity; ++i) live += g_vertexBuffers[i] != nullptr;
  tables.Table("vertex buffers", live);
}

// An index out of range or already deleted does nothing. Pending batches are flushed before the
// buffer and its device copy go.
void VertexBuffer_Delete(int32_t index) {
  CVertexBuffer* vb = VertexBuffer_GetByIndex(index);
  if (!vb) return;
  VertexBuilder_Flush();
  delete vb;
  g_vertexBuffers[index] = nullptr;
}

void VertexBuffer_FreeAll() {
  for (int32_t i = 0; i < g_vertexBufferCapacity; ++i) delete g_vertexBuffers[i];
  MM_FREE(g_vertexBuffers);
  g_vertexBuffers = nullptr;
  g_vertexBufferCapacity = 0;
}

// Only the device copies are released; the objects and their ids remain.
void VertexBuffer_ReleaseAllGPU() {
  for (int32_t i = 0; i < g_vertexBufferCapacity; ++i)
    if (g_vertexBuffers[i]) VertexBuffer_ReleaseDeviceBuffer(&g_vertexBuffers[i]->device);
}

// ---- fills ----

void VertexBuffer_FillFromBuffer(CVertexBuffer* vb, IBuffer* source, const VertexFormat* format,
                                 int32_t offset, int32_t count) {
  const uint32_t stride = uint32_t(format->stride);
  uint32_t bytes;
  // The whole used part is taken, even a partial vertex at its end: 50 bytes at stride 24 give
  // length 50 and 2 vertices. A negative count with any other offset copies nothing.
  if (offset == 0 && count < 0) {
    bytes = uint32_t(std::max(source->UsedSize(), 0));
    count = int32_t(bytes / stride);
    if (!vb->Reserve(bytes)) {
      Error_Report("no memory for a vertex buffer of %u bytes", bytes);
      return;
    }
    if (bytes) memcpy(vb->data, source->Data(), bytes);
  } else {
    bytes = stride * uint32_t(std::max(count, 0));
    if (!vb->Reserve(bytes)) {
      Error_Report("no memory for a vertex buffer of %u bytes", bytes);
      return;
    }
    if (bytes)
      Buffer_CopyOut(vb->data, int32_t(bytes), source->Data(), source->UsedSize(), offset,
                     int32_t(bytes), 0, false, source->Type() == 2);
  }
  // Reached only when the reservation succeeded, so a failed fill leaves the earlier description
  // of the contents. Any half-written vertex is dropped.
  vb->writtenMask = 0;
  vb->writingFormatId = -1;
  vb->contentFormatId = format->id;
  vb->length = bytes;
  vb->vertexCount = uint32_t(std::max(count, 0));
  vb->elementIndex = 0;
  vb->elementsPerVertex = uint32_t(format->numElements);
}

// ---- submit and freeze ----

int32_t VertexBuffer_ChunkVertices(int32_t kind, int32_t stride) {
  int32_t perPrimitive = kind == PR_POINTLIST ? 1 : kind == PR_LINELIST ? 2
                       : kind == PR_TRIANGLELIST ? 3 : 0;
  // Other kinds, such as strips and fans, share vertices between primitives and cannot be cut into
  // independent batches, so they get 0.
  if (perPrimitive == 0 || stride <= 0) return 0;
  int32_t chunk = std::min(VertexBuilder_MaxBatchBytes() / stride, VertexBuilder_MaxBatchVertices());
  // Rounded down to whole primitives: a limit of 1000 vertices gives 999 for triangles, so none is
  // split across two batches.
  return chunk - chunk % perPrimitive;
}

void VertexBuffer_Submit(int32_t slot, int32_t kind, GPUTexture* texture) {
  CVertexBuffer* vb = VertexBuffer_GetByIndex(slot);
  if (!vb) {
    Error_Report("Vertex Submit being passed an invalid buffer index");
    return;
  }
  if (vb->frozen && VertexBuffer_CanDrawFrozen(kind)) {
    // Earlier batched draws must go out first, because the device buffer is drawn directly and
    // would otherwise overtake them.
    VertexBuilder_Flush();
    VertexBuffer_SubmitDeviceBuffer(kind, int32_t(vb->vertexCount), 0, vb->contentFormatId,
                                    texture, &vb->device);
    return;
  }
  VertexFormat* f = VertexFormat_Find(vb->contentFormatId);
  if (!f || !vb->data) {
    Error_Report("vertex_submit: vertex format invalid");
    return;
  }
  // The requirement for position and colour applies only when no shader is set.
  if (!Shader_Current() && !VertexFormat_HasPositionAndColour(f->usageSet)) {
    Error_Report("vertex_submit: vertex format not supported by fixed function emulation (at a "
                 "minimum you need position and colour)");
    return;
  }
  const uint32_t stride = uint32_t(f->stride);
  // Never more vertices than the data holds (an unchecked writer may leave a partial vertex).
  const uint32_t count = std::min(vb->vertexCount, vb->length / stride);
  if (uint64_t(count) * stride < uint64_t(VertexBuilder_MaxBatchBytes()) &&
      count < uint32_t(VertexBuilder_MaxBatchVertices())) {
    if (count == 0) return;
    if (void* dst = VertexBuilder_Alloc(kind, texture, f->id, int(count)))
      memcpy(dst, vb->data, size_t(count) * stride);
    return;
  }
  int32_t chunk = VertexBuffer_ChunkVertices(kind, int32_t(stride));
  if (chunk <= 0) {
    DebugConsole().Output("vertex_submit()::size exceeds maximum allowable size\n");
    return;
  }
  // With a chunk of 999, 2400 vertices go out as 999, 999 and 402. A failed allocation stops here,
  // with the earlier chunks already handed to the builder.
  for (uint32_t done = 0; done < count;) {
    uint32_t n = std::min(uint32_t(chunk), count - done);
    void* dst = VertexBuilder_Alloc(kind, texture, f->id, int(n));
    if (!dst) return;
    memcpy(dst, vb->data + size_t(done) * stride, size_t(n) * stride);
    done += n;
  }
}

// Moves the vertices to a device buffer and frees the copy in memory. Returns 0, or -1 with the
// data kept and the buffer not marked frozen, so it can still be submitted the ordinary way.
int32_t VertexBuffer_Freeze(CVertexBuffer* vb) {
  bool made = VertexBuffer_CreateDeviceBuffer(&vb->device, vb->contentFormatId,
                                              int32_t(vb->vertexCount), 0);
  // The device reports a refused creation through its result check and leaves no buffer.
  if (made && g_Display.device && vb->device.size > 0 && !vb->device.buffer) made = false;
  if (!made) {
    VertexBuffer_ReleaseDeviceBuffer(&vb->device);
    return -1;
  }
  // The upload must precede the free below, as it reads from that data.
  VertexBuffer_UpdateDeviceBuffer(&vb->device, vb->data, vb->length);
  vb->frozen = true;
  MM_FREE(vb->data);
  vb->data = nullptr;
  return 0;
}
