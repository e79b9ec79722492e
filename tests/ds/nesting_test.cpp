// Structures and the collector (proxies, barriers, both freeing modes), nested destruction
// through nesting marks, the tables and the global teardown.
#include <gtest/gtest.h>

#include "runtime/core/array.h"
#include "runtime/core/objects/gc.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_hooks.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_proxy.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"
#include "runtime/language/random.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/shell/startup.h"
#include "tests/ds/ds_fixture.h"

namespace {
// Fills list, map, grid, stack, queue and priority structures with collected objects or with
// numbers that carry a nesting mark, then runs collector passes, clears or destroys, and checks
// which objects and table slots are left. CollectorTest runs its cases with the collector on the
// main thread and on its own thread, while NestingTest works through the per-kind tables, where a
// structure is known by its slot index. Marked builds the link between structures: the mark is
// OR-ed into the kind, so the number itself still reads as the index. Tables, hooks and collector
// flags belong to the process, so state set by one test can reach the next.
V Marked(int32_t index, uint32_t mark) {
  V v(index);
  v.v.kind |= mark;
  return v;
}

// ---- the collector ---------------------------------------------------------------------------
class CollectorTest : public DsTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The flags take the parameter's value before the thread is started, so the collector never runs
  // in a mode other than the one under test.
  void SetUp() override {
    DsTest::SetUp();
    g_GCMultithreadActive = g_GCMultithreadRequested = GetParam();
    if (GetParam()) GC_StartThread();
  }
  // The base teardown comes first, while the tested mode is still in force. Both flags then go
  // back to true whatever the parameter was, because later tests in the process share them.
  void TearDown() override {
    DsTest::TearDown();
    GC_StopThread();
    g_GCMultithreadActive = g_GCMultithreadRequested = true;
  }
  // Waiting for the thread and then working off the pending decrements finishes the pass before
  // control returns, so a check that follows does not race with the freeing.
  static void Pass(int g) {
    GC_Step(g);
    GC_WaitForThread();
    GC_ProcessDecrefList();
  }
};
// The lambda turns the parameter into the test name's suffix, so a failure says which freeing mode
// it came from.
INSTANTIATE_TEST_SUITE_P(FreeingMode, CollectorTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Threaded" : "MainThread"; });

TEST_P(CollectorTest, PlainValuesMakeNoProxyAStructMakesOne) {
  CDS_List l;
  CDS_Map m;
  CDS_Grid g(2, 2);
  CDS_Stack s;
  CDS_Queue q;
  CDS_Priority p;
  // Even steps store the text and odd steps a number, so both plain kinds pass through every
  // structure; the map ends with 11 keys, the text and 1, 3 to 19.
  for (int i = 0; i < 20; ++i) {
    V v = i % 2 ? V(i) : V("text");
    l.Add(v);
    m.Set(v, v, nullptr);
    g.SetCell(1, 1, v);
    s.Push(v);
    q.Enqueue(v);
    p.Add(v, v);
  }
  EXPECT_EQ(l.proxy, nullptr);
  EXPECT_EQ(m.proxy, nullptr);
  EXPECT_EQ(g.proxy, nullptr);
  EXPECT_EQ(s.proxy, nullptr);
  EXPECT_EQ(q.proxy, nullptr);
  EXPECT_EQ(p.proxy, nullptr);

  const V a = V::Object(NewStruct()), b = V::Object(NewStruct());
  l.Add(a);
  // Kept to show that the second object reuses the proxy the first one caused, instead of
  // replacing it.
  DS_GCProxy* first = l.proxy;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->dsKind, DS_KIND_LIST);
  EXPECT_EQ(first->objectKind, OBJECT_KIND_CONTAINER);
  l.Add(b);
  EXPECT_EQ(l.proxy, first);
  m.Set(V("k"), a, nullptr);   // a collectable value
  p.Add(V(1), a);              // a collectable priority
  g.SetCell(0, 0, a);
  s.Push(a);
  q.Enqueue(a);
  EXPECT_NE(m.proxy, nullptr);
  EXPECT_EQ(m.proxy->dsKind, DS_KIND_MAP);
  EXPECT_NE(p.proxy, nullptr);
  EXPECT_NE(g.proxy, nullptr);
  EXPECT_NE(s.proxy, nullptr);
  EXPECT_NE(q.proxy, nullptr);
  // A fresh map is needed here: m already has a proxy from its value, so it could not show that a
  // key alone is enough.
  CDS_Map keyed;
  keyed.Add(a, V(1));          // a collectable key
  EXPECT_NE(keyed.proxy, nullptr);

  // Clearing detaches the proxy; a grid keeps its proxy through resizing.
  l.Clear();
  EXPECT_EQ(l.proxy, nullptr);
  g.Resize(3, 3);
  EXPECT_NE(g.proxy, nullptr);
}

// The structures enter no table until the passes are over, so what keeps the objects alive is the
// structure itself and not a table slot. The map takes two of the seven objects, one as a key and
// one as a value.
TEST_P(CollectorTest, ValuesHeldOnlyByAStructureLiveUntilItGoes) {
  TdObjectBase* objects[7];
  for (TdObjectBase*& o : objects) o = NewStruct();
  auto* l = new CDS_List;
  auto* m = new CDS_Map;
  auto* g = new CDS_Grid(3, 3);
  auto* s = new CDS_Stack;
  auto* q = new CDS_Queue;
  auto* p = new CDS_Priority;
  l->Add(V::Object(objects[0]));
  m->Set(V::Object(objects[1]), V(1), nullptr);
  m->Set(V(2), V::Object(objects[2]), nullptr);
  g->SetCell(2, 1, V::Object(objects[3]));
  s->Push(V::Object(objects[4]));
  q->Enqueue(V::Object(objects[5]));
  p->Add(V(0), V::Object(objects[6]));
  // Arrays too: the array's holder is marked.
  RValue arr;
  RValue_InitArray(arr, Array_Create());
  RValue_ArrayStore(&arr, 0, V("in an array"));
  l->Add(arr);
  // Array holders are deleted when freed (not recycled): they are watched through their slot.
  TdObjectBase* holder = arr.pArray->owner;
  // The slot is read while the holder surely exists. Afterwards the pointer is only compared with
  // the slot's content and never followed, which stays valid once the holder has been deleted.
  const int32_t holderSlot = holder->slot;
  auto holderAlive = [&] { return g_ObjectTable.objects[holderSlot] == holder; };

  // A young pass, one over generation 3, and a young one again, so the objects are tested both
  // when new and after they have been through a wider pass.
  for (int g0 : {0, 3, 0}) {
    Pass(g0);
    for (TdObjectBase* o : objects) ASSERT_TRUE(Alive(o)) << "pass over " << g0;
    ASSERT_TRUE(holderAlive());
    ExpectHeapOk();
  }
  // DS_Destroy works by kind and index, so the structures are handed to their tables now and are
  // not deleted here. The order must match kinds below, since entry i of both arrays is used
  // together.
  int32_t indices[] = {DS_AddToTable(DS_KIND_LIST, l), DS_AddToTable(DS_KIND_MAP, m),
                       DS_AddToTable(DS_KIND_GRID, g), DS_AddToTable(DS_KIND_STACK, s),
                       DS_AddToTable(DS_KIND_QUEUE, q), DS_AddToTable(DS_KIND_PRIORITY, p)};
  const int32_t kinds[] = {DS_KIND_LIST, DS_KIND_MAP, DS_KIND_GRID, DS_KIND_STACK, DS_KIND_QUEUE, DS_KIND_PRIORITY};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(DS_Destroy(kinds[i], indices[i]));
  // The objects may have aged in the earlier passes, so a pass over generation 0 might not reach
  // them. The check relies on two passes over generation 3, not on a single one.
  Pass(3);
  Pass(3);
  for (TdObjectBase* o : objects) EXPECT_FALSE(Alive(o));
  EXPECT_FALSE(holderAlive());
  ExpectHeapOk();
}

TEST_P(CollectorTest, AYoungValueStoredIntoAnOldStructureSurvivesAYoungPass) {
  CDS_List l;
  l.Add(V::Object(NewStruct()));
  for (int g0 : {0, 1, 2, 3}) Pass(g0);
  // A precondition: if the proxy were still in generation 0, the young pass would visit the list
  // anyway and the test would prove nothing about the store.
  ASSERT_GT(l.proxy->generation, 0);
  TdObjectBase* young = NewStruct();
  ASSERT_EQ(young->generation, 0);
  // Overwrites the only item, so the old list is the sole holder of the new object. A pass over
  // generation 0 can learn of it only if the store itself reports it.
  l.Set(0, V::Object(young), nullptr);
  Pass(0);
  EXPECT_TRUE(Alive(young));
  ExpectHeapOk();
  // The same through a map's key and a copy between structures.
  CDS_List copy;
  // A struct of its own gives the copy a proxy before the passes, so that proxy ages with them.
  copy.Add(V::Object(NewStruct()));
  for (int g0 : {0, 1, 2, 3}) Pass(g0);
  copy.Copy(&l);
  // Clearing the source leaves the copy as the only holder.
  l.Clear();
  Pass(0);
  EXPECT_TRUE(Alive(young));
  ExpectHeapOk();
}

TEST_P(CollectorTest, MarkedObjectItemsAreStillMarked) {
  CDS_List l;
  TdObjectBase* o = NewStruct();
  l.Add(V::Object(o));
  // The bit is set on the stored item, so the collector meets a kind that is object plus mark and
  // must still follow the reference.
  l.GetItem(0)->kind |= DS_MARK_MAP;  // a mark on a struct names no map
  Pass(3);
  EXPECT_TRUE(Alive(o));
  l.Clear();  // destroys nothing, raises nothing
  Pass(3);
  EXPECT_FALSE(Alive(o));
}

// ---- nested destruction --------------------------------------------------------------------------
class NestingTest : public DsTest {};

TEST_F(NestingTest, ClearingAListDestroysAMarkedMapOnce) {
  int32_t mi = DS_AddToTable(DS_KIND_MAP, new CDS_Map);
  // The long text gives the nested map content of its own to release.
  static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, mi))->Set(V("s"), V(std::string(100, 's')), nullptr);
  CDS_List l;
  l.Add(Marked(mi, DS_MARK_MAP));
  l.Add(V("between"));
  l.Add(Marked(mi, DS_MARK_MAP));  // finds the slot empty
  l.Clear();
  EXPECT_EQ(DS_Find(DS_KIND_MAP, mi), nullptr);
  EXPECT_EQ(l.Size(), 0);
  EXPECT_EQ(l.capacity, 16);
}

TEST_F(NestingTest, MarksThatNameNothingDestroyNothing) {
  // This list must survive: its index appears below only with a map mark, which is looked up in
  // the map table.
  int32_t li = DS_AddToTable(DS_KIND_LIST, new CDS_List);
  // Destroyed at once, so its index is within the table but names an empty slot, unlike 100000 and
  // -1.
  int32_t gone = DS_AddToTable(DS_KIND_LIST, new CDS_List);
  DS_Destroy(DS_KIND_LIST, gone);
  CDS_List l;
  for (const V& v : {Marked(100000, DS_MARK_LIST), Marked(-1, DS_MARK_MAP), Marked(gone, DS_MARK_LIST),
                     Marked(li, DS_MARK_MAP) /* a list index marked as a map */, Marked(0, 0) /* no mark */}) {
    l.Add(v);
  }
  V text("not a number");
  text.v.kind |= DS_MARK_LIST;
  l.Add(text);
  V undefined;
  undefined.v.kind |= DS_MARK_MAP;
  l.Add(undefined);
  // Clearing has to turn the text and the undefined value into an index without raising an error.
  EXPECT_EQ(ErrorOf([&] { l.Clear(); }), "");
  EXPECT_NE(DS_Find(DS_KIND_LIST, li), nullptr);
  // A numeric string names its index.
  V digits("3");
  digits.v.kind |= DS_MARK_LIST;
  int32_t three = -1;
  // Adds lists until slot 3 is taken. With li in slot 0 and slot 1 free again, that means lists at
  // 1, 2 and 3; the assertion ends the loop if 3 has been passed.
  while (three != 3) {
    three = DS_AddToTable(DS_KIND_LIST, new CDS_List);
    ASSERT_LE(three, 3);
  }
  l.Add(digits);
  l.Clear();
  EXPECT_EQ(DS_Find(DS_KIND_LIST, 3), nullptr);
}

TEST_F(NestingTest, SelfNestedAndCyclicStructuresAreDestroyedOnce) {
  // A map that holds itself.
  int32_t self = DS_AddToTable(DS_KIND_MAP, new CDS_Map);
  static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, self))->Add(V("me"), Marked(self, DS_MARK_MAP));
  EXPECT_TRUE(DS_Destroy(DS_KIND_MAP, self));
  EXPECT_EQ(DS_Find(DS_KIND_MAP, self), nullptr);

  // A map and a list that hold each other.
  int32_t a = DS_AddToTable(DS_KIND_MAP, new CDS_Map);
  int32_t b = DS_AddToTable(DS_KIND_LIST, new CDS_List);
  static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, a))->Add(V("list"), Marked(b, DS_MARK_LIST));
  static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, b))->Add(Marked(a, DS_MARK_MAP));
  // With this mark the list is reached twice while it is being destroyed, directly and through the
  // map.
  static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, b))->Add(Marked(b, DS_MARK_LIST));
  EXPECT_TRUE(DS_Destroy(DS_KIND_LIST, b));
  EXPECT_EQ(DS_Find(DS_KIND_MAP, a), nullptr);
  EXPECT_EQ(DS_Find(DS_KIND_LIST, b), nullptr);
  EXPECT_FALSE(DS_Destroy(DS_KIND_LIST, b));
}

TEST_F(NestingTest, ClearingAStructureThatLeadsBackToItselfKeepsIt) {
  int32_t mi = DS_AddToTable(DS_KIND_MAP, new CDS_Map);
  auto* m = static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, mi));
  m->Add(V("me"), Marked(mi, DS_MARK_MAP));
  // Unlike destroying, clearing must leave the structure itself alive: m is used again below, and
  // a mark that led to its deletion would leave that pointer dangling.
  m->Clear();
  EXPECT_EQ(DS_Find(DS_KIND_MAP, mi), m);
  EXPECT_EQ(m->Size(), 0);

  // The list marks a map that marks the list: the map goes, the list stays.
  int32_t li = DS_AddToTable(DS_KIND_LIST, new CDS_List);
  auto* l = static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, li));
  m->Add(V("back"), Marked(li, DS_MARK_LIST));
  l->Add(Marked(mi, DS_MARK_MAP));
  l->Clear();
  EXPECT_EQ(DS_Find(DS_KIND_MAP, mi), nullptr);
  EXPECT_EQ(DS_Find(DS_KIND_LIST, li), l);
  // Shows that the list can still be used, not merely that its slot still holds the pointer.
  l->Add(V(1));
  EXPECT_EQ(l->Size(), 1);
}

TEST_F(NestingTest, ALongChainOfNestedListsIsDestroyedWithoutDeepRecursion) {
  // Each list holds one mark, naming the next. Destroying them with one nested call per list would
  // need 100000 levels of stack.
  constexpr int kLength = 100000;
  int32_t first = DS_AddToTable(DS_KIND_LIST, new CDS_List);
  int32_t previous = first;
  for (int i = 1; i < kLength; ++i) {
    int32_t next = DS_AddToTable(DS_KIND_LIST, new CDS_List);
    static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, previous))->Add(Marked(next, DS_MARK_LIST));
    previous = next;
  }
  EXPECT_TRUE(DS_Destroy(DS_KIND_LIST, first));
  DsTable* t = DS_GetTable(DS_KIND_LIST);
  int live = 0;
  // Counts occupied slots, since count itself does not drop when a slot is emptied.
  for (int32_t i = 0; i < t->count; ++i) live += t->slots[i] != nullptr;
  EXPECT_EQ(live, 0);
}

// ---- tables and teardown ----------------------------------------------------------------------
bool g_freeAllHookRan = false;

TEST_F(NestingTest, TablesReuseTheLowestSlotAndFreeAllEmptiesThem) {
  // The table keeps the count of slots an earlier test of the process used (FreeAll empties
  // slots and keeps it): this one's slots extend it only past that.
  const int32_t countBefore = DS_GetTable(DS_KIND_STACK)->count;
  int32_t i0 = DS_AddToTable(DS_KIND_STACK, new CDS_Stack);
  int32_t i1 = DS_AddToTable(DS_KIND_STACK, new CDS_Stack);
  int32_t i2 = DS_AddToTable(DS_KIND_STACK, new CDS_Stack);
  EXPECT_TRUE(DS_Destroy(DS_KIND_STACK, i1));
  EXPECT_FALSE(DS_Destroy(DS_KIND_STACK, i1));
  // The middle slot is the lowest free one, so it is filled again before the table grows.
  EXPECT_EQ(DS_AddToTable(DS_KIND_STACK, new CDS_Stack), i1);
  // From a count of 0 the indices 0, 1 and 2 give 3; a table already at 7 stays at 7.
  EXPECT_EQ(DS_GetTable(DS_KIND_STACK)->count, std::max(countBefore, i2 + 1));
  EXPECT_EQ(DS_GetTable(0), nullptr);
  EXPECT_EQ(DS_Find(DS_KIND_STACK, -1), nullptr);
  EXPECT_EQ(DS_Find(DS_KIND_STACK, 1 << 20), nullptr);

  // Relies on the kinds being consecutive from map to priority.
  for (int k = DS_KIND_MAP; k <= DS_KIND_PRIORITY; ++k) {
    void* s = nullptr;
    switch (k) {
      case DS_KIND_MAP: s = new CDS_Map; break;
      case DS_KIND_LIST: s = new CDS_List; break;
      case DS_KIND_STACK: s = new CDS_Stack; break;
      case DS_KIND_QUEUE: s = new CDS_Queue; break;
      case DS_KIND_GRID: s = new CDS_Grid(2, 2); break;
      case DS_KIND_PRIORITY: s = new CDS_Priority; break;
    }
    DS_AddToTable(k, s);
  }
  // A list marked into a map that FreeAll reaches first.
  int32_t li = DS_AddToTable(DS_KIND_LIST, new CDS_List);
  int32_t mi = DS_AddToTable(DS_KIND_MAP, new CDS_Map);
  static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, mi))->Add(V("l"), Marked(li, DS_MARK_LIST));
  g_freeAllHookRan = false;
  DS_Hooks().onFreeAll = [] { g_freeAllHookRan = true; };
  DS_FreeAll();
  // The hook outlives the test unless it is removed here.
  DS_Hooks().onFreeAll = nullptr;
  EXPECT_TRUE(g_freeAllHookRan);
  for (int k = DS_KIND_MAP; k <= DS_KIND_PRIORITY; ++k) {
    DsTable* t = DS_GetTable(k);
    // With a count of 0 the slot loop below would pass without checking anything.
    EXPECT_GT(t->count, 0);
    for (int32_t i = 0; i < t->count; ++i) EXPECT_EQ(t->slots[i], nullptr);
  }
  (void)i0;
}

// The product's hook installation gives shuffles the engine's generator (the draws rollback
// replays) and makes the global teardown forget the map async_load named.
TEST_F(NestingTest, StartUpHooksReachTheGeneratorAndAsyncLoad) {
  Startup_InstallHooks();
  EXPECT_EQ(DS_Hooks().randomIntBelow, &Random_IntBelow);
  Event_Context().asyncLoadMap = DS_AddToTable(DS_KIND_MAP, new CDS_Map);
  DS_FreeAll();
  // The map is gone and its slot can be reused, so a remembered index could later name an
  // unrelated map.
  EXPECT_EQ(Event_Context().asyncLoadMap, -1);
}
}  // namespace
