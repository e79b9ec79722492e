// With statements through the routine helper layer over the world's instance lists.
#include <functional>
#include <vector>

#include "runtime/world/instances/with_targets.h"
#include "tests/code/code_fixture.h"
#include "tests/world/instance_world.h"

namespace {

// Objects 0, 1, 2 (a child of 1) and 3.
class WithTest : public CodeTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Up({-1, -1, 1, -1}));
    CodeTest::SetUp();
    // Neither outer instance is put in the room, and object 3 is unrelated to 1 and 2, so they are
    // visited only when a target names them.
    outerSelf = NewInstance(100100, 3);
    outerOther = NewInstance(100101, 3);
  }
  void TearDown() override {
    world.Down();
    CodeTest::TearDown();
  }
  CInstance* NewInstance(int32_t id, int32_t objectIndex) { return world.NewInstance(id, objectIndex); }

  // Runs `with (target)` as a routine would, recording self and other of each pass.
  void Run(const RValue& target) {
    visited.clear();
    others.clear();
    // The macro is given only the target and works on the variables called self and other in the
    // scope around it, so these names are required.
    CInstance* self = outerSelf;
    CInstance* other = outerOther;
    BDL_WITH(target) {
      visited.push_back(self);
      others.push_back(other);
      // Runs after the pass is recorded, so whatever it changes cannot alter the entry for this
      // pass.
      if (body) body(self);
    }
    EXPECT_EQ(self, outerSelf);
    EXPECT_EQ(other, outerOther);
  }

  testworld::World world;
  CInstance* outerSelf = nullptr;
  CInstance* outerOther = nullptr;
  std::vector<CInstance*> visited, others;
  std::function<void(CInstance*)> body;
};

TEST_F(WithTest, AllVisitsActiveRoomInstancesInReverseOrder) {
  CInstance* a = NewInstance(100001, 1);
  CInstance* b = NewInstance(100002, 2);
  CInstance* gone = NewInstance(100003, 1);
  CInstance* c = NewInstance(100004, 3);
  gone->instanceFlags = INSTANCE_FLAG_DEACTIVATED;
  world.SetRoom({a, b, gone, c});
  Run(Real(-3));
  // Any object qualifies, so c is included although its object is 3; only the deactivated instance
  // is left out.
  EXPECT_EQ(visited, (std::vector<CInstance*>{c, b, a}));
  // Other is the self from outside the statement in every pass, not the instance of the pass
  // before.
  EXPECT_EQ(others, (std::vector<CInstance*>(3, outerSelf)));
}

TEST_F(WithTest, SelfAndOtherTargets) {
  Run(Real(-1));
  EXPECT_EQ(visited, (std::vector<CInstance*>{outerSelf}));
  EXPECT_EQ(others, (std::vector<CInstance*>{outerSelf}));
  // The pair is swapped here: outerOther becomes self and the outer self becomes other. The
  // integer kind is accepted like a real.
  Run(I32(-2));
  EXPECT_EQ(visited, (std::vector<CInstance*>{outerOther}));
  EXPECT_EQ(others, (std::vector<CInstance*>{outerSelf}));
}

TEST_F(WithTest, TargetsThatDesignateNothing) {
  // A live instance in the room, so that an empty result comes from the target and not from an
  // empty world.
  world.SetRoom({NewInstance(100001, 1)});
  Value nullObject;
  nullObject.ConstructFromObject(nullptr);
  const struct {
    Value target;
    // The expected return of With_Begin. Both -1 and 0 mean that no pass runs.
    int begin;
  } cases[] = {{Undef(), -1}, {Real(-4), -1}, {Real(-5), -1}, {Real(-7), -1}, {Real(-8), 0},
               {Real(-9), 0}, {Real(-30), 0}, {Real(99), 0}, {Real(123456), 0}, {nullObject, 0}};
  for (const auto& c : cases) {
    Run(c.target);
    EXPECT_TRUE(visited.empty()) << TextOf(c.target);
    CInstance* self = outerSelf;
    CInstance* other = outerOther;
    WithIterator it;
    // Called directly because the macro hides the return value. With_End follows even when nothing
    // was found.
    EXPECT_EQ(With_Begin(&it, &self, &other, &c.target), c.begin) << TextOf(c.target);
    EXPECT_EQ(self, outerSelf);
    EXPECT_EQ(other, outerOther);
    With_End(&it, &self, &other);
  }
}

TEST_F(WithTest, InvalidTargetKindsReport) {
  Value arr = ArrayOf({});
  Value null;
  null.kind = VALUE_NULL;
  for (const Value* t : {&arr, &null}) {
    EXPECT_EQ(Reported([&] { Run(*t); }), "invalid with reference");
    // Run empties the list before it starts, so this shows that the error came before the first
    // pass.
    EXPECT_TRUE(visited.empty());
  }
}

TEST_F(WithTest, ObjectIndexIncludesChildrenAndPendingInstancesOnce) {
  CInstance* a = NewInstance(100001, 1);
  CInstance* b = NewInstance(100002, 2);  // child of 1
  CInstance* unrelated = NewInstance(100003, 3);
  CInstance* fresh = NewInstance(100004, 2);
  CInstance* freshOther = NewInstance(100005, 3);
  world.SetRoom({a, unrelated, b});
  world.SetCreated({freshOther, fresh});
  world.SetActivations({b});  // already collected: moves to the end
  Run(Real(1));
  // The room gives a and b, the created list adds fresh, and the activation moves b behind it.
  // Read backwards, a, fresh, b becomes b, fresh, a.
  EXPECT_EQ(visited, (std::vector<CInstance*>{b, fresh, a}));
  Run(Real(2));
  EXPECT_EQ(visited, (std::vector<CInstance*>{b, fresh}));
}

TEST_F(WithTest, SnapshotIsNotRechecked) {
  CInstance* a = NewInstance(100001, 1);
  CInstance* b = NewInstance(100002, 1);
  world.SetRoom({a, b});
  // b is last in the room and so is visited first, while a is still to come.
  body = [&](CInstance* self) {
    if (self == b) {
      a->instanceFlags |= INSTANCE_FLAG_DESTROYED;  // destroyed by an earlier pass
      world.AddToRoom(NewInstance(100009, 1));       // created inside the body
    }
  };
  Run(Real(1));
  // The passes follow the list collected at the start: a is visited although destroyed, and the
  // new instance is not.
  EXPECT_EQ(visited, (std::vector<CInstance*>{b, a}));
  // The function holds references to locals of this test.
  body = nullptr;
}

TEST_F(WithTest, InstanceIdAndStructTargets) {
  CInstance* a = NewInstance(100001, 1);
  CInstance* off = NewInstance(100002, 1);
  off->instanceFlags = 0x100000;  // destroy pending
  world.SetRoom({a, off});
  Run(Real(100001));
  EXPECT_EQ(visited, (std::vector<CInstance*>{a}));
  Run(Real(100002));
  EXPECT_TRUE(visited.empty());
  Value st;
  TdObjectBase* obj = testobj::NewObject(OBJECT_KIND_STRUCT, &st);
  Run(st);
  // A struct is handed over as self through a cast, so only its address is compared.
  EXPECT_EQ(visited, (std::vector<CInstance*>{reinterpret_cast<CInstance*>(obj)}));
}

TEST_F(WithTest, SelfAndOtherAreRestoredWhenTheBodyRaises) {
  CInstance* a = NewInstance(100001, 1);
  CInstance* b = NewInstance(100002, 1);
  world.SetRoom({a, b});
  CInstance* self = outerSelf;
  CInstance* other = outerOther;
  int passes = 0;
  std::string text = Reported([&] {
    BDL_WITH(Real(-3)) {
      ++passes;
      Error_Report("boom in %p", static_cast<void*>(self));
    }
  });
  // Two instances qualify, but the error ends the statement in the first pass.
  EXPECT_EQ(passes, 1);
  // Only the start is compared, as the rest is an address.
  EXPECT_EQ(text.rfind("boom in", 0), 0u);
  EXPECT_EQ(self, outerSelf);
  EXPECT_EQ(other, outerOther);

  // Nested statements each restore their own pair; break leaves through the destructor too.
  std::vector<std::pair<CInstance*, CInstance*>> seen;
  BDL_WITH(Real(-3)) {
    BDL_WITH(Real(-2)) { seen.emplace_back(self, other); }
    seen.emplace_back(self, other);
    break;
  }
  // One entry from the inner statement and one after it; the break prevents a second outer pass.
  EXPECT_EQ(seen.size(), 2u);
  // In the outer pass self is b and other is outerSelf. The inner statement targets that other,
  // which swaps the two until it ends.
  EXPECT_EQ(seen[0], std::make_pair(outerSelf, b));
  EXPECT_EQ(seen[1], std::make_pair(b, outerSelf));
  EXPECT_EQ(self, outerSelf);
  EXPECT_EQ(other, outerOther);
}

}  // namespace
