// Surfaces on headless OpenGL: pixels written and read back through the device's staging
// textures, and surface_copy clipped by the destination.
#include "gl_fixture.h"
#include "runtime/core/memory.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"

namespace {

class SurfacePixels : public HeadlessGL {
 protected:
  void TearDown() override {
    if (backend_) Surface_Reset();
    HeadlessGL::TearDown();
  }
  // A w x h surface filled with one colour (bytes R, G, B, A in memory).
  int32_t Filled(int32_t w, int32_t h, uint32_t colour) {
    int32_t s = Surface_Create(w, h, -1, 6);
    std::vector<uint32_t> px(size_t(w * h), colour);
    GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(px.data()), Texture(s), 0, 0, w, h);
    return s;
  }
  static GPUTexture* Texture(int32_t s) { return Texture_GetGPUTexture(Surface_GetTexture(s)); }
  static uint32_t Word(const uint8_t* block, int32_t w, int32_t x, int32_t y) {
    uint32_t v;
    memcpy(&v, block + size_t(y * w + x) * 4, 4);
    return v;
  }
};

TEST_F(SurfacePixels, WritesAndClippedReadsGoThroughTheDevice) {
  int32_t s = Filled(3, 3, 0xFF0000FFu);
  const uint32_t green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
  GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(green), Texture(s), 2, 2, 2, 2);
  uint8_t* block = GPUTexture_ReadPixelsEx(Texture(s), -2, -1, 4, 4);
  ASSERT_NE(block, nullptr);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      const int32_t tx = x - 2, ty = y - 1;
      uint32_t expect = (tx < 0 || ty < 0) ? 0u : (tx == 2 && ty == 2) ? 0xFF00FF00u : 0xFF0000FFu;
      EXPECT_EQ(Word(block, 4, x, y), expect) << x << "," << y;
    }
  MM_FREE(block);
}

TEST_F(SurfacePixels, CopyDrawsOnlyWhatLiesInsideTheDestination) {
  int32_t src = Filled(64, 64, 0xFF0000FFu);
  int32_t dst = Filled(32, 32, 0xFF000000u);
  ASSERT_TRUE(Surface_CopyPart(dst, 10, 10, src, 0, 0, 64, 64));
  uint8_t* block = GPUTexture_ReadPixelsEx(Texture(dst), 0, 0, 32, 32);
  ASSERT_NE(block, nullptr);
  for (int32_t y = 0; y < 32; y += 3)
    for (int32_t x = 0; x < 32; x += 3)
      EXPECT_EQ(Word(block, 32, x, y), (x >= 10 && y >= 10) ? 0xFF0000FFu : 0xFF000000u) << x << "," << y;
  MM_FREE(block);
}

}  // namespace
