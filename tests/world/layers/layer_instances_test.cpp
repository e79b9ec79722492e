// Instances on layers: placement by layer or depth, dynamic layers following depth changes,
// binding twice, activation order, unbinding, deletion that destroys, and the room's teardown.
#include "tests/world/rooms_fixture.h"

namespace {

using LayerInstanceTest = RoomsTest;

TEST_F(LayerInstanceTest, InstancesGoToTheirLayerOrADynamicLayerAtTheirTruncatedDepth) {
  CLayer* named = Layer_Create(room, 300, "Enemies");
  CInstance* byLayer = NewInstance(100001, 7);
  byLayer->layerId = named->id;
  Layer_PlaceInstance(room, byLayer);
  EXPECT_EQ(byLayer->layerId, named->id);
  EXPECT_EQ(byLayer->depth, 300.0f);  // the layer's depth
  EXPECT_TRUE(byLayer->instanceFlags & INSTANCE_FLAG_ON_LAYER);

  CInstance* half = NewInstance(100002, -0.5f);
  Layer_PlaceInstance(room, half);
  CLayer* zero = Layer_FindById(room, half->layerId);
  ASSERT_NE(zero, nullptr);
  EXPECT_TRUE(zero->dynamic);
  EXPECT_EQ(zero->depth, 0);
  EXPECT_EQ(half->depth, 0.0f);
  // A second instance at that depth shares the dynamic layer; a missing layer id falls back too.
  CInstance* other = NewInstance(100003, 0.9f);
  other->layerId = 777;
  Layer_PlaceInstance(room, other);
  EXPECT_EQ(other->layerId, zero->id);
  EXPECT_EQ(zero->elementCount, 2);
  EXPECT_EQ(Layer_GetInstanceLayerId(room, 100003), zero->id);
  EXPECT_EQ(Layer_GetInstanceLayerId(room, 100099), -1);
  // Already on a layer: placing again changes nothing.
  Layer_PlaceInstance(room, other);
  EXPECT_EQ(zero->elementCount, 2);

  // Older data has no layers for instances.
  GeneralInfo_Get().newerBehaviour = false;
  CInstance* old = NewInstance(100004, 5);
  Layer_PlaceInstance(room, old);
  EXPECT_EQ(old->layerId, -1);
  EXPECT_EQ(room->layers.count, 2);
}

TEST_F(LayerInstanceTest, DynamicLayersFollowTheDepthOfTheirOnlyInstance) {
  struct Case {
    float to;
    bool sharing;  // another instance on the old layer
    std::vector<int32_t> depths;  // the room's layers afterwards
    int32_t instanceLayerDepth;
    bool sameLayer;
  };
  const Case cases[] = {
      {110, false, {110}, 110, true},          // within 20 and alone: the layer moves
      {119.9f, false, {119}, 119, true},
      {100.7f, false, {100}, 100, true},       // the same whole depth: nothing
      {130, false, {130}, 130, false},         // too far: a new dynamic layer, the empty one goes
      {80, false, {80}, 80, false},
      {110, true, {100, 110}, 110, false},     // not alone: the instance moves, the old layer stays
  };
  int32_t id = 100001;
  for (const Case& c : cases) {
    Layer_FreeAll(room);
    CInstance* inst = NewInstance(id++, 100);
    Layer_PlaceInstance(room, inst);
    const int32_t first = inst->layerId;
    if (c.sharing) Layer_PlaceInstance(room, NewInstance(id++, 100));
    inst->depth = c.to;
    Layer_UpdateInstanceDepth(room, inst);
    EXPECT_EQ(Depths(), c.depths) << "to " << c.to;
    CLayer* now = Layer_FindById(room, inst->layerId);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->depth, c.instanceLayerDepth) << "to " << c.to;
    EXPECT_EQ(now->id == first, c.sameLayer) << "to " << c.to;
    EXPECT_EQ(room->layers.instanceMap.Find(inst->id)->value->layer, now);
  }

  // A layer made by the room editor never moves with its instances.
  Layer_FreeAll(room);
  CLayer* fixed = Layer_Create(room, 100, nullptr);
  CInstance* inst = NewInstance(id++, 100);
  Layer_AddInstance(room, fixed, inst);
  inst->depth = 105;
  Layer_UpdateInstanceDepth(room, inst);
  EXPECT_EQ(fixed->depth, 100);
  EXPECT_EQ(fixed->elementCount, 0);
  EXPECT_EQ(Layer_FindById(room, inst->layerId)->depth, 105);
}

TEST_F(LayerInstanceTest, AnInstanceIsBoundOnceAndUnboundOnlyFromItsOwnLayer) {
  CLayer* a = Layer_Create(room, 0, nullptr);
  CLayer* b = Layer_Create(room, 10, nullptr);
  CInstance* inst = NewInstance(100001);
  Layer_AddInstance(room, a, inst);
  // The flag keeps a second bind away quietly; without it the element in the map answers.
  Layer_AddInstance(room, b, inst);
  EXPECT_EQ(Console(), "");
  inst->instanceFlags &= ~INSTANCE_FLAG_ON_LAYER;
  Layer_AddInstance(room, b, inst);
  EXPECT_EQ(Console(), "Attempting to add instance 100001 multiple times to a layer\n");
  EXPECT_EQ(a->elementCount, 1);
  EXPECT_EQ(b->elementCount, 0);
  inst->instanceFlags |= INSTANCE_FLAG_ON_LAYER;

  Layer_RemoveInstance(room, b, inst);
  EXPECT_EQ(Console(), "Layer system integrity compromised, instance 100001 not on layer " + std::to_string(b->id) + "\n");
  EXPECT_EQ(a->elementCount, 1);
  EXPECT_EQ(inst->layerId, a->id);

  room->RemoveInstanceFromLayer(inst);
  EXPECT_EQ(a->elementCount, 0);
  EXPECT_EQ(inst->layerId, -1);
  EXPECT_FALSE(inst->instanceFlags & INSTANCE_FLAG_ON_LAYER);
  EXPECT_EQ(room->layers.instanceMap.count, 0);
  EXPECT_EQ(room->layers.count, 2);  // not dynamic: kept empty
}

TEST_F(LayerInstanceTest, DeactivationMovesTheElementToTheTailAndActivationToTheHead) {
  CLayer* l = Layer_Create(room, 0, nullptr);
  CInstance* x = NewInstance(100001);
  CInstance* y = NewInstance(100002);
  Layer_AddInstance(room, l, x);
  Layer_AddInstance(room, l, y);
  const int32_t s = AddSprite(l);
  const int32_t ex = InstanceElementId(x), ey = InstanceElementId(y);
  ASSERT_EQ(ElementIds(l), (std::vector<int32_t>{ey, ex, s}));
  y->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  Layer_ReorderInstance(room, y);
  EXPECT_EQ(ElementIds(l), (std::vector<int32_t>{ex, s, ey}));
  x->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  Layer_ReorderInstance(room, x);
  EXPECT_EQ(ElementIds(l), (std::vector<int32_t>{s, ey, ex}));
  y->instanceFlags &= ~INSTANCE_FLAG_DEACTIVATED;
  Layer_ReorderInstance(room, y);
  EXPECT_EQ(ElementIds(l), (std::vector<int32_t>{ey, s, ex}));
  EXPECT_EQ(l->elementTail->id, ex);
  EXPECT_EQ(l->elementCount, 3);
}

TEST_F(LayerInstanceTest, PlacedElementsBindTheirInstancesWhenInstantiated) {
  CLayer* data = Layer_Create(room, 0, nullptr);
  auto* missing = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  missing->instanceId = 100004;
  Layer_AddElement(room, data, missing, true);  // no such instance: stays uninstantiated
  EXPECT_FALSE(missing->instantiated);
  EXPECT_EQ(missing->instance, nullptr);

  // The instance was placed elsewhere first; instantiating its data element moves it here.
  CInstance* inst = NewInstance(100005, 40);
  CLayer* elsewhere = Layer_Create(room, 40, nullptr);
  Layer_AddInstance(room, elsewhere, inst);
  auto* placed = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  placed->instanceId = 100005;
  Layer_AddElement(room, data, placed, false);
  ASSERT_EQ(elsewhere->elementCount, 1);
  Layer_InstantiateElement(room, data, placed);
  EXPECT_TRUE(placed->instantiated);
  EXPECT_EQ(placed->instance, inst);
  EXPECT_EQ(inst->layerId, data->id);
  EXPECT_EQ(elsewhere->elementCount, 0);
  EXPECT_EQ(room->layers.instanceMap.Find(100005)->value, placed);
  EXPECT_EQ(room->layers.elementMap.count, 2);

  // A bind of an instance whose data element waits for it reuses that element.
  auto* waiting = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  waiting->instanceId = 100007;
  Layer_AddElement(room, data, waiting, false);
  CInstance* late = NewInstance(100007, 3, INSTANCE_FLAG_DEACTIVATED);
  Layer_AddInstance(room, elsewhere, late);
  EXPECT_EQ(waiting->instance, late);
  EXPECT_EQ(late->layerId, data->id);  // stays with the element's own layer
  EXPECT_EQ(data->elementTail, waiting);  // deactivated: moved to the tail
  EXPECT_EQ(data->elementCount, 3);
}

TEST_F(LayerInstanceTest, DeletingALayerOrAnElementAskedToDestroyDestroysItsInstance) {
  CLayer* doomed = Layer_Create(room, 0, nullptr);
  CLayer* kept = Layer_Create(room, 10, nullptr);
  CInstance* onDoomed = NewInstance(100001);
  CInstance* spared = NewInstance(100002);
  CInstance* byElement = NewInstance(100003);
  Layer_AddInstance(room, doomed, onDoomed);
  Layer_AddInstance(room, kept, spared);
  Layer_AddInstance(room, kept, byElement);
  Layer_DeleteElementById(room, InstanceElementId(spared), false, false);
  Layer_DeleteElementById(room, InstanceElementId(byElement), false, true);
  room->DeleteLayer(doomed->id);
  EXPECT_TRUE(onDoomed->instanceFlags & INSTANCE_FLAG_DESTROYED);
  EXPECT_TRUE(byElement->instanceFlags & INSTANCE_FLAG_DESTROYED);
  EXPECT_FALSE(spared->instanceFlags & INSTANCE_FLAG_DESTROYED);
  EXPECT_EQ(Layer_FindById(room, doomed->id), nullptr);
  EXPECT_EQ(room->layers.instanceMap.count, 0);
}

TEST_F(LayerInstanceTest, FreeingARoomsLayersUnbindsItsInstancesWithoutDestroyingThem) {
  CLayer* l = Layer_Create(room, 0, nullptr);
  CInstance* inst = NewInstance(100001);
  Layer_AddInstance(room, l, inst);
  auto* tiles = static_cast<CTileListElement*>(Layer_NewElement(LAYER_ELEMENT_TILELIST));
  Layer_AddElement(room, l, tiles, false);
  Layer_ReleaseRoom(room);
  EXPECT_FALSE(inst->instanceFlags & INSTANCE_FLAG_ON_LAYER);
  EXPECT_EQ(inst->layerId, -1);
  EXPECT_EQ(l->elementCount, 2);  // released, not deleted
  Layer_FreeAll(room);
  EXPECT_EQ(room->layers.count, 0);
  EXPECT_EQ(room->layers.elementMap.count, 0);
  EXPECT_EQ(room->layers.instanceMap.count, 0);
  EXPECT_FALSE(inst->instanceFlags & INSTANCE_FLAG_DESTROYED);
  EXPECT_EQ(CInstance_FindById(100001), inst);
}

}  // namespace
