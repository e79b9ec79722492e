// Quads that reach past the view are cut to it as they are made (and those wholly outside left
// out) when the matrices place them by a plain 2-D mapping. The pixels must be those of the same
// quads drawn whole and clipped by the device: each case draws its quads once under the plain
// view and once under a world matrix that moves nothing but is not plain (so nothing is cut),
// and compares the two frames byte for byte.
#include "gl_fixture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"

namespace {

class ViewCut : public HeadlessGL {
 protected:
  void SetUp() override {
    HeadlessGL::SetUp();
    if (!backend_) return;
    ResetDrawing();
    // A 32 x 16 page of opaque texels, each its own colour, so that a texel out of place shows.
    id_ = TexturePageOf(32, 16, [](int x, int y) {
      return 0xFF000000u | uint32_t(8 * x) << 16 | uint32_t(16 * y) << 8 | uint32_t(7 * (x + y));
    });
    ASSERT_GE(id_, 0);
  }
  void TearDown() override {
    if (backend_) Texture_Free(id_);
    HeadlessGL::TearDown();
  }
  template <class Draws>
  std::vector<uint8_t> Frame(bool plain, Draws&& draws) {
    EXPECT_TRUE(Graphics_BeginFrame());
    Graphics_Clear(0xFF402060u);
    Graphics_Set2DView(0, 0, 640, 480, 0);
    Matrix44 world = Matrix44::Identity();
    if (!plain) world.m[8] = 1e-30f;  // depth times next to nothing: no quad moves
    Graphics_SetMatrix(MATRIX_WORLD, world);
    VisibleArea area;
    EXPECT_EQ(Graphics_PlainViewArea(&area), plain);
    draws();
    Graphics_SetMatrix(MATRIX_WORLD, Matrix44::Identity());
    return Finish();
  }
  int32_t id_ = -1;
};

TEST_F(ViewCut, CutQuadsDrawWhatTheDeviceWouldHaveClipped) {
  TexturePageEntry e{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0};
  struct Case {
    const char* what;
    float x, y, xs, ys;
    bool tiled;
  };
  const Case cases[] = {
      {"across the left edge", -7, 100, 1, 1, false},
      {"across the top-left corner", -5, -9, 1, 1, false},
      {"mirrored across the right edge", 648, 200, -1, 1, false},
      {"flipped across the bottom edge", 300, 490, 1, -1, false},
      {"scaled across the right edge", 620, 50, 3, 2, false},
      {"wholly outside", -40, 100, 1, 1, false},
      {"tiled over the view, cells across every edge", -7, -5, 1, 1, true},
      {"tiled, mirrored and scaled", 3, 11, -2, 3, true},
  };
  e.page = int16_t(id_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto draw = [&] {
      if (c.tiled)
        EXPECT_TRUE(Graphics_TPEDrawTiled(&e, 0, 0, c.x, c.y, c.xs, c.ys, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
      else
        EXPECT_TRUE(Graphics_TPEDraw(&e, 0, 0, c.x, c.y, c.xs, c.ys, 0, 0xFFFFFF, 1));
    };
    const std::vector<uint8_t> cut = Frame(true, draw);
    const std::vector<uint8_t> whole = Frame(false, draw);
    EXPECT_EQ(FirstDifference(cut, whole), "");
  }
}

}  // namespace
