// Particles drawn as sprite quads on the recording display: one quad a particle in its own colour
// (or the caller's), the type and category filter, frames, scaling and turning, and batching.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/memory/memory.h"
#include "runtime/physics/physics_world.h"
#include "runtime/sprites/sprite.h"
#include "tests/graphics/drawing_fixture.h"

namespace {

class PhysicsParticleDrawTest : public DrawingTest {
 protected:
  static constexpr int16_t kFrame = 8, kFrames = 4;
  void SetUp() override {
    DrawingTest::SetUp();
    world = new CPhysicsWorld(0.1f, 60);
    page = MakePage(kFrame * kFrames, kFrame);
    spriteIndex = Sprite_AddEmpty();
    sprite = Sprite_Get(spriteIndex);
    sprite->width = sprite->height = kFrame;
    sprite->xorigin = 4, sprite->yorigin = 2;
    sprite->frameCount = kFrames;
    sprite->frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * kFrames, true));
    sprite->ownsFrameList = true;
    sprite->ownedEntryCount = kFrames;
    // Frame i lies at (8 i, 0) on the page; its trimmed image starts 1 pixel into the frame.
    for (int16_t i = 0; i < kFrames; ++i) {
      auto* e = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), true));
      *e = TexturePageEntry{int16_t(i * kFrame), 0, kFrame, kFrame, 1, 1, kFrame, kFrame, kFrame, kFrame, int16_t(page)};
      sprite->frames[i] = e;
    }
    Drawn();
  }
  void TearDown() override {
    delete world;
    Sprite_Delete(spriteIndex);
    DrawingTest::TearDown();
  }
  std::vector<Vertex24> Vertices() {
    std::vector<Vertex24> all;
    for (const DrawnBatch& b : Drawn()) all.insert(all.end(), b.v24.begin(), b.v24.end());
    return all;
  }
  CPhysicsWorld* world = nullptr;
  CSprite* sprite = nullptr;
  int32_t spriteIndex = -1, page = -1;
};

TEST_F(PhysicsParticleDrawTest, EachPassingParticleIsOneQuadInItsOwnColour) {
  world->CreateParticle(0, 100, 50, 0, 0, 255, 1, 3);            // water: drawn whatever the mask
  world->CreateParticle(4, 200, 60, 0, 0, 0x00FF00, 0.5f, 3);    // a wall particle
  world->CreateParticle(8, 300, 70, 0, 0, 0xFF0000, 1, 3);       // a spring: left out by the mask
  world->CreateParticle(0, 400, 80, 0, 0, 0xFFFFFF, 1, 7);       // another category
  world->DrawParticles(4, 3, sprite, -1);
  const std::vector<Vertex24> v = Vertices();
  ASSERT_EQ(v.size(), 12u);
  // Corners left, top, right, bottom: frame offset 1 less the origin, the trimmed size.
  const float left = 1 - 4, top = 1 - 2;
  const float xs[6] = {left, left + 8, left + 8, left + 8, left, left};
  const float ys[6] = {top, top, top + 8, top + 8, top + 8, top};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(v[k].x, 100 + xs[k], 1e-3) << k;
    EXPECT_NEAR(v[k].y, 50 + ys[k], 1e-3) << k;
    EXPECT_NEAR(v[6 + k].x, 200 + xs[k], 1e-3) << k;
  }
  EXPECT_EQ(v[0].colour, 0xFF0000FFu);
  EXPECT_EQ(v[6].colour, 127u << 24 | 0xFF00u);
  // Subimage -1 is the last frame: u from 24 to 32 of the 32-texel page.
  EXPECT_FLOAT_EQ(v[0].u, 24.0f / 32);
  EXPECT_FLOAT_EQ(v[1].u, 1.0f);
  // Mask 0 still draws water; category 0 takes every category.
  world->DrawParticles(0, 0, sprite, 0);
  EXPECT_EQ(Vertices().size(), 12u);
}

TEST_F(PhysicsParticleDrawTest, ManyParticlesAreDrawnOnceEachInBatchesOfWholeQuads) {
  for (int i = 0; i < 3000; ++i) world->CreateParticle(0, float(i), 0, 0, 0, 0xFFFFFF, 1, 0);
  // Two reservations, 2730 quads and the 270 left; the builder may draw them as one.
  const int64_t reserved = VertexBuilder_Stats().reserveCalls;
  world->DrawParticles(0, 0, sprite, 0);
  EXPECT_EQ(VertexBuilder_Stats().reserveCalls - reserved, 2);
  std::vector<bool> seen(3000);
  size_t total = 0;
  for (const DrawnBatch& b : Drawn()) {
    for (size_t k = 0; k < b.v24.size(); k += 6) {
      const int i = int(std::lround(b.v24[k].x + 3));
      ASSERT_TRUE(i >= 0 && i < 3000);
      EXPECT_FALSE(seen[size_t(i)]) << i;
      seen[size_t(i)] = true;
    }
    total += b.v24.size();
  }
  EXPECT_EQ(total, 18000u);
}

TEST_F(PhysicsParticleDrawTest, TheExtendedDrawScalesTurnsAndColoursEveryQuadAlike) {
  world->CreateParticle(0, 100, 100, 0, 0, 255, 1, 0);
  // Below a thousandth of a radian the quad is not turned.
  world->DrawParticlesExt(0, 0, sprite, 1, 2, 3, 0.0005f, 0x123456, 2);
  std::vector<Vertex24> v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[0].x, 100 + (1 - 4) * 2, 1e-3);
  EXPECT_NEAR(v[0].y, 100 + (1 - 2) * 3, 1e-3);
  EXPECT_NEAR(v[2].x, 100 + (1 - 4) * 2 + 16, 1e-3);
  EXPECT_NEAR(v[2].y, 100 + (1 - 2) * 3 + 24, 1e-3);
  EXPECT_EQ(v[0].colour, 0xFF123456u);  // alpha 2 clamps to 255; the particle's own red is unused
  EXPECT_FLOAT_EQ(v[0].u, 8.0f / 32);
  // A quarter turn: the corner at (dx, dy) goes to (x + dy, y - dx).
  world->DrawParticlesExt(0, 0, sprite, 1, 1, 1, float(M_PI / 2), 0, -1);
  v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[0].x, 100 + (1 - 2), 1e-3);
  EXPECT_NEAR(v[0].y, 100 - (1 - 4), 1e-3);
  EXPECT_EQ(v[0].colour >> 24, 0u);
}

TEST_F(PhysicsParticleDrawTest, NothingIsDrawnWithoutPassingParticlesOrFrames) {
  world->CreateParticle(8, 0, 0, 0, 0, 0, 1, 0);
  world->DrawParticles(4, 0, sprite, 0);
  world->DrawParticlesExt(4, 0, sprite, 0, 1, 1, 0, 0, 1);
  world->CreateParticle(0, 0, 0, 0, 0, 0, 1, 5);
  world->DrawParticles(0, 6, sprite, 0);
  EXPECT_TRUE(Vertices().empty());
  sprite->frameCount = 0;
  world->DrawParticles(0, 0, sprite, 0);
  sprite->frameCount = kFrames;
  EXPECT_TRUE(Vertices().empty());
}

}  // namespace
