// Pixel-exact collision tests of sprites: sprite against sprite in both bounds modes, the shape
// tests, and the tile tests.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <limits>

#include "runtime/core/convert.h"
#include "runtime/sprites/collision_internal.h"
#include "tests/sprites/sprite_fixture.h"
#include "tests/support/test_waits.h"

using namespace spritetest;

namespace {

class SpriteCollisionTest : public SpriteTest {
 protected:
  static SpritePose Pose(float x, float y, SpriteBox box, float xs = 1, float ys = 1, float angle = 0) {
    return SpritePose{0, box, x, y, xs, ys, angle};
  }
};

TEST_F(SpriteCollisionTest, WholeNumberBoundsSampleTheSharedColumnAtRoundedPositions) {
  WholeNumberBounds(true);
  CSprite* dot = Keep(SpriteFromFrames({{"#"}}));
  // Positions 3.5 and 4.5 both round to 4 (halves to even): pixel 0 of each lies at x = 4.
  EXPECT_TRUE(dot->CollideSpriteIntegerBounds(Pose(3.5f, 0, {4, 0, 4, 0}), dot, Pose(4.5f, 0, {4, 0, 4, 0})));
  EXPECT_FALSE(dot->CollideSpriteIntegerBounds(Pose(3.4f, 0, {4, 0, 4, 0}), dot, Pose(4.6f, 0, {4, 0, 4, 0})));
  // Boxes 7..10 and 10..13 share column 10: A's pixel 3 against B's pixel 0.
  CSprite* right = Keep(SpriteFromFrames({{"..##"}}));
  CSprite* left = Keep(SpriteFromFrames({{"##.."}}));
  CSprite* b = Keep(SpriteFromFrames({{"#..."}}));
  SpritePose pb = Pose(10, 0, {10, 0, 13, 0});
  EXPECT_TRUE(right->CollideSpriteIntegerBounds(Pose(7, 0, {7, 0, 10, 0}), b, pb));
  EXPECT_FALSE(left->CollideSpriteIntegerBounds(Pose(7, 0, {7, 0, 10, 0}), b, pb));
}

TEST_F(SpriteCollisionTest, WholeNumberBoundsMirroredSpriteIsTakenOnePixelLeft) {
  WholeNumberBounds(true);
  CSprite* dot = Keep(SpriteFromFrames({{"#"}}));
  CSprite* b = Keep(SpriteFromFrames({{"#..."}}));
  // B mirrored at x = 10 covers columns 6..9; its solid pixel 0 sits at column 9.
  SpritePose pb = Pose(10, 0, {6, 0, 9, 0}, -1, 1);
  EXPECT_TRUE(dot->CollideSpriteIntegerBounds(Pose(9, 0, {9, 0, 9, 0}), b, pb));
  EXPECT_FALSE(dot->CollideSpriteIntegerBounds(Pose(6, 0, {6, 0, 6, 0}), b, pb));
}

TEST_F(SpriteCollisionTest, ZeroScaleNeverCollides) {
  CSprite* s = Keep(SpriteFromFrames({{"##", "##"}}));
  SpritePose a = Pose(0, 0, {0, 0, 2, 2});
  for (bool whole : {false, true}) {
    WholeNumberBounds(whole);
    SpritePose flat = Pose(0, 0, {0, 0, 2, 2}, 0, 1);
    EXPECT_FALSE(s->CollideSpriteIntegerBounds(a, s, flat));
    EXPECT_FALSE(s->CollideSprite(a, s, flat));
    EXPECT_TRUE(s->CollideSprite(a, s, a));
  }
}

TEST_F(SpriteCollisionTest, RealBoundsTouchingBoxesHaveNoSamples) {
  CSprite* s = Keep(BoxSprite(4, 4));
  EXPECT_FALSE(s->CollideSprite(Pose(6, 0, {6, 0, 10, 4}), s, Pose(10, 0, {10, 0, 14, 4})));
  EXPECT_TRUE(s->CollideSprite(Pose(6.6f, 0, {6.6f, 0, 10.6f, 4}), s, Pose(10, 0, {10, 0, 14, 4})));
}

TEST_F(SpriteCollisionTest, RealBoundsPreciseWindowIsClampedToTheImage) {
  CSprite* a = Keep(SpriteFromFrames({{"####", "####", "####", "####"}}));
  a->SetBBoxMode(BBOX_MODE_MANUAL);
  a->SetBBox(0, 0, 20, 3);
  CSprite* dot = Keep(SpriteFromFrames({{"#"}}));
  SpritePose pa = Pose(0, 0, {0, 0, 21, 4});
  EXPECT_FALSE(a->CollideSprite(pa, dot, Pose(10, 1, {10, 1, 11, 2})));
  EXPECT_TRUE(a->CollideSprite(pa, dot, Pose(3, 1, {3, 1, 4, 2})));
}

TEST_F(SpriteCollisionTest, MaskReadsNeverLeaveTheImage) {
  // A sprite that is not precise but has masks, with a box reaching past its image: the samples
  // right of the image must not read the mask's next row (or past its end).
  CSprite* a = Keep(SpriteFromFrames({{"..........", "##########"}}));
  a->collisionKind = COLLISION_KIND_RECTANGLE;
  a->SetBBoxMode(BBOX_MODE_MANUAL);
  a->SetBBox(0, 0, 25, 1);
  ASSERT_NE(a->GetMaskBits(0), nullptr);
  CSprite* dot = Keep(SpriteFromFrames({{"#"}}));
  for (float x : {17.0f, 12.0f, 24.0f}) {
    EXPECT_FALSE(a->CollideSprite(Pose(0, 0, {0, 0, 26, 2}), dot, Pose(x, 0, {x, 0, x + 1, 1}))) << x;
    EXPECT_FALSE(dot->CollideSprite(Pose(x, 0, {x, 0, x + 1, 1}), a, Pose(0, 0, {0, 0, 26, 2}))) << x;
    EXPECT_FALSE(dot->CollideSprite(Pose(x, 1, {x, 1, x + 1, 2}), a, Pose(0, 0, {0, 0, 26, 2}))) << x;
  }
  // Inside the image row 1 is solid and row 0 is not.
  EXPECT_TRUE(dot->CollideSprite(Pose(5, 1, {5, 1, 6, 2}), a, Pose(0, 0, {0, 0, 26, 2})));
  EXPECT_FALSE(dot->CollideSprite(Pose(5, 0, {5, 0, 6, 1}), a, Pose(0, 0, {0, 0, 26, 2})));
  // The tile test reads the sprite the same way.
  TileQuad cell{0, 0, 32, 0, 32, 32, 0, 32};
  EXPECT_FALSE(a->CollideTile(Pose(0, 0, {17, 0, 18, 1}), cell, cell, TileMask{nullptr, 0, 0}));
}

TEST_F(SpriteCollisionTest, TurnedSpritesUseTheInverseRotation) {
  // Turned 90 degrees counter-clockwise (y down), the row "#.." points up from the origin.
  CSprite* row = Keep(SpriteFromFrames({{"#.."}}));
  SpritePose p = Pose(10, 10, {10, 7, 11, 10}, 1, 1, 90);
  EXPECT_TRUE(row->CollidePoint(p, 10, 9));
  EXPECT_FALSE(row->CollidePoint(p, 10, 7));
  EXPECT_FALSE(row->CollidePoint(p, 12, 10));
  CSprite* dot = Keep(SpriteFromFrames({{"#"}}));
  EXPECT_TRUE(row->CollideSprite(Pose(10, 10, {9.5f, 7, 10.5f, 10}, 1, 1, 90), dot, Pose(10, 9.4f, {10, 9.4f, 11, 10.4f})));
  EXPECT_FALSE(row->CollideSprite(Pose(10, 10, {9.5f, 7, 10.5f, 10}, 1, 1, 90), dot, Pose(10, 7.1f, {10, 7.1f, 11, 8.1f})));
  WholeNumberBounds(true);
  // Whole-number samples are points: (10, 10) is pixel 0, (10, 8) pixel 2, (10, 7) past the row.
  SpritePose turned = Pose(10, 10, {10, 7, 10, 10}, 1, 1, 90);
  EXPECT_TRUE(row->CollideSpriteIntegerBounds(turned, dot, Pose(10, 10, {10, 10, 10, 10})));
  EXPECT_FALSE(row->CollideSpriteIntegerBounds(turned, dot, Pose(10, 8, {10, 8, 10, 8})));
  CSprite* tail = Keep(SpriteFromFrames({{"..#"}}));
  EXPECT_TRUE(tail->CollideSpriteIntegerBounds(turned, dot, Pose(10, 8, {10, 8, 10, 8})));
  EXPECT_FALSE(tail->CollideSpriteIntegerBounds(turned, dot, Pose(10, 7, {10, 7, 10, 7})));
}

TEST_F(SpriteCollisionTest, ShapeTestsOnASpriteWithoutMask) {
  CSprite* s = Keep(BoxSprite(4, 4));
  SpritePose p = Pose(100, 100, {100, 100, 104, 104});
  EXPECT_TRUE(s->CollideRectangle(p, 0, 0, 1, 1));  // no mask: true at once
  EXPECT_TRUE(s->CollideEllipse(p, 0, 0, 1, 1));
  EXPECT_TRUE(s->CollideLine(p, 0, 0, 1, 7));
  EXPECT_TRUE(s->CollidePoint(p, 103, 100));  // the point still has to be in the image
  EXPECT_FALSE(s->CollidePoint(p, 104, 100));
  EXPECT_FALSE(s->CollidePoint(p, 99, 100));
}

TEST_F(SpriteCollisionTest, RectangleJustLeftOfTheImageReadsColumnZero) {
  // Unit scale: the column before the image truncates to column 0.
  CSprite* solid0 = Keep(SpriteFromFrames({{"#...", "#..."}}));
  CSprite* clear0 = Keep(SpriteFromFrames({{".#..", ".#.."}}));
  SpritePose p = Pose(10, 0, {9.6f, 0, 13.6f, 2});
  EXPECT_TRUE(solid0->CollideRectangle(p, 9, 0, 9.2f, 1));
  EXPECT_FALSE(clear0->CollideRectangle(p, 9, 0, 9.2f, 1));
}

TEST_F(SpriteCollisionTest, ShapeTestsFindSolidPixels) {
  CSprite* s = Keep(SpriteFromFrames({{"#.....", ".#....", "..#...", "......", "......", ".....#"}}));
  SpritePose p = Pose(20, 20, {20, 20, 26, 26});
  struct Case {
    const char* what;
    bool hit;
    bool (*test)(const CSprite*, const SpritePose&);
  } cases[] = {
      {"rect over the diagonal", true, [](const CSprite* c, const SpritePose& q) { return c->CollideRectangle(q, 21, 21, 21, 21); }},
      {"rect off the diagonal", false, [](const CSprite* c, const SpritePose& q) { return c->CollideRectangle(q, 23, 20, 24, 22); }},
      {"ellipse at the corner", true, [](const CSprite* c, const SpritePose& q) { return c->CollideEllipse(q, 24, 24, 26, 26); }},
      {"ellipse in the gap", false, [](const CSprite* c, const SpritePose& q) { return c->CollideEllipse(q, 22, 23, 25, 25); }},
      {"line across the diagonal", true, [](const CSprite* c, const SpritePose& q) { return c->CollideLine(q, 19, 22, 27, 21); }},
      {"line beside it", false, [](const CSprite* c, const SpritePose& q) { return c->CollideLine(q, 23, 20, 26, 23); }},
      {"steep line", true, [](const CSprite* c, const SpritePose& q) { return c->CollideLine(q, 21, 19, 22, 25); }},
      {"point solid", true, [](const CSprite* c, const SpritePose& q) { return c->CollidePoint(q, 25, 25); }},
      {"point clear", false, [](const CSprite* c, const SpritePose& q) { return c->CollidePoint(q, 24, 25); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(s, p), c.hit) << c.what;

  // Horizontal and vertical lines are the rectangles their ends span.
  for (auto [x1, y1, x2, y2] : {std::tuple{22, 20, 22, 26}, std::tuple{23, 20, 23, 26}, std::tuple{20, 22, 26, 22},
                                std::tuple{20, 24, 26, 24}})
    EXPECT_EQ(s->CollideLine(p, x1, y1, x2, y2),
              s->CollideRectangle(p, float(x1), float(std::min(y1, y2)), float(x2), float(std::max(y1, y2))))
        << x1 << "," << y1 << " " << x2 << "," << y2;
}

TEST_F(SpriteCollisionTest, TileTests) {
  TileQuad cell{16, 16, 32, 16, 32, 32, 16, 32};
  TileQuad quad{0, 0, 16, 0, 16, 16, 0, 16};
  // Without a tile mask the first sample is a hit.
  EXPECT_TRUE(Sprite_TileCollideRectangle(TileMask{nullptr, 0, 0}, cell, quad, 30, 30, 40, 40));
  EXPECT_FALSE(Sprite_TileCollideRectangle(TileMask{nullptr, 0, 0}, cell, quad, 32, 30, 40, 40));
  // A tileset whose tile is solid in its right half only.
  std::vector<uint8_t> bits(16 * 2, 0);
  for (int y = 0; y < 16; ++y) bits[size_t(y) * 2 + 1] = 0xFF;
  TileMask half{bits.data(), 16, 16};
  EXPECT_FALSE(Sprite_TileCollideRectangle(half, cell, quad, 16, 16, 23, 31));
  EXPECT_TRUE(Sprite_TileCollideRectangle(half, cell, quad, 16, 16, 25, 31));
  EXPECT_TRUE(Sprite_TileCollideLine(half, cell, quad, 10, 20, 30, 22));
  EXPECT_FALSE(Sprite_TileCollideLine(half, cell, quad, 10, 20, 23, 22));
  EXPECT_TRUE(Sprite_TileCollideEllipse(half, cell, quad, 22, 18, 30, 26));
  EXPECT_FALSE(Sprite_TileCollideEllipse(half, cell, quad, 14, 18, 22, 26));
  // The instance's own test passes: a null tile mask hits at once, a half-solid one only there.
  CSprite* s = Keep(BoxSprite(4, 4));
  EXPECT_TRUE(s->CollideTile(Pose(17, 17, {17, 17, 21, 21}), cell, quad, TileMask{nullptr, 0, 0}));
  EXPECT_FALSE(s->CollideTile(Pose(17, 17, {17, 17, 21, 21}), cell, quad, half));
  EXPECT_TRUE(s->CollideTile(Pose(25, 17, {25, 17, 29, 21}), cell, quad, half));
}

TEST_F(SpriteCollisionTest, CellTests) {
  TileQuad cell{0, 0, 16, 0, 16, 16, 0, 16};
  EXPECT_TRUE(Sprite_CellCollideLine(cell, -5, 4, 20, 6));
  // The stepping coordinate is checked at its first value only: a run starting past the cell's
  // right edge never hits.
  EXPECT_FALSE(Sprite_CellCollideLine(cell, 16, 4, 30, 6));
  EXPECT_TRUE(Sprite_CellCollideLine(cell, 3, 3, 3, 3));
  EXPECT_FALSE(Sprite_CellCollideLine(cell, 16, 3, 16, 3));
  EXPECT_TRUE(Sprite_CellCollideLine(cell, 8, 30, 4, -2));  // steep, ends swapped
  EXPECT_TRUE(Sprite_CellCollideEllipse(cell, 10, 10, 30, 30));
  EXPECT_FALSE(Sprite_CellCollideEllipse(cell, 16.5f, 16.5f, 30, 30));
}

// Each test near the origin and at positions past 2^24, where a float plus 1 is the same float
// (the boxes' edges there stay whole numbers of the float's step, so the answers are the origin's):
// the sprite tests, the tile tests and the shape tests. Then positions past the int32 range,
// infinite and NaN, where the answers are whatever the floats give, but every test must end. The
// cases run in a child process that an alarm ends (a bound far past the child's time anywhere,
// Test_EndIfHung), so a test that never ends fails here instead of hanging the program; the child
// names each case it gets wrong.
TEST_F(SpriteCollisionTest, TestsEndAndAnswerAsNearTheOriginAtPositionsPast2To24) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [this] {
    Test_EndIfHung();
    auto framed = [this](std::vector<std::string> rows) {
      CSprite* s = Keep(SpriteFromFrames({rows}));
      s->SetBBoxMode(BBOX_MODE_MANUAL);
      s->SetBBox(0, 0, s->width - 1, s->height - 1);
      return s;
    };
    // Only the last column, only the first, all: the hit, if any, is never the first sample.
    CSprite* last = framed({"...#", "...#"});
    CSprite* first = framed({"#...", "#..."});
    CSprite* full = framed({"####", "####"});
    CSprite* right = framed({"....####", "....####"});  // for the shapes, whose ends are whole floats
    // The sprite test the instance code calls in each bounds mode.
    auto meet = [](CSprite* a, const SpritePose& pa, CSprite* b, const SpritePose& pb) {
      return Options_Get().integerBoundingBoxes ? a->CollideSpriteIntegerBounds(pa, b, pb) : a->CollideSprite(pa, b, pb);
    };
    CSprite* box = Keep(BoxSprite(4, 4));
    std::vector<uint8_t> bits(16 * 2, 0);
    for (int y = 0; y < 16; ++y) bits[size_t(y) * 2 + 1] = 0xFF;
    const TileMask rightHalf{bits.data(), 16, 16};
    const TileQuad quad{0, 0, 16, 0, 16, 16, 0, 16};
    struct Case {
      const char* what;
      bool hit;  // near the origin
      std::function<bool(float)> test;
    };
    // A whole-number point d pixels from x, held to the int32 range as the instance code holds it.
    const auto at = [](float x, double d) { return Real_ClampInt32(double(x) + d); };
    const auto cell = [](float x) { return TileQuad{x, 0, x + 16, 0, x + 16, 16, x, 16}; };
    const Case cases[] = {
        {"last column against all", true, [&](float x) { return meet(last, PoseAt(last, x, 0), full, PoseAt(full, x, 0)); }},
        {"first column against last", false, [&](float x) { return meet(first, PoseAt(first, x, 0), last, PoseAt(last, x, 0)); }},
        {"turned a full turn", true, [&](float x) { return meet(last, PoseAt(last, x, 0, 1, 1, 360), full, PoseAt(full, x, 0)); }},
        {"beside each other", false, [&](float x) { return meet(full, PoseAt(full, x, 0), full, PoseAt(full, x + 4, 0)); }},
        {"scaled twice", true, [&](float x) { return meet(last, PoseAt(last, x, 0, 2, 2), full, PoseAt(full, x + 4, 0)); }},
        {"tile: in its empty half", false, [&](float x) { return box->CollideTile(PoseAt(box, x, 0), cell(x), quad, rightHalf); }},
        {"tile: in its solid half", true, [&](float x) { return box->CollideTile(PoseAt(box, x + 8, 0), cell(x), quad, rightHalf); }},
        {"tile rectangle: empty half", false, [&](float x) { return Sprite_TileCollideRectangle(rightHalf, cell(x), quad, x, 0, x + 8, 16); }},
        {"tile rectangle: both halves", true, [&](float x) { return Sprite_TileCollideRectangle(rightHalf, cell(x), quad, x, 0, x + 12, 16); }},
        {"tile ellipse: solid half", true, [&](float x) { return Sprite_TileCollideEllipse(rightHalf, cell(x), quad, x + 8, 0, x + 16, 16); }},
        {"cell ellipse", true, [&](float x) { return Sprite_CellCollideEllipse(cell(x), x + 4, 4, x + 12, 12); }},
        {"tile line: empty half", false, [&](float x) { return Sprite_TileCollideLine(rightHalf, cell(x), quad, x, 2, x + 4, 4); }},
        {"rectangle over the solid half", true, [&](float x) { return right->CollideRectangle(PoseAt(right, x, 0), x + 4, 0, x + 4, 1); }},
        {"ellipse over the empty half", false, [&](float x) { return right->CollideEllipse(PoseAt(right, x, 0), x, 0, x + 2, 1); }},
        {"line into the solid half", true, [&](float x) { return right->CollideLine(PoseAt(right, x, 0), at(x, 0), 0, at(x, 4), 1); }},
        {"point in the solid half", true, [&](float x) { return right->CollidePoint(PoseAt(right, x, 0), at(x, 4), 1); }},
    };
    int wrong = 0;
    // Past 2^24 float steps are 2 (16777220, 2e7) and 4 (5e7): every offset above is a multiple.
    for (float x : {20.0f, 16777220.0f, 2e7f, 5e7f})
      for (bool whole : {false, true}) {
        WholeNumberBounds(whole);
        for (const Case& c : cases)
          if (c.test(x) != c.hit) {
            fprintf(stderr, "wrong: %s at %.0f%s\n", c.what, double(x), whole ? ", whole-number bounds" : "");
            ++wrong;
          }
        WholeNumberBounds(false);
      }
    // Whole-number bounds sample at points, so a run that ends at INT32_MAX has to end too.
    WholeNumberBounds(true);
    const bool far = full->CollideSpriteIntegerBounds(PoseAt(full, 3e9f, 0), full, PoseAt(full, 3e9f, 0)) &&
                     !first->CollideSpriteIntegerBounds(PoseAt(first, 3e9f, 0), last, PoseAt(last, 3e9f, 0));
    if (!far) fprintf(stderr, "wrong: whole-number bounds at the same position past the int32 range\n"), ++wrong;
    WholeNumberBounds(false);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (float x : {3e9f, -3e9f, 1e30f, -1e30f, inf, -inf, nan})
      for (bool whole : {false, true}) {
        WholeNumberBounds(whole);
        for (const Case& c : cases) (void)c.test(x);
        WholeNumberBounds(false);
      }
    fflush(stderr);
    _exit(wrong == 0 ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// Where a mask pixel covers many room pixels, the tests read one sample of each run of samples on
// the same pixels; the answer must be the one every sample gives. At scales where reading every
// sample is still quick, both ways are asked over placements that overlap wholly, partly, at
// fractions of a pixel and over masks with holes, mirrored and not, in both bounds modes.
TEST_F(SpriteCollisionTest, RunsOfSamplesAtBigScalesAnswerAsEverySampleDoes) {
  CSprite* ring = Keep(SpriteFromFrames({{"####", "#..#", "####"}}));
  CSprite* diagonal = Keep(SpriteFromFrames({{"#..", ".#.", "..#"}}));
  CSprite* corner = Keep(SpriteFromFrames({{"..", ".#"}}));
  auto meet = [](CSprite* a, const SpritePose& pa, CSprite* b, const SpritePose& pb) {
    return Options_Get().integerBoundingBoxes ? a->CollideSpriteIntegerBounds(pa, b, pb) : a->CollideSprite(pa, b, pb);
  };
  // Both ways: runs where they pay, and every sample.
  auto both = [](const std::function<bool()>& test, bool* dense) {
    Collision_DenseOnly = true;
    *dense = test();
    Collision_DenseOnly = false;
    return test();
  };
  struct Scale {
    float x, y;
  };
  const Scale scales[] = {{300, 300}, {1000, 40}, {-700, 300}, {300, -700}, {-300, -300}};
  const Scale others[] = {{300, 300}, {-200, 250}, {3, 3}, {1, 1}};
  const float offsets[] = {-0.9f, -0.3f, 0.0f, 0.26f, 0.5f, 0.83f};
  int hits = 0, misses = 0, compared = 0;
  for (bool whole : {false, true}) {
    WholeNumberBounds(whole);
    for (CSprite* b : {ring, diagonal, corner})
      for (const Scale& sa : scales)
        for (const Scale& sb : others)
          for (float fx : offsets)
            for (float fy : {0.0f, 0.41f, -0.6f}) {
              // B moved by a share of A's size, and a fraction of a room pixel off the grid.
              const float x = 100.37f + fx * 4 * std::fabs(sa.x), y = -50.61f + fy * 3 * std::fabs(sa.y);
              const SpritePose pa = PoseAt(ring, 100.37f, -50.61f, sa.x, sa.y), pb = PoseAt(b, x, y, sb.x, sb.y);
              bool dense = false;
              const bool runs = both([&] { return meet(ring, pa, b, pb); }, &dense);
              EXPECT_EQ(runs, dense) << (whole ? "whole-number bounds, " : "") << "scales " << sa.x << "," << sa.y
                                     << " and " << sb.x << "," << sb.y << ", offset " << fx << "," << fy;
              (dense ? hits : misses)++;
              ++compared;
            }
  }
  WholeNumberBounds(false);
  // The shapes against the ring, scaled: rectangles, ellipses and lines over parts of it.
  for (const Scale& sa : scales) {
    const SpritePose pa = PoseAt(ring, 100, -50, sa.x, sa.y);
    const float w = 4 * std::fabs(sa.x), h = 3 * std::fabs(sa.y), l = pa.box.left, t = pa.box.top;
    for (float f0 : {-0.2f, 0.1f, 0.3f, 0.55f})
      for (float f1 : {0.2f, 0.45f, 0.7f, 1.1f}) {
        const float x1 = std::round(l + f0 * w), y1 = std::round(t + f0 * h), x2 = std::round(l + f1 * w),
                    y2 = std::round(t + (1.0f - f1) * h);
        const float top = std::min(y1, y2), bottom = std::max(y1, y2);
        bool dense = false;
        EXPECT_EQ(both([&] { return ring->CollideRectangle(pa, x1, top, x2, bottom); }, &dense), dense);
        (dense ? hits : misses)++;
        EXPECT_EQ(both([&] { return ring->CollideEllipse(pa, x1, top, x2, bottom); }, &dense), dense);
        (dense ? hits : misses)++;
        for (bool steep : {false, true}) {
          const int32_t a1 = int32_t(x1), b1 = int32_t(y1), a2 = steep ? int32_t(x1 + (x2 - x1) / 8) : int32_t(x2),
                        b2 = steep ? int32_t(y2) : int32_t(y1 + (y2 - y1) / 8);
          EXPECT_EQ(both([&] { return ring->CollideLine(pa, a1, b1, a2, b2); }, &dense), dense);
          (dense ? hits : misses)++;
        }
        compared += 4;
      }
  }
  // The table holds both answers.
  EXPECT_GT(hits, compared / 10);
  EXPECT_GT(misses, compared / 10);
}

// Scales so big that a walk of every sample of the overlap would not end (or not for hours): each
// test ends at once, and where the geometry is the same in units of the scale (a piece inside the
// ring's hole, a piece on the ring) it answers as at a scale of 1000. Mirrored axes, NaN, the
// infinities and an INT32_MAX scale end too. A child process that an alarm ends runs them (a
// bound far past the child's time anywhere, Test_EndIfHung), so a test that never ends fails
// instead of hanging the program.
TEST_F(SpriteCollisionTest, PreciseTestsAtHugeScalesEndAndAnswerAsAtBigOnes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [this] {
    Test_EndIfHung();
    CSprite* ring = Keep(SpriteFromFrames({{"###", "#.#", "###"}}));
    CSprite* dot = Keep(SpriteFromFrames({{"#"}}));
    auto meet = [](CSprite* a, const SpritePose& pa, CSprite* b, const SpritePose& pb) {
      return Options_Get().integerBoundingBoxes ? a->CollideSpriteIntegerBounds(pa, b, pb) : a->CollideSprite(pa, b, pb);
    };
    // The ring at scale (S, T), its top left corner at the origin whatever the signs; the dot at
    // half the scale over (cx, cy), in units of |S| and |T|.
    auto ringPose = [&](float S, float T) { return PoseAt(ring, S < 0 ? -3 * S : 0, T < 0 ? -3 * T : 0, S, T); };
    auto dotPose = [&](float S, float T, float cx, float cy) {
      const float hx = S / 2, hy = T / 2;
      return PoseAt(dot, cx * std::fabs(S) - std::fabs(hx) / 2 + (hx < 0 ? -hx : 0),
                    cy * std::fabs(T) - std::fabs(hy) / 2 + (hy < 0 ? -hy : 0), hx, hy);
    };
    int wrong = 0;
    auto expect = [&](bool got, bool want, const char* what, float S, float T) {
      if (got == want) return;
      fprintf(stderr, "wrong: %s at scales %g, %g%s\n", what, double(S), double(T),
              Options_Get().integerBoundingBoxes ? ", whole-number bounds" : "");
      ++wrong;
    };
    for (float size : {1000.0f, 1e5f, 1e8f, 3e9f, 2147483647.0f, 1e30f})
      for (float sx : {1.0f, -1.0f})
        for (float sy : {1.0f, -1.0f})
          // Whole-number bounds sample at points held to the int32 range: asked where the ring lies in it.
          for (bool whole : {false, true}) {
            if (whole && size > 1e8f) continue;
            WholeNumberBounds(whole);
            const float S = sx * size, T = sy * size;
            expect(meet(ring, ringPose(S, T), dot, dotPose(S, T, 1.5f, 1.5f)), false, "a dot in the hole", S, T);
            expect(meet(ring, ringPose(S, T), dot, dotPose(S, T, 0.5f, 1.5f)), true, "a dot on the left side", S, T);
            expect(meet(dot, dotPose(S, T, 2.5f, 0.5f), ring, ringPose(S, T)), true, "a dot on the corner", S, T);
            // Shapes take whole-number points in the int32 range: the hole is asked where it lies there.
            if (size <= 1e5f) {
              const SpritePose pr = ringPose(S, T);
              const float a = 1.2f * size, b = 1.8f * size;
              expect(ring->CollideRectangle(pr, a, a, b, b), false, "a rectangle in the hole", S, T);
              expect(ring->CollideRectangle(pr, a, 0.2f * size, b, b), true, "a rectangle over the top", S, T);
              expect(ring->CollideEllipse(pr, a, a, b, b), false, "an ellipse in the hole", S, T);
              expect(ring->CollideEllipse(pr, 0.5f * size, a, b, b), true, "an ellipse over the left side", S, T);
              expect(ring->CollideLine(pr, int32_t(a), int32_t(a), int32_t(b), int32_t(b)), false, "a line in the hole", S, T);
              expect(ring->CollideLine(pr, int32_t(a), int32_t(a), int32_t(3 * size), int32_t(b)), true, "a line out of it", S, T);
              expect(ring->CollidePoint(pr, int32_t(1.5f * size), int32_t(1.5f * size)), false, "a point in the hole", S, T);
            }
            WholeNumberBounds(false);
          }
    // Whatever these answer, they end: both scales huge and of either sign, NaN and the infinities,
    // for every test, the shapes over the whole int32 range.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float ends[] = {1e30f, -1e30f, 1e5f, -1e5f, 3e9f, 2147483647.0f, inf, -inf, nan};
    const float lo = -2147483648.0f, hi = 2147483647.0f;
    for (float S : ends)
      for (float T : ends)
        for (bool whole : {false, true}) {
          WholeNumberBounds(whole);
          const SpritePose pr = PoseAt(ring, 0, 0, S, T);
          (void)meet(ring, pr, ring, PoseAt(ring, 7, -3, T, S));
          (void)meet(ring, pr, dot, PoseAt(dot, 1, 1, S, S));
          (void)ring->CollideRectangle(pr, lo, lo, hi, hi);
          (void)ring->CollideEllipse(pr, lo, lo, hi, hi);
          (void)ring->CollideLine(pr, INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX);
          (void)ring->CollideLine(pr, INT32_MIN + 1, INT32_MIN, INT32_MAX, INT32_MAX);
          WholeNumberBounds(false);
        }
    fflush(stderr);
    _exit(wrong == 0 ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}



// A pose of `s` turned by `angle` at scale (S, T), placed so that its pixel point (u, v) lies at
// room point (x, y); its box the turned image's, worked out in double.
SpritePose TurnedPose(const CSprite* s, double u, double v, float S, float T, float angle, double x, double y) {
  const double a = -double(angle) * 3.141592653589793 / 180.0, sn = std::sin(a), cs = std::cos(a);
  // Sprite offsets from the origin to room offsets: the inverse of the test's turn.
  auto room = [&](double pu, double pv, double* rx, double* ry) {
    const double lu = (pu - s->xorigin) * S, lv = (pv - s->yorigin) * T;
    *rx = lu * cs - lv * sn;
    *ry = lu * sn + lv * cs;
  };
  double dx, dy;
  room(u, v, &dx, &dy);
  const double px = x - dx, py = y - dy;
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (double cu : {0.0, double(s->width)})
    for (double cv : {0.0, double(s->height)}) {
      room(cu, cv, &dx, &dy);
      l = std::min(l, px + dx), r = std::max(r, px + dx), t = std::min(t, py + dy), b = std::max(b, py + dy);
    }
  return SpritePose{0, {float(l), float(t), float(r), float(b)}, float(px), float(py), S, T, angle};
}


// Turned sprites scaled so hugely that a walk of every sample of their overlap would not end:
// each test samples the masks at their own resolution, ends, and where the answer is clear-cut in
// units of a mask pixel (a dot deep in a hole five pixels wide, a dot on a side, a piece far off)
// answers as the same geometry at a scale of 100, where every test still reads every sample.
// Mirrored axes, NaN and the infinities end too. A child process that an alarm ends runs them (a
// bound far past the child's time anywhere, Test_EndIfHung), so a test that never ends fails.
TEST_F(SpriteCollisionTest, TurnedPreciseTestsAtHugeScalesEndAndAnswerAsAtBigOnes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [this] {
    Test_EndIfHung();
    // A ring two pixels thick round a hole of 5 x 5 pixels (2..6 on both axes), origin at its middle.
    CSprite* ring = Keep(SpriteFromFrames({{"#########", "#########", "##.....##", "##.....##", "##.....##",
                                            "##.....##", "##.....##", "#########", "#########"}},
                                           4, 4));
    CSprite* dot = Keep(SpriteFromFrames({{"#"}}));
    auto meet = [](CSprite* a, const SpritePose& pa, CSprite* b, const SpritePose& pb) {
      return Options_Get().integerBoundingBoxes ? a->CollideSpriteIntegerBounds(pa, b, pb) : a->CollideSprite(pa, b, pb);
    };
    int wrong = 0;
    auto expect = [&](bool got, bool want, const char* what, float S, float T, float angle) {
      if (got == want) return;
      fprintf(stderr, "wrong: %s at scales %g, %g turned %g%s\n", what, double(S), double(T), double(angle),
              Options_Get().integerBoundingBoxes ? ", whole-number bounds" : "");
      ++wrong;
    };
    for (float angle : {30.0f, 45.0f, 90.5f})
      for (float size : {100.0f, 1e5f, 3e9f, 2147483647.0f, 1e30f})
        for (float sx : {1.0f, -1.0f})
          for (float sy : {1.0f, -1.0f})
            for (bool whole : {false, true}) {
              // Whole-number bounds sample at points held to the int32 range: asked where the ring lies in it.
              if (whole && size > 1e5f) continue;
              WholeNumberBounds(whole);
              const float S = sx * size, T = sy * size;
              // The ring's middle at the origin; the dot at half the ring's scale, its middle placed
              // in pixel units of the ring, turned the other way.
              const SpritePose pr = TurnedPose(ring, 4.5, 4.5, S, T, angle, 0, 0);
              auto dotAt = [&](double u, double v) {
                const double a = -double(angle) * 3.141592653589793 / 180.0, sn = std::sin(a), cs = std::cos(a);
                const double lu = (u - 4.5) * S, lv = (v - 4.5) * T;
                return TurnedPose(dot, 0.5, 0.5, S / 2, T / 2, -angle, lu * cs - lv * sn, lu * sn + lv * cs);
              };
              expect(meet(ring, pr, dot, dotAt(4.5, 4.5)), false, "a dot in the hole", S, T, angle);
              expect(meet(dot, dotAt(4.5, 4.5), ring, pr), false, "the hole about a dot", S, T, angle);
              expect(meet(ring, pr, dot, dotAt(1.0, 4.5)), true, "a dot on the left side", S, T, angle);
              expect(meet(dot, dotAt(7.9, 7.9), ring, pr), true, "a dot on the corner", S, T, angle);
              expect(meet(ring, pr, dot, dotAt(30, -20)), false, "a dot far off", S, T, angle);
              expect(meet(ring, pr, ring, TurnedPose(ring, 4.5, 4.5, T, S, angle + 7, 0.3 * size, 0)), true,
                     "two rings over each other", S, T, angle);
              // Shapes take whole-number points in the int32 range: asked where the ring lies in it.
              if (size <= 1e5f && !whole) {
                const float a = -0.4f * size, b = 0.4f * size;
                expect(ring->CollideRectangle(pr, a, a, b, b), false, "a rectangle in the hole", S, T, angle);
                expect(ring->CollideRectangle(pr, a, a, 4 * size, b), true, "a rectangle across a side", S, T, angle);
                expect(ring->CollideEllipse(pr, a, a, b, b), false, "an ellipse in the hole", S, T, angle);
                expect(ring->CollideEllipse(pr, -5 * size, a, b, b), true, "an ellipse across a side", S, T, angle);
                expect(ring->CollideLine(pr, int32_t(a), int32_t(a), int32_t(b), int32_t(b * 0.9f)), false,
                       "a line in the hole", S, T, angle);
                expect(ring->CollideLine(pr, int32_t(a), int32_t(a), int32_t(6 * size), int32_t(b)), true,
                       "a line out of it", S, T, angle);
                expect(ring->CollideLine(pr, int32_t(a), int32_t(a * 0.9f), int32_t(b), int32_t(6 * size)), true,
                       "a steep line out of it", S, T, angle);
              }
              WholeNumberBounds(false);
            }
    // Whatever these answer, they end: both scales huge and of either sign, NaN and the
    // infinities, turned, for every test, the shapes over the whole int32 range. A ring of 3 x 3
    // pixels does here: what would not end is a walk at these scales, whatever the masks, and a
    // walk that ends reads fewer samples over smaller masks.
    CSprite* small = Keep(SpriteFromFrames({{"###", "#.#", "###"}}, 1, 1));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float ends[] = {1e30f, -1e30f, 1e5f, -1e5f, 3e9f, 2147483647.0f, inf, -inf, nan};
    const float lo = -2147483648.0f, hi = 2147483647.0f;
    for (float angle : {30.0f, 90.5f, nan})
      for (float S : ends)
        for (float T : ends)
          for (bool whole : {false, true}) {
            WholeNumberBounds(whole);
            const SpritePose pr = TurnedPose(small, 1.5, 1.5, S, T, angle, 0, 0);
            // Boxes over the whole room, and over the int32 range, whatever the poses work out.
            SpritePose wide = pr, ranged = pr;
            wide.box = {-1e30f, -1e30f, 1e30f, 1e30f};
            ranged.box = {lo, lo, hi, hi};
            for (const SpritePose& p : {pr, wide, ranged}) {
              (void)meet(small, p, small, [&] { SpritePose q = wide; q.xscale = T, q.yscale = S; return q; }());
              (void)meet(small, p, dot, [&] { SpritePose q = ranged; q.angle = -angle; return q; }());
              (void)small->CollideRectangle(p, lo, lo, hi, hi);
              (void)small->CollideEllipse(p, lo, lo, hi, hi);
              (void)small->CollideLine(p, INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX);
              (void)small->CollideLine(p, INT32_MIN + 1, INT32_MIN, INT32_MAX, INT32_MAX);
            }
            WholeNumberBounds(false);
          }
    fflush(stderr);
    _exit(wrong == 0 ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

}  // namespace
