// The instance walk over the world's lists.
#include <vector>

#include "runtime/core/objects/gc.h"
#include "runtime/world/instances/instance_walk.h"
#include "tests/support/meter_refusal.h"
#include "tests/world/instance_world.h"
#include "tests/support/object_world.h"

namespace {

// Objects 0 base, 1 mid (child of base), 2 other.
class InstanceWalkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Up({-1, 0, -1}));
    ObjectWorld_SetUp();
  }
  void TearDown() override {
    world.Down();
    ObjectWorld_TearDown();
  }
  static std::vector<int32_t> Walk(int32_t target, CInstance* self, CInstance* other, uint32_t flags) {
    std::vector<int32_t> ids;
    CInstanceIterator it;
    for (it.Begin(target, self, other, flags); it.Current(); it.Next()) {
      ids.push_back(it.Current()->id);
      if (ids.size() > 100) break;
    }
    return ids;
  }
  testworld::World world;
};

constexpr uint32_t kPending = WALK_CHANGES | WALK_ACTIVATIONS;

TEST_F(InstanceWalkTest, TargetsWalkTheirInstances) {
  CInstance* a = world.NewInstance(100001, 0);
  CInstance* b = world.NewInstance(100002, 1);
  CInstance* c = world.NewInstance(100003, 2);
  CInstance* d = world.NewInstance(100004, 1);  // changing object: pending
  CInstance* e = world.NewInstance(100005, 0);  // waiting for activation
  CInstance* f = world.NewInstance(100006, 0);  // in the queue without the pending flag
  CInstance* g = world.NewInstance(100007, 1);  // deactivated
  CInstance* h = world.NewInstance(100008, 2);  // deactivated, other object
  world.SetRoom({a, b, c});
  for (CInstance* in : {c, d}) Instance_ObjectChanges().Add(in);
  world.SetActivations({f, e});
  f->instanceFlags &= ~INSTANCE_FLAG_ACTIVATION_PENDING;
  for (CInstance* in : {h, g}) Instance_Deactivated().Add(in);

  EXPECT_EQ(Walk(0, nullptr, nullptr, kPending), (std::vector<int32_t>{100001, 100002, 100004, 100005}));
  EXPECT_EQ(Walk(0, nullptr, nullptr, kPending | WALK_DEACTIVATED),
            (std::vector<int32_t>{100001, 100002, 100004, 100005, 100007}));
  EXPECT_EQ(Walk(1, nullptr, nullptr, kPending | WALK_DEACTIVATED), (std::vector<int32_t>{100002, 100004, 100007}));
  EXPECT_EQ(Walk(2, nullptr, nullptr, kPending), (std::vector<int32_t>{100003, 100003}));  // also pending a change
  EXPECT_EQ(Walk(0, nullptr, nullptr, 0), (std::vector<int32_t>{100001, 100002}));  // the own list only
  EXPECT_EQ(Walk(TARGET_ALL, nullptr, nullptr, kPending), (std::vector<int32_t>{100001, 100002, 100003}));
  EXPECT_EQ(Walk(TARGET_SELF, b, c, 0), std::vector<int32_t>{100002});
  EXPECT_EQ(Walk(TARGET_OTHER, b, c, 0), std::vector<int32_t>{100003});
  EXPECT_EQ(Walk(100003, nullptr, nullptr, 0), std::vector<int32_t>{100003});
  EXPECT_EQ(Walk(100099, nullptr, nullptr, 0), std::vector<int32_t>{});
  EXPECT_EQ(Walk(77, nullptr, nullptr, kPending), std::vector<int32_t>{});  // no such object
  EXPECT_EQ(Walk(TARGET_NOONE, a, a, kPending), std::vector<int32_t>{});
  EXPECT_EQ(Instance_FirstOfTarget(TARGET_GLOBAL, a, a, 0), reinterpret_cast<CInstance*>(GC_GlobalObject()));
  g_RunRoom = nullptr;  // no room
  EXPECT_EQ(Walk(TARGET_ALL, nullptr, nullptr, kPending), std::vector<int32_t>{});
}

// The id table with thousands of instances whose ids share their low bits: every instance is
// found as the table fills, a removed one is gone, and an id between two live ones finds nothing.
TEST_F(InstanceWalkTest, IdTableFindsEveryInstanceAmongThousands) {
  std::vector<CInstance*> made;
  for (int32_t n = 0; n < 5000; ++n) {
    made.push_back(world.NewInstance(100000 + n * 64, n % 3));
    if (n % 997 == 0) {
      for (CInstance* in : made) ASSERT_EQ(CInstance_FindById(in->id), in) << in->id;
    }
  }
  for (size_t n = 0; n < made.size(); n += 2) Instance_IdTableRemove(made[n]);
  for (size_t n = 0; n < made.size(); ++n)
    EXPECT_EQ(CInstance_FindById(made[n]->id), n % 2 ? made[n] : nullptr) << made[n]->id;
  EXPECT_EQ(CInstance_FindById(100065), nullptr);
  EXPECT_EQ(CInstance_FindById(-1), nullptr);
}

TEST_F(InstanceWalkTest, ActiveOnlySkipsInactiveInstancesEverywhere) {
  CInstance* a = world.NewInstance(100001, 0);
  CInstance* gone = world.NewInstance(100002, 1);
  CInstance* fresh = world.NewInstance(100003, 1);
  CInstance* freshGone = world.NewInstance(100004, 0);
  gone->instanceFlags |= INSTANCE_FLAG_DESTROY_PENDING;
  freshGone->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  world.SetRoom({a, gone});
  world.SetCreated({freshGone, fresh});
  const uint32_t created = WALK_ACTIVE_ONLY | WALK_CREATED;
  EXPECT_EQ(Walk(0, nullptr, nullptr, created), (std::vector<int32_t>{100001, 100003}));
  EXPECT_EQ(Walk(TARGET_ALL, nullptr, nullptr, WALK_ACTIVE_ONLY), std::vector<int32_t>{100001});
  EXPECT_EQ(Walk(100002, nullptr, nullptr, WALK_ACTIVE_ONLY), std::vector<int32_t>{});
  EXPECT_EQ(Walk(100002, nullptr, nullptr, 0), std::vector<int32_t>{100002});
  // @@GetInstance@@: the first active instance, from the object's own list only.
  EXPECT_EQ(Instance_FindForTarget(nullptr, nullptr, 1), nullptr);
  EXPECT_EQ(Instance_FindForTarget(nullptr, nullptr, 0), a);
  EXPECT_EQ(Instance_FindForTarget(fresh, a, -6), fresh);
  EXPECT_EQ(Instance_FindForTarget(fresh, a, -2), a);
  EXPECT_EQ(Instance_FindForTarget(nullptr, nullptr, -3), a);
  EXPECT_EQ(Instance_FindForTarget(nullptr, nullptr, 100002), nullptr);
}

TEST_F(InstanceWalkTest, TheCurrentInstanceMayLeaveItsListDuringTheWalk) {
  CInstance* a = world.NewInstance(100001, 0);
  CInstance* b = world.NewInstance(100002, 0);
  CInstance* c = world.NewInstance(100003, 0);
  world.SetRoom({a, b, c});
  std::vector<int32_t> seen;
  CInstanceIterator it;
  for (it.Begin(0, nullptr, nullptr, 0); it.Current(); it.Next()) {
    seen.push_back(it.Current()->id);
    CObject::RemoveInstance(Object_FindByIndex(0), it.Current());  // frees the list node
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{100001, 100002, 100003}));
  seen.clear();
  for (it.Begin(TARGET_ALL, nullptr, nullptr, 0); it.Current(); it.Next()) {
    seen.push_back(it.Current()->id);
    Room_RemoveActiveInstance(&world.room, it.Current());  // clears the instance's link
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{100001, 100002, 100003}));
  for (CInstance* in : {a, b, c}) CObject::AddInstance(Object_FindByIndex(0), in);
  for (CInstance* in : {a, b, c}) Room_AddActiveInstance(&world.room, in);
}

// The room's active list keeps its order, its count and its end through removals anywhere, and
// removing an instance it does not hold (or holds no longer) changes nothing.
TEST_F(InstanceWalkTest, TheActiveListUnlinksFromAnywhereAndIgnoresStrangers) {
  CInstance* a = world.NewInstance(100001, 0);
  CInstance* b = world.NewInstance(100002, 0);
  CInstance* c = world.NewInstance(100003, 0);
  CInstance* d = world.NewInstance(100004, 0);
  CInstance* stranger = world.NewInstance(100005, 0);
  CRoom& room = world.room;
  const int32_t before = room.activeCount;
  for (CInstance* in : {a, b, c, d}) Room_AddActiveInstance(&room, in);
  auto order = [&] {
    std::vector<int32_t> ids;
    for (CInstance* in = room.activeHead; in && ids.size() < 10; in = in->nextActive) ids.push_back(in->id);
    return ids;
  };
  Room_RemoveActiveInstance(&room, b);  // the middle
  Room_RemoveActiveInstance(&room, b);  // already gone
  Room_RemoveActiveInstance(&room, stranger);
  EXPECT_EQ(order(), (std::vector<int32_t>{100001, 100003, 100004}));
  Room_RemoveActiveInstance(&room, d);  // the end: the next one goes after c
  Room_AddActiveInstance(&room, b);
  EXPECT_EQ(order(), (std::vector<int32_t>{100001, 100003, 100002}));
  EXPECT_EQ(room.activeTail, b);
  Room_RemoveActiveInstance(&room, a);  // the first
  EXPECT_EQ(order(), (std::vector<int32_t>{100003, 100002}));
  EXPECT_EQ(room.activeCount, before + 2);
  for (CInstance* in : {c, b}) Room_RemoveActiveInstance(&room, in);
  EXPECT_EQ(room.activeHead, nullptr);
  EXPECT_EQ(room.activeTail, nullptr);
  EXPECT_EQ(room.activeCount, before);
}

// A list grows whole or not at all: without memory an addition is refused and the list keeps
// what it held. Moving a list into an empty one moves its block, so it needs no memory; onto one
// that has instances it is refused like an addition, and leaves both lists as they were.
TEST_F(InstanceWalkTest, AListWithoutMemoryToGrowKeepsWhatItHeld) {
  std::vector<CInstance*> made;
  for (int32_t i = 0; i < 40; ++i) made.push_back(world.NewInstance(100001 + i, 0));
  auto held = [](const InstanceList& l) { return std::vector<CInstance*>(l.items, l.items + l.count); };
  InstanceList list, other, empty;
  size_t next = 0;
  while (next < 3) ASSERT_TRUE(list.Add(made[next++]));
  AddUntilRefused([&] { return next < made.size() && list.Add(made[next]) && ++next; });
  ASSERT_GT(MeterRefusal::Refusals(), 0u);
  ASSERT_LT(next, made.size());
  EXPECT_EQ(held(list), std::vector<CInstance*>(made.begin(), made.begin() + int64_t(next)));
  for (int32_t i = 0; i < list.capacity - list.count; ++i) ASSERT_TRUE(other.Add(made[0]));  // as many as fit
  ASSERT_TRUE(other.Add(made[1]));
  const std::vector<CInstance*> listHeld = held(list), otherHeld = held(other);
  {
    MeterRefusal refusing;
    EXPECT_FALSE(list.TakeAll(other));
    EXPECT_EQ(held(list), listHeld);
    EXPECT_EQ(held(other), otherHeld);
    EXPECT_TRUE(empty.TakeAll(list));
  }
  EXPECT_EQ(held(empty), listHeld);
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(empty.TakeAll(other));  // with memory: onto the end
  std::vector<CInstance*> both = listHeld;
  both.insert(both.end(), otherHeld.begin(), otherHeld.end());
  EXPECT_EQ(held(empty), both);
  for (InstanceList* l : {&list, &other, &empty}) l->Clear();
}

}  // namespace
