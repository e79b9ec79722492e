// Instance bounding boxes and the instance collision tests in both bounds modes: boxes for scale,
// mirroring and turning, the box stage's edges, turned rectangles, precise masks and skeleton
// shapes.
#include <cmath>
#include <limits>

#include "runtime/world/instances/instance_life.h"
#include "runtime/world/collision/oriented_box.h"
#include "runtime/sprites/skeleton.h"
#include "tests/world/collision_fixture.h"

using namespace collisiontest;

namespace {

enum { kBox32, kDiagonal, kBar, kNoMask, kSkeleton };

class BBoxTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    datafile::SpriteSpec diag = BoxSpec("spr_diagonal", 4, 4, 0, 0, 1);
    diag.masks = {datafile::MaskFromRows({"#...", ".#..", "..#.", "...#"})};
    datafile::SpriteSpec skeleton = BoxSpec("spr_skeleton_mask", 8, 8, 0, 0, 3);
    LoadWorld({}, {BoxSpec("spr_box32", 32, 32, 16, 16, 0), diag, BoxSpec("spr_bar", 20, 4, 10, 2, 2),
                   BoxSpec("spr_nomask", 4, 4, 0, 0, 1), skeleton});
  }
};

TEST_F(BBoxTest, BoxesForScaleMirrorAndAngleInBothModes) {
  struct Case {
    bool whole;
    float xs, ys, angle;
    std::vector<float> box;
  } cases[] = {
      {false, 1, 1, 0, {84, 84, 116, 116}},   {true, 1, 1, 0, {84, 84, 115, 115}},
      {false, -1, 1, 0, {84, 84, 116, 116}},  {true, -1, 1, 0, {84, 84, 115, 115}},
      {false, 2, 0.5f, 0, {68, 92, 132, 108}}, {true, 2, 0.5f, 0, {68, 92, 131, 107}},
      {true, 1, -1, 90, {84, 84, 115, 115}},  {false, 1, 1, 45, {77.37258f, 77.37258f, 122.62742f, 122.62742f}},
      {true, 0.49f, 1, 0, {92, 84, 107, 115}},  // 92.16 and 107.84 to nearest
  };
  for (const Case& c : cases) {
    WholeNumberBounds(c.whole);
    CInstance* i = Make(100, 100, kBox32);
    i->image_xscale = c.xs;
    i->image_yscale = c.ys;
    i->image_angle = c.angle;
    std::vector<float> got = Box(i);
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(got[size_t(k)], c.box[size_t(k)], 0.001) << "whole " << c.whole << " scale " << c.xs << "," << c.ys
                                                       << " angle " << c.angle << " edge " << k;
    EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_PRECISE);
  }
  // No sprite and no mask: the point box.
  CInstance* none = Make(40, 50, -1);
  EXPECT_EQ(Box(none), (std::vector<float>{40, 50, 40, 50}));
  // A precise collision sprite sets the precise flag; the mask replaces the sprite.
  WholeNumberBounds(false);
  CInstance* p = Make(0, 0, kBox32);
  p->maskIndex = kDiagonal;
  EXPECT_EQ(Box(p), (std::vector<float>{0, 0, 4, 4}));
  EXPECT_TRUE(p->instanceFlags & INSTANCE_FLAG_PRECISE);
}

TEST_F(BBoxTest, PointEdgesDependOnTheBoundsMode) {
  struct Case {
    bool whole;
    float px, py;
    bool hit;
  } cases[] = {
      {false, 84, 100, true},  {false, 116, 100, false}, {false, 115.9f, 100, true}, {false, 100, 84, true},
      {false, 100, 116, false}, {true, 115, 100, true},  {true, 116, 100, false},    {true, 84, 115, true},
      {true, 83.9f, 100, false},
  };
  for (const Case& c : cases) {
    WholeNumberBounds(c.whole);
    CInstance* i = Make(100, 100, kBox32);
    EXPECT_EQ(i->CollisionPoint(c.px, c.py, true), c.hit) << c.whole << " (" << c.px << ", " << c.py << ")";
  }
}

TEST_F(BBoxTest, InstancePairsBoxStageAndPixelCentres) {
  struct Case {
    bool whole;
    float bx;
    bool hit;
  } cases[] = {
      {false, 132, false},    // boxes only touch
      {true, 132, false},     // 84..115 and 116..147 share no column
      {true, 131, true},
      {false, 131.6f, false},  // 0.4 px overlap without a pixel centre
      {false, 131.4f, true},   // 0.6 px overlap holds the centre 115.5
  };
  for (const Case& c : cases) {
    WholeNumberBounds(c.whole);
    CInstance* a = Make(100, 100, kBox32);
    CInstance* b = Make(c.bx, 100, kBox32);
    EXPECT_EQ(a->CollideInstance(b, true), c.hit) << c.whole << " " << c.bx;
    EXPECT_EQ(b->CollideInstance(a, true), c.hit) << c.whole << " " << c.bx;
  }
  CInstance* a = Make(100, 100, kBox32);
  EXPECT_FALSE(a->CollideInstance(a, true));
}

TEST_F(BBoxTest, GoneInstancesAndInstancesWithoutShapeCollideWithNothing) {
  for (bool whole : {false, true}) {
    WholeNumberBounds(whole);
    CInstance* none = Make(100, 100, -1);
    CInstance* a = Make(100, 100, kBox32);
    EXPECT_FALSE(none->CollisionPoint(100, 100, true)) << whole;
    EXPECT_FALSE(none->CollideRectangle(0, 0, 200, 200, false)) << whole;
    EXPECT_FALSE(a->CollideInstance(none, true)) << whole;
    EXPECT_FALSE(none->CollideInstance(a, true)) << whole;
    for (uint32_t flag : {uint32_t(INSTANCE_FLAG_DESTROYED), uint32_t(INSTANCE_FLAG_DESTROY_PENDING)}) {
      CInstance* gone = Make(100, 100, kBox32);
      gone->instanceFlags |= flag;
      EXPECT_FALSE(gone->CollisionPoint(100, 100, false)) << flag;
      EXPECT_FALSE(gone->CollideLine(0, 100, 200, 100, false)) << flag;
      EXPECT_FALSE(a->CollideInstance(gone, true)) << flag;
    }
    // A collision sprite without frames: every test misses.
    Sprite_Get(kNoMask)->frameCount = 0;
    CInstance* empty = Make(0, 0, kNoMask);
    EXPECT_FALSE(empty->CollisionPoint(1, 1, false));
    EXPECT_FALSE(empty->CollideEllipse(0, 0, 3, 3, false));
    Sprite_Get(kNoMask)->frameCount = 1;
  }
}

TEST_F(BBoxTest, ShapeTestsOnBoxSprites) {
  CInstance* i = Make(100, 100, kBox32);  // box 84..116
  struct Case {
    const char* what;
    bool hit;
    bool (*test)(CInstance*);
  } cases[] = {
      {"rectangle inside", true, [](CInstance* c) { return c->CollideRectangle(90, 90, 95, 95, true); }},
      {"rectangle corners swapped", true, [](CInstance* c) { return c->CollideRectangle(95, 95, 90, 90, true); }},
      {"rectangle touching the right edge", false, [](CInstance* c) { return c->CollideRectangle(116, 90, 120, 95, true); }},
      {"rectangle 0.4 px in", false, [](CInstance* c) { return c->CollideRectangle(115.6f, 90, 120, 95, true); }},
      {"vertical line through", true, [](CInstance* c) { return c->CollideLine(100, 50, 100, 150, true); }},
      {"vertical line beside", false, [](CInstance* c) { return c->CollideLine(120, 50, 120, 150, true); }},
      {"vertical line above", false, [](CInstance* c) { return c->CollideLine(100, 50, 100, 80, true); }},
      {"diagonal line crossing a corner", true, [](CInstance* c) { return c->CollideLine(70, 100, 100, 70, true); }},
      {"diagonal line missing the corner", false, [](CInstance* c) { return c->CollideLine(60, 90, 90, 60, true); }},
      {"ellipse over the centre", true, [](CInstance* c) { return c->CollideEllipse(60, 90, 140, 110, true); }},
      {"ellipse off the corner", false, [](CInstance* c) { return c->CollideEllipse(114, 114, 130, 130, true); }},
      {"ellipse reaching the corner", true, [](CInstance* c) { return c->CollideEllipse(108, 108, 124, 124, true); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(i), c.hit) << c.what;
  // An ellipse whose rounded width or height is 0 is the rectangle test.
  for (auto [x1, y1, x2, y2] : {std::tuple{100.2f, 60.f, 100.4f, 90.f}, std::tuple{115.6f, 90.f, 116.4f, 95.f},
                                std::tuple{60.f, 116.1f, 90.f, 115.9f}, std::tuple{86.f, 86.3f, 130.f, 86.4f}})
    EXPECT_EQ(i->CollideEllipse(x1, y1, x2, y2, true), i->CollideRectangle(x1, y1, x2, y2, true))
        << x1 << "," << y1 << " " << x2 << "," << y2;
}

// The mask tests' frame is the image index truncated and wrapped, and their rounded points whole
// numbers: an image index of 1e30, infinite or NaN and points past the int32 range are held, not
// converted out of range (one mask here, so every frame reads it).
TEST_F(BBoxTest, AnImageIndexOrPointsPastTheInt32RangeAreHeld) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (bool whole : {false, true}) {
    WholeNumberBounds(whole);
    CInstance* c = Make(1, 1, kDiagonal);
    for (float index : {1e30f, -1e30f, 3e9f, inf, nan}) {
      CInstance* a = Make(0, 0, kDiagonal);
      a->image_index = index;
      EXPECT_TRUE(a->CollideInstance(c, true)) << whole << " " << index;
      EXPECT_TRUE(a->CollisionPoint(2, 2, true)) << whole << " " << index;
      EXPECT_FALSE(a->CollisionPoint(1, 0, true)) << whole << " " << index;
      EXPECT_FALSE(a->CollideRectangle(2, 0, 3, 1, true)) << whole << " " << index;
    }
    CInstance* a = Make(0, 0, kDiagonal);
    for (float far : {3e9f, -3e9f, 1e30f, inf}) {
      EXPECT_FALSE(a->CollisionPoint(far, 2, true)) << whole << " " << far;
      // Across the box the line lies as one a million pixels long does.
      if (far != inf) {
        EXPECT_EQ(a->CollideLine(1, 0, far, 2, true), a->CollideLine(1, 0, far > 0 ? 1e6f : -1e6f, 2, true)) << whole << " " << far;
      }
      EXPECT_FALSE(a->CollideEllipse(1, 0, far, 3, true)) << whole << " " << far;
    }
  }
}

TEST_F(BBoxTest, PreciseMasksDecideWhenAllowed) {
  for (bool whole : {false, true}) {
    WholeNumberBounds(whole);
    CInstance* a = Make(0, 0, kDiagonal);
    CInstance* b = Make(1, 0, kDiagonal);   // its diagonal one column right: never on a's
    CInstance* c = Make(1, 1, kDiagonal);   // on a's diagonal from (1, 1)
    EXPECT_FALSE(a->CollideInstance(b, true)) << whole;
    EXPECT_TRUE(a->CollideInstance(c, true)) << whole;
    EXPECT_FALSE(a->CollisionPoint(1, 0, true)) << whole;
    EXPECT_TRUE(a->CollisionPoint(1, 0, false)) << whole;
    EXPECT_TRUE(a->CollisionPoint(2, 2, true)) << whole;
    EXPECT_FALSE(a->CollideRectangle(2, 0, 3, 1, true)) << whole;
    EXPECT_TRUE(a->CollideRectangle(2, 0, 3, 1, false)) << whole;
    // Horizontal and vertical lines are the rectangles their ends span.
    for (auto [x1, y1, x2, y2] : {std::tuple{0.f, 3.f, 2.f, 3.f}, std::tuple{3.f, 3.f, 0.f, 3.f},
                                  std::tuple{2.f, 0.f, 2.f, 1.f}, std::tuple{1.f, 3.f, 1.f, 0.f}})
      EXPECT_EQ(a->CollideLine(x1, y1, x2, y2, true), a->CollideRectangle(x1, y1, x2, y2, true))
          << whole << " " << x1 << "," << y1 << " " << x2 << "," << y2;
    // Zero scale: the mask test never hits.
    CInstance* flat = Make(0, 0, kDiagonal);
    flat->image_yscale = 0;
    flat->image_xscale = 2;
    EXPECT_FALSE(flat->CollideInstance(c, true)) << whole;
    // A precise sprite without masks is solid wherever its box reaches.
    CInstance* solid = Make(0, 0, kNoMask);
    EXPECT_TRUE(solid->CollideInstance(b, true)) << whole;
    EXPECT_TRUE(solid->CollisionPoint(3, 0, true)) << whole;
  }
}

TEST_F(BBoxTest, TurnedRectanglesUseTheTurnedBox) {
  CInstance* bar = Make(100, 100, kBar);  // 20 x 4 about its centre
  bar->image_angle = 45;
  std::vector<float> box = Box(bar);
  EXPECT_NEAR(box[0], 100 - 12 * std::sqrt(0.5f), 0.001);
  EXPECT_TRUE(bar->CollisionPoint(105, 95, false));   // along the bar (up and right)
  EXPECT_FALSE(bar->CollisionPoint(105, 105, false));  // inside the box, off the bar
  EXPECT_TRUE(bar->CollideLine(92, 92, 108, 108, false));   // across the bar
  EXPECT_FALSE(bar->CollideLine(95, 110, 110, 95, false));  // beside it, in the box
  EXPECT_TRUE(bar->CollideEllipse(103, 93, 107, 97, false));
  EXPECT_FALSE(bar->CollideEllipse(104, 104, 108, 108, false));
  CInstance* dot = Make(105, 105, kNoMask);
  dot->image_xscale = dot->image_yscale = 0.25f;
  EXPECT_FALSE(bar->CollideInstance(dot, true));
  dot->SetPosition(105, 95);
  dot->ComputeBBox(false);
  EXPECT_TRUE(bar->CollideInstance(dot, true));
  OrientedBox o = bar->GetOrientedBox();
  EXPECT_TRUE(o.ContainsPoint(99.5f, 99.5f));
  EXPECT_FALSE(o.OverlapsBox(OrientedBox{{104, 108, 108, 104}, {104, 104, 108, 108}}));
}

TEST_F(BBoxTest, ChangingASpritesBoxRefreshesItsInstances) {
  CInstance* user = Make(100, 100, kBox32);
  CInstance* masked = Make(0, 0, kNoMask);
  masked->maskIndex = kBox32;
  CInstance* other = Make(50, 50, kNoMask);
  for (CInstance* i : {user, masked, other}) Box(i);
  CSprite* s = Sprite_Get(kBox32);
  s->SetBBoxMode(BBOX_MODE_MANUAL);
  s->SetBBox(8, 8, 23, 23);
  Sprite_RefreshInstanceBBoxes(kBox32);
  EXPECT_TRUE(user->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
  EXPECT_TRUE(masked->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
  EXPECT_FALSE(other->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
  EXPECT_EQ(Box(user), (std::vector<float>{92, 92, 108, 108}));
}

// A skeleton whose bounding shape is a square of half-size `half` about the pose's position.
class FakeSkeletonSprite;
class FakeSkeleton : public CSkeletonInstance {
 public:
  explicit FakeSkeleton(const FakeSkeletonSprite* d) : data(d) {}
  const CSkeletonSprite* Data() const override;
  CSkeletonInstance* Clone() const override {
    auto* copy = new FakeSkeleton(data);
    copy->last = last, copy->lastHalf = lastHalf, copy->posed = posed, copy->boxes = boxes;
    return copy;
  }
  int32_t GetFrameCount(const CSprite*, int32_t) override { return 10; }
  bool GetBoundingBox(SpriteBox* out, const SkeletonPose& p, const CSprite*) override;
  bool UpdatePose(const SkeletonPose& p, const CSprite*) override {
    bool changed = !posed || p.x != last.x || p.y != last.y || Half() != lastHalf;
    last = p;
    lastHalf = Half();
    posed = true;
    return changed;
  }
  bool CollidePoint(const SkeletonPose& p, float px, float py) override {
    return std::fabs(px - p.x) < Half() && std::fabs(py - p.y) < Half();
  }
  bool CollideRectangle(const SkeletonPose&, float, float, float, float) override { return true; }
  bool CollideEllipse(const SkeletonPose&, float, float, float, float) override { return true; }
  bool CollideLine(const SkeletonPose&, float, float, float, float) override { return true; }
  bool CollideSkeleton(const SkeletonPose&, CSkeletonInstance*, const SkeletonPose&) override { return true; }
  bool CollideMask(const SkeletonPose&, const CSprite*, const SpriteBox&, const SkeletonPose&) override { return true; }
  float Half() const;

  const FakeSkeletonSprite* data;
  SkeletonPose last{};
  float lastHalf = 0;
  bool posed = false;
  int boxes = 0;
};
class FakeSkeletonSprite : public CSkeletonSprite {
 public:
  CSkeletonInstance* CreateInstance() const override { return new FakeSkeleton(this); }
  float half = 5;
};
const CSkeletonSprite* FakeSkeleton::Data() const { return data; }
float FakeSkeleton::Half() const { return data->half; }
bool FakeSkeleton::GetBoundingBox(SpriteBox* out, const SkeletonPose& p, const CSprite*) {
  ++boxes;
  UpdatePose(p, nullptr);
  if (Half() <= 0) return false;
  *out = SpriteBox{p.x - Half(), p.y - Half(), p.x + Half(), p.y + Half()};
  return true;
}

TEST_F(BBoxTest, SkeletonMasksGiveTheBoxAndFollowTheirPose) {
  auto* data = new FakeSkeletonSprite();
  Sprite_Get(kSkeleton)->skeleton = data;  // owned by the sprite
  CInstance* i = Make(50, 60, kBox32);
  i->maskIndex = kSkeleton;
  EXPECT_EQ(Box(i), (std::vector<float>{45, 55, 55, 65}));
  EXPECT_TRUE(i->instanceFlags & INSTANCE_FLAG_PRECISE);
  ASSERT_NE(i->maskSkeleton, nullptr);
  auto* skel = static_cast<FakeSkeleton*>(i->maskSkeleton);
  EXPECT_TRUE(i->UsesSkeletonCollision());
  EXPECT_EQ(i->GetCollisionFrame(), 0);
  // Not dirty and the pose unchanged: no recomputation; a changed pose recomputes.
  int before = skel->boxes;
  i->RefreshBBox(false);
  EXPECT_EQ(skel->boxes, before);
  data->half = 2;
  i->RefreshBBox(false);
  EXPECT_EQ(skel->boxes, before + 1);
  EXPECT_EQ(Box(i), (std::vector<float>{48, 58, 52, 62}));
  EXPECT_TRUE(i->CollisionPoint(51, 61, true));
  // No bounding shapes: the point box and no precise flag.
  data->half = 0;
  i->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  EXPECT_EQ(Box(i), (std::vector<float>{50, 60, 50, 60}));
  EXPECT_FALSE(i->instanceFlags & INSTANCE_FLAG_PRECISE);
  // Another instance collides through the skeleton's shape test.
  data->half = 5;
  i->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  CInstance* other = Make(54, 60, kNoMask);
  EXPECT_TRUE(other->CollideInstance(i, true));
  other->SetPosition(80, 60);
  EXPECT_FALSE(other->CollideInstance(i, true));
  // Dropping the mask drops its skeleton and marks the box.
  i->maskIndex = -1;
  i->ComputeBBox(false);
  EXPECT_EQ(i->maskSkeleton, nullptr);
  EXPECT_EQ(Box(i), (std::vector<float>{34, 44, 66, 76}));
}

// The frame's drawing marks an instance with its pose for the length of its Draw event; whatever
// replaces that pose meanwhile replaces it in the mark, so a skeleton draw never uses a freed one.
TEST_F(BBoxTest, TheSkeletonDrawMarkFollowsTheMarkedInstancesPose) {
  for (int32_t s : {kSkeleton, kBar}) {
    Sprite_Get(s)->kind = SPRITE_KIND_SKELETON;
    Sprite_Get(s)->skeleton = new FakeSkeletonSprite();  // owned by the sprite
  }
  CInstance* i = Make(0, 0, -1);
  CInstance* other = Make(0, 0, -1);
  i->SetSpriteIndex(kSkeleton);
  Skeleton_CurrentDraw() = SkeletonDrawMark{i, i->GetSkeletonInstance()};
  ASSERT_NE(Skeleton_CurrentDraw().state, nullptr);
  i->SetSpriteIndex(kBar);  // a new sprite: a new pose
  ASSERT_NE(i->skeleton, nullptr);
  EXPECT_EQ(Skeleton_CurrentDraw().state, i->skeleton);
  EXPECT_EQ(i->skeleton->Data(), Sprite_Get(kBar)->skeleton);
  other->SetSpriteIndex(kSkeleton);  // another instance's pose leaves the mark alone
  EXPECT_EQ(Skeleton_CurrentDraw().state, i->skeleton);
  i->SetSpriteIndex(kBox32);  // no skeleton: no pose
  EXPECT_EQ(Skeleton_CurrentDraw().instance, i);
  EXPECT_EQ(Skeleton_CurrentDraw().state, nullptr);
  Skeleton_CurrentDraw() = SkeletonDrawMark{};
}

}  // namespace
