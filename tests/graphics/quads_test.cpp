// Textured quads: corners, crop offsets, clipping of parts, rotation thresholds, corner
// colours and tiling, as the vertices the builder receives.
#include <array>

#include "drawing_fixture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/textured_quads.h"

namespace {

class QuadsTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    page = MakePage(64, 64);
    entry = {0, 0, 10, 12, 4, 6, 10, 12, 20, 20, int16_t(page)};
  }
  void TearDown() override {
    g_ShaderCornerId = false;
    Texture_Free(page);
    DrawingTest::TearDown();
  }
  int32_t page = -1;
  TexturePageEntry entry{};
};

TEST_F(QuadsTest, EntryDrawsAtItsCropOffsets) {
  ASSERT_TRUE(Graphics_TPEDraw(&entry, 0, 0, 100, 50, 1, 1, 0, 0xFFFFFF, 1));
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].Count(), 6u);
  EXPECT_FLOAT_EQ(d[0].v24[0].x, 104);
  EXPECT_FLOAT_EQ(d[0].v24[0].y, 56);
  EXPECT_FLOAT_EQ(d[0].v24[2].x, 114);
  EXPECT_FLOAT_EQ(d[0].v24[2].y, 68);
  EXPECT_FLOAT_EQ(d[0].v24[2].u, 10 / 64.0f);
  EXPECT_FALSE(Graphics_TPEDraw(nullptr, 0, 0, 0, 0, 1, 1, 0, 0, 1));
}

TEST_F(QuadsTest, RotationThresholdsDiffer) {
  Graphics_TPEDraw(&entry, 0, 0, 0, 0, 1, 1, 0.0005f, 0xFFFFFF, 1);
  Graphics_TPEDrawGeneral(&entry, 0, 0, 20, 20, 0, 0, 1, 1, 0.0005f, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                          0xFFFFFF, 1);
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].Count(), 12u);
  EXPECT_EQ(d[0].v24[1].y, 6.0f) << "unrotated below 0.001";
  EXPECT_NE(d[0].v24[7].y, 6.0f) << "rotated above 0.0001";
}

TEST_F(QuadsTest, PartsAreClippedToTheTrimmedImage) {
  TexturePageEntry e{0, 0, 10, 12, 4, 0, 10, 12, 20, 12, int16_t(page)};
  ASSERT_TRUE(Graphics_TPEDrawPart(&e, 0, 0, 20, 12, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  auto d = Drawn();
  ASSERT_EQ(d[0].Count(), 6u);
  const Vertex24& tl = d[0].v24[0];
  const Vertex24& br = d[0].v24[4];
  EXPECT_FLOAT_EQ(tl.x, 4);
  EXPECT_FLOAT_EQ(br.x, 14);
  EXPECT_FLOAT_EQ(tl.u, 0);
  EXPECT_FLOAT_EQ(br.u, 10 / 64.0f);
  EXPECT_TRUE(Graphics_TPEDrawPart(&e, 0, 0, 3, 12, 0, 0, 1, 1, 0, 0xFFFFFF, 1)) << "all border";
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(QuadsTest, CornerColoursAndTheWhiteCache) {
  uint32_t c[4];
  Colour_QuadCorners(0xFFFFFF, 0.5, c);
  EXPECT_EQ(c[0] >> 24, 127u);
  Colour_QuadCorners(0xFFFFFF, 0.50005, c);
  EXPECT_EQ(c[0] >> 24, 127u) << "within 0.0001: the cached table";
  Colour_QuadCorners(0xFFFFFF, 0.6, c);
  EXPECT_EQ(c[0] >> 24, 153u);
  g_ShaderCornerId = true;
  Colour_QuadCorners(0xFFFFFF, 1.0, c);
  EXPECT_EQ(c[0], 0xFFFEFFFEu);
  EXPECT_EQ(c[1], 0xFFFEFFFFu);
  EXPECT_EQ(c[2], 0xFFFFFFFEu);
  EXPECT_EQ(c[3], 0xFFFFFFFFu);
}

TEST_F(QuadsTest, TiledTextureColumnsStartLeftOfTheArea) {
  int32_t tile = MakePage(32, 32);
  ASSERT_TRUE(Graphics_TextureDrawTiled(tile, 0, 0, 10, 0, 1, 1, true, false, 0, 0, 100, 32, 0xFFFFFF, 1));
  auto d = Drawn();
  std::vector<float> xs;
  for (const DrawnBatch& b : d)
    for (size_t i = 0; i < b.v24.size(); i += 3) xs.push_back(b.v24[i].x);  // fans expand to lists
  ASSERT_FALSE(xs.empty());
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{-22, 10, 42, 74}));
  // An area far along (a view from a damaged file or a script): its first column is found at
  // once, also past what 32 bits hold, and only the columns over the area are laid.
  for (float left : {1e9f, 3e9f}) {
    SCOPED_TRACE(left);
    ASSERT_TRUE(Graphics_TextureDrawTiled(tile, 0, 0, 10, 0, 1, 1, true, false, left, 0, 1000, 32, 0xFFFFFF, 1));
    float least = INFINITY, most = -INFINITY;
    size_t quads = 0;
    for (const DrawnBatch& b : Drawn()) {
      quads += b.v24.size() / 6;  // fans expand to two triangles
      for (const Vertex24& v : b.v24) least = std::min(least, v.x), most = std::max(most, v.x);
    }
    EXPECT_LE(least, left);
    EXPECT_GE(least, left - 512);  // a float's steps out there are 64 to 256 wide
    EXPECT_GE(most, left + 1000 - 512);
    EXPECT_LE(most, left + 1000 + 512);
    EXPECT_LE(quads, 1000u / 32u + 4u);
  }
  Texture_Free(tile);
}

// Alphas and scales as a script may give them: held to the colour byte's range and the int32
// range, not a number as nothing.
TEST_F(QuadsTest, AlphasAndTileScalesPastTheirRange) {
  const struct {
    float alpha;
    uint32_t truncated, rounded;
  } alphas[] = {{0.5f, 127, 128}, {2, 255, 255}, {-1, 0, 0}, {1e30f, 255, 255}, {-1e30f, 0, 0},
                {INFINITY, 255, 255}, {-INFINITY, 0, 0}, {NAN, 0, 0}};
  int32_t tile = MakePage(32, 32);
  for (const auto& c : alphas) {
    SCOPED_TRACE(c.alpha);
    uint32_t corners[4];
    Colour_QuadCorners(0x00FF00, c.alpha, corners);
    EXPECT_EQ(corners[0] >> 24, c.truncated);
    ASSERT_TRUE(Graphics_TextureDrawTiled(tile, 0, 0, 0, 0, 1, 1, false, false, 0, 0, 32, 32, 0xFFFFFF, c.alpha));
    auto d = Drawn();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].v24[0].colour >> 24, c.rounded);
  }
  // A tile's width in whole pixels: past the int32 range it is held there, and one of no width
  // (or not a number) draws nothing.
  const struct {
    float xs;
    bool drawn;
  } scales[] = {{1, true}, {1e30f, true}, {INFINITY, true}, {0, false}, {-1e30f, false}, {NAN, false}};
  for (const auto& c : scales) {
    SCOPED_TRACE(c.xs);
    EXPECT_EQ(Graphics_TextureDrawTiled(tile, 0, 0, 0, 0, c.xs, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1), c.drawn);
    EXPECT_EQ(!Drawn().empty(), c.drawn);
  }
  Texture_Free(tile);
}

// A tiling lays only the cells that can hold a pixel of the target: an area or view as wide as
// a real reaches (or infinite) lays a number of cells bounded by the viewport's pixels, and an
// infinite area over a plain view lays what the view's own area lays.
TEST_F(QuadsTest, TilingsOfAHugeOrInfiniteAreaLayOnlyTheCellsThatCanShow) {
  int32_t tile = MakePage(32, 32);
  TexturePageEntry frame{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, int16_t(page)};
  Graphics_SetViewport(0, 0, 64, 48);
  auto quads = [&] {
    size_t n = 0;
    for (const DrawnBatch& b : Drawn()) n += b.v24.size() / 6;
    return n;
  };
  auto vertices = [&] {
    std::vector<std::array<float, 4>> out;
    for (const DrawnBatch& b : Drawn())
      for (const Vertex24& v : b.v24) out.push_back({v.x, v.y, v.u, v.v});
    return out;
  };
  // A view 2^31 wide and high on 64 x 48 pixels: one cell at each pixel centre, two at most.
  const float huge = 2147483648.0f;
  Graphics_Set2DView(0, 0, huge, huge, 0);
  g_VisibleArea = {0, 0, huge, huge};
  ASSERT_TRUE(Graphics_TextureDrawTiled(tile, 0, 0, 0, 0, 1, 1, true, true, 0, 0, huge, huge, 0xFFFFFF, 1));
  size_t n = quads();
  EXPECT_GE(n, 64u * 48u);
  EXPECT_LE(n, 4u * 64u * 48u);
  ASSERT_TRUE(Graphics_TPEDrawTiled(&frame, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  n = quads();
  EXPECT_GE(n, 64u * 48u);
  EXPECT_LE(n, 4u * 64u * 48u);
  // Rotated, the view is taken by the area around it, with 64 + 48 centres along each axis.
  Graphics_Set2DView(0, 0, huge, huge, 30);
  VisibleArea plain;
  ASSERT_FALSE(Graphics_PlainViewArea(&plain));
  g_VisibleArea = {-huge, -huge, 2 * huge, 2 * huge};
  ASSERT_TRUE(Graphics_TextureDrawTiled(tile, 0, 0, 0, 0, 1, 1, true, true, -huge, -huge, 3 * huge, 3 * huge,
                                        0xFFFFFF, 1));
  EXPECT_LE(quads(), 4u * 112u * 112u);
  ASSERT_TRUE(Graphics_TPEDrawTiled(&frame, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  EXPECT_LE(quads(), 4u * 112u * 112u);

  // An infinite area over a plain 64 x 48 view.
  Graphics_Set2DView(0, 0, 64, 48, 0);
  ASSERT_TRUE(Graphics_TextureDrawTiled(tile, 0, 0, 5, 7, 1, 1, true, true, 0, 0, 64, 48, 0xFFFFFF, 1));
  const auto viewOnly = vertices();
  ASSERT_FALSE(viewOnly.empty());
  ASSERT_TRUE(Graphics_TextureDrawTiled(tile, 0, 0, 5, 7, 1, 1, true, true, 0, 0, INFINITY, INFINITY, 0xFFFFFF, 1));
  EXPECT_EQ(vertices(), viewOnly);
  g_VisibleArea = {0, 0, 64, 48};
  ASSERT_TRUE(Graphics_TPEDrawTiled(&frame, 0, 0, 5, 7, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  const auto entryViewOnly = vertices();
  ASSERT_FALSE(entryViewOnly.empty());
  g_VisibleArea = {0, 0, INFINITY, INFINITY};
  ASSERT_TRUE(Graphics_TPEDrawTiled(&frame, 0, 0, 5, 7, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  EXPECT_EQ(vertices(), entryViewOnly);
  // A view of no finite size draws nothing it could show and still returns.
  g_VisibleArea = {-INFINITY, -INFINITY, INFINITY, INFINITY};
  Graphics_Set2DView(0, 0, INFINITY, INFINITY, 0);
  ASSERT_TRUE(Graphics_TextureDrawTiled(tile, 0, 0, 0, 0, 1, 1, true, true, -INFINITY, -INFINITY, INFINITY,
                                        INFINITY, 0xFFFFFF, 1));
  ASSERT_TRUE(Graphics_TPEDrawTiled(&frame, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  EXPECT_LE(quads(), 4u * 64u * 48u);
  Texture_Free(tile);
}

TEST_F(QuadsTest, TiledEntriesCoverTheVisibleArea) {
  EXPECT_FALSE(Graphics_TPEDrawTiled(&entry, 0, 0, 0, 0, 0, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  ASSERT_TRUE(Graphics_TPEDrawTiled(&entry, 0, 0, 0, 0, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1));
  EXPECT_EQ(Drawn()[0].Count(), 6u) << "one frame without tiling";

  TexturePageEntry frame{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, int16_t(page)};
  g_VisibleArea = {0, 0, 640, 480};
  ASSERT_TRUE(Graphics_TPEDrawTiled(&frame, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  // Of the 12 x 10 cells laid from one before the area to one past it, those in the 640 x 480
  // view: 10 columns x 8 rows in one chunk, the last row cut at the view's bottom with its
  // texture coordinates, covering the view exactly.
  EXPECT_EQ(d[0].Count(), 480u);
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, vBottom = 0;
  for (const Vertex24& v : d[0].v24) {
    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    if (v.y > 470) vBottom = v.v;
  }
  // (The view's edges come back from the matrices, to within a float's rounding.)
  EXPECT_NEAR(x0, 0, 1e-3);
  EXPECT_NEAR(y0, 0, 1e-3);
  EXPECT_NEAR(x1, 640, 1e-3);
  EXPECT_NEAR(y1, 480, 1e-3);
  EXPECT_NEAR(vBottom, 0.5f, 1e-5) << "the cut row shows the top half of its cell";
}

}  // namespace
