// The life of an instance: its object settings, creation with PreCreate and Create, destruction
// with Destroy and CleanUp, change of object (the lists follow at the deferred flush), copying,
// deactivation, and performing an event on it.
#include "runtime/world/instances/instance_life.h"

#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/general_info.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/world_hooks.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/world/physics/physics.h"

int64_t g_EventPhaseCounter = 0;

namespace {

// Whether an object a caller holds as an instance is one (self may be a struct inside `with`);
// read through the object base, before any instance member is touched.
bool IsInstance(const void* obj) {
  return obj && static_cast<const TdObjectBase*>(obj)->objectKind == OBJECT_KIND_INSTANCE;
}

// The part of every creation after the room made the instance.
CInstance* FinishCreation(CInstance* in, TdObjectBase* sequenceInstance, TdObjectBase* structValue) {
  if (!in) return nullptr;
  if (sequenceInstance) {
    in->instanceFlags |= INSTANCE_FLAG_FROM_SEQUENCE | INSTANCE_FLAG_IN_SEQUENCE | INSTANCE_FLAG_SEQUENCE_OWNED;
    in->sequenceInstance = sequenceInstance;
    GC_WriteBarrier(in, sequenceInstance);
  }
  Perform_Event(in, in, EVENT_PRECREATE, 0);
  if (structValue) Instance_ApplyStruct(in, structValue);
  Perform_Event(in, in, EVENT_CREATE, 0);
  // Debugger code whose memory ran out stopped the event part way: that instance is not whole,
  // and the run's take-back destroys it however it is named.
  if (!MemoryManager_MeterHasRefused()) in->instanceFlags |= INSTANCE_FLAG_CREATED;
  return in;
}

bool ObjectMissing(int32_t objectIndex) {
  if (Object_Exists(objectIndex)) return false;
  Error_Report("Creating instance for non-existing object: %d", objectIndex);
  return true;
}



}  // namespace

// ---- object settings ----
void CInstance::SetSolid(bool on) {
  if (on) {
    instanceFlags |= INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY;
    MarkCollisionDirty();
    return;
  }
  instanceFlags &= ~uint32_t(INSTANCE_FLAG_SOLID);
  if (!CollisionTree_AllObjects() && !(object && (object->flags & (OBJECT_HAS_COLLISIONS | OBJECT_TREE_POPULATED))))
    RemoveFromCollisionTree();
}

void CInstance::SetObjectIndex(int32_t index, bool add) {
  objectIndex = index == -1 ? 0 : index;
  if (object) CObject::RemoveInstance(object, this);
  object = Object_FindByIndex(objectIndex);
  // A dirty box waits in the refresh list the queries of its object read.
  CollisionTree_RefreshList().Follow(this);
  if (!object) return;
  if (add) CObject::AddInstance(object, this);
  maskIndex = object->mask;
  depth = float(object->depth);
  SetSolid((object->flags & OBJECT_SOLID) != 0);
  Instance_SetFlag(this, INSTANCE_FLAG_VISIBLE, (object->flags & OBJECT_VISIBLE) != 0);
  Instance_SetFlag(this, INSTANCE_FLAG_PERSISTENT, (object->flags & OBJECT_PERSISTENT) != 0);
  SetSpriteIndex(object->sprite);
  Instance_SetFlag(this, INSTANCE_FLAG_MANAGED, (object->flags & OBJECT_MANAGED) != 0);
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
}

CInstance* Instance_Construct(float x, float y, int32_t id, int32_t objectIndex) {
  auto* in = new CInstance(x, y, id, -1);
  if (!in) return nullptr;
  // Once the instance exists, the world's indexes of it (its object's lists) are the runtime's
  // own: made whatever bound the allocation meter holds, so that no list lacks it.
  MemoryMeterGrant grant;
  in->instanceFlags = INSTANCE_FLAG_DRAWN_BY_SEQUENCE;
  in->eventStamp = g_EventPhaseCounter;
  in->UpdateSimpleDrawFlag();
  in->SetObjectIndex(objectIndex, true);
  // Storage for the variables earlier instances of the object assigned; the layout stays with the
  // instance through an object change (it only places values).
  in->UseLayout(MemberLayout_ForObject(in->objectIndex));
  return in;
}

// ---- creation ----
CInstance* Instance_CreateAtDepth(int32_t objectIndex, float x, float y, int32_t depth, TdObjectBase* sequenceInstance,
                                  TdObjectBase* structValue) {
  if (ObjectMissing(objectIndex)) return nullptr;
  if (!Room_Running()) return nullptr;
  return FinishCreation(Room_CreateInstanceAtDepth(g_RunRoom, x, y, depth, objectIndex), sequenceInstance,
                        structValue);
}

CInstance* Instance_CreateOnLayerId(int32_t objectIndex, float x, float y, int32_t layerId,
                                    TdObjectBase* sequenceInstance, TdObjectBase* structValue) {
  if (ObjectMissing(objectIndex)) return nullptr;
  if (!Room_Running()) return nullptr;
  CLayer* layer = Layer_FindById(g_RunRoom, layerId);
  if (!layer) {
    DebugConsole().Output("Specified layer does not exist\n");
    return nullptr;
  }
  return FinishCreation(Room_CreateInstanceOnLayer(g_RunRoom, x, y, layer, objectIndex), sequenceInstance,
                        structValue);
}

CInstance* Instance_CreateOnLayerName(int32_t objectIndex, float x, float y, const char* layerName,
                                      TdObjectBase* sequenceInstance, TdObjectBase* structValue) {
  if (ObjectMissing(objectIndex)) return nullptr;
  if (!Room_Running()) return nullptr;
  CLayer* layer = layerName ? Layer_FindByName(g_RunRoom, layerName) : nullptr;
  if (!layer) {
    Error_Report("instance_create_layer :: specified layer \"%s\" does not exist", layerName ? layerName : "");
    return nullptr;
  }
  return FinishCreation(Room_CreateInstanceOnLayer(g_RunRoom, x, y, layer, objectIndex), sequenceInstance,
                        structValue);
}

void Instance_ApplyStruct(CInstance* in, TdObjectBase* st) {
  MemberMap* map = st ? st->Members() : nullptr;
  auto setVariable = World_Hooks().setVariable;
  if (!map || !setVariable) return;
  for (int32_t i = 0; i < map->capacity; ++i) {
    const MemberMapEntry& e = map->entries[i];
    if (e.hash == 0) continue;
    RValue value = *e.slot;  // a counted copy: the assignment may grow the struct's map
    if (!setVariable(in, e.key, &value)) continue;
    RValue* mine = in->FindOwnMember(e.key);
    if (!mine || !Object_IsMethodValue(*mine)) continue;
    auto* method = static_cast<CScriptRef*>(mine->pObj);
    if (method->boundSelf.Kind() != VALUE_OBJECT || method->boundSelf.pObj != st) continue;
    // A method bound to the struct is bound to the new instance, in both places (neither, without
    // memory for the instance's copy).
    auto* copy = new CScriptRef();
    if (!copy) continue;
    copy->codeRecord = method->codeRecord;
    copy->builtinRoutine = method->builtinRoutine;
    copy->scriptRoutine = method->scriptRoutine;
    copy->methodName = method->methodName;
    copy->staticStruct = method->staticStruct;
    GC_PushRoot(copy);
    RValue::Assign(copy->callValue, method->callValue);
    RValue self;
    self.ConstructFromObject(in);
    self.flags = 0;
    RValue::Assign(copy->boundSelf, self);
    GC_PopRoots(1);
    if (copy->staticStruct) GC_WriteBarrier(copy, copy->staticStruct);
    GC_PushRoot(method);
    RValue::Assign(method->boundSelf, self);
    GC_PopRoots(1);
    RValue holder;
    holder.ConstructFromObject(copy);
    holder.flags = 0;
    GC_PushRoot(in);
    RValue::Assign(*mine, holder);
    GC_PopRoots(1);
  }
}

// ---- destruction ----
void Instance_Destroy(TdObjectBase* obj) {
  if (!IsInstance(obj)) {
    Error_Report("not an instance");
    return;
  }
  static_cast<CInstance*>(obj)->Destroy();
}

void CInstance::Destroy() {
  if (instanceFlags & INSTANCE_FLAG_BEING_DESTROYED) return;  // once only
  instanceFlags |= INSTANCE_FLAG_BEING_DESTROYED;
  Perform_Event(this, this, EVENT_DESTROY, 0);
  Perform_Event(this, this, EVENT_CLEANUP, 0);
  instanceFlags |= INSTANCE_FLAG_DESTROYED;
  Room_NoteInstanceDeleted();
}

namespace {
// The room's active instances whose shape holds the point, in list order (taken before any
// event runs).
template <class Visit>
void ForEachAtPoint(float x, float y, Visit visit) {
  CInstanceIterator it;
  for (it.Begin(TARGET_ALL, nullptr, nullptr, WALK_ACTIVE_ONLY); CInstance* in = it.Current(); it.Next())
    if (in->CollisionPoint(x, y, true)) visit(in);
}
}  // namespace

void Instance_DestroyAtPoint(float x, float y) {
  ForEachAtPoint(x, y, [](CInstance* in) { in->Destroy(); });
}

// ---- change of object ----
void Instance_Change(TdObjectBase* obj, int32_t objectIndex, bool perform) {
  if (!Object_Exists(objectIndex)) {
    Error_Report("Asking to change into non-existing object: %d", objectIndex);
    return;
  }
  if (!IsInstance(obj)) {
    Error_Report("not an instance");
    return;
  }
  auto* in = static_cast<CInstance*>(obj);
  if (objectIndex == in->objectIndex) return;
  // The change waits in a list for the end of the step: without memory for it the instance stays
  // what it is (asked first, so that no event runs for a change that cannot be made).
  InstanceList& changes = Instance_ObjectChanges();
  auto unchanged = [&] {
    Error_Report("Out of memory: unable to change instance %d into object %d", in->id, objectIndex);
  };
  if (!changes.Contains(in) && !changes.ReserveOne()) return unchanged();
  if (!perform) {
    if (!in->ChangeObject(objectIndex)) unchanged();
    return;
  }
  if (!(in->instanceFlags & INSTANCE_FLAG_BEING_DESTROYED)) {
    Perform_Event(in, in, EVENT_DESTROY, 0);
    Perform_Event(in, in, EVENT_CLEANUP, 0);
  }
  if (!in->ChangeObject(objectIndex)) return unchanged();
  Perform_Event(in, in, EVENT_PRECREATE, 0);
  Perform_Event(in, in, EVENT_CREATE, 0);
}

void Instance_ChangeAtPoint(float x, float y, int32_t objectIndex, bool perform) {
  if (!Object_Exists(objectIndex)) {
    Error_Report("Asking to change into non-existing object: %d", objectIndex);
    return;
  }
  ForEachAtPoint(x, y, [&](CInstance* in) { Instance_Change(in, objectIndex, perform); });
}

bool CInstance::ChangeObject(int32_t index) {
  if (!Instance_ObjectChanges().Contains(this) && !Instance_ObjectChanges().Add(this)) return false;
  instanceFlags |= INSTANCE_FLAG_OBJECT_CHANGE_PENDING;
  objectIndex = index;
  if (!previousObject) previousObject = object;
  object = Object_FindByIndex(index);
  CollisionTree_RefreshList().Follow(this);
  if (!object) return true;
  maskIndex = object->mask;
  const bool newer = GeneralInfo_Get().newerBehaviour;
  if (!newer) depth = float(object->depth);
  SetSolid((object->flags & OBJECT_SOLID) != 0);
  Instance_SetFlag(this, INSTANCE_FLAG_VISIBLE, (object->flags & OBJECT_VISIBLE) != 0);
  Instance_SetFlag(this, INSTANCE_FLAG_PERSISTENT, (object->flags & OBJECT_PERSISTENT) != 0);
  SetSpriteIndex(object->sprite);
  if (!newer) Room_QueueDepthChange(this);
  Physics_ResetBody(this);
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
  return true;
}

void CInstance::FlushObjectChange() {
  if (previousObject) CObject::RemoveInstance(previousObject, this);
  if (object) CObject::AddInstance(object, this);
  previousObject = nullptr;
}

// ---- copy ----
bool CInstance::CopyFrom(CInstance* src, bool addToObjectLists) {
  bool whole = true;
  if (object) CObject::RemoveInstance(object, this);
  lastFrameCount = -1;
  id = src->id;
  spriteIndex = src->spriteIndex;
  sequenceHead = src->sequenceHead;
  previousSequenceHead = src->previousSequenceHead;
  sequenceSpeedFactor = src->sequenceSpeedFactor;
  image_index = src->image_index;
  image_speed = src->image_speed;
  image_xscale = src->image_xscale;
  image_yscale = src->image_yscale;
  image_angle = src->image_angle;
  image_alpha = src->image_alpha;
  image_blend = src->image_blend;
  maskIndex = src->maskIndex;
  depth = src->depth;
  x = src->x, y = src->y, xstart = src->xstart, ystart = src->ystart;
  NotePlaceChanged();
  xprevious = src->xprevious, yprevious = src->yprevious;
  direction = src->direction, speed = src->speed, friction = src->friction;
  gravity_direction = src->gravity_direction, gravity = src->gravity;
  hspeed = src->hspeed, vspeed = src->vspeed;
  Instance_SetFlag(this, INSTANCE_FLAG_BBOX_DIRTY, (src->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0);
  if (instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) MarkCollisionDirty();
  bboxLeft = src->bboxLeft, bboxTop = src->bboxTop, bboxRight = src->bboxRight, bboxBottom = src->bboxBottom;
  objectIndex = src->objectIndex;
  object = src->object;
  CollisionTree_RefreshList().Follow(this);
  if (addToObjectLists && object) CObject::AddInstance(object, this);
  for (int i = 0; i < kInstanceAlarmCount; ++i) alarm[i] = src->alarm[i];
  if (const MemberMap* from = src->Members(); from && from->count > 0) {
    // Every variable, by the same ids (values copied with their references counted).
    GC_PushRoot(this);
    for (int32_t i = 0; i < from->capacity; ++i) {
      const MemberMapEntry& e = from->entries[i];
      if (e.hash == 0) continue;
      if (RValue* mine = FindOrAddOwnMember(e.key)) RValue::Assign(*mine, *e.slot);
      else whole = false;
    }
    GC_PopRoots(1);
  }
  instanceFlags = src->instanceFlags;
  if (const CInstancePathBlock* p = src->pathBlock) {
    CInstancePathBlock* b = GetOrCreatePathBlock();
    b->pathIndex = p->pathIndex;
    b->pathPosition = p->pathPosition < 0 ? 0 : (p->pathPosition > 1 ? 1 : p->pathPosition);
    b->pathSpeed = p->pathSpeed;
    b->pathScale = p->pathScale;
    b->pathOrientation = p->pathOrientation;
    b->pathEndAction = p->pathEndAction;
    b->pathPositionPrevious = p->pathPositionPrevious;
    b->timelineIndex = p->timelineIndex;
    b->timelinePrevPosition = p->timelinePrevPosition;
    b->timelinePosition = p->timelinePosition;
    b->timelineSpeed = p->timelineSpeed;
  }
  creationCode = src->creationCode;
  preCreationCode = src->preCreationCode;
  if (src->skeleton) {
    CSkeletonInstance* pose = src->skeleton->Clone();
    whole = whole && pose;
    SetSpriteSkeleton(pose);
  }
  delete maskSkeleton;
  maskSkeleton = src->maskSkeleton ? src->maskSkeleton->Clone() : nullptr;
  whole = whole && (maskSkeleton || !src->maskSkeleton);
  layerId = src->layerId;
  return whole;
}

// ---- activation ----
void CInstance::Activate() {
  if (instanceFlags & INSTANCE_FLAG_ACTIVATION_PENDING) Instance_ActivationQueue().Remove(this);
  const uint32_t before = instanceFlags;
  if (instanceFlags & INSTANCE_FLAG_DEACTIVATED) MarkCollisionDirty();
  instanceFlags &= ~uint32_t(INSTANCE_FLAG_DEACTIVATED);
  if (instanceFlags != before) Room_NoteListsChanged();
}

void CInstance::SetDeactivated(bool on) {
  const uint32_t before = instanceFlags;
  if (!on && (instanceFlags & INSTANCE_FLAG_DEACTIVATED)) MarkCollisionDirty();
  Instance_SetFlag(this, INSTANCE_FLAG_DEACTIVATED, on);
  if (instanceFlags != before) Room_NoteListsChanged();
}
