#include "runtime/graphics/vertex_format.h"

#include <cstring>
#include <vector>

#include "platform/gpu/gpu_api.h"
#include "runtime/core/memory.h"

namespace {
std::vector<VertexFormat*> g_formats;

int32_t TypeSize(int32_t type) {
  switch (type) {
    case VF_TYPE_FLOAT1: return 4;
    case VF_TYPE_FLOAT2: return 8;
    case VF_TYPE_FLOAT3: return 12;
    case VF_TYPE_FLOAT4: return 16;
    case VF_TYPE_COLOUR: case VF_TYPE_UBYTE4: return 4;
    default: return 0;
  }
}
}  // namespace

int32_t VertexFormat_Register(const VertexElement* el, int32_t count) {
  if (!el || count <= 0 || count > 16) return -1;
  auto* f = static_cast<VertexFormat*>(MM_ALLOC(sizeof(VertexFormat), true));
  int32_t stride = 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t size = TypeSize(el[i].type);
    if (size == 0 || el[i].offset < 0 || el[i].usage < 0 || el[i].usage > 31) {
      MM_FREE(f);
      return -1;
    }
    f->elements[i] = el[i];
    f->usageSet |= 1u << el[i].usage;
    if (el[i].offset + size > stride) stride = el[i].offset + size;
  }
  f->numElements = count;
  f->stride = stride;
  f->id = VERTEX_FORMAT_ID_BIT | int32_t(g_formats.size());
  g_formats.push_back(f);
  VertexFormat_BuildInputElements(f);
  return f->id;
}

VertexFormat* VertexFormat_Find(int32_t id) {
  if (!(id & VERTEX_FORMAT_ID_BIT)) return nullptr;
  uint32_t index = uint32_t(id) & 0xFFFFFFu;
  return index < g_formats.size() ? g_formats[index] : nullptr;
}

void VertexFormat_FreeAll() {
  for (auto* f : g_formats) {
    VertexFormat_FreeInputElements(f);
    MM_FREE(f);
  }
  g_formats.clear();
}

namespace {
const char* UsageName(int32_t usage) {
  switch (usage) {
    case VF_USAGE_POSITION: return "POSITION";
    case VF_USAGE_COLOUR: return "COLOR";
    case VF_USAGE_NORMAL: return "NORMAL";
    case VF_USAGE_TEXCOORD: return "TEXCOORD";
    default: return nullptr;
  }
}
}  // namespace

// One input element per format element. The semantic name comes from the element's usage (the
// shader back end may rename it for its own inputs); the semantic index counts earlier elements
// of the same usage.
void VertexFormat_BuildInputElements(VertexFormat* f) {
  VertexFormat_FreeInputElements(f);
  auto* el = static_cast<plat::gpu::InputElementDesc*>(
      MM_ALLOC(sizeof(plat::gpu::InputElementDesc) * size_t(f->numElements), true));
  for (int32_t i = 0; i < f->numElements; ++i) {
    const VertexElement& e = f->elements[i];
    uint32_t index = 0;
    for (int32_t j = 0; j < i; ++j) index += f->elements[j].usage == e.usage;
    el[i].semanticName = UsageName(e.usage);
    el[i].semanticIndex = index;
    switch (e.type) {
      case 1: el[i].format = plat::gpu::kFormatR32Float; break;
      case 2: el[i].format = plat::gpu::kFormatR32G32Float; break;
      case 3: el[i].format = plat::gpu::kFormatR32G32B32Float; break;
      case 4: el[i].format = plat::gpu::kFormatR32G32B32A32Float; break;
      case 5: el[i].format = plat::gpu::kFormatR8G8B8A8Unorm; break;
      case 6: el[i].format = plat::gpu::kFormatR8G8B8A8Uint; break;
      default: el[i].format = plat::gpu::kFormatR32G32B32A32Float; break;
    }
    el[i].inputSlot = 0;
    el[i].alignedByteOffset = uint32_t(e.offset);
  }
  f->inputElements = el;
}

void VertexFormat_FreeInputElements(VertexFormat* f) {
  if (f->inputElements) MM_FREE(f->inputElements);
  f->inputElements = nullptr;
}

bool VertexFormat_HasPositionAndColour(uint32_t usageSet) {
  return (usageSet & (1u << VF_USAGE_POSITION)) && (usageSet & (1u << VF_USAGE_COLOUR));
}
