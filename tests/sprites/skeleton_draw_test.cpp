// Skeleton drawing on the recording display: region and mesh attachments as textured triangles
// at their posed corners with their page coordinates and colours, the instance's angle turning
// them, clipping attachments, the drawn bounds and the slot blend modes.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/clock/game_clock.h"
#include "runtime/graphics/render_state.h"
#include "runtime/sprites/draw_switches.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/skeleton/skel_pose.h"
#include "tests/sprites/draw_fixture.h"
#include "tests/sprites/skeleton_fixture.h"

using namespace skeletontest;

namespace {

class SkeletonDrawing : public spritedraw::SpriteDrawTest {
 protected:
  void SetUp() override {
    SpriteDrawTest::SetUp();
    FrameTimer().SetFPS(60);  // the game speed the skeletons' frames are timed by
    page = Page(64, 64, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    entry = TexturePageEntry{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, int16_t(page)};
    hero = LoadSkeleton(kHeroJson, kHeroAtlas, &entry);
    ASSERT_TRUE(hero->IsValid()) << hero->LastError();
  }
  void TearDown() override {
    delete hero;
    Sprite_DrawSwitches() = SpriteDrawSwitches{};
    FrameTimer().SetFPS(0);
    SpriteDrawTest::TearDown();
  }
  // Every textured vertex drawn since the last call.
  std::vector<Vertex24> Vertices() {
    std::vector<Vertex24> out;
    for (const DrawnBatch& b : Drawn()) out.insert(out.end(), b.v24.begin(), b.v24.end());
    return out;
  }
  static void ExpectVertex(const Vertex24& v, float x, float y, float u, float vv, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-3f) << what;
    EXPECT_NEAR(v.y, y, 1e-3f) << what;
    EXPECT_NEAR(v.u, u, 1e-5f) << what;
    EXPECT_NEAR(v.v, vv, 1e-5f) << what;
  }
  int32_t page = -1;
  TexturePageEntry entry{};
  CSkeletonSprite* hero = nullptr;
};

TEST_F(SkeletonDrawing, RegionsArePlacedAtTheirPosedCorners) {
  hero->DrawSkeleton(nullptr, nullptr, 0, 100, 200, 1, 1, 0, 0xFFFFFF, 1, nullptr);
  const std::vector<Vertex24> v = Vertices();
  ASSERT_EQ(v.size(), 12u) << "two quads of two triangles";
  // The torso: 16 x 20 about the hip at (100, 190), corners bottom-left, top-left, top-right and
  // bottom-right as triangles 0 1 2 and 2 3 0; its region is (0, 0)-(16, 20) of the 64 x 64 page.
  ExpectVertex(v[0], 92, 200, 0, 20.0f / 64, "torso bottom-left");
  ExpectVertex(v[1], 92, 180, 0, 0, "torso top-left");
  ExpectVertex(v[2], 108, 180, 0.25f, 0, "torso top-right");
  ExpectVertex(v[4], 108, 200, 0.25f, 20.0f / 64, "torso bottom-right");
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  // The fist: 8 x 8 about 10 along the arm at (120, 190), in the slot's colour (ff8080).
  ExpectVertex(v[6], 126, 194, 0.25f, 0.125f, "fist bottom-left");
  ExpectVertex(v[8], 134, 186, 0.375f, 0, "fist top-right");
  EXPECT_EQ(v[6].colour & 0xFF0000FFu, 0xFF0000FFu);
  EXPECT_NEAR(double(v[6].colour >> 8 & 0xFF), 128, 1);
  // Colour and alpha of the draw multiply in.
  hero->DrawSkeleton(nullptr, nullptr, 0, 100, 200, 1, 1, 0, 0x0000FF, 0.5f, nullptr);
  EXPECT_EQ(Vertices()[0].colour, 0x7F0000FFu);
}

TEST_F(SkeletonDrawing, MeshesAndTheInstanceAngle) {
  hero->DrawSkeleton(nullptr, "armoured", 0, 100, 200, 1, 1, 0, 0xFFFFFF, 1, nullptr);
  const std::vector<Vertex24> v = Vertices();
  ASSERT_EQ(v.size(), 12u);
  // The plate mesh: its vertex (-8, -8) of the hip lies 8 below and left of it, with the
  // region's coordinates (0, 1) on (0, 32)-(16, 48) of the page.
  ExpectVertex(v[0], 92, 198, 0, 0.75f, "plate vertex 0");
  ExpectVertex(v[2], 108, 182, 0.25f, 0.5f, "plate vertex 2");
  // Turned 90 degrees about the draw position: the hip, 10 above it, goes 10 to its left.
  hero->DrawSkeleton(nullptr, nullptr, 0, 100, 200, 1, 1, 90, 0xFFFFFF, 1, nullptr);
  const std::vector<Vertex24> t = Vertices();
  float cx = 0, cy = 0;
  for (int k : {0, 1, 2, 4}) cx += t[size_t(k)].x / 4, cy += t[size_t(k)].y / 4;
  EXPECT_NEAR(cx, 90, 1e-3f);
  EXPECT_NEAR(cy, 200, 1e-3f);
}

TEST_F(SkeletonDrawing, ClippingAttachmentsCutTheSlotsAfterThem) {
  const char* json = R"({
    "bones": [{"name": "root"}],
    "slots": [{"name": "mask", "bone": "root", "attachment": "window"},
              {"name": "picture", "bone": "root", "attachment": "square"},
              {"name": "after", "bone": "root", "attachment": "square"}],
    "skins": [{"name": "default", "attachments": {
      "mask": {"window": {"type": "clipping", "end": "picture", "vertexCount": 4,
                          "vertices": [-5, -5, 5, -5, 5, 5, -5, 5]}},
      "picture": {"square": {"path": "torso", "width": 20, "height": 20}},
      "after": {"square": {"path": "torso", "width": 20, "height": 20}}}}]
  })";
  CSkeletonSprite* clip = LoadSkeleton(json, kHeroAtlas, &entry);
  ASSERT_TRUE(clip->IsValid()) << clip->LastError();
  clip->DrawSkeleton(nullptr, nullptr, 0, 50, 50, 1, 1, 0, 0xFFFFFF, 1, nullptr);
  const std::vector<Vertex24> v = Vertices();
  ASSERT_GT(v.size(), 6u);
  // The clipped square lies within the window; the slot after the end slot is whole again.
  const size_t whole = 6;
  for (size_t i = 0; i + whole < v.size(); ++i) {
    EXPECT_GE(v[i].x, 45 - 1e-3f);
    EXPECT_LE(v[i].x, 55 + 1e-3f);
    EXPECT_GE(v[i].y, 45 - 1e-3f);
    EXPECT_LE(v[i].y, 55 + 1e-3f);
  }
  EXPECT_NEAR(v[v.size() - whole].x, 40, 1e-3f) << "the last slot is not clipped";
  delete clip;
}

TEST_F(SkeletonDrawing, TheInstanceStateBoundsAndBlendModes) {
  CSkeletonInstance st(hero);
  auto* drawer = reinterpret_cast<CInstance*>(0x1000);
  Skeleton_CurrentDraw() = SkeletonDrawMark{drawer, &st};
  hero->DrawForInstance(&st, 15, 100, 200, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Vertices().size(), 12u);
  // Posed by the instance's frame: 15 frames of the game speed (60 here) is 0.25 s.
  EXPECT_NEAR(st.skeleton->FindBone("arm")->WorldRotationX(), 22.5f, 1e-3f);
  // The draw-bounds flag draws the box and the polygons' edges as lines (the hero has none: the
  // box alone, four lines of the draw colour).
  st.drawBounds = true;
  hero->DrawForInstance(&st, 15, 100, 200, 1, 1, 0, 0xFFFFFF, 1);
  size_t lines = 0;
  for (const DrawnBatch& b : Drawn())
    if (b.topology == PR_LINELIST) lines += b.Count() / 2;
  EXPECT_EQ(lines, 4u);
  Skeleton_CurrentDraw() = SkeletonDrawMark{};

  // Blend modes: a slot's mode sets the blend while it draws; the caller's states come back.
  RenderStateManager::SetRenderState(RS_SRCBLEND, 2);
  RenderStateManager::SetRenderState(RS_DESTBLEND, 2);
  Sprite_DrawSwitches().skeletonBlendModes = true;
  hero->DrawSkeleton(nullptr, nullptr, 0, 100, 200, 1, 1, 0, 0xFFFFFF, 1, nullptr);
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_SRCBLEND), 2);
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_DESTBLEND), 2);
  EXPECT_EQ(Vertices().size(), 12u);
}

}  // namespace
