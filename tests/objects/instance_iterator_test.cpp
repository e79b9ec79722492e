/*
 * Checks which instances an instance iterator visits, and in what order, for each kind of target.
 * The fixture replaces the iterator's services with functions that read plain vectors in g_lists,
 * and loads three small objects, one a child of another. A test fills those vectors, then Walk
 * runs one iterator to its end and returns the ids it met, which are compared with the exact
 * expected sequence.
 */
#include <algorithm>
#include <vector>

#include "runtime/objects/cobject.h"
#include "runtime/objects/instance.h"
#include "runtime/objects/instance_iterator.h"
#include "tests/data/game_fixture.h"
#include "tests/support/object_world.h"

using datafile::DataFileWriter;
using datafile::ObjectSpec;
using namespace datatest;

namespace {

struct Lists {
  std::vector<CInstance*> active, deactivated, changes, activations;
};
// Global because the service lambdas capture nothing; SetUp empties it so that no test sees
// another's instances.
Lists g_lists;

// Finds the first match, so a list must not hold an instance twice: in {a, b, a} the step after b
// gives a, then b again, without end. The last element and an absent one both give nullptr.
CInstance* NextIn(const std::vector<CInstance*>& v, CInstance* inst) {
  auto it = std::find(v.begin(), v.end(), inst);
  return (it == v.end() || it + 1 == v.end()) ? nullptr : *(it + 1);
}

class InstanceIteratorTest : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    ObjectWorld_SetUp();
    g_lists = Lists{};
    InstanceIteratorServices& s = InstanceIterator_Services();
    s = InstanceIteratorServices{};
    s.firstActive = [] { return g_lists.active.empty() ? nullptr : g_lists.active[0]; };
    s.nextActive = [](CInstance* i) { return NextIn(g_lists.active, i); };
    s.firstDeactivated = [] { return g_lists.deactivated.empty() ? nullptr : g_lists.deactivated[0]; };
    s.nextDeactivated = [](CInstance* i) { return NextIn(g_lists.deactivated, i); };
    s.objectChangeCount = [] { return int32_t(g_lists.changes.size()); };
    s.objectChangeAt = [](int32_t i) { return g_lists.changes[size_t(i)]; };
    s.activationCount = [] { return int32_t(g_lists.activations.size()); };
    s.activationAt = [](int32_t i) { return g_lists.activations[size_t(i)]; };
    // Searches the active list alone, so an instance that is only deactivated or pending is not
    // found by its id.
    s.findById = [](int32_t id) -> CInstance* {
      for (CInstance* i : g_lists.active)
        if (i->id == id) return i;
      return nullptr;
    };
    // 0 base, 1 mid (child of base), 2 other.
    DataFileWriter w;
    ObjectSpec base, mid, other;
    base.name = "base";
    mid.name = "mid";
    // The parent is an index in the order passed to AddObjects, so 0 means base.
    mid.parent = 0;
    other.name = "other";
    datafile::AddObjects(w, {base, mid, other});
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }
  void TearDown() override {
    InstanceIterator_Services() = InstanceIteratorServices{};
    GameDataTest::TearDown();
    ObjectWorld_TearDown();
  }
  CInstance* Make(int32_t id, int32_t object) {
    auto* i = new CInstance(0, 0, id, object);
    made.push_back(i);
    return i;
  }
  static std::vector<int32_t> Walk(int32_t target, CInstance* self, CInstance* other, bool deactivated) {
    std::vector<int32_t> ids;
    CInstanceIterator it;
    it.Begin(target, self, other, deactivated);
    for (CInstance* i = it.Current(); i; it.Next(), i = it.Current()) {
      ids.push_back(i->id);
      // Stops a walk that never ends after 101 ids, so the comparison fails instead of the test
      // hanging.
      if (ids.size() > 100) break;
    }
    return ids;
  }
  std::vector<CInstance*> made;
};

TEST_F(InstanceIteratorTest, TargetsWalkTheirInstances) {
  CInstance* a = Make(100001, 0);
  CInstance* b = Make(100002, 1);
  CInstance* c = Make(100003, 2);
  CInstance* d = Make(100004, 1);  // changing object: pending
  CInstance* e = Make(100005, 0);  // waiting for activation
  CInstance* f = Make(100006, 0);  // in the queue without the pending flag
  CInstance* g = Make(100007, 1);  // deactivated
  CInstance* h = Make(100008, 2);  // deactivated, other object
  // Only a, b and c join their objects' lists; d to h can be reached only through the service
  // lists.
  for (CInstance* i : {a, b}) CObject::AddInstance(Object_FindByIndex(i->objectIndex), i);
  CObject::AddInstance(Object_FindByIndex(2), c);
  e->instanceFlags |= INSTANCE_FLAG_ACTIVATION_PENDING;
  g_lists.active = {a, b, c};
  g_lists.changes = {c, d};
  g_lists.activations = {f, e};
  g_lists.deactivated = {h, g};

  // Target 0 takes base and its child mid: a and b from the object lists, then d from the changes
  // and e from the activations. Object 2 rules out c, and f lacks the flag.
  EXPECT_EQ(Walk(0, nullptr, nullptr, false), (std::vector<int32_t>{100001, 100002, 100004, 100005}));
  EXPECT_EQ(Walk(0, nullptr, nullptr, true), (std::vector<int32_t>{100001, 100002, 100004, 100005, 100007}));
  EXPECT_EQ(Walk(1, nullptr, nullptr, true), (std::vector<int32_t>{100002, 100004, 100007}));
  EXPECT_EQ(Walk(2, nullptr, nullptr, false), (std::vector<int32_t>{100003, 100003}));  // also pending a change
  // Walking all follows the active list alone: even with deactivated instances asked for, g, h and
  // the pending ones stay out.
  EXPECT_EQ(Walk(TARGET_ALL, nullptr, nullptr, true), (std::vector<int32_t>{100001, 100002, 100003}));
  EXPECT_EQ(Walk(TARGET_SELF, b, c, false), std::vector<int32_t>{100002});
  EXPECT_EQ(Walk(TARGET_OTHER, b, c, false), std::vector<int32_t>{100003});
  EXPECT_EQ(Walk(100003, nullptr, nullptr, false), std::vector<int32_t>{100003});
  EXPECT_EQ(Walk(100099, nullptr, nullptr, false), std::vector<int32_t>{});
  EXPECT_EQ(Walk(77, nullptr, nullptr, true), std::vector<int32_t>{});  // no such object
  EXPECT_EQ(Walk(TARGET_NOONE, a, a, true), std::vector<int32_t>{});
  EXPECT_EQ(Walk(TARGET_GLOBAL, a, a, true), std::vector<int32_t>{});  // no global object installed
  InstanceIterator_Services().firstActive = nullptr;  // no room
  EXPECT_EQ(Walk(TARGET_ALL, nullptr, nullptr, true), std::vector<int32_t>{});
  Object_ClearAllInstanceLists();
}

}  // namespace
