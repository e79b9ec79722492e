// Draw colour, alpha and the untextured primitives as vertices the vertex builder receives, and
// user primitives.
#include "drawing_fixture.h"
#include "runtime/code/error.h"

namespace {

class PrimitivesTest : public DrawingTest {};

TEST_F(PrimitivesTest, AlphaAndColourBytes) {
  const std::pair<double, int32_t> alphas[] = {{1.5, 255}, {-1, 0}, {0.5, 127}, {1, 255}};
  for (auto [a, byte] : alphas) {
    Graphics_SetAlpha(a);
    EXPECT_EQ(Graphics_GetColour() >> 24, uint32_t(byte)) << a;
  }
  Graphics_SetAlpha(0.5);
  EXPECT_EQ(Graphics_SetColour(0x123456FFu), 0x7F3456FFu) << "the colour's own top byte is ignored";
  EXPECT_EQ(Colour_Merge(0x000000, 0xFF20FF, 0.5f), 0x801080u) << "ties go to even";
  EXPECT_EQ(Colour_PackRGB(0x1FF, 2, 3), 0x0302FFu);
}

TEST_F(PrimitivesTest, CirclePrecisionAndVertexCounts) {
  const std::pair<int, int> table[] = {{3, 4}, {30, 28}, {65, 64}, {5, 4}, {63, 60}, {24, 24}};
  for (auto [asked, got] : table) {
    Graphics_SetCirclePrecision(asked);
    EXPECT_EQ(Graphics_GetCirclePrecision(), got) << asked;
  }
  Graphics_SetCirclePrecision(28);
  Graphics_DrawCircle(100, 100, 10, false);
  Graphics_DrawCircle(100, 100, 10, true);
  auto d = Drawn();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].Count(), 84u);
  EXPECT_EQ(d[1].Count(), 29u);
  EXPECT_EQ(d[1].topology, plat::gpu::kTopologyLineStrip);
  // The outline closes: its last point is its first, on the circle's edge (plus the offset 1).
  EXPECT_FLOAT_EQ(d[1].v16[0].x, 111.0f);
  EXPECT_NEAR(d[1].v16[28].x, 111.0f, 1e-4);
  EXPECT_NEAR(d[1].v16[7].y, 111.0f, 1e-4);
}

// The offset of 1 moves the corner given second, before the corners are ordered: (20, 20) to
// (5, 5) covers 6..20.01, pixels 6 to 19, where (5, 5) to (20, 20) covers 5..21.01, pixels 5 to 20.
// Whole edges take the nudge of 0.01; coordinates past 32 bits are left as they are.
TEST_F(PrimitivesTest, RectangleCornersTakeTheOffsetAndTheNudge) {
  struct Case {
    float x1, y1, x2, y2, left, top, right, bottom;
  };
  const Case cases[] = {{0, 0, 10, 10, 0, 0, 11.01f, 11.01f},
                        {10, 10, 0, 0, 1, 1, 10.01f, 10.01f},
                        {5, 5, 20, 20, 5, 5, 21.01f, 21.01f},
                        {20, 20, 5, 5, 6, 6, 20.01f, 20.01f},
                        {20, 5, 5, 20, 6, 5, 20.01f, 21.01f},  // reversed across only
                        {5, 20, 20, 5, 5, 6, 21.01f, 20.01f},  // reversed down only
                        {7, 7, 6, 6, 7, 7, 7.01f, 7.01f},      // a pixel apart, reversed: no pixel
                        {7, 7, 7, 7, 7, 7, 8.01f, 8.01f},
                        {0.5f, 0.5f, 10.5f, 10.5f, 0.5f, 0.5f, 11.5f, 11.5f},
                        {10.5f, 10.5f, 0.5f, 0.5f, 1.5f, 1.5f, 10.5f, 10.5f},
                        {0, 0, 3e9f, -3e9f, 0, -3e9f + 1, 3e9f + 1, 0.01f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")");
    Graphics_DrawRectangle(c.x1, c.y1, c.x2, c.y2, false);
    auto d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].Count(), 6u);
    EXPECT_FLOAT_EQ(d[0].v24[0].x, c.left);
    EXPECT_FLOAT_EQ(d[0].v24[0].y, c.top);
    EXPECT_FLOAT_EQ(d[0].v24[2].x, c.right);
    EXPECT_FLOAT_EQ(d[0].v24[2].y, c.bottom);
  }
  Graphics_DrawRectangleColour(0, 0, 10, 10, 1, 2, 3, 4, true);
  auto d = Drawn();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].topology, plat::gpu::kTopologyLineStrip);
  EXPECT_EQ(d[0].Count(), 5u);
  EXPECT_EQ(d[1].topology, plat::gpu::kTopologyPointList);
  EXPECT_EQ(d[1].Count(), 4u);
  EXPECT_EQ(d[1].v24[2].colour, 0xFF000003u) << "bottom-right takes c3 with the draw alpha";
}

TEST_F(PrimitivesTest, RoundRectWithHugeRadiiIsAnEllipseOfTheBox) {
  Graphics_SetCirclePrecision(24);
  Graphics_DrawRoundRect(0, 0, 10, 10, 40, 40, true);
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].Count(), 29u);  // n + 5
  float minX = 1e9f, maxX = -1e9f;
  for (const Vertex24& v : d[0].v24) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
  EXPECT_NEAR((minX + maxX) / 2, 6.005f, 1e-4);
  EXPECT_NEAR((maxX - minX) / 2, 5.005f, 1e-4);
}

TEST_F(PrimitivesTest, HealthBarAndDegenerateShapes) {
  Graphics_DrawHealthBar(0, 0, 100, 10, 75, 0x111111, 0x0000FF, 0x00FFFF, 0x00FF00, 0, false, false);
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_FLOAT_EQ(d[0].v24[1].x, 76.01f) << "75 of 100, plus the far-corner offset and nudge";
  EXPECT_EQ(d[0].v24[0].colour, 0xFF00FF80u) << "halfway between middle and high";

  Graphics_DrawHealthBar(0, 0, 100, 10, 0, 0x111111, 0, 0, 0, 0, true, true);
  EXPECT_EQ(Drawn().size(), 3u) << "back, then its border (strip and points)";
  Graphics_DrawHealthBar(0, 0, 100, 10, 150, 0, 0, 0, 0xFF, 0, false, false);
  d = Drawn();
  EXPECT_FLOAT_EQ(d[0].v24[1].x, 101.01f);

  Graphics_DrawLineWidth(5, 5, 5, 5, 3);
  Graphics_DrawArrow(5, 5, 5, 5, 3);
  EXPECT_TRUE(Drawn().empty());
  Graphics_DrawArrow(0, 0, 10, 0, 50);
  d = Drawn();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_FLOAT_EQ(d[1].v24[0].x, 1.0f) << "a head as long as the line";
}

// Mended: kinds 1, 2 and 4 submitted leftover vertices into a batch that stays open, so the
// next draw's vertices paired with them.
TEST_F(PrimitivesTest, UserPrimitivesSubmitWholePrimitivesOnly) {
  Graphics_PrimitiveBegin(4, -1);
  for (int i = 0; i < 4; ++i) Graphics_PrimitiveVertex(float(i), 0);
  Graphics_PrimitiveEnd();
  Graphics_PrimitiveBegin(4, -1);
  for (int i = 0; i < 3; ++i) Graphics_PrimitiveVertex(float(10 + i), 0);
  Graphics_PrimitiveEnd();
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].Count(), 6u);
  EXPECT_EQ(d[0].v24[3].x, 10.0f) << "the second triangle starts with its own first vertex";

  Graphics_PrimitiveBegin(2, -1);
  for (int i = 0; i < 3; ++i) Graphics_PrimitiveVertex(0, 0);
  Graphics_PrimitiveEnd();
  EXPECT_EQ(Drawn()[0].Count(), 2u);

  Graphics_PrimitiveBegin(4, -1);
  Graphics_PrimitiveVertex(0, 0);
  Graphics_PrimitiveVertex(1, 0);
  Graphics_PrimitiveEnd();
  EXPECT_TRUE(Drawn().empty());

  Graphics_PrimitiveBegin(1, -1);
  for (int i = 0; i < 1002; ++i) Graphics_PrimitiveVertexColour(float(i), 0, 0x0000FF, 0.5);
  EXPECT_EQ(Graphics_PrimitiveVertexCount(), 1001);
  Graphics_PrimitiveEnd();
  d = Drawn();
  EXPECT_EQ(d[0].Count(), 1001u);
  EXPECT_EQ(d[0].v24[0].colour, 0x7F0000FFu);
}

// Mended: any number above the texture table was taken as the address of a texture-page
// entry. Only entries that live are taken now; other numbers are refused.
TEST_F(PrimitivesTest, TextureArgumentsAreIdsOrLiveEntries) {
  int32_t page = MakePage(64, 32);
  Graphics_PrimitiveBegin(4, page);
  EXPECT_EQ(Graphics_PrimitiveVertexCount(), 0);
  const double bad[] = {100, 123456789.0, 1e15};
  for (double value : bad) {
    try {
      Error_Report("none");
    } catch (const TdBDLException&) {
    }
    try {
      Graphics_PrimitiveBegin(4, value);
    } catch (const TdBDLException&) {
    }
    EXPECT_STREQ(Error_LastReport(), "Illegal texture supplied.") << value;
  }

  TexturePageEntry entry{16, 8, 32, 16, 0, 0, 32, 16, 32, 16, int16_t(page)};
  TPE_Register(&entry);
  Graphics_PrimitiveBegin(4, double(TPE_Handle(&entry)));
  Graphics_PrimitiveVertexTexture(0, 0, 0.5f, 1);
  Graphics_PrimitiveVertexTexture(1, 0, 0, 0);
  Graphics_PrimitiveVertexTexture(0, 1, 1, 1);
  Graphics_PrimitiveEnd();
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_FLOAT_EQ(d[0].v24[0].u, (32 * 0.5f + 16) / 64);
  EXPECT_FLOAT_EQ(d[0].v24[0].v, (16 * 1.0f + 8) / 32);
  TPE_Unregister(&entry);
  Texture_Free(page);
}

TEST_F(PrimitivesTest, ClearAlphaPutsTheAlphaByteInTheClearColour) {
  Graphics_ClearAlpha(0x0000FF, 0.5);
  auto clears = rec.All(plat::gpu::Rec::ClearTarget);
  ASSERT_FALSE(clears.empty());
  EXPECT_FLOAT_EQ(clears.back()->rgba[0], 1.0f);
  EXPECT_FLOAT_EQ(clears.back()->rgba[3], 127 / 255.0f);
}

// The lighting buffer the next draw uploads: ambient, then eight directional and eight point
// records of {x, y, z, range, r, g, b, a}; a disabled slot holds the neutral record.
TEST_F(PrimitivesTest, LightsFillTheLightingBufferOfTheNextDraw) {
  auto lighting = [&] {
    Graphics_DrawRectangle(0, 0, 4, 4, false);
    VertexBuilder_Flush();
    std::vector<float> out;
    for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::Update))
      if (e->bytes.size() == 528) {
        out.resize(132);
        memcpy(out.data(), e->bytes.data(), 528);
      }
    rec.Clear();
    return out;
  };
  auto record = [](const std::vector<float>& b, int first) {
    return std::vector<float>(b.begin() + first, b.begin() + first + 8);
  };
  const int dir3 = 4 + 3 * 8, point2 = 4 + 64 + 2 * 8;
  const std::vector<float> neutral = {0, 1, 0, 1, 0, 0, 0, 0};

  Light_SetAmbient(0x0000FF);
  Light_DefinePoint(2, 1, 2, 3, 50, 0x00FF00);
  Light_Enable(2, true);
  Light_DefineDirection(3, 0, 0, -1, 0xFF0000);  // defined but not enabled
  std::vector<float> b = lighting();
  ASSERT_EQ(b.size(), 132u);
  EXPECT_EQ(std::vector<float>(b.begin(), b.begin() + 4), (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(record(b, point2), (std::vector<float>{1, 2, 3, 50, 0, 1, 0, 1}));
  EXPECT_EQ(record(b, dir3), neutral);

  // Enabling keeps the definition; defining again keeps the slot enabled.
  Light_Enable(3, true);
  Light_DefinePoint(2, 4, 5, 6, 70, 0xFFFFFF);
  b = lighting();
  ASSERT_EQ(b.size(), 132u);
  EXPECT_EQ(record(b, dir3), (std::vector<float>{0, 0, -1, 0, 0, 0, 1, 1}));
  EXPECT_EQ(record(b, point2), (std::vector<float>{4, 5, 6, 70, 1, 1, 1, 1}));

  Light_Enable(2, false);
  Light_Enable(3, false);
  Light_SetAmbient(0);
  b = lighting();
  ASSERT_EQ(b.size(), 132u);
  EXPECT_EQ(record(b, point2), neutral);
}

}  // namespace
