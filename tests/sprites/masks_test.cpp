// Collision masks and boxes of sprites: layout, lookup per frame, generation by kind, the box by
// bbox mode and tolerance, and the box an instance's scale gives.
#include "tests/sprites/sprite_fixture.h"

#include "runtime/graphics/texture_page.h"

using namespace spritetest;

namespace {

class MaskTest : public SpriteTest {};

TEST_F(MaskTest, MaskLayoutIsRowsOfWholeBytesLeftmostPixelInTheTopBit) {
  // Width 10: stride 2; pixel (9, 0) is bit 6 of byte 1 and (8, 3) bit 7 of byte 7.
  CSprite* s = Keep(SpriteFromFrames({{"#........#", "..........", "..........", "........#.", ".........."}}));
  ASSERT_EQ(s->MaskStride(), 2);
  const uint8_t* m = s->GetMaskBits(0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(m, m + 10), (std::vector<uint8_t>{0x80, 0x40, 0, 0, 0, 0, 0, 0x80, 0, 0}));
  EXPECT_TRUE(s->MaskPixel(9, 0, m));
  EXPECT_TRUE(s->MaskPixel(8, 3, m));
  EXPECT_FALSE(s->MaskPixel(8, 0, m));
  // Padding bits stay clear even where the frame is solid to its right edge.
  CSprite* full = Keep(SpriteFromFrames({{"##########"}}));
  EXPECT_EQ(full->GetMaskBits(0)[1], 0xC0);
  // Only alpha 0 is clear in a precise mask.
  CSprite* faint = Keep(SpriteFromFrames({{"1.9"}}));
  EXPECT_EQ(MaskRows(faint, faint->GetMaskBits(0)), (std::vector<std::string>{"#.#"}));
}

TEST_F(MaskTest, FramesFindTheirMaskBySeparateFlagAndWrap) {
  CSprite* s = Keep(SpriteFromFrames({{"#.."}, {".#."}, {"..#"}}));
  struct Case {
    int32_t frame;
    const char* row;
  } cases[] = {{0, "#.."}, {1, ".#."}, {2, "..#"}, {-1, "..#"}, {4, ".#."}, {-4, "..#"}};
  for (const Case& c : cases)
    EXPECT_EQ(MaskRows(s, s->GetMaskBits(c.frame))[0], c.row) << "frame " << c.frame;
  s->separateMasks = false;
  for (const Case& c : cases) EXPECT_EQ(MaskRows(s, s->GetMaskBits(c.frame))[0], "#..") << "frame " << c.frame;
}

TEST_F(MaskTest, SharedMasksAddFrameZerosShapeToEveryLaterFrame) {
  CSprite* s = Keep(SpriteFromFrames({{"#...", "...."}, {"....", "..#."}, {"...#", "...."}}));
  s->SetCollisionMask(false, BBOX_MODE_FULL, 0, 0, 0, 0, MASK_KIND_PRECISE, 0);
  ASSERT_EQ(s->generatedMaskCount, 3);
  EXPECT_EQ(MaskRows(s, s->generatedMasks[0].bytes), (std::vector<std::string>{"#...", "...."}));
  EXPECT_EQ(MaskRows(s, s->generatedMasks[1].bytes), (std::vector<std::string>{"#...", "..#."}));
  EXPECT_EQ(MaskRows(s, s->generatedMasks[2].bytes), (std::vector<std::string>{"#..#", "...."}));
  // The flag itself is unchanged: frame 2 still finds its own mask.
  EXPECT_TRUE(s->separateMasks);
  EXPECT_EQ(MaskRows(s, s->GetMaskBits(2))[0], "#..#");
}

TEST_F(MaskTest, RectangleKindDropsGeneratedMasksAndMakesNone) {
  CSprite* s = Keep(SpriteFromFrames({{"#.", ".#"}}));
  ASSERT_NE(s->GetMaskBits(0), nullptr);
  s->SetCollisionMask(true, BBOX_MODE_FULL, 0, 0, 0, 0, MASK_KIND_RECTANGLE, 0);
  EXPECT_EQ(s->GetMaskBits(0), nullptr);
  EXPECT_FALSE(s->ownsGeneratedMasks);
  EXPECT_EQ(s->generatedMaskCount, 0);
}

TEST_F(MaskTest, AutomaticBoxCountsAlphaAboveTheTolerance) {
  struct Case {
    uint32_t tolerance;
    SpriteBox box;
  } cases[] = {
      {0, {0, 0, 3, 2}},                  // every alpha of 1 or more
      {100u << 24, {1, 0, 3, 2}},         // alpha 112 ('4') and 252 ('9') only
      {200u << 24, {3, 2, 3, 2}},         // alpha 252 only
      {255u << 24, {0, 0, 0, 0}},         // nothing qualifies
  };
  for (const Case& c : cases) {
    CSprite* s = Keep(SpriteFromFrames({{"1..4.", ".....", ".4.9."}}));
    s->SetCollisionMask(true, BBOX_MODE_AUTOMATIC, 0, 0, 0, 0, MASK_KIND_PRECISE, c.tolerance);
    EXPECT_EQ(s->bboxLeft, c.box.left) << (c.tolerance >> 24);
    EXPECT_EQ(s->bboxTop, c.box.top) << (c.tolerance >> 24);
    EXPECT_EQ(s->bboxRight, c.box.right) << (c.tolerance >> 24);
    EXPECT_EQ(s->bboxBottom, c.box.bottom) << (c.tolerance >> 24);
    // Mask bits do not depend on the tolerance.
    EXPECT_EQ(MaskRows(s, s->GetMaskBits(0))[0], "#..#.");
  }
}

TEST_F(MaskTest, ManualBoxIsClampedToTheImageAndKeptAsReals) {
  CSprite* s = Keep(SpriteFromFrames({std::vector<std::string>(16, std::string(32, '#'))}));
  s->SetCollisionMask(true, BBOX_MODE_MANUAL, -5, 2.5f, 400, 9, MASK_KIND_RECTANGLE, 0);
  EXPECT_EQ(s->bboxMode, BBOX_MODE_MANUAL);
  EXPECT_EQ(s->bboxLeft, 0);
  EXPECT_EQ(s->bboxTop, 2.5f);
  EXPECT_EQ(s->bboxRight, 31);
  EXPECT_EQ(s->bboxBottom, 9);
}

TEST_F(MaskTest, EllipseAndDiamondAreInscribedInTheBox) {
  std::vector<std::string> blank(10, std::string(10, '.'));
  CSprite* e = Keep(SpriteFromFrames({blank}));
  e->SetCollisionMask(true, BBOX_MODE_FULL, 0, 0, 0, 0, MASK_KIND_ELLIPSE, 0);
  const uint8_t* m = e->GetMaskBits(0);
  EXPECT_TRUE(e->MaskPixel(0, 4, m));   // 0.81 + 0.01 < 1
  EXPECT_FALSE(e->MaskPixel(0, 0, m));
  EXPECT_TRUE(e->MaskPixel(4, 4, m));
  CSprite* d = Keep(SpriteFromFrames({blank}));
  d->SetCollisionMask(true, BBOX_MODE_FULL, 0, 0, 0, 0, MASK_KIND_DIAMOND, 0);
  m = d->GetMaskBits(0);
  EXPECT_FALSE(d->MaskPixel(0, 4, m));  // 0.9 + 0.1 is not below 1
  EXPECT_TRUE(d->MaskPixel(1, 4, m));
  EXPECT_EQ(MaskRows(d, m), (std::vector<std::string>{
                                "..........", "....##....", "...####...", "..######..", ".########.",
                                ".########.", "..######..", "...####...", "....##....", ".........."}));
  // An unknown kind gives empty masks.
  CSprite* u = Keep(SpriteFromFrames({{"##", "##"}}));
  u->SetCollisionMask(true, BBOX_MODE_FULL, 0, 0, 0, 0, 7, 0);
  EXPECT_EQ(MaskRows(u, u->GetMaskBits(0)), (std::vector<std::string>{"..", ".."}));
}

TEST_F(MaskTest, ShapeMasksStayInsideTheImageWhenTheBoxReachesPastIt) {
  // sprite_set_bbox stores a manual box as given and a later mask of another bbox mode keeps it.
  // The shape's pixels right of the image must not spill into the next row's first bytes.
  struct Case {
    int32_t kind;
    std::vector<std::string> rows;
  } cases[] = {
      {MASK_KIND_ELLIPSE, {".........#", "......####", "......####", ".........#"}},
      {MASK_KIND_DIAMOND, {"..........", ".........#", ".........#", ".........."}},
  };
  for (const Case& c : cases) {
    CSprite* s = Keep(SpriteFromFrames({std::vector<std::string>(4, std::string(10, '.'))}));
    s->SetBBoxMode(BBOX_MODE_MANUAL);
    s->SetBBox(6, 0, 25, 3);
    s->SetCollisionMask(true, 9, 0, 0, 0, 0, c.kind, 0);
    EXPECT_EQ(s->bboxRight, 25);  // mode 9 keeps the box
    const uint8_t* m = s->GetMaskBits(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MaskRows(s, m), c.rows) << "kind " << c.kind;
    for (int32_t y = 0; y < s->height; ++y) EXPECT_EQ(m[y * 2 + 1] & 0x3F, 0) << "padding of row " << y;
  }
}

TEST_F(MaskTest, BboxModeAndBoxSettersAcceptOnlyWhatTheyShould) {
  CSprite* s = Keep(SpriteFromFrames({{"....", ".##.", "...."}}));
  EXPECT_EQ(s->Box().left, 1);
  s->SetBBox(0, 0, 3, 2);  // mode 0: ignored
  EXPECT_EQ(s->bboxLeft, 1);
  for (int32_t bad : {3, -1}) {
    s->SetBBoxMode(bad);
    EXPECT_EQ(s->bboxMode, BBOX_MODE_AUTOMATIC) << bad;
  }
  s->SetBBoxMode(BBOX_MODE_FULL);
  EXPECT_EQ(s->bboxRight, 3);
  EXPECT_EQ(s->bboxBottom, 2);
  s->SetBBoxMode(BBOX_MODE_AUTOMATIC);
  EXPECT_EQ(s->bboxLeft, 1);
  EXPECT_EQ(s->bboxRight, 2);
  s->SetBBoxMode(BBOX_MODE_MANUAL);
  s->SetBBox(-7, 0.5f, 99, 1);  // stored unchecked
  EXPECT_EQ(s->bboxLeft, -7);
  EXPECT_EQ(s->bboxRight, 99);
}

TEST_F(MaskTest, CullRadiusIsTheFarthestCornerRoundedUp) {
  CSprite* s = Keep(BoxSprite(32, 32));
  s->ComputeCullRadius();
  EXPECT_EQ(s->boundingRadius, 46);
  s->xorigin = s->yorigin = 16;
  s->ComputeCullRadius();
  EXPECT_EQ(s->boundingRadius, 23);
}

TEST_F(MaskTest, InstanceBoxesForScaleMirrorAndBoundsMode) {
  CSprite* s = Keep(BoxSprite(32, 32, 16, 16));
  struct Case {
    bool whole;
    float xs, ys;
    SpriteBox box;
  } cases[] = {
      {false, 1, 1, {-16, -16, 16, 16}},  {true, 1, 1, {-16, -16, 15, 15}},
      {false, -2, 1, {-32, -16, 32, 16}}, {true, -2, 1, {-32, -16, 31, 15}},
      {false, 1, -0.5f, {-16, -8, 16, 8}}, {true, 0, 1, {0, -16, -1, 15}},
  };
  for (const Case& c : cases) {
    WholeNumberBounds(c.whole);
    SpriteBox b;
    s->ComputeInstanceBBox(&b, c.xs, c.ys);
    EXPECT_EQ(b.left, c.box.left) << c.whole << " " << c.xs << "," << c.ys;
    EXPECT_EQ(b.top, c.box.top) << c.whole << " " << c.xs << "," << c.ys;
    EXPECT_EQ(b.right, c.box.right) << c.whole << " " << c.xs << "," << c.ys;
    EXPECT_EQ(b.bottom, c.box.bottom) << c.whole << " " << c.xs << "," << c.ys;
  }
}

TEST_F(MaskTest, NineSliceInstanceBoxStretchesOnlyTheMiddle) {
  CSprite* s = Keep(BoxSprite(32, 32));
  s->nineSlice = new CNineSliceData();
  s->nineSlice->enabled = true;
  s->nineSlice->left = s->nineSlice->right = 8;
  s->nineSlice->top = s->nineSlice->bottom = 4;
  SpriteBox b;
  s->ComputeInstanceBBox(&b, 2, 3);  // full box: scaled whole
  EXPECT_EQ(b.right, 64);
  EXPECT_EQ(b.bottom, 96);
  // Box 4..27 (inside the borders' reach): the left edge stays in the border, the right edge
  // keeps its distance from the scaled right border.
  s->bboxLeft = 4;
  s->bboxRight = 27;
  s->ComputeInstanceBBox(&b, 2, 1);
  EXPECT_EQ(b.left, 4);
  EXPECT_EQ(b.right, 64 - 4);
  // A middle edge moves proportionally through the stretched middle: 16 of 8..24 is halfway.
  s->bboxLeft = 16;
  s->ComputeInstanceBBox(&b, 2, 1);
  EXPECT_EQ(b.left, 8 + 24);
}

TEST_F(MaskTest, OwnedFramesAreTrimmedToTheirVisiblePixels) {
  CSprite* s = Keep(SpriteFromFrames({{"....", ".#..", "..1."}, {"....", "....", "...."}}));
  s->ownsFrameList = true;
  s->frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * 2, true));
  for (int i = 0; i < 2; ++i) {
    s->frames[i] = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), true));
    s->frames[i]->sourceWidth = s->frames[i]->targetWidth = 4;
    s->frames[i]->sourceHeight = s->frames[i]->targetHeight = 3;
  }
  s->SetCollisionMask(true, BBOX_MODE_AUTOMATIC, 0, 0, 0, 0, MASK_KIND_PRECISE, 100u << 24);
  const TexturePageEntry& a = *s->frames[0];
  EXPECT_EQ(a.targetX, 1);
  EXPECT_EQ(a.targetY, 1);
  EXPECT_EQ(a.sourceWidth, 2);   // the faint pixel counts for the trim...
  EXPECT_EQ(a.sourceHeight, 2);
  EXPECT_EQ(s->bboxRight, 1);    // ...but not for the box above the tolerance
  const TexturePageEntry& b = *s->frames[1];
  EXPECT_EQ(b.targetWidth, 1);
  EXPECT_EQ(b.targetHeight, 1);
  EXPECT_EQ(s->GetFrameRect(0).right, 3);
  // A frame list the sprite does not own stops the whole operation.
  CSprite* t = Keep(SpriteFromFrames({{"#."}}));
  TexturePageEntry shared{};
  TexturePageEntry* list[1] = {&shared};
  t->frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof list, false));
  t->frames[0] = list[0];
  t->SetCollisionMask(true, BBOX_MODE_FULL, 0, 0, 0, 0, MASK_KIND_ELLIPSE, 0);
  EXPECT_EQ(t->GetMaskBits(0), nullptr);
  EXPECT_EQ(t->bboxMode, BBOX_MODE_AUTOMATIC);
  t->frames[0] = nullptr;
}

}  // namespace
