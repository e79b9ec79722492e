// Vertex formats: the layout of one vertex of a script-built vertex buffer, as an ordered list of
// elements (type and usage), built element by element between VertexFormat_BeginNew and
// VertexFormat_EndNew and then kept in a registry by id until deleted.
//
// Ids are VERTEX_FORMAT_ID_BIT | a counter that grows by one per finished format; they are never
// reused within a run, so a vertex buffer that keeps the id of a deleted format finds nothing.
// An element's offset is the sum of the sizes of the elements before it; the stride is the offset
// of the last element plus its size. At most 32 elements (element i carries bit 1 << i).
//
// Main thread only. VertexFormat_Find keeps a one-entry cache, so repeated lookups of the same
// format (one per vertex-builder reservation) do not touch the map.
#pragma once
#include <cstdint>

enum { VERTEX_FORMAT_ID_BIT = 0x1000000 };
enum { VERTEX_FORMAT_MAX_ELEMENTS = 32 };
// Element usages (1..14) and types (1..6) as the vertex-format builtins number them.
enum {
  VF_USAGE_POSITION = 1, VF_USAGE_COLOUR = 2, VF_USAGE_NORMAL = 3, VF_USAGE_TEXCOORD = 4,
  VF_USAGE_BLENDWEIGHT = 5, VF_USAGE_BLENDINDICES = 6, VF_USAGE_SAMPLE = 14,
};
enum { VF_TYPE_FLOAT1 = 1, VF_TYPE_FLOAT2 = 2, VF_TYPE_FLOAT3 = 3, VF_TYPE_FLOAT4 = 4,
       VF_TYPE_COLOUR = 5, VF_TYPE_UBYTE4 = 6 };

struct VertexElement {
  int32_t offset, type, usage;
  uint32_t bit;
};

namespace plat::gpu { struct InputElementDesc; }

struct VertexFormat {
  int32_t id;           // 0 until finished
  int32_t stride;       // bytes per vertex
  uint32_t usageSet;    // bit n set when usage n is present
  uint32_t elementMask; // OR of the elements' bits
  int32_t numElements;
  VertexElement elements[VERTEX_FORMAT_MAX_ELEMENTS];
  plat::gpu::InputElementDesc* inputElements;  // built when the format is finished

  // Appends an element at the end of the vertex (no checks: callers keep numElements < 32).
  void AddElement(int32_t type, int32_t usage, uint32_t bit);
  bool Equals(const VertexFormat& other) const;
};

// Size in bytes, count of 4-byte units, and unit size of an element type (0 for unknown types).
int32_t VertexElement_Size(int32_t type);
int32_t VertexElement_ComponentCount(int32_t type);
int32_t VertexElement_ComponentSize(int32_t type);
// The input-layout semantic name of a usage ("INVALID" outside 1..14).
const char* VertexUsage_SemanticName(int32_t usage);

// ---- building a format ----
// False when a format is already being built, or without memory for a new one.
bool VertexFormat_BeginNew();
// The format being built, or null.
VertexFormat* VertexFormat_Building();
// The bit the next element gets; 0 when 32 elements are there (or nothing is being built).
uint32_t VertexFormat_NextBit();
// Adds an element to the format being built; false when none is or it is full.
bool VertexFormat_Add(int32_t type, int32_t usage);
// Finishes the format being built: registers it and builds its input elements. Its id, or -1
// when nothing was being built or there is no memory for its input elements.
int32_t VertexFormat_EndNew();
// Registers a format from explicit elements (offsets as given); its id, -1 when the list is invalid
// (or without memory for the format).
int32_t VertexFormat_Register(const VertexElement* elements, int32_t count);

VertexFormat* VertexFormat_Find(int32_t id);
// Flushes the vertex builder, then frees the format; false for an unknown id.
bool VertexFormat_Delete(uint32_t id);
// Shutdown (and tests): every format, the one being built, the cache; ids start again at 0.
void VertexFormat_FreeAll();
// How many formats the table holds, and whether one is being built (runtime/core/metering/metered_creations.h).
class MeteredTables;
void VertexFormat_ReportTables(MeteredTables& tables);
// False, with none, without memory for them.
bool VertexFormat_BuildInputElements(VertexFormat* format);
void VertexFormat_FreeInputElements(VertexFormat* format);
bool VertexFormat_HasPositionAndColour(uint32_t usageSet);
