// The collision phase of a step: which pairs get their events, how often, on which side, and
// what happens to solid instances and to pairs an earlier event destroyed.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/physics/physics_world.h"
#include "runtime/world/collision/collision_events.h"
#include "runtime/world/physics/physics.h"
#include "tests/world/dispatch_fixture.h"

namespace {

using dispatchtest::DispatchTest;
using Log = std::vector<std::string>;

std::string Hit(const CInstance* in, int32_t otherObject) {
  return std::to_string(in->id) + ":4/" + std::to_string(otherObject);
}

Log Sorted(Log l) {
  std::sort(l.begin(), l.end());
  return l;
}

class CollisionEventsTest : public DispatchTest {};

TEST_F(CollisionEventsTest, ALastingOverlapRaisesTheEventsOnBothSidesEveryStep) {
  LoadObjects({{"obj_a", {{EVENT_COLLISION, 1}}, -1, 0}, {"obj_b", {{EVENT_COLLISION, 0}}, -1, 0}});
  CInstance* a = New(0, 0, 0);
  CInstance* b = New(1, 5, 5);
  New(1, 40, 40);  // far away: never paired
  for (int step = 0; step < 3; ++step) {
    Collision_HandleEvents();
    EXPECT_EQ(Sorted(TakeLog()), Sorted({Hit(a, 1), Hit(b, 0)})) << "step " << step;
  }
  // Apart, nothing more.
  a->SetPosition(100, 100);
  Collision_HandleEvents();
  EXPECT_TRUE(TakeLog().empty());
  // A room with a physics world raises its collision events from its contacts instead.
  a->SetPosition(0, 0);
  collisiontest::TheRoom()->physicsWorld = new CPhysicsWorld(0.1f, 60);
  Collision_HandleEvents();
  EXPECT_TRUE(TakeLog().empty());
  Physics_FreeRoomWorld(collisiontest::TheRoom());
}

TEST_F(CollisionEventsTest, AOneSidedEventRunsOnlyOnTheObjectThatHasIt) {
  LoadObjects({{"obj_a", {{EVENT_COLLISION, 1}}, -1, 0}, {"obj_b", {}, -1, 0}});
  // Both sides take part (they must be in the tree), and the pair is known once.
  EXPECT_TRUE(Object_FindByIndex(1)->flags & OBJECT_HAS_COLLISIONS);
  ASSERT_EQ(Collision_PairCount(), 1);
  EXPECT_EQ(Collision_PairKey(0), int64_t(1) << 32);
  CInstance* b = New(1, 5, 0);
  CInstance* a = New(0, 0, 0);
  Collision_HandleEvents();
  EXPECT_EQ(TakeLog(), (Log{Hit(a, 1)}));
  // Only b is searched next step (the second of the pair); the pair is still found from it.
  Collision_HandleEvents();
  EXPECT_EQ(TakeLog(), (Log{Hit(a, 1)}));
  (void)b;
}

TEST_F(CollisionEventsTest, SolidInstancesGoBackReAdvanceAndGoBackAgainWhileStillOverlapping) {
  auto solid = [](datafile::ObjectSpec& s) { s.solid = true; };
  LoadObjects({{"obj_mover", {{EVENT_COLLISION, 1}}, -1, 0, false, {}, solid}, {"obj_wall", {}, -1, 0}});
  CInstance* wall = New(1, 12, 0);
  CInstance* mover = New(0, 0, 0);
  float seenAt = -1;
  On(0, EVENT_COLLISION, 1, [&](CInstance* self) { seenAt = self->x; });
  // One motion step of 4 to the right: the boxes [4, 14) and [12, 22) overlap.
  mover->SetHSpeed(4);
  mover->SetPosition(4, 0);
  Collision_HandleEvents();
  EXPECT_EQ(TakeLog(), (Log{Hit(mover, 1)}));
  EXPECT_EQ(seenAt, 0.0f);  // the event runs at the previous position
  EXPECT_EQ(mover->x, 0.0f);  // re-advanced to 4, still overlapping, back again
  EXPECT_EQ(wall->x, 12.0f);

  // An event that turns the mover round lets the re-advance stand.
  On(0, EVENT_COLLISION, 1, [](CInstance* self) { self->SetHSpeed(-4); });
  mover->xprevious = 0;
  mover->SetPosition(4, 0);
  Collision_HandleEvents();
  EXPECT_EQ(TakeLog(), (Log{Hit(mover, 1)}));
  EXPECT_EQ(mover->x, -4.0f);
}

TEST_F(CollisionEventsTest, APairWhoseInstanceAnEarlierEventDestroyedIsNotDispatched) {
  LoadObjects({{"obj_hub", {{EVENT_COLLISION, 1}}, -1, 0}, {"obj_spoke", {{EVENT_COLLISION, 0}}, -1, 0}});
  CInstance* hub = New(0, 10, 10);
  CInstance* left = New(1, 2, 10);
  CInstance* right = New(1, 18, 10);
  // Whichever spoke's event runs first destroys the other one (and deactivation counts the same).
  On(1, EVENT_COLLISION, 0, [&](CInstance* self) { (self == left ? right : left)->Destroy(); });
  Collision_HandleEvents();
  Log log = TakeLog();
  const bool leftRan = std::count(log.begin(), log.end(), Hit(left, 0)) == 1;
  const bool rightRan = std::count(log.begin(), log.end(), Hit(right, 0)) == 1;
  EXPECT_NE(leftRan, rightRan) << ::testing::PrintToString(log);
  EXPECT_EQ(std::count(log.begin(), log.end(), Hit(hub, 1)), 1);
}

// A candidate whose partners hold few instances has them tested one by one, one with many has
// the tree searched: both give the same pairs in the room's order of the partner, and neither
// pairs a deactivated partner or one whose box only comes near.
class CollisionPartnersTest : public DispatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(CollisionPartnersTest, PairsComeInTheRoomsOrderOfThePartnerHoweverManyThereAre) {
  LoadObjects({{"obj_a", {{EVENT_COLLISION, 1}}, -1, 0}, {"obj_b", {{EVENT_COLLISION, 0}}, -1, 0}});
  for (int n = 0; n < GetParam(); ++n) New(1, 60 + (n % 8) * 5, 60 + (n / 8) * 5);  // far from a
  CInstance* b1 = New(1, 28, 20);
  CInstance* near = New(1, 31, 20);  // its box ends 1 pixel short of a's
  CInstance* b2 = New(1, 12, 25);
  CInstance* asleep = New(1, 20, 21);
  asleep->Deactivate();
  CInstance* b3 = New(1, 20, 12);
  CInstance* a = New(0, 20, 20);  // made last: the first candidate searched
  Collision_HandleEvents();
  EXPECT_EQ(TakeLog(), (Log{Hit(a, 1), Hit(b1, 0), Hit(a, 1), Hit(b2, 0), Hit(a, 1), Hit(b3, 0)}));
  (void)near;
}
// 0 and 40 more instances of obj_b are tested one by one (from the step's compact list); 600 are
// more than a candidate's partners are tested one by one for.
INSTANTIATE_TEST_SUITE_P(FewAndMany, CollisionPartnersTest, ::testing::Values(0, 40, 600));

}  // namespace
