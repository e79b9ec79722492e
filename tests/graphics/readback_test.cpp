// Read-back, pixel writes, screenshots of surfaces and surface copies on the recording device
// (it keeps the pixels of 4-byte textures).
#include <array>

#include "drawing_fixture.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"

namespace {

// Tests here build surfaces with known pixels, run one read-back or copy path on them and compare
// word by word.
class ReadbackTest : public DrawingTest {
 protected:
  // The surface stack is emptied before the surfaces are freed, so no freed surface is left on it,
  // and both go before the base fixture's teardown.
  void TearDown() override {
    Surface_ClearStack();
    Surface_FreeAll();
    DrawingTest::TearDown();
  }
  // A surface whose pixel (x, y) is the word 0x80000000 | (y << 8) | x, with its texture.
  GPUTexture* Numbered(int32_t w, int32_t h, int32_t* id = nullptr) {
    int32_t s = Surface_Create(w, h, -1, 6);
    if (id) *id = s;
    GPUTexture* t = Texture_GetGPUTexture(Surface_GetTexture(s));
    std::vector<uint32_t> px(size_t(w * h));
    // Pixel (2, 1) gets 0x80000102, in little-endian memory the bytes 02 01 00 80: x lands in R, y
    // in G, and A is 0x80. Since A is never 0, a pixel that was read differs from the zero fill.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) px[size_t(y * w + x)] = 0x80000000u | uint32_t(y << 8) | uint32_t(x);
    GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(px.data()), t, 0, 0, w, h);
    return t;
  }
  // `w` is the width of the block in pixels, not that of the texture. The word is copied out
  // because a byte pointer promises no alignment.
  static uint32_t At(const uint8_t* block, int32_t w, int32_t x, int32_t y) {
    uint32_t v;
    memcpy(&v, block + size_t(y * w + x) * 4, 4);
    return v;
  }
};

TEST_F(ReadbackTest, ReadsAreClippedAndZeroOutside) {
  GPUTexture* t = Numbered(3, 3);
  // The block starts at (-2, -1), so its cell (2, 1) is texture pixel (0, 0) and its cell (3, 3)
  // is pixel (1, 2). Six of the sixteen words are inside.
  uint8_t* block = GPUTexture_ReadPixelsEx(t, -2, -1, 4, 4);
  ASSERT_NE(block, nullptr);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      uint32_t expect = (y >= 1 && x >= 2) ? 0x80000000u | uint32_t((y - 1) << 8) | uint32_t(x - 2) : 0;
      EXPECT_EQ(At(block, 4, x, y), expect) << x << "," << y;
    }
  // The block belongs to the caller, who frees it with MM_FREE.
  MM_FREE(block);
  // No overlap gives null, not a block of zeros: column 3 is one past the last, and -5 + 4 = -1
  // ends short of column 0.
  EXPECT_EQ(GPUTexture_ReadPixelsEx(t, 3, 0, 2, 2), nullptr);
  EXPECT_EQ(GPUTexture_ReadPixelsEx(t, -5, -5, 4, 4), nullptr);
}

TEST_F(ReadbackTest, WritesTouchOnlyTheInside) {
  int32_t s;
  GPUTexture* t = Numbered(4, 4, &s);
  std::array<uint32_t, 16> block;
  for (size_t i = 0; i < block.size(); ++i) block[i] = 0xAA000000u | uint32_t(i);
  // Only the block's top left 2 x 2 cells land, while its rows keep their stride of four words:
  // pixel (2, 3) gets block[4], not block[2].
  GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(block.data()), t, 2, 2, 4, 4);
  uint8_t* back = GPUTexture_ReadPixelsEx(t, 0, 0, 4, 4);
  ASSERT_NE(back, nullptr);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      uint32_t expect = (x >= 2 && y >= 2) ? 0xAA000000u | uint32_t((y - 2) * 4 + (x - 2))
                                           : 0x80000000u | uint32_t(y << 8) | uint32_t(x);
      EXPECT_EQ(At(back, 4, x, y), expect) << x << "," << y;
    }
  MM_FREE(back);
}

TEST_F(ReadbackTest, ScreenshotsOfSurfaces) {
  int32_t s;
  Numbered(4, 4, &s);
  TBitmap* b = GR_Surface_Screenshot_Part(s, 1, 1, 2, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Console(), "");
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  b->Lock(1, &row, &pitch);
  uint32_t v;
  // Row 1, second pixel is surface pixel (2, 2), the word 0x80000202. With R and B exchanged it
  // becomes 0x80020200.
  memcpy(&v, row + 4, 4);
  EXPECT_EQ(v, 0x80020200u) << "the texture's R, G, B, A as the bitmap's B, G, R, A";
  delete b;

  b = GR_Surface_Screenshot_Part(s, 3, 3, 2, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Console(), "Trying to grab data from outside surface bounds: x = 3, y = 3, w = 2, h = 2\n");
  b->Lock(0, &row, &pitch);
  memcpy(&v, row, 4);
  // Only the first pixel, (3, 3), lies on the surface. The part outside is reported and left zero,
  // and the bitmap is still made.
  EXPECT_EQ(v, 0x80030300u);
  memcpy(&v, row + 4, 4);
  EXPECT_EQ(v, 0u);
  delete b;

  int32_t f = Surface_Create(4, 4, -1, 10);
  EXPECT_EQ(GR_Surface_Screenshot_Part(f, 0, 0, 4, 4), nullptr);
  EXPECT_EQ(Console(), "GR_Surface_Screenshot_Part - can't add surface with format surface_r32float, "
                       "must be surface_rgba8unorm\n");
}

TEST_F(ReadbackTest, CopyDrawsTheSourceRectangleInTheDestinationsView) {
  int32_t src, dst;
  Numbered(64, 64, &src);
  Numbered(32, 32, &dst);
  Graphics_SetViewport(0, 0, 640, 480);
  Graphics_Set2DView(0, 0, 640, 480, 0);
  Matrix44 viewBefore;
  Graphics_GetMatrix(MATRIX_VIEW, &viewBefore);
  // Takes away the batches recorded so far, so that the next call returns the copy alone.
  Drawn();
  ASSERT_TRUE(Surface_CopyPart(dst, 10, 10, src, 0, 0, 64, 64));
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].v24.size(), 6u);
  float minX = 1e9f, maxX = -1e9f, maxU = 0;
  for (const Vertex24& v : drawn[0].v24) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), maxU = std::max(maxU, v.u);
  // The target was the 32 x 32 surface: the quad is cut at its edge (where the device would clip
  // it), its texture coordinates with it; and everything is back.
  EXPECT_FLOAT_EQ(minX, 10);
  // Uncut, the quad would run from 10 to 74. Ending at 32 it shows 22 of its 64 texels.
  EXPECT_FLOAT_EQ(maxX, 32);
  EXPECT_FLOAT_EQ(maxU, 22.0f / 64.0f);
  EXPECT_EQ(Surface_StackDepth(), 0);
  EXPECT_EQ(g_CurrentViewport.w, 640);
  Matrix44 viewAfter;
  Graphics_GetMatrix(MATRIX_VIEW, &viewAfter);
  EXPECT_EQ(memcmp(&viewBefore, &viewAfter, sizeof viewAfter), 0);
  // No surface has the id 77, so the copy is refused.
  EXPECT_FALSE(Surface_CopyPart(dst, 0, 0, 77, 0, 0, 1, 1));
}

}  // namespace
