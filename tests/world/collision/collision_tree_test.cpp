// The collision tree: the R-tree's splits, removal, moves and searches against a brute-force
// list, and the tree's lazy membership (refresh list, queries, managed instances, rebuilds).
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "runtime/net/rollback_services.h"
#include "runtime/world/collision/collision_queries.h"
#include "tests/world/collision_fixture.h"

using namespace collisiontest;

namespace {

// Stand-in instance pointers for the bare tree: never dereferenced.
CInstance* Fake(int32_t i) { return reinterpret_cast<CInstance*>(uintptr_t(i + 1) * 64); }

bool Collect(CInstance* inst, void* ctx) {
  static_cast<std::set<CInstance*>*>(ctx)->insert(inst);
  return true;
}

size_t Entries(const RTree::Node* n) {
  if (n->level == 0) return size_t(n->count);
  size_t total = 0;
  for (int32_t i = 0; i < n->count; ++i) total += Entries(n->branch[i].child);
  return total;
}

RTreeRect Rect(float x0, float y0, float x1, float y1) { return RTreeRect{{x0, y0}, {x1, y1}}; }

TEST(RTreeTest, SeventhEntrySplitsTheRootLeafUnderANewRoot) {
  RTree t;
  for (int i = 0; i < 6; ++i) t.Insert(Rect(float(i * 10), 0, float(i * 10 + 5), 5), Fake(i));
  EXPECT_EQ(t.RootLevel(), 0);
  EXPECT_EQ(t.Root()->count, 6);
  t.Insert(Rect(1000, 0, 1005, 5), Fake(6));
  ASSERT_EQ(t.RootLevel(), 1);
  ASSERT_EQ(t.Root()->count, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(t.Root()->branch[k].child->level, 0);
    EXPECT_GE(t.Root()->branch[k].child->count, 2);
  }
  EXPECT_EQ(Entries(t.Root()), 7u);
  // The seeds are the most wasteful pair (entries 0 and 6); the others join 0 until its group
  // is full (5), and the rest go with 6.
  std::set<CInstance*> leaves[2];
  for (int k = 0; k < 2; ++k)
    for (int32_t b = 0; b < t.Root()->branch[k].child->count; ++b) leaves[k].insert(t.Root()->branch[k].child->branch[b].data);
  EXPECT_EQ(leaves[0], (std::set<CInstance*>{Fake(0), Fake(1), Fake(2), Fake(3), Fake(4)}));
  EXPECT_EQ(leaves[1], (std::set<CInstance*>{Fake(5), Fake(6)}));
  EXPECT_EQ(t.Root()->branch[1].rect.min[0], 50);
  EXPECT_EQ(RTree::NodeCover(t.Root()).max[0], 1005);
  const char* why = "";
  EXPECT_TRUE(t.CheckInvariants(&why)) << why;
}

TEST(RTreeTest, StaleRectangleIsRemovedThroughTheWholeTree) {
  RTree t;
  for (int i = 0; i < 40; ++i) t.Insert(Rect(float(i * 20), 0, float(i * 20 + 8), 8), Fake(i));
  // Entry 3 moved without the tree knowing: removal under its new box finds nothing.
  EXPECT_TRUE(t.Remove(Rect(5000, 5000, 5008, 5008), Fake(3)));
  t.RemoveAnywhere(Rect(5000, 5000, 5008, 5008), Fake(3));
  std::set<CInstance*> all;
  float lo[2] = {-1e9f, -1e9f}, hi[2] = {1e9f, 1e9f};
  t.Search(lo, hi, Collect, &all);
  EXPECT_EQ(all.size(), 39u);
  EXPECT_EQ(all.count(Fake(3)), 0u);
  // Removing everything gives every node but the root back to the pool.
  for (int i = 0; i < 40; ++i) {
    if (i != 3) {
      EXPECT_FALSE(t.Remove(Rect(float(i * 20), 0, float(i * 20 + 8), 8), Fake(i)));
    }
  }
  EXPECT_EQ(t.NodesInUse(), 1);
  EXPECT_EQ(t.Root()->count, 0);
  EXPECT_EQ(t.RootLevel(), 0);
}

TEST(RTreeTest, SearchStopsWhenTheVisitorSaysSo) {
  RTree t;
  for (int i = 0; i < 30; ++i) t.Insert(Rect(0, 0, 10, 10), Fake(i));
  int visits = 0;
  float lo[2] = {5, 5}, hi[2] = {5, 5};
  int32_t met = t.Search(lo, hi, [](CInstance*, void* c) { return ++*static_cast<int*>(c) < 3; }, &visits);
  EXPECT_EQ(visits, 3);
  EXPECT_EQ(met, 3);
}

// Rectangles are inclusive: edges and corners that touch meet, a point box meets what holds it; a
// searched rectangle with a NaN coordinate is parted from nothing (no comparison with NaN holds).
TEST(RTreeTest, SearchMeetsTouchingEdgesAndIsNeverPartedByNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RTree t;
  // Over three levels, so that inner covers are tested as well as leaf entries.
  for (int i = 0; i < 60; ++i) t.Insert(Rect(float(i * 20), 0, float(i * 20 + 10), 10), Fake(i));
  struct Case {
    const char* what;
    RTreeRect q;
    std::set<int> met;  // Fake indices
  };
  const Case cases[] = {
      {"right edge touches the left edge", Rect(-5, 2, 0, 3), {0}},
      {"corner to corner", Rect(10, 10, 12, 12), {0}},
      {"a point on an edge", Rect(30, 10, 30, 10), {1}},
      {"two edges at once", Rect(10, 5, 20, 6), {0, 1}},
      {"just apart", Rect(10.5f, 0, 19.5f, 10), {}},
      {"below everything", Rect(0, 10.01f, 1000, 20), {}},
  };
  for (const Case& c : cases) {
    std::set<CInstance*> got;
    t.Search(c.q.min, c.q.max, Collect, &got);
    std::set<CInstance*> want;
    for (int i : c.met) want.insert(Fake(i));
    EXPECT_EQ(got, want) << c.what;
  }
  std::set<CInstance*> all;
  const float lo[2] = {nan, 0}, hi[2] = {nan, 1};
  EXPECT_EQ(t.Search(lo, hi, Collect, &all), 60);  // NaN across: every entry its rows meet
  const float from[2] = {nan, 0}, to[2] = {1, 1};
  EXPECT_EQ(t.Search(from, to, Collect, &all), 1);  // the other edge still parts what lies right of 1
}

// Boxes whose float area is infinite (an instance scaled by 1e18 is 3.2e19 wide), that span the
// whole float range or have an infinite edge: the split that has to place one, the leaf choice for
// the ones that follow and their removal keep the tree whole, and searches find what a list finds.
TEST(RTreeTest, BoxesBeyondAFloatAreaSplitInsertAndRemoveAsOthersDo) {
  const float inf = std::numeric_limits<float>::infinity(), big = std::numeric_limits<float>::max();
  const struct {
    const char* what;
    RTreeRect huge;
  } cases[] = {
      {"3.2e19 across", Rect(-1.6e19f, -1.6e19f, 1.6e19f, 1.6e19f)},
      {"the whole float range", Rect(-big, -big, big, big)},
      {"infinite edges", Rect(-inf, -inf, inf, inf)},
      {"infinite on one axis", Rect(0, -inf, 10, inf)},
  };
  for (const auto& c : cases) {
    RTree t;
    std::map<CInstance*, RTreeRect> live;
    auto add = [&](int32_t i, const RTreeRect& r) {
      live[Fake(i)] = r;
      t.Insert(r, Fake(i));
    };
    auto agrees = [&](const char* when) {
      const char* why = "";
      ASSERT_TRUE(t.CheckInvariants(&why)) << c.what << ", " << when << ": " << why;
      ASSERT_EQ(Entries(t.Root()), live.size()) << c.what << ", " << when;
      for (float x = -100; x <= 1100; x += 50) {
        const RTreeRect q = Rect(x, -5, x + 20, 15);
        std::set<CInstance*> got, want;
        t.Search(q.min, q.max, Collect, &got);
        for (const auto& [id, r] : live)
          if (!(q.min[0] > r.max[0] || r.min[0] > q.max[0] || q.min[1] > r.max[1] || r.min[1] > q.max[1]))
            want.insert(id);
        ASSERT_EQ(got, want) << c.what << ", " << when << ", searched at " << x;
      }
    };
    // Two clusters of three, then the huge box: the split seeds one box of each cluster, the others
    // join their own, and the huge one is left to be placed last.
    for (int32_t i = 0; i < 3; ++i) add(i, Rect(float(i * 10), 0, float(i * 10 + 5), 5));
    for (int32_t i = 3; i < 6; ++i) add(i, Rect(float(1000 + i * 10), 0, float(1000 + i * 10 + 5), 5));
    add(6, c.huge);
    agrees("after the split");
    // More of both kinds: every insertion chooses a leaf by enlargements of these boxes.
    for (int32_t i = 7; i < 60; ++i) add(i, i % 7 == 0 ? c.huge : Rect(float(i * 17 % 1000), 0, float(i * 17 % 1000 + 4), 4));
    agrees("after the insertions");
    for (int32_t i = 0; i < 60; i += 2) {
      ASSERT_FALSE(t.Remove(live[Fake(i)], Fake(i))) << c.what << ", entry " << i;
      live.erase(Fake(i));
    }
    agrees("after the removals");
  }
}

// 10,000 random operations, checked against a plain list after each search.
TEST(RTreeTest, RandomOperationsMatchBruteForce) {
  std::mt19937 rng(1234);
  auto coord = [&](float range) { return std::uniform_real_distribution<float>(-range, range)(rng); };
  auto randomRect = [&]() {
    float x = coord(500), y = coord(500);
    float w = std::uniform_real_distribution<float>(0, 40)(rng), h = std::uniform_real_distribution<float>(0, 40)(rng);
    if (rng() % 10 == 0) w = h = 0;  // point boxes
    return Rect(x, y, x + w, y + h);
  };
  RTree t;
  std::map<CInstance*, RTreeRect> live;
  int32_t next = 0;
  int searches = 0, segmentSearches = 0, movedInPlace = 0;
  for (int op = 0; op < 10000; ++op) {
    const unsigned kind = rng() % 100;
    if (kind < 35 || live.size() < 8) {
      CInstance* id = Fake(next++);
      live[id] = randomRect();
      t.Insert(live[id], id);
    } else if (kind < 55) {
      auto it = std::next(live.begin(), long(rng() % live.size()));
      ASSERT_FALSE(t.Remove(it->second, it->first)) << "op " << op;
      live.erase(it);
    } else if (kind < 62) {
      // A small move: in place while the entry's leaf covers it, else out and in again.
      auto it = std::next(live.begin(), long(rng() % live.size()));
      const float dx = coord(6), dy = coord(6);
      const RTreeRect old = it->second;
      it->second = Rect(old.min[0] + dx, old.min[1] + dy, old.max[0] + dx, old.max[1] + dy);
      if (t.Move(old, it->second, it->first)) ++movedInPlace;
    } else if (kind < 70) {
      // A move: the tree is told the old box (or, for a stale entry, a wrong one).
      auto it = std::next(live.begin(), long(rng() % live.size()));
      RTreeRect old = rng() % 4 == 0 ? randomRect() : it->second;
      t.RemoveAnywhere(old, it->first);
      it->second = randomRect();
      t.Insert(it->second, it->first);
    } else if (kind < 90) {
      RTreeRect q = randomRect();
      q.max[0] += 60;
      q.max[1] += 60;
      std::set<CInstance*> got, want;
      int32_t met = t.Search(q.min, q.max, Collect, &got);
      for (const auto& [id, r] : live)
        if (!(q.min[0] > r.max[0] || r.min[0] > q.max[0] || q.min[1] > r.max[1] || r.min[1] > q.max[1]))
          want.insert(id);
      ASSERT_EQ(got, want) << "search at op " << op;
      ASSERT_EQ(size_t(met), want.size());
      ++searches;
    } else {
      float x1 = coord(600), y1 = coord(600), x2 = coord(600), y2 = coord(600);
      if (rng() % 5 == 0) x2 = x1;  // vertical
      std::set<CInstance*> got, want;
      t.SearchSegment(x1, y1, x2, y2, Collect, &got);
      for (const auto& [id, r] : live)
        if (RTree::SegmentMeets(x1, y1, x2, y2, r)) want.insert(id);
      ASSERT_EQ(got, want) << "segment at op " << op;
      ++segmentSearches;
    }
    if (op % 500 == 0) {
      const char* why = "";
      ASSERT_TRUE(t.CheckInvariants(&why)) << why << " at op " << op;
      ASSERT_EQ(Entries(t.Root()), live.size());
    }
  }
  EXPECT_GT(searches, 1500);
  EXPECT_GT(segmentSearches, 700);
  EXPECT_GT(movedInPlace, 100);
  const char* why = "";
  EXPECT_TRUE(t.CheckInvariants(&why)) << why;
  EXPECT_EQ(Entries(t.Root()), live.size());
}

// The tree as its searches see it: every node's level and branch rectangles, and the entries in
// the order a search visits them.
void AppendShape(const RTree::Node* n, std::vector<double>* out) {
  out->push_back(n->level);
  out->push_back(n->count);
  for (int32_t i = 0; i < n->count; ++i) {
    const RTreeRect& r = n->branch[i].rect;
    out->insert(out->end(), {r.min[0], r.min[1], r.max[0], r.max[1]});
    if (n->level > 0) AppendShape(n->branch[i].child, out);
    else out->push_back(double(reinterpret_cast<uintptr_t>(n->branch[i].data)));
  }
}
std::vector<double> Shape(const RTree& t) {
  std::vector<double> out;
  AppendShape(t.Root(), &out);
  return out;
}

// Removal straight from the entry's leaf against removal by searching the tree (which a tree
// takes once an instance is filed twice): the same operations leave the same tree, move after move.
TEST(RTreeTest, RemovalFromTheLeafLeavesTheTreeASearchLeaves) {
  RTree direct, searched;
  // Filing one entry twice puts a tree on searched removals for good; both copies go again.
  searched.Insert(Rect(0, 0, 1, 1), Fake(-1));
  searched.Insert(Rect(0, 0, 1, 1), Fake(-1));
  searched.RemoveAnywhere(Rect(0, 0, 1, 1), Fake(-1));
  searched.RemoveAnywhere(Rect(0, 0, 1, 1), Fake(-1));
  ASSERT_EQ(Shape(direct), Shape(searched));
  std::mt19937 rng(99);
  // A crowd in a small area, as a burst of spawned enemies pushing each other apart makes it.
  auto rect = [&]() {
    const float x = float(rng() % 200), y = float(rng() % 200);
    return Rect(x, y, x + float(rng() % 30), y + float(rng() % 30));
  };
  std::map<CInstance*, RTreeRect> live;
  for (int op = 0; op < 1500; ++op) {
    const unsigned kind = rng() % 10;
    if (kind < 4 || live.size() < 10) {
      CInstance* id = Fake(op);
      live[id] = rect();
      direct.Insert(live[id], id);
      searched.Insert(live[id], id);
    } else if (kind < 6) {
      auto it = std::next(live.begin(), long(rng() % live.size()));
      // Under its own rectangle, or under a wrong one (found by the search, or not at all).
      const RTreeRect under = rng() % 3 == 0 ? rect() : it->second;
      const bool missed = direct.Remove(under, it->first);
      ASSERT_EQ(missed, searched.Remove(under, it->first)) << "op " << op;
      if (!missed) live.erase(it);
    } else {
      auto it = std::next(live.begin(), long(rng() % live.size()));
      const RTreeRect old = rng() % 4 == 0 ? rect() : it->second;
      direct.RemoveAnywhere(old, it->first);
      searched.RemoveAnywhere(old, it->first);
      it->second = Rect(it->second.min[0] + 1, it->second.min[1], it->second.max[0] + 1, it->second.max[1]);
      direct.Insert(it->second, it->first);
      searched.Insert(it->second, it->first);
    }
    ASSERT_EQ(Shape(direct), Shape(searched)) << "op " << op;
    ASSERT_EQ(direct.NodesInUse(), searched.NodesInUse()) << "op " << op;
    if (op % 250 == 0) {
      const char* why = "";
      ASSERT_TRUE(direct.CheckInvariants(&why)) << why << " at op " << op;
    }
  }
  EXPECT_GE(direct.RootLevel(), 3);
}

TEST(RTreeTest, SegmentMeetsRectanglesThroughTheirWholePixels) {
  struct Case {
    float x1, y1, x2, y2;
    bool meets;
  } cases[] = {
      {-5, 5, 20, 5, true},    // straight through
      {-5, -5, 20, 20, true},  // diagonal through
      {-5, 12, 5, 30, false},  // passes below-left
      {10.5f, 0, 10.5f, 8, true},  // inside the extra unit past max x
      {11, 0, 11, 8, false},
      {0, -3, 30, -0.5f, false},   // wholly above
      {0, 10.9f, 30, 10.9f, true}, // within max y + 1
      {0, 11, 30, 11, false},      // at max y + 1
      {20, 5, -5, 5, true},        // ends given right to left
  };
  for (const Case& c : cases)
    EXPECT_EQ(RTree::SegmentMeets(c.x1, c.y1, c.x2, c.y2, Rect(0, 0, 10, 10)), c.meets)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

// ---- membership ----

enum { kSolid, kPlain, kMarked, kChild, kManaged };
enum { kBoxSprite };

class CollisionTreeTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    auto obj = [](const char* name, bool solid, int parent = -1, bool managed = false) {
      datafile::ObjectSpec o;
      o.name = name;
      o.solid = solid;
      o.parent = parent;
      o.managed = managed;
      o.sprite = kBoxSprite;
      return o;
    };
    LoadWorld({obj("obj_solid", true), obj("obj_plain", false), obj("obj_marked", false),
               obj("obj_child", false, kMarked), obj("obj_managed", true, -1, true)},
              {BoxSpec("spr_box", 10, 10, 0, 0, 0)});
  }
  void TearDown() override {
    g_RollbackActive = false;
    CollisionTree_IncludeManaged();
    CollisionTree_Free();
    CollisionTest::TearDown();
  }
  CInstance* Place(float x, float y, int32_t object, bool solid = false) {
    CInstance* i = Make(x, y, kBoxSprite, object);
    if (solid) i->instanceFlags |= INSTANCE_FLAG_SOLID;
    if (Object_FindByIndex(object)->flags & OBJECT_MANAGED) i->instanceFlags |= INSTANCE_FLAG_MANAGED;
    CollisionTree_InsertInstance(i);
    if (filedNow) CollisionTree_FlushRefreshList();  // as the next read of the tree does
    return i;
  }
  // Whether Place files at once, as the next query would; else a new instance waits for it.
  bool filedNow = true;
  static std::set<CInstance*> Found(float x0, float y0, float x1, float y1) {
    std::set<CInstance*> out;
    if (RTree* t = CollisionTree_Get()) {
      float lo[2] = {x0, y0}, hi[2] = {x1, y1};
      t->Search(lo, hi, Collect, &out);
    }
    return out;
  }
  static bool InTree(CInstance* i) { return (i->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE) != 0; }
};

// The refresh list is read object by object: a query of one object works off the waiting boxes
// of that object and its descendants (and of instances changing object, which wait in a shared
// list), leaving the others for a read that needs them; a read of everything works off them all.
TEST_F(CollisionTreeTest, AQueryOfOneObjectRefilesTheWaitingBoxesItReads) {
  filedNow = false;
  CInstance* solid = Place(0, 0, kSolid, true);
  CInstance* marked = Place(50, 0, kMarked, true);
  CInstance* child = Place(100, 0, kChild, true);  // obj_marked's child
  EXPECT_EQ(CollisionTree_RefreshList().count, 3);
  CollisionTree_FlushRefreshListFor(kSolid);
  EXPECT_TRUE(InTree(solid));
  EXPECT_FALSE(InTree(marked));
  EXPECT_FALSE(InTree(child));
  EXPECT_EQ(CollisionTree_RefreshList().count, 2);
  CollisionTree_FlushRefreshListFor(kMarked);  // the parent's query reads its child's list too
  EXPECT_TRUE(InTree(marked));
  EXPECT_TRUE(InTree(child));
  EXPECT_EQ(CollisionTree_RefreshList().count, 0);
  // Moved while changing into obj_solid: a query of any object refiles it.
  child->SetPosition(400, 400);
  child->ChangeObject(kSolid);
  EXPECT_TRUE(CollisionTree_RefreshList().Contains(child));
  CollisionTree_FlushRefreshListFor(kPlain);
  EXPECT_FALSE(CollisionTree_RefreshList().Contains(child));
  EXPECT_EQ(Found(405, 405, 405, 405), (std::set<CInstance*>{child}));
  // A read of everything works off every list.
  solid->SetPosition(200, 0);
  marked->SetPosition(250, 0);
  EXPECT_EQ(CollisionTree_RefreshList().count, 2);
  CollisionTree_FlushRefreshListFor(TARGET_ALL);
  EXPECT_EQ(CollisionTree_RefreshList().count, 0);
  EXPECT_EQ(Found(205, 5, 255, 5), (std::set<CInstance*>{solid, marked}));
}

TEST_F(CollisionTreeTest, SolidInstancesAreFiledAndFollowTheirBoxThroughTheRefreshList) {
  filedNow = false;
  CInstance* s = Place(0, 0, kSolid, true);
  CInstance* p = Place(50, 0, kPlain);
  // A new instance waits on the refresh list, and the next read of the tree files it.
  EXPECT_FALSE(InTree(s));
  EXPECT_TRUE(CollisionTree_RefreshList().Contains(s));
  EXPECT_EQ(Found(0, 0, 100, 100), (std::set<CInstance*>{}));
  CollisionTree_FlushRefreshList();
  EXPECT_TRUE(InTree(s));
  EXPECT_FALSE(InTree(p));  // no collision events, not solid: stays out until a query
  EXPECT_EQ(Found(0, 0, 100, 100), (std::set<CInstance*>{s}));
  s->SetPosition(300, 300);
  EXPECT_TRUE(CollisionTree_RefreshList().Contains(s));
  EXPECT_EQ(Found(0, 0, 20, 20), (std::set<CInstance*>{s}));  // not yet re-filed
  CollisionTree_FlushRefreshList();
  EXPECT_EQ(CollisionTree_RefreshList().count, 0);
  EXPECT_EQ(Found(0, 0, 20, 20), (std::set<CInstance*>{}));
  EXPECT_EQ(Found(305, 305, 305, 305), (std::set<CInstance*>{s}));
  // Removal takes it out of the tree and both lists.
  CObject::MarkTreePopulated(Object_FindByIndex(kSolid));
  Object_FindByIndex(kSolid)->flags |= OBJECT_HAS_COLLISIONS;
  s->SetPosition(310, 300);
  EXPECT_TRUE(CollisionTree_CandidateList().Contains(s));
  s->RemoveFromCollisionTree();
  EXPECT_FALSE(InTree(s));
  EXPECT_FALSE(CollisionTree_RefreshList().Contains(s));
  EXPECT_FALSE(CollisionTree_CandidateList().Contains(s));
  EXPECT_EQ(Found(-1000, -1000, 1000, 1000), (std::set<CInstance*>{}));
}

TEST_F(CollisionTreeTest, QueriesFileObjectsLazily) {
  CObject* o = nullptr;
  // An object without instances is answered without making the tree.
  EXPECT_EQ(CollisionTree_PrepareQuery(kMarked, &o), COLLISION_QUERY_NOTHING);
  EXPECT_EQ(o, Object_FindByIndex(kMarked));
  EXPECT_EQ(CollisionTree_Get(), nullptr);
  EXPECT_EQ(CollisionTree_PrepareQuery(77, &o), COLLISION_QUERY_NOTHING);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(CollisionTree_PrepareQuery(100001, &o), COLLISION_QUERY_LISTS);

  CInstance* child = Place(0, 0, kChild);
  CInstance* plain = Place(40, 0, kPlain);
  EXPECT_FALSE(InTree(child));
  // The first query for the parent files its descendants' instances and marks both objects.
  EXPECT_EQ(CollisionTree_PrepareQuery(kMarked, &o), COLLISION_QUERY_TREE);
  EXPECT_TRUE(InTree(child));
  EXPECT_TRUE(Object_FindByIndex(kMarked)->flags & OBJECT_TREE_POPULATED);
  EXPECT_TRUE(Object_FindByIndex(kChild)->flags & OBJECT_TREE_POPULATED);
  EXPECT_FALSE(InTree(plain));
  // From now on the child's instances are filed as they are made.
  CInstance* later = Place(80, 0, kChild);
  EXPECT_TRUE(InTree(later));
  // All instances: every object's instances with a collision sprite.
  CInstance* bare = Make(120, 0, -1, kPlain);
  EXPECT_EQ(CollisionTree_PrepareQuery(TARGET_ALL, &o), COLLISION_QUERY_TREE);
  EXPECT_TRUE(CollisionTree_AllObjects());
  EXPECT_TRUE(InTree(plain));
  EXPECT_FALSE(InTree(bare));
  // A rebuild with the flags reset forgets the lazily filed objects.
  CollisionTree_ClearAllObjects();
  CollisionTree_Rebuild(true);
  EXPECT_FALSE(InTree(child));
  EXPECT_FALSE(InTree(plain));
  EXPECT_FALSE(Object_FindByIndex(kMarked)->flags & OBJECT_TREE_POPULATED);
}

TEST_F(CollisionTreeTest, SmallObjectsInATallTreeAreWalked) {
  for (int i = 0; i < 300; ++i) Place(float(i % 20) * 12, float(i / 20) * 12, kSolid, true);
  ASSERT_GE(CollisionTree_Get()->RootLevel(), 2);
  Place(0, 500, kPlain);
  CObject* o;
  EXPECT_EQ(CollisionTree_PrepareQuery(kPlain, &o), COLLISION_QUERY_LISTS);
  EXPECT_EQ(CollisionTree_PrepareQuery(kSolid, &o), COLLISION_QUERY_TREE);
  const char* why = "";
  EXPECT_TRUE(CollisionTree_Get()->CheckInvariants(&why)) << why;
}

// Instances of a 10-pixel sprite scaled by 1e19 and more (finite, as a room may place them; a
// 32-pixel one from 1e18) have boxes whose float area is infinite: filing them among others
// splits nodes over those boxes, and place_meeting through the tree still finds what they hold.
TEST_F(CollisionTreeTest, InstancesScaledPastAFloatAreaAreFiledAndFound) {
  // Two clusters of three, then the first huge one as the seventh of the root leaf; more of both
  // after it, so that leaves are chosen and split over those boxes too.
  std::vector<CInstance*> small;
  for (int i = 0; i < 6; ++i) small.push_back(Place(float(i < 3 ? i * 20 : 1000 + i * 20), 0, kSolid, true));
  std::set<CInstance*> huge;
  for (float scale : {1e19f, 1e30f, 3e38f}) {
    CInstance* h = Make(500, 0, kBoxSprite, kSolid);
    h->instanceFlags |= INSTANCE_FLAG_SOLID;
    h->image_xscale = h->image_yscale = scale;
    CollisionTree_InsertInstance(h);
    CollisionTree_FlushRefreshList();
    huge.insert(h);
    for (int i = 0; i < 20; ++i) Place(float(2000 + i * 37 % 1200), float(i * 11 % 300), kSolid, true);
  }
  const char* why = "";
  ASSERT_TRUE(CollisionTree_Get()->CheckInvariants(&why)) << why;
  // Far from every small box, the huge ones are still met; on a small one, they and it are.
  CInstance* probe = Make(-5000, -5000, kBoxSprite, kPlain);
  EXPECT_TRUE(Collision_PlaceMeeting(probe, kSolid, 1e6f, 3e6f));
  EXPECT_EQ(Found(1e6f, 3e6f, 1e6f, 3e6f), huge);
  std::set<CInstance*> onSmall = huge;
  onSmall.insert(small[3]);
  EXPECT_EQ(Found(1065, 5, 1065, 5), onSmall);
}

TEST_F(CollisionTreeTest, ManagedInstancesStayOutWhileExcluded) {
  g_RollbackActive = true;
  CollisionTree_ExcludeManaged();
  CInstance* m = Place(0, 0, kManaged, true);
  CInstance* s = Place(20, 0, kSolid, true);
  EXPECT_FALSE(InTree(m));
  EXPECT_TRUE(InTree(s));
  m->SetPosition(5, 5);
  CollisionTree_FlushRefreshList();
  EXPECT_FALSE(InTree(m));
  CObject* o;
  EXPECT_EQ(CollisionTree_PrepareQuery(kManaged, &o), COLLISION_QUERY_LISTS);
  EXPECT_EQ(CollisionTree_PrepareQuery(TARGET_ALL, &o), COLLISION_QUERY_TREE);
  EXPECT_FALSE(InTree(m));
  g_RollbackActive = false;
  CollisionTree_IncludeManaged();
  EXPECT_TRUE(InTree(m));
  EXPECT_EQ(Found(5, 5, 5, 5), (std::set<CInstance*>{m}));
}

TEST_F(CollisionTreeTest, RebuildFilesTheRoomAndSkipsInactiveInstances) {
  CInstance* a = Place(0, 0, kSolid, true);
  CInstance* gone = Place(20, 0, kSolid, true);
  CInstance* away = Place(40, 0, kSolid, true);
  gone->instanceFlags |= INSTANCE_FLAG_DESTROYED;
  away->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  Room_RemoveActiveInstance(TheRoom(), away);
  Instance_Deactivated().Add(away);
  CollisionTree_Rebuild(false);
  EXPECT_TRUE(InTree(a));
  EXPECT_FALSE(InTree(gone));
  EXPECT_FALSE(InTree(away));
  EXPECT_EQ(Found(-100, -100, 100, 100), (std::set<CInstance*>{a}));
  // A reset empties the tree and both lists.
  a->SetPosition(1, 1);
  CollisionTree_Reset();
  EXPECT_EQ(CollisionTree_RefreshList().count, 0);
  EXPECT_EQ(a->refreshLink.list, nullptr);
  EXPECT_EQ(Found(-100, -100, 100, 100), (std::set<CInstance*>{}));
}

}  // namespace
