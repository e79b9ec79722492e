// Layers of a room: creation with their ids, lookups, the depth order and depth changes with the
// merging of dynamic layers, deletion; the pools and the room-wide teardown.
#include <strings.h>

#include "runtime/core/console.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/world/instances/instance.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/particles/particles.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/tilemaps/tilemap.h"

namespace {
LayerSystem g_layers;
bool g_poolsFilled = false;

void FillPools() {
  if (g_poolsFilled) return;
  g_poolsFilled = true;
  LayerSystem& s = g_layers;
  s.layers.Fill(32);
  s.backgrounds.Fill(32);
  s.instances.Fill(256);
  s.tileLists.Fill(32);
  s.sprites.Fill(64);
  s.tilemaps.Fill(32);
  s.particleSystems.Fill(32);
  s.tiles.Fill(1024);
  s.sequences.Fill(32);
  s.tileBlocks.Fill(32);
}

// ---- the room's layer list ----
void LayerList_Unlink(RoomLayers& rl, CLayer* l) {
  (l->previous ? l->previous->next : rl.head) = l->next;
  (l->next ? l->next->previous : rl.tail) = l->previous;
  l->next = l->previous = nullptr;
  --rl.count;
}
// Links l before `before` (at the tail when null).
void LayerList_LinkBefore(RoomLayers& rl, CLayer* l, CLayer* before) {
  l->next = before;
  l->previous = before ? before->previous : rl.tail;
  (l->previous ? l->previous->next : rl.head) = l;
  (before ? before->previous : rl.tail) = l;
  ++rl.count;
}
// Links l after `after` (at the head when null).
void LayerList_LinkAfter(RoomLayers& rl, CLayer* l, CLayer* after) { LayerList_LinkBefore(rl, l, after ? after->next : rl.head); }

// Null once every id past the data's has been given out (the room reader refuses a data layer id
// of INT32_MAX, so only 2^31 layers made at run time use them up).
CLayer* NewRuntimeLayer(CRoom* room, int32_t depth, bool dynamic) {
  LayerSystem& s = Layer_System();
  const int64_t id = int64_t(s.layerIdCounter > s.maxDataLayerId ? s.layerIdCounter : s.maxDataLayerId) + 1;
  // Metered code takes its ids from the top of a range of its own, while that stays above the
  // game's (runtime/core/metering/metered_creations.h).
  const bool metered = MemoryManager_MeterOn() && s.meteredLayerId > id;
  if (id > INT32_MAX && !metered) {
    OutputConsole().Output("No layer id is left for a new layer\n");
    return nullptr;
  }
  CLayer* l = s.layers.Take();
  if (!l) return nullptr;
  if (metered) {
    l->id = s.meteredLayerId--;
  } else {
    s.layerIdCounter = int32_t(id);
    l->id = s.layerIdCounter;
  }
  l->depth = depth;
  l->dynamic = dynamic;
  if (room) {
    Layer_InsertByDepth(room, l);
    Layer_NoteMade(room, l);
  }
  return l;
}

// Takes a layer out of the room's list and map and returns it to its pool.
void DropLayer(RoomLayers& rl, CLayer* l) {
  LayerList_Unlink(rl, l);
  rl.layerMap.Remove(l->id);
  l->Free();
  Layer_System().layers.Return(l);
}

// ---- merging a dynamic layer into another ----
bool IsBoundInstance(const CLayerElement* e) {
  return e->kind == LAYER_ELEMENT_INSTANCE && static_cast<const CInstanceElement*>(e)->instance;
}
bool IsActiveInstance(const CLayerElement* e) {
  return IsBoundInstance(e) &&
         !(static_cast<const CInstanceElement*>(e)->instance->instanceFlags & kInstanceFlagInactiveInRoom);
}
bool IsInactiveInstance(const CLayerElement* e) { return IsBoundInstance(e) && !IsActiveInstance(e); }

// Moves every element of `from` to `to`, each group keeping its order: active instances in front
// of the target's elements, the other elements after the target's last active instance (or in
// front of its old first element), inactive instances before its first inactive instance (or at
// its tail).
void MergeInto(CLayer* from, CLayer* to) {
  CLayerElement* oldFirst = to->elementHead;
  CLayerElement* lastActive = nullptr;
  CLayerElement* firstInactive = nullptr;
  for (CLayerElement* e = to->elementHead; e; e = e->next) {
    if (IsActiveInstance(e)) lastActive = e;
    if (!firstInactive && IsInactiveInstance(e)) firstInactive = e;
  }
  CLayerElement* otherAfter = lastActive;  // the others follow this one, in order
  while (CLayerElement* e = from->elementHead) {
    from->elementHead = e->next;
    if (IsActiveInstance(e)) {
      ElementList_LinkBefore(to, e, oldFirst);
    } else if (IsInactiveInstance(e)) {
      ElementList_LinkBefore(to, e, firstInactive);
    } else if (otherAfter) {
      ElementList_LinkBefore(to, e, otherAfter->next);
      otherAfter = e;
    } else {
      ElementList_LinkBefore(to, e, oldFirst);
    }
    if (IsBoundInstance(e)) static_cast<CInstanceElement*>(e)->instance->layerId = to->id;
  }
  from->elementHead = from->elementTail = nullptr;
  from->elementCount = 0;
}

// Merges `from` into `to` and frees it (and its place among the room's effect layers).
void MergeAway(CRoom* room, CLayer* from, CLayer* to) {
  MergeInto(from, to);
  Room_RemoveEffectLayer(room, from->id);
  DropLayer(room->layers, from);
}
}  // namespace

LayerSystem& Layer_System() {
  FillPools();
  return g_layers;
}

void Layer_InitPools() {
  FillPools();
  Tilemap_SetGlobalMask(0x7FFFFFFF);
}

LayerPoolStats Layer_PoolStats(int pool) {
  LayerSystem& s = g_layers;
  switch (pool) {
    case 0: return s.layers.Stats();
    case LAYER_ELEMENT_BACKGROUND: return s.backgrounds.Stats();
    case LAYER_ELEMENT_INSTANCE: return s.instances.Stats();
    case LAYER_ELEMENT_TILELIST: return s.tileLists.Stats();
    case LAYER_ELEMENT_SPRITE: return s.sprites.Stats();
    case LAYER_ELEMENT_TILEMAP: return s.tilemaps.Stats();
    case LAYER_ELEMENT_PARTICLESYSTEM: return s.particleSystems.Stats();
    case LAYER_ELEMENT_TILE: return s.tiles.Stats();
    case LAYER_ELEMENT_SEQUENCE: return s.sequences.Stats();
    case kLayerPoolTileBlocks: return s.tileBlocks.Stats();
    default: return {};
  }
}

void Layer_FreePools() {
  LayerSystem& s = g_layers;
  s.layers.FreeStorage();
  s.backgrounds.FreeStorage();
  s.instances.FreeStorage();
  s.tileLists.FreeStorage();
  s.sprites.FreeStorage();
  s.tilemaps.FreeStorage();
  s.particleSystems.FreeStorage();
  s.tiles.FreeStorage();
  s.sequences.FreeStorage();
  s.tileBlocks.FreeStorage();
  g_poolsFilled = false;
}

void Layer_ResetState() {
  LayerSystem& s = g_layers;
  s.layerIdCounter = s.maxDataLayerId = s.elementIdCounter = 0;
  s.meteredLayerId = Metered_IdTop(METERED_IDS_LAYER);
  s.meteredElementId = Metered_IdTop(METERED_IDS_LAYER_ELEMENT);
  s.targetRoom = -1;
  s.drawDepthForced = false;
  s.forcedDepth = 0;
}

LayerWalkStart Layer_StartMarkingWalk() {
  const LayerSystem& s = g_layers;
  return {++g_layers.walkMarks, s.layerIdCounter > s.maxDataLayerId ? s.layerIdCounter : s.maxDataLayerId,
          s.meteredLayerId, s.elementIdCounter, s.meteredElementId};
}
bool Layer_MetByWalk(const CLayer* l) { return l->walkMark != 0 && l->walkMark == g_layers.walkMarks; }

void Layer_SetMaxDataLayerId(int32_t id) { Layer_System().maxDataLayerId = id; }
int32_t Layer_NextElementId() {
  LayerSystem& s = Layer_System();
  if (MemoryManager_MeterOn() && s.meteredElementId > s.elementIdCounter) return s.meteredElementId--;
  return s.elementIdCounter++;
}
int32_t Layer_GetMaxDataLayerId() { return Layer_System().maxDataLayerId; }
int32_t& Layer_TargetRoomIndex() { return Layer_System().targetRoom; }
void Layer_SetTargetRoom(int32_t roomIndex) {
  int32_t& target = Layer_System().targetRoom;
  Metered_NoteCreated([](int64_t before) { Layer_System().targetRoom = int32_t(before); }, target);
  target = roomIndex;
}
bool Layer_IsDrawDepthForced() { return Layer_System().drawDepthForced; }
float Layer_GetForcedDepth() { return Layer_System().forcedDepth; }
void Layer_ForceDrawDepth(bool force, int32_t depth) {
  LayerSystem& s = Layer_System();
  s.drawDepthForced = force;
  s.forcedDepth = Graphics_ClampDepth(float(depth));
}

CRoom* Layer_GetTargetRoom() {
  int32_t index = Layer_System().targetRoom;
  if (index == -1) return g_RunRoom;
  if (CRoom* live = Room_GetLive(index))
    if (live->persistent) return live;
  if (CRoom* asset = Room_GetByIndex(index)) return asset;
  return g_RunRoom;
}

// ---- layers ----
CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name) {
  CLayer* l = NewRuntimeLayer(room, depth, false);
  if (l && name) {
    l->name = MemoryManager_StrDup(name);
    l->ownsName = true;
    if (!l->name) {
      Layer_GiveBack(room, l);
      return nullptr;
    }
  }
  return l;
}

void Layer_GiveBack(CRoom* room, CLayer* layer) {
  if (room) {
    DropLayer(room->layers, layer);
    return;
  }
  layer->Free();
  Layer_System().layers.Return(layer);
}

CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth) { return NewRuntimeLayer(room, depth, true); }

void Layer_InsertByDepth(CRoom* room, CLayer* layer) {
  if (!room || !layer) return;
  RoomLayers& rl = room->layers;
  CLayer* before = rl.head;
  while (before && before->depth <= layer->depth) before = before->next;
  LayerList_LinkBefore(rl, layer, before);
  // The map is the room's index of a layer it has: it grows whatever bound the allocation meter
  // holds, so that every layer in the list is found by its id.
  MemoryMeterGrant grant;
  rl.layerMap.Insert(layer->id, layer);
}

CLayer* Layer_FindById(CRoom* room, int32_t id) {
  if (!room) return nullptr;
  auto* e = room->layers.layerMap.Find(id);
  return e ? e->value : nullptr;
}

CLayer* Layer_FindByName(CRoom* room, const char* name) {
  if (!room || !name) return nullptr;
  for (CLayer* l = room->layers.head; l; l = l->next)
    if (l->name && strcasecmp(l->name, name) == 0) return l;
  return nullptr;
}

CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool dynamicOnly) {
  if (!room) return nullptr;
  // (A layer on its way out takes nothing new.)
  for (CLayer* l = room->layers.head; l && l->depth <= depth; l = l->next)
    if (l->depth == depth && (!dynamicOnly || l->dynamic) && !l->beingDeleted) return l;
  return nullptr;
}

void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool merge) {
  if (!room || !layer || layer->depth == depth) return;
  RoomLayers& rl = room->layers;
  const bool shallower = depth < layer->depth;
  layer->depth = depth;
  const bool merging = merge && layer->dynamic;
  if (shallower) {
    // Back from the predecessor to the first shallower layer; equal ones are passed.
    CLayer* p = layer->previous;
    for (; p && p->depth >= depth; p = p->previous) {
      if (merging && p->dynamic && p->depth == depth) {
        MergeAway(room, layer, p);
        return;
      }
    }
    if (layer->previous != p) {
      LayerList_Unlink(rl, layer);
      LayerList_LinkAfter(rl, layer, p);
    }
  } else {
    CLayer* n = layer->next;
    for (; n && n->depth <= depth; n = n->next) {
      if (merging && n->dynamic && n->depth == depth) {
        MergeAway(room, layer, n);
        return;
      }
    }
    if (layer->next != n) {
      LayerList_Unlink(rl, layer);
      LayerList_LinkBefore(rl, layer, n);
    }
  }
}

void CRoom::DeleteLayer(int32_t layerId) {
  if (CLayer* l = Layer_FindById(this, layerId)) Layer_DeleteIn(this, l, true);
}

void Layer_DeleteIn(CRoom* room, CLayer* l, bool destroyInstances) {
  if (l->beingDeleted) return;
  l->beingDeleted = true;
  // The particle system of the legacy effects made on the layer is the layer's own: it goes
  // first, with its element (a system whose element is elsewhere is another's, and stays; every
  // system's element is in the running room).
  if (const CParticleSystem* system = room == g_RunRoom ? ParticleSystem_Get(l->effectSystem) : nullptr) {
    CLayerElement* e = Layer_FindElement(room, system->elementId);
    if (e && e->layer == l) ParticleSystem_Destroy(l->effectSystem);
  }
  // Destroying an instance runs its events, which may delete more elements of this layer.
  while (l->elementHead) Layer_DeleteElementIn(room->layers, l->elementHead, destroyInstances);
  // Off the room's effect layers too (a list that kept the ids of layers gone would grow with
  // every effect layer made and destroyed).
  Room_RemoveEffectLayer(room, l->id);
  DropLayer(room->layers, l);
}

void Layer_FreeLayerList(RoomLayers& rl) {
  while (CLayer* l = rl.head) {
    // A sequence's clean-up method, run as its element goes, may destroy this layer: it is
    // already going (that delete would return it to its pool under this loop).
    l->beingDeleted = true;
    while (l->elementHead) Layer_DeleteElementIn(rl, l->elementHead, false);
    DropLayer(rl, l);
  }
  rl.elementCache = nullptr;
}

void Layer_FreeAll(CRoom* room) {
  if (!room) return;
  Layer_FreeLayerList(room->layers);
  // The maps keep their slot arrays (empty) for the room's next use; the room frees them.
  room->layers.layerMap.Clear();
  room->layers.elementMap.Clear();
  room->layers.instanceMap.Clear();
}

// ---- the room's layer state ----
RoomLayers::~RoomLayers() {
  Layer_FreeLayerList(*this);
  MM_FREE(sequenceElements);
}

bool RoomLayers::AddSequenceElement(int32_t id) {
  if (sequenceCount == sequenceCapacity &&
      !MM_GrowArray(sequenceElements, sequenceCapacity, sequenceCapacity ? sequenceCapacity * 2 : 1))
    return false;
  sequenceElements[sequenceCount++] = id;
  return true;
}

void RoomLayers::RemoveSequenceElement(int32_t id) {
  for (int32_t i = 0; i < sequenceCount; ++i)
    if (sequenceElements[i] == id) {
      sequenceElements[i] = sequenceElements[--sequenceCount];
      return;
    }
}
