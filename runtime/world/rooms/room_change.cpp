// Room change requests and the room end and room start sequences the frame loop runs between
// frames, with persistent rooms kept and persistent instances carried from room to room.
#include "runtime/world/rooms/room_change.h"

#include "runtime/code/code_unit.h"
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/core/console.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/objects/gc.h"
#include "runtime/data/general_info.h"
#include "runtime/particles/particles.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_internal.h"
#include "runtime/world/world_hooks.h"
#include "runtime/world/physics/physics.h"
#include "runtime/physics/physics_world.h"

namespace {
int32_t g_request = kRoomRequestNone;

enum : int32_t { kOtherGameStart = 2, kOtherGameEnd = 3, kOtherRoomStart = 4, kOtherRoomEnd = 5 };

void FlushAndPurge() {
  if (!g_RunRoom) return;
  Room_FlushDeferredLists(g_RunRoom);
  Room_PurgeDestroyedInstances(g_RunRoom, false);
}

void RunCode(CInstance* self, CCode* code) {
  if (!code) return;
  RValue result;
  result.v64 = 0;
  result.ConstructUndefined();
  Exception_RunGuarded([&] { Code_Execute(self, self, code, &result, 0); });
  RValue::FreeIfOwning(result);
}

// A placed instance's own code runs after its object's event of the same stage (PreCreate or
// Create); an error it raises names that event and the instance's object.
void RunInstanceCode(CInstance* in, CCode* code, int32_t eventType) {
  if (!code) return;
  ErrorEventScope errors(eventType, 0, in->objectIndex);
  RunCode(in, code);
}

// The room creation code runs with a new empty struct as self; the struct is dropped afterwards.
// An error it raises names the room.
void RunRoomCreationCode(CCode* code, int32_t roomIndex) {
  if (!code) return;
  ErrorEventContext& errors = Error_EventContext();
  const ErrorEventContext savedErrors = errors;
  errors.eventType = -2;
  errors.roomIndex = roomIndex;
  RValue scope;
  scope.v64 = 0;
  scope.ConstructUndefined();
  TdObjectBase* self = Core_Hooks().createStruct(&scope);
  if (!self) return;  // no memory for its self (reported): the code does not run
  EventContext& ctx = Event_Context();
  const EventContext saved = ctx;
  ctx.eventObject = -1;
  ctx.eventType = -2;
  ctx.eventNumber = -1;
  GC_PushRoot(self);
  RunCode(reinterpret_cast<CInstance*>(self), code);
  GC_PopRoots(1);
  ctx = saved;
  errors = savedErrors;
}

void FreeCarried() {
  for (CarriedInstance& c : Room_Carried()) MM_FREE(c.layerName);
  Room_Carried().clear();
}

// The live instances of a room that stays kept leave the object lists and the id table until the
// room is entered again.
void PutAway(CRoom* room) {
  for (CInstance* in = room->activeHead; in; in = in->nextActive) {
    if (in->object) CObject::RemoveInstance(in->object, in);
    Instance_IdTableRemove(in);
  }
  InstanceList& inactive = Instance_Deactivated();
  if (!room->keptInactive) room->keptInactive = new InstanceList;
  for (int32_t i = 0; i < inactive.count; ++i) Instance_IdTableRemove(inactive.items[i]);
  // Into the room's own list, which is empty while the room is current (TakeBack empties it,
  // and the current room's deactivated instances go to the world's list): the block itself
  // moves, so nothing is allocated and nothing can fail.
  room->keptInactive->TakeAll(inactive);
  Room_SetInactiveOwner(nullptr);
}

void TakeBack(CRoom* room) {
  Room_SetInactiveOwner(room);
  for (CInstance* in = room->activeHead; in; in = in->nextActive) {
    if (in->object) CObject::AddInstance(in->object, in);
    Instance_IdTableAdd(in);
    in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_IN_COLLISION_TREE);
    in->MarkCollisionDirty();
  }
  InstanceList& inactive = Instance_Deactivated();
  inactive.Clear();
  if (room->keptInactive) {
    for (int32_t i = 0; i < room->keptInactive->count; ++i) Instance_IdTableAdd(room->keptInactive->items[i]);
    inactive.TakeAll(*room->keptInactive);  // into the empty list: nothing is allocated
    room->keptInactive->Clear();
  }
  CollisionTree_Rebuild(false);
}

void Arrive(CRoom* room) {
  for (CarriedInstance& c : Room_Carried()) {
    CInstance* in = c.inst;
    CLayer* l = c.layerName ? Layer_FindByName(room, c.layerName) : nullptr;
    in->layerId = l ? l->id : -1;
    in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_ON_LAYER);
    CInstance* same = CInstance_FindById(in->id);
    if (same && same != in) {
      // A kept room still holds this instance: it takes over the carried one's state.
      same->CopyFrom(in, false);
      same->instanceFlags |= INSTANCE_FLAG_ARRIVED;
      Physics_ReleaseBody(in);
      GCObjectContainer_Remove(in);
      continue;
    }
    Room_AddActiveInstance(room, in);
    if (in->object) CObject::AddInstance(in->object, in);
    Instance_IdTableAdd(in);
    in->MarkCollisionDirty();
    in->instanceFlags |= INSTANCE_FLAG_ARRIVED;
  }
  FreeCarried();
}

}  // namespace

int32_t& Room_PendingRequest() { return g_request; }

int32_t& Room_TransitionKind() { return g_TransitionKind; }
bool Room_ChangePending() { return g_request != kRoomRequestNone; }
bool Room_GameEndRequested() { return g_request == kRoomRequestEnd; }

void Room_Goto(int32_t index) {
  if (g_request == kRoomRequestAbort || g_request == kRoomRequestEnd) {
    DebugConsole().Output("Unable to change room when exiting the game\n");
    return;
  }
  g_TransitionKind = 0;
  g_request = index;
  if (!Room_Exists(index)) {
    g_request = kRoomRequestAbort;
    Error_Report("Unexisting room number: %d", index);
  }
}

void Room_GotoNext() {
  if (g_CurrentRoomIndex == Room_Last()) {
    g_request = kRoomRequestAbort;
    Error_Report("Moving to next room after the last room.");
    return;
  }
  Room_Goto(Room_Next(g_CurrentRoomIndex));
}

void Room_GotoPrevious() {
  if (g_CurrentRoomIndex == Room_First()) {
    g_request = kRoomRequestAbort;
    Error_Report("Moving to previous room before the first room.");
    return;
  }
  Room_Goto(Room_Previous(g_CurrentRoomIndex));
}

void Game_RequestRestart() { g_request = kRoomRequestRestart; }
void Game_RequestEnd() { g_request = kRoomRequestEnd; }

void Room_SetCurrent(CRoom* room, int32_t index) {
  Room_SetRunning(room);
  g_CurrentRoomIndex = index;
}

void Room_EndRoom(bool gameEnd) {
  CRoom* room = g_RunRoom;
  if (!room) return;
  const bool newer = GeneralInfo_Get().newerBehaviour;
  if (newer) {
    for (const RoomView& v : room->views)
      if (CCamera* c = CCameraManager::FindById(v.camera)) c->persistent = room->persistent;
    CCameraManager::ReleaseRoomCameras();
  }
  FlushAndPurge();
  // Requests made by Room End and Game End are discarded.
  const int32_t request = g_request;
  g_request = kRoomRequestNone;
  if (auto hook = World_Hooks().effectLayerHook) hook("room_end", room, false);
  Perform_Event_All(EVENT_OTHER, kOtherRoomEnd);
  if (gameEnd) {
    Perform_Event_All(EVENT_OTHER, kOtherGameEnd);
    Room_CleanUpPersistentInstances(room);
  }
  g_request = request;
  FlushAndPurge();
  Physics_EndRoom(room);
  if (!gameEnd) {
    FreeCarried();
    for (CInstance* in = room->activeHead; in; in = in->nextActive) {
      if ((in->instanceFlags & 0x100043u) != INSTANCE_FLAG_PERSISTENT) continue;
      CLayer* l = Layer_FindById(room, in->layerId);
      Room_Carried().push_back(
          CarriedInstance{in, l && !l->dynamic && l->name ? MemoryManager_StrDup(l->name) : nullptr});
    }
    for (const CarriedInstance& c : Room_Carried()) Room_RemoveInstance(room, c.inst, true, true);
  }
  ParticleSystem_RoomEnd();  // the room's particle systems leave with it or wait for the next
  if (room->persistent && !gameEnd) {
    PutAway(room);
    Layer_ReleaseRoom(room);
    CollisionTree_Reset();
  } else {
    Layer_ReleaseRoom(room);
    for (int32_t i = 0; i < Room_LiveSlotCount(); ++i)
      if (Room_GetLive(i) == room) Room_TakeLive(i);
    Room_Delete(room);
  }
  Room_SetRunning(nullptr);
}

bool Room_StartRoom(int32_t index, bool gameStart) {
  CRoom* asset = Room_GetByIndex(index);
  CRoom* kept = Room_GetLive(index);
  if (!asset && !kept) return false;
  Effect_Clear();  // the legacy effects' particles do not carry over
  g_request = kRoomRequestNone;
  g_CurrentRoomIndex = index;
  const bool fresh = kept == nullptr;
  CRoom* room = kept;
  if (kept) {
    Room_SetRunning(kept);
    TakeBack(kept);
  } else {
    room = Room_New();
    Room_SetLive(index, room);
    Instance_Deactivated().Clear();
    Room_SetInactiveOwner(room);
    Room_CopyFrom(room, asset, false, true);
    Room_SetRunning(room);
  }
  if (GeneralInfo_Get().newerBehaviour) CCameraManager::PrepareRoom();
  Arrive(room);
  Room_InstantiateLayers(room);
  ParticleSystem_RoomStart();  // carried particle systems find their layers
  View_FitWindowToRoom();
  if (fresh) {
    for (int32_t i = 0; i < room->createdPlacedCount; ++i) {
      CInstance* in = CInstance_FindById(room->createdPlaced[i]);
      if (!in) continue;
      if (in->instanceFlags & INSTANCE_FLAG_ARRIVED) {
        in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_ARRIVED);
        continue;
      }
      if (in->instanceFlags & INSTANCE_GONE_MASK) continue;
      Perform_Event(in, in, EVENT_PRECREATE, 0);
      RunInstanceCode(in, in->preCreationCode, EVENT_PRECREATE);
      Perform_Event(in, in, EVENT_CREATE, 0);
      RunInstanceCode(in, in->creationCode, EVENT_CREATE);
      in->instanceFlags |= INSTANCE_FLAG_CREATED;
    }
    MM_FREE(room->createdPlaced);
    room->createdPlaced = nullptr;
    room->createdPlacedCount = 0;
  }
  FlushAndPurge();
  if (gameStart) {
    Perform_Event_All(EVENT_OTHER, kOtherGameStart);
    FlushAndPurge();
  }
  if (fresh) RunRoomCreationCode(room->creationCode, index);
  Perform_Event_All(EVENT_OTHER, kOtherRoomStart);
  if (auto hook = World_Hooks().effectLayerHook) hook("room_start", room, false);
  FlushAndPurge();
  return true;
}

bool Room_ChangeBetweenFrames() {
  const int32_t request = g_request;
  if (request == kRoomRequestNone) return true;
  if (request == kRoomRequestEnd || request == kRoomRequestAbort) return false;
  if (request == kRoomRequestRestart) {
    Room_EndGame();
    return Room_StartRoom(Room_First(), true);
  }
  if (GeneralInfo_Get().newerBehaviour)
    DebugConsole().Output("Room switch from %s to %s\n", Room_GetName(g_CurrentRoomIndex), Room_GetName(request));
  if (Debug_NotificationsEnabled())
    Debug_QueueMessage(2, "Room switch from %s to %s", Room_GetName(g_CurrentRoomIndex), Room_GetName(request));
  Room_EndRoom(false);
  return Room_StartRoom(request, false);
}

void Room_EndGame() {
  Room_EndRoom(true);
  FreeCarried();
  Room_FreeLiveRooms();
  g_CurrentRoomIndex = -1;
}
