// Vertex buffers: geometry scripts build vertex by vertex (element by element, in a vertex
// format), then submit through the vertex builder, either copied into its batch or, once frozen,
// drawn from their own device buffer.
//
// A buffer lives in a slot of one table (its index is the slot; freed slots are reused, first
// free first; the table doubles, from 32, when full). States: created (no content format) ->
// writing (between vertex_begin and vertex_end) -> ended (content format set, submittable) ->
// frozen (data moved to the device; only submit and delete remain).
//
// Growth: at the start of each vertex, when the vertex does not fit, the capacity becomes
// capacity + stride + capacity / 2, so writing n vertices reallocates O(log n) times.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/graphics/vertex_builder.h"

struct VertexFormat;
struct GPUTexture;
class IBuffer;

enum : uint32_t {
  VERTEX_BUFFER_DEFAULT_SIZE = 32768,
  VERTEX_BUFFER_MIN_SIZE = 256,
};

struct CVertexBuffer {
  SW_ENGINE_ALLOC
  CVertexBuffer() = default;
  CVertexBuffer(const CVertexBuffer&) = delete;
  CVertexBuffer& operator=(const CVertexBuffer&) = delete;
  ~CVertexBuffer();

  uint8_t* data = nullptr;      // capacity bytes; null once frozen
  uint32_t capacity = 0;
  uint32_t length = 0;          // bytes of complete vertices (unchecked writers: per element)
  uint32_t elementIndex = 0;    // next element of the vertex, for the unchecked writers
  uint32_t elementsPerVertex = 0;
  uint32_t writtenMask = 0;     // element bits written in the vertex being written
  uint32_t vertexCount = 0;
  bool frozen = false;
  int32_t writingFormatId = -1;  // between vertex_begin and vertex_end
  int32_t contentFormatId = -1;  // the format of the data (vertex_end, the fills)
  VertexBufferDevice device;

  // The place of the next element of that usage and type (checked writers): null after the
  // runtime error. `name` is the builtin, for the out-of-order warning.
  uint8_t* WriteElement(int32_t usage, int32_t type, const char* name);
  // The same by type only (the float and ubyte4 writers), without the warning.
  uint8_t* WriteElementOfType(int32_t type);
  // Sets the capacity (reallocating, new bytes zero) when it differs; false, with the data as it
  // was, without memory for it.
  bool Reserve(uint32_t size);
  // Grows the data so that one more vertex of `stride` bytes fits after `length`; false (and
  // reported) when it cannot.
  bool EnsureRoomForVertex(uint32_t stride);

 private:
  uint8_t* Place(int32_t usage, int32_t type, bool byUsage, const char* name);
};

// ---- the table ----
// A new, zero-filled buffer of `size` bytes in the first empty slot; the slot.
int32_t VertexBuffer_Create(uint32_t size);
// Null outside the table or for an empty slot.
CVertexBuffer* VertexBuffer_GetByIndex(int32_t index);
// Tells the census of a failed debugger run the formats of every buffer the run did not make
// (vertex_begin may have given an older one a format the run made).
class MeteredCensus;
void VertexBuffer_ReportHeld(MeteredCensus& census);
int32_t VertexBuffer_TableCapacity();
// How many vertex buffers the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void VertexBuffer_ReportTables(MeteredTables& tables);
// Frees the buffer with its device buffer and empties the slot.
void VertexBuffer_Delete(int32_t index);
// Every buffer and the table (tests and game end).
void VertexBuffer_FreeAll();
// Graphics shutdown: every device buffer goes; the records stay.
void VertexBuffer_ReleaseAllGPU();

// Fills a buffer from a binary buffer: the whole used size (offset 0, count < 0), else `count`
// vertices from `offset`, wrapping around a wrap buffer and clipped at the end of others.
void VertexBuffer_FillFromBuffer(CVertexBuffer* vb, IBuffer* source, const VertexFormat* format,
                                 int32_t offset, int32_t count);

// Draws the buffer: a frozen buffer from its device buffer, else copied into the vertex builder,
// in chunks of whole primitives when it passes the builder's batch limits. Reports its failures
// as runtime errors (the messages of vertex_submit).
void VertexBuffer_Submit(int32_t slot, int32_t kind, GPUTexture* texture);
// Moves the data into a device buffer: 0, or -1 (the buffer unchanged) when that fails.
int32_t VertexBuffer_Freeze(CVertexBuffer* vb);

// How many vertices one chunk of a split submit holds (0: kind cannot be split).
int32_t VertexBuffer_ChunkVertices(int32_t kind, int32_t stride);
