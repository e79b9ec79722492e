// Debug drawing of the world and of one body on the recording display.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/physics/physics_world.h"
#include "tests/graphics/drawing_fixture.h"

namespace {

class PhysicsDebugDrawTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    world = new CPhysicsWorld(0.1f, 60);
  }
  void TearDown() override {
    delete world;
    DrawingTest::TearDown();
  }
  // A body at (x, y) metres with a 2 x 2 m box, or a circle of radius 1 m.
  b2Body* Body(float x, float y, bool circle, b2BodyType type = b2_dynamicBody) {
    b2BodyDef bd;
    bd.type = type;
    bd.position.Set(x, y);
    b2Body* b = world->world.CreateBody(&bd);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2CircleShape round;
    round.m_radius = 1;
    b->CreateFixture(circle ? static_cast<b2Shape*>(&round) : &box, 1);
    return b;
  }
  // Every vertex drawn since the last look, in pixels.
  std::vector<std::pair<float, float>> Points() {
    std::vector<std::pair<float, float>> out;
    for (const DrawnBatch& b : Drawn()) {
      for (const Vertex16& v : b.v16) out.emplace_back(v.x, v.y);
      for (const Vertex24& v : b.v24) out.emplace_back(v.x, v.y);
    }
    return out;
  }
  CPhysicsWorld* world = nullptr;
};

TEST_F(PhysicsDebugDrawTest, ColourChannelsTruncateTimes256) {
  EXPECT_EQ(PhysicsDebug_Colour(b2Color(0.5f, 0.9f, 1.0f)), 128u | 230u << 8 | 0u << 16);
}

TEST_F(PhysicsDebugDrawTest, FlagsSelectShapesJointsAndCentresAndAreClearedAfterwards) {
  b2Body* a = Body(10, 10, false);
  b2Body* b = Body(20, 10, true);
  world->DrawDebug(0);
  EXPECT_TRUE(Points().empty());
  world->DrawDebug(1);
  const auto shapes = Points();
  ASSERT_FALSE(shapes.empty());
  float minX = 1e9, maxX = -1e9;
  for (auto [x, y] : shapes) minX = std::min(minX, x), maxX = std::max(maxX, x);
  EXPECT_NEAR(minX, 90, 1.5);   // the box's left side, in pixels (lines cover whole pixels)
  EXPECT_NEAR(maxX, 210, 1.5);  // the circle's right side
  EXPECT_EQ(world->debugRender.GetFlags(), 0u);
  // Shapes drawn with the draw colour put back afterwards.
  Graphics_SetColour(0x123456);
  world->DrawDebug(1);
  Points();
  EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, 0x123456u);
  // Joints alone: the segment between the anchors (with its length marks), nothing of the shapes.
  b2DistanceJointDef d;
  d.Initialize(a, b, a->GetPosition(), b->GetPosition());
  world->world.CreateJoint(&d);
  world->DrawDebug(2);
  const auto joints = Points();
  EXPECT_FALSE(joints.empty());
  for (auto [x, y] : joints) {
    EXPECT_NEAR(y, 100, 6) << x;
    EXPECT_TRUE(x > 94 && x < 206) << x;
  }
  world->DrawDebug(4);
  const auto centres = Points();
  EXPECT_FALSE(centres.empty());
  world->DrawDebug(16 | 32);
  EXPECT_TRUE(Points().empty());
}

TEST_F(PhysicsDebugDrawTest, OneBodyDrawsItsBoxButNotItsEdge) {
  b2Body* a = Body(10, 10, false);
  b2EdgeShape edge;
  edge.SetTwoSided(b2Vec2(-50, 0), b2Vec2(50, 0));
  a->CreateFixture(&edge, 0);
  CPhysicsObject o(world, a);
  o.DrawDebug(10);
  const auto points = Points();
  ASSERT_FALSE(points.empty());
  for (auto [x, y] : points) {
    EXPECT_GE(x, 89);
    EXPECT_LE(x, 111);
  }
  o.body = nullptr;  // the world frees the body
}

}  // namespace
