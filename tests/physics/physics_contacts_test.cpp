// The contact stack the world's listener fills: one record a touching pair, with its manifolds.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/physics/physics_contacts.h"

namespace {

// Two crates on a floor, solved nine times into one stack: each pair keeps its own manifolds, in
// the order of the solves, up to eight, however the solves interleave the pairs.
TEST(PhysicsContactStackTest, EachPairKeepsItsOwnManifoldsUpToEight) {
  struct Recorder : b2ContactListener {
    CPhysicsContactStack* stack = nullptr;
    void PostSolve(b2Contact* c, const b2ContactImpulse*) override { stack->Push(c); }
  };
  CPhysicsContactStack stack;
  Recorder recorder;
  recorder.stack = &stack;
  b2World world(b2Vec2(0, 10));
  world.SetContactListener(&recorder);
  b2PolygonShape floorShape, crateShape;
  floorShape.SetAsBox(20, 1);
  crateShape.SetAsBox(1, 1);
  b2BodyDef bd;
  world.CreateBody(&bd)->CreateFixture(&floorShape, 0);
  bd.type = b2_dynamicBody;
  for (float x : {-10.0f, 10.0f}) {
    bd.position.Set(x, -2);
    world.CreateBody(&bd)->CreateFixture(&crateShape, 1);
  }
  for (int i = 0; i < 9; ++i) world.Step(1.0f / 60, 10, 10);

  ASSERT_EQ(stack.Count(), 2);
  std::vector<float> sides;
  while (const PhysicsContactRecord* r = stack.Pop()) {
    ASSERT_EQ(r->manifoldCount, 8);
    const float side = r->fixtureA->GetBody()->GetPosition().x + r->fixtureB->GetBody()->GetPosition().x;
    sides.push_back(side);
    for (int32_t m = 0; m < r->manifoldCount; ++m) {
      const PhysicsContactManifold& e = stack.Manifold(*r, m);
      ASSERT_EQ(e.pointCount, 2);
      for (int32_t p = 0; p < e.pointCount; ++p) {
        EXPECT_NEAR(e.points[p].x, side, 1.01f) << "manifold " << m;  // under this pair's crate
        EXPECT_NEAR(e.points[p].y, -1, 0.05f);                         // on the floor's top
      }
    }
  }
  std::sort(sides.begin(), sides.end());
  EXPECT_NEAR(sides[0], -10, 1e-3);
  EXPECT_NEAR(sides[1], 10, 1e-3);
  EXPECT_EQ(stack.Pop(), nullptr);
}

}  // namespace
