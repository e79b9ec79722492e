// A tiled background drawn through views at scales and positions that put its seams near pixel
// centres: every pixel shows the sprite's own texels, never one of the page beside its frame
// (a one-pixel line the height of the view where a rasteriser's snapping extrapolates the
// texture coordinate just past the frame's edge).
#include <cmath>

#include "gl_fixture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

constexpr uint32_t kNeighbour = 0xFFFFFFFFu;  // the page around the frame: opaque white

class TiledSeams : public HeadlessGL {
 protected:
  void SetUp() override {
    HeadlessGL::SetUp();
    if (!backend_) return;
    ResetDrawing();
    // A 16 x 16 page: an 8 x 8 frame at (4, 4) in two greys, white all round it.
    page_ = TexturePageOf(16, 16, [](int x, int y) {
      if (x < 4 || y < 4 || x >= 12 || y >= 12) return kNeighbour;
      return (x + y) % 2 ? 0xFF303030u : 0xFF505050u;
    });
    ASSERT_GE(page_, 0);
    entry_ = TexturePageEntry{4, 4, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page_)};
  }
  void TearDown() override {
    if (backend_) Texture_Free(page_);
    HeadlessGL::TearDown();
  }
  // One frame of the tiling seen through a view of the window's aspect, `scale` window pixels a
  // room unit, its left edge at room x `left`: the number of pixels showing the page's white.
  int NeighbourPixels(float left, float scale) {
    EXPECT_TRUE(Graphics_BeginFrame());
    Graphics_Clear(0xFF000000u);
    const float w = 640 / scale, h = 480 / scale, top = left * 0.75f;
    Graphics_Set2DView(left, top, w, h, 0);
    g_VisibleArea = {left, top, left + w, top + h};
    EXPECT_TRUE(Graphics_TPEDrawTiled(&entry_, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    VertexBuilder_Flush();
    const std::vector<uint8_t> px = Finish();
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) n += At(px, x, y) == kNeighbour;
    return n;
  }
  int32_t page_ = -1;
  TexturePageEntry entry_{};
};

TEST_F(TiledSeams, NoPixelShowsThePageBesideTheFrame) {
  for (float scale : {0.97f, 1.0f, 1.03f, 1.5f, 0.61f}) {
    int worst = 0;
    float at = 0;
    for (int i = 0; i < 64; ++i) {
      // Positions a camera easing towards its target passes through: whole, half and odd parts.
      const float left = 613.3f + float(i) * 0.0625f + float(i % 7) * 0.00390625f;
      const int n = NeighbourPixels(left, scale);
      if (n > worst) worst = n, at = left;
    }
    EXPECT_EQ(worst, 0) << "scale " << scale << ": " << worst << " pixels of the page's white with the view at " << at;
  }
}

}  // namespace
