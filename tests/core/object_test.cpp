// Object base, member maps, the member-slot pool, object classes and collection support.
#include <climits>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/code/error.h"
#include "runtime/code/routine.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/world/instances/instance.h"
#include "tests/support/object_world.h"

namespace {

// ---- member maps --------------------------------------------------------------------------------
TEST(MemberMap, GrowsOnTheSixthInsertAndKeepsSlotAddresses) {
  TdObjectBase* o = new TdObjectBase(0, VALUE_UNSET);
  std::vector<RValue*> first;
  for (int i = 0; i < 5; ++i) {
    RValue* s = o->GetOwnMemberRef(100000 + i);
    s->ConstructFromDouble(i * 10.0);
    first.push_back(s);
  }
  EXPECT_EQ(o->Members()->capacity, 8);
  EXPECT_EQ(o->Members()->growThreshold, 4);
  o->GetOwnMemberRef(100005)->ConstructFromDouble(50);
  EXPECT_EQ(o->Members()->capacity, 16);
  EXPECT_EQ(o->Members()->growThreshold, 9);
  EXPECT_EQ(o->Members()->count, 6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(o->GetOwnMemberRef(100000 + i), first[size_t(i)]);
    EXPECT_EQ(first[size_t(i)]->val, i * 10.0);
  }
  delete o;
}

// Room reserved for n members: the map takes them all without growing; a map that already
// holds members is left as it is.
TEST(MemberMap, ReservedRoomTakesItsMembersWithoutGrowing) {
  for (int n : {1, 5, 6, 10, 40}) {
    TdObjectBase* o = new TdObjectBase(0, VALUE_UNSET);
    o->CreateMemberMap();  // an empty map, as a recycled struct keeps it
    o->ReserveMembers(n);
    const int32_t capacity = o->Members()->capacity;
    for (int i = 0; i < n; ++i) o->GetOwnMemberRef(200000 + i)->ConstructFromDouble(i);
    EXPECT_EQ(o->Members()->capacity, capacity) << n;
    EXPECT_EQ(o->Members()->count, n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(o->GetOwnMemberRef(200000 + i)->val, double(i)) << n;
    o->ReserveMembers(4 * n + 20);
    EXPECT_EQ(o->Members()->capacity, capacity) << "a map in use is not replaced";
    delete o;
  }
}

TEST(MemberMap, InsertOfPresentIdReplacesAndRandomIdsAllFound) {
  MemberMap* m = MemberMap::Create(8);
  RValue cells[2];
  m->Insert(7, &cells[0]);
  m->Insert(7, &cells[1]);
  EXPECT_EQ(m->count, 1);
  EXPECT_EQ(m->Find(7), &cells[1]);
  MemberMap::Destroy(m);

  // Against a reference map over many ids, clustered and sparse.
  m = MemberMap::Create(8);
  std::map<int32_t, RValue*> ref;
  std::vector<RValue> store(3000);
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    int32_t id = (i % 3 == 0) ? int32_t(rng() % 200000) : 100000 + int32_t(rng() % 4000);
    m->Insert(id, &store[size_t(i)]);
    ref[id] = &store[size_t(i)];
  }
  EXPECT_EQ(m->count, int32_t(ref.size()));
  for (auto& [id, p] : ref) ASSERT_EQ(m->Find(id), p) << id;
  EXPECT_EQ(m->Find(-5), nullptr);
  EXPECT_EQ(m->growThreshold, int32_t(float(m->capacity) * 0.6f));
  MemberMap::Destroy(m);
}

TEST(MemberSlots, EachSlabHolds65535Slots) {
  // Use up whatever is free, then count slots to the next slab boundary.
  std::vector<RValue*> taken;
  uint64_t freeSlots = RValueSlot_GetFreeBytes() / 16;
  for (uint64_t i = 0; i < freeSlots; ++i) taken.push_back(RValueSlot_Alloc());
  int slabs = RValueSlot_SlabCount();
  taken.push_back(RValueSlot_Alloc());  // first slot of a new slab
  EXPECT_EQ(RValueSlot_SlabCount(), slabs + 1);
  EXPECT_EQ(RValueSlot_GetFreeBytes(), uint64_t(kSlotsPerSlab - 1) * 16);
  RValue* firstOfSlab = taken.back();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(firstOfSlab) % 16, 0u);
  for (int i = 1; i < kSlotsPerSlab; ++i) taken.push_back(RValueSlot_Alloc());
  EXPECT_EQ(RValueSlot_SlabCount(), slabs + 1);
  // Slots of one slab are consecutive 16-byte cells.
  EXPECT_EQ(taken.back() - firstOfSlab == kSlotsPerSlab - 1 || firstOfSlab - taken.back() == kSlotsPerSlab - 1,
            true);
  taken.push_back(RValueSlot_Alloc());  // the 65,536th from this slab's start
  EXPECT_EQ(RValueSlot_SlabCount(), slabs + 2);
  for (RValue* s : taken) RValueSlot_Release(s, nullptr);
  // Released slots come back before any slab is cut.
  RValue* again = RValueSlot_Alloc();
  EXPECT_EQ(again, taken.back());
  EXPECT_EQ(RValueSlot_SlabCount(), slabs + 2);
  RValueSlot_Release(again, nullptr);
}

// ---- lookup and named members -------------------------------------------------------------------
class ObjectBaseTest : public ObjectWorld {};

TEST_F(ObjectBaseTest, LookupGoesThroughThePrototypeChain) {
  TdObjectBase* root = NewStruct();
  TdObjectBase* mid = NewStruct();
  TdObjectBase* leaf = NewStruct();
  mid->SetPrototype(root);
  leaf->SetPrototype(mid);
  int32_t x = Variable_GetOrAddId("proto_x");
  int32_t y = Variable_GetOrAddId("proto_y");
  root->SetMemberReal("proto_x", 3.0, MEMBER_ATTR_ALL);
  RValue* got = leaf->GetMemberRef(x);
  EXPECT_EQ(got, root->FindOwnMember(x));  // the prototype's own slot
  EXPECT_EQ(leaf->FindOwnMember(x), nullptr);
  // Found nowhere: a new own member of the default kind, which reads as absent.
  RValue* fresh = leaf->GetMemberRef(y);
  EXPECT_EQ(fresh, leaf->FindOwnMember(y));
  EXPECT_EQ(fresh->kind, uint32_t(VALUE_UNSET));
  EXPECT_FALSE(leaf->HasMember("proto_y"));
  TdObjectBase* undefDefault = Struct_Allocate(0, VALUE_UNDEFINED, OBJECT_KIND_STRUCT);
  EXPECT_EQ(undefDefault->GetMemberRef(y)->kind, uint32_t(VALUE_UNDEFINED));
  EXPECT_TRUE(undefDefault->HasMember("proto_y"));
  EXPECT_FALSE(leaf->HasMember("never_named_anywhere"));
  EXPECT_EQ(leaf->FindMemberByName("never_named_anywhere"), nullptr);
}

TEST_F(ObjectBaseTest, NamedSettersStoreKindAndAttributesAndRespectExtensible) {
  TdObjectBase* o = NewStruct();
  o->SetMemberInt("a_int", 7, 6);
  o->SetMemberBool("a_bool", true, 7);
  o->SetMemberInt64("a_i64", int64_t(1) << 40, 7);
  o->SetMemberPointer("a_ptr", o, 0);
  o->SetMemberString("a_str", "hello", 5);
  struct Case { const char* name; uint32_t kind; uint32_t attr; };
  for (const Case& c : {Case{"a_int", VALUE_REAL, 6}, Case{"a_bool", VALUE_BOOL, 7},
                        Case{"a_i64", VALUE_INT64, 7}, Case{"a_ptr", VALUE_PTR, 0},
                        Case{"a_str", VALUE_STRING, 5}}) {
    RValue* s = o->FindMemberByName(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->Kind(), c.kind) << c.name;
    EXPECT_EQ(s->flags, c.attr) << c.name;
  }
  EXPECT_EQ(o->FindMemberByName("a_int")->val, 7.0);
  EXPECT_STREQ(RValue::GetString(*o->FindMemberByName("a_str")), "hello");
  // Replacing a string releases the old one and keeps the slot.
  RValue* strSlot = o->FindMemberByName("a_str");
  o->SetMemberReal("a_str", 1.5, 7);
  EXPECT_EQ(o->FindMemberByName("a_str"), strSlot);
  EXPECT_EQ(strSlot->Kind(), uint32_t(VALUE_REAL));

  o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  int32_t before = o->Members()->count;
  o->SetMemberReal("a_new_member", 1, 7);
  o->SetMemberObject("a_new_obj", NewStruct(), 7);
  o->SetMemberReal("a_int", 99, 7);
  EXPECT_EQ(o->Members()->count, before);
  EXPECT_EQ(o->FindMemberByName("a_int")->val, 7.0);
}

TEST_F(ObjectBaseTest, FixedSlotsAndOutOfRangeIdsFallBackToTheMap) {
  TdObjectBase* o = new TdObjectBase(3, VALUE_UNSET);
  o->slots = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * 3, true));
  for (int i = 0; i < 3; ++i) o->slots[i].ConstructFromDouble(i);
  EXPECT_EQ(o->GetOrAddSlot(2), &o->slots[2]);
  for (int32_t id : {3, 100000}) {
    RValue* s = o->GetOrAddSlot(id);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s >= o->slots && s < o->slots + 3) << id;
    EXPECT_EQ(s, o->FindOwnMember(id)) << id;
  }
  // Ids that cannot key the map (-1 is what a name that could not be entered gets) have no
  // slot: an entry of theirs would read as an empty one, and the collector would not see it.
  for (int32_t id : {-1, INT_MAX}) {
    EXPECT_EQ(o->GetOrAddSlot(id), nullptr) << id;
    EXPECT_EQ(o->FindOwnMember(id), nullptr) << id;
  }
  delete o;
}

// ---- write barrier, object table, recycling ---------------------------------------------------
TEST_F(ObjectBaseTest, WriteBarrierRemembersYoungInOldOnly) {
  TdObjectBase* young = NewStruct();
  EXPECT_EQ(young->generation, 0);
  g_GCAllocGeneration = 3;
  TdObjectBase* old = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  g_GCAllocGeneration = 0;
  Store(old, "child", young);
  EXPECT_TRUE(young->flags & OBJECT_FLAG_REMEMBERED);
  EXPECT_TRUE(old->flags & OBJECT_FLAG_REMEMBERED);
  EXPECT_TRUE(g_GCGenerations[0].rememberedSet->Find(young));
  EXPECT_TRUE(g_GCGenerations[1].rememberedSet->Find(old));
  EXPECT_TRUE(g_GCGenerations[2].rememberedSet->Find(old));
  EXPECT_FALSE(g_GCGenerations[3].rememberedSet->Find(old));
  EXPECT_FALSE(g_GCGenerations[0].rememberedSet->Find(old));

  TdObjectBase* young2 = NewStruct();
  int32_t counts[kGCGenerations];
  for (int k = 0; k < kGCGenerations; ++k) counts[k] = g_GCGenerations[k].rememberedSet->count;
  Store(young2, "parent", old);  // old into young: no set changes
  for (int k = 0; k < kGCGenerations; ++k) EXPECT_EQ(g_GCGenerations[k].rememberedSet->count, counts[k]);
  EXPECT_FALSE(young2->flags & OBJECT_FLAG_REMEMBERED);
  ExpectHeapOk();
}

TEST_F(ObjectBaseTest, NewObjectsNeverTakeAnIndexInsideTheSweepWindow) {
  std::vector<TdObjectBase*> made;
  for (int i = 0; i < 40; ++i) made.push_back(Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT));
  // Free a block of low indices, then fence off 10..19 with an empty free stack.
  for (TdObjectBase* o : made) ObjectTable_ReleaseSlot(o);
  g_ObjectTable.freeCount = 0;
  g_ObjectTable.hint = 0;
  g_GCSweepWindowStart = 10;
  g_GCSweepWindowEnd = 20;
  std::vector<TdObjectBase*> fresh;
  for (int i = 0; i < 60; ++i) {
    TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    EXPECT_FALSE(o->slot >= 10 && o->slot < 20) << o->slot;
    EXPECT_EQ(g_ObjectTable.objects[o->slot], o);
    fresh.push_back(o);
  }
  g_GCSweepWindowStart = g_GCSweepWindowEnd = 0;
  for (TdObjectBase* o : made) delete o;
}

TEST_F(ObjectBaseTest, FreedPlainStructIsRecycledFromItsKindsFreeList) {
  TdObjectBase* o = NewStruct();
  o->SetMemberReal("rec_a", 1, 7);
  MemberMap* map = o->Members();
  ASSERT_NE(o->prototype, nullptr);
  GC_FreeObject(o, true);
  EXPECT_EQ(g_FreeLists[OBJECT_KIND_STRUCT], o);
  EXPECT_EQ(o->className, nullptr);
  EXPECT_EQ(o->prototype, nullptr);
  EXPECT_EQ(o->flags, uint32_t(OBJECT_FLAG_EXTENSIBLE));
  EXPECT_EQ(o->slot, -1);
  EXPECT_EQ(o->Members(), map);  // capacity 8: kept, emptied
  EXPECT_EQ(map->count, 0);
  TdObjectBase* again = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  EXPECT_EQ(again, o);
  EXPECT_GE(again->slot, 0);
  EXPECT_EQ(again->FindOwnMember(Variable_GetOrAddId("rec_a")), nullptr);

  // A map that had grown is freed with its object even when recycling.
  for (int i = 0; i < 7; ++i) again->SetMemberReal(("grow_" + std::to_string(i)).c_str(), i, 7);
  ASSERT_EQ(again->Members()->capacity, 16);
  GC_FreeObject(again, true);
  EXPECT_EQ(again->Members(), nullptr);
}

// The global object's layout: globals a game assigns one by one, long after the object was made,
// live in its storage, where the map finds them; freed for recycling, a struct gives the storage
// up and comes back without a layout.
TEST_F(ObjectBaseTest, AStructWithTheGlobalsLayoutStoresLateGlobalsAndIsRecycledPlain) {
  TdObjectBase* o = NewStruct();
  o->UseLayout(MemberLayout_ForGlobals());
  ASSERT_GE(o->storedCount, 300u);
  std::vector<int32_t> ids;
  for (int i = 0; i < 300; ++i) {
    const std::string n = "late_global_" + std::to_string(i);
    o->SetMemberReal(n.c_str(), i, MEMBER_ATTR_ALL);
    ids.push_back(Variable_GetOrAddId(n.c_str()));
  }
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(o->IsStoredSlot(o->FindOwnMember(ids[i]))) << i;
    EXPECT_EQ(o->Members()->Find(ids[i]), o->FindOwnMember(ids[i])) << i;
    EXPECT_EQ(o->FindOwnMember(ids[i])->val, double(i)) << i;
  }
  GC_FreeObject(o, true);
  EXPECT_EQ(o->stored, nullptr);
  EXPECT_EQ(o->storedCount, 0u);
  EXPECT_EQ(o->layout, nullptr);
  TdObjectBase* again = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  ASSERT_EQ(again, o);
  EXPECT_EQ(again->FindOwnMember(ids[0]), nullptr);
  again->SetMemberReal("late_global_0", 1, MEMBER_ATTR_ALL);
  EXPECT_FALSE(again->IsStoredSlot(again->FindOwnMember(ids[0])));
}

TEST_F(ObjectBaseTest, RecyclerFreeAllEmptiesEveryFreeList) {
  for (int i = 0; i < 3; ++i) NewStruct();
  Property_Create(nullptr, nullptr, nullptr);
  GC_Collect();
  EXPECT_NE(g_FreeLists[OBJECT_KIND_STRUCT], nullptr);
  EXPECT_NE(g_FreeLists[OBJECT_KIND_PROPERTY], nullptr);
  ObjectRecycler_FreeAll();
  for (TdObjectBase* head : g_FreeLists) EXPECT_EQ(head, nullptr);
  TdObjectBase* fresh = NewStruct();  // allocation goes on from new objects
  EXPECT_GE(fresh->slot, 0);
}

// ---- classes ------------------------------------------------------------------------------------
RValue& CountingGetter(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args) {
  static int calls = 0;
  ++calls;
  RValue::FreeIfOwning(result);
  result.ConstructFromDouble(argc == 1 && args[0]->kind == VALUE_INT64 ? double(args[0]->v64) : -1.0);
  result.flags = calls;  // lets the test see each call
  return result;
}

TdObjectBase* g_setTarget = nullptr;
double g_setValue = 0;
RValue& RecordingSetter(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args) {
  g_setTarget = reinterpret_cast<TdObjectBase*>(self);
  g_setValue = args[0]->val;
  return result;
}

TEST_F(ObjectBaseTest, PropertiesReadAndWriteThroughTheirRoutines) {
  TdObjectBase* owner = NewStruct();
  TdObjectBase* prop = Property_Create(nullptr, CountingGetter, RecordingSetter);
  EXPECT_EQ(prop->objectKind, OBJECT_KIND_PROPERTY);
  EXPECT_STREQ(prop->className, "Property");
  RValue pv;
  pv.ConstructFromObject(prop);
  pv.flags = 0;

  RValue out;
  out.ConstructUndefined();
  RValue_GetWithProperty(&out, &pv, owner, 4);
  EXPECT_EQ(out.val, 4.0);
  RValue_GetWithProperty(&out, &pv, owner, INT_MIN);
  EXPECT_EQ(out.val, double(INT_MIN));
  RValue nv;
  nv.ConstructFromDouble(12.5);
  RValue_SetWithProperty(&pv, &nv, owner, INT_MIN);
  EXPECT_EQ(g_setTarget, owner);
  EXPECT_EQ(g_setValue, 12.5);

  // A prototype as target calls nothing and leaves the result as it was.
  TdObjectBase* proto = NewStruct();
  proto->objectKind = OBJECT_KIND_PROTOTYPE;
  out.ConstructFromDouble(77);
  RValue_GetWithProperty(&out, &pv, proto, 1);
  EXPECT_EQ(out.val, 77.0);

  // Reading a member that holds a Property goes through the getter.
  RValue* slot = owner->GetOrAddSlot(Variable_GetOrAddId("prop_member"));
  slot->ConstructFromObject(prop);
  RValue* read = Temp(owner->GetMemberRef(Variable_GetOrAddId("prop_member")));
  EXPECT_NE(read, slot);
  EXPECT_EQ(read->val, double(INT_MIN));

  // Same cell: nothing changes.
  RValue same;
  same.ConstructFromDouble(3);
  RValue_SetWithProperty(&same, &same, owner, INT_MIN);
  EXPECT_EQ(same.val, 3.0);
}

TEST_F(ObjectBaseTest, PropertyErrors) {
  Error_SetSuppressed(true);
  struct Case { TScriptRoutine get, set; bool read; TdObjectBase* self; const char* text; };
  TdObjectBase* self = NewStruct();
  for (const Case& c : {Case{nullptr, nullptr, true, self, "Unable to get property"},
                        Case{CountingGetter, nullptr, false, self, "Unable to set property"},
                        Case{CountingGetter, nullptr, true, nullptr, "Dynamically bound property called with NULL self"}}) {
    TdObjectBase* prop = Property_Create(nullptr, c.get, c.set);
    RValue pv;
    pv.ConstructFromObject(prop);
    RValue out;
    out.ConstructFromDouble(5);
    Error_TakeErrorWhileSuppressed();
    if (c.read) RValue_GetWithProperty(&out, &pv, c.self, INT_MIN);
    else RValue_SetWithProperty(&pv, &out, c.self, INT_MIN);
    EXPECT_TRUE(Error_TakeErrorWhileSuppressed()) << c.text;
    EXPECT_STREQ(Error_LastReport(), c.text);
    EXPECT_EQ(out.val, 5.0);
  }
  Error_SetSuppressed(false);
}

TEST_F(ObjectBaseTest, WeakReferenceReadsItsTargetUntilItIsCollected) {
  TdObjectBase* target = NewStruct();
  Store(global, "weak_target", target);
  RValue arg, res;
  arg.ConstructFromObject(target);
  res.ConstructUndefined();
  F_WeakRefCreate(res, nullptr, nullptr, 1, &arg);
  ASSERT_EQ(res.Kind(), uint32_t(VALUE_OBJECT));
  auto* ref = static_cast<CWeakRef*>(res.pObj);
  EXPECT_STREQ(ref->className, "WeakRef");
  Store(global, "weak_ref", ref);
  int32_t refId = Variable_GetOrAddId("ref");
  RValue* got = Temp(ref->GetMemberRef(refId));
  ASSERT_EQ(got->Kind(), uint32_t(VALUE_OBJECT));
  EXPECT_EQ(got->pObj, target);
  EXPECT_EQ(target->weakRefCount, 1u);

  GC_Collect();
  ExpectHeapOk();
  EXPECT_EQ(Temp(ref->GetMemberRef(refId))->pObj, target);  // still reachable

  Clear(global, "weak_target");
  GC_Collect();
  ExpectHeapOk();
  EXPECT_EQ(ref->target, nullptr);
  EXPECT_EQ(Temp(ref->GetMemberRef(refId))->Kind(), uint32_t(VALUE_UNDEFINED));

  // Indexing "ref" is an error.
  Error_SetSuppressed(true);
  RValue out;
  out.ConstructUndefined();
  RValue_GetWithProperty(&out, ref->FindOwnMember(refId), ref, 0);
  EXPECT_STREQ(Error_LastReport(), "trying to index a property which is not an array");
  Error_SetSuppressed(false);
}

TEST_F(ObjectBaseTest, FreedWeakReferenceLeavesItsTargetsList) {
  TdObjectBase* target = NewStruct();
  Store(global, "wr_target", target);
  RValue arg, a, b;
  arg.ConstructFromObject(target);
  F_WeakRefCreate(a, nullptr, nullptr, 1, &arg);
  F_WeakRefCreate(b, nullptr, nullptr, 1, &arg);
  Store(global, "wr_keep", b.pObj);
  ASSERT_EQ(target->weakRefCount, 2u);
  GC_Collect();  // the first weak reference is unreachable: it is kept alive by its target
  EXPECT_EQ(target->weakRefCount, 2u);
  ExpectHeapOk();
}

TEST_F(ObjectBaseTest, GlobalContainerShrinksAtAQuarterButNeverBelowEight) {
  GCObjectContainer* c = GC_GlobalContainer();
  ASSERT_NE(c, nullptr);
  NewStruct();  // the shared prototype is kept in the container too
  int base = c->Count();
  std::vector<TdObjectBase*> kept;
  for (int i = 0; i < 100; ++i) {
    kept.push_back(NewStruct());
    GC_KeepAlive(kept.back());
  }
  EXPECT_EQ(c->Count(), base + 100);
  int32_t cap = c->Capacity();
  EXPECT_GE(cap, 128);
  while (!kept.empty()) {
    int32_t before = c->Capacity();
    GCObjectContainer_Remove(kept.back());
    kept.pop_back();
    int count = c->Count();
    if (count * 4 < before) {
      int32_t want = 8;
      while (want < int32_t(float(count) * 1.6666666f)) want *= 2;
      EXPECT_EQ(c->Capacity(), want) << count;
    } else {
      EXPECT_EQ(c->Capacity(), before) << count;
    }
    EXPECT_GE(c->Capacity(), 8);
  }
  EXPECT_EQ(c->Count(), base);
}

TEST_F(ObjectBaseTest, DisposeMemberIsCalledOnceWhenAStructIsFreed) {
  static int calls = 0;
  calls = 0;
  auto routine = [](RValue& result, CInstance* self, CInstance*, int, RValue*) { ++calls; };
  struct Case { bool callable; int expected; };
  for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
    calls = 0;
    TdObjectBase* s = NewStruct();
    if (c.callable) {
      auto* m = new CScriptRef();
      m->builtinRoutine = routine;
      Store(s, "dispose", m);
    } else {
      s->SetMemberReal("dispose", 3, 7);
    }
    GC_Collect();
    EXPECT_EQ(calls, c.expected);
  }
}

// A "dispose" method that notes the structs it is called for.
std::vector<CInstance*> g_disposedSelves;
CScriptRef* NotingDisposer() {
  auto* m = new CScriptRef();
  m->builtinRoutine = [](RValue&, CInstance* self, CInstance*, int, RValue*) { g_disposedSelves.push_back(self); };
  return m;
}

// The collector reads only the member maps of structs whose chain has had a "dispose" entered:
// one reached through a prototype given it after the link, or through a prototype that dies in
// the same pass, is still called, and the dead are called in slot order.
TEST_F(ObjectBaseTest, DisposeThroughPrototypesIsCalledInSlotOrder) {
  std::vector<CInstance*>& called = g_disposedSelves;
  struct Case {
    const char* what;
    bool protoKept;    // the prototype outlives the pass
    bool ownDispose;   // the dead child has a dispose of its own as well
  };
  for (const Case& c : {Case{"kept prototype given dispose after the link", true, false},
                        Case{"prototype dead in the same pass", false, false},
                        Case{"own and inherited", false, true}}) {
    called.clear();
    TdObjectBase* proto = NewStruct();
    if (c.protoKept) GC_KeepAlive(proto);
    TdObjectBase* a = NewStruct();
    TdObjectBase* b = NewStruct();
    a->SetPrototype(proto);
    b->SetPrototype(proto);
    GC_WriteBarrier(a, proto);
    GC_WriteBarrier(b, proto);
    if (c.ownDispose) Store(b, "dispose", NotingDisposer());
    Store(proto, "dispose", NotingDisposer());  // entered after both links
    std::vector<CInstance*> expected;
    std::vector<TdObjectBase*> dead = {a, b};
    if (!c.protoKept) dead.push_back(proto);
    std::sort(dead.begin(), dead.end(), [](TdObjectBase* x, TdObjectBase* y) { return x->slot < y->slot; });
    for (TdObjectBase* o : dead) expected.push_back(reinterpret_cast<CInstance*>(o));
    GC_Collect();
    EXPECT_EQ(called, expected) << c.what;
    if (c.protoKept) GCObjectContainer_Remove(proto);
    GC_Collect();
  }
}

// A live struct with a "dispose" of its own that is nobody's prototype gives the dead nothing to
// call: they are freed as the sweep meets them. A dead struct with its own "dispose" beside it
// is still called, and once the live one is made a prototype its heir is called too.
TEST_F(ObjectBaseTest, ALiveDisposerThatIsNoPrototypeLeavesTheDeadToBeFreed) {
  std::vector<CInstance*>& called = g_disposedSelves;
  called.clear();
  TdObjectBase* keeper = NewStruct();
  GC_KeepAlive(keeper);
  Store(keeper, "dispose", NotingDisposer());
  EXPECT_FALSE(keeper->flags & OBJECT_FLAG_PROTOTYPE);
  GC_Collect();
  const int32_t liveBefore = g_ObjectTable.liveCount;
  for (int i = 0; i < 100; ++i) NewStruct()->SetMemberReal("x", i, 7);
  GC_Collect();
  EXPECT_TRUE(called.empty());
  EXPECT_EQ(g_ObjectTable.liveCount, liveBefore);

  TdObjectBase* dead = NewStruct();
  Store(dead, "dispose", NotingDisposer());
  GC_Collect();
  EXPECT_EQ(called, std::vector<CInstance*>{reinterpret_cast<CInstance*>(dead)});

  called.clear();
  TdObjectBase* heir = NewStruct();
  heir->SetPrototype(keeper);
  GC_WriteBarrier(heir, keeper);
  EXPECT_TRUE(keeper->flags & OBJECT_FLAG_PROTOTYPE);
  GC_Collect();
  EXPECT_EQ(called, std::vector<CInstance*>{reinterpret_cast<CInstance*>(heir)});
  GCObjectContainer_Remove(keeper);
  GC_Collect();
}

TEST_F(ObjectBaseTest, InstancesMethodsAndPrototypesHaveTheirClassesAndKinds) {
  auto* inst = new CInstance(0, 0, 100001, 3);
  EXPECT_EQ(inst->objectKind, OBJECT_KIND_INSTANCE);
  ASSERT_NE(inst->prototype, nullptr);
  EXPECT_STREQ(inst->prototype->className, "[[Instance]]");
  auto* m = new CScriptRef();
  EXPECT_EQ(m->objectKind, OBJECT_KIND_METHOD);
  ASSERT_NE(m->prototype, nullptr);
  EXPECT_STREQ(m->prototype->className, "[[Method]]");
  EXPECT_EQ(m->prototype->objectKind, OBJECT_KIND_PROTOTYPE);
  TdObjectBase* s = NewStruct();
  EXPECT_STREQ(s->className, "Object");
  EXPECT_STREQ(s->prototype->className, "___struct___");
  EXPECT_TRUE(s->prototype->HasMember("toString"));
  EXPECT_EQ(s->prototype->FindMemberByName("toString")->flags, uint32_t(MEMBER_ATTR_HIDDEN));
  // Method text.
  m->methodName = "walk";
  RValue res, arg;
  res.ConstructUndefined();
  arg.ConstructFromObject(m);
  Method_GetTypeName(res, nullptr, nullptr, 1, &arg);
  EXPECT_STREQ(RValue::GetString(res), "function walk");
  RValue::FreeIfOwning(res);
  // An instance keeps its attached object alive.
  TdObjectBase* attached = NewStruct();
  GC_KeepAlive(inst);
  inst->SetAttachedObject(attached);
  GC_Collect();
  EXPECT_GE(attached->slot, 0);
  ExpectHeapOk();
  GCObjectContainer_Remove(inst);
  GC_Collect();
  ExpectHeapOk();
}

// ---- variables in an instance's own storage --------------------------------------------------------
TEST(MemberLayoutTest, PlacesOnlyInstanceVariablesUpToItsLimit) {
  MemberLayout layout;
  EXPECT_EQ(layout.Learn(kVariableIdBase - 1), -1);  // a builtin or unnamed id
  EXPECT_EQ(layout.Learn(kVariableIdBase + 500), 0);
  EXPECT_EQ(layout.Learn(kVariableIdBase + 3), 1);  // below the first: the table widens
  EXPECT_EQ(layout.Learn(kVariableIdBase + 500), 0);
  EXPECT_EQ(layout.PlaceOf(kVariableIdBase + 3), 1);
  EXPECT_EQ(layout.PlaceOf(kVariableIdBase + 4), -1);
  for (int32_t i = 0; layout.count < MemberLayout::kMaxPlaces; ++i) layout.Learn(kVariableIdBase + 1000 + i);
  EXPECT_EQ(layout.Learn(kVariableIdBase + 5000), -1);
  EXPECT_EQ(layout.PlaceOf(kVariableIdBase + 5000), -1);
  MM_FREE(layout.placeOf);
  MM_FREE(layout.idAt);
}

// An instance made after others placed their variables has room for all of them in its map
// from the start: assigning them never grows it.
TEST_F(ObjectBaseTest, AnInstanceOfAKnownLayoutTakesItsVariablesWithoutGrowing) {
  static MemberLayout layout;  // instances hold their layout for their lifetime
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("laid_out_" + std::to_string(i));
  auto* first = new CInstance(0, 0, 100011, 3);
  GC_KeepAlive(first);
  first->UseLayout(&layout);
  for (const std::string& n : names) first->SetMemberReal(n.c_str(), 1.0, MEMBER_ATTR_ALL);
  ASSERT_EQ(layout.count, 20);
  auto* later = new CInstance(0, 0, 100012, 3);
  GC_KeepAlive(later);
  later->UseLayout(&layout);
  ASSERT_NE(later->Members(), nullptr);
  const int32_t capacity = later->Members()->capacity;
  for (const std::string& n : names) later->SetMemberReal(n.c_str(), 2.0, MEMBER_ATTR_ALL);
  EXPECT_EQ(later->Members()->capacity, capacity);
  EXPECT_EQ(later->Members()->count, 20);
  for (const std::string& n : names) EXPECT_EQ(later->FindOwnMemberByName(n.c_str())->val, 2.0) << n;
}

// A cell whose getter only gives the id reads it in place, as that getter would: a reference to
// the instance, -1 for a struct; a getter that replaced it in the registry is called instead.
int g_idGets = 0;
bool CountedId(CInstance*, int32_t, RValue* out) {
  ++g_idGets;
  out->ConstructFromDouble(7.0);
  return true;
}
TEST_F(ObjectBaseTest, AnInstancesIdIsReadInPlaceWhileItsGetterStands) {
  TBuiltinGetter registered = CountedId;
  bdl::VarCell cell{"id", 0};
  cell.getter = &registered;
  cell.fieldGetter = CountedId;
  cell.field = BuiltinField{BuiltinField::kInstanceId};
  auto* in = new CInstance(0, 0, 100021, 3);
  GC_KeepAlive(in);
  g_idGets = 0;
  bdl::Value id = bdl::GetBuiltin(in, cell);
  EXPECT_EQ(id.kind, uint32_t(VALUE_REF));
  EXPECT_EQ(id.flags, 0u);
  EXPECT_EQ(RValue_RefIndex(id), 100021);
  EXPECT_EQ(RValue_RefType(id), int32_t(REFTYPE_INSTANCE));
  TdObjectBase* plain = NewStruct();
  bdl::Value none = bdl::GetBuiltin(reinterpret_cast<CInstance*>(plain), cell);
  EXPECT_EQ(none.kind, uint32_t(VALUE_REAL));
  EXPECT_EQ(none.val, -1.0);
  EXPECT_EQ(g_idGets, 0);
  registered = [](CInstance*, int32_t, RValue* out) {
    out->ConstructFromDouble(8.0);
    return true;
  };
  EXPECT_EQ(bdl::GetBuiltin(in, cell).val, 8.0);
}

TEST_F(ObjectBaseTest, StoredVariablesKeepTheMapsSetOrderAndValues) {
  static MemberLayout layout;  // instances hold their layout for their lifetime
  const int32_t hp = Variable_GetOrAddId("stored_hp"), name = Variable_GetOrAddId("stored_name");
  const int32_t held = Variable_GetOrAddId("stored_held"), never = Variable_GetOrAddId("stored_never");
  auto assign = [&](TdObjectBase* o) {
    GC_PushRoot(o);
    o->SetMemberReal("stored_hp", 7.0, MEMBER_ATTR_ALL);
    o->SetMemberString("stored_name", "zombie", MEMBER_ATTR_ALL);
    Store(o, "stored_held", NewStruct());
    GC_PopRoots(1);
  };
  auto* first = new CInstance(0, 0, 100001, 3);
  GC_KeepAlive(first);
  first->UseLayout(&layout);
  assign(first);
  auto* later = new CInstance(0, 0, 100002, 3);
  GC_KeepAlive(later);
  later->UseLayout(&layout);
  assign(later);
  TdObjectBase* plain = NewStruct();  // the same assignments in a member map only
  assign(plain);
  for (TdObjectBase* o : {static_cast<TdObjectBase*>(first), static_cast<TdObjectBase*>(later)}) {
    for (int32_t id : {hp, name, held}) {
      ASSERT_NE(o->FindOwnMember(id), nullptr) << id;
      EXPECT_TRUE(o->IsStoredSlot(o->FindOwnMember(id))) << id;
      EXPECT_EQ(o->FindOwnMember(id), o->Members()->Find(id)) << id;
    }
    // The map holds the same ids in the same entries as the map-only struct's (an empty entry,
    // hash 0, may keep the key it last held: a recycled struct's map is cleared by its hashes).
    ASSERT_EQ(o->Members()->capacity, plain->Members()->capacity);
    auto keyAt = [](const MemberMap* m, int32_t i) { return m->entries[i].hash ? m->entries[i].key : -1; };
    for (int32_t i = 0; i < plain->Members()->capacity; ++i)
      EXPECT_EQ(keyAt(o->Members(), i), keyAt(plain->Members(), i)) << i;
    // A variable never assigned stays absent (it reads as the runtime's unset variable).
    EXPECT_EQ(o->FindOwnMember(never), nullptr);
    RValue out;
    out.ConstructUndefined();
    EXPECT_FALSE(Objects().getMemberById(o, never, &out));
  }
  // Game routines read and write stored reals in place; other kinds go the general way.
  const bdl::VarCell hpCell{"stored_hp", hp}, nameCell{"stored_name", name};
  auto* self = reinterpret_cast<CInstance*>(later);
  bdl::SetVar(self, hpCell, bdl::GetVar(self, hpCell) + 1.0);
  EXPECT_EQ(later->FindOwnMember(hp)->val, 8.0);
  bdl::SetVar(self, hpCell, bdl::Value(bdl::GetVar(self, nameCell)));
  EXPECT_STREQ(RValue::GetString(*later->FindOwnMember(hp)), "zombie");
  EXPECT_TRUE(later->IsStoredSlot(later->FindOwnMember(hp)));
  // Bools are written in place too, keeping their kind; a real over a bool is a real, and a
  // string over either goes the general way.
  bdl::Value yes;
  yes.ConstructFromBool(true);
  bdl::SetVar(self, hpCell, yes);  // over the string
  EXPECT_EQ(later->FindOwnMember(hp)->kind, uint32_t(VALUE_BOOL));
  bdl::Value read = bdl::GetVar(self, hpCell);
  EXPECT_EQ(read.kind, uint32_t(VALUE_BOOL));
  EXPECT_TRUE(bdl::Truth(read));
  bdl::SetVar(self, hpCell, 0.25);
  EXPECT_EQ(later->FindOwnMember(hp)->kind, uint32_t(VALUE_REAL));
  EXPECT_EQ(later->FindOwnMember(hp)->val, 0.25);
  yes.ConstructFromBool(false);
  bdl::SetVar(self, hpCell, yes);
  EXPECT_FALSE(bdl::Truth(bdl::GetVar(self, hpCell)));
  bdl::SetVar(self, hpCell, bdl::Value(bdl::GetVar(self, nameCell)));
  EXPECT_STREQ(RValue::GetString(*later->FindOwnMember(hp)), "zombie");
  EXPECT_TRUE(later->IsStoredSlot(later->FindOwnMember(hp)));
  // So are instance references and ints, read back with their kind and payload by both reads;
  // a real over an int is a real, and a string over a reference and back goes the general way.
  bdl::Value ref;
  ref.ConstructRefTyped(100002, 1);
  bdl::SetVar(self, hpCell, ref);  // over the string
  EXPECT_EQ(later->FindOwnMember(hp)->kind, uint32_t(VALUE_REF));
  bdl::Value readRef = bdl::GetVar(self, hpCell);
  EXPECT_EQ(readRef.kind, uint32_t(VALUE_REF));
  EXPECT_EQ(readRef.v64, ref.v64);
  bdl::Value into;
  bdl::GetVar(self, hpCell, into);
  EXPECT_EQ(into.kind, uint32_t(VALUE_REF));
  EXPECT_EQ(into.v64, ref.v64);
  bdl::Value wide;
  wide.ConstructFromInt64(int64_t(1) << 40);
  bdl::SetVar(self, hpCell, wide);
  EXPECT_EQ(later->FindOwnMember(hp)->kind, uint32_t(VALUE_INT64));
  EXPECT_EQ(bdl::GetVar(self, hpCell).v64, int64_t(1) << 40);
  bdl::SetVar(self, hpCell, 0.5);
  EXPECT_EQ(later->FindOwnMember(hp)->kind, uint32_t(VALUE_REAL));
  EXPECT_EQ(later->FindOwnMember(hp)->val, 0.5);
  bdl::SetVar(self, hpCell, ref);
  bdl::SetVar(self, hpCell, bdl::Value(bdl::GetVar(self, nameCell)));
  EXPECT_STREQ(RValue::GetString(*later->FindOwnMember(hp)), "zombie");
  bdl::SetVar(self, hpCell, ref);
  EXPECT_EQ(bdl::GetVar(self, hpCell).v64, ref.v64);
  bdl::SetVar(self, hpCell, bdl::Value(bdl::GetVar(self, nameCell)));
  EXPECT_TRUE(later->IsStoredSlot(later->FindOwnMember(hp)));
  // += and -= on a stored real update it in place, attributes cleared as the store of the sum
  // clears them; a bool goes the general way.
  bdl::SetVar(self, hpCell, 2.0);
  later->FindOwnMember(hp)->flags = 4;
  bdl::AddToVar(self, hpCell, 0.5);
  bdl::SubFromVar(self, hpCell, 2.0);
  EXPECT_EQ(later->FindOwnMember(hp)->kind, uint32_t(VALUE_REAL));
  EXPECT_EQ(later->FindOwnMember(hp)->val, 0.5);
  EXPECT_EQ(later->FindOwnMember(hp)->flags, 0u);
  bdl::SetVar(self, hpCell, yes);
  const bdl::Value general = bdl::GetVar(self, hpCell) + 1.0;
  bdl::AddToVar(self, hpCell, 1.0);
  EXPECT_EQ(later->FindOwnMember(hp)->kind, general.kind);
  EXPECT_EQ(later->FindOwnMember(hp)->val, general.val);
  bdl::SetVar(self, hpCell, bdl::Value(bdl::GetVar(self, nameCell)));
  // One cell met by turns through holders of two layouts (the variable at different places) and
  // one with none: each reads and writes its own variable, never at a place learned for another.
  static MemberLayout otherLayout;
  auto* another = new CInstance(0, 0, 100003, 3);
  GC_KeepAlive(another);
  another->UseLayout(&otherLayout);
  another->SetMemberReal("stored_first", 1.0, MEMBER_ATTR_ALL);
  another->SetMemberReal("stored_hp", 5.0, MEMBER_ATTR_ALL);
  ASSERT_NE(otherLayout.PlaceOf(hp), layout.PlaceOf(hp));
  plain->SetMemberReal("stored_hp", 3.0, MEMBER_ATTR_ALL);
  for (int round = 0; round < 2; ++round) {
    double expected = 7.0 + round;
    for (TdObjectBase* o : {static_cast<TdObjectBase*>(first), static_cast<TdObjectBase*>(another), plain}) {
      auto* holder = reinterpret_cast<CInstance*>(o);
      EXPECT_EQ(bdl::GetVar(holder, hpCell).val, expected) << round;
      bdl::SetVar(holder, hpCell, bdl::GetVar(holder, hpCell) + 1.0);
      EXPECT_EQ(o->FindOwnMember(hp)->val, expected + 1.0) << round;
      expected -= 2.0;
    }
  }
  // Holders without a layout twice in a row (the cell then remembers none), then one with: each
  // still reads and writes its own variable.
  auto* plainHolder = reinterpret_cast<CInstance*>(plain);
  bdl::SetVar(plainHolder, hpCell, 10.0);
  EXPECT_EQ(bdl::GetVar(plainHolder, hpCell).val, 10.0);
  EXPECT_EQ(plain->FindOwnMember(hp)->val, 10.0);
  EXPECT_EQ(bdl::GetVar(reinterpret_cast<CInstance*>(first), hpCell).val, 9.0);
  // Removed (as struct-style removal does) it is absent, and assigning again stores it again.
  RValue* slot = later->FindOwnMember(name);
  RValue::FreeIfOwning(*slot);
  slot->ConstructUndefined();
  later->ReleaseMemberSlot(later->Members()->Remove(name), nullptr);
  EXPECT_EQ(later->FindOwnMember(name), nullptr);
  EXPECT_EQ(later->StoredMember(name), nullptr);
  later->SetMemberReal("stored_name", 1.0, MEMBER_ATTR_ALL);
  EXPECT_EQ(later->FindOwnMember(name), slot);
  // The collector marks what the storage holds through the map.
  TdObjectBase* kept = later->FindOwnMember(held)->pObj;
  GC_Collect();
  EXPECT_GE(kept->slot, 0);
  EXPECT_EQ(later->FindOwnMember(held)->pObj, kept);
  ExpectHeapOk();
  GCObjectContainer_Remove(another);
  GCObjectContainer_Remove(later);
  GCObjectContainer_Remove(first);
  GC_Collect();
  ExpectHeapOk();
}

// A routine's first assignments to an instance whose layout places the variables make the members
// where the general store makes them: in the storage, entered in the map in the order assigned.
// Stored members first assigned a plain value reach the member map only when it is next read as a
// whole; until then they are still members: the collector marks what they hold, and freeing the
// instance frees it.
TEST_F(ObjectBaseTest, StoredMembersNotYetInTheMapAreMarkedAndFreed) {
  static MemberLayout layout;
  const bdl::VarCell count{"waiting_count", Variable_GetOrAddId("waiting_count")};
  const bdl::VarCell held{"waiting_held", Variable_GetOrAddId("waiting_held")};
  const bdl::VarCell label{"waiting_label", Variable_GetOrAddId("waiting_label")};
  auto assign = [&](CInstance* o) {
    bdl::SetVar(o, count, 1.0);
    bdl::SetVar(o, held, 2.0);
    bdl::SetVar(o, label, 3.0);
  };
  auto* first = new CInstance(0, 0, 100040, 3);  // places the variables
  GC_KeepAlive(first);
  first->UseLayout(&layout);
  assign(first);
  auto* in = new CInstance(0, 0, 100041, 3);
  GC_KeepAlive(in);
  in->UseLayout(&layout);
  auto* holder = reinterpret_cast<CInstance*>(in);
  assign(holder);
  // Assigned again, to values that own something, in place.
  TdObjectBase* target = NewStruct();
  RValue arg, weak;
  arg.ConstructFromObject(target);
  F_WeakRefCreate(weak, nullptr, nullptr, 1, &arg);
  Store(global, "waiting_weak", weak.pObj);
  bdl::Value object;
  object.ConstructFromObject(target);
  bdl::SetVar(holder, held, object);
  bdl::Value text;
  RValue::InitString(text, "waiting");
  bdl::SetVar(holder, label, text);
  GC_Collect();
  ExpectHeapOk();
  auto* ref = static_cast<CWeakRef*>(weak.pObj);
  EXPECT_EQ(ref->target, target);  // kept by the instance alone
  EXPECT_STREQ(RValue::GetString(bdl::GetVar(holder, label)), "waiting");
  // Read as a whole, the map holds the three in assignment order, as a struct's map would.
  TdObjectBase* plain = NewStruct();
  Store(global, "waiting_plain", plain);
  for (const bdl::VarCell* c : {&count, &held, &label})
    bdl::SetVar(reinterpret_cast<CInstance*>(plain), *c, 0.0);
  ASSERT_NE(in->Members(), nullptr);
  EXPECT_EQ(in->Members()->count, 3);
  ASSERT_EQ(in->Members()->capacity, plain->Members()->capacity);
  for (int32_t i = 0; i < plain->Members()->capacity; ++i)
    EXPECT_EQ(in->Members()->entries[i].hash, plain->Members()->entries[i].hash) << i;
  // A second instance is freed while its members still wait: what they hold goes with it.
  auto* other = new CInstance(0, 0, 100042, 3);
  GC_KeepAlive(other);
  other->UseLayout(&layout);
  bdl::SetVar(reinterpret_cast<CInstance*>(other), label, 1.0);
  bdl::SetVar(reinterpret_cast<CInstance*>(other), label, text);
  GCObjectContainer_Remove(other);
  GCObjectContainer_Remove(in);
  GCObjectContainer_Remove(first);
  GC_Collect();
  GC_Collect();
  ExpectHeapOk();
  EXPECT_EQ(ref->target, nullptr);
  RValue::FreeIfOwning(text);
}

TEST_F(ObjectBaseTest, FirstAssignmentsThroughCellsMakeStoredMembersInAssignmentOrder) {
  static MemberLayout layout;
  const bdl::VarCell speed{"first_speed", Variable_GetOrAddId("first_speed")};
  const bdl::VarCell alive{"first_alive", Variable_GetOrAddId("first_alive")};
  const bdl::VarCell label{"first_label", Variable_GetOrAddId("first_label")};
  bdl::Value yes;
  yes.ConstructFromBool(true);
  bdl::Value text;
  RValue::InitString(text, "runner");
  auto assign = [&](TdObjectBase* o) {
    auto* holder = reinterpret_cast<CInstance*>(o);
    bdl::SetVar(holder, alive, yes);
    bdl::SetVar(holder, speed, 2.5);
    bdl::SetVar(holder, label, text);
  };
  auto* first = new CInstance(0, 0, 100031, 3);  // places the variables
  GC_KeepAlive(first);
  first->UseLayout(&layout);
  assign(first);
  auto* later = new CInstance(0, 0, 100032, 3);  // finds them placed: its cells know the layout
  GC_KeepAlive(later);
  later->UseLayout(&layout);
  assign(later);
  TdObjectBase* plain = NewStruct();
  assign(plain);
  auto keyAt = [](const MemberMap* m, int32_t i) { return m->entries[i].hash ? m->entries[i].key : -1; };
  for (TdObjectBase* o : {static_cast<TdObjectBase*>(first), static_cast<TdObjectBase*>(later)}) {
    for (const bdl::VarCell* c : {&speed, &alive, &label}) {
      ASSERT_NE(o->StoredMember(c->id), nullptr) << c->name;
      EXPECT_EQ(o->Members()->Find(c->id), o->StoredMember(c->id)) << c->name;
    }
    auto* holder = reinterpret_cast<CInstance*>(o);
    EXPECT_EQ(bdl::GetVar(holder, speed).val, 2.5);
    EXPECT_EQ(bdl::GetVar(holder, alive).kind, uint32_t(VALUE_BOOL));
    EXPECT_STREQ(RValue::GetString(bdl::GetVar(holder, label)), "runner");
    ASSERT_EQ(o->Members()->capacity, plain->Members()->capacity);
    for (int32_t i = 0; i < plain->Members()->capacity; ++i)
      EXPECT_EQ(keyAt(o->Members(), i), keyAt(plain->Members(), i)) << i;
  }
  // Removed, the variable is absent; assigned again, it is made again at its place.
  RValue* place = later->StoredMember(speed.id);
  later->ReleaseMemberSlot(later->Members()->Remove(speed.id), nullptr);
  EXPECT_EQ(later->FindOwnMember(speed.id), nullptr);
  bdl::SetVar(reinterpret_cast<CInstance*>(later), speed, 4.0);
  EXPECT_EQ(later->Members()->Find(speed.id), place);
  EXPECT_EQ(place->val, 4.0);
  GCObjectContainer_Remove(later);
  GCObjectContainer_Remove(first);
  GC_Collect();
  ExpectHeapOk();
}

TEST(AccessorPrototype, NativeClassesShareOnePrototypeWithProperties) {
  ObjectWorld_SetUp();
  static TdObjectBase* holder = nullptr;
  holder = nullptr;
  static const AccessorTableEntry table[] = {{"curve_x", CountingGetter, nullptr},
                                             {"curve_y", CountingGetter, RecordingSetter}};
  TdObjectBase* a = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  TdObjectBase* b = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  a->InitWithAccessorPrototype(&holder, "CurvePoint", "CurvePointPrototype", table, 2);
  b->InitWithAccessorPrototype(&holder, "CurvePoint", "CurvePointPrototype", table, 2);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(a->prototype, holder);
  EXPECT_EQ(b->prototype, holder);
  EXPECT_STREQ(a->className, "CurvePoint");
  EXPECT_STREQ(holder->className, "CurvePointPrototype");
  EXPECT_EQ(holder->objectKind, OBJECT_KIND_PROTOTYPE);
  EXPECT_TRUE(GC_GlobalContainer()->Contains(holder));
  // Reading through the instance calls the getter bound to the reading object.
  RValue* x = Temp(a->GetMemberRef(Variable_GetOrAddId("curve_x")));
  EXPECT_EQ(x->Kind(), uint32_t(VALUE_REAL));
  EXPECT_EQ(x->val, double(INT_MIN));
  ObjectWorld_TearDown();
}

TEST(PtrListTest, IndexOfOrAddAppendsOnceAndDoubles) {
  PtrList l{};
  int a, b, c;
  EXPECT_EQ(l.IndexOfOrAdd(&a), 0);
  EXPECT_EQ(l.IndexOfOrAdd(&b), 1);
  EXPECT_EQ(l.IndexOfOrAdd(&a), 0);
  EXPECT_EQ(l.capacity, 2);
  EXPECT_EQ(l.IndexOfOrAdd(&c), 2);
  EXPECT_EQ(l.capacity, 4);
  EXPECT_EQ(l.count, 3);
  l.Free();
}

}  // namespace
