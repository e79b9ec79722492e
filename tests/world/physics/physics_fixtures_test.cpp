// Fixture definitions: ids, shapes and their points, materials, and binding them to instances.
#include "tests/world/each_refusal.h"
#include "tests/world/physics/physics_fixture.h"

namespace phystest {
namespace {

// Drives fixture definitions through the script builtins and checks the result in the stored
// CPhysicsFixture, in the instance's body or in the text of the error raised. A test makes a
// definition, gives it a shape and material, binds it to an instance of obj_box and deletes it.
// The definition is looked up by id, while a bound fixture has a second id, counted within its
// body. Shape errors can surface at two stages, on adding a point or on binding, and the tests pin
// down which stage reports what.
class PhysicsFixturesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    LoadObjects({{"obj_box", {}}});
    // Binding needs the room's world, and World() makes it on first use. Its scale of 0.1 metres
    // per pixel underlies the mass and position figures below.
    World();
  }
  static int32_t Create() { return int32_t(As(nullptr, "physics_fixture_create").Real()); }
};

TEST_F(PhysicsFixturesTest, IdsCountOnAcrossDeletions) {
  const int32_t a = Create();
  As(nullptr, "physics_fixture_delete", {a});
  const int32_t b = Create();
  // Ids come from a counter and not from the lowest free slot: a is gone by now, yet b is a + 1. A
  // stale id held by a script therefore can't come to mean a newer definition.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(PhysicsFixture_Find(a), nullptr);
  As(nullptr, "physics_fixture_delete", {a});  // gone already: nothing
  EXPECT_EQ(RaisedAs(nullptr, "physics_fixture_set_density", {a, 1}), "The physics fixture does not exist");
  As(nullptr, "physics_fixture_delete", {b});
}

TEST_F(PhysicsFixturesTest, PolygonPointsMustStayConvexAndClockwiseOnScreen) {
  const int32_t f = Create();
  As(nullptr, "physics_fixture_set_polygon_shape", {f});
  // With y pointing down, right then down is a clockwise turn: edges (10, 0) and (0, 10) have the
  // cross product 10 * 10 - 0 * 0 = 100, above 0. As() is given no string for errors here, so a
  // refused point would fail the test.
  for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}}) As(nullptr, "physics_fixture_add_point", {f, x, y});
  EXPECT_EQ(PhysicsFixture_Find(f)->pointCount, 4);
  // The other way round fails at the third point (which stays in the list).
  As(nullptr, "physics_fixture_set_polygon_shape", {f});
  // Setting a shape again starts an empty point list, even when the kind is the same.
  EXPECT_EQ(PhysicsFixture_Find(f)->pointCount, 0);
  As(nullptr, "physics_fixture_add_point", {f, 0, 10});
  As(nullptr, "physics_fixture_add_point", {f, 10, 10});
  // Two points make no turn, so the order can first be judged at the third: edges (10, 0) and (0,
  // -10) give a cross product of -100.
  EXPECT_EQ(RaisedAs(nullptr, "physics_fixture_add_point", {f, 10, 0}),
            "ERROR: The polygon shape for fixture " + std::to_string(f) + " is concave or ordered anti-clockwise");
  EXPECT_EQ(PhysicsFixture_Find(f)->pointCount, 3);
  // Eight at most.
  As(nullptr, "physics_fixture_set_polygon_shape", {f});
  for (int i = 0; i < 8; ++i) {
    // Steps of 45 degrees: (50, 0), about (35.4, 35.4), (0, 50) and so on. With y down, a growing
    // angle runs clockwise, so these eight pass the order check and it is the ninth point that
    // meets the limit.
    const double a = i * 2 * 3.14159265 / 8;  // clockwise on screen (y down)
    As(nullptr, "physics_fixture_add_point", {f, 50 * std::cos(a), 50 * std::sin(a)});
  }
  EXPECT_EQ(RaisedAs(nullptr, "physics_fixture_add_point", {f, 0, 0}),
            "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
  // A circle takes no points; nor does a definition without a shape.
  As(nullptr, "physics_fixture_set_circle_shape", {f, 5});
  EXPECT_EQ(RaisedAs(nullptr, "physics_fixture_add_point", {f, 0, 0}),
            "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
  const int32_t bare = Create();
  EXPECT_EQ(RaisedAs(nullptr, "physics_fixture_add_point", {bare, 0, 0}),
            "physics_fixture_add_point called without shape having been set");
  As(nullptr, "physics_fixture_delete", {f});
  As(nullptr, "physics_fixture_delete", {bare});
}

TEST_F(PhysicsFixturesTest, DegenerateOrShortShapesAreRefusedAtBinding) {
  CInstance* in = New(0, 10, 10);
  const int32_t f = Create();
  As(nullptr, "physics_fixture_set_polygon_shape", {f});
  // Points on one line have a cross product of 0, which is no anti-clockwise turn, so adding them
  // raises nothing. The missing area is noticed when the definition is bound.
  for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {20, 0}}) As(nullptr, "physics_fixture_add_point", {f, x, y});
  EXPECT_EQ(RaisedAs(in, "physics_fixture_bind", {f, -1}), "Too few vertices in polygon shape fixture for obj_box");
  // The 1 makes the chain a loop, and two points can't enclose anything. The open chain in the
  // next test passes 0.
  As(nullptr, "physics_fixture_set_chain_shape", {f, 1});
  As(nullptr, "physics_fixture_add_point", {f, 0, 0});
  As(nullptr, "physics_fixture_add_point", {f, 10, 0});
  EXPECT_EQ(RaisedAs(in, "physics_fixture_bind", {f, -1}), "Too few vertices in chain shape fixture for obj_box");
  const int32_t empty = Create();
  EXPECT_EQ(RaisedAs(in, "physics_fixture_bind", {empty, -1}), "No fixture shape data present for obj_box\n");
  // None of the three refused bindings may leave the instance with a record of a body.
  EXPECT_EQ(in->physicsObject, nullptr);
  As(nullptr, "physics_fixture_delete", {f});
  As(nullptr, "physics_fixture_delete", {empty});
}

TEST_F(PhysicsFixturesTest, ChainsGrowByHalvesAndEdgesKeepTheirTwoPoints) {
  const int32_t f = Create();
  As(nullptr, "physics_fixture_set_chain_shape", {f, 0});
  std::vector<int32_t> capacities;
  for (int i = 0; i < 20; ++i) {
    // y alternates between 0 and 10, so neighbouring points never coincide, which binding a chain
    // would refuse.
    As(nullptr, "physics_fixture_add_point", {f, i * 10, (i % 2) * 10});
    capacities.push_back(PhysicsFixture_Find(f)->pointCapacity);
  }
  EXPECT_EQ(capacities.front(), 8);
  // Entry i is the capacity after i + 1 points. The ninth point outgrows 8 and gives 8 + 4 = 12,
  // the thirteenth gives 12 + 6 = 18 and the nineteenth 18 + 9 = 27, which still holds the
  // twentieth.
  EXPECT_EQ(capacities[8], 12);
  EXPECT_EQ(capacities[12], 18);
  EXPECT_EQ(capacities.back(), 27);
  // An open chain binds and collides along its segments.
  CInstance* ground = New(0, 0, 100);
  EXPECT_EQ(As(ground, "physics_fixture_bind", {f, -1}).Real(), 0);
  // Twenty points left open make 19 segments, and the library counts one child for each segment.
  EXPECT_EQ(ground->physicsObject->body->GetFixtureList()->GetShape()->GetChildCount(), 19);
  // An edge takes both its ends in this one call and replaces the chain's twenty points.
  As(nullptr, "physics_fixture_set_edge_shape", {f, 0, 0, 30, 40});
  EXPECT_EQ(PhysicsFixture_Find(f)->pointCount, 2);
  As(nullptr, "physics_fixture_delete", {f});
}

TEST_F(PhysicsFixturesTest, MaterialsAndGroupsAreStoredAsTheSolverTakesThem) {
  const int32_t f = Create();
  As(nullptr, "physics_fixture_set_friction", {f, -1});
  As(nullptr, "physics_fixture_set_collision_group", {f, 70000});
  As(nullptr, "physics_fixture_set_restitution", {f, 0.5});
  const CPhysicsFixture* d = PhysicsFixture_Find(f);
  // A negative friction is stored as 0.
  EXPECT_EQ(d->def.friction, 0.0f);
  // The library keeps the group in 16 signed bits, so 70000 wraps to 70000 - 65536 = 4464.
  EXPECT_EQ(d->def.filter.groupIndex, 4464);
  EXPECT_EQ(d->def.restitution, 0.5f);
  // Density picks the body type: dynamic above 0, else kinematic when marked, else static.
  As(nullptr, "physics_fixture_set_box_shape", {f, 5, 5});
  CInstance* still = New(0, 0, 0);
  As(still, "physics_fixture_bind", {f, -1});
  EXPECT_EQ(still->physicsObject->body->GetType(), b2_staticBody);
  As(nullptr, "physics_fixture_set_kinematic", {f});
  CInstance* moved = New(0, 0, 0);
  As(moved, "physics_fixture_bind", {f, -1});
  EXPECT_EQ(Var(moved, "phy_kinematic"), 1);
  // The definition is still marked kinematic, so the dynamic body below shows that a density above
  // 0 outranks the mark. Bodies bound earlier are separate from this one.
  As(nullptr, "physics_fixture_set_density", {f, 2});
  CInstance* falls = New(0, 0, 0);
  As(falls, "physics_fixture_bind", {f, -1});
  EXPECT_EQ(Var(falls, "phy_dynamic"), 1);
  // Half extents of 5 pixels make a box of 1 by 1 metre, so the mass is the density, 2, times an
  // area of 1.
  EXPECT_NEAR(Var(falls, "phy_mass"), 2 * 1.0 * 1.0, 1e-4);  // 10 x 10 pixels at 0.1 m
  EXPECT_EQ(As(falls, "physics_get_restitution", {0}).Real(), 0.5f);
  As(nullptr, "physics_fixture_delete", {f});
}

TEST_F(PhysicsFixturesTest, FixtureIdsWithinABodyAreNeverReused) {
  CInstance* in = New(0, 100, 100);
  in->image_angle = 90;
  const int32_t f = BoxFixture(5, 5, 0);
  EXPECT_EQ(As(in, "physics_fixture_bind", {f, -1}).Real(), 0);
  // The body was made static by the first binding, at density 0. Raising the density before the
  // second tests that a later fixture doesn't change the body's type.
  As(nullptr, "physics_fixture_set_density", {f, 1});
  EXPECT_EQ(As(in, "physics_fixture_bind_ext", {f, -1, 20, 0}).Real(), 1);
  // The offset is turned by the instance's angle into the body's frame, which the body's own
  // angle turns again: 20 pixels to the left on screen.
  const b2Fixture* second = in->physicsObject->FindFixture(1);
  b2AABB box;
  second->GetShape()->ComputeAABB(&box, in->physicsObject->body->GetTransform(), 0);
  // The offset (20, 0) is turned by 90 degrees twice, 180 in all, and becomes (-20, 0): 100 - 20 =
  // 80. Dividing by 0.1 takes metres back to pixels.
  EXPECT_NEAR(box.GetCenter().x / 0.1, 80, 1e-3);
  EXPECT_NEAR(box.GetCenter().y / 0.1, 100, 1e-3);
  // The body had fixtures: it stays static.
  EXPECT_EQ(Var(in, "phy_dynamic"), 0);
  EXPECT_EQ(As(in, "physics_remove_fixture", {-1, 0}).Real(), 1);
  EXPECT_EQ(As(in, "physics_remove_fixture", {-1, 0}).Real(), 0);
  // Id 0 is free again, but 0 and 1 have both been given out, so the next is 2.
  EXPECT_EQ(As(in, "physics_fixture_bind", {f, -1}).Real(), 2);
  // No instance of the target: -1 and no message.
  EXPECT_EQ(As(in, "physics_fixture_bind", {f, 123456}).Real(), -1);
  As(nullptr, "physics_fixture_delete", {f});
}

TEST_F(PhysicsFixturesTest, AnOffsetThatMovesTheBodyKeepsTheInstanceWhereItIs) {
  CInstance* in = New(0, 100, 100);
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetCircleShape(1);
  f->def.density = 1;
  // Called directly because the last argument, true, asks for the offset to move the body and not
  // the shape. The body lands at 100 - 10 = 90, as the reads below show.
  EXPECT_EQ(Room()->physicsWorld->BindFixture(f, in, 10, 0, true), 0);
  PhysicsFixture_Delete(f->id);
  EXPECT_NEAR(Var(in, "phy_position_x"), 90, 1e-4);
  EXPECT_NEAR(Var(in, "phy_position_y"), 100, 1e-4);
  // Without gravity the step has nothing to move, so a change in x or y could come only from
  // copying the body's position to the instance without undoing the offset.
  As(in, "physics_world_gravity", {0, 0});
  Step();
  EXPECT_NEAR(in->x, 100, 1e-4);
  EXPECT_NEAR(in->y, 100, 1e-4);
}

// Without memory for a point list a definition keeps the shape it had, and a binding without
// memory for the instance's record of its body makes no body.
TEST_F(PhysicsFixturesTest, WithoutMemoryAShapeStaysAsItWasAndABindingMakesNoBody) {
  const int32_t f = Create();
  const struct {
    const char* name;
    std::vector<Val> args;
    b2Shape::Type made;
  } shapes[] = {
      {"physics_fixture_set_edge_shape", {f, 0, 0, 30, 40}, b2Shape::e_edge},
      {"physics_fixture_set_polygon_shape", {f}, b2Shape::e_polygon},
      {"physics_fixture_set_chain_shape", {f, 1}, b2Shape::e_chain},
  };
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.name);
    // Back to a circle on each round, or the shape made by the round before could pass for one
    // that was kept. A circle has no point list, hence the null check on points.
    As(nullptr, "physics_fixture_set_circle_shape", {f, 5});
    EXPECT_EQ(EachRefusal([&] { As(nullptr, s.name, s.args); }, [&] {
                const CPhysicsFixture* d = PhysicsFixture_Find(f);
                EXPECT_EQ(d->def.shape->GetType(), b2Shape::e_circle);
                EXPECT_EQ(d->points, nullptr);
              }),
              1);
    EXPECT_EQ(PhysicsFixture_Find(f)->def.shape->GetType(), s.made);
  }
  As(nullptr, "physics_fixture_set_circle_shape", {f, 5});
  CInstance* in = New(0, 100, 100);
  // Counted before the attempts, so a body left in the world by a failed binding shows up even
  // though the instance has no record of it.
  const int32_t bodies = World()->world.GetBodyCount();
  double bound = 0;
  std::string raised;
  EXPECT_GE(EachRefusal([&] { bound = As(in, "physics_fixture_bind", {f, -1}, &raised).Real(); }, [&] {
              EXPECT_EQ(raised, "Physics fixture for obj_box: no memory for its body");
              EXPECT_EQ(in->physicsObject, nullptr);
              EXPECT_EQ(World()->world.GetBodyCount(), bodies);
            }),
            1);
  // (Bound under the meter, the fixture's id is a metered one: the bind returns it.)
  ASSERT_NE(in->physicsObject, nullptr);
  EXPECT_NE(in->physicsObject->FindFixture(int32_t(bound)), nullptr);
  As(nullptr, "physics_fixture_delete", {f});
}

}  // namespace
}  // namespace phystest
