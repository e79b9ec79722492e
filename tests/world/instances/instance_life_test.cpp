// The life of an instance: creation and destruction with their events in order and their
// messages, change of object, copying, activation, and the field setters' rules.
#include <cmath>
#include <deque>
#include <functional>
#include <string>

#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/net/rollback_services.h"
#include "runtime/world/instances/game_builtin_routines.h"
#include "runtime/world/instances/instance_life.h"
#include "tests/world/collision_fixture.h"

using namespace collisiontest;

namespace {

// Log shared by the event routines below. The tests clear it just before the step they check, so
// that events from setting up instances don't count.
std::vector<std::string> g_events;

// Reads the event context, so it makes sense only while an event is running. The name before the
// dot is the instance's present object and the one after the @ is the object the event runs for,
// as in "obj_a.Create@obj_a".
std::string Describe(const CInstance* self) {
  const EventContext& c = Event_Context();
  // Indexed by the event type, so position matters: 0 is Create, 1 Destroy, 12 CleanUp and 14
  // PreCreate, the same numbers SetUp uses in its event lists.
  static const char* kNames[] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard", "Mouse", "Other",
                                 "Draw", "KeyPress", "KeyRelease", "?", "CleanUp", "Gesture", "PreCreate"};
  return std::string(Object_GetName(self->objectIndex)) + "." + kNames[c.eventType] + "@" +
         Object_GetName(c.eventObject);
}
void Record(CInstance* self, CInstance*) { g_events.push_back(Describe(self)); }
// A Destroy event that destroys its instance again.
void DestroyAgain(CInstance* self, CInstance* other) {
  // Logged before the nested call, so that a second run of the Destroy event would show up as a
  // further line after this one.
  Record(self, other);
  self->Destroy();
}
// A Destroy event that changes its instance into object 1 with events.
void ChangeWhileDestroying(CInstance* self, CInstance* other) {
  // Must come before the change: Instance_Change sets objectIndex at once, and Describe would then
  // name obj_b instead of obj_changer.
  Record(self, other);
  Instance_Change(self, 1, true);
}
// A Create event that notes whether the variable "hp" exists yet.
void CreateReadsHp(CInstance* self, CInstance* other) {
  Record(self, other);
  // A null result means the instance has no such variable. The cast to int makes 42 log as "hp=42"
  // rather than with decimals.
  RValue* hp = self->FindOwnMember(Variable_GetOrAddId("hp"));
  g_events.push_back(hp ? "hp=" + std::to_string(int(hp->val)) : "no hp");
}

// Object indices, so the order must match the list given to AddObjects. ChangeWhileDestroying
// relies on kB being 1.
enum { kA, kB, kSolidWall, kPlain, kDestroyAgain, kChanger };
// Sprite indices, in the order of the list given to AddSprites.
enum { kSpr4Frames, kSprBox };

// Loads a small game of six objects and two sprites for each test. Which routines an object's
// events are bound to decides what reaches g_events.
class InstanceLifeTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    g_events.clear();
    datafile::DataFileWriter w;
    // Registers a routine under a name and returns the index that the event lists take as their
    // third number. The name is kept in the fixture, so the pointer handed to AddRoutine stays
    // valid after the lambda returns.
    auto code = [&](const char* name, void (*routine)(CInstance*, CInstance*)) {
      names.push_back(name);
      return AddRoutine(w, names.back().c_str(), reinterpret_cast<void*>(routine));
    };
    auto obj = [](const char* name, std::vector<datafile::EventSpec> events) {
      datafile::ObjectSpec o;
      o.name = name;
      o.events = std::move(events);
      return o;
    };
    const int rec = code("bdl_Object_record", Record);
    const int hp = code("bdl_Object_create_reads_hp", CreateReadsHp);
    const int again = code("bdl_Object_destroy_again", DestroyAgain);
    const int changer = code("bdl_Object_changer", ChangeWhileDestroying);
    // Create is bound to the routine that looks for "hp", so creating obj_a logs three lines:
    // PreCreate, Create and the result of the lookup.
    datafile::ObjectSpec a = obj("obj_a", {{14, 0, rec}, {0, 0, hp}, {1, 0, rec}, {12, 0, rec}});
    a.sprite = kSpr4Frames;
    a.depth = 7;
    a.mask = kSprBox;
    a.persistent = true;
    datafile::ObjectSpec b = obj("obj_b", {{14, 0, rec}, {0, 0, rec}, {1, 0, rec}, {12, 0, rec}});
    // obj_b differs from obj_a in visibility, sprite and persistence, which lets the tests see
    // whose settings an instance carries.
    b.visible = false;
    b.sprite = kSprBox;
    datafile::ObjectSpec wall = obj("obj_wall", {});
    // Solid is what separates obj_wall from obj_plain: they share a sprite and have no events, so
    // a difference in collision tree membership comes from this setting.
    wall.solid = true;
    wall.sprite = kSprBox;
    datafile::ObjectSpec plain = obj("obj_plain", {});
    plain.sprite = kSprBox;
    datafile::ObjectSpec twice = obj("obj_destroy_again", {{1, 0, again}, {12, 0, rec}});
    datafile::ObjectSpec change = obj("obj_changer", {{1, 0, changer}, {12, 0, rec}});
    datafile::AddObjects(w, {a, b, wall, plain, twice, change});
    const int32_t entry = w.AddTexturePageEntry(0);
    datafile::SpriteSpec four = BoxSpec("spr_four", 8, 8, 0, 0, 0), box = BoxSpec("spr_box", 10, 10, 0, 0, 0);
    // The four frames share one texture page entry, since only the number of frames matters to the
    // image_index checks.
    four.frames = {entry, entry, entry, entry};
    box.frames = {entry};
    datafile::AddSprites(w, {four, box});
    // A failed assertion leaves SetUp here, with the loader's own message in the output.
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();

    // The room has one layer of its own.
    instances = Layer_Create(TheRoom(), 0, "Instances");
  }
  void TearDown() override {
    // Some tests end with an object change or an activation still queued. Both lists outlive a
    // test, so they are emptied before the fixture goes down and no entry names an instance of a
    // finished test.
    Instance_ObjectChanges().Clear();
    Instance_ActivationQueue().Clear();
    CollisionTest::TearDown();
  }
  // Passes depth 0, so the depth of 7 set on obj_a is not what these instances get. The optional
  // struct supplies variables for the new instance.
  static CInstance* Create(int32_t object, float x = 0, float y = 0, TdObjectBase* st = nullptr) {
    return Instance_CreateAtDepth(object, x, y, 0, nullptr, st);
  }
  // A deque, because push_back leaves the existing strings where they are. In a growing vector
  // short names would move, and the pointers already given to AddRoutine would dangle.
  std::deque<std::string> names;
  CLayer* instances = nullptr;
};

TEST_F(InstanceLifeTest, CreationRunsPreCreateThenCreateWithTheObjectsSettings) {
  CInstance* in = Create(kA, 10, 20);
  ASSERT_NE(in, nullptr);
  // Without a creation struct the Create event finds no "hp", which gives the third line.
  EXPECT_EQ(g_events, (std::vector<std::string>{"obj_a.PreCreate@obj_a", "obj_a.Create@obj_a", "no hp"}));
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_CREATED);
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_DRAWN_BY_SEQUENCE);
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_PERSISTENT);
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_VISIBLE);
  EXPECT_FALSE(in->instanceFlags & INSTANCE_FLAG_SOLID);
  EXPECT_EQ(in->spriteIndex, kSpr4Frames);
  EXPECT_EQ(in->maskIndex, kSprBox);
  EXPECT_EQ(in->x, 10);
  EXPECT_EQ(in->ystart, 20);
  EXPECT_EQ(in->gravity_direction, 270);
  // An alarm that is not set reads -1.
  EXPECT_EQ(in->GetAlarm(0), -1);
  // Creation links the instance into its object's list at once, unlike a change of object, which
  // waits for a flush.
  EXPECT_EQ(Object_FindByIndex(kA)->instances.count, 1);
  // A creation struct's variables are there for Create, not for PreCreate.
  g_events.clear();
  TdObjectBase* st = ObjectWorld_NewStruct();
  st->SetMemberReal("hp", 42, MEMBER_ATTR_ALL);
  Create(kA, 0, 0, st);
  EXPECT_EQ(g_events, (std::vector<std::string>{"obj_a.PreCreate@obj_a", "obj_a.Create@obj_a", "hp=42"}));
  // Depth as given, the object's settings otherwise.
  CInstance* b = Instance_CreateAtDepth(kB, 0, 0, -30, nullptr, nullptr);
  EXPECT_EQ(b->depth, -30);
  EXPECT_FALSE(b->instanceFlags & INSTANCE_FLAG_VISIBLE);
  CInstance* wall = Create(kSolidWall);
  EXPECT_TRUE(wall->instanceFlags & INSTANCE_FLAG_SOLID);
  // Filed when the tree is next read.
  EXPECT_TRUE(CollisionTree_RefreshList().Contains(wall));
  // Until this call the wall is only queued; the flush files it and sets the flag checked next.
  CollisionTree_FlushRefreshList();
  EXPECT_TRUE(wall->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE);
}

// Failures come in two kinds: a missing object or layer name raises an error, while a missing
// layer id or room gives back null.
TEST_F(InstanceLifeTest, CreationFailuresReportAndGiveNothing) {
  // The game has objects 0 to 5, so 77 names none. Raised runs the lambda and returns the text of
  // the error.
  EXPECT_EQ(Raised([] { Create(77); }), "Creating instance for non-existing object: 77");
  EXPECT_EQ(Raised([] { Instance_CreateOnLayerName(kA, 0, 0, "Backdrop", nullptr, nullptr); }),
            "instance_create_layer :: specified layer \"Backdrop\" does not exist");
  // Capture starts before the call because an unknown layer id writes to the console instead of
  // raising an error.
  DebugConsole().StartCapture();
  EXPECT_EQ(Instance_CreateOnLayerId(kA, 0, 0, 9, nullptr, nullptr), nullptr);
  EXPECT_EQ(DebugConsole().TakeCapture(), "Specified layer does not exist\n");
  // obj_a has creation events, so an empty log shows that the failed calls stopped before running
  // any.
  EXPECT_TRUE(g_events.empty());
  CInstance* onLayer = Instance_CreateOnLayerName(kB, 0, 0, "Instances", nullptr, nullptr);
  ASSERT_NE(onLayer, nullptr);
  EXPECT_EQ(onLayer->layerId, instances->id);
  EXPECT_EQ(Instance_CreateOnLayerId(kB, 0, 0, instances->id, nullptr, nullptr)->layerId, instances->id);
  // Without a room nothing is made.
  g_RunRoom = nullptr;
  EXPECT_EQ(Create(kA), nullptr);
  // The room is a global, so it is put back before the fixture's teardown and later tests run.
  g_RunRoom = TheRoom();
}

TEST_F(InstanceLifeTest, DestroyRunsDestroyThenCleanUpOnce) {
  CInstance* in = Create(kA);
  g_events.clear();
  in->Destroy();
  // The second call finds the instance already destroyed, so it runs no events and the room's
  // count stays at 1.
  in->Destroy();
  EXPECT_EQ(g_events, (std::vector<std::string>{"obj_a.Destroy@obj_a", "obj_a.CleanUp@obj_a"}));
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_DESTROYED);
  EXPECT_EQ(Room_DeletedSincePurge(), 1);
  // Destroying an instance inside its own Destroy event does not run Destroy again.
  CInstance* twice = Create(kDestroyAgain);
  g_events.clear();
  twice->Destroy();
  EXPECT_EQ(g_events, (std::vector<std::string>{"obj_destroy_again.Destroy@obj_destroy_again",
                                                "obj_destroy_again.CleanUp@obj_destroy_again"}));
  // The count is not reset between the two parts: one for the obj_a instance and one for this one,
  // with nothing added by the nested call.
  EXPECT_EQ(Room_DeletedSincePurge(), 2);
  // A struct is not an instance.
  TdObjectBase* st = ObjectWorld_NewStruct();
  // Both calls accept any object base, so they have to check its kind themselves before treating
  // it as an instance.
  EXPECT_EQ(Raised([&] { Instance_Destroy(st); }), "not an instance");
  EXPECT_EQ(Raised([&] { Instance_Change(st, kB, false); }), "not an instance");
}

// The 10 by 10 boxes at (0, 0) and (5, 5) both cover the point (7, 7), while the one at (50, 50)
// lies clear of it. The call must not stop at the first hit.
TEST_F(InstanceLifeTest, DestroyAtPointTakesEveryInstanceUnderThePoint) {
  CInstance* a = Create(kPlain, 0, 0);
  CInstance* b = Create(kPlain, 5, 5);
  CInstance* c = Create(kPlain, 50, 50);
  Instance_DestroyAtPoint(7, 7);
  EXPECT_TRUE(a->instanceFlags & INSTANCE_FLAG_DESTROYED);
  EXPECT_TRUE(b->instanceFlags & INSTANCE_FLAG_DESTROYED);
  EXPECT_FALSE(c->instanceFlags & INSTANCE_FLAG_DESTROYED);
  // The point is five pixels inside the box of the instance that is left, so only that one
  // changes.
  Instance_ChangeAtPoint(55, 55, kB, false);
  EXPECT_EQ(c->objectIndex, kB);
}

// A change has two stages. Instance_Change runs the events and takes on the new object's index and
// settings at once; FlushObjectChange later moves the instance between the objects' lists.
TEST_F(InstanceLifeTest, ChangeOfObjectWaitsForTheFlushAndRunsTheEventsAsked) {
  CInstance* in = Create(kA);
  g_events.clear();
  Instance_Change(in, kB, true);
  // The old object's Destroy and CleanUp run first, while the instance still belongs to it, then
  // the creation events of the new one.
  EXPECT_EQ(g_events, (std::vector<std::string>{"obj_a.Destroy@obj_a", "obj_a.CleanUp@obj_a", "obj_b.PreCreate@obj_b",
                                                "obj_b.Create@obj_b"}));
  EXPECT_EQ(in->objectIndex, kB);
  EXPECT_FALSE(in->instanceFlags & INSTANCE_FLAG_VISIBLE);
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_OBJECT_CHANGE_PENDING);
  EXPECT_TRUE(Instance_ObjectChanges().Contains(in));
  // Still in the old object's lists until the flush.
  EXPECT_EQ(Object_FindByIndex(kA)->instances.count, 1);
  EXPECT_EQ(Object_FindByIndex(kB)->instances.count, 0);
  // Moves the instance from the list of obj_a to that of obj_b and clears previousObject, which
  // marks the change as finished.
  in->FlushObjectChange();
  EXPECT_EQ(Object_FindByIndex(kA)->instances.count, 0);
  EXPECT_EQ(Object_FindByIndex(kB)->instances.count, 1);
  EXPECT_EQ(in->previousObject, nullptr);
  // Into the same object: nothing; into a missing one: the message.
  g_events.clear();
  // The instance is obj_b already, so no Destroy or Create may run even though events are asked
  // for.
  Instance_Change(in, kB, true);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(Raised([&] { Instance_Change(in, 99, true); }), "Asking to change into non-existing object: 99");
}

TEST_F(InstanceLifeTest, AManagedInstanceKeepsItsObjectWhileRollbackForbidsChanges) {
  CInstance* managed = Create(kA);
  CInstance* plain = Create(kPlain);
  // Set on the object after its instance was made: the check looks at the object when the change
  // is asked for.
  Object_FindByIndex(kA)->flags |= OBJECT_MANAGED;
  // Any change to managed objects is refused while this is above zero, and the reason below
  // becomes the tail of the error text.
  g_ManagedReadOnlyDepth = 1;
  g_ManagedReadOnlyReason = "Managed object can't be changed before the game has started";
  RValue args[2];
  // The routine takes the new object's index and then whether to run events.
  args[0].ConstructFromDouble(kB);
  args[1].ConstructFromBool(false);
  RValue result;
  result.ConstructUndefined();
  g_events.clear();
  EXPECT_EQ(Raised([&] { F_InstanceChange(result, managed, nullptr, 2, args); }),
            "Unable to change managed object: Managed object can't be changed before the game has started");
  // The refusal comes before anything is touched: the index is the old one and no change is
  // pending.
  EXPECT_EQ(managed->objectIndex, kA);
  EXPECT_FALSE(managed->instanceFlags & INSTANCE_FLAG_OBJECT_CHANGE_PENDING);
  // An object that is not managed changes as ever.
  F_InstanceChange(result, plain, nullptr, 2, args);
  EXPECT_EQ(plain->objectIndex, kB);
  // Once nothing forbids it the managed one changes too.
  g_ManagedReadOnlyDepth = 0;
  g_ManagedReadOnlyReason = "No error";
  F_InstanceChange(result, managed, nullptr, 2, args);
  EXPECT_EQ(managed->objectIndex, kB);
  EXPECT_TRUE(g_events.empty());  // no events asked
  Object_FindByIndex(kA)->flags &= ~OBJECT_MANAGED;
}

TEST_F(InstanceLifeTest, ChangeDuringTheDestroyEventRunsOnlyTheNewObjectsCreation) {
  CInstance* in = Create(kChanger);
  g_events.clear();
  // Destroy marks the instance as being destroyed before running its event, so the change inside
  // skips the Destroy and CleanUp of obj_changer. The final CleanUp is looked up by the object the
  // instance has by then, which is obj_b.
  in->Destroy();
  // The changer's Destroy asks for a change with events while it is being destroyed: only
  // PreCreate and Create of obj_b run, then the destruction's CleanUp (now obj_b's).
  EXPECT_EQ(g_events, (std::vector<std::string>{"obj_changer.Destroy@obj_changer", "obj_b.PreCreate@obj_b",
                                                "obj_b.Create@obj_b", "obj_b.CleanUp@obj_b"}));
}

TEST_F(InstanceLifeTest, ChangeIntoAnObjectThatTakesNoPartLeavesTheTree) {
  CInstance* wall = Create(kSolidWall);
  // Files the wall first, so that the change has something to take out of the tree.
  CollisionTree_FlushRefreshList();
  ASSERT_TRUE(wall->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE);
  // obj_plain is not solid, so the instance has no reason to stay filed and leaves at once,
  // without waiting for a flush.
  Instance_Change(wall, kPlain, false);
  EXPECT_FALSE(wall->instanceFlags & INSTANCE_FLAG_SOLID);
  EXPECT_FALSE(wall->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE);
  // Once a query filed all instances, a change keeps the instance in the tree.
  CInstance* other = Create(kSolidWall, 40, 40);
  CObject* o;
  // A query for all instances needs even those that are not solid in the tree, and from then on
  // being solid no longer decides membership. The pointer is only there to receive the call's
  // output.
  CollisionTree_PrepareQuery(TARGET_ALL, &o);
  Instance_Change(other, kPlain, false);
  EXPECT_TRUE(other->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE);
}

TEST_F(InstanceLifeTest, SettersFollowTheirRules) {
  CInstance* in = Create(kA);
  // Directions are brought into the range from 0 up to but not including 360: -90 becomes 270, 450
  // becomes 90, and whole turns such as 720 and -720 become 0. A value in range keeps its
  // fraction.
  struct Dir {
    float set, stored;
  } dirs[] = {{-90, 270}, {720, 0}, {450, 90}, {-720, 0}, {359.5f, 359.5f}};
  for (const Dir& d : dirs) {
    in->SetDirection(d.set);
    EXPECT_EQ(in->direction, d.stored) << d.set;
  }
  // Alarms run from 0 to 11. Setting one outside that range does nothing, and reading it gives -1.
  for (int32_t bad : {12, -1, 1000}) {
    in->SetAlarm(bad, 5);
    EXPECT_EQ(in->GetAlarm(bad), -1) << bad;
  }
  in->SetAlarm(11, 3);
  EXPECT_EQ(in->GetAlarm(11), 3);
  // An unchanged position does not mark the box.
  in->ComputeBBox(false);
  in->SetPosition(in->x, in->y);
  EXPECT_FALSE(in->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
  in->SetPosition(in->x + 1, in->y);
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
  // A sprite change keeps image_index when the new sprite has that frame.
  struct Img {
    // With four frames the valid values lie below 4: 3.9 stays as it is with its fraction, while 4
    // and 6.5 start again at 0.
    float before, after;
  } images[] = {{6.5f, 0}, {3.9f, 3.9f}, {4, 0}};
  for (const Img& i : images) {
    // Switches to the other sprite first, so that setting the four-frame sprite below is a real
    // change. image_index is then written straight to the field.
    in->SetSpriteIndex(kSprBox);
    in->image_index = i.before;
    in->SetSpriteIndex(kSpr4Frames);
    EXPECT_EQ(in->image_index, i.after) << i.before;
  }
  // Motion: direction/speed and hspeed/vspeed follow each other.
  in->SetHSpeed(3);
  in->SetVSpeed(-4);
  EXPECT_NEAR(in->direction, 53.130104, 1e-5);
  EXPECT_EQ(in->speed, 5);
  in->SetHSpeed(0);
  in->SetVSpeed(0);
  // With no motion left the direction becomes 0 instead of keeping the last angle.
  EXPECT_EQ(in->direction, 0);
  EXPECT_EQ(in->speed, 0);
  in->SetDirection(90);
  in->SetSpeed(2);
  // Exactly 0 is expected, although the cosine of 90 degrees worked out from radians is not quite
  // zero, so the setter has to drop such small remainders.
  EXPECT_EQ(in->hspeed, 0);
  EXPECT_EQ(in->vspeed, -2);
  // Path fields: the block is made by the first set, with a path scale of 0.
  EXPECT_EQ(in->pathBlock, nullptr);
  in->SetPathSpeed(4);
  ASSERT_NE(in->pathBlock, nullptr);
  EXPECT_EQ(in->pathBlock->pathScale, 0);
  EXPECT_EQ(in->pathBlock->timelineSpeed, 1);
  in->SetPathPosition(1.5f);
  // The path position is held to at most 1, so 1.5 is cut back to the end of the path.
  EXPECT_EQ(in->pathBlock->pathPosition, 1);
  // Untransformed drawing follows scale, angle, alpha and blend.
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_SIMPLE_DRAW);
  in->SetImageAngle(10);
  EXPECT_FALSE(in->instanceFlags & INSTANCE_FLAG_SIMPLE_DRAW);
  in->SetImageAngle(0);
  EXPECT_TRUE(in->instanceFlags & INSTANCE_FLAG_SIMPLE_DRAW);
  // A direct write to the field doesn't touch the flag, so UpdateSimpleDrawFlag must follow.
  // SetImageAngle does this by itself.
  in->image_blend = 0xFF;
  in->UpdateSimpleDrawFlag();
  EXPECT_FALSE(in->instanceFlags & INSTANCE_FLAG_SIMPLE_DRAW);
}

TEST_F(InstanceLifeTest, CopyKeepsStateButNotThePathStart) {
  CInstance* src = Create(kA, 30, 40);
  src->SetPathPosition(0.25f);
  src->SetPathStartX(99);
  src->SetAlarm(2, 17);
  src->SetMemberReal("hp", 7, MEMBER_ATTR_ALL);
  src->image_xscale = 3;
  // Starts as an obj_b instance, so that the checks below can tell copied state from its own.
  CInstance* copy = Create(kB);
  const int32_t ownId = copy->id;
  copy->CopyFrom(src, true);
  EXPECT_EQ(copy->id, src->id);  // instance_copy puts its own id back
  // CopyFrom takes the source's id as well, and two instances must not go on sharing one.
  copy->id = ownId;
  EXPECT_EQ(copy->objectIndex, kA);
  EXPECT_EQ(copy->x, 30);
  EXPECT_EQ(copy->image_xscale, 3);
  EXPECT_EQ(copy->GetAlarm(2), 17);
  ASSERT_NE(copy->pathBlock, nullptr);
  EXPECT_EQ(copy->pathBlock->pathPosition, 0.25f);
  // The rest of the path block came across, but the start of 99 did not.
  EXPECT_EQ(copy->pathBlock->pathStartX, 0);
  RValue* hp = copy->FindOwnMember(Variable_GetOrAddId("hp"));
  ASSERT_NE(hp, nullptr);
  EXPECT_EQ(hp->val, 7);
  // The copy is moved into the lists of obj_a straight away, with no flush needed.
  EXPECT_EQ(Object_FindByIndex(kA)->instances.count, 2);
  EXPECT_EQ(Object_FindByIndex(kB)->instances.count, 0);
}

TEST_F(InstanceLifeTest, DeactivationMarksTheListsAndReactivationTheTree) {
  CInstance* wall = Create(kSolidWall);
  // Empties the refresh list, so that finding the wall in it at the end can only be due to the
  // reactivation.
  CollisionTree_FlushRefreshList();
  ASSERT_FALSE(Room_ListsChanged());
  wall->SetDeactivated(true);
  EXPECT_TRUE(wall->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  EXPECT_TRUE(Room_ListsChanged());
  // Also clears the mark, which lets the next check show that a repeated deactivation sets no new
  // one.
  Room_ApplyActivationChanges(g_RunRoom);  // the room moves it to its inactive list
  wall->SetDeactivated(true);
  EXPECT_FALSE(Room_ListsChanged()) << "no change, no mark";
  EXPECT_FALSE(CollisionTree_RefreshList().Contains(wall));
  wall->Activate();
  EXPECT_FALSE(wall->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  EXPECT_TRUE(Room_ListsChanged());
  // An instance that wakes up has to be filed again, so it is queued for the tree; deactivating it
  // queued nothing.
  EXPECT_TRUE(CollisionTree_RefreshList().Contains(wall));
}

}  // namespace
