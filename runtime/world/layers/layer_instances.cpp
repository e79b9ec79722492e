// Instances on layers: placing an instance by its layer or depth, binding and unbinding it
// through its instance element, following depth and activation changes.
#include <cmath>

#include "runtime/data/general_info.h"
#include "runtime/core/console.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/rooms/running_room.h"

namespace {
// The layer depth of an instance depth: truncated toward zero (-0.5 gives 0), clamped to int32.
int32_t LayerDepthOf(float depth) {
  if (!(depth == depth)) return 0;
  if (depth >= 2147483647.0f) return INT32_MAX;
  if (depth <= -2147483648.0f) return INT32_MIN;
  return int32_t(depth);
}

CInstanceElement* ElementOf(CRoom* room, int32_t instanceId) {
  auto* entry = room->layers.instanceMap.Find(instanceId);
  return entry ? entry->value : nullptr;
}

// Takes an element out of its layer and the element map and returns it to its pool (the
// instance map is the caller's).
void DropElement(RoomLayers& rl, CLayerElement* e) {
  ElementList_Unlink(e);
  rl.elementMap.Remove(e->id);
  if (rl.elementCache == e) rl.elementCache = nullptr;
  Layer_ReturnElement(e);
}
}  // namespace

void Layer_PlaceInstance(CRoom* room, CInstance* inst) {
  if (!room || !inst || !GeneralInfo_Get().newerBehaviour) return;
  if (inst->instanceFlags & INSTANCE_FLAG_ON_LAYER) return;
  // An instance's layer and its element are the room's index of an instance it has: made
  // whatever bound the allocation meter holds.
  MemoryMeterGrant grant;
  CLayer* l = inst->layerId != -1 ? Layer_FindById(room, inst->layerId) : nullptr;
  if (!l) {
    const int32_t depth = LayerDepthOf(inst->depth);
    l = Layer_FindAtDepth(room, depth, true);
    if (!l) l = Layer_CreateDynamic(room, depth);
  }
  Layer_AddInstance(room, l, inst);
}

void Layer_AddInstance(CRoom* room, CLayer* layer, CInstance* inst) {
  if (!room || !layer || !inst || (inst->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return;
  CInstanceElement* e = ElementOf(room, inst->id);
  const bool reused = e != nullptr;
  if (e && e->instance) {
    OutputConsole().Output("Attempting to add instance %d multiple times to a layer\n", inst->id);
    return;
  }
  // A layer on its way out (layer_destroy runs its instances' Destroy events as they go) takes no
  // new instance: the instance goes to a layer at its depth, as one with no layer of its own does
  // (destroyed with the layer, an instance whose Destroy event made another there would have
  // been followed by another without end).
  if (layer->beingDeleted && !(reused && e->layer)) {
    const int32_t depth = layer->depth;
    layer = Layer_FindAtDepth(room, depth, true);
    if (!layer) layer = Layer_CreateDynamic(room, depth);
    if (!layer) return;  // the heap is exhausted: the instance stays off every layer
  }
  if (!e) {
    MemoryMeterGrant grant;  // as for Layer_PlaceInstance
    e = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
    if (!e) return;  // the heap is exhausted: the instance stays off every layer
    e->id = Layer_NextElementId();
    e->instanceId = inst->id;
  }
  // An element made from room data stays on its own layer; the instance follows it there.
  CLayer* home = reused && e->layer ? e->layer : layer;
  e->instance = inst;
  inst->instanceFlags |= INSTANCE_FLAG_ON_LAYER;
  inst->layerId = home->id;
  inst->depth = float(home->depth);
  e->instantiated = true;
  if (!reused) {
    room->AddElementToLayer(home, e, (inst->instanceFlags & kInstanceFlagInactiveInRoom) != 0);
  } else if (inst->instanceFlags & INSTANCE_FLAG_DEACTIVATED) {
    ElementList_Unlink(e);
    ElementList_LinkBefore(home, e, nullptr);
  }
}

void Layer_RemoveInstance(CRoom* room, CLayer* layer, CInstance* inst) {
  if (!room || !inst || !(inst->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return;
  CInstanceElement* e = ElementOf(room, inst->id);
  if (!e || !e->layer) return;
  if (e->layer != layer) {
    OutputConsole().Output("Layer system integrity compromised, instance %d not on layer %d\n", inst->id,
                           layer ? layer->id : inst->layerId);
    return;
  }
  RoomLayers& rl = room->layers;
  rl.instanceMap.Remove(inst->id);
  DropElement(rl, e);
  inst->instanceFlags &= ~INSTANCE_FLAG_ON_LAYER;
  inst->layerId = -1;
  if (layer->dynamic && layer->elementCount == 0) room->DeleteLayer(layer->id);
}

void CRoom::RemoveInstanceFromLayer(CInstance* inst) {
  if (!inst) return;
  Layer_RemoveInstance(this, Layer_FindById(this, inst->layerId), inst);
}

void Layer_UpdateInstanceDepth(CRoom* room, CInstance* inst) {
  if (!room || !inst || !(inst->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return;
  CLayer* l = Layer_FindById(room, inst->layerId);
  if (!l) return;
  const int32_t depth = LayerDepthOf(inst->depth);
  if (depth == l->depth) return;
  // Alone on a dynamic layer and moved a little: the layer moves with it.
  CInstanceElement* mine = ElementOf(room, inst->id);
  if (std::fabs(double(inst->depth) - double(l->depth)) < 20.0 && l->dynamic && l->elementCount == 1 &&
      l->elementHead == mine) {
    Layer_SetDepth(room, l, depth, true);
    return;
  }
  Layer_RemoveInstance(room, l, inst);
  inst->layerId = -1;
  Layer_PlaceInstance(room, inst);
}

void Layer_ReorderInstance(CRoom* room, CInstance* inst) {
  if (!room || !inst || !(inst->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return;
  CInstanceElement* e = ElementOf(room, inst->id);
  if (!e || !e->layer || e->instance != inst) return;
  CLayer* l = e->layer;
  ElementList_Unlink(e);
  ElementList_LinkBefore(l, e, inst->instanceFlags & INSTANCE_FLAG_DEACTIVATED ? nullptr : l->elementHead);
}

bool Layer_BindPlacedInstance(CRoom* room, CLayer* layer, CInstanceElement* e) {
  if (e->instanceId < 0) return false;
  CInstance* inst = CInstance_FindById(e->instanceId);
  if (!inst) return false;
  RoomLayers& rl = room->layers;
  if (inst->layerId != -1 && (inst->instanceFlags & INSTANCE_FLAG_ON_LAYER)) {
    // Already bound through another element: that element goes.
    if (CLayer* other = Layer_FindById(room, inst->layerId)) {
      for (CLayerElement* o = other->elementHead; o; o = o->next) {
        if (o != e && o->kind == LAYER_ELEMENT_INSTANCE && static_cast<CInstanceElement*>(o)->instance == inst) {
          DropElement(rl, o);
          break;
        }
      }
    }
  }
  rl.instanceMap.Insert(e->instanceId, e);
  e->instance = inst;
  inst->instanceFlags |= INSTANCE_FLAG_ON_LAYER;
  inst->layerId = layer->id;
  return true;
}

void Layer_DestroyInstanceById(int32_t id) {
  CInstance* inst = CInstance_FindById(id);
  if (inst && !(inst->instanceFlags & INSTANCE_GONE_MASK)) inst->Destroy();
}
