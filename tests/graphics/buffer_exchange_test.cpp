// The buffer builtins that move bytes between binary buffers and surfaces or vertex buffers, on
// the recording device (it keeps the pixels of 4-byte textures): the bytes, where they go in
// the buffer, what a fixed buffer refuses, and the messages in their order.
#include <cstring>
#include <vector>

#include "builtin_calls.h"
#include "drawing_fixture.h"
#include "runtime/files/buffers/buffer_builtins.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/surface_buffer_builtins.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer_builtins.h"
#include "runtime/graphics/vertex_format.h"
#include "runtime/graphics/vertex_format_builtins.h"
#include "runtime/net/save_load/save_load_builtins.h"
#include "tests/support/object_world.h"
#include "tests/support/builtins_present.h"

namespace {

// The tests build surfaces, buffers and vertex buffers, run a builtin by its script name, then
// compare raw bytes in buffer memory, in vertex data or in pixels read back from the texture.
// Handles travel as refs in an Arg: NewBuffer and Vertices wrap the index a builtin returned, and
// Of and VertexData turn such a ref back into the object whose memory is checked. What a test
// makes is held outside the fixture, so TearDown empties those tables for the next test, while
// builtins are registered only when their probe name is absent.
class BufferExchangeTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ObjectWorld_SetUp();
    Test_EnsureBuiltins("vertex_format_begin", VertexFormat_RegisterBuiltins);
    Test_EnsureBuiltins("vertex_begin", VertexBuffer_RegisterBuiltins);
    // (Another test may have registered the buffer builtins without the surface and vertex ones.)
    Test_EnsureBuiltins("buffer_get_surface", [] {
      Buffer_RegisterBuiltins({Surface_BufferBuiltins(), VertexBuffer_BufferBuiltins(), AsyncSaveLoad_BufferBuiltins()});
    });
  }
  // Runs in the reverse of SetUp: what the test made is freed while the object world and the base
  // fixture still stand, and the base goes last.
  void TearDown() override {
    Surface_ClearStack();
    Surface_FreeAll();
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    Buffer_DeleteAll();
    ObjectWorld_TearDown();
    DrawingTest::TearDown();
  }

  // A w x h surface whose pixel (x, y) is the word 0x80000000 | (y << 8) | x.
  int32_t NumberedSurface(int32_t w, int32_t h) {
    // Four bytes a pixel in this format, so one word of px is one pixel and px needs w * h words.
    const int32_t s = Surface_Create(w, h, -1, SURFACE_RGBA8UNORM);
    std::vector<uint32_t> px(size_t(w * h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) px[size_t(y * w + x)] = Pixel(x, y);
    GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(px.data()), Texture(s), 0, 0, w, h);
    return s;
  }
  // x has to stay below 256 or it runs into the bits of y: Pixel(3, 1) is 0x80000103. The top bit
  // keeps pixel (0, 0) from being zero, so it can't be mistaken for bytes nobody wrote.
  static uint32_t Pixel(int32_t x, int32_t y) { return 0x80000000u | uint32_t(y << 8) | uint32_t(x); }
  static GPUTexture* Texture(int32_t surface) { return Texture_GetGPUTexture(Surface_GetTexture(surface)); }
  static Arg SurfaceRef(int32_t s) { return Arg::Ref(s, REFTYPE_SURFACE); }

  Arg NewBuffer(int32_t size, int32_t type) {
    Result r;
    CallInto(r, "buffer_create", {size, type, 1});
    return Arg::Ref(RValue_RefIndex(r.v), REFTYPE_BUFFER);
  }
  static IBuffer* Of(const Arg& b) { return Buffer_Get(RValue_RefIndex(b.v)); }
  // A builtin that returned no ref gives null here, so a failed create shows up in the test's
  // ASSERT_NE and not as a lookup of a meaningless index.
  static IBuffer* Of(const Result& r) {
    return r.v.Kind() == VALUE_REF ? Buffer_Get(RValue_RefIndex(r.v)) : nullptr;
  }
  // Copies the word out because `at` need not be a multiple of 4. There is no bounds check: at + 4
  // must not pass the end of the buffer.
  static uint32_t WordAt(const IBuffer* b, int32_t at) {
    uint32_t w;
    memcpy(&w, b->Data() + at, 4);
    return w;
  }

  // A vertex buffer of `n` vertices in a position + colour format (12 bytes each).
  Arg Vertices(int n) {
    Result f;
    CallReal("vertex_format_begin");
    CallReal("vertex_format_add_position");
    CallReal("vertex_format_add_colour");
    CallInto(f, "vertex_format_end");
    Arg format = Arg::Ref(RValue_RefIndex(f.v), REFTYPE_VERTEX_FORMAT);
    Result vb;
    CallInto(vb, "vertex_create_buffer");
    Arg b = Arg::Ref(RValue_RefIndex(vb.v), REFTYPE_VERTEX_BUFFER);
    CallReal("vertex_begin", {b, format});
    for (int i = 0; i < n; ++i) {
      CallReal("vertex_position", {b, 10.0 * i, 5.0 * i});
      // Position and colour both change with i (0x010203, 0x020406, 0x030609), so no two vertices
      // hold the same 12 bytes and a copy from the wrong start vertex can't compare equal. With n
      // = 0 the loop is skipped and the buffer ends up written but empty.
      CallReal("vertex_colour", {b, 0x010203 * (i + 1), 1});
    }
    CallReal("vertex_end", {b});
    return b;
  }
  static const uint8_t* VertexData(const Arg& b) { return VertexBuffer_GetByIndex(RValue_RefIndex(b.v))->data; }
};

TEST_F(BufferExchangeTest, SurfacePixelsGoToTheBufferRowByRowAtTheOffset) {
  const int32_t s = NumberedSurface(4, 2);
  Arg grow = NewBuffer(0, eBuffer_Grow);
  EXPECT_EQ(CallError("buffer_get_surface", {grow, SurfaceRef(s), 8}), "");
  IBuffer* g = Of(grow);
  // The offset of 8 plus 4 * 2 pixels of 4 bytes is 40. The size may be larger, since a grow
  // buffer can reserve more than it needs, but the position has to stand right behind the last
  // pixel.
  ASSERT_GE(g->Size(), 40);
  EXPECT_EQ(g->Position(), 40);
  // Rows follow each other without padding: pixel (1, 1) is word 5 of the image and lies at byte 8
  // + 5 * 4 = 28.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(WordAt(g, 8 + (y * 4 + x) * 4), Pixel(x, y)) << x << "," << y;

  // A fixed buffer takes the rows that fit whole: one row of 16 bytes in 20.
  Arg fixed = NewBuffer(20, eBuffer_Fixed);
  CallReal("buffer_get_surface", {fixed, SurfaceRef(s), 0});
  EXPECT_EQ(Of(fixed)->Position(), 16);
  EXPECT_EQ(WordAt(Of(fixed), 12), Pixel(3, 0));
  // The second row would end at byte 32, so none of it is written, not even the 4 bytes that would
  // still fit.
  EXPECT_EQ(WordAt(Of(fixed), 16), 0u);
}

TEST_F(BufferExchangeTest, BufferBytesFromTheOffsetFillTheWholeSurface) {
  const int32_t s = NumberedSurface(2, 2);
  Arg b = NewBuffer(4 + 16, eBuffer_Fixed);
  for (int32_t i = 0; i < 4; ++i) {
    // The top byte 0xAA differs from the 0x80 of Pixel, which tells new pixels from the surface's
    // first ones.
    const uint32_t w = 0xAA000000u | uint32_t(i);
    memcpy(Of(b)->Data() + 4 + i * 4, &w, 4);
  }
  // One byte short of a whole image from offset 5, and a negative offset: nothing changes.
  CallReal("buffer_set_surface", {b, SurfaceRef(s), 5});
  CallReal("buffer_set_surface", {b, SurfaceRef(s), -4});
  // The caller owns the pixels read back and releases them with MM_FREE. Checking the first one is
  // enough for offset 5: a copy from there would have left 0x01AA0000 in it on a little-endian
  // machine.
  uint8_t* px = GPUTexture_ReadPixelsEx(Texture(s), 0, 0, 2, 2);
  ASSERT_NE(px, nullptr);
  uint32_t first;
  memcpy(&first, px, 4);
  EXPECT_EQ(first, Pixel(0, 0));
  MM_FREE(px);

  CallReal("buffer_set_surface", {b, SurfaceRef(s), 4});
  px = GPUTexture_ReadPixelsEx(Texture(s), 0, 0, 2, 2);
  ASSERT_NE(px, nullptr);
  for (int32_t i = 0; i < 4; ++i) {
    uint32_t w;
    memcpy(&w, px + i * 4, 4);
    EXPECT_EQ(w, 0xAA000000u | uint32_t(i)) << i;
  }
  MM_FREE(px);
}

TEST_F(BufferExchangeTest, SurfaceCallsReportABadBufferOrSurface) {
  const int32_t s = NumberedSurface(2, 2);
  Arg b = NewBuffer(16, eBuffer_Fixed);
  Arg gone = NewBuffer(16, eBuffer_Fixed);
  // Deleted only after both buffers exist, so its index can't have been reused for b.
  CallReal("buffer_delete", {gone});
  for (const char* name : {"buffer_get_surface", "buffer_set_surface"}) {
    EXPECT_EQ(CallError(name, {b, SurfaceRef(s + 40), 0}), "surface does not exist " + std::to_string(s + 40));
    EXPECT_EQ(CallError(name, {gone, SurfaceRef(s), 0}),
              "Illegal Buffer Index " + std::to_string(RValue_RefIndex(gone.v)));
  }
  // Neither builtin moved the position of the good buffer when the surface was missing.
  EXPECT_EQ(Of(b)->Position(), 0);
}

TEST_F(BufferExchangeTest, VertexBytesMakeOrFillBuffers) {
  Arg v = Vertices(3);
  Result whole;
  CallInto(whole, "buffer_create_from_vertex_buffer", {v, eBuffer_Grow, 4});
  IBuffer* w = Of(whole);
  ASSERT_NE(w, nullptr);
  // Three vertices of 12 bytes. The new buffer has exactly that size even though it is a grow
  // buffer, and all of it counts as used.
  EXPECT_EQ(w->Size(), 36);
  EXPECT_EQ(w->Alignment(), 4);
  EXPECT_EQ(w->UsedSize(), 36);
  EXPECT_EQ(memcmp(w->Data(), VertexData(v), 36), 0);

  // From vertex 1, five asked: the two that are there.
  Result part;
  // After the type and the alignment come the start vertex and the number of vertices. The number
  // is cut to 3 - 1 = 2, which gives 24 bytes beginning at byte 12 of the vertex data.
  CallInto(part, "buffer_create_from_vertex_buffer_ext", {v, eBuffer_Fixed, 1, 1, 5});
  ASSERT_NE(Of(part), nullptr);
  EXPECT_EQ(Of(part)->Size(), 24);
  EXPECT_EQ(memcmp(Of(part)->Data(), VertexData(v) + 12, 24), 0);

  // Vertex 2 into a fixed buffer at offset 4; the rest of the buffer stays.
  Arg dst = NewBuffer(20, eBuffer_Fixed);
  CallReal("buffer_fill", {dst, 0, 1, 0xEE, 20});
  // Vertex 2 begins at byte 24 of the source and lands in bytes 4 to 15. Bytes 3 and 16 are the
  // neighbours on either side, so they show a copy that is too long or misplaced.
  CallReal("buffer_copy_from_vertex_buffer", {v, 2, 1, dst, 4});
  EXPECT_EQ(Of(dst)->Data()[3], 0xEE);
  EXPECT_EQ(memcmp(Of(dst)->Data() + 4, VertexData(v) + 24, 12), 0);
  EXPECT_EQ(Of(dst)->Data()[16], 0xEE);
  // A grow buffer grows to hold what is copied past its end.
  Arg grow = NewBuffer(4, eBuffer_Grow);
  // The copy starts right at the old end of the buffer and needs 4 + 36 = 40 bytes.
  CallReal("buffer_copy_from_vertex_buffer", {v, 0, 3, grow, 4});
  EXPECT_EQ(Of(grow)->Size(), 40);
  EXPECT_EQ(memcmp(Of(grow)->Data() + 4, VertexData(v), 36), 0);
}

TEST_F(BufferExchangeTest, VertexCallsReportInTheirOrder) {
  Arg v = Vertices(2);
  Arg empty = Vertices(0);
  Arg frozen = Vertices(1);
  ASSERT_EQ(CallReal("vertex_freeze", {frozen}), 0);
  Arg dst = NewBuffer(8, eBuffer_Fixed);
  Arg gone = NewBuffer(8, eBuffer_Fixed);
  CallReal("buffer_delete", {gone});
  // An index far beyond the three vertex buffers made here, so the lookup finds nothing.
  const Arg missing = Arg::Ref(60, REFTYPE_VERTEX_BUFFER);
  struct Case {
    const char* name;
    std::vector<Arg> args;
    const char* message;
  };
  // Each row aims at one bad argument, so the message tells which check stopped the call. v has 2
  // vertices, so valid starts are 0 and 1, and start 2 is the first one out of range. The
  // alignment rows try a value that is too small, 0, and one that is too large, 2000.
  const Case cases[] = {
      {"buffer_create_from_vertex_buffer", {missing, 1, 1},
       "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."},
      {"buffer_create_from_vertex_buffer", {frozen, 1, 1},
       "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer."},
      {"buffer_create_from_vertex_buffer", {empty, 1, 1},
       "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer."},
      {"buffer_create_from_vertex_buffer", {v, 1, 0}, "buffer_create_from_vertex_buffer: Illegal alignment size"},
      {"buffer_create_from_vertex_buffer", {v, 9, 1},
       "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
       "buffer_vbuffer"},
      {"buffer_create_from_vertex_buffer_ext", {v, 1, 2000, 0, 1},
       "buffer_create_from_vertex_buffer_ext: Illegal alignment size"},
      {"buffer_create_from_vertex_buffer_ext", {v, 1, 1, 0, 0},
       "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
      {"buffer_create_from_vertex_buffer_ext", {v, 1, 1, 2, 1},
       "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
      {"buffer_copy_from_vertex_buffer", {missing, 0, 1, dst, 0}, "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"},
      {"buffer_copy_from_vertex_buffer", {frozen, 0, 1, dst, 0},
       "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer."},
      {"buffer_copy_from_vertex_buffer", {v, -1, 1, dst, 0},
       "buffer_copy_from_vertex_buffer: Specified start vertex out of range."},
      {"buffer_copy_from_vertex_buffer", {v, 0, 1, gone, 0},
       "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"},
  };
  // CallError catches what the builtin throws, so one row can't end the loop, and it gives "" when
  // nothing was raised, which matches no row.
  for (const Case& c : cases) EXPECT_EQ(CallError(c.name, c.args), c.message) << c.name;

  // A format deleted after the data was written.
  CallReal("vertex_format_delete", {Arg::Ref(VertexBuffer_GetByIndex(RValue_RefIndex(v.v))->contentFormatId,
                                             REFTYPE_VERTEX_FORMAT)});
  EXPECT_EQ(CallError("buffer_copy_from_vertex_buffer", {v, 0, 1, dst, 0}),
            "buffer_copy_from_vertex_buffer: vertex format is invalid.");
}

}  // namespace
