// Pixel-exact collision tests of sprites: sprite against sprite in both bounds modes, the shape
// tests, and the tile tests.
#include "tests/sprites/sprite_fixture.h"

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

}  // namespace
