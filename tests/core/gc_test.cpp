// The collector: young and full passes, remembered sets, budgeted marking, dispose, promotion and
// compaction, both freeing modes, and a randomized stress run checked against the heap invariants.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/array.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "tests/support/meter_refusal.h"
#include "tests/support/object_world.h"

namespace {

// Runs every test twice: frees on the main thread, and frees handed to the collector's thread.
class GCTest : public ObjectWorld, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ObjectWorld::SetUp();
    g_GCMultithreadActive = g_GCMultithreadRequested = Threaded();
    if (Threaded()) GC_StartThread();
  }
  void TearDown() override {
    MemoryManager_StopMeter();
    ObjectWorld::TearDown();
    GC_StopThread();
    g_GCMultithreadActive = g_GCMultithreadRequested = true;
    g_GameRunning = false;
    g_GCStepBudget = 100;
    g_GCRememberedIncomplete = false;  // (it stays set for the process once set)
  }
  static bool Threaded() { return GetParam(); }
  // A complete pass over generations 0..g, then the hand-over settled.
  static void Pass(int g) {
    GC_Step(g);
    GC_WaitForThread();
    GC_ProcessDecrefList();
  }
  static bool Alive(TdObjectBase* o) {
    return o->slot >= 0 && g_ObjectTable.objects[o->slot] == o;
  }
};

// A chain of n young structs hanging off the global object's member `name`; its last link.
TdObjectBase* Chain(TdObjectBase* global, const char* name, int32_t n, std::vector<TdObjectBase*>* links) {
  TdObjectBase* prev = global;
  const char* member = name;
  for (int32_t i = 0; i < n; ++i) {
    TdObjectBase* s = ObjectWorld_NewStruct();
    RValue v;
    v.ConstructFromObject(s);
    v.flags = 0;
    prev->SetMemberValue(member, v, MEMBER_ATTR_ALL);
    if (links) links->push_back(s);
    prev = s;
    member = "next";
  }
  return prev;
}

INSTANTIATE_TEST_SUITE_P(FreeingMode, GCTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Threaded" : "MainThread"; });

TEST_P(GCTest, UnreachableStructIsFreedByALaterYoungPass) {
  TdObjectBase* kept = NewStruct();
  Store(global, "kept", kept);
  TdObjectBase* lost = NewStruct();
  lost->SetMemberString("name", "temporary", 7);
  Pass(0);
  EXPECT_TRUE(Alive(kept));
  EXPECT_FALSE(Alive(lost));
  EXPECT_EQ(g_GCGenerations[0].objects_collected, 1);
  ExpectHeapOk();
  // The freed struct is recycled.
  EXPECT_EQ(Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT), lost);
}

// The member slots of the dead are free again once their pass is settled, whichever thread
// freed them: the collector's thread hands a string or array member to the main thread in a
// slot that must count as free once released there, where it went uncounted and the pool's
// free total fell by a slot for every such member.
TEST_P(GCTest, MemberSlotsOfTheDeadCountAsFreeAgain) {
  auto makeDead = [] {
    for (int i = 0; i < 3; ++i) {
      TdObjectBase* lost = NewStruct();
      lost->SetMemberString("name", "temporary", 7);
      RValue list;
      RValue_InitArray(list, Array_Create());
      lost->SetMemberValue("list", list, MEMBER_ATTR_ALL);
    }
  };
  makeDead();  // the first ones cut the pool's slab and make what the world keeps
  Pass(0);
  const uint64_t before = RValueSlot_GetFreeBytes();
  makeDead();
  Pass(0);
  EXPECT_EQ(g_GCGenerations[0].objects_collected, 6);  // the structs and their arrays
  EXPECT_EQ(RValueSlot_GetFreeBytes(), before);
  ExpectHeapOk();
}

// A game that ends lets its global object go (the next makes its own): the next pass over its
// generation frees it and what only it held, where both stayed for the rest of the process.
TEST_P(GCTest, AGlobalObjectLetGoIsCollectedWithWhatOnlyItHeld) {
  TdObjectBase* held = NewStruct();
  Store(global, "held", held);
  Pass(4);
  ASSERT_TRUE(Alive(global));
  ASSERT_TRUE(Alive(held));
  TdObjectBase* ended = global;
  GC_SetGlobalObject(nullptr);
  Pass(4);
  EXPECT_FALSE(Alive(ended));
  EXPECT_FALSE(Alive(held));
  ExpectHeapOk();
  global = World_CreateGlobalObject();
  TdObjectBase* next = NewStruct();
  Store(global, "held", next);
  Pass(4);
  EXPECT_TRUE(Alive(global));
  EXPECT_TRUE(Alive(next));
}

TEST_P(GCTest, YoungStructInAnOldOneSurvivesUntilTheMemberIsCleared) {
  TdObjectBase* young = NewStruct();
  Store(global, "young", young);
  for (int g : {0, 1, 2, 3, 0, 1}) {
    Pass(g);
    ASSERT_TRUE(Alive(young)) << "pass over " << g;
    ExpectHeapOk();
  }
  Clear(global, "young");
  Pass(3);
  EXPECT_FALSE(Alive(young));
  ExpectHeapOk();
}

TEST_P(GCTest, RequestedCollectionRunsCompleteOnTheNextStepWithStatistics) {
  for (int i = 0; i < 50; ++i) Store(global, ("req_keep_" + std::to_string(i)).c_str(), NewStruct());
  for (int i = 0; i < 30; ++i) NewStruct();
  g_GCStepBudget = 0;
  GC_RequestCollect();
  GC_Step(-1);
  EXPECT_TRUE(g_GCPassFinishedThisStep);
  EXPECT_FALSE(g_GCPassInProgress);
  EXPECT_EQ(g_GCGenerationCollected, 3);
  const GCGeneration& r = g_GCGenerations[3];
  EXPECT_GE(r.objects_touched, 50);
  EXPECT_EQ(r.objects_collected, 30);
  EXPECT_GE(r.traversal_time, 0);
  GC_WaitForThread();
  GC_ProcessDecrefList();
  ExpectHeapOk();
}

TEST_P(GCTest, ZeroBudgetStillMarksItsMinimumPerStepAndFinishes) {
  // A chain global -> s0 -> s1 -> ... of young structs.
  TdObjectBase* prev = global;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    TdObjectBase* s = NewStruct();
    Store(prev, "next", s);
    prev = s;
  }
  Pass(0);  // settle the minimum-work average
  g_GCStepBudget = 0;
  g_GCNextGeneration = 0;
  int steps = 0;
  int32_t lastTouched = 0;
  do {
    GC_Step(-1);
    ++steps;
    // (The pass end's steps after marking sweep, free and compact: they touch no objects, and
    // there are more of them the more slots earlier tests left in the heap.)
    if (g_GCPassInProgress && g_GCMarking) {
      EXPECT_GE(g_GCObjectsTouchedInPass - lastTouched, 32) << "step " << steps;
      lastTouched = g_GCObjectsTouchedInPass;
      EXPECT_FALSE(g_GCPassFinishedThisStep);
    }
  } while (g_GCPassInProgress && steps < 10000);
  EXPECT_GT(steps, 1);
  EXPECT_TRUE(g_GCPassFinishedThisStep);
  GC_WaitForThread();
  GC_ProcessDecrefList();
  ExpectHeapOk();
  EXPECT_TRUE(Alive(prev));

  // With a large budget the same pass ends in one step.
  g_GCStepBudget = 10000000;
  g_GCNextGeneration = 0;
  GC_Step(-1);
  EXPECT_TRUE(g_GCPassFinishedThisStep);
}

// A world's end starts the collector over: the least marking a step does, which grows with
// what is made between two steps, is the next world's own, where after a world that made a
// hundred thousand objects at once a step with no budget still marked whole passes.
TEST_P(GCTest, TheNextWorldMarksByItsOwnAllocationOnly) {
  Pass(0);
  for (int i = 0; i < 100000; ++i) NewStruct();
  Pass(0);
  ObjectWorld_TearDown();
  global = ObjectWorld_SetUp();
  Chain(global, "nw_chain", 2000, nullptr);
  Pass(0);
  g_GCStepBudget = 0;
  g_GCNextGeneration = 0;
  GC_Step(-1);
  EXPECT_TRUE(g_GCPassInProgress && g_GCMarking);
  EXPECT_LT(g_GCObjectsTouchedInPass, 2000);
  while (g_GCPassInProgress) GC_Step(-1);
  GC_WaitForThread();
  GC_ProcessDecrefList();
  ExpectHeapOk();
}

TEST_P(GCTest, MutationsDuringAnIncrementalPassAreSeenByTheBarrier) {
  std::vector<TdObjectBase*> holders;
  for (int i = 0; i < 400; ++i) {
    holders.push_back(NewStruct());
    Store(global, ("inc_h" + std::to_string(i)).c_str(), holders.back());
  }
  Pass(0);
  g_GCStepBudget = 0;
  g_GCNextGeneration = 0;
  GC_Step(-1);
  ASSERT_TRUE(g_GCPassInProgress);
  // Move a child from a not-yet-marked holder to an already-marked one, and make new objects.
  TdObjectBase* marked = nullptr;
  TdObjectBase* unmarked = nullptr;
  for (TdObjectBase* h : holders) {
    if (h->markEpoch == g_GCEpoch && !marked) marked = h;
    if (h->markEpoch != g_GCEpoch && !unmarked) unmarked = h;
  }
  ASSERT_NE(marked, nullptr);
  ASSERT_NE(unmarked, nullptr);
  TdObjectBase* moved = NewStruct();
  Store(unmarked, "child", moved);
  std::vector<TdObjectBase*> fresh;
  while (g_GCPassInProgress) {
    TdObjectBase* f = NewStruct();
    Store(marked, ("fresh" + std::to_string(fresh.size())).c_str(), f);
    fresh.push_back(f);
    GC_Step(-1);
  }
  GC_WaitForThread();
  GC_ProcessDecrefList();
  EXPECT_TRUE(Alive(moved));
  for (TdObjectBase* f : fresh) EXPECT_TRUE(Alive(f));
  ExpectHeapOk();
}

// The global object container is a root of every pass: what it keeps survives passes of every
// generation (promotion and compaction among them), and what it lets go of is freed by the next
// young pass unless a live value still holds it. A young object it takes in during a pass, once
// the container is marked, survives that pass though its only other holder lets go of it.
TEST_P(GCTest, TheGlobalContainerKeepsWhatItHoldsAndLetsGoOfTheRest) {
  TdObjectBase* kept = NewStruct();
  GC_KeepAlive(kept);
  for (int g : {0, 1, 2, 3, 0, 4, 0}) {
    Pass(g);
    ASSERT_TRUE(Alive(kept)) << "pass over " << g;
    ExpectHeapOk();
  }
  TdObjectBase* dropped = NewStruct();
  TdObjectBase* held = NewStruct();
  GC_KeepAlive(dropped);
  GC_KeepAlive(held);
  Store(global, "held", held);
  Pass(0);
  ASSERT_TRUE(Alive(dropped) && Alive(held));
  GCObjectContainer_Remove(dropped);
  GCObjectContainer_Remove(held);
  Pass(0);
  EXPECT_FALSE(Alive(dropped));
  EXPECT_TRUE(Alive(held));
  ExpectHeapOk();
  Clear(global, "held");
  Pass(3);
  EXPECT_FALSE(Alive(held));
  EXPECT_TRUE(Alive(kept));

  // A holder deep in a chain from the global object, which the pass marks 32 links a step.
  TdObjectBase* holder = global;
  for (int i = 0; i < 2000; ++i) {
    TdObjectBase* s = NewStruct();
    Store(holder, "next", s);
    holder = s;
  }
  TdObjectBase* child = NewStruct();
  Store(holder, "child", child);
  Pass(0);
  g_GCStepBudget = 0;
  g_GCNextGeneration = 0;
  GCObjectContainer* container = GC_GlobalContainer();
  do GC_Step(-1);
  while (g_GCPassInProgress && container->markEpoch != g_GCEpoch);
  ASSERT_TRUE(g_GCPassInProgress && g_GCMarking);
  ASSERT_NE(holder->markEpoch, g_GCEpoch);
  GC_KeepAlive(child);
  Clear(holder, "child");
  while (g_GCPassInProgress) GC_Step(-1);
  GC_WaitForThread();
  GC_ProcessDecrefList();
  EXPECT_TRUE(Alive(child));
  ExpectHeapOk();
  GCObjectContainer_Remove(child);
  Pass(0);
  EXPECT_FALSE(Alive(child));
  GCObjectContainer_Remove(kept);
}

TEST_P(GCTest, DisposeRunsOnceAndAbandonsThePass) {
  static int calls = 0;
  static TdObjectBase* resurrect = nullptr;
  static TdObjectBase* globalObj = nullptr;
  calls = 0;
  resurrect = nullptr;
  globalObj = global;
  g_GameRunning = true;
  Variable_GetOrAddId("@@Dispose@@");
  auto routine = [](RValue&, CInstance* self, CInstance*, int, RValue*) {
    ++calls;
    auto* s = reinterpret_cast<TdObjectBase*>(self);
    if (s == resurrect) {
      RValue v;
      v.ConstructFromObject(s);
      globalObj->SetMemberValue("resurrected", v, 7);
    }
  };
  auto makeDisposable = [&] {
    TdObjectBase* s = NewStruct();
    auto* m = new CScriptRef();
    m->builtinRoutine = routine;
    Store(s, "@@Dispose@@", m);
    return s;
  };
  TdObjectBase* a = makeDisposable();
  Pass(0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(g_GCPassFinishedThisStep);  // abandoned
  EXPECT_TRUE(Alive(a));
  EXPECT_TRUE(a->flags & OBJECT_FLAG_DISPOSED);
  Pass(0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(g_GCPassFinishedThisStep);
  EXPECT_FALSE(Alive(a));

  // A dispose routine that makes its object reachable again keeps it.
  calls = 0;
  TdObjectBase* b = makeDisposable();
  resurrect = b;
  Pass(0);
  EXPECT_EQ(calls, 1);
  Pass(0);
  EXPECT_TRUE(Alive(b));
  ExpectHeapOk();
}

TEST_P(GCTest, FullPassPromotesAndCompactsInOrder) {
  std::vector<TdObjectBase*> kept;
  for (int i = 0; i < 60; ++i) {
    TdObjectBase* s = NewStruct();
    if (i % 3 == 0) {
      Store(global, ("pc" + std::to_string(i)).c_str(), s);
      kept.push_back(s);
    }
  }
  g_GCAllocGeneration = 2;
  TdObjectBase* gen2 = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  g_GCAllocGeneration = 0;
  Store(global, "gen2", gen2);
  kept.push_back(gen2);
  std::vector<TdObjectBase*> bySlot = kept;
  std::sort(bySlot.begin(), bySlot.end(), [](auto* a, auto* b) { return a->slot < b->slot; });
  std::vector<int32_t> gensBefore;
  for (auto* o : bySlot) gensBefore.push_back(o->generation);
  Pass(4);
  ExpectHeapOk();
  for (size_t i = 0; i < bySlot.size(); ++i) {
    ASSERT_TRUE(Alive(bySlot[i]));
    EXPECT_EQ(bySlot[i]->generation, gensBefore[i] + 1);
    if (i > 0) {
      EXPECT_LT(bySlot[i - 1]->slot, bySlot[i]->slot);  // order kept
    }
  }
  // The survivors of the collected range sit in its lowest slots: no hole below any of them.
  int32_t highest = bySlot.back()->slot;
  for (int32_t i = 0; i <= highest; ++i) EXPECT_NE(g_ObjectTable.objects[i], nullptr) << i;
}

// A pass over generation 3 whose end (the sweep, the frees, the promotion and compaction) runs
// under the step budget: with no budget it takes many steps, and meanwhile the mutator stores
// young objects into old and not yet aged ones and reads weak references. When the pass is over
// the remembered sets cover every old-to-young reference, the garbage is gone and what is
// reachable survives a young pass after it.
TEST_P(GCTest, PassEndRunsOverStepsWhileTheMutatorWorks) {
  g_GameRunning = true;
  g_GCAllocGeneration = 3;
  TdObjectBase* old = NewStruct();
  g_GCAllocGeneration = 0;
  Store(global, "pe_old", old);
  std::vector<TdObjectBase*> kept, lost;
  for (int i = 0; i < 1500; ++i) {
    TdObjectBase* s = NewStruct();
    if (i % 2) {
      Store(global, ("pe_keep" + std::to_string(i)).c_str(), s);
      kept.push_back(s);
    } else {
      lost.push_back(s);
    }
  }
  RValue target;
  target.ConstructFromObject(lost.back());
  target.flags = 0;
  RValue refValue;
  refValue.ConstructUndefined();
  F_WeakRefCreate(refValue, nullptr, nullptr, 1, &target);
  auto* weak = static_cast<CWeakRef*>(refValue.pObj);
  Store(global, "pe_weak", weak);
  Pass(0);  // the kept ones and the weak reference are now generation 1, the rest still young
  lost.clear();
  for (int i = 0; i < 1500; ++i) lost.push_back(NewStruct());
  weak->SetTarget(lost.back());
  lost.back()->AddWeakRef(weak);

  g_GCStepBudget = 0;
  g_GCNextGeneration = 3;
  int passEndSteps = 0, made = 0;
  std::vector<TdObjectBase*> fresh;
  do {
    GC_Step(-1);
    if (g_GCPassInProgress && !g_GCMarking) {
      ++passEndSteps;
      EXPECT_EQ(weak->LiveTarget(), nullptr) << "a condemned target reads as gone";
      // Young objects into the old struct, into a kept one (which may or may not have aged
      // yet) and into a fresh one.
      TdObjectBase* a = NewStruct();
      Store(old, ("pe_a" + std::to_string(made)).c_str(), a);
      TdObjectBase* b = NewStruct();
      Store(kept[size_t(made * 37) % kept.size()], ("pe_b" + std::to_string(made)).c_str(), b);
      fresh.push_back(a);
      fresh.push_back(b);
      ++made;
    }
  } while (g_GCPassInProgress && passEndSteps < 100000);
  ASSERT_TRUE(g_GCPassFinishedThisStep);
  EXPECT_GT(passEndSteps, 5);
  GC_WaitForThread();
  GC_ProcessDecrefList();
  ExpectHeapOk();
  for (TdObjectBase* o : kept) EXPECT_TRUE(Alive(o));
  for (TdObjectBase* o : fresh) EXPECT_TRUE(Alive(o));
  EXPECT_EQ(weak->target, nullptr);
  EXPECT_GE(g_GCGenerations[3].objects_collected, 1500);
  // Nothing reachable depended on a set the pass end left behind.
  g_GCStepBudget = 100;
  for (int g : {0, 1, 2, 0}) {
    Pass(g);
    ExpectHeapOk();
  }
  for (TdObjectBase* o : fresh) EXPECT_TRUE(Alive(o));
}

TEST_P(GCTest, HeadlessModeCollectsNothing) {
  TdObjectBase* lost = NewStruct();
  GC_SetHeadless(true);
  GC_Collect();
  GC_Step(-1);
  EXPECT_TRUE(Alive(lost));
  GC_SetHeadless(false);
  g_GCAutomatic = true;
  GC_Collect();
  EXPECT_FALSE(Alive(lost));
}

// ---- without memory ------------------------------------------------------------------------------
// Each pass below runs with every request of the main thread refused (the collector's thread is
// not metered), after a pass with memory has sized what the test does not aim at (the object
// table, its bitmap, the mark queue's blocks): what it aims at has to grow, and cannot.

int g_disposeCalls = 0;
CScriptRef* CountingDisposer() {
  auto* m = new CScriptRef();
  m->builtinRoutine = [](RValue&, CInstance*, CInstance*, int, RValue*) { ++g_disposeCalls; };
  return m;
}

// The lists of a sweep's dead (the main thread's when "dispose" may be called, the collector's
// thread's queue) do not refuse the dead for want of memory: the pass still frees every one of
// them, and only them.
TEST_P(GCTest, ASweepWhoseListsCannotGrowStillFreesAllItsDeadAndOnlyThem) {
  TdObjectBase* kept = NewStruct();
  Store(global, "nm_kept", kept);
  std::vector<TdObjectBase*> dead;
  Chain(global, "nm_chain", 20000, &dead);
  // A dead struct with a "dispose" of its own: the main thread's sweep then frees after its walk.
  TdObjectBase* carrier = NewStruct();
  Store(carrier, "dispose", CountingDisposer());
  Store(global, "nm_carrier", carrier);
  dead.push_back(carrier);
  Pass(0);
  Clear(global, "nm_chain");
  Clear(global, "nm_carrier");
  g_disposeCalls = 0;
  {
    MeterRefusal refusing;
    GC_Step(1);  // (the chain's first link was remembered by generation 0: a root of its passes)
    EXPECT_GT(MeterRefusal::Refusals(), 0u) << "the list of the dead had to grow";
  }
  GC_WaitForThread();
  GC_ProcessDecrefList();
  EXPECT_TRUE(g_GCPassFinishedThisStep);
  EXPECT_TRUE(Alive(kept));
  size_t alive = 0;
  for (TdObjectBase* o : dead) alive += Alive(o) ? 1 : 0;
  EXPECT_EQ(alive, 0u);
  EXPECT_EQ(g_disposeCalls, Threaded() ? 0 : 1);
  ExpectHeapOk();
}

// A full pass without memory for the remembered sets its promotion makes promotes and compacts
// nothing; what it found dead is freed, and the next full pass promotes.
TEST_P(GCTest, AFullPassWithoutMemoryForItsNewSetsPromotesNothing) {
  TdObjectBase* kept = NewStruct();
  Store(global, "np_kept", kept);
  std::vector<TdObjectBase*> dead;
  Chain(global, "np_chain", 500, &dead);
  Pass(4);
  const int32_t generation = kept->generation;
  Clear(global, "np_chain");
  {
    MeterRefusal refusing;
    GC_Step(4);
    EXPECT_GT(MeterRefusal::Refusals(), 0u);
  }
  GC_WaitForThread();
  GC_ProcessDecrefList();
  EXPECT_TRUE(g_GCPassFinishedThisStep);
  ASSERT_TRUE(Alive(kept));
  EXPECT_EQ(kept->generation, generation);
  for (TdObjectBase* o : dead) ASSERT_FALSE(Alive(o));
  ExpectHeapOk();
  Pass(4);
  EXPECT_EQ(kept->generation, generation + 1);
  ExpectHeapOk();
}

// A pass that cannot have a bitmap for the grown object table, or a block for its mark queue,
// frees nothing: the first does not start, the second is given up when its marking ends. The
// next pass with memory frees what was dead and keeps what was reachable.
TEST_P(GCTest, APassWithoutItsBitmapOrItsMarkQueueFreesNothing) {
  struct Case {
    const char* what;
    bool markQueue;  // else the bitmap
  } cases[] = {{"the bitmap for a grown table", false}, {"a new block of the mark queue", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The queue keeps its blocks (65,536 entries each) from pass to pass within a world; this
    // world's passes so far needed one. The chain's slots are made and freed first, so that the
    // table does not grow for it (and the pass cannot stop at the bitmap instead); a young pass
    // would keep the chain, whose first link generation 0 remembers.
    const int32_t links = c.markQueue ? (1 << 16) + 1000 : 1;
    if (c.markQueue) {
      Chain(global, "nq_chain", links, nullptr);
      Clear(global, "nq_chain");
      Pass(kGCGenerations - 1);
    }
    const int32_t tableBefore = g_ObjectTable.capacity;
    // A young struct older than the pass before the refused one, which that pass marked: the
    // refused one marks it again before it is given up.
    TdObjectBase* older = NewStruct();
    Store(global, "nq_older", older);
    Pass(0);
    std::vector<TdObjectBase*> reachable{older};
    Chain(global, "nq_chain", links, &reachable);
    std::vector<TdObjectBase*> dead;
    for (const int32_t capacity = g_ObjectTable.capacity; !c.markQueue && g_ObjectTable.capacity == capacity;)
      dead.push_back(NewStruct());
    if (c.markQueue) {
      dead.push_back(NewStruct());
      ASSERT_EQ(g_ObjectTable.capacity, tableBefore) << "the table grew: the pass would stop at its bitmap";
    }
    {
      MeterRefusal refusing;
      GC_Step(0);
      EXPECT_GT(MeterRefusal::Refusals(), 0u);
    }
    EXPECT_FALSE(g_GCPassInProgress);
    EXPECT_FALSE(g_GCPassFinishedThisStep);
    for (TdObjectBase* o : dead) ASSERT_TRUE(Alive(o));
    ExpectHeapOk();
    Pass(0);
    EXPECT_TRUE(g_GCPassFinishedThisStep);
    for (TdObjectBase* o : dead) ASSERT_FALSE(Alive(o));
    for (TdObjectBase* o : reachable) ASSERT_TRUE(Alive(o));
    ExpectHeapOk();
    Clear(global, "nq_chain");
    Clear(global, "nq_older");
  }
}

// Pushes the root stack has no memory for are counted (every pop pairs with its push) but not
// held: the top is then unknown, no pass marks meanwhile, and since a write's barrier could not
// file it, every later pass collects every generation. A young struct written into the global
// object (generation 4) meanwhile, unremembered, survives the young pass asked for afterwards.
TEST_P(GCTest, RootsTheStackCannotHoldStopMarkingAndLaterPassesCollectEverything) {
  Store(global, "nr_young", global);  // the member exists before the writes without memory
  Pass(0);
  TdObjectBase* young = NewStruct();
  const uint32_t depth = GC_RootDepth();
  uint32_t pushed = 0;
  {
    MeterRefusal refusing;
    while (GC_TopRoot() == (pushed ? young : nullptr) && pushed < (1u << 22)) {
      GC_PushRoot(young);
      ++pushed;
    }
    ASSERT_GT(MeterRefusal::Refusals(), 0u);
    EXPECT_EQ(GC_TopRoot(), nullptr);
    EXPECT_EQ(GC_RootDepth(), depth + pushed);
    Store(global, "nr_young", young);
    GC_Step(0);
    EXPECT_FALSE(g_GCPassInProgress);
    EXPECT_FALSE(g_GCPassFinishedThisStep);
  }
  EXPECT_EQ(GC_PopRoots(pushed), depth);
  EXPECT_EQ(GC_TopRoot() != nullptr, depth > 0);
  EXPECT_TRUE(g_GCRememberedIncomplete);
  Pass(0);
  EXPECT_TRUE(g_GCPassFinishedThisStep);
  EXPECT_EQ(g_GCGenerationCollected, kGCGenerations - 1);
  EXPECT_TRUE(Alive(young));
  ExpectHeapOk();
  Clear(global, "nr_young");
  Pass(0);
  EXPECT_FALSE(Alive(young));
}

class GCThreadedTest : public ObjectWorld {
 protected:
  void SetUp() override {
    ObjectWorld::SetUp();
    g_GCMultithreadActive = g_GCMultithreadRequested = true;
    GC_StartThread();
  }
  void TearDown() override {
    ObjectWorld::TearDown();
    GC_StopThread();
    g_GCMultithreadActive = g_GCMultithreadRequested = true;
    g_GCStepBudget = 100;
  }
};

TEST_F(GCThreadedTest, MultithreadSwitchTakesEffectAtTheEndOfMarking) {
  for (int i = 0; i < 300; ++i) Store(global, ("mt" + std::to_string(i)).c_str(), NewStruct());
  for (int i = 0; i < 100; ++i) NewStruct();
  GC_Step(0);
  GC_WaitForThread();
  GC_ProcessDecrefList();
  TdObjectBase* lost = NewStruct();
  g_GCStepBudget = 0;
  g_GCNextGeneration = 0;
  GC_Step(-1);
  ASSERT_TRUE(g_GCPassInProgress);
  g_GCMultithreadRequested = false;
  while (g_GCPassInProgress) GC_Step(-1);
  EXPECT_FALSE(g_GCMultithreadActive);
  // Freed during the sweep on the main thread: already on the free list.
  EXPECT_EQ(g_FreeLists[OBJECT_KIND_STRUCT], lost);
  ExpectHeapOk();
}

// With nothing handed over, the collector's thread sleeps its paced sleep whole: a thread that
// woke every half millisecond to look for work took a core's time slices from the frame's own
// threads about two thousand times a second. A batch handed over is still taken and freed.
TEST_F(GCThreadedTest, TheThreadSleepsUntilItIsHandedWork) {
  auto switches = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
  };
  const long before = switches();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_LT(switches() - before, 150) << "the idle collector's thread woke to look for work";
  TdObjectBase* lost = NewStruct();
  GC_Step(0);
  GC_WaitForThread();
  GC_ProcessDecrefList();
  EXPECT_EQ(Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT), lost);
  ExpectHeapOk();
}

TEST(GCRootStack, PopBelowZeroAndEmptyTop) {
  EXPECT_EQ(GC_TopRoot(), nullptr);
  TdObjectBase a(0, VALUE_UNSET);
  GC_PushRoot(&a);
  GC_PushRoot(&a);
  EXPECT_EQ(GC_TopRoot(), &a);
  EXPECT_EQ(GC_PopRoots(5), 0u);
  EXPECT_EQ(GC_TopRoot(), nullptr);
}

// ---- randomized stress --------------------------------------------------------------------------
// A graph of structs and arrays hanging off the global object, mutated at random between budgeted
// steps and complete passes; after every finished pass the heap invariants must hold and every
// object the model can still reach must be alive.
TEST_P(GCTest, RandomizedGraphStress) {
  std::mt19937 rng(Threaded() ? 1234 : 99);
  const int kRoots = 16;
  std::vector<int32_t> rootIds, fieldIds;
  for (int i = 0; i < kRoots; ++i) rootIds.push_back(Variable_GetOrAddId(("stress_root" + std::to_string(i)).c_str()));
  for (int i = 0; i < 4; ++i) fieldIds.push_back(Variable_GetOrAddId(("stress_f" + std::to_string(i)).c_str()));
  g_GCStepBudget = 20;

  auto randomHolderValue = [&](RValue*& slot, TdObjectBase*& holder) {
    // Walks a few references from a random root to pick a slot to overwrite.
    holder = global;
    slot = global->GetOrAddSlot(rootIds[rng() % kRoots]);
    for (int depth = int(rng() % 4); depth > 0; --depth) {
      if (slot->Kind() == VALUE_OBJECT && slot->pObj) {
        holder = slot->pObj;
        slot = holder->GetOrAddSlot(fieldIds[rng() % fieldIds.size()]);
      } else if (slot->Kind() == VALUE_ARRAY && slot->pArray && slot->pArray->length > 0) {
        ArrayRecord* rec = slot->pArray;
        holder = rec->owner;
        slot = rec->ElementAt(int32_t(rng() % uint32_t(rec->length)));
      } else {
        break;
      }
    }
  };

  auto store = [&](TdObjectBase* holder, RValue* slot, const RValue& v) {
    GC_PushRoot(holder);
    RValue::Assign(*slot, v);
    GC_PopRoots(1);
  };

  auto reachableAlive = [&]() {
    std::vector<TdObjectBase*> stack{global};
    std::vector<TdObjectBase*> seen;
    while (!stack.empty()) {
      TdObjectBase* o = stack.back();
      stack.pop_back();
      if (std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
      seen.push_back(o);
      if (!Alive(o)) return false;
      auto visit = [&](const RValue& v) {
        if (v.Kind() == VALUE_OBJECT && v.pObj) stack.push_back(v.pObj);
        if (v.Kind() == VALUE_ARRAY && v.pArray) stack.push_back(v.pArray->owner);
      };
      if (o->Members())
        for (int32_t i = 0; i < o->Members()->capacity; ++i)
          if (o->Members()->entries[i].hash > 0) visit(*o->Members()->entries[i].slot);
      if (o->objectKind == OBJECT_KIND_ARRAY) {
        ArrayRecord* rec = static_cast<GCArrayThing*>(o)->record;
        for (int32_t i = 0; i < rec->length; ++i) visit(rec->items[i]);
      }
    }
    return true;
  };

  int finished = 0;
  for (int round = 0; round < 600; ++round) {
    int mutations = 1 + int(rng() % 12);
    for (int m = 0; m < mutations; ++m) {
      RValue* slot;
      TdObjectBase* holder;
      randomHolderValue(slot, holder);
      RValue v;
      switch (rng() % 7) {
        case 0:
        case 1: {
          TdObjectBase* s = NewStruct();
          v.ConstructFromObject(s);
          v.flags = 0;
          store(holder, slot, v);
          s->SetMemberString("label", "stress", 7);
          break;
        }
        case 2: {
          ArrayRecord* rec = Array_Create();
          RValue av;
          RValue_InitArray(av, rec);
          store(holder, slot, av);
          for (int i = int(rng() % 5); i >= 0; --i) {
            RValue e;
            if (rng() % 2) {
              e.ConstructFromObject(NewStruct());
              e.flags = 0;
            } else {
              RValue::InitString(e, "element");
            }
            RValue_ArrayStore(slot, i, e);
            RValue::FreeIfOwning(e);
          }
          break;
        }
        case 3: {
          v.ConstructFromDouble(double(round));
          store(holder, slot, v);
          break;
        }
        case 4: {  // alias an existing object elsewhere
          RValue* other;
          TdObjectBase* otherHolder;
          randomHolderValue(other, otherHolder);
          if (other->Kind() == VALUE_OBJECT || other->Kind() == VALUE_ARRAY) {
            RValue copy;
            copy.v64 = other->v64;
            copy.flags = other->flags;
            copy.kind = other->kind;
            store(holder, slot, copy);
          }
          break;
        }
        case 5: {  // garbage that is never stored
          TdObjectBase* g = NewStruct();
          g->SetMemberString("junk", "x", 7);
          break;
        }
        default: {
          RValue::InitString(v, "text");
          store(holder, slot, v);
          RValue::FreeIfOwning(v);
          break;
        }
      }
    }
    if (rng() % 10 == 0) GC_Step(int(rng() % 5));
    else GC_Step(-1);
    if (g_GCPassFinishedThisStep) {
      ++finished;
      GC_WaitForThread();
      GC_ProcessDecrefList();
      char why[256] = "";
      ASSERT_TRUE(GC_CheckHeapInvariants(why, sizeof why)) << "round " << round << ": " << why;
      ASSERT_TRUE(reachableAlive()) << "round " << round;
    }
  }
  EXPECT_GT(finished, 20);
}

}  // namespace
