// The least of the custom vertex formats the vertex builder needs: a format id (bit 24 set)
// resolves to its stride, element list and usage set. The vertex-format builtins fill the
// table through VertexFormat_Register.
#pragma once
#include <cstdint>

enum { VERTEX_FORMAT_ID_BIT = 0x1000000 };
// Element usages and types as the vertex-format builtins number them.
enum { VF_USAGE_POSITION = 1, VF_USAGE_COLOUR = 2, VF_USAGE_NORMAL = 3, VF_USAGE_TEXCOORD = 4 };
enum { VF_TYPE_FLOAT1 = 1, VF_TYPE_FLOAT2 = 2, VF_TYPE_FLOAT3 = 3, VF_TYPE_FLOAT4 = 4,
       VF_TYPE_COLOUR = 5, VF_TYPE_UBYTE4 = 6 };

struct VertexElement {
  int32_t offset, type, usage;
};

namespace plat::gpu { struct InputElementDesc; }

struct VertexFormat {
  int32_t id;
  int32_t stride;
  uint32_t usageSet;  // bit n set when usage n is present
  int32_t numElements;
  VertexElement elements[16];
  plat::gpu::InputElementDesc* inputElements;  // built when the format is finished
};

// Registers a format and builds its input elements; returns its id (bit 24 set), -1 when the
// element list is invalid.
int32_t VertexFormat_Register(const VertexElement* elements, int32_t count);
VertexFormat* VertexFormat_Find(int32_t id);
void VertexFormat_FreeAll();
void VertexFormat_BuildInputElements(VertexFormat* format);
void VertexFormat_FreeInputElements(VertexFormat* format);
bool VertexFormat_HasPositionAndColour(uint32_t usageSet);
