/*
 * Builds vertex formats, either element by element or from a ready list, and keeps the finished
 * ones in a table by id until they are deleted. At most one format is under construction:
 * beginning allocates it and sets the next element bit to 1, each added element takes that bit and
 * shifts it, and ending hands the format to Insert. Registering a list meets the same Insert,
 * which builds the GPU input elements before it gives out an id. Lookups go through a one-entry
 * cache, so code that frees a format in the table must also clear a cache that points to it.
 */
#include "runtime/graphics/vertex_format.h"

#include <cstdint>
#include <unordered_map>

#include "platform/gpu/gpu_api.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/value.h"
#include "runtime/graphics/vertex_builder.h"

namespace {
std::unordered_map<int32_t, VertexFormat*> g_formats;
VertexFormat* g_cache = nullptr;
int32_t g_counter = 0;
VertexFormat* g_building = nullptr;
uint32_t g_nextBit = 0;

const char* const kSemantics[] = {"INVALID",  "POSITION",     "COLOR",     "NORMAL",    "TEXCOORD",
                                  "BLENDWEIGHT", "BLENDINDICES", "PSIZE",  "TANGENT",   "BINORMAL",
                                  "TESSFACTOR", "POSITIONT",  "FOG",       "DEPTH",     "SAMPLE"};

// No field is set here, yet AddElement and VertexFormat_Register read the element count, stride
// and masks straight away, so both depend on the memory arriving zeroed.
VertexFormat* NewFormat() {
  return static_cast<VertexFormat*>(MM_ALLOC(sizeof(VertexFormat), true));
}

// The format's id once it is in the table; -1, with it freed, without memory for its input
// elements.
int32_t Insert(VertexFormat* f) {
  // This comes before the counter and the table are touched, so a failure spends no id and leaves
  // no entry behind.
  if (!VertexFormat_BuildInputElements(f)) {
    MM_FREE(f);
    return -1;
  }
  // The first format gets 0x1000000 and the third 0x1000002; ids stay non-negative, which keeps -1
  // free as the failure result.
  f->id = VERTEX_FORMAT_ID_BIT | g_counter++;
  g_formats[f->id] = f;
  return f->id;
}

void FreeFormat(VertexFormat* f) {
  VertexFormat_FreeInputElements(f);
  MM_FREE(f);
}
}  // namespace

int32_t VertexElement_Size(int32_t type) {
  switch (type) {
    case VF_TYPE_FLOAT1: return 4;
    case VF_TYPE_FLOAT2: return 8;
    case VF_TYPE_FLOAT3: return 12;
    case VF_TYPE_FLOAT4: return 16;
    case VF_TYPE_COLOUR: case VF_TYPE_UBYTE4: return 4;
    default: return 0;
  }
}
// Counts 4-byte units, not channels: FLOAT3 gives 12 / 4 = 3, but a colour's four bytes give 1.
int32_t VertexElement_ComponentCount(int32_t type) { return VertexElement_Size(type) / 4; }
int32_t VertexElement_ComponentSize(int32_t type) { return type >= 1 && type <= 6 ? 4 : 0; }

const char* VertexUsage_SemanticName(int32_t usage) {
  return usage >= 1 && usage <= 14 ? kSemantics[usage] : kSemantics[0];
}

void VertexFormat::AddElement(int32_t type, int32_t usage, uint32_t bit) {
  // The offset is summed afresh from the elements present. After a FLOAT3 (12 bytes) and a colour
  // (4), a FLOAT2 lands at offset 16 and the stride becomes 24.
  int32_t offset = 0;
  for (int32_t i = 0; i < numElements; ++i) offset += VertexElement_Size(elements[i].type);
  elements[numElements++] = VertexElement{offset, type, usage, bit};
  elementMask |= bit;
  stride = offset + VertexElement_Size(type);
  // This is a set, not a count: a second texture coordinate leaves the value unchanged.
  usageSet |= 1u << usage;
}

// Compares the element lists in order; ids and input elements take no part, so two formats
// registered separately can be equal.
bool VertexFormat::Equals(const VertexFormat& o) const {
  if (numElements != o.numElements) return false;
  for (int32_t i = 0; i < numElements; ++i) {
    const VertexElement &a = elements[i], &b = o.elements[i];
    if (a.offset != b.offset || a.type != b.type || a.usage != b.usage || a.bit != b.bit)
      return false;
  }
  return true;
}

bool VertexFormat_BeginNew() {
  if (g_building) return false;
  g_building = NewFormat();
  if (!g_building) return false;
  g_nextBit = 1;
  // A failed bounded run (a debugger's watch) takes back the format it began and left unended:
  // the game's next vertex_format_begin is not refused for it. (Ended, it is a format, noted
  // with the table.)
  Metered_NoteCreated(
      [](int64_t begun) {
        // Once the format was ended, g_building no longer holds this pointer and nothing is freed
        // here.
        if (reinterpret_cast<VertexFormat*>(intptr_t(begun)) != g_building) return;
        // A plain free is enough, because input elements are not allocated until Insert runs.
        MM_FREE(g_building);
        g_building = nullptr;
        g_nextBit = 0;
      },
      int64_t(reinterpret_cast<intptr_t>(g_building)));
  return true;
}
VertexFormat* VertexFormat_Building() { return g_building; }
uint32_t VertexFormat_NextBit() { return g_nextBit; }

bool VertexFormat_Add(int32_t type, int32_t usage) {
  if (!g_building || g_nextBit == 0) return false;
  g_building->AddElement(type, usage, g_nextBit);
  // After the 32nd element, 0x80000000 shifts out to 0 and the next call fails. That is what keeps
  // AddElement inside its fixed array.
  g_nextBit <<= 1;
  return true;
}

int32_t VertexFormat_EndNew() {
  if (!g_building) return -1;
  VertexFormat* f = g_building;
  // Cleared before Insert, which frees the format on failure: no dangling pointer stays here and a
  // new format can be begun either way.
  g_building = nullptr;
  g_nextBit = 0;
  const int32_t id = Insert(f);
  // A failed bounded run (a debugger's watch) takes back what it made.
  if (id >= 0)
    Metered_NoteCreated([](int64_t made) { VertexFormat_Delete(uint32_t(made)); }, id, MeteredName::Ref(REFTYPE_VERTEX_FORMAT, id));
  return id;
}

int32_t VertexFormat_Register(const VertexElement* el, int32_t count) {
  // The upper limit protects both the elements array and the shift 1u << i below.
  if (!el || count <= 0 || count > VERTEX_FORMAT_MAX_ELEMENTS) return -1;
  VertexFormat* f = NewFormat();
  if (!f) return -1;
  for (int32_t i = 0; i < count; ++i) {
    int32_t size = VertexElement_Size(el[i].type);
    // Size 0 marks an unknown type. The usage range keeps the shift into usageSet valid and gives
    // each element a real semantic name.
    if (size == 0 || el[i].offset < 0 || el[i].usage < 1 || el[i].usage > 14) {
      MM_FREE(f);
      return -1;
    }
    f->elements[i] = el[i];
    // The caller's bit is replaced by one derived from the position in the list.
    f->elements[i].bit = 1u << i;
    f->elementMask |= 1u << i;
    f->usageSet |= 1u << el[i].usage;
    // Offsets may leave gaps or come in any order, so the stride is the furthest end: 12 bytes at
    // 0 and 4 bytes at 16 give 20.
    if (el[i].offset + size > f->stride) f->stride = el[i].offset + size;
  }
  f->numElements = count;
  return Insert(f);
}

VertexFormat* VertexFormat_Find(int32_t id) {
  if (g_cache && g_cache->id == id) return g_cache;
  auto it = g_formats.find(id);
  // An unknown id empties the cache, so the next lookup goes to the table.
  g_cache = it == g_formats.end() ? nullptr : it->second;
  return g_cache;
}

void VertexFormat_ReportTables(MeteredTables& tables) {
  tables.Table("vertex formats", g_formats.size());
  tables.Table("vertex formats being built", g_building ? 1 : 0);
}

bool VertexFormat_Delete(uint32_t id) {
  VertexBuilder_Flush();  // the pending batch may use the format
  auto it = g_formats.find(int32_t(id));
  if (it == g_formats.end()) return false;
  // Must happen before the free, since VertexFormat_Find reads the id through this pointer.
  if (g_cache == it->second) g_cache = nullptr;
  FreeFormat(it->second);
  g_formats.erase(it);
  return true;
}

void VertexFormat_FreeAll() {
  VertexBuilder_Flush();
  for (auto& [id, f] : g_formats) FreeFormat(f);
  g_formats.clear();
  if (g_building) FreeFormat(g_building);
  g_building = nullptr;
  g_nextBit = 0;
  g_cache = nullptr;
  g_counter = 0;
}

// One input element per format element, in order: the semantic name of its usage, a semantic
// index counting earlier elements of the same usage, the device format of its type, slot 0,
// per-vertex data at the element's offset.
bool VertexFormat_BuildInputElements(VertexFormat* f) {
  VertexFormat_FreeInputElements(f);
  // An empty format counts as success and keeps a null inputElements.
  if (f->numElements == 0) return true;
  auto* el = static_cast<plat::gpu::InputElementDesc*>(
      MM_ALLOC(sizeof(plat::gpu::InputElementDesc) * size_t(f->numElements), true));
  if (!el) return false;
  for (int32_t i = 0; i < f->numElements; ++i) {
    const VertexElement& e = f->elements[i];
    uint32_t index = 0;
    for (int32_t j = 0; j < i; ++j) index += f->elements[j].usage == e.usage;
    el[i].semanticName = VertexUsage_SemanticName(e.usage);
    el[i].semanticIndex = index;
    switch (e.type) {
      case 1: el[i].format = plat::gpu::kFormatR32Float; break;
      case 2: el[i].format = plat::gpu::kFormatR32G32Float; break;
      case 3: el[i].format = plat::gpu::kFormatR32G32B32Float; break;
      case 4: el[i].format = plat::gpu::kFormatR32G32B32A32Float; break;
      case 5: el[i].format = plat::gpu::kFormatR8G8B8A8Unorm; break;
      // VF_TYPE_UBYTE4 ends here: its bytes reach the shader as integers 0 to 255, while a
      // colour's bytes are scaled to 0 to 1.
      default: el[i].format = plat::gpu::kFormatR8G8B8A8Uint; break;
    }
    el[i].inputSlot = 0;
    el[i].alignedByteOffset = uint32_t(e.offset);
  }
  f->inputElements = el;
  return true;
}

void VertexFormat_FreeInputElements(VertexFormat* f) {
  if (f->inputElements) MM_FREE(f->inputElements);
  // Nulling the pointer lets this run twice on one format, as it does when input elements are
  // rebuilt.
  f->inputElements = nullptr;
}

bool VertexFormat_HasPositionAndColour(uint32_t usageSet) {
  return (usageSet & (1u << VF_USAGE_POSITION)) && (usageSet & (1u << VF_USAGE_COLOUR));
}
