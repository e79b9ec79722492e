// The saved instance record (its exact bytes and the round trip) and the instance state
// operations: destroying by target, deactivation, unlinking and physics bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/variable_ids.h"
#include "runtime/net/rollback_services.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/physics/physics.h"
#include "tests/world/dispatch_fixture.h"
#include "tests/support/value_buffers.h"

using namespace dispatchtest;

namespace {

// The bytes a record should hold, built field by field.
struct Bytes {
  std::vector<uint8_t> b;
  template <class T>
  Bytes& Put(T v) {
    // Copies the value as it lies in memory, so the expected record uses the byte order of the
    // machine running the test. Only plain numbers without padding fit here.
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
    return *this;
  }
  // The named forms fix the width of each field. A bare Put(0.5) would add eight bytes as a double
  // where the record holds a four-byte float.
  Bytes& S32(int32_t v) { return Put(v); }
  Bytes& U32(uint32_t v) { return Put(v); }
  Bytes& F32(float v) { return Put(v); }
  Bytes& F64(double v) { return Put(v); }
  Bytes& Text(const char* t) {
    // The extra byte is the closing zero, so "hi" takes three bytes.
    b.insert(b.end(), t, t + strlen(t) + 1);
    return *this;
  }
};

class InstanceStateTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    // Object 0 has the two events whose runs appear in TakeLog as "id:type/subtype", object 1 has
    // none, and object 2 carries a physics shape.
    LoadObjects({{"obj_thing", {{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}}, -1, 0},
                 {"obj_other", {}},
                 {"obj_body", {}, -1, 0, false, {}, [](datafile::ObjectSpec& s) {
                    s.usesPhysics = true;
                    s.shape = 0;
                    // The points serve two shapes. As a circle the first is the centre (4, 6) and
                    // the x of the second is the radius, 8; as a polygon the three are the corners
                    // of a triangle.
                    s.points = {{4, 6}, {8, 0}, {8, 12}};
                  }}});
  }
};

TEST_F(InstanceStateTest, TheSavedRecordHoldsTheFieldsInItsOrder) {
  CInstance* in = New(0, 10, 20);
  // Most fields get values of their own, so that two fields written in the wrong order would show.
  in->image_index = 2;
  in->image_speed = 0.5f;
  in->image_blend = 0x00FF00;
  in->depth = -5;
  // These are plain writes that don't adjust one another, so vspeed is set by hand to fit a speed
  // of 3 at 90 degrees.
  in->direction = 90;
  in->speed = 3;
  in->vspeed = -3;
  in->alarm[11] = 7;
  in->layerId = 9;
  in->SetMemberString("greeting", "hi", MEMBER_ATTR_ALL);
  in->SetPosition(12, 22);  // the box is out of date: the record holds the refreshed one
  auto out = NewValueBuffer();
  // Writing refreshes an outdated box first, so the call changes the instance: the dirty flag is
  // gone afterwards and the left edge has followed x to 12.
  in->WriteSaved(out.get());
  EXPECT_FALSE(in->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
  EXPECT_EQ(in->bboxLeft, 12);
  Bytes want;
  // The first instance made in a test has id 100001. The flags are read from the instance after
  // writing, since the refresh of the box alters them.
  want.S32(100001).U32(in->instanceFlags).S32(0).S32(0);
  want.F32(2).F32(0.5f).F32(1).F32(1).F32(0).F32(1).U32(0x00FF00).S32(-1);
  // Depth comes first, then the position. SetPosition moved only the pair 12, 22; the two pairs
  // after it still hold 10, 20.
  want.F32(-5).F32(12).F32(22).F32(10).F32(20).F32(10).F32(20);
  want.F32(90).F32(3).F32(0).F32(270).F32(0).F32(0).F32(-3);
  want.F32(in->bboxLeft).F32(in->bboxRight).F32(in->bboxTop).F32(in->bboxBottom);
  want.S32(0);
  // Eleven alarms are unset and the twelfth, alarm[11], follows as 7.
  for (int i = 0; i < 11; ++i) want.S32(-1);
  // After the last alarm come the block flag, 0 because no path or timeline field was set, and the
  // layer id.
  want.S32(7).S32(0).S32(9);
  // The variables end the record: their count, then for each its id, its kind and its value.
  want.S32(1).S32(Variable_GetOrAddId("greeting")).U32(VALUE_STRING).Text("hi");
  EXPECT_EQ(UsedBytes(*out), want.b);
  // With the path and timeline block.
  in->SetPathIndex(3);
  in->SetTimelineSpeed(2);
  auto withBlock = NewValueBuffer();
  in->WriteSaved(withBlock.get());
  const std::vector<uint8_t> blockBytes = UsedBytes(*withBlock);
  Bytes block;
  // The flag is now 1 and is followed by the block: path index 3 near its start, timeline speed 2
  // at its end. The closing 9 is the layer id again, pushed back by the block.
  block.S32(1).S32(3).F32(0).F32(0).F32(0).F32(0).F32(0).S32(0).F32(0).F32(0).S32(-1).F32(0).F32(0).F32(2).S32(9);
  // Counted from the list above: 4 + 8 + 7 + 7 + 4 + 1 words and 12 alarms make 43, so the flag
  // starts at byte 172.
  const size_t at = 4 * 43;  // the 43 words before the block flag
  // Keeps the slice below inside the record, as going past the end would be undefined.
  ASSERT_GT(blockBytes.size(), at + block.b.size());
  EXPECT_EQ(std::vector<uint8_t>(blockBytes.begin() + at, blockBytes.begin() + at + block.b.size()), block.b);
}

TEST_F(InstanceStateTest, ARecordReadsBackIntoAFreshInstance) {
  CInstance* in = New(0, 10, 20);
  in->x = 33;
  in->image_xscale = -2;
  in->alarm[4] = 12;
  in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_VISIBLE);  // a script hid it
  in->SetPathIndex(1);
  in->SetPathPosition(0.25f);
  in->SetTimelineIndex(2);
  in->SetTimelinePosition(5);
  in->SetMemberReal("hp", 42, MEMBER_ATTR_ALL);
  in->SetMemberString("name", "bob", MEMBER_ATTR_ALL);
  TdObjectBase* st = ObjectWorld_NewStruct();
  RValue holder;
  holder.ConstructFromObject(st);
  in->SetMemberValue("friend", holder, MEMBER_ATTR_ALL);
  // Solid and with a fresh box, the instance is filed in the tree, so its saved flags say so. The
  // reader must not take that over, because the new instance is not filed.
  in->SetSolid(true);
  in->ComputeBBox(true);
  ASSERT_TRUE(in->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE);
  auto written = NewValueBuffer();
  in->WriteSaved(written.get());
  const std::vector<uint8_t> recordBytes = UsedBytes(*written);
  auto record = BufferOfBytes(recordBytes);

  // Made from the other object, so that the reading has to change its object and its lists.
  CInstance* back = New(1);
  ASSERT_FALSE(back->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE);
  ASSERT_TRUE(back->ReadSaved(record.get(), true));
  // The reader must use up exactly what the writer produced, or a following record would start at
  // the wrong place.
  EXPECT_EQ(record->BytesLeft(), 0u);
  EXPECT_EQ(back->id, 100001);
  EXPECT_EQ(back->objectIndex, 0);
  // The instance that was saved is still alive, so the list holds both.
  EXPECT_EQ(Object_FindByIndex(0)->instances.count, 2);  // linked into obj_thing's lists
  EXPECT_EQ(Object_FindByIndex(1)->instances.count, 0);
  EXPECT_EQ(back->x, 33);
  EXPECT_EQ(back->image_xscale, -2);
  EXPECT_EQ(back->GetAlarm(4), 12);
  EXPECT_EQ(back->pathBlock->pathPosition, 0.25f);
  EXPECT_EQ(back->pathBlock->timelinePosition, 5);
  EXPECT_EQ(back->FindOwnMember(Variable_GetOrAddId("hp"))->val, 42);
  EXPECT_EQ(back->FindOwnMember(Variable_GetOrAddId("friend"))->Kind(), VALUE_OBJECT);  // the kind only
  // What the object's settings would overwrite comes back as saved; the bookkeeping of lists
  // and tree is the fresh instance's own.
  EXPECT_FALSE(back->instanceFlags & INSTANCE_FLAG_VISIBLE);
  EXPECT_FALSE(back->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE);
  // The box was up to date when saved, yet it is marked for computing again after reading.
  EXPECT_TRUE(back->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);

  // A record without the block leaves the block absent; a deactivated one is not linked.
  CInstance* plain = New(1);
  // Only the flag is set, without a call to Deactivate, so this instance stays in its object's
  // list. That is why the count below is 1.
  plain->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  auto plainWritten = NewValueBuffer();
  plain->WriteSaved(plainWritten.get());
  auto plainRecord = BufferOfBytes(UsedBytes(*plainWritten));
  CInstance* again = New(0);
  ASSERT_TRUE(again->ReadSaved(plainRecord.get(), true));
  EXPECT_EQ(again->pathBlock, nullptr);
  EXPECT_EQ(Object_FindByIndex(1)->instances.count, 1);  // plain only
  // A record cut short fails without reading past its end.
  auto cut = BufferOfBytes(std::vector<uint8_t>(recordBytes.begin(), recordBytes.begin() + 60));
  EXPECT_FALSE(New(1)->ReadSaved(cut.get(), false));
}

TEST_F(InstanceStateTest, DestroyTargetLeavesDeactivatedAndDeletedAlone) {
  CInstance* a = New(0);
  CInstance* asleep = New(0);
  CInstance* b = New(0);
  asleep->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  // The last two arguments say whether to run the Destroy event and whether to destroy at once.
  // The ids 100001 and 100003 are logged; 100002 is the deactivated one.
  Instance_DestroyTarget(nullptr, nullptr, 0, false, false);  // CleanUp only
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"100001:12/0", "100003:12/0"}));
  EXPECT_TRUE(a->instanceFlags & INSTANCE_FLAG_DESTROYED);
  EXPECT_FALSE(asleep->instanceFlags & INSTANCE_FLAG_DESTROYED);
  EXPECT_EQ(Room_DeletedSincePurge(), 2);
  // Now with the Destroy event asked for, so the empty log shows that the two destroyed instances
  // are passed over too.
  Instance_DestroyTarget(nullptr, nullptr, 0, true, false);  // only the deactivated one is left
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{}));
  CInstance* c = New(0);
  Instance_DestroyTarget(c, nullptr, TARGET_SELF, true, false);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"100004:1/0", "100004:12/0"}));
  // Managed instances in a rollback game wait for their frame unless destroyed at once.
  CInstance* managed = New(0);
  managed->instanceFlags |= INSTANCE_FLAG_MANAGED;
  g_RollbackActive = true;
  Rollback_State().currentFrame = 17;
  Instance_DestroyTarget(nullptr, nullptr, managed->id, true, false);
  // Asking again must not queue it again: the pending count below stays at 1.
  Instance_DestroyTarget(nullptr, nullptr, managed->id, true, false);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{}));
  EXPECT_TRUE(managed->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING);
  EXPECT_TRUE(managed->instanceFlags & INSTANCE_FLAG_DESTROY_RUNS_EVENT);
  // The frame at which the destruction was asked for, as set above.
  EXPECT_EQ(managed->destroyFrame, 17);
  EXPECT_EQ(Rollback_State().pendingDestroyCount, 1);
  // Destroying at once skips the wait, and this call's own choice counts: no Destroy event runs,
  // though the pending request had asked for one.
  Instance_DestroyTarget(nullptr, nullptr, managed->id, false, true);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"100005:12/0"}));
  // While the guard is above zero, destroying a managed instance raises an error, even when asked
  // for at once.
  Rollback_State().destroyGuard = 1;
  CInstance* guarded = New(0);
  guarded->instanceFlags |= INSTANCE_FLAG_MANAGED;
  EXPECT_EQ(Raised([&] { Instance_DestroyTarget(guarded, nullptr, TARGET_SELF, true, true); }),
            "Unable to destroy managed object during draw or destroy event and before the rollback start event.");
  // The rollback state is global, so it is reset in full for the tests that follow.
  g_RollbackActive = false;
  Rollback_State() = RollbackState{};
  (void)b;
}

TEST_F(InstanceStateTest, DeactivateQueuesOnceAndUnlinkLeavesEveryList) {
  CInstance* in = New(0, 5, 5);
  in->SetSolid(true);
  // Files the instance in the tree, which gives Unlink something to undo there.
  in->ComputeBBox(true);
  ASSERT_FALSE(Room_ListsChanged());
  in->Deactivate();
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  EXPECT_TRUE(Room_ListsChanged()) << "the room moves it between its lists later";
  EXPECT_EQ(Instance_ActivationQueue().count, 1);
  in->Deactivate();
  EXPECT_EQ(Instance_ActivationQueue().count, 1) << "queued once";
  // Added by hand, so that Unlink finds the instance in the change list as well as in the
  // activation queue, the tree and its object's list.
  Instance_ObjectChanges().Add(in);
  ASSERT_TRUE(in->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE);
  in->Unlink();
  EXPECT_EQ(Instance_ActivationQueue().count, 0);
  EXPECT_EQ(Instance_ObjectChanges().count, 0);
  EXPECT_FALSE(in->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE);
  EXPECT_EQ(Object_FindByIndex(0)->instances.count, 0);
  EXPECT_EQ(in->object, nullptr);
}

TEST_F(InstanceStateTest, PhysicsBodiesFollowTheObjectsShape) {
  CRoom* room = collisiontest::TheRoom();
  CInstance* ball = New(2);  // made while the room has no physics world: no body
  EXPECT_EQ(ball->physicsObject, nullptr);
  // The first number scales pixels to the physics world's units, so lengths in the shapes below
  // are halved.
  room->physicsWorld = new CPhysicsWorld(0.5f, 60);
  // Counts the fixtures on the ball's body, with 0 standing for no body at all.
  auto fixtures = [&] {
    int32_t n = 0;
    if (ball->physicsObject)
      for (const b2Fixture* f = ball->physicsObject->body->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
  };
  ball->image_xscale = ball->image_yscale = 2;
  EXPECT_EQ(Raised([&] { ball->CreatePhysicsBody(); }), "(nothing raised)");
  ASSERT_EQ(fixtures(), 1);
  const b2Shape* circle = ball->physicsObject->body->GetFixtureList()->GetShape();
  EXPECT_EQ(circle->GetType(), b2Shape::e_circle);
  // World scale 0.5 times radius 8 times image scale 2 gives 8.
  EXPECT_EQ(circle->m_radius, 0.5f * 8 * 2);
  // The offset is the circle's centre times the image scale, negated and left in pixels: 4 * 2 and
  // 6 * 2.
  EXPECT_EQ(ball->physicsObject->offsetX, -8);
  EXPECT_EQ(ball->physicsObject->offsetY, -12);
  // Scales of 2 and 1 would turn the circle into an ellipse, so the call is refused and the
  // fixture already there stays.
  ball->image_yscale = 1;
  EXPECT_EQ(Raised([&] { ball->CreatePhysicsBody(); }),
            "Image scale for physics object using circle collision should not vary across axes: obj_body\n");
  EXPECT_EQ(fixtures(), 1);
  // A polygon of a mirrored instance keeps its winding: the points come in reverse (in their
  // own order the mirrored triangle would be refused as anti-clockwise).
  CObject* body = Object_FindByIndex(2);
  body->shape = 2;
  // The image scale is now -1 by 1, which mirrors the shape across the y axis.
  ball->image_xscale = -1;
  EXPECT_EQ(Raised([&] { ball->CreatePhysicsBody(); }), "(nothing raised)");
  ASSERT_EQ(fixtures(), 2);
  // A further call adds to the body already there, so the polygon is the second fixture, number 1.
  const auto* polygon = static_cast<const b2PolygonShape*>(ball->physicsObject->FindFixture(1)->GetShape());
  ASSERT_EQ(polygon->m_count, 3);
  std::vector<std::pair<float, float>> corners;
  for (int32_t i = 0; i < polygon->m_count; ++i) corners.emplace_back(polygon->m_vertices[i].x, polygon->m_vertices[i].y);
  // Box2D may store the corners in another order than they were given, so they are sorted before
  // comparing.
  std::sort(corners.begin(), corners.end());
  // Each point is halved and its x negated: (4, 6) becomes (-2, 3), (8, 0) becomes (-4, 0) and (8,
  // 12) becomes (-4, 6).
  EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{-4, 0}, {-4, 6}, {-2, 3}}));
  // No points: a console line and no body; no world: nothing.
  body->physicsPointCount = 0;
  DebugConsole().StartCapture();
  ball->CreatePhysicsBody();
  EXPECT_EQ(DebugConsole().TakeCapture(), "Physics data with no vertices found, ignoring\n");
  EXPECT_EQ(fixtures(), 2);
  // Freeing the world also clears the instance's pointer to its physics object, which would
  // otherwise dangle.
  Physics_FreeRoomWorld(room);
  EXPECT_EQ(ball->physicsObject, nullptr);
  // Puts the points back, so that the missing world is the only reason left for making no body.
  body->physicsPointCount = 3;
  ball->CreatePhysicsBody();
  CInstance* plain = New(0);  // an object without physics
  plain->CreatePhysicsBody();
  EXPECT_EQ(ball->physicsObject, nullptr);
  EXPECT_EQ(plain->physicsObject, nullptr);
}

}  // namespace
