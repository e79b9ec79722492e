// Layers and layer elements: depth order and ids, depth changes and merging, element order and
// lookups, pools, the layer's collector proxy.
#include <map>

#include "runtime/code/methods.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/world/layers/layer_internal.h"
#include "tests/world/rooms_fixture.h"

namespace {

using LayerTest = RoomsTest;

TEST_F(LayerTest, NewLayersGoAfterEqualDepthsAndNeverReuseRoomDataIds) {
  Layer_SetMaxDataLayerId(5);
  CLayer* a = Layer_Create(room, 0, "Ground");
  CLayer* b = Layer_Create(room, 100, "Back");
  CLayer* c = Layer_Create(room, 0, "Front");
  EXPECT_EQ(a->id, 6);
  EXPECT_EQ(b->id, 7);
  EXPECT_EQ(c->id, 8);
  // The later layer of equal depth comes after the earlier one: it is drawn under it.
  EXPECT_EQ(LayerIds(), (std::vector<int32_t>{6, 8, 7}));
  // Room data read later with higher ids pushes the next id past them.
  Layer_SetMaxDataLayerId(40);
  EXPECT_EQ(Layer_CreateDynamic(room, 50)->id, 41);

  EXPECT_EQ(Layer_FindById(room, 8), c);
  EXPECT_EQ(Layer_FindById(room, 9), nullptr);
  EXPECT_EQ(Layer_FindByName(room, "fRONT"), c);
  EXPECT_EQ(Layer_FindByName(room, "Missing"), nullptr);
  EXPECT_EQ(Layer_FindByName(room, nullptr), nullptr);
  EXPECT_EQ(Layer_FindAtDepth(room, 0, false), a);
  EXPECT_EQ(Layer_FindAtDepth(room, 0, true), nullptr);
  CLayer* d = Dynamic(0);
  EXPECT_EQ(Layer_FindAtDepth(room, 0, true), d);
  EXPECT_EQ(Layer_FindAtDepth(room, 60, false), nullptr);
  EXPECT_EQ(room->layers.count, 5);
}

TEST_F(LayerTest, DepthChangesMoveALayerPastEqualDepthsTowardsItsNewPlace) {
  struct Case {
    int move;
    int32_t depth;
    std::vector<int> order;  // indices of the layers made at 0, 10, 20
  };
  const Case cases[] = {
      {2, 10, {0, 2, 1}},   // shallower: before the layer it now equals
      {0, 10, {1, 0, 2}},   // deeper: after the layer it now equals
      {1, 30, {0, 2, 1}},   // past the tail
      {1, -5, {1, 0, 2}},   // past the head
      {1, 15, {0, 1, 2}},   // already in place
      {1, 10, {0, 1, 2}},   // unchanged depth
  };
  for (const Case& c : cases) {
    Layer_FreeAll(room);
    CLayer* made[3] = {Layer_Create(room, 0, nullptr), Layer_Create(room, 10, nullptr), Layer_Create(room, 20, nullptr)};
    Layer_SetDepth(room, made[c.move], c.depth, true);
    std::vector<int32_t> expected;
    for (int i : c.order) expected.push_back(made[i]->id);
    EXPECT_EQ(LayerIds(), expected) << "move " << c.move << " to " << c.depth;
    EXPECT_EQ(made[c.move]->depth, c.depth);
    EXPECT_EQ(room->layers.count, 3);
    EXPECT_EQ(room->layers.tail->next, nullptr);
    EXPECT_EQ(room->layers.head->previous, nullptr);
  }
}

TEST_F(LayerTest, MergingADynamicLayerKeepsActiveOtherAndInactiveGroupsInOrder) {
  std::map<int32_t, std::string> label;
  auto addInstance = [&](CLayer* l, int32_t id, uint32_t flags, const char* name) {
    CInstance* inst = NewInstance(id, float(l->depth), flags);
    Layer_AddInstance(room, l, inst);
    label[InstanceElementId(inst)] = name;
    return inst;
  };
  auto addSprite = [&](CLayer* l, const char* name) { label[AddSprite(l)] = name; };
  auto labels = [&](CLayer* l) {
    std::vector<std::string> out;
    for (int32_t id : ElementIds(l)) out.push_back(label[id]);
    return out;
  };

  CLayer* moved = Dynamic(10);
  CLayer* target = Dynamic(20);
  Layer_Create(room, 20, "plain");  // equal depth but not dynamic: never a merge target
  addSprite(moved, "s1");
  addSprite(moved, "s2");
  CInstance* a1 = addInstance(moved, 100001, 0, "a1");
  addInstance(moved, 100002, 0, "a2");
  auto* unbound = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  unbound->instanceId = 123456;  // an element whose instance does not exist: grouped with the others
  label[Layer_AddElement(room, moved, unbound, false)] = "u";
  addInstance(moved, 100003, kInstanceFlagInactiveInRoom, "i1");
  ASSERT_EQ(labels(moved), (std::vector<std::string>{"u", "a2", "a1", "s2", "s1", "i1"}));
  addSprite(target, "ts");
  addInstance(target, 100010, 0, "ta");
  addInstance(target, 100011, kInstanceFlagInactiveInRoom, "ti");
  ASSERT_EQ(labels(target), (std::vector<std::string>{"ta", "ts", "ti"}));

  Layer_SetDepth(room, moved, 20, true);
  EXPECT_EQ(labels(target), (std::vector<std::string>{"a2", "a1", "ta", "u", "s2", "s1", "ts", "i1", "ti"}));
  EXPECT_EQ(target->elementCount, 9);
  EXPECT_EQ(room->layers.count, 2);
  EXPECT_EQ(Layer_FindAtDepth(room, 10, false), nullptr);
  EXPECT_EQ(a1->layerId, target->id);
  EXPECT_EQ(Layer_GetInstanceLayerId(room, 100003), target->id);
  // Every moved element knows its new layer, and the list is whole both ways.
  int n = 0;
  for (CLayerElement* e = target->elementTail; e; e = e->previous, ++n) EXPECT_EQ(e->layer, target);
  EXPECT_EQ(n, 9);

  // Into a layer without instances: the moved groups keep their order in front of its elements.
  label.clear();
  CLayer* m2 = Dynamic(5);
  CLayer* t2 = Dynamic(7);
  addSprite(t2, "t");
  addSprite(m2, "s");
  addInstance(m2, 100020, 0, "a");
  addInstance(m2, 100021, kInstanceFlagInactiveInRoom, "i");
  Layer_SetDepth(room, m2, 7, true);
  EXPECT_EQ(labels(t2), (std::vector<std::string>{"a", "s", "t", "i"}));
}

TEST_F(LayerTest, ElementsFollowTheActiveInstancesAndInactiveOnesStayAtTheTail) {
  std::map<int32_t, std::string> label;
  CLayer* l = Layer_Create(room, 0, nullptr);
  label[AddSprite(l)] = "s1";
  CInstance* a = NewInstance(100001);
  Layer_AddInstance(room, l, a);
  label[InstanceElementId(a)] = "a";
  label[AddSprite(l)] = "s2";
  CInstance* d = NewInstance(100002, 0, kInstanceFlagInactiveInRoom | INSTANCE_FLAG_DEACTIVATED);
  Layer_AddInstance(room, l, d);
  label[InstanceElementId(d)] = "d";
  // A deactivated instance at the head ends the run the other elements go after.
  CInstance* x = NewInstance(100003, 0, INSTANCE_FLAG_DEACTIVATED);
  Layer_AddInstance(room, l, x);
  label[InstanceElementId(x)] = "x";
  label[AddSprite(l)] = "s3";
  label[Layer_AddElement(room, l, Layer_NewElement(LAYER_ELEMENT_TILE), false)] = "t";
  auto* tail = Layer_NewElement(LAYER_ELEMENT_SPRITE);
  tail->id = 999;
  room->AddElementToLayer(l, tail, true);
  label[999] = "tail";
  std::vector<std::string> order;
  for (int32_t id : ElementIds(l)) order.push_back(label[id]);
  EXPECT_EQ(order, (std::vector<std::string>{"t", "s3", "x", "a", "s2", "s1", "d", "tail"}));
  EXPECT_EQ(l->elementCount, 8);
  // Element ids come from one counter shared by every kind.
  EXPECT_EQ(room->layers.elementMap.count, 8);
}

TEST_F(LayerTest, ElementLookupsUseTheCacheAndForgetDeletedElements) {
  CLayer* l = Layer_Create(room, 0, nullptr);
  const int32_t first = AddSprite(l);
  const int32_t second = AddSprite(l);
  CLayer* found = nullptr;
  CLayerElement* e = Layer_FindElement(room, second, &found);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(found, l);
  EXPECT_EQ(room->layers.elementCache, e);
  EXPECT_EQ(Layer_FindElement(room, second), e);
  EXPECT_EQ(Layer_FindElement(room, first)->id, first);

  Layer_DeleteElementById(room, first, false, false);
  EXPECT_EQ(room->layers.elementCache, nullptr);
  EXPECT_EQ(Layer_FindElement(room, first), nullptr);
  // The pool hands the same record out again under a new id; the old id stays unknown.
  const int32_t third = AddSprite(l);
  EXPECT_NE(third, first);
  EXPECT_EQ(Layer_FindElement(room, first), nullptr);
  EXPECT_EQ(Layer_FindElement(room, third)->id, third);
  EXPECT_EQ(l->elementCount, 2);
  EXPECT_EQ(Layer_FindElement(nullptr, third), nullptr);
  CLayerElement* stray = Layer_NewElement(LAYER_ELEMENT_SPRITE);
  EXPECT_EQ(Layer_AddElement(room, nullptr, stray, false), -1);
  Layer_ReturnElement(stray);  // an add that does nothing leaves the element the caller's
}

TEST_F(LayerTest, AddingAtADepthUsesTheFirstFittingLayerOrMakesADynamicOne) {
  CLayer* plain = Layer_Create(room, 50, nullptr);
  CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_SPRITE);
  EXPECT_GE(Layer_AddElementAtDepth(room, 50, e, false, false), 0);
  EXPECT_EQ(e->layer, plain);
  // No layer at that depth and none to be made: the element goes back to its pool, once.
  CLayerElement* lost = Layer_NewElement(LAYER_ELEMENT_SPRITE);
  const int32_t spritesFree = Layer_PoolStats(LAYER_ELEMENT_SPRITE).freeCount;
  EXPECT_EQ(Layer_AddElementAtDepth(room, 60, lost, false, false), -1);
  EXPECT_EQ(Layer_PoolStats(LAYER_ELEMENT_SPRITE).freeCount, spritesFree + 1);
  EXPECT_EQ(lost->layer, nullptr);
  CLayerElement* d = Layer_NewElement(LAYER_ELEMENT_SPRITE);
  EXPECT_GE(Layer_AddElementAtDepth(room, 50, d, false, true), 0);
  ASSERT_NE(d->layer, plain);
  EXPECT_TRUE(d->layer->dynamic);
  EXPECT_EQ(d->layer->depth, 50);

  // Deleting the last element of a dynamic layer removes the layer when asked.
  Layer_DeleteElementById(room, d->id, true, false);
  EXPECT_EQ(Depths(), (std::vector<int32_t>{50}));
  Layer_DeleteElementById(room, e->id, true, false);  // not dynamic: stays
  EXPECT_EQ(Depths(), (std::vector<int32_t>{50}));
}

TEST_F(LayerTest, PoolsGrowByTheirGrowthNumberWhichThenDoubles) {
  Layer_FreeAll(room);
  Layer_FreePools();
  Layer_InitPools();
  EXPECT_EQ(Layer_PoolStats(0).freeCount, 32);
  EXPECT_EQ(Layer_PoolStats(LAYER_ELEMENT_INSTANCE).freeCount, 256);
  EXPECT_EQ(Layer_PoolStats(LAYER_ELEMENT_TILE).freeCount, 1024);
  for (int i = 0; i < 32; ++i) Layer_Create(room, i, nullptr);
  EXPECT_EQ(Layer_PoolStats(0).freeCount, 0);
  EXPECT_EQ(Layer_PoolStats(0).made, 32);
  Layer_Create(room, 32, nullptr);
  LayerPoolStats s = Layer_PoolStats(0);
  EXPECT_EQ(s.made, 64);
  EXPECT_EQ(s.growth, 64);
  EXPECT_EQ(s.freeCount, 31);
  // Records return to the free list, never to the memory manager.
  Layer_FreeAll(room);
  EXPECT_EQ(Layer_PoolStats(0).freeCount, 64);
  EXPECT_EQ(Layer_PoolStats(0).blocks, 2);
}

// A record given back to its pool twice is there once: linked to itself, the next two takes
// would hand it out as two records (two layers, two elements on one list, which then never ends).
TEST_F(LayerTest, ARecordGivenBackTwiceIsInItsPoolOnce) {
  CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_SPRITE);
  const int32_t sprites = Layer_PoolStats(LAYER_ELEMENT_SPRITE).freeCount;
  Layer_ReturnElement(e);
  Layer_ReturnElement(e);
  EXPECT_EQ(Layer_PoolStats(LAYER_ELEMENT_SPRITE).freeCount, sprites + 1);
  CLayerElement* a = Layer_NewElement(LAYER_ELEMENT_SPRITE);
  CLayerElement* b = Layer_NewElement(LAYER_ELEMENT_SPRITE);
  EXPECT_NE(a, b);
  Layer_ReturnElement(a);
  Layer_ReturnElement(b);

  CLayer* l = Layer_Create(room, 0, nullptr);
  const int32_t layers = Layer_PoolStats(0).freeCount;
  Layer_GiveBack(room, l);
  Layer_GiveBack(nullptr, l);
  EXPECT_EQ(Layer_PoolStats(0).freeCount, layers + 1);
  EXPECT_NE(Layer_Create(room, 1, nullptr), Layer_Create(room, 2, nullptr));
  EXPECT_EQ(room->layers.count, 2);
}

// A C heap that counts what the memory manager asks of it.
int g_heapAllocs = 0;
void* CountingAlloc(size_t n) {
  ++g_heapAllocs;
  return malloc(n);
}

TEST_F(LayerTest, CreatingAndDeletingAllocatesNothingOnceWarm) {
  std::vector<CInstance*> instances;
  for (int i = 0; i < 40; ++i) instances.push_back(NewInstance(100001 + i, float(i % 4) * 10));
  auto frame = [&] {
    for (int round = 0; round < 3; ++round) {
      CLayer* l = Layer_Create(room, 5, nullptr);
      std::vector<int32_t> ids;
      for (int k = 0; k < 70; ++k)
        ids.push_back(Layer_AddElement(room, l, Layer_NewElement(k % 2 ? LAYER_ELEMENT_SPRITE : LAYER_ELEMENT_TILE), true));
      for (CInstance* inst : instances) Layer_PlaceInstance(room, inst);
      for (CInstance* inst : instances) {
        inst->depth += 30;
        Layer_UpdateInstanceDepth(room, inst);
      }
      for (int32_t id : ids) Layer_DeleteElementById(room, id, true, false);
      for (CInstance* inst : instances) {
        room->RemoveInstanceFromLayer(inst);
        inst->depth -= 30;
      }
      room->DeleteLayer(l->id);
    }
  };
  frame();  // warms the pools and the id maps
  ASSERT_EQ(room->layers.count, 0);
  MemoryManagerHeapFunctions counting{CountingAlloc, free};
  MemoryManager_SetHeapFunctions(&counting);
  g_heapAllocs = 0;
  frame();
  MemoryManager_SetHeapFunctions(nullptr);
  EXPECT_EQ(g_heapAllocs, 0);
  EXPECT_EQ(room->layers.count, 0);
  EXPECT_EQ(room->layers.elementMap.count, 0);
}

TEST_F(LayerTest, TheProxyKeepsALayersObjectValuesAliveUntilTheLayerGoes) {
  CLayer* l = Layer_Create(room, 0, nullptr);
  TdObjectBase* effect = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.ConstructFromObject(effect);
  auto* watch = new CWeakRef();
  watch->SetTarget(effect);
  effect->AddWeakRef(watch);
  GC_KeepAlive(watch);
  l->SetEffect(v);
  RValue method;
  Method_CreateEmptyValue(&method);
  auto* watchMethod = new CWeakRef();
  watchMethod->SetTarget(method.pObj);
  method.pObj->AddWeakRef(watchMethod);
  GC_KeepAlive(watchMethod);
  l->SetEndScript(method);
  RValue::FreeIfOwning(method);
  ASSERT_NE(l->gcProxy, nullptr);

  GC_Collect();
  EXPECT_EQ(watch->target, effect);
  EXPECT_NE(watchMethod->target, nullptr);
  room->DeleteLayer(l->id);
  GC_Collect();
  EXPECT_EQ(watch->target, nullptr);
  EXPECT_EQ(watchMethod->target, nullptr);
  GCObjectContainer_Remove(watch);
  GCObjectContainer_Remove(watchMethod);
}

TEST_F(LayerTest, ScriptsMustBeNumbersOrMethods) {
  CLayer* l = Layer_Create(room, 0, nullptr);
  EXPECT_EQ(l->beginScript.val, -1);
  RValue n;
  n.v64 = 0;
  n.flags = 0;
  n.ConstructFromDouble(7);
  l->SetBeginScript(n);
  EXPECT_EQ(l->beginScript.val, 7);
  EXPECT_EQ(l->gcProxy, nullptr);  // no object stored: no proxy
  RValue text;
  RValue::InitString(text, "scr_draw");
  try {
    l->SetEndScript(text);
    ADD_FAILURE() << "no error";
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    EXPECT_STREQ(Error_LastReport(), "layer_script_end :: invalid script reference");
  }
  RValue::FreeIfOwning(text);
  EXPECT_EQ(l->endScript.val, -1);
}

TEST_F(LayerTest, TheTargetRoomIsTheCurrentOneUnlessAKeptPersistentOrAssetRoomIsNamed) {
  RegisterRooms(4, {{3, false}});
  CRoom* live = Room_GetLive(3);
  EXPECT_EQ(Layer_GetTargetRoom(), room);
  Layer_TargetRoomIndex() = 3;
  EXPECT_EQ(Layer_GetTargetRoom(), Room_GetByIndex(3));  // the live copy is not persistent
  live->persistent = true;
  EXPECT_EQ(Layer_GetTargetRoom(), live);
  Layer_TargetRoomIndex() = 4;
  EXPECT_EQ(Layer_GetTargetRoom(), room);
}

}  // namespace
