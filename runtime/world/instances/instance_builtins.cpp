// The game family's instance and game-control builtins (listed in game_builtins.cpp) and the
// direct entries compiled game code calls with typed arguments. The room changes are beside the
// rooms (runtime/world/rooms/room_builtins.cpp).
#include <algorithm>
#include <vector>

#include "runtime/clock/game_clock.h"
#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/net/rollback_services.h"
#include "runtime/world/collision/geometry.h"
#include "runtime/world/collision/instance_commands.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/game_builtin_routines.h"
#include "runtime/world/instances/game_builtins.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/game_save.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/world_hooks.h"

namespace {

void ResultInstanceRef(RValue& result, int32_t id) {
  RValue::FreeIfOwning(result);
  result.ConstructRefTyped(id, REFTYPE_INSTANCE);
  result.flags = 0;
}

// An instance that still exists: neither deleted nor waiting for destruction.
bool Exists(const CInstance* in) { return in && (in->instanceFlags & INSTANCE_GONE_MASK) == 0; }
bool IsDeactivated(const CInstance* in) { return Exists(in) && (in->instanceFlags & INSTANCE_FLAG_DEACTIVATED); }

// Activation by the activation builtins: queued for the room's flush (so the instance counts as
// active from now on) with its deactivated flag cleared. Without memory for the queue the
// instance stays deactivated.
void QueueActivation(CInstance* in) {
  InstanceList& queue = Instance_ActivationQueue();
  if (!queue.Contains(in) && !queue.Add(in)) return;
  in->SetDeactivated(false);
}

// The running room's active instances, followed, while activations wait, by the active ones of
// its inactive list. Rebuilt on every call (the callers change the flags it selects by).
std::vector<CInstance*>& ActiveList() {
  static std::vector<CInstance*> list;
  list.clear();
  for (CInstance* in = Room_FirstActive(); in; in = in->nextActive)
    if (Instance_IsActive(in)) list.push_back(in);
  if (Instance_ActivationQueue().count > 0) {
    const InstanceList& inactive = Instance_Deactivated();
    for (int32_t i = 0; i < inactive.count; ++i)
      if (Instance_IsActive(inactive.items[i])) list.push_back(inactive.items[i]);
  }
  return list;
}
// The deactivated instances that still exist: while activations wait those of the active list
// first, then those of the room's inactive list.
std::vector<CInstance*>& DeactivatedList() {
  static std::vector<CInstance*> list;
  list.clear();
  if (Instance_ActivationQueue().count > 0)
    for (CInstance* in = Room_FirstActive(); in; in = in->nextActive)
      if (IsDeactivated(in)) list.push_back(in);
  const InstanceList& inactive = Instance_Deactivated();
  for (int32_t i = 0; i < inactive.count; ++i)
    if (IsDeactivated(inactive.items[i])) list.push_back(inactive.items[i]);
  return list;
}

// A target that compiled code or a builtin gives: -1 self and -2 other when they exist and are
// active; anything else counted.
bool TargetExists(CInstance* self, CInstance* other, int32_t target) {
  if (target == TARGET_SELF || target == TARGET_OTHER) {
    CInstance* in = Instance_Of(target == TARGET_SELF ? self : other);
    return in && Instance_IsActive(in);
  }
  return Instance_AnyOf(target);
}

// The struct of instance_create_*'s fifth argument, or null (after the message for a value that
// is not a struct).
TdObjectBase* CreationStruct(int argc, RValue* args) {
  if (argc < 5) return nullptr;
  if (args[4].Kind() == VALUE_OBJECT && args[4].pObj) return args[4].pObj;
  Error_Report("argument 5 needs to be a struct");
  return nullptr;
}

}  // namespace

// ---- instances ----

void F_InstanceFind(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t target = TdGI32(args, 0), n = TdGI32(args, 1);
  Builtin_ResultReal(result, TARGET_NOONE);
  if (n < 0) return;
  CInstanceIterator it;
  int32_t k = 0;
  for (it.Begin(target, self, other, WALK_ACTIVE_ONLY); CInstance* in = it.Current(); it.Next()) {
    if (!Instance_Of(in) || !Instance_IsActive(in)) continue;
    if (k++ == n) {
      ResultInstanceRef(result, in->id);
      return;
    }
  }
}

void F_InstanceExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  Game_ResultFlag(result, false);
  if (argc < 1) return;
  const RValue& v = args[0];
  int32_t target;
  if (v.Kind() == VALUE_REF) {
    const int32_t type = RValue_RefType(v);
    if (type != REFTYPE_INSTANCE && type != REFTYPE_OBJECT) return;
    target = RValue_RefIndex(v);
  } else if (v.Kind() == VALUE_UNDEFINED || v.Kind() == VALUE_ARRAY) {
    return;
  } else {
    target = TdGI32(args, 0);
  }
  Game_ResultFlag(result, TargetExists(self, other, target));
}

void F_InstanceNumber(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t target = TdGI32(args, 0);
  if (target == TARGET_SELF || target == TARGET_OTHER) {
    Builtin_ResultReal(result, TargetExists(self, other, target) ? 1 : 0);
    return;
  }
  Builtin_ResultReal(result, Instance_Count(target));
}

// (x, y, depth, obj [, struct])
void F_InstanceCreateDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1);
  const int32_t depth = TdGI32(args, 2), object = TdGI32(args, 3);
  TdObjectBase* values = CreationStruct(argc, args);
  CInstance* in = Instance_CreateAtDepth(object, x, y, depth, nullptr, values);
  ResultInstanceRef(result, in ? in->id : -1);
}

// (x, y, layer id or name, obj [, struct])
void F_InstanceCreateLayer(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1);
  const bool byName = argc > 2 && args[2].Kind() == VALUE_STRING;
  const char* name = byName ? TdGS(args, 2) : nullptr;
  const int32_t layer = byName ? -1 : TdGI32(args, 2);
  const int32_t object = TdGI32(args, 3);
  TdObjectBase* values = CreationStruct(argc, args);
  CInstance* in = byName ? Instance_CreateOnLayerName(object, x, y, name, nullptr, values)
                         : Instance_CreateOnLayerId(object, x, y, layer, nullptr, values);
  ResultInstanceRef(result, in ? in->id : TARGET_NOONE);
}

// (perform events): a new instance with the next id and a copy of the caller's state.
void F_InstanceCopy(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  const bool perform = TdGB(args, 0);
  Builtin_ResultReal(result, -1);
  if (!Room_Running()) return;
  CInstance* source = Instance_Of(self);
  if (!source) {
    Error_Report("instance_copy : source is not an instance");
    return;
  }
  CInstance* copy =
      Room_CreateInstanceAtDepth(g_RunRoom, source->x, source->y, int32_t(source->depth), source->objectIndex);
  if (!copy) return;
  // The copy keeps its own id, layer and the flags that say which engine lists hold it.
  constexpr uint32_t kListFlags = INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_COLLISION_TREE |
                                  INSTANCE_FLAG_OBJECT_CHANGE_PENDING | INSTANCE_FLAG_ACTIVATION_PENDING |
                                  0x80000000u;
  const int32_t id = copy->id, layer = copy->layerId;
  const uint32_t listFlags = copy->instanceFlags & kListFlags;
  const bool whole = copy->CopyFrom(source, true);
  copy->id = id;
  copy->layerId = layer;
  copy->instanceFlags = (copy->instanceFlags & ~(kListFlags | INSTANCE_FLAG_CREATED)) | listFlags;
  if (!whole) {
    // Without memory for every variable there is no copy: it goes as a destroyed instance does,
    // with no event of its own run.
    copy->instanceFlags |= INSTANCE_FLAG_DESTROYED;
    Room_NoteInstanceDeleted();
    return;
  }
  copy->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  copy->MarkCollisionDirty();
  if (perform) {
    Perform_Event(copy, copy, EVENT_PRECREATE, 0);
    Perform_Event(copy, copy, EVENT_CREATE, 0);
  }
  // (A copy whose Create event debugger code without memory cut short is not whole.)
  if (!MemoryManager_MeterHasRefused()) copy->instanceFlags |= INSTANCE_FLAG_CREATED;
  ResultInstanceRef(result, id);
}

// (obj, perform events). A managed instance keeps its object while the rollback layer forbids
// changes to managed objects.
void F_InstanceChange(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const int32_t object = TdGI32(args, 0);
  const bool perform = TdGB(args, 1);
  if (g_ManagedReadOnlyDepth > 0 && self &&
      reinterpret_cast<TdObjectBase*>(self)->objectKind == OBJECT_KIND_INSTANCE) {
    const CObject* own = Object_FindByIndex(self->objectIndex);
    if (own && (own->flags & OBJECT_MANAGED)) {
      Error_Report("Unable to change managed object: %s", g_ManagedReadOnlyReason);
      return;
    }
  }
  Instance_Change(reinterpret_cast<TdObjectBase*>(self), object, perform);
}

// ([target = self], [run the Destroy event = true])
void F_InstanceDestroy(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
  const int32_t target = argc > 0 ? TdGI32(args, 0) : TARGET_SELF;
  const bool runEvent = argc > 1 ? TdGB(args, 1) : true;
  Instance_DestroyTarget(self, other, target, runEvent, false);
}

// (n): the id of the running room's n-th active instance, -4 past the end.
void F_InstanceIdGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t n = TdGI32(args, 0);
  Builtin_ResultReal(result, TARGET_NOONE);
  if (n < 0) return;
  CInstance* in = Room_FirstActive();
  for (int32_t i = 0; i < n && in; ++i) in = in->nextActive;
  if (in) Builtin_ResultReal(result, in->id);
}

void F_InstanceDeactivateAll(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const bool notMe = TdGB(args, 0);
  for (CInstance* in : ActiveList()) in->Deactivate();
  CInstance* me = Instance_Of(self);
  if (notMe && Exists(me)) me->Activate();
}

void F_InstanceDeactivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t target = TdGI32(args, 0);
  CInstanceIterator it;
  for (it.Begin(target, self, other, WALK_ACTIVE_ONLY); CInstance* in = it.Current(); it.Next())
    if (Instance_Of(in) && Instance_IsActive(in)) in->Deactivate();
}

// (left, top, width, height, inside, notme): deactivates the instances on the chosen side.
void F_InstanceDeactivateRegion(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const float left = TdGF(args, 0), top = TdGF(args, 1), width = TdGF(args, 2), height = TdGF(args, 3);
  const bool inside = TdGB(args, 4), notMe = TdGB(args, 5);
  const float right = left + width, bottom = top + height;
  for (CInstance* in : ActiveList()) {
    in->RefreshBBox(true);
    const bool outside =
        in->bboxTop > bottom || top > in->bboxBottom || in->bboxLeft > right || left > in->bboxRight;
    if (outside != inside) in->Deactivate();
  }
  CInstance* me = Instance_Of(self);
  if (notMe && Exists(me) && (me->instanceFlags & INSTANCE_FLAG_DEACTIVATED)) me->Activate();
}

void F_InstanceActivateAll(RValue&, CInstance*, CInstance*, int, RValue*) {
  for (CInstance* in : DeactivatedList()) QueueActivation(in);
}

void F_InstanceActivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  Game_InstanceActivateObject(self, other, TdGI32(args, 0));
}

void F_InstanceActivateRegion(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const ActivationRegion region{TdGF(args, 0), TdGF(args, 1), TdGF(args, 2), TdGF(args, 3), TdGB(args, 4)};
  for (CInstance* in : DeactivatedList()) Instance_InRegionTest(in, region);
}

// ---- the game ----

// Whole-game saves and loads (runtime/world/rooms/game_save.h); a load waits for the next frame.
void F_GameSave(RValue&, CInstance*, CInstance*, int, RValue* args) { Game_Save(TdGS(args, 0)); }
void F_GameLoad(RValue&, CInstance*, CInstance*, int, RValue* args) { Game_QueueLoad(TdGS(args, 0)); }
void F_GameSaveBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultBool(result, false);
  Builtin_ResultBool(result, Game_SaveToBuffer(TdGI32(args, 0)));
}
void F_GameLoadBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultBool(result, false);
  Builtin_ResultBool(result, Game_QueueLoadBuffer(TdGI32(args, 0)));
}
// (working directory, launch parameters)
void F_GameChange(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const char* folder = TdGS(args, 0);
  const char* parameters = TdGS(args, 1);
  if (auto f = World_Hooks().changeGame) f(folder, parameters);
}
// In slices, so that code run under a time bound (a debugger's watch) is not held past it.
void F_Sleep(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int64_t ms = TdGI32(args, 0);
  if (ms <= 0) return;
  MeteredWork_Wait(ms, [](int32_t slice) {
    Timing_SleepPlain(int64_t(slice) * 1000);
    return false;
  });
}
void F_SchedulerResolutionSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t ms = TdGI32(args, 0);
  Runner_SetSchedulerResolution(ms);
}
void F_SchedulerResolutionGet(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Builtin_ResultReal(result, Runner_GetSchedulerResolution());
}

// ---- direct entries ----

void Game_InstanceActivateObject(CInstance* self, CInstance* other, int32_t target) {
  if (target == TARGET_SELF || target == TARGET_OTHER) {
    CInstance* in = Instance_Of(target == TARGET_SELF ? self : other);
    if (Exists(in)) QueueActivation(in);
    return;
  }
  if (target == TARGET_ALL) {
    for (CInstance* in : DeactivatedList()) QueueActivation(in);
    return;
  }
  if (target >= 100000) {
    CInstance* in = CInstance_FindById(target);
    if (IsDeactivated(in)) QueueActivation(in);
    return;
  }
  for (CInstance* in : DeactivatedList())
    if (Instance_IsOfObject(in, target)) QueueActivation(in);
}

void Game_InstanceDestroy(CInstance* self, CInstance* other, int argc, RValue* args) {
  const int32_t target = argc > 0 ? RValue_ToInt32(&args[0]) : TARGET_SELF;
  const bool runEvent = argc > 1 ? RValue_ToBool(&args[1]) : true;
  Instance_DestroyTarget(self, other, target, runEvent, false);
}

int32_t Game_InstanceExists(CInstance* self, CInstance* other, int32_t target) {
  if (target == TARGET_SELF || target == TARGET_OTHER) return TargetExists(self, other, target) ? 1 : 0;
  return Instance_Count(target);
}

void Game_MotionSet(CInstance* inst, float direction, float speed) {
  if (CInstance* in = Instance_Of(inst)) {
    in->SetDirection(direction);
    in->SetSpeed(speed);
  }
}

void Game_MoveSnap(CInstance* inst, float hsnap, float vsnap) {
  if (CInstance* in = Instance_Of(inst)) in->MoveSnap(hsnap, vsnap);
}

