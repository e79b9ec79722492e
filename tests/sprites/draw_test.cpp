// Sprite drawing: frame selection in every drawing operation, culling against the view, the
// dispatch by kind, the refusals and failure texts, and pixels of frames, scale, rotation and
// blend colour painted from what the recording display received.
#include <cmath>
#include <functional>
#include <string>

#include "runtime/core/error_report.h"
#include "runtime/sprites/skeleton.h"
#include "tests/sprites/draw_fixture.h"

using namespace spritedraw;

namespace {

// Four 16 x 16 frames side by side on a 64 x 16 page: frame i is one colour, with its right half
// a darker shade so that turns and mirrors show.
uint32_t FrameColour(int32_t x, int32_t) {
  static const uint32_t kFrames[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu};
  const uint32_t c = kFrames[x / 16];
  return (x % 16) < 8 ? c : (c & 0xFF7F7F7Fu);
}

// What the instance drawing operations are given of the instance drawn.
SpriteInstanceState g_instance;
CInstance* const kInstance = reinterpret_cast<CInstance*>(uintptr_t(0x1000));

class SpriteDrawing : public SpriteDrawTest {
 protected:
  void SetUp() override {
    SpriteDrawTest::SetUp();
    page = Page(64, 16, FrameColour);
    strip = Strip(page, 4, 16, 16);
    g_instance = SpriteInstanceState{0, 100, 100, 1, 1, 0, 0xFFFFFF, 1};
    g_instance.instance = kInstance;
  }
  // The frame the last draw showed, read from the smallest u it used.
  int DrawnFrame() {
    auto d = Drawn();
    if (d.empty() || d[0].v24.empty()) return -1;
    float u = 1;
    for (const Vertex24& v : d[0].v24) u = std::min(u, v.u);
    return int(u * 64.0f + 0.01f) / 16;
  }
  int32_t page = -1;
  CSprite* strip = nullptr;
};

TEST_F(SpriteDrawing, EveryOperationWrapsItsFrameIndex) {
  using Draw = std::function<void(const CSprite*, float)>;
  const Draw ext = [](const CSprite* s, float i) { s->DrawExt(i, 100, 100, 1, 1, 0, 0xFFFFFF, 1); };
  const Draw simple = [](const CSprite* s, float i) { s->DrawSimple(i, 100, 100); };
  const Draw instance = [](const CSprite* s, float i) { g_instance.imageIndex = i, s->DrawInstance(g_instance); };
  const Draw instanceSimple = [](const CSprite* s, float i) {
    g_instance.imageIndex = i, s->DrawInstanceSimple(g_instance);
  };
  const Draw stretched = [](const CSprite* s, float i) { s->DrawStretched(int32_t(i), 10, 10, 40, 20, 0xFFFFFF, 1); };
  const Draw part = [](const CSprite* s, float i) { s->DrawPart(int32_t(i), 0, 0, 8, 8, 10, 10, 1, 1, 0xFFFFFF, 1); };
  const Draw general = [](const CSprite* s, float i) {
    s->DrawGeneral(int32_t(i), 0, 0, 16, 16, 10, 10, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
  };
  const Draw pos = [](const CSprite* s, float i) {
    s->DrawPos(int32_t(i), 0, 0, 16, 0, 16, 16, 0, 16, 0xFFFFFFFFu, 1);
  };
  const Draw tiled = [](const CSprite* s, float i) {
    s->DrawTiled(int32_t(i), 0, 0, 1, 1, true, true, 0, 0, 32, 32, 0xFFFFFF, 1);
  };
  struct Case {
    const char* op;
    Draw draw;
    float subimg;
    int frame;
  } cases[] = {
      {"ext", ext, -0.5f, 3},  {"ext", ext, 5, 1},          {"ext", ext, -1, 3},      {"ext", ext, 3.9f, 3},
      {"simple", simple, -0.5f, 0}, {"simple", simple, 5.7f, 1}, {"simple", simple, -5, 3},
      {"instance", instance, -0.5f, 0}, {"instance", instance, 6.5f, 2},
      {"instance simple", instanceSimple, -1.5f, 3}, {"instance simple", instanceSimple, 9, 1},
      {"stretched", stretched, -1, 3}, {"stretched", stretched, 5, 1},
      {"part", part, -1, 3},     {"part", part, -6, 2},       {"general", general, -1, 3},
      {"general", general, 4, 0}, {"pos", pos, -2, 2},        {"pos", pos, 7, 3},
      {"tiled", tiled, -1, 3},   {"tiled", tiled, 5, 1},
      // Values no frame number can hold still give a frame (not undefined behaviour).
      {"ext", ext, 1e30f, 0},    {"simple", simple, std::nanf(""), 0},  {"instance", instance, -1e30f, 0},
  };
  for (const Case& c : cases) {
    c.draw(strip, c.subimg);
    EXPECT_EQ(DrawnFrame(), c.frame) << c.op << " " << c.subimg;
  }
  EXPECT_EQ(Printed(), "");
}

TEST_F(SpriteDrawing, CullingUsesTheBoundingRadiusScaledUnlessSwitchedOff) {
  CSprite* s = Strip(page, 4, 32, 32, 16, 16);
  ASSERT_EQ(s->boundingRadius, 23);
  s->DrawExt(0, -30, 100, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(Drawn().empty()) << "radius 23 at x = -30 lies left of the view";
  s->DrawExt(0, -30, 100, 2, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Drawn().size(), 1u) << "radius 46 reaches into it";
  s->DrawExt(0, -30, 100, -3, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Drawn().size(), 1u) << "the larger scale by size counts";
  s->DrawSimple(0, -30, 100);
  g_instance.x = -30;
  s->DrawInstance(g_instance);
  s->DrawInstanceSimple(g_instance);
  s->DrawGeneral(0, 0, 0, 16, 16, -40, 100, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
  EXPECT_TRUE(Drawn().empty());
  // The view moved: the same place is now inside it.
  Graphics_Set2DView(-100, 0, 640, 480, 0);
  s->DrawExt(0, -30, 100, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Drawn().size(), 1u);
  Graphics_Set2DView(0, 0, 640, 480, 0);
  // The world matrix moves the point before the test.
  Matrix44 shift = Matrix44::Identity();
  shift.m[12] = 100;
  Graphics_SetMatrix(MATRIX_WORLD, shift);
  s->DrawExt(0, -30, 100, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Drawn().size(), 1u);
  Graphics_SetMatrix(MATRIX_WORLD, Matrix44::Identity());
  // (Under a view turned a little, so that quads wholly outside it still reach the device: under
  // an unturned one they are left out as they are made, after the culling tested here.)
  Graphics_Set2DView(0, 0, 640, 480, 0.01f);
  g_SkipVisibleAreaTest = true;
  s->DrawExt(0, -30, 100, 1, 1, 0, 0xFFFFFF, 1);
  s->DrawSimple(0, -30, 100);
  s->DrawInstance(g_instance);
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].Count(), 18u) << "nothing culled while the switch is set";
  EXPECT_FALSE(Sprite_IsSphereVisible(700, 100, 0, 50));
  EXPECT_TRUE(Sprite_IsSphereVisible(680, 100, 0, 50));
}

TEST_F(SpriteDrawing, SequencesStretchedSizesAndKindsThatDrawNothing) {
  TdObjectBase* seq = ObjectWorld_NewStruct();
  strip->sequence = seq;
  strip->DrawExt(-1, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  strip->DrawSimple(-1, 100, 100);
  strip->DrawStretched(-1, 0, 0, 10, 10, 0xFFFFFF, 1);
  strip->DrawPart(-1, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1);
  strip->DrawTiled(-1, 0, 0, 1, 1, true, true, 0, 0, 32, 32, 0xFFFFFF, 1);
  EXPECT_TRUE(Drawn().empty()) << "a sprite with a sequence draws nothing for a negative subimg";
  g_instance.imageIndex = -1;
  strip->DrawInstance(g_instance);
  EXPECT_EQ(DrawnFrame(), 3) << "the instance operations still draw";
  strip->sequence = nullptr;

  for (auto [w, h] : {std::pair{0.0f, 10.0f}, {10.0f, -1.0f}, {-5.0f, -5.0f}})
    strip->DrawStretched(0, 0, 0, w, h, 0xFFFFFF, 1);
  EXPECT_TRUE(Drawn().empty());

  // A vector sprite goes to the vector drawing; the part and general forms ignore it silently.
  CSprite* vec = VectorSquare(16);
  vec->DrawPart(0, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1);
  vec->DrawGeneral(0, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1);
  vec->DrawPos(0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1);
  EXPECT_TRUE(Drawn().empty());
  const auto span = [](const std::vector<DrawnBatch>& d) {
    float lo = 1e9f, hi = -1e9f;
    for (const DrawnBatch& b : d)
      for (const Vertex16& v : b.v16) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    return std::pair{lo, hi};
  };
  vec->DrawStretched(0, 0, 0, 64, 16, 0xFFFFFF, 1);
  EXPECT_EQ(span(Drawn()), (std::pair{0.0f, 64.0f})) << "stretched four times across";
  vec->DrawSimple(0, 10, 10);
  EXPECT_EQ(span(Drawn()), (std::pair{10.0f, 26.0f}));
  EXPECT_EQ(Printed(), "");
}

TEST_F(SpriteDrawing, NineSliceSpritesAreRefusedWhereTheyCannotBeHonoured) {
  auto* n = new CNineSliceData();
  n->left = n->right = n->top = n->bottom = 4;
  n->enabled = true;
  strip->SetNineSlice(n);
  const std::function<void()> refused[] = {
      [&] { strip->DrawTiled(0, 0, 0, 1, 1, true, true, 0, 0, 32, 32, 0xFFFFFF, 1); },
      [&] { strip->DrawPart(0, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1); },
      [&] { strip->DrawGeneral(0, 0, 0, 4, 4, 10, 10, 1, 1, 0, 0, 0, 0, 0, 1); },
      [&] { strip->DrawPos(0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1); },
  };
  for (const auto& draw : refused) {
    bool raised = false;
    try {
      draw();
    } catch (const TdBDLException&) {
      raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_STREQ(Error_LastReport(), "This function can't be used to draw sprites that have nine-slice drawing enabled");
  }
  EXPECT_TRUE(Drawn().empty());
  // The others draw it as nine slices (54 vertices), stretched ignoring the origin.
  strip->DrawExt(0, 100, 100, 2, 2, 0, 0xFFFFFF, 1);
  strip->DrawStretched(0, 10, 10, 40, 40, 0xFFFFFF, 1);
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].Count(), 108u);
  n->enabled = false;
  strip->DrawTiled(0, 0, 0, 1, 1, true, true, 0, 0, 16, 16, 0xFFFFFF, 1);
  EXPECT_EQ(Drawn().size(), 1u) << "a disabled nine-slice is a plain sprite";
}

TEST_F(SpriteDrawing, FailuresArePrintedWithTheSpriteName) {
  MM_FREE(strip->frames[2]);
  strip->frames[2] = nullptr;  // an offset of 0 in the file
  struct Case {
    std::function<void()> draw;
    const char* text;
  } cases[] = {
      {[&] { strip->DrawExt(2, 100, 100, 1, 1, 0, 0xFFFFFF, 1); }, "Error attempting to draw sprite spr_strip\n"},
      {[&] { g_instance.imageIndex = 2, strip->DrawInstance(g_instance); }, "Error attempting to draw sprite (3) spr_strip\n"},
      {[&] { strip->DrawSimple(2, 100, 100); }, "Error attempting to draw sprite (7) spr_strip\n"},
      {[&] { strip->DrawStretched(2, 0, 0, 4, 4, 0xFFFFFF, 1); }, "Error attempting to draw sprite (10) spr_strip\n"},
      {[&] { strip->DrawPart(2, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1); }, "Error attempting to draw sprite (12) spr_strip\n"},
      {[&] { strip->DrawPos(2, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1); }, "Error attempting to draw sprite (5) spr_strip\n"},
      {[&] { strip->DrawTiled(2, 0, 0, 1, 1, true, true, 0, 0, 8, 8, 0, 1); },
       "Error attempting to draw sprite (16) spr_strip\n"},
  };
  for (const Case& c : cases) {
    c.draw();
    EXPECT_EQ(Printed(), c.text);
  }
  // Frames that exist only as textures: a freed texture fails the texture routine.
  auto* t = new CSprite();
  owned.push_back(t);
  t->name = "spr_made";
  t->frameCount = 1;
  t->textureCount = 1;
  t->textures = static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t), false));
  t->textures[0] = -1;
  t->DrawSimple(0, 10, 10);
  EXPECT_EQ(Printed(), "Error attempting to draw sprite (6) spr_made\n");
  g_instance.imageIndex = 0;
  t->DrawInstanceSimple(g_instance);
  EXPECT_EQ(Printed(), "Error attempting to draw sprite (8) spr_made\n");
  EXPECT_TRUE(Drawn().empty());
}

// A skeleton that records how it was drawn.
struct DrawnSkeleton {
  float position = -1;
  CInstance* currentDuring = nullptr;
  CSkeletonInstance* state = nullptr;
};
DrawnSkeleton g_skeletonDraw;

class FakeSkeletonState : public CSkeletonInstance {
 public:
  const CSkeletonSprite* Data() const override { return nullptr; }
  CSkeletonInstance* Clone() const override { return nullptr; }
  int32_t GetFrameCount(const CSprite*, int32_t track) override { return track == 0 ? 10 : 0; }
  bool GetBoundingBox(SpriteBox*, const SkeletonPose&, const CSprite*) override { return false; }
  bool UpdatePose(const SkeletonPose&, const CSprite*) override { return false; }
  bool CollidePoint(const SkeletonPose&, float, float) override { return false; }
  bool CollideRectangle(const SkeletonPose&, float, float, float, float) override { return false; }
  bool CollideEllipse(const SkeletonPose&, float, float, float, float) override { return false; }
  bool CollideLine(const SkeletonPose&, float, float, float, float) override { return false; }
  bool CollideSkeleton(const SkeletonPose&, CSkeletonInstance*, const SkeletonPose&) override { return false; }
  bool CollideMask(const SkeletonPose&, const CSprite*, const SpriteBox&, const SkeletonPose&) override {
    return false;
  }
};
FakeSkeletonState g_state;

class FakeSkeleton : public CSkeletonSprite {
 public:
  CSkeletonInstance* CreateInstance() const override { return nullptr; }
  void DrawForInstance(CSkeletonInstance* state, float position, float, float, float, float, float, uint32_t,
                       float) const override {
    g_skeletonDraw = {position, Skeleton_CurrentDraw().instance, state};
  }
  float FirstAnimationDuration() const override { return 2.0f; }
};

TEST_F(SpriteDrawing, SkeletonsDrawAtTheirAnimationPositionWithTheInstanceCurrentOnlyDuringTheDraw) {
  auto* s = new CSprite();
  owned.push_back(s);
  s->kind = SPRITE_KIND_SKELETON;
  s->frameCount = 2147483647;
  s->skeleton = new FakeSkeleton();
  s->playbackSpeed = 5;
  g_instance.skeleton = &g_state;
  g_instance.imageIndex = 12.5;
  g_instance.x = -5000;  // skeletons are never culled
  s->DrawInstance(g_instance);
  EXPECT_FLOAT_EQ(g_skeletonDraw.position, 2.5f) << "image_index wrapped into the track's 10 frames";
  EXPECT_EQ(g_skeletonDraw.currentDuring, kInstance);
  EXPECT_EQ(g_skeletonDraw.state, &g_state);
  EXPECT_EQ(Skeleton_CurrentDraw().instance, nullptr);
  s->DrawInstanceSimple(g_instance);
  EXPECT_EQ(g_skeletonDraw.currentDuring, kInstance);
  EXPECT_EQ(Skeleton_CurrentDraw().instance, nullptr);
  // Without a current instance the position follows the playback speed: 5 frames a second over a
  // 2-second animation, wrapped into [0, 10), then times the game speed.
  s->DrawExt(13, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_FLOAT_EQ(g_skeletonDraw.position, 3.0f * float(g_RunnerFrame.targetFrameRate));
  EXPECT_EQ(g_skeletonDraw.state, nullptr);
  // With one, its state's frame count.
  Skeleton_CurrentDraw() = SkeletonDrawMark{kInstance, &g_state};
  s->DrawExt(13, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  Skeleton_CurrentDraw() = SkeletonDrawMark{};
  EXPECT_FLOAT_EQ(g_skeletonDraw.position, 3.0f);
  s->DrawSimple(7.5f, 0, 0);
  EXPECT_FLOAT_EQ(g_skeletonDraw.position, 7.5f) << "the simple draw hands the subimg over unchanged";
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(SpriteDrawing, PixelsOfFramesScaleRotationAndBlendColour) {
  CSprite* s = Strip(page, 4, 16, 16, 8, 8);
  // Frame 2 at (20, 20): blue left half, darker right half, centred on the origin.
  s->DrawExt(2, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
  Image img = Paint(40, 40);
  EXPECT_EQ(img.At(14, 20), 0xFFFF0000u);
  EXPECT_EQ(img.At(25, 20), 0xFF7F0000u);
  EXPECT_EQ(img.At(11, 20), 0u) << "nothing left of the frame";
  EXPECT_EQ(img.At(28, 20), 0u);
  // Twice as wide: 32 pixels from x = 4.
  s->DrawExt(0, 20, 20, 2, 1, 0, 0xFFFFFF, 1);
  img = Paint(40, 40);
  EXPECT_EQ(img.At(4, 20), 0xFF0000FFu);
  EXPECT_EQ(img.At(19, 20), 0xFF0000FFu);
  EXPECT_EQ(img.At(20, 20), 0xFF00007Fu);
  EXPECT_EQ(img.At(35, 20), 0xFF00007Fu);
  EXPECT_EQ(img.At(36, 20), 0u);
  EXPECT_EQ(img.At(20, 11), 0u) << "height unchanged";
  // A quarter turn counter-clockwise on screen: the right half goes up.
  s->DrawExt(0, 20, 20, 1, 1, 90, 0xFFFFFF, 1);
  img = Paint(40, 40);
  EXPECT_EQ(img.At(20, 14), 0xFF00007Fu);
  EXPECT_EQ(img.At(20, 25), 0xFF0000FFu);
  // Mirrored: the dark half on the left.
  s->DrawExt(0, 20, 20, -1, 1, 0, 0xFFFFFF, 1);
  img = Paint(40, 40);
  EXPECT_EQ(img.At(14, 20), 0xFF00007Fu);
  EXPECT_EQ(img.At(25, 20), 0xFF0000FFu);
  // The instance's blend colour and alpha multiply the frame: green through a cyan blend.
  g_instance = SpriteInstanceState{1.2, 20, 20, 1, 1, 0, 0xFFFF00 /* cyan, BBGGRR */, 0.5f};
  s->DrawInstance(g_instance);
  img = Paint(40, 40);
  EXPECT_EQ(img.At(14, 20), 0x7F00FF00u);
  g_instance.blend = 0x0000FF;  // red: nothing of the green frame stays
  s->DrawInstance(g_instance);
  img = Paint(40, 40);
  EXPECT_EQ(img.At(14, 20), 0x7F000000u);
}

}  // namespace
