// A room's life and the instances it holds: making, clearing, copying and freeing rooms; making
// instances in a room and taking them out; the purge of destroyed instances and the moves of
// (de)activated ones between the active and the inactive list.
//
// The running room's inactive list is the world's Instance_Deactivated(); a kept room that
// does not run holds its deactivated instances in keptInactive. Bit 0x80000 of an instance means
// one thing throughout: the instance sits in its room's inactive list (the instance code names it
// INSTANCE_FLAG_ACTIVATION_PENDING for the activation queue's walk, which yields exactly those
// queued instances that are still in the inactive list).
#include <climits>
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/general_info.h"
#include "runtime/net/rollback_services.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/world_hooks.h"
#include "runtime/world/rooms/room_internal.h"
#include "runtime/world/physics/physics.h"
#include "runtime/physics/physics_world.h"

static_assert(kInstanceFlagInactiveInRoom == INSTANCE_FLAG_ACTIVATION_PENDING, "one bit, one meaning");

namespace {

int32_t g_deletedSincePurge = 0;
bool g_listsChanged = false;

// The room whose deactivated instances are Instance_Deactivated(): the started room, else (rooms
// set up by hand) the current one.
CRoom* g_inactiveOwner = nullptr;

InstanceList& InactiveOf(CRoom* room) {
  if (room && room != g_inactiveOwner && room->keptInactive) return *room->keptInactive;
  if (!room || room == g_inactiveOwner || (!g_inactiveOwner && room == g_RunRoom)) return Instance_Deactivated();
  if (!room->keptInactive) room->keptInactive = new InstanceList;
  return *room->keptInactive;
}

// Out of the layer and the id table, out of every engine list, then to the collector.
void FreeInstance(CRoom* room, CInstance* in, bool fromDeferred) {
  if (in->instanceFlags & INSTANCE_FLAG_ON_LAYER) room->RemoveInstanceFromLayer(in);
  Instance_IdTableRemove(in);
  if (fromDeferred) Room_UnqueueDepthChange(in);
  in->Unlink();
  Physics_ReleaseBody(in);
  GCObjectContainer_Remove(in);
  if (!g_GCEnabled) delete in;
}

void SetDefaults(CRoom* r) {
  r->width = 640;
  r->height = 480;
  r->speed = 30;
  r->persistent = false;
  r->colour = 0xC0C0C0;
  r->showColour = true;
  r->viewsEnabled = r->clearViewBackground = r->clearDisplayBuffer = false;
  r->physicsEnabled = false;
  r->gravityX = r->gravityY = 0;
  r->pixelsToMetres = 0.1f;
  r->lastTileIndex = -1;
  for (RoomBackground& b : r->backgrounds)
    b = RoomBackground{0, 0, -1, 0, 0, 1, 1, 0, 0, 1, 1, 0xFFFFFF, 1};
  const int32_t camera = -1;
  for (RoomView& v : r->views) v = RoomView{0, 0, 0, 640, 480, 0, 0, 640, 480, 0, 32, 32, -1, -1, -1, -1, camera};
}

RoomTile TileFromRecord(const RoomTileRecord& rec) {
  RoomTile t;
  t.x = float(rec.x);
  t.y = float(rec.y);
  t.backgroundIndex = rec.background;
  t.left = rec.left;
  t.top = rec.top;
  t.width = rec.width;
  t.height = rec.height;
  t.depth = float(rec.depth);
  t.id = rec.id;
  t.xscale = rec.xscale;
  t.yscale = rec.yscale;
  t.blend = rec.colour & 0xFFFFFF;
  t.alpha = float(rec.colour >> 24) / 255.0f;
  t.visible = true;
  return t;
}

// Steps 3-5 and 7 of making an instance in a room: kept alive, at the tail of the active list, in
// the id table, filed for the collision tree.
void LinkNew(CRoom* room, CInstance* in) {
  GC_KeepAlive(in);
  Room_AddActiveInstance(room, in);
  Instance_IdTableAdd(in);
  // A failed bounded run (a debugger's watch) takes back what it made: the instance goes as a
  // destroyed one does, with no event of its own run, and its id is never handed out again. It
  // stays when the game names it and its Create event ran to its end.
  Metered_NoteCreated(
      [](int64_t id) {
        CInstance* made = CInstance_FindById(int32_t(id));
        if (!made || (made->instanceFlags & INSTANCE_FLAG_DESTROYED)) return;
        made->instanceFlags |= INSTANCE_FLAG_DESTROYED;
        Room_NoteInstanceDeleted();
      },
      in->id, MeteredName{REFTYPE_INSTANCE, in->id, false, in}, [](int64_t id, MeteredCensus&) {
        const CInstance* made = CInstance_FindById(int32_t(id));
        return made && (made->instanceFlags & INSTANCE_FLAG_CREATED) && !(made->instanceFlags & INSTANCE_FLAG_DESTROYED);
      });
  if (CObject* o = in->object) {
    if (!(o->flags & (OBJECT_HAS_COLLISIONS | OBJECT_TREE_POPULATED)))
      for (CObject* a = o->parent; a; a = a->parent)
        if (a->flags & (OBJECT_HAS_COLLISIONS | OBJECT_TREE_POPULATED)) {
          o->flags |= OBJECT_TREE_POPULATED;
          break;
        }
  }
  CollisionTree_InsertInstance(in);
}

CInstance* MakeInstance(CRoom* room, float x, float y, int32_t object) {
  if (!room) return nullptr;
  CInstance* in = Instance_Construct(x, y, Room_NextInstanceId(), object);
  if (!in) return nullptr;  // no memory for it
  if ((in->instanceFlags & INSTANCE_FLAG_MANAGED) && Rollback_State().destroyGuard > 0)
    Error_Report("Unable to create managed object during draw or destroy event and before the rollback start "
                 "event. %s", "");
  return in;
}

}  // namespace

bool Room_AppendTile(CRoom* r, const RoomTile& t) {
  if (r->tileCount == r->tileCapacity && !MM_GrowArray(r->tiles, r->tileCapacity, r->tileCapacity + 10)) return false;
  r->tiles[r->tileCount] = t;
  r->lastTileIndex = r->tileCount++;
  return true;
}

std::vector<CarriedInstance>& Room_Carried() {
  static std::vector<CarriedInstance> carried;
  return carried;
}

void Room_SetInactiveOwner(CRoom* room) { g_inactiveOwner = room; }
InstanceList& Room_InactiveList(CRoom* room) { return InactiveOf(room); }

void Room_NoteInstanceDeleted() { ++g_deletedSincePurge; }
void Room_NoteListsChanged() { g_listsChanged = true; }
int32_t Room_DeletedSincePurge() { return g_deletedSincePurge; }
bool Room_ListsChanged() { return g_listsChanged; }

// ---- rooms ----

CRoom* Room_New() {
  auto* r = new CRoom;
  if (!r) return nullptr;
  SetDefaults(r);
  return r;
}

void Room_Clear(CRoom* r) {
  if (!r) return;
  // The world first: the instances' bodies go with it.
  Physics_FreeRoomWorld(r);
  SetDefaults(r);
  Room_FreeActiveInstances(r);
  Room_FreeInactiveInstances(r);
  MM_FREE(r->createdPlaced);
  r->createdPlaced = nullptr;
  r->createdPlacedCount = 0;
  MM_FREE(r->tiles);
  r->tiles = nullptr;
  r->tileCount = r->tileCapacity = 0;
  Layer_FreeAll(r);
  r->layers.sequenceCount = 0;
  Room_ClearEffectLayers(r);
  if (r == g_RunRoom) {
    CollisionTree_Reset();
    CollisionTree_Rebuild(false);
  }
}

void Room_Delete(CRoom* r) {
  if (!r) return;
  CRoom* previous = g_RunRoom;
  Room_SetRunning(r);
  if (GeneralInfo_Get().newerBehaviour) {
    for (CInstance* in = r->activeHead; in; in = in->nextActive)
      if (!(in->instanceFlags & 0x43)) {
        in->instanceFlags |= INSTANCE_FLAG_BEING_DESTROYED;
        Perform_Event(in, in, EVENT_CLEANUP, 0);
      }
    InstanceList& inactive = InactiveOf(r);
    for (int32_t i = 0; i < inactive.count; ++i) {
      CInstance* in = inactive.items[i];
      if (!(in->instanceFlags & 0x41)) {
        in->instanceFlags |= INSTANCE_FLAG_BEING_DESTROYED;
        Perform_Event(in, in, EVENT_CLEANUP, 0);
      }
    }
    // Carried persistent instances left the room at its end (Room_EndRoom).
  }
  MM_FREE(r->caption);
  r->caption = nullptr;
  MM_FREE(r->creationCodeText);
  r->creationCodeText = nullptr;
  // The collision tree is the current room's: a room deleted while another is current (a room
  // assigned over, a copy given up) leaves it as it is.
  if (previous != r) Room_SetRunning(previous);
  Room_Clear(r);
  delete r->data;
  r->data = nullptr;
  if (r->keptInactive) r->keptInactive->Clear();
  delete r->keptInactive;
  r->keptInactive = nullptr;
  MM_FREE(r->name);
  MM_FREE(r->effectLayers);
  Room_SetRunning(previous == r ? nullptr : previous);
  if (g_inactiveOwner == r) g_inactiveOwner = nullptr;
  delete r;
}

bool Room_CopyFrom(CRoom* r, const CRoom* src, bool clearFirst, bool createInstances) {
  if (!r || !src) return false;
  // A part without memory is left out and the copy goes on (a room being entered is entered
  // with what could be made); the answer says whether it is whole.
  bool whole = true;
  if (clearFirst) Room_Clear(r);
  MM_FREE(r->caption);
  r->caption = src->caption ? MemoryManager_StrDup(src->caption) : nullptr;
  whole = whole && (r->caption || !src->caption);
  r->width = src->width;
  r->height = src->height;
  r->speed = src->speed;
  r->persistent = src->persistent;
  r->colour = src->colour;
  r->showColour = src->showColour;
  MM_FREE(r->creationCodeText);
  r->creationCodeText = src->creationCodeText ? MemoryManager_StrDup(src->creationCodeText) : nullptr;
  whole = whole && (r->creationCodeText || !src->creationCodeText);
  r->creationCode = src->creationCode;
  r->physicsEnabled = src->physicsEnabled;
  r->gravityX = src->gravityX;
  r->gravityY = src->gravityY;
  r->pixelsToMetres = src->pixelsToMetres;
  // The world comes before the instances, whose bodies it holds.
  if (src->physicsWorld) whole = Physics_CopyRoomWorld(r, src) && whole;
  else if (createInstances) Physics_CreateRoomWorld(r);
  memcpy(r->backgrounds, src->backgrounds, sizeof r->backgrounds);
  r->viewsEnabled = src->viewsEnabled;
  r->clearViewBackground = src->clearViewBackground;
  r->clearDisplayBuffer = src->clearDisplayBuffer;
  const bool newer = GeneralInfo_Get().newerBehaviour;
  // In the newer behaviour each view has a camera of its own: none until its copy is made, so
  // that a copy given up half way names only cameras it made.
  for (int32_t v = 0; v < kRoomViews; ++v) {
    const int32_t keepSurface = r->views[v].surfaceId;
    r->views[v] = src->views[v];
    r->views[v].surfaceId = keepSurface;
    if (newer) r->views[v].camera = -1;
  }
  for (int32_t v = 0; newer && v < kRoomViews; ++v) {
    if (!CCameraManager::FindById(src->views[v].camera)) continue;
    CCamera* c = CCameraManager::CopyCamera(src->views[v].camera);
    if (c) r->views[v].camera = c->id;
    else whole = false;
  }
  whole = Layer_CopyRoomLayers(r, src) && whole;
  // Every room keeps its own copy of the records.
  if (src->data) {
    if (!r->data) r->data = new RoomData;
    if (r->data) *r->data = *src->data;
    else whole = false;
  }
  if (createInstances && src->data && r->data) {
    CRoom* previous = g_RunRoom;
    const int32_t eventObject = Event_Context().eventObject;
    Room_SetRunning(r);
    for (const RoomInstanceRecord& rec : src->data->instances) {
      if (rec.object < 0) continue;
      bool carried = false;
      for (const CarriedInstance& c : Room_Carried()) carried |= c.inst->id == rec.id;
      if (carried) continue;
      // Its creation events run from this list once the room is entered: an instance the list
      // has no room for is not made at all, rather than made without them.
      if (!MM_ResizeArray(r->createdPlaced, uint64_t(r->createdPlacedCount) + 1)) {
        whole = false;
        continue;
      }
      CInstance* in = Instance_Construct(float(rec.x), float(rec.y), rec.id, rec.object);
      if (!in) continue;  // no memory for it (reported)
      in->creationCode = rec.creationCode;
      in->preCreationCode = rec.preCreateCode;
      in->SetImageXScale(rec.xscale);
      in->SetImageYScale(rec.yscale);
      in->image_speed = rec.imageSpeed;
      in->image_index = float(rec.imageIndex);
      in->image_blend = int32_t(rec.colour & 0xFFFFFF);
      in->UpdateSimpleDrawFlag();
      in->image_alpha = float(rec.colour >> 24) / 255.0f;
      in->UpdateSimpleDrawFlag();
      in->SetImageAngle(rec.angle);
      Event_Context().eventObject = rec.object;
      in->CreatePhysicsBody();
      if (newer) {
        const int32_t layerId = Layer_GetInstanceLayerId(r, rec.id);
        if (CLayer* l = Layer_FindById(r, layerId)) Layer_AddInstance(r, l, in);
      }
      LinkNew(r, in);
      r->createdPlaced[r->createdPlacedCount++] = rec.id;
    }
    Room_SetRunning(previous);
    Event_Context().eventObject = eventObject;
    // Tiles the room has no memory for are left out (those before them stay).
    r->tileCount = 0;
    for (const RoomTileRecord& t : src->data->tiles)
      if (!Room_AppendTile(r, TileFromRecord(t))) {
        whole = false;
        break;
      }
  } else if (!r->runtimeCreated) {
    r->tileCount = 0;
    for (int32_t i = 0; i < src->tileCount; ++i)
      if (!Room_AppendTile(r, src->tiles[i])) {
        whole = false;
        break;
      }
  }
  // A live room's own instances (assets have none). A copy is listed before its variables are
  // copied, so that the room frees it with the rest when the copy is given up.
  for (CInstance* s = src->activeHead; s; s = s->nextActive) {
    auto* in = new CInstance(s->x, s->y, s->id, -1);
    if (!in) {
      whole = false;
      continue;
    }
    GC_KeepAlive(in);
    Room_AddActiveInstance(r, in);
    Instance_IdTableAdd(in);
    whole = in->CopyFrom(s, true) && whole;
  }
  const InstanceList& srcInactive = InactiveOf(const_cast<CRoom*>(src));
  InstanceList& inactive = InactiveOf(r);
  // Without memory for the room's list its deactivated instances are not copied.
  const bool listed =
      srcInactive.count <= INT32_MAX - inactive.count && inactive.Reserve(inactive.count + srcInactive.count);
  whole = whole && (listed || srcInactive.count == 0);
  for (int32_t i = 0; listed && i < srcInactive.count; ++i) {
    CInstance* s = srcInactive.items[i];
    auto* in = new CInstance(s->x, s->y, s->id, -1);
    if (!in) {
      whole = false;
      continue;
    }
    GC_KeepAlive(in);
    inactive.Add(in);
    Instance_IdTableAdd(in);
    whole = in->CopyFrom(s, false) && whole;
    in->instanceFlags |= kInstanceFlagInactiveInRoom;
  }
  return whole;
}

// ---- instances ----

namespace {
// Steps 2-7 of making an instance in a room: its physics body in this room, linked, on a layer.
CInstance* SettleNew(CRoom* room, CInstance* in, CLayer* layer) {
  // The room's indexes of the new instance (the keep-alive set, the active list, the id table,
  // the collision tree, its layer) are the runtime's own: made whatever bound the allocation
  // meter holds, so that no index lacks an instance another has.
  MemoryMeterGrant grant;
  CRoom* previous = g_RunRoom;
  Room_SetRunning(room);
  in->CreatePhysicsBody();
  LinkNew(room, in);
  if (layer) Layer_AddInstance(room, layer, in);
  else Layer_PlaceInstance(room, in);
  Room_SetRunning(previous);
  return in;
}
}  // namespace

CInstance* Room_CreateInstance(CRoom* room, float x, float y, int32_t object) {
  CInstance* in = MakeInstance(room, x, y, object);
  return in ? SettleNew(room, in, nullptr) : nullptr;
}

CInstance* Room_CreateInstanceAtDepth(CRoom* room, float x, float y, int32_t depth, int32_t object) {
  CInstance* in = MakeInstance(room, x, y, object);
  if (!in) return nullptr;
  in->depth = float(depth);
  return SettleNew(room, in, nullptr);
}

CInstance* Room_CreateInstanceOnLayer(CRoom* room, float x, float y, CLayer* layer, int32_t object) {
  if (!layer) return nullptr;
  CInstance* in = MakeInstance(room, x, y, object);
  if (!in) return nullptr;
  in->depth = float(layer->depth);
  in->layerId = layer->id;
  return SettleNew(room, in, layer);
}

void Room_AddInstance(CRoom* room, CInstance* in) {
  if (!room || !in) return;
  LinkNew(room, in);
  Layer_PlaceInstance(room, in);
}

void Room_RemoveInstance(CRoom* room, CInstance* in, bool fromLayer, bool keepObject) {
  if (!room || !in) return;
  if (fromLayer && (in->instanceFlags & INSTANCE_FLAG_ON_LAYER)) room->RemoveInstanceFromLayer(in);
  Instance_IdTableRemove(in);
  if (keepObject) {
    CObject* object = in->object;
    in->Unlink();
    in->object = object;
  } else {
    in->Unlink();
    Physics_ReleaseBody(in);
    GCObjectContainer_Remove(in);
  }
  if (in->instanceFlags & kInstanceFlagInactiveInRoom) InactiveOf(room).Remove(in);
  else Room_RemoveActiveInstance(room, in);
}

void Room_FreeActiveInstances(CRoom* room) {
  while (CInstance* in = room->activeHead) {
    Room_RemoveActiveInstance(room, in);
    FreeInstance(room, in, true);
  }
  room->activeTail = nullptr;
}

void Room_FreeInactiveInstances(CRoom* room) {
  InstanceList& list = InactiveOf(room);
  for (int32_t i = 0; i < list.count; ++i) FreeInstance(room, list.items[i], false);
  list.count = 0;
}

void Room_CleanUpPersistentInstances(CRoom* room) {
  if (!room) return;
  for (CInstance* in = room->activeHead; in; in = in->nextActive)
    if (in->instanceFlags & INSTANCE_FLAG_PERSISTENT) Perform_Event(in, in, EVENT_CLEANUP, 0);
}

int32_t Room_AddInstanceRecord(CRoom* room, float x, float y, int32_t object) {
  if (!room) return -1;
  if (!room->data) room->data = new RoomData;
  if (!room->data) return -1;
  RoomInstanceRecord rec;
  rec.x = Real_ClampInt32(x);  // a script's position, which may lie anywhere a real reaches
  rec.y = Real_ClampInt32(y);
  rec.object = object;
  rec.id = Room_NextInstanceId();
  rec.imageSpeed = 1;
  rec.colour = 0xFFFFFFFF;
  room->data->instances.push_back(rec);
  return rec.id;
}

void Room_FreeInstanceRecords(CRoom* room) {
  if (room && room->data) room->data->instances.clear();
}

// ---- list upkeep ----

void Room_PurgeDestroyedInstances(CRoom* room, bool nextFrame) {
  if (!room) return;
  RollbackState& rb = Rollback_State();
  if (rb.pendingDestroyCount > 0) {
    const int32_t limit = rb.currentFrame + (nextFrame ? 1 : 0);
    for (CInstance* in = room->activeHead; in; in = in->nextActive) {
      if (!(in->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING) || in->destroyFrame >= limit) continue;
      in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_DESTROY_PENDING);
      --rb.pendingDestroyCount;
      if (in->instanceFlags & INSTANCE_FLAG_DESTROY_RUNS_EVENT) {
        in->Destroy();
      } else {
        Perform_Event(in, in, EVENT_CLEANUP, 0);
        in->instanceFlags |= INSTANCE_FLAG_DESTROYED;
        ++g_deletedSincePurge;
      }
    }
  }
  const int32_t deleted = g_deletedSincePurge;
  g_deletedSincePurge = 0;
  if (deleted <= 0) return;
  const bool rebuild = deleted > 250 && room == g_RunRoom;
  if (rebuild) CollisionTree_Reset();
  for (CInstance* in = room->activeHead; in;) {
    CInstance* next = in->nextActive;
    if (in->instanceFlags & INSTANCE_FLAG_DESTROYED) {
      Room_RemoveActiveInstance(room, in);
      FreeInstance(room, in, true);
    }
    in = next;
  }
  InstanceList& inactive = InactiveOf(room);
  for (int32_t i = 0; i < inactive.count;) {
    CInstance* in = inactive.items[i];
    if (in->instanceFlags & INSTANCE_FLAG_DESTROYED) {
      inactive.Remove(in);
      FreeInstance(room, in, false);
    } else {
      ++i;
    }
  }
  if (rebuild) CollisionTree_Rebuild(false);
}

void Room_ApplyActivationChanges(CRoom* room) {
  g_listsChanged = false;
  if (!room) return;
  InstanceList& inactive = InactiveOf(room);
  // Deactivated and reactivated again before the flush: the instance still moves, to the end of
  // the active list.
  InstanceList& queue = Instance_ActivationQueue();
  for (int32_t i = 0; i < queue.count; ++i) {
    CInstance* in = queue.items[i];
    if (in->instanceFlags & (INSTANCE_FLAG_DEACTIVATED | kInstanceFlagInactiveInRoom)) continue;
    Room_RemoveActiveInstance(room, in);
    Room_AddActiveInstance(room, in);
  }
  for (int32_t i = 0; i < inactive.count;) {
    CInstance* in = inactive.items[i];
    if (in->instanceFlags & INSTANCE_FLAG_DEACTIVATED) {
      ++i;
      continue;
    }
    inactive.Remove(in);
    Instance_ActivationQueue().Remove(in);
    in->instanceFlags &= ~kInstanceFlagInactiveInRoom;
    Room_AddActiveInstance(room, in);
    if (in->object) CObject::AddInstance(in->object, in);
    Layer_ReorderInstance(room, in);
  }
  for (CInstance* in = room->activeHead; in;) {
    CInstance* next = in->nextActive;
    // One the inactive list has no memory for stays in the active list, flagged, for the next
    // change of activations to move.
    if ((in->instanceFlags & INSTANCE_FLAG_DEACTIVATED) && inactive.Add(in)) {
      Room_RemoveActiveInstance(room, in);
      Instance_ActivationQueue().Remove(in);
      if (in->object) CObject::RemoveInstance(in->object, in);
      in->instanceFlags |= kInstanceFlagInactiveInRoom;
      Layer_ReorderInstance(room, in);
    }
    in = next;
  }
  Instance_ActivationQueue().Clear();
}

void Room_FlushDeferredLists(CRoom* room) {
  if (g_listsChanged || Instance_ActivationQueue().count > 0) Room_ApplyActivationChanges(room);
  InstanceList& changes = Instance_ObjectChanges();
  for (int32_t i = 0; i < changes.count; ++i) {
    changes.items[i]->FlushObjectChange();
    changes.items[i]->instanceFlags &= ~uint32_t(INSTANCE_FLAG_OBJECT_CHANGE_PENDING);
  }
  changes.count = 0;
  DepthChangedList& depth = Room_DepthChangedList();
  for (int32_t i = 0; i < depth.count; ++i) Layer_UpdateInstanceDepth(room, depth.items[i]);
  Room_ClearDepthChanges();
}

// ---- effect layers ----

bool Room_AddEffectLayer(CRoom* r, int32_t id) {
  for (int32_t i = 0; i < r->effectLayerCount; ++i)
    if (r->effectLayers[i] == id) return true;
  if (r->effectLayerCount == r->effectLayerCapacity &&
      !MM_GrowArray(r->effectLayers, r->effectLayerCapacity, r->effectLayerCapacity ? r->effectLayerCapacity * 2 : 1))
    return false;
  r->effectLayers[r->effectLayerCount++] = id;
  return true;
}

void Room_RemoveEffectLayer(CRoom* r, int32_t id) {
  for (int32_t i = 0; i < r->effectLayerCount; ++i)
    if (r->effectLayers[i] == id) {
      r->effectLayers[i] = r->effectLayers[--r->effectLayerCount];
      return;
    }
}

void Room_ClearEffectLayers(CRoom* r) { r->effectLayerCount = 0; }
