// The vertex-buffer builtins. Every failure is a runtime error naming the builtin, after which
// the buffer is as it was; the out-of-order warning and the oversized strip are console lines.
#include "runtime/graphics/vertex_buffers/vertex_buffer_builtins.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/error_report.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"
#include "runtime/graphics/vertex_format.h"

namespace {

// Whatever r already owns is released before the slot reference overwrites it, since constructing
// the reference does not look at the old value. Callers may have put -1 in r first, which this
// simply replaces.
void VB_SetRef(RValue& r, int32_t slot) {
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(slot, REFTYPE_VERTEX_BUFFER);
  r.flags = 0;
}

// Resolves a buffer argument to its record, or null when the slot is empty or outside the table.
// `slot` is written even when the lookup fails, so the caller must test the returned pointer
// before using the index.
CVertexBuffer* VB_BufferArg(RValue* args, int i, int32_t* slot = nullptr) {
  int32_t index = Arg_GetRef(args, i, REFTYPE_VERTEX_BUFFER, true);
  if (slot) *slot = index;
  return VertexBuffer_GetByIndex(index);
}

// ---- creation and deletion ----

void VB_Create(RValue& r, CInstance*, CInstance*, int argc, RValue*) {
  // The result is -1 from the start, so an early return on an error needs no further work on r.
  // Most builtins below follow the same pattern with -1 or 0.
  r.SetReal(-1);
  if (argc != 0) {
    Error_Report("vertex_create_buffer: Illegal argument count");
    return;
  }
  VB_SetRef(r, VertexBuffer_Create(VERTEX_BUFFER_DEFAULT_SIZE));
}

// A negative size is taken as too small (256 bytes), not as a 4 GiB request.
void VB_CreateExt(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  int32_t size = TdGI32(args, 0);
  VB_SetRef(r, VertexBuffer_Create(uint32_t(std::max<int32_t>(size, VERTEX_BUFFER_MIN_SIZE))));
}

// Both creation builtins run through here. `ext` decides the argument count (2 or 4) and whether
// an offset and a count are read. Every argument is checked before a slot is taken, so a refused
// call leaves the table as it was.
void VB_CreateFromBufferImpl(RValue& r, int argc, RValue* args, bool ext) {
  const char* name = ext ? "vertex_create_buffer_from_buffer_ext" : "vertex_create_buffer_from_buffer";
  r.SetReal(-1);
  if (argc != (ext ? 4 : 2)) {
    Error_Report("%s: Illegal argument count", name);
    return;
  }
  IBuffer* source = Buffer_Get(Arg_GetRef(args, 0, REFTYPE_BUFFER, true));
  if (!source) {
    Error_Report("%s: specified buffer doesn't exists", name);
    return;
  }
  VertexFormat* f = VertexFormat_Find(Arg_GetRef(args, 1, REFTYPE_VERTEX_FORMAT, true));
  if (!f) {
    Error_Report("%s: specified vertex format doesn't exist", name);
    return;
  }
  // The plain form is the case of offset 0 and count -1, which the fill reads as the whole used
  // size of the source.
  int32_t offset = ext ? TdGI32(args, 2) : 0;
  int32_t count = ext ? TdGI32(args, 3) : -1;
  // A negative count means "everything" only from the start of the buffer.
  uint64_t bytes = ext ? uint64_t(uint32_t(f->stride)) * uint64_t(std::max(count, 0))
                       : uint64_t(std::max(source->UsedSize(), int32_t(VERTEX_BUFFER_MIN_SIZE)));
  // The size is worked out in 64 bits so that a large count cannot wrap: stride 24 with count 100
  // asks for 2400 bytes, while stride 24 with count 100000000 gives 2400000000, which is over the
  // limit and refused here instead of becoming a small buffer.
  if ((ext && count < 0 && offset != 0) || offset < 0 || bytes > 0x7FFFFFFF) {
    Error_Report("%s: could not create vertex buffer", name);
    return;
  }
  // Creation only reserves the bytes. The fill that follows brings in the data and its format, and
  // r receives the reference last, once the buffer is complete.
  int32_t slot = VertexBuffer_Create(uint32_t(bytes));
  CVertexBuffer* vb = VertexBuffer_GetByIndex(slot);
  if (!vb) {
    Error_Report("%s: could not create vertex buffer", name);
    return;
  }
  VertexBuffer_FillFromBuffer(vb, source, f, offset, count);
  VB_SetRef(r, slot);
}
void VB_CreateFromBuffer(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  VB_CreateFromBufferImpl(r, argc, args, false);
}
void VB_CreateFromBufferExt(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  VB_CreateFromBufferImpl(r, argc, args, true);
}

void VB_Delete(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  r.SetReal(-1);
  if (argc != 1) {
    Error_Report("vertex_delete_buffer: Illegal argument count");
    return;
  }
  // VB_BufferArg sets this before it is read. Deletion works on the table index, because it must
  // empty the slot as well as free the record.
  int32_t slot;
  if (!VB_BufferArg(args, 0, &slot)) {
    Error_Report("vertex_delete_buffer: Invalid vertex buffer specified");
    return;
  }
  VertexBuffer_Delete(slot);
}

// ---- begin and end ----

void VB_Begin(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb || vb->frozen) {
    Error_Report("Illegal vertex buffer specified");
    return;
  }
  VertexFormat* f = VertexFormat_Find(Arg_GetRef(args, 1, REFTYPE_VERTEX_FORMAT, true));
  if (!f) {
    Error_Report("Illegal vertex format specified");
    return;
  }
  // Beginning again rewinds the buffer but keeps its memory, so a buffer refilled over and over
  // soon stops reallocating. The mask and the element index both go back to zero because the
  // checked writers follow the first and the unchecked writers the second.
  vb->writtenMask = 0;
  vb->writingFormatId = f->id;
  vb->length = 0;
  vb->vertexCount = 0;
  vb->elementIndex = 0;
  vb->elementsPerVertex = uint32_t(f->numElements);
}

void VB_End(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb || vb->frozen) {
    Error_Report("Illegal vertex buffer specified.");
    return;
  }
  // A mask that is not zero means the current vertex has some of its elements and lacks others,
  // for example a position without its colour. Ending there would leave data that is not a whole
  // number of vertices.
  if (vb->writtenMask != 0) {
    Error_Report("Must finish writing vertex before end.");
    return;
  }
  // The format is handed over before the writing id is cleared. From here on submit accepts the
  // buffer and the writers refuse it until the next vertex_begin.
  vb->contentFormatId = vb->writingFormatId;
  vb->writingFormatId = -1;
}

// ---- checked writers ----

CVertexBuffer* VB_BeginWrite(RValue& r, int argc, RValue* args, int expected) {
  // Common entry of the checked writers. `expected` counts the buffer argument too, so
  // vertex_position with x and y expects 3. Null means the error is already reported and nothing
  // was written.
  r.SetReal(0);
  if (argc != expected) {
    Error_Report("VERTEX BUILDER: Illegal argument count");
    return nullptr;
  }
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb || vb->frozen) {
    Error_Report("VERTEX BUILDER: Illegal vertex buffer specified.");
    return nullptr;
  }
  if (vb->writingFormatId == -1) {
    Error_Report("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return nullptr;
  }
  // Room is made only at the first element of a vertex, for the full stride, so the remaining
  // elements fall inside space already reserved. It must also come before the element's address is
  // taken, because growing may move the data.
  if (vb->writtenMask == 0)
    if (VertexFormat* f = VertexFormat_Find(vb->writingFormatId))
      if (!vb->EnsureRoomForVertex(uint32_t(f->stride))) return nullptr;
  return vb;
}

// Writes n consecutive 4-byte floats from the arguments starting at `first`; a 2D position uses
// first 1 and n 2 and fills 8 bytes. memcpy makes no demand on the alignment of `at`.
void VB_StoreFloats(uint8_t* at, RValue* args, int first, int n) {
  for (int i = 0; i < n; ++i) {
    float v = TdGF(args, first + i);
    memcpy(at + 4 * i, &v, 4);
  }
}
// The word goes in with the byte order of the machine.
void VB_StoreWord(uint8_t* at, uint32_t word) { memcpy(at, &word, 4); }
// Each argument keeps only its low eight bits, so 255 stays 255 and 256 becomes 0.
void VB_StoreBytes(uint8_t* at, RValue* args) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(TdGU32(args, 1 + i));
}
// Packs a colour argument and an alpha from 0 to 1 into one word with alpha in the top byte.
// Colour 0x0000FF with alpha 0.5 gives 127.5, cut to 127 (0x7F), and so 0x7F0000FF.
uint32_t VB_ColourWord(RValue* args) {
  double a = TdGR(args, 2) * 255.0;
  // The limits are applied to the double, because converting a NaN or an out-of-range value to an
  // integer is undefined. Alpha 2 becomes 255; a negative alpha and NaN become 0.
  int32_t alpha = a >= 255.0 ? 255 : a <= 0.0 || a != a ? 0 : int32_t(a);
  // The mask keeps any bits above the 24 of the colour from mixing with the alpha.
  return (TdGU32(args, 1) & 0xFFFFFFu) | (uint32_t(alpha) << 24);
}

// `place` and `store` are pasted in as expressions and use the names vb, at and args of the
// generated body. `place` is evaluated only after VB_BeginWrite has accepted the buffer and made
// room, and `store` only when an element was found for it.
#define SW_CHECKED_WRITER(fn, count, place, store)                              \
  void fn(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {          \
    CVertexBuffer* vb = VB_BeginWrite(r, argc, args, count);                       \
    if (!vb) return;                                                            \
    uint8_t* at = place;                                                        \
    if (at) store;                                                              \
  }

// The named writers look for an element by usage and type, the float and ubyte4 writers by type
// alone. The number of values stored must match the type asked for, as with FLOAT3 and three
// floats. vertex_colour and vertex_argb fill the same kind of element, but the latter takes its
// alpha from the word itself.
SW_CHECKED_WRITER(VB_Position, 3, vb->WriteElement(VF_USAGE_POSITION, VF_TYPE_FLOAT2, "vertex_position"), VB_StoreFloats(at, args, 1, 2))
SW_CHECKED_WRITER(VB_Position3D, 4, vb->WriteElement(VF_USAGE_POSITION, VF_TYPE_FLOAT3, "vertex_position_3d"), VB_StoreFloats(at, args, 1, 3))
SW_CHECKED_WRITER(VB_Colour, 3, vb->WriteElement(VF_USAGE_COLOUR, VF_TYPE_COLOUR, "vertex_colour"), VB_StoreWord(at, VB_ColourWord(args)))
SW_CHECKED_WRITER(VB_Argb, 2, vb->WriteElement(VF_USAGE_COLOUR, VF_TYPE_COLOUR, "vertex_argb"), VB_StoreWord(at, TdGU32(args, 1)))
SW_CHECKED_WRITER(VB_Texcoord, 3, vb->WriteElement(VF_USAGE_TEXCOORD, VF_TYPE_FLOAT2, "vertex_texcoord"), VB_StoreFloats(at, args, 1, 2))
SW_CHECKED_WRITER(VB_Normal, 4, vb->WriteElement(VF_USAGE_NORMAL, VF_TYPE_FLOAT3, "vertex_normal"), VB_StoreFloats(at, args, 1, 3))
SW_CHECKED_WRITER(VB_Float1, 2, vb->WriteElementOfType(VF_TYPE_FLOAT1), VB_StoreFloats(at, args, 1, 1))
SW_CHECKED_WRITER(VB_Float2, 3, vb->WriteElementOfType(VF_TYPE_FLOAT2), VB_StoreFloats(at, args, 1, 2))
SW_CHECKED_WRITER(VB_Float3, 4, vb->WriteElementOfType(VF_TYPE_FLOAT3), VB_StoreFloats(at, args, 1, 3))
SW_CHECKED_WRITER(VB_Float4, 5, vb->WriteElementOfType(VF_TYPE_FLOAT4), VB_StoreFloats(at, args, 1, 4))
SW_CHECKED_WRITER(VB_Ubyte4, 5, vb->WriteElementOfType(VF_TYPE_UBYTE4), VB_StoreBytes(at, args))
#undef SW_CHECKED_WRITER

// ---- unchecked writers (release mode) ----

// The next `size` bytes of the vertex data; the buffer, frozen and begun checks stay (a bad slot
// would otherwise be dereferenced), and the room check covers the element as well as a vertex.
uint8_t* VB_UncheckedPlace(RValue& r, RValue* args, uint32_t size) {
  // Elements are laid down one after another in the order of the calls, without comparing their
  // type with the format. The script must therefore write them in format order for the data to
  // mean what the format says.
  r.SetReal(0);
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb || vb->frozen) {
    Error_Report("VERTEX BUILDER: Illegal vertex buffer specified.");
    return nullptr;
  }
  VertexFormat* f = VertexFormat_Find(vb->writingFormatId);
  if (!f) {
    Error_Report("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return nullptr;
  }
  // This runs for each element, since no mask marks the start of a vertex here. The larger of the
  // two sizes is requested: a 16-byte element in a format with a stride of 4 asks for 16. It comes
  // before the address is computed because growing may move the data.
  if (!vb->EnsureRoomForVertex(std::max(uint32_t(f->stride), size))) return nullptr;
  uint8_t* at = vb->data + vb->length;
  vb->length += size;
  // A vertex counts as complete after as many calls as the format has elements, whatever their
  // sizes. With two elements per vertex, the second call raises vertexCount and sets the index
  // back to 0.
  if (++vb->elementIndex >= vb->elementsPerVertex) {
    ++vb->vertexCount;
    vb->elementIndex = 0;
  }
  return at;
}

// `size` must equal the number of bytes `store` writes (12 for three floats), because it is both
// the room that is claimed and the step to the next element.
#define SW_UNCHECKED_WRITER(fn, size, store)                      \
  void fn(RValue& r, CInstance*, CInstance*, int, RValue* args) { \
    uint8_t* at = VB_UncheckedPlace(r, args, size);                  \
    if (at) store;                                                \
  }
// There is no texcoord or normal version: without a check on usage they are the same as two and
// three floats, and the swap table below points them there.
SW_UNCHECKED_WRITER(VBU_Position, 8, VB_StoreFloats(at, args, 1, 2))
SW_UNCHECKED_WRITER(VBU_Position3D, 12, VB_StoreFloats(at, args, 1, 3))
SW_UNCHECKED_WRITER(VBU_Colour, 4, VB_StoreWord(at, VB_ColourWord(args)))
SW_UNCHECKED_WRITER(VBU_Argb, 4, VB_StoreWord(at, TdGU32(args, 1)))
SW_UNCHECKED_WRITER(VBU_Float1, 4, VB_StoreFloats(at, args, 1, 1))
SW_UNCHECKED_WRITER(VBU_Float2, 8, VB_StoreFloats(at, args, 1, 2))
SW_UNCHECKED_WRITER(VBU_Float3, 12, VB_StoreFloats(at, args, 1, 3))
SW_UNCHECKED_WRITER(VBU_Float4, 16, VB_StoreFloats(at, args, 1, 4))
SW_UNCHECKED_WRITER(VBU_Ubyte4, 4, VB_StoreBytes(at, args))
#undef SW_UNCHECKED_WRITER

// ---- submit and freeze ----

// The texture argument: -1 for none, a texture id, or a live texture-page entry's address.
bool VB_SubmitTexture(RValue* args, int i, GPUTexture** out) {
  *out = nullptr;
  // Read in 64 bits, as the argument may be an address as well as a small id.
  int64_t t = Arg_GetNumberOrPointer(args, i);
  // No texture is a valid choice, so this succeeds with *out left null. Callers must go by the
  // returned bool and not by the pointer.
  if (t == -1) return true;
  // Numbers inside the texture table are taken as ids, and one whose texture cannot be loaded goes
  // straight to the error without being tried as a handle. Any other value has to resolve to a
  // texture-page entry.
  if (t >= 0 && t < Texture_TableCapacity()) {
    if (Texture_EnsureLoaded(int32_t(t))) {
      *out = Texture_GetGPUTexture(int32_t(t));
      return true;
    }
  } else if (TexturePageEntry* e = TPE_FromHandle(t)) {
    // An entry only names its page, so the page is acquired before its texture is read.
    if (TexturePage* p = Texture_Acquire(e->page)) {
      *out = p->texture;
      return true;
    }
  }
  Error_Report("vertex_submit: trying to use a texture that does not exist");
  return false;
}

void VB_Submit(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  r.SetReal(-1);
  if (argc != 3) {
    Error_Report("vertex_submit: Illegal argument count");
    return;
  }
  int32_t slot;
  CVertexBuffer* vb = VB_BufferArg(args, 0, &slot);
  if (!vb) {
    Error_Report("vertex_submit: Illegal vertex buffer specified.");
    return;
  }
  // Only vertex_end or a fill sets this id, so a buffer that was created but never finished stops
  // here.
  if (vb->contentFormatId == -1) {
    Error_Report("vertex_submit: Must finish with vertex_end() before submitting.");
    return;
  }
  int32_t kind = TdGI32(args, 1);
  // A frozen buffer accepts kinds only up to the triangle strip, while one still in memory also
  // accepts the fan. The range test relies on the primitive constants being consecutive in that
  // order.
  if (kind < PR_POINTLIST || kind > (vb->frozen ? PR_TRIANGLESTRIP : PR_TRIANGLEFAN)) {
    Error_Report("vertex_submit: Primitive type error.");
    return;
  }
  GPUTexture* texture;
  // The texture is resolved last, so a call refused for its buffer or kind loads nothing. The
  // result stays -1 after a successful draw too.
  if (VB_SubmitTexture(args, 2, &texture)) VertexBuffer_Submit(slot, kind, texture);
}

// Release mode: the buffer's state is not checked (the engine's submit still refuses a buffer
// without data or format); only a kind the device cannot draw is refused.
void VBU_Submit(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  r.SetReal(-1);
  int32_t slot = Arg_GetRef(args, 0, REFTYPE_VERTEX_BUFFER, true);
  int32_t kind = TdGI32(args, 1);
  if (kind < PR_POINTLIST || kind > PR_TRIANGLEFAN) {
    Error_Report("vertex_submit: Primitive type error.");
    return;
  }
  GPUTexture* texture;
  if (VB_SubmitTexture(args, 2, &texture)) VertexBuffer_Submit(slot, kind, texture);
}

void VB_Freeze(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  r.SetReal(-1);
  if (argc != 1) {
    Error_Report("vertex_freeze: Illegal argument count");
    return;
  }
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb || vb->frozen) {
    Error_Report("vertex_freeze: Illegal vertex buffer specified.");
    return;
  }
  // Freezing takes `data` away from the record, and the writers need it until vertex_end.
  if (vb->writingFormatId != -1) {
    Error_Report("vertex_freeze: must end the vertex builder first");
    return;
  }
  r.SetReal(VertexBuffer_Freeze(vb));
}

void VBU_Freeze(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  r.SetReal(-1);
  // Unlike VB_Freeze this does not count arguments or ask whether writing has ended, but it still
  // refuses an empty slot and a buffer that is already frozen.
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb || vb->frozen) {
    Error_Report("vertex_freeze: Illegal vertex buffer specified.");
    return;
  }
  r.SetReal(VertexBuffer_Freeze(vb));
}

// ---- counts ----

void VB_GetNumber(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  r.SetReal(0);
  if (argc != 1) {
    Error_Report("vertex_get_number: Illegal argument count");
    return;
  }
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb) {
    Error_Report("vertex_get_number: specified vertex buffer doesn't exists");
    return;
  }
  // Reading the count needs no data, so frozen buffers are accepted here.
  r.SetReal(vb->vertexCount);
}

void VB_GetBufferSize(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb) {
    r.SetReal(-1);
    Error_Report("Vertex Buffer index is out of range");
    return;
  }
  // This is the space allocated, not the space used: a new buffer from vertex_create_buffer
  // reports 32768 before anything is written.
  r.SetReal(vb->capacity);
}

// ---- updates ----

// True when byte `p` of a vertex starts a 4-byte component of one of the format's elements.
bool VB_OnComponent(const VertexFormat* f, int64_t p) {
  // Take a format with a float2 at 0 and a colour at 8, stride 12: positions 0, 4 and 8 pass,
  // while 6 falls inside a component and fails. Callers pass a remainder of the stride, so p is
  // below it, and a byte that belongs to no element fails as well.
  for (int32_t i = 0; i < f->numElements; ++i) {
    const VertexElement& e = f->elements[i];
    int64_t off = e.offset, size = VertexElement_Size(e.type);
    if (p >= off && p < off + size && (p - off) % 4 == 0) return true;
  }
  return false;
}

// Copies n bytes to `destination` of the vertex data and leaves the buffer ended with them.
void VB_CopyIn(CVertexBuffer* vb, const VertexFormat* f, int64_t destination, const uint8_t* bytes,
            int64_t n) {
  const int64_t end = destination + n;
  // The range is tested before the cast, which would otherwise cut the size to 32 bits. Growth
  // here is to exactly `end`, without the extra half the vertex writers get, and bytes added
  // beyond the old capacity are zero if the destination leaves a gap.
  if (int64_t(vb->capacity) < end && (end > UINT32_MAX || !vb->Reserve(uint32_t(end)))) {
    Error_Report("no memory for a vertex buffer of %lld bytes", (long long)end);
    return;
  }
  memmove(vb->data + destination, bytes, size_t(n));
  // Overwriting the middle never shortens the buffer. With stride 12 and 10 vertices (120 bytes),
  // 24 bytes written at 108 end at 132, giving length 132 and 11 vertices, whereas 24 bytes at 0
  // change neither.
  vb->length = uint32_t(std::max<int64_t>(vb->length, end));
  // The division drops an incomplete last vertex: an end of 100 with stride 12 counts as 8.
  vb->vertexCount = uint32_t(std::max<int64_t>(vb->vertexCount, end / f->stride));
  // Writing that was under way is over after an update, and the script must call vertex_begin
  // before it can write again.
  vb->writtenMask = 0;
  vb->writingFormatId = -1;
  vb->elementIndex = 0;
  vb->elementsPerVertex = uint32_t(f->numElements);
}

// Offsets and size are in bytes here, whereas vertex_update_buffer_from_vertex counts in vertices.
// Checks run to completion before the destination is touched, so a refused call changes nothing.
void VB_UpdateFromBuffer(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  constexpr const char* kName = "vertex_update_buffer_from_buffer";
  if (argc < 3 || argc > 5) {
    Error_Report("%s: Illegal argument count", kName);
    return;
  }
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb) {
    Error_Report("%s: Vertex Buffer index is out of range", kName);
    return;
  }
  // Arguments are widened to 64 bits so that the sums below cannot overflow.
  int64_t destination = TdGI32(args, 1);
  if (destination < 0) {
    Error_Report("%s: destination offset must be a positive number", kName);
    return;
  }
  IBuffer* source = Buffer_Get(Arg_GetRef(args, 2, REFTYPE_BUFFER, true));
  if (!source) {
    Error_Report("%s: specified buffer doesn't exists", kName);
    return;
  }
  int64_t sourceOffset = argc >= 4 ? TdGI32(args, 3) : 0;
  if (sourceOffset < 0) {
    Error_Report("%s: source offset must be a positive number", kName);
    return;
  }
  if (vb->frozen) {
    Error_Report("%s: cannot update a frozen vertex buffer", kName);
    return;
  }
  // The destination needs a content format from vertex_end or a fill, because the alignment tests
  // and the vertex count depend on its stride.
  VertexFormat* f = VertexFormat_Find(vb->contentFormatId);
  if (!f) {
    Error_Report("%s: unknown vertex buffer format", kName);
    return;
  }
  const int64_t used = source->UsedSize();
  int64_t size = argc == 5 ? TdGI32(args, 4) : -1;
  if (size < 0) size = used;
  // The size is clipped to what follows the offset: 100 used bytes, offset 40 and size 80 copy 60.
  const int64_t n = std::min(size, used - sourceOffset);
  // A source offset past the buffer's data would make the length negative.
  if (n < 0) {
    Error_Report("%s: source offset must be a positive number", kName);
    return;
  }
  // An offset exactly at the end of the source is not an error; there is just nothing to copy.
  if (n == 0) return;
  if (!VB_OnComponent(f, destination % f->stride)) {
    Error_Report("%s: destination offset must be aligned to a vertex element", kName);
    return;
  }
  // The end must fall on a component boundary too, so that no component is half replaced. With
  // stride 12 and a float2 and a colour, 4 bytes at 8 end at 12, which is 0 in the next vertex and
  // passes; 6 bytes end at 14, which is 2 and fails. The upper limit keeps the end within the
  // 32-bit length.
  if (!VB_OnComponent(f, (destination + n) % f->stride) || destination + n > 0xFFFFFFFFll) {
    Error_Report("%s: destination size must be aligned to a vertex element", kName);
    return;
  }
  VB_CopyIn(vb, f, destination, source->Data() + sourceOffset, n);
}

void VB_UpdateFromVertex(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  constexpr const char* kName = "vertex_update_buffer_from_vertex";
  if (argc < 3 || argc > 5) {
    Error_Report("%s: Illegal argument count", kName);
    return;
  }
  CVertexBuffer* vb = VB_BufferArg(args, 0);
  if (!vb) {
    Error_Report("%s: destination vertex buffer index is out of range", kName);
    return;
  }
  int64_t destinationVertex = TdGI32(args, 1);
  if (destinationVertex < 0) {
    Error_Report("vertex_update_buffer_from_buffer: destination vertex must be a positive number");
    return;
  }
  CVertexBuffer* source = VB_BufferArg(args, 2);
  if (!source) {
    Error_Report("%s: source vertex buffer index is out of range", kName);
    return;
  }
  // Growing the destination may reallocate its data, which would leave the source pointer handed
  // to VB_CopyIn dangling if both were one buffer.
  if (source == vb) {
    Error_Report("%s: source and destination cannot be the same vertex buffer", kName);
    return;
  }
  if (vb->frozen) {
    Error_Report("%s: destination vertex buffer cannot be frozen", kName);
    return;
  }
  if (source->frozen) {
    Error_Report("%s: source vertex buffer cannot be frozen", kName);
    return;
  }
  VertexFormat* f = VertexFormat_Find(source->contentFormatId);
  if (!f) {
    Error_Report("%s: unknown source vertex buffer format", kName);
    return;
  }
  // A destination without a format is allowed and takes over the source's. One that has a format
  // must match it, because the bytes are copied without conversion.
  VertexFormat* own = VertexFormat_Find(vb->contentFormatId);
  if (own && !own->Equals(*f)) {
    Error_Report("%s: source and destination vertex buffers must use the same vertex format", kName);
    return;
  }
  int64_t sourceVertex = argc >= 4 ? TdGI32(args, 3) : 0;
  if (sourceVertex < 0) {
    Error_Report("vertex_update_buffer_from_buffer: source vertex must be a positive number");
    return;
  }
  const int64_t s = f->stride;
  int64_t count = argc == 5 ? TdGI32(args, 4) : -1;
  if (count < 0) count = source->vertexCount;
  // What the source holds: its vertices, never more than its data.
  const int64_t held = std::min<int64_t>(int64_t(source->vertexCount) * s, source->length);
  // With stride 12, a source of 10 vertices, first vertex 8 and count 5, this is the smaller of 60
  // and 120 - 96, so 24 bytes or two vertices. A first vertex past the end makes it negative and
  // is refused next.
  const int64_t n = std::min(count * s, held - sourceVertex * s);
  if (n < 0) {
    Error_Report("vertex_update_buffer_from_buffer: source vertex must be a positive number");
    return;
  }
  // The format is taken over before the empty case returns, so copying zero vertices still leaves
  // the destination with a format.
  if (!own) vb->contentFormatId = source->contentFormatId;
  if (n == 0) return;
  if (destinationVertex * s + n > 0xFFFFFFFFll) {
    Error_Report("vertex_update_buffer_from_buffer: destination vertex must be a positive number");
    return;
  }
  VB_CopyIn(vb, f, destinationVertex * s, source->data + sourceVertex * s, n);
}

// ---- vertex data into binary buffers (places of the buffer family) ----

// The vertices a buffer_*_vertex_buffer call reads. The checks run in the order of their
// messages, each ending the call after its report.
struct VertexSource {
  // Borrowed from the table and used only within the call. VB_SourceArg sets vb and the full
  // count, VB_RangeArgs may narrow first and count, and VB_FormatOf comes last because its
  // clipping reads both.
  const CVertexBuffer* vb = nullptr;
  int64_t first = 0, count = 0;  // vertices
  int64_t stride = 0;            // bytes per vertex
};

// The vertex buffer of argument 0: it exists, is not frozen and holds vertices.
bool VB_SourceArg(RValue* args, const char* name, const char* missing, const char* verb, VertexSource* out) {
  // `missing` and `verb` fit the messages to the calling builtin.
  const int32_t slot = Arg_GetAssetIndexChecked(args, 0, REFTYPE_VERTEX_BUFFER, nullptr, false);
  const CVertexBuffer* vb = VertexBuffer_GetByIndex(slot);
  if (!vb) {
    Error_Report("%s: %s", name, missing);
    return false;
  }
  // A frozen buffer has no data in memory left to copy.
  if (vb->frozen) {
    Error_Report("%s: Can't %s frozen vertex buffer.", name, verb);
    return false;
  }
  if (vb->vertexCount == 0 || vb->contentFormatId < 0) {
    Error_Report("%s: Can't %s empty vertex buffer.", name, verb);
    return false;
  }
  out->vb = vb;
  out->count = vb->vertexCount;
  return true;
}

bool VB_AlignmentArg(RValue* args, int i, const char* name) {
  const int32_t alignment = TdGI32(args, i);
  if (alignment >= 1 && alignment <= 1024) return true;
  Error_Report("%s: Illegal alignment size", name);
  return false;
}

// The range of arguments i (first vertex) and i + 1 (count), the count clipped to the end.
bool VB_RangeArgs(RValue* args, int i, const char* name, VertexSource* src) {
  const int64_t first = TdGI32(args, i);
  const int64_t count = TdGI32(args, i + 1);
  if (count <= 0) {
    Error_Report("%s: Specified number of verts invalid.", name);
    return false;
  }
  if (first < 0 || first >= src->count) {
    Error_Report("%s: Specified start vertex out of range.", name);
    return false;
  }
  src->first = first;
  // Asking for 5 vertices from vertex 8 of 10 gives 2. The test above keeps first below the count,
  // so at least one remains.
  src->count = std::min(count, src->count - first);
  return true;
}

// The stride of the data's format; never more vertices than the data holds.
bool VB_FormatOf(const char* name, VertexSource* src) {
  const VertexFormat* f = VertexFormat_Find(src->vb->contentFormatId);
  // A stride of zero would divide by zero two steps below.
  if (!f || f->stride <= 0) {
    Error_Report("%s: vertex format is invalid.", name);
    return false;
  }
  src->stride = f->stride;
  // Only whole vertices count: a capacity of 100 with stride 12 holds 8. If first lies beyond
  // them, the count becomes 0 instead of negative.
  const int64_t held = src->vb->capacity / uint32_t(f->stride);
  src->count = std::max<int64_t>(0, std::min(src->count, held - src->first));
  return true;
}

// The source's bytes copied into `b` at `offset` (a grow or empty buffer grows to fit).
void VB_CopyInto(IBuffer* b, const VertexSource& src, int32_t offset) {
  // `end` is where the range stops in the source data, and it is passed on as the extent of that
  // data. It must fit in 32 bits for the casts below; a longer or empty range copies nothing and
  // reports nothing.
  const int64_t end = (src.first + src.count) * src.stride;
  if (src.count <= 0 || end > INT32_MAX) return;
  Buffer_CopyIn(b, src.vb->data, int32_t(end), int32_t(src.first * src.stride), int32_t(src.count * src.stride),
                offset, b->Type() == eBuffer_Grow || b->Size() == 0, b->Type() == eBuffer_Wrap, false);
}

// A new buffer of the type and alignment of arguments 1 and 2 holding the source's vertices.
void VB_NewBuffer(RValue& r, RValue* args, const VertexSource& src) {
  constexpr const char* kFailed = "buffer_create_from_vertex_buffer: Error occurred created buffer";
  const int64_t bytes = src.stride * src.count;
  if (bytes > INT32_MAX) {
    Error_Report("%s", kFailed);
    return;
  }
  // The size is exactly the selected vertices, so the copy at offset 0 fills the new buffer
  // without growing it.
  const int32_t index = Buffer_Create(int32_t(bytes), TdGI32(args, 1), TdGI32(args, 2));
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(index, REFTYPE_BUFFER);
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    Error_Report("%s", kFailed);
    return;
  }
  VB_CopyInto(b, src, 0);
}

void VB_BufferFromVertexBuffer(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  constexpr const char* kName = "buffer_create_from_vertex_buffer";
  r.SetReal(-1);
  VertexSource src;
  // The conditions stop at the first failure, so one message is reported and no buffer is created.
  if (!VB_SourceArg(args, kName, "Specified vertex buffer doesn't exist.", "create buffer from", &src) ||
      !VB_AlignmentArg(args, 2, kName) || !VB_FormatOf(kName, &src))
    return;
  VB_NewBuffer(r, args, src);
}

void VB_BufferFromVertexBufferExt(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  constexpr const char* kName = "buffer_create_from_vertex_buffer_ext";
  r.SetReal(-1);
  VertexSource src;
  // Arguments 3 and 4 are the first vertex and the count, checked before the format clips them to
  // the data.
  if (!VB_SourceArg(args, kName, "Specified vertex buffer doesn't exist.", "create buffer from", &src) ||
      !VB_AlignmentArg(args, 2, kName) || !VB_RangeArgs(args, 3, kName, &src) || !VB_FormatOf(kName, &src))
    return;
  VB_NewBuffer(r, args, src);
}

void VB_CopyFromVertexBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) {
  constexpr const char* kName = "buffer_copy_from_vertex_buffer";
  VertexSource src;
  if (!VB_SourceArg(args, kName, "Illegal Vertex Buffer Index", "copy from", &src) ||
      !VB_RangeArgs(args, 1, kName, &src) || !VB_FormatOf(kName, &src))
    return;
  // The destination is looked up after the source has passed, so when both are wrong it is the
  // source that gets reported.
  IBuffer* destination = Buffer_Get(Arg_GetRef(args, 3, REFTYPE_BUFFER, false));
  if (!destination) {
    Error_Report("%s: Illegal Destination Buffer Index", kName);
    return;
  }
  VB_CopyInto(destination, src, TdGI32(args, 4));
}

// Kept apart from the main table because these names belong to the buffer family, which obtains
// them through VertexBuffer_BufferBuiltins.
const BuiltinFunctionEntry kVertexBufferBufferBuiltins[] = {
    {"buffer_create_from_vertex_buffer", VB_BufferFromVertexBuffer, 3},
    {"buffer_create_from_vertex_buffer_ext", VB_BufferFromVertexBufferExt, 5},
    {"buffer_copy_from_vertex_buffer", VB_CopyFromVertexBuffer, 5},
};

// Each entry gives the script name, the routine and its argument count. The two update builtins
// have -1 because they take 3 to 5 arguments and check the number themselves.
const BuiltinFunctionEntry kVertexBufferBuiltins[] = {
    {"vertex_create_buffer", VB_Create, 0},
    {"vertex_create_buffer_ext", VB_CreateExt, 1},
    {"vertex_create_buffer_from_buffer", VB_CreateFromBuffer, 2},
    {"vertex_create_buffer_from_buffer_ext", VB_CreateFromBufferExt, 4},
    {"vertex_delete_buffer", VB_Delete, 1},
    {"vertex_begin", VB_Begin, 2},
    {"vertex_end", VB_End, 1},
    {"vertex_position", VB_Position, 3},
    {"vertex_position_3d", VB_Position3D, 4},
    {"vertex_colour", VB_Colour, 3},
    {"vertex_color", VB_Colour, 3},
    {"vertex_argb", VB_Argb, 2},
    {"vertex_texcoord", VB_Texcoord, 3},
    {"vertex_normal", VB_Normal, 4},
    {"vertex_float1", VB_Float1, 2},
    {"vertex_float2", VB_Float2, 3},
    {"vertex_float3", VB_Float3, 4},
    {"vertex_float4", VB_Float4, 5},
    {"vertex_ubyte4", VB_Ubyte4, 5},
    {"vertex_submit", VB_Submit, 3},
    {"vertex_freeze", VB_Freeze, 1},
    {"vertex_get_number", VB_GetNumber, 1},
    {"vertex_get_buffer_size", VB_GetBufferSize, 1},
    {"vertex_update_buffer_from_buffer", VB_UpdateFromBuffer, -1},
    {"vertex_update_buffer_from_vertex", VB_UpdateFromVertex, -1},
};

// The routines release mode swaps: {name, checked, unchecked}.
struct VB_Swap {
  const char* name;
  TRoutine checked, unchecked;
};
// Swapping goes by name, so both spellings of colour need an entry. Builtins that are not listed,
// such as vertex_begin and vertex_end, run the same routine in both modes.
const VB_Swap kReleaseSwaps[] = {
    {"vertex_position", VB_Position, VBU_Position},   {"vertex_position_3d", VB_Position3D, VBU_Position3D},
    {"vertex_colour", VB_Colour, VBU_Colour},         {"vertex_color", VB_Colour, VBU_Colour},
    {"vertex_argb", VB_Argb, VBU_Argb},               {"vertex_texcoord", VB_Texcoord, VBU_Float2},
    {"vertex_normal", VB_Normal, VBU_Float3},         {"vertex_float1", VB_Float1, VBU_Float1},
    {"vertex_float2", VB_Float2, VBU_Float2},         {"vertex_float3", VB_Float3, VBU_Float3},
    {"vertex_float4", VB_Float4, VBU_Float4},         {"vertex_ubyte4", VB_Ubyte4, VBU_Ubyte4},
    {"vertex_submit", VB_Submit, VBU_Submit},         {"vertex_freeze", VB_Freeze, VBU_Freeze},
};

}  // namespace

void VertexBuffer_RegisterBuiltins() { BuiltinFunction_RegisterTable(kVertexBufferBuiltins); }
BuiltinTable VertexBuffer_BufferBuiltins() { return BuiltinTable_Of(kVertexBufferBufferBuiltins); }

void VertexBuffer_SetReleaseMode(bool on) {
  // Passing false puts the checked routines back. Switch between vertices and not inside one: the
  // checked writers track progress in writtenMask and the unchecked ones in elementIndex, and
  // neither carries over to the other.
  for (const VB_Swap& s : kReleaseSwaps) BuiltinFunction_Replace(s.name, on ? s.unchecked : s.checked);
}
