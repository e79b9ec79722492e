// Primitives and textured quads drawn through headless OpenGL and read back: where the pixels
// land, blending, circle precision and fog. Colours are compared with a small tolerance.
#include <cstdlib>

#include "gl_fixture.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

class DrawingPixels : public HeadlessGL {
 protected:
  void SetUp() override {
    HeadlessGL::SetUp();
    if (!backend_) return;
    ResetDrawing();
    ASSERT_TRUE(Graphics_BeginFrame());
    Graphics_Clear(0xFF000000u);
  }
};

TEST_F(DrawingPixels, FilledAndOutlinedRectangles) {
  Graphics_SetColour(0x0000FF);  // red
  Graphics_DrawRectangle(10, 10, 20, 20, false);
  Graphics_DrawRectangle(50, 10, 60, 20, true);
  auto px = Finish();
  // Filled: both corners' pixels are inside (0..10 covers eleven pixels).
  EXPECT_TRUE(Near(px, 10, 10, 0xFF0000));
  EXPECT_TRUE(Near(px, 20, 20, 0xFF0000));
  EXPECT_TRUE(Near(px, 21, 15, 0x000000));
  EXPECT_TRUE(Near(px, 15, 21, 0x000000));
  EXPECT_TRUE(Near(px, 9, 15, 0x000000));
  // Outlined: the edges and corners are lit, the inside is not.
  EXPECT_TRUE(Near(px, 55, 10, 0xFF0000) || Near(px, 55, 9, 0xFF0000));
  EXPECT_TRUE(Near(px, 50, 10, 0xFF0000)) << "corner point";
  EXPECT_TRUE(Near(px, 61, 21, 0xFF0000)) << "far corner point";
  EXPECT_TRUE(Near(px, 55, 15, 0x000000));
}

TEST_F(DrawingPixels, TexturedQuadAtTheEntrysOffsetsAndHalfAlpha) {
  // A 16 x 16 page: green where the entry's source rectangle lies, red elsewhere.
  std::vector<uint32_t> page(16 * 16, 0xFF0000FFu);
  for (int y = 2; y < 14; ++y)
    for (int x = 3; x < 13; ++x) page[size_t(y) * 16 + size_t(x)] = 0xFF00FF00u;
  int32_t id = Texture_CreateFromPixels(16, 16, reinterpret_cast<const uint8_t*>(page.data()), 16 * 16 * 4, 6);
  TexturePageEntry e{3, 2, 10, 12, 4, 6, 10, 12, 20, 20, int16_t(id)};
  ASSERT_TRUE(Graphics_TPEDraw(&e, 0, 0, 100, 50, 1, 1, 0, 0xFFFFFF, 1));
  ASSERT_TRUE(Graphics_TPEDraw(&e, 0, 0, 200, 50, 1, 1, 0, 0xFFFFFF, 0.5f));
  auto px = Finish();
  EXPECT_TRUE(Near(px, 104, 56, 0x00FF00));
  EXPECT_TRUE(Near(px, 113, 67, 0x00FF00));
  EXPECT_TRUE(Near(px, 103, 60, 0x000000));
  EXPECT_TRUE(Near(px, 114, 60, 0x000000));
  EXPECT_TRUE(Near(px, 108, 68, 0x000000));
  EXPECT_TRUE(Near(px, 208, 60, 0x008000) || Near(px, 208, 60, 0x007F00)) << "half green over black";
  Texture_Free(id);
}

TEST_F(DrawingPixels, CirclePrecisionShapesTheEdge) {
  Graphics_SetColour(0xFFFFFF);
  Graphics_SetCirclePrecision(4);
  Graphics_DrawCircle(100, 100, 40, false);  // a diamond
  Graphics_SetCirclePrecision(64);
  Graphics_DrawCircle(300, 100, 40, false);
  auto px = Finish();
  // At 45 degrees and 0.85 of the radius: outside the diamond, inside the circle.
  EXPECT_TRUE(Near(px, 101 + 24, 101 + 24, 0x000000));
  EXPECT_TRUE(Near(px, 301 + 24, 101 + 24, 0xFFFFFF));
  EXPECT_TRUE(Near(px, 101 + 35, 101, 0xFFFFFF)) << "the diamond reaches the radius on the axes";
}

TEST_F(DrawingPixels, FogTurnsASpriteIntoAFlatSilhouetteKeepingItsAlpha) {
  // A sprite with opaque, half and clear texels in several colours.
  std::vector<uint32_t> sprite(8 * 8);
  for (int i = 0; i < 64; ++i) {
    uint32_t alpha = i < 24 ? 0xFFu : i < 40 ? 0x80u : 0u;
    sprite[size_t(i)] = alpha << 24 | uint32_t(i * 4) << 8 | uint32_t(255 - i * 3);
  }
  int32_t id = Texture_CreateFromPixels(8, 8, reinterpret_cast<const uint8_t*>(sprite.data()), 64 * 4, 6);
  Graphics_Clear(0xFFFF0000u);  // blue background
  RenderStateManager::SetRenderState(RS_FOGENABLE, 1);
  RenderStateManager::SetRenderState(RS_FOGCOLOR, 0x00FFFF);  // yellow (red and green)
  RenderStateManager::SetRenderState(RS_FOGSTART, RenderState_FromFloat(-100000.0f));
  RenderStateManager::SetRenderState(RS_FOGEND, RenderState_FromFloat(-99999.0f));
  ASSERT_TRUE(Graphics_TextureDraw(id, 0, 0, 100, 100, 4, 4, 0, 0xFFFFFF, 1));
  auto px = Finish();
  RenderStateManager::SetRenderState(RS_FOGENABLE, 0);
  EXPECT_TRUE(Near(px, 102, 102, 0xFFFF00)) << "opaque texels take the fog colour";
  EXPECT_TRUE(Near(px, 130, 106, 0xFFFF00));
  EXPECT_TRUE(Near(px, 102, 114, 0x80807F) || Near(px, 102, 114, 0x7F7F80)) << "half alpha kept";
  EXPECT_TRUE(Near(px, 102, 126, 0x0000FF)) << "clear texels stay clear";
  EXPECT_TRUE(Near(px, 300, 300, 0x0000FF)) << "the frame copy is not fogged";
  Texture_Free(id);
}

}  // namespace
