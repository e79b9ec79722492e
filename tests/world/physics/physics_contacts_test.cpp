// Collision categories from the objects' Collision events, the events the contacts raise and
// the contact data they read.
#include <algorithm>

#include "tests/world/physics/physics_fixture.h"

namespace phystest {
namespace {

using dispatchtest::Obj;
using Log = std::vector<std::string>;

void Physical(datafile::ObjectSpec& s) { s.usesPhysics = true; }

class PhysicsContactsTest : public PhysicsTest {
 protected:
  // obj_crate (0) and obj_floor (1) collide with each other; obj_ghost (2) with nothing;
  // obj_small (3) is a child of obj_crate with the same collisions, obj_odd (4) a child with one
  // more.
  void LoadCrates() {
    LoadObjects({{"obj_crate", {{EVENT_COLLISION, 1}}, -1, -1, false, {}, Physical},
                 {"obj_floor", {{EVENT_COLLISION, 0}}, -1, -1, false, {}, Physical},
                 {"obj_ghost", {}, -1, -1, false, {}, Physical},
                 {"obj_small", {}, 0, -1, false, {}, Physical},
                 {"obj_odd", {{EVENT_COLLISION, 2}}, 0, -1, false, {}, Physical}});
    World();
  }
  // A static floor 200 pixels wide whose top is at y = 100.
  CInstance* Floor() {
    CInstance* floor = New(1, 100, 110);
    BindBox(floor, 100, 10, 0);
    return floor;
  }
};

TEST_F(PhysicsContactsTest, ObjectsThatShareACollisionEventCollideOthersPassThrough) {
  LoadCrates();
  CInstance* floor = Floor();
  CInstance* crate = New(0, 50, 80);
  CInstance* ghost = New(2, 150, 80);
  BindBox(crate, 5, 5, 1);
  BindBox(ghost, 5, 5, 1);
  CPhysicsWorld* w = Room()->physicsWorld;
  const int32_t cs = crate->physicsObject->category, fs = floor->physicsObject->category;
  ASSERT_GE(cs, 0);
  ASSERT_GE(fs, 0);
  EXPECT_EQ(w->slots[cs].mask, w->slots[fs].category);
  EXPECT_EQ(w->slots[fs].mask, w->slots[cs].category);
  // obj_ghost's only partner is obj_odd, which holds no slot: its mask is empty.
  const int32_t gs = ghost->physicsObject->category;
  ASSERT_GE(gs, 0);
  EXPECT_EQ(w->slots[gs].mask, 0u);

  int32_t points = -1;
  double normalY = 0, pointY = 0;
  On(0, EVENT_COLLISION, 1, [&](CInstance* self) {
    points = int32_t(Var(self, "phy_collision_points"));
    RValue out;
    out.ConstructUndefined();
    BuiltinVariable_Get(self, BuiltinVariable_Find("phy_col_normal_y"), 0, &out);
    normalY = RValue_ToReal(&out);
    BuiltinVariable_Get(self, BuiltinVariable_Find("phy_collision_y"), 0, &out);
    pointY = RValue_ToReal(&out);
  });
  Step(60);
  // Resting on the floor: one event on each side in every frame.
  TakeLog();
  Step();
  Log events = TakeLog();
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (Log{std::to_string(floor->id) + ":4/0", std::to_string(crate->id) + ":4/1"}));
  EXPECT_NEAR(crate->y, 95, 0.5);
  EXPECT_GT(ghost->y, 125);  // fell through the floor (100 to 120)
  EXPECT_TRUE(points == 1 || points == 2) << points;
  EXPECT_NEAR(std::fabs(normalY), 1, 1e-3);
  EXPECT_NEAR(pointY, 100, 1);
  // Outside the event nothing is current.
  EXPECT_EQ(Var(crate, "phy_collision_points"), 0);
}

TEST_F(PhysicsContactsTest, ASensorRaisesTheEventWhenTouchingBeginsButStopsNothing) {
  LoadCrates();
  CInstance* sensor = New(1, 100, 110);
  const int32_t f = BoxFixture(100, 10, 0);
  As(nullptr, "physics_fixture_set_sensor", {f, 1});
  As(sensor, "physics_fixture_bind", {f, -1});
  As(nullptr, "physics_fixture_delete", {f});
  CInstance* crate = New(0, 50, 80);
  BindBox(crate, 5, 5, 1);
  int32_t points = -1;
  On(0, EVENT_COLLISION, 1, [&](CInstance* self) { points = int32_t(Var(self, "phy_collision_points")); });
  int events = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    for (const std::string& e : TakeLog()) events += e == std::to_string(crate->id) + ":4/1";
  }
  EXPECT_EQ(events, 1);
  EXPECT_EQ(points, 0);
  EXPECT_GT(crate->y, 130);
}

TEST_F(PhysicsContactsTest, ChildrenWithTheParentsCollisionsShareItsCategory) {
  LoadCrates();
  CPhysicsWorld* w = Room()->physicsWorld;
  const int32_t parent = w->AssignCollisionCategory(0);
  EXPECT_EQ(w->AssignCollisionCategory(3), parent);  // inherits exactly the parent's pairs
  const int32_t odd = w->AssignCollisionCategory(4);
  EXPECT_NE(odd, parent);
  EXPECT_EQ(w->slots[odd].object, 4);
  EXPECT_EQ(w->AssignCollisionCategory(0), parent);
}

TEST_F(PhysicsContactsTest, TheThirtyThirdObjectGetsNoCategoryAndCollidesWithNothing) {
  std::vector<Obj> objects;
  objects.push_back({"obj_hub", {}, -1, -1, false, {}, Physical});
  for (int i = 1; i <= 33; ++i)
    objects.push_back({"obj_" + std::to_string(i), {{EVENT_COLLISION, 0}}, -1, -1, false, {}, Physical});
  LoadObjects(objects);
  CPhysicsWorld* w = World();
  for (int i = 0; i < 32; ++i) EXPECT_EQ(w->AssignCollisionCategory(i), i);
  CInstance* late = New(32, 0, 0);
  const int32_t f = BoxFixture(4, 4, 1);
  EXPECT_EQ(RaisedAs(late, "physics_fixture_bind", {f, -1}),
            "Unable to assign a collision category for object obj_32.\nConsider using parenting to reduce "
            "collision overheads where possible.");
  As(nullptr, "physics_fixture_delete", {f});
  // The hub's mask holds every other slot's bit.
  EXPECT_EQ(w->slots[0].mask, 0xFFFFFFFEu);
}

TEST_F(PhysicsContactsTest, RecordsGatherOnePairsManifoldsAndForgetRemovedFixtures) {
  LoadCrates();
  CPhysicsWorld* w = World();
  CInstance* floor = Floor();
  CInstance* crate = New(0, 50, 94);
  BindBox(crate, 5, 5, 1);
  // Three substeps a frame: the pair's record holds a manifold per solve.
  As(crate, "physics_world_update_speed", {180});
  int32_t points = 0;
  On(0, EVENT_COLLISION, 1, [&](CInstance* self) { points = int32_t(Var(self, "phy_collision_points")); });
  Step(30);
  EXPECT_GE(points, 3);
  // A fixture removed while its record waits: the record is skipped.
  w->world.Step(1.0f / 60, 10, 10);
  ASSERT_GT(w->contacts.Count(), 0);
  TakeLog();
  EXPECT_EQ(As(crate, "physics_remove_fixture", {crate->id, 0}).Real(), 1);
  Step();
  EXPECT_TRUE(TakeLog().empty());
  (void)floor;
}

}  // namespace
}  // namespace phystest
