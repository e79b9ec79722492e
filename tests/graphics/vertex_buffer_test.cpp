// Vertex buffers through their builtins on the recording device: writing in and out of format
// order, the state messages, submitting (split into chunks, frozen), the table, the updates and
// release mode.
#include "builtin_calls.h"
#include "drawing_fixture.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer_builtins.h"
#include "runtime/graphics/vertex_format.h"
#include "runtime/graphics/vertex_format_builtins.h"
#include "tests/support/object_world.h"
#include "tests/support/builtins_present.h"

namespace {

// Builds on the drawing fixture with script objects and the vertex builtins. Both tables are
// emptied before and after each test, since the tests depend on slot numbers and table capacity.
class VertexBufferTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ObjectWorld_SetUp();
    Test_EnsureBuiltins("vertex_format_begin", VertexFormat_RegisterBuiltins);
    Test_EnsureBuiltins("vertex_begin", VertexBuffer_RegisterBuiltins);
    VertexFormat_FreeAll();
    VertexBuffer_FreeAll();
  }
  void TearDown() override {
    // Release mode is global state, so it is switched off here even when a test stops early. The
    // base fixture is torn down last because it was set up first.
    VertexBuffer_SetReleaseMode(false);
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    Buffer_DeleteAll();
    ObjectWorld_TearDown();
    DrawingTest::TearDown();
  }
  // Runs the adders between begin and end and returns a script reference to the format. The order
  // of the adders fixes the byte offsets of the elements. Adders are called without arguments, so
  // a custom element has to be built by hand, as the release mode test does.
  Arg Format(const std::vector<const char*>& adders) {
    CallReal("vertex_format_begin");
    for (const char* a : adders) CallReal(a);
    Result r;
    CallInto(r, "vertex_format_end");
    return Arg::Ref(RValue_RefIndex(r.v), REFTYPE_VERTEX_FORMAT);
  }
  // Creates a buffer through any of the creating builtins and checks that the result is a vertex
  // buffer reference before wrapping its index as an argument.
  Arg Buffer(const char* create = "vertex_create_buffer", std::vector<Arg> args = {}) {
    Result r;
    CallInto(r, create, args);
    EXPECT_EQ(RValue_RefType(r.v), REFTYPE_VERTEX_BUFFER);
    return Arg::Ref(RValue_RefIndex(r.v), REFTYPE_VERTEX_BUFFER);
  }
  static CVertexBuffer* Of(const Arg& b) { return VertexBuffer_GetByIndex(RValue_RefIndex(b.v)); }
  // The offset is in bytes from the start of the buffer, not a vertex number. memcpy avoids
  // reading a float through a misaligned or wrongly typed pointer.
  static float FloatAt(const CVertexBuffer* vb, size_t at) {
    float f;
    memcpy(&f, vb->data + at, 4);
    return f;
  }
  static uint32_t WordAt(const CVertexBuffer* vb, size_t at) {
    uint32_t w;
    memcpy(&w, vb->data + at, 4);
    return w;
  }
};

TEST_F(VertexBufferTest, WritingInAndOutOfFormatOrder) {
  // The 2D position takes bytes 0 to 7 and the colour bytes 8 to 11, so a vertex is 12 bytes and
  // vertex n starts at 12 * n.
  Arg f = Format({"vertex_format_add_position", "vertex_format_add_colour"});
  Arg b = Buffer();
  CallReal("vertex_begin", {b, f});
  for (int i = 0; i < 3; ++i) {
    CallReal("vertex_position", {b, 10.0 * i, 5});
    CallReal("vertex_colour", {b, 0x123456, 0.5});
  }
  // Colour first: the warning once for the vertex, both elements at their format offsets.
  CallReal("vertex_colour", {b, 0xFFFFFF, 1.0});
  // The position fills the element still open and so completes the fourth vertex.
  CallReal("vertex_position", {b, 7, 8});
  EXPECT_EQ(Console(), "warning - vertex_colour - vertex buffer is being filled out of order, "
                       "should be filled in same order as format declaration\n");
  CallReal("vertex_end", {b});
  const CVertexBuffer* vb = Of(b);
  EXPECT_EQ(vb->vertexCount, 4u);
  EXPECT_EQ(vb->length, 48u);
  // Byte 12 is the x of vertex 1, written as 10.0 * 1.
  EXPECT_FLOAT_EQ(FloatAt(vb, 12), 10.0f);
  EXPECT_EQ(WordAt(vb, 8), 0x7F123456u);  // alpha 0.5 x 255 truncated
  // Vertex 3 starts at byte 36 and its colour at byte 44. Although the colour was written first,
  // both values are where the format puts them.
  EXPECT_FLOAT_EQ(FloatAt(vb, 36), 7.0f);
  EXPECT_EQ(WordAt(vb, 44), 0xFFFFFFFFu);
  EXPECT_EQ(CallReal("vertex_get_number", {b}), 4);

  // vertex_float2 writes the only two-float element, the texture coordinate.
  Arg t = Format({"vertex_format_add_colour", "vertex_format_add_texcoord"});
  Arg b2 = Buffer();
  CallReal("vertex_begin", {b2, t});
  // vertex_argb stores the word as given, alpha included. Script numbers are doubles, which hold
  // all 32 bits exactly.
  CallReal("vertex_argb", {b2, double(0xAABBCCDDu)});
  CallReal("vertex_float2", {b2, 0.25, 0.75});
  EXPECT_EQ(WordAt(Of(b2), 0), 0xAABBCCDDu);
  // The texture coordinate starts at byte 4, after the colour, so its second float is at byte 8.
  // The data can be read before vertex_end because writes go straight into the buffer.
  EXPECT_FLOAT_EQ(FloatAt(Of(b2), 8), 0.75f);
}

TEST_F(VertexBufferTest, StateMessages) {
  Arg f = Format({"vertex_format_add_position", "vertex_format_add_colour"});
  Arg b = Buffer();
  // A new buffer has no format yet, so it can be neither written nor submitted until vertex_begin
  // and vertex_end have run.
  EXPECT_EQ(CallError("vertex_position", {b, 1, 2}),
            "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
  EXPECT_EQ(CallError("vertex_submit", {b, 4, -1}),
            "vertex_submit: Must finish with vertex_end() before submitting.");
  CallReal("vertex_begin", {b, f});
  // The vertex stays half written through the next three errors. None of them changes it, which is
  // why the colour afterwards can still complete it and vertex_end then succeeds.
  CallReal("vertex_position", {b, 1, 2});
  EXPECT_EQ(CallError("vertex_position", {b, 1, 2}),
            "VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
  EXPECT_EQ(CallError("vertex_normal", {b, 1, 2, 3}),
            "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
  EXPECT_EQ(CallError("vertex_end", {b}), "Must finish writing vertex before end.");
  CallReal("vertex_colour", {b, 0, 1});
  CallReal("vertex_end", {b});
  CallReal("vertex_end", {b});  // the second end clears the content format
  EXPECT_EQ(CallError("vertex_submit", {b, 4, -1}),
            "vertex_submit: Must finish with vertex_end() before submitting.");
  // Each handle passed to vertex_begin is checked separately: first a bad format with a good
  // buffer, then the reverse.
  EXPECT_EQ(CallError("vertex_begin", {b, Arg::Ref(12345, REFTYPE_VERTEX_FORMAT)}),
            "Illegal vertex format specified");
  EXPECT_EQ(CallError("vertex_begin", {Arg::Ref(999, REFTYPE_VERTEX_BUFFER), f}),
            "Illegal vertex buffer specified");

  // The second vertex_end above left the buffer unsubmittable, so it is filled again to reach the
  // later checks on primitive type and texture.
  CallReal("vertex_begin", {b, f});
  CallReal("vertex_position", {b, 1, 2});
  CallReal("vertex_colour", {b, 0, 1});
  CallReal("vertex_end", {b});
  EXPECT_EQ(CallError("vertex_submit", {b, 7, -1}), "vertex_submit: Primitive type error.");
  EXPECT_EQ(CallError("vertex_submit", {b, 4, 4321}),
            "vertex_submit: trying to use a texture that does not exist");
  // Zero means success. From here on the buffer can still be submitted, but writing to it or
  // freezing it again is refused as an illegal buffer.
  EXPECT_EQ(CallReal("vertex_freeze", {b}), 0);
  EXPECT_EQ(CallError("vertex_submit", {b, 6, -1}), "vertex_submit: Primitive type error.");
  EXPECT_EQ(CallError("vertex_freeze", {b}), "vertex_freeze: Illegal vertex buffer specified.");
  EXPECT_EQ(CallError("vertex_position", {b, 1, 2}), "VERTEX BUILDER: Illegal vertex buffer specified.");

  // Without a shader a format needs a position and a colour.
  Arg p = Format({"vertex_format_add_position"});
  Arg b3 = Buffer();
  CallReal("vertex_begin", {b3, p});
  CallReal("vertex_position", {b3, 1, 2});
  // Beginning, writing and ending all work with a position alone. The missing colour is noticed
  // only at the submit.
  CallReal("vertex_end", {b3});
  EXPECT_EQ(CallError("vertex_submit", {b3, 1, -1}),
            "vertex_submit: vertex format not supported by fixed function emulation (at a minimum "
            "you need position and colour)");
}

TEST_F(VertexBufferTest, SubmitsCopyFreezeAndSplit) {
  Arg f = Format({"vertex_format_add_position", "vertex_format_add_colour"});
  Arg b = Buffer();
  CallReal("vertex_begin", {b, f});
  for (int i = 0; i < 3; ++i) {
    CallReal("vertex_position", {b, double(i), 0});
    CallReal("vertex_colour", {b, 0xFF, 1});
  }
  CallReal("vertex_end", {b});
  // Drains whatever was drawn before, so the next call returns this submit alone.
  Drawn();
  CallReal("vertex_submit", {b, 4, -1});
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].stride, 12);

  // Frozen: drawn from its own device buffer, three vertices.
  ASSERT_EQ(CallReal("vertex_freeze", {b}), 0);
  // Freezing gives up the CPU data, so nothing may read vertices through data afterwards.
  EXPECT_EQ(Of(b)->data, nullptr);
  rec.Clear();
  CallReal("vertex_submit", {b, 4, -1});
  auto draws = rec.All(plat::gpu::Rec::Draw);
  ASSERT_EQ(draws.size(), 1u);
  // In a recorded draw, a is the number of vertices.
  EXPECT_EQ(draws[0]->a, 3);

  // 20,000 triangle-list vertices of 36 bytes: chunks of 16,383 and 3,617.
  Arg big = Format({"vertex_format_add_position_3d", "vertex_format_add_normal",
                    "vertex_format_add_colour", "vertex_format_add_texcoord"});
  VertexFormat* bf = VertexFormat_Find(RValue_RefIndex(big.v));
  // 12 bytes of position, 12 of normal, 4 of colour and 8 of texture coordinate.
  ASSERT_EQ(bf->stride, 36);
  // A chunk of a triangle list must hold whole triangles: 16383 = 3 * 5461. A cut anywhere else
  // would join corners of different triangles.
  EXPECT_EQ(VertexBuffer_ChunkVertices(PR_TRIANGLELIST, 36), 16383);
  int32_t slot = VertexBuffer_Create(36 * 20000);
  CVertexBuffer* vb = VertexBuffer_GetByIndex(slot);
  // The fields are set by hand to avoid 20,000 rounds of builtin calls. Length, vertex count and
  // content format together make the buffer look filled and ended. The vertex contents do not
  // matter, as only counts are checked.
  vb->length = 36 * 20000;
  vb->vertexCount = 20000;
  vb->contentFormatId = bf->id;
  VertexBuilder_ResetStats();
  // This also drops the three-vertex draw of the frozen buffer from the record. Left in, it would
  // push the total below to 20003.
  Drawn();
  VertexBuffer_Submit(slot, PR_TRIANGLELIST, nullptr);
  // One reservation per chunk, hence two.
  EXPECT_EQ(VertexBuilder_Stats().reserveCalls, 2);
  // Submitted vertices wait in the builder, so they must be flushed before the recorded draws can
  // be counted.
  VertexBuilder_Flush();
  size_t total = 0;
  // The vertices are summed instead of counting the draws, so the check does not depend on how the
  // chunks are grouped into draw calls.
  for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::Draw)) total += size_t(e->a);
  EXPECT_EQ(total, 20000u);

  // A strip that large cannot be split: nothing is drawn, one console line.
  rec.Clear();
  Console();
  // Consecutive vertices of a strip share a line, so separate chunks would lose the segment
  // between them.
  VertexBuffer_Submit(slot, PR_LINESTRIP, nullptr);
  VertexBuilder_Flush();
  EXPECT_EQ(rec.Count(plat::gpu::Rec::Draw), 0u);
  EXPECT_EQ(Console(), "vertex_submit()::size exceeds maximum allowable size\n");
}

TEST_F(VertexBufferTest, TableSizesAndSlots) {
  Arg small = Buffer("vertex_create_buffer_ext", {10});
  // Sizes under 256 bytes are raised to 256, negative ones included.
  EXPECT_EQ(CallReal("vertex_get_buffer_size", {small}), 256);
  Arg negative = Buffer("vertex_create_buffer_ext", {-1});
  EXPECT_EQ(CallReal("vertex_get_buffer_size", {negative}), 256);
  EXPECT_EQ(CallReal("vertex_get_buffer_size", {Buffer()}), 32768);
  CallReal("vertex_delete_buffer", {small});
  EXPECT_EQ(RValue_RefIndex(Buffer().v), RValue_RefIndex(small.v));  // the freed slot again
  // The slot was just handed out again, so the old reference now names the new buffer and deleting
  // through it raises no error. References carry only an index and cannot tell the two buffers
  // apart.
  EXPECT_EQ(CallError("vertex_delete_buffer", {small}) , "");
  EXPECT_EQ(CallError("vertex_get_buffer_size", {Arg::Ref(500, REFTYPE_VERTEX_BUFFER)}),
            "Vertex Buffer index is out of range");
  while (VertexBuffer_TableCapacity() == 32) Buffer();
  // The table doubles when a buffer is needed and all 32 slots are taken. That buffer gets slot
  // 32, and slot 33 is inside the table but empty, so looking it up gives null.
  EXPECT_EQ(VertexBuffer_TableCapacity(), 64);
  EXPECT_NE(VertexBuffer_GetByIndex(32), nullptr);
  EXPECT_EQ(VertexBuffer_GetByIndex(33), nullptr);
}

TEST_F(VertexBufferTest, UpdatesFromBuffersAndVertexBuffers) {
  Arg f = Format({"vertex_format_add_position", "vertex_format_add_colour"});
  Arg fr = Arg::Ref(RValue_RefIndex(f.v), REFTYPE_VERTEX_FORMAT);
  // A binary buffer of two vertices.
  int32_t bin = Buffer_Create(64, 1, 1);
  // Three floats are 12 bytes, one vertex of this format: x, y, and a third float that fills the
  // colour's four bytes.
  const float v0[3] = {1, 2, 0}, v1[3] = {3, 4, 0};
  Buffer_WriteRawByIndex(bin, v0, 12);
  Buffer_WriteRawByIndex(bin, v1, 12);
  Arg binArg = Arg::Ref(bin, REFTYPE_BUFFER);
  Arg b = Buffer("vertex_create_buffer_from_buffer", {binArg, fr});
  // The count comes from the 24 bytes written, 24 / 12 = 2, not from the 64 bytes the buffer was
  // created with.
  EXPECT_EQ(CallReal("vertex_get_number", {b}), 2);
  EXPECT_EQ(CallReal("vertex_get_buffer_size", {b}), 24);  // the fill sets the capacity

  // The arguments are destination, destination offset, source, source offset and size, with
  // offsets and size in bytes.
  EXPECT_EQ(CallError("vertex_update_buffer_from_buffer", {b, 2, binArg}),
            "vertex_update_buffer_from_buffer: destination offset must be aligned to a vertex element");
  EXPECT_EQ(CallError("vertex_update_buffer_from_buffer", {b, 0, binArg, 0, 6}),
            "vertex_update_buffer_from_buffer: destination size must be aligned to a vertex element");
  // A source offset past the buffer's data would be a negative length: refused, nothing changes.
  EXPECT_EQ(CallError("vertex_update_buffer_from_buffer", {b, 0, binArg, 100}),
            "vertex_update_buffer_from_buffer: source offset must be a positive number");
  EXPECT_EQ(Of(b)->vertexCount, 2u);
  // Offset 24 is the end of the present data, so the two vertices are appended and the buffer
  // grows past its capacity of 24. Byte 36 then holds the x of the second one.
  EXPECT_EQ(CallError("vertex_update_buffer_from_buffer", {b, 24, binArg}), "");
  EXPECT_EQ(CallReal("vertex_get_number", {b}), 4);
  EXPECT_FLOAT_EQ(FloatAt(Of(b), 36), 3.0f);

  Arg d = Buffer();
  // Vertex 5 is past the four that b holds. The refusal comes before d takes over b's format, so
  // its format id is still -1.
  EXPECT_EQ(CallError("vertex_update_buffer_from_vertex", {d, 0, b, 5}),
            "vertex_update_buffer_from_buffer: source vertex must be a positive number");
  EXPECT_EQ(Of(d)->contentFormatId, -1);
  // Offsets and count are in vertices here, unlike the update from a binary buffer. Two vertices
  // written from destination vertex 1 give a count of 3, and an empty destination adopts the
  // source's format.
  EXPECT_EQ(CallError("vertex_update_buffer_from_vertex", {d, 1, b, 1, 2}), "");
  EXPECT_EQ(Of(d)->contentFormatId, Of(b)->contentFormatId);
  EXPECT_EQ(CallReal("vertex_get_number", {d}), 3);
  EXPECT_FLOAT_EQ(FloatAt(Of(d), 12), 3.0f);  // source vertex 1 at destination vertex 1
  EXPECT_EQ(CallError("vertex_update_buffer_from_vertex", {d, 0, d}),
            "vertex_update_buffer_from_vertex: source and destination cannot be the same vertex buffer");
  Arg other = Format({"vertex_format_add_position_3d", "vertex_format_add_colour"});
  Arg o = Buffer();
  CallReal("vertex_begin", {o, other});
  // Begin and end without a vertex are enough to give the buffer a format, so the mismatch is
  // found even though it holds no data.
  CallReal("vertex_end", {o});
  EXPECT_EQ(CallError("vertex_update_buffer_from_vertex", {o, 0, b}),
            "vertex_update_buffer_from_vertex: source and destination vertex buffers must use the same vertex format");

  // The source offset is in bytes and the last argument in vertices: skipping 12 bytes leaves out
  // v0 and takes v1 alone.
  Arg e = Buffer("vertex_create_buffer_from_buffer_ext", {binArg, fr, 12, 1});
  EXPECT_EQ(CallReal("vertex_get_number", {e}), 1);
  EXPECT_FLOAT_EQ(FloatAt(Of(e), 0), 3.0f);
  EXPECT_EQ(CallError("vertex_create_buffer_from_buffer_ext", {binArg, fr, 12, -1}),
            "vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
}

// Release mode keeps the buffer checks (a bad slot, a frozen buffer, writing before begin) and
// never writes past the data, whatever elements a script writes.
TEST_F(VertexBufferTest, ReleaseModeStaysInsideTheBuffer) {
  // Built by hand because the adder takes arguments, which the Format helper cannot pass.
  CallReal("vertex_format_begin");
  CallReal("vertex_format_add_custom", {1, 1});
  Result r;
  CallInto(r, "vertex_format_end");
  Arg one = Arg::Ref(RValue_RefIndex(r.v), REFTYPE_VERTEX_FORMAT);
  // Ten is raised to 256 bytes, far less than the 8000 the loop below writes, so the buffer has to
  // grow along the way.
  Arg b = Buffer("vertex_create_buffer_ext", {10});
  VertexBuffer_SetReleaseMode(true);
  // Index 77 was never created, and the next call writes to a live buffer before vertex_begin.
  // Both checks must hold with release mode on.
  EXPECT_EQ(CallError("vertex_float4", {Arg::Ref(77, REFTYPE_VERTEX_BUFFER), 1, 2, 3, 4}),
            "VERTEX BUILDER: Illegal vertex buffer specified.");
  EXPECT_EQ(CallError("vertex_float1", {b, 1}),
            "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
  CallReal("vertex_begin", {b, one});
  for (int i = 0; i < 500; ++i) CallReal("vertex_float4", {b, 1, 2, 3, 4});
  const CVertexBuffer* vb = Of(b);
  // Each vertex_float4 call advances the length by its own four floats, 16 bytes. The format has a
  // single element, so each call also completes a vertex.
  EXPECT_EQ(vb->length, 500u * 16u);
  // This is the rule growth has to keep: the capacity covers everything written.
  EXPECT_GE(vb->capacity, vb->length);
  EXPECT_EQ(vb->vertexCount, 500u);
  CallReal("vertex_end", {b});
  EXPECT_EQ(CallReal("vertex_freeze", {b}), 0);
  EXPECT_EQ(CallError("vertex_float1", {b, 1}), "VERTEX BUILDER: Illegal vertex buffer specified.");
  // The primitive type is checked for frozen buffers in release mode too.
  EXPECT_EQ(CallError("vertex_submit", {b, 0, -1}), "vertex_submit: Primitive type error.");
}

}  // namespace
