#include "runtime/shell/transitions.h"

#include <cstring>

#include "runtime/code/code_unit.h"
#include "runtime/code/game_state.h"
#include "runtime/core/console.h"
#include "runtime/core/gc.h"
#include "runtime/core/memory.h"
#include "runtime/core/object_classes.h"
#include "runtime/core/timing.h"
#include "runtime/data/game_data_services.h"
#include "runtime/data/general_info.h"
#include "runtime/objects/cobject.h"
#include "runtime/objects/collision_tree.h"
#include "runtime/objects/dispatch/event_dispatch.h"
#include "runtime/objects/event.h"
#include "runtime/objects/instance.h"
#include "runtime/objects/instance_walk.h"
#include "runtime/rooms/layer.h"
#include "runtime/rooms/room_services.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/frame_timing.h"
#include "runtime/shell/runner.h"

namespace {

// The instances carried from the room being left, each with the name of the layer it was on
// (a memory-manager copy, or null).
struct CarryEntry {
  CInstance* instance;
  char* layerName;
};
std::vector<CarryEntry> g_carry;
std::vector<CRoom*> g_rooms;
bool g_roomStarted = false;

constexpr int32_t kOtherGameStart = 2, kOtherGameEnd = 3, kOtherRoomStart = 4, kOtherRoomEnd = 5;
constexpr uint32_t kNotCarried = INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_DESTROY_PENDING;

void ClearCarry() {
  for (CarryEntry& e : g_carry) MM_FREE(e.layerName);
  g_carry.clear();
}

// Carried instances that will join no room leave every engine list (the collector frees them).
void DropCarried() {
  for (CarryEntry& e : g_carry) {
    e.instance->Unlink();
    Instance_IdTableRemove(e.instance);
  }
  ClearCarry();
}

// ---- the defaults of the room functions -----------------------------------------------------

int32_t NoRooms() { return 0; }
int32_t NoFirstRoom() { return -1; }

void PurgeDestroyed(CRoom* room, bool) {
  for (CInstance* i = room->activeHead; i;) {
    CInstance* next = i->nextActive;
    if (i->instanceFlags & INSTANCE_FLAG_DESTROYED) {
      Room_RemoveActiveInstance(room, i);
      room->RemoveInstanceFromLayer(i);
      i->Unlink();
      Instance_IdTableRemove(i);
    }
    i = next;
  }
}

void FreeRoom(CRoom* room) {
  for (CInstance* i = room->activeHead; i; i = i->nextActive)
    if (!(i->instanceFlags & INSTANCE_FLAG_DESTROYED)) Perform_Event_Object(i, i, i->objectIndex, EVENT_CLEANUP, 0);
  while (CInstance* i = room->activeHead) {
    Room_RemoveActiveInstance(room, i);
    room->RemoveInstanceFromLayer(i);
    i->Unlink();
    Instance_IdTableRemove(i);
  }
  Layer_FreeAll(room);
  MM_FREE(room->caption);
  delete room;
}

RoomFunctions g_functions;

void FlushAndPurge(CRoom* room, bool all) {
  Run_FlushDeferredLists();
  if (room && g_functions.purgeDestroyed) g_functions.purgeDestroyed(room, all);
}

// Performs an event on every active instance of the room (as the room's own list holds them),
// whatever room request waits.
void PerformOnAll(int32_t type, int32_t subtype) {
  const int32_t saved = g_PendingRoom;
  g_PendingRoom = ROOM_REQUEST_NONE;
  Perform_Event_All(type, subtype);
  g_PendingRoom = saved;
}

// The layer a carried instance joins: its layer's name found in the room, else a new layer of
// that name at the instance's depth; no name, no layer.
CLayer* LayerForCarried(CRoom* room, const CarryEntry& e) {
  if (!e.layerName) return nullptr;
  if (CLayer* l = Layer_FindByName(room, e.layerName)) return l;
  return Layer_Create(room, int32_t(e.instance->depth), e.layerName);
}

}  // namespace

RoomFunctions& Run_RoomFunctions() { return g_functions; }

void Run_ResetRoomFunctions() {
  g_functions = RoomFunctions{};
  g_functions.roomCount = NoRooms;
  g_functions.firstRoom = NoFirstRoom;
  g_functions.free = FreeRoom;
  g_functions.purgeDestroyed = PurgeDestroyed;
}

std::vector<CRoom*>& Run_Rooms() { return g_rooms; }
int32_t Run_CarriedCount() { return int32_t(g_carry.size()); }

void Run_Start() {
  RunnerState& run = Runner_State();
  if (!run.running) {
    run.running = true;
    Run_StartGame();
  }
  run.waitingForDebugger = false;
  FrameLoopState& loop = Run_LoopState();
  loop.frameStartTime = loop.secondStart = Timing_Time();
  loop.fps = loop.framesThisSecond = 0;
  Runner_ProcessMessages();
  OutputConsole().Output("**********************************.\n");
  OutputConsole().Output("Entering main loop.\n");
  OutputConsole().Output("**********************************.\n");
  loop.previousBodyStart = Timing_Time();
}

void Run_StartGame() {
  OutputConsole().Output("Done g_EffectsManager.Init()\n");
  OutputConsole().Output("Done RenderStateManager\n");
  Object_BuildEventLists();
  OutputConsole().Output("Done ObjectLists\n");
  OutputConsole().Output("Done Extension_Initialize\n");
  const int32_t count = g_functions.roomCount ? g_functions.roomCount() : 0;
  if (int32_t(g_rooms.size()) < count) g_rooms.resize(size_t(count), nullptr);
  if (!g_carry.empty()) {
    // Instances still carried from a game that ended are not performed again.
    OutputConsole().Output("Doing Persistent Instances\n");
    OutputConsole().Output("Done Persistent Instances\n");
  }
  DropCarried();
  int32_t pending = g_PendingRoom;
  if (pending == ROOM_REQUEST_END_GAME || pending == ROOM_REQUEST_PAST_LAST) {
    DebugConsole().Output("Game ended before loading first room\n");
    Runner_State().running = false;
    return;
  }
  if (pending == ROOM_REQUEST_RESTART || pending == ROOM_REQUEST_NONE)
    pending = g_functions.firstRoom ? g_functions.firstRoom() : -1;
  OutputConsole().Output("About to startroom\n");
  Run_StartRoom(pending, true);
  if (g_PendingRoom >= 0) Run_SwitchRoom(g_PendingRoom);
}

void Run_EndRoom(bool gameEnd) {
  CRoom* room = g_RunRoom;
  if (!room) return;
  FlushAndPurge(room, true);
  PerformOnAll(EVENT_OTHER, kOtherRoomEnd);
  FlushAndPurge(room, true);
  if (gameEnd) {
    PerformOnAll(EVENT_OTHER, kOtherGameEnd);
    for (CInstance* i = room->activeHead; i; i = i->nextActive)
      if ((i->instanceFlags & INSTANCE_FLAG_PERSISTENT) && !(i->instanceFlags & INSTANCE_FLAG_DESTROYED))
        Perform_Event_Object(i, i, i->objectIndex, EVENT_CLEANUP, 0);
    FlushAndPurge(room, true);
  }
  if (Instance_ActivationQueue().count > 0 && g_functions.applyActivationChanges)
    g_functions.applyActivationChanges(room);

  // Persistent instances carry over, with the name of the layer they are on (automatically made
  // layers are not named again).
  ClearCarry();
  g_carry.reserve(10);
  for (CInstance* i = room->activeHead; i; i = i->nextActive) {
    if (!(i->instanceFlags & INSTANCE_FLAG_PERSISTENT) || (i->instanceFlags & kNotCarried)) continue;
    CLayer* layer = i->layerId >= 0 ? Layer_FindById(room, i->layerId) : nullptr;
    char* name = layer && !layer->dynamic && layer->name ? MemoryManager_StrDup(layer->name) : nullptr;
    g_carry.push_back({i, name});
  }
  // The carried instances leave the room's lists (they stay in their objects' lists and the id
  // table), so that neither keeping nor freeing the room touches them.
  for (CarryEntry& e : g_carry) {
    Room_RemoveActiveInstance(room, e.instance);
    room->RemoveInstanceFromLayer(e.instance);
  }
  FlushAndPurge(room, true);

  if (room->persistent) {
    // The room keeps its instances for a later visit, out of the object lists and the id table.
    for (CInstance* i = room->activeHead; i; i = i->nextActive) {
      if (i->instanceFlags & (INSTANCE_FLAG_PERSISTENT | kNotCarried)) continue;
      if (i->object) CObject::RemoveInstance(i->object, i);
      Instance_IdTableRemove(i);
    }
    if (g_functions.storeLayers) g_functions.storeLayers(room);
    CollisionTree_Reset();
  } else {
    if (g_functions.storeLayers) g_functions.storeLayers(room);
    if (g_CurrentRoomIndex >= 0 && g_CurrentRoomIndex < int32_t(g_rooms.size())) g_rooms[size_t(g_CurrentRoomIndex)] = nullptr;
    g_RunRoom = nullptr;
    if (g_functions.free) g_functions.free(room);
  }
  g_RunRoom = nullptr;
}

void Run_StartRoom(int32_t index, bool gameStart) {
  g_PendingRoom = ROOM_REQUEST_NONE;
  const int32_t count = g_functions.roomCount ? g_functions.roomCount() : 0;
  if (index < 0 || index >= count) {
    // No such room: the game runs without one.
    g_CurrentRoomIndex = -1;
    g_RunRoom = nullptr;
    DropCarried();
    return;
  }
  if (int32_t(g_rooms.size()) <= index) g_rooms.resize(size_t(index) + 1, nullptr);
  g_CurrentRoomIndex = index;
  CRoom* room = g_rooms[size_t(index)];
  const bool firstVisit = room == nullptr;
  std::vector<int32_t> creation;
  if (!firstVisit) {
    // A kept room: its instances come back into the object lists, the id table and the tree.
    for (CInstance* i = room->activeHead; i; i = i->nextActive) {
      if (i->object) CObject::AddInstance(i->object, i);
      Instance_IdTableAdd(i);
      i->instanceFlags &= ~uint32_t(INSTANCE_FLAG_IN_COLLISION_TREE);
      CollisionTree_InsertInstance(i);
    }
  } else {
    room = g_functions.build ? g_functions.build(index, &creation) : nullptr;
    if (!room) {
      g_CurrentRoomIndex = -1;
      g_RunRoom = nullptr;
      DropCarried();
      return;
    }
    g_rooms[size_t(index)] = room;
  }
  g_RunRoom = room;

  for (CarryEntry& e : g_carry) {
    CInstance* carried = e.instance;
    CLayer* layer = LayerForCarried(room, e);
    CInstance* existing = nullptr;
    for (CInstance* i = room->activeHead; i; i = i->nextActive)
      if (i->id == carried->id && i != carried) existing = i;
    CInstance* joined = carried;
    if (existing) {
      // A kept room revisited while its instance was carried: the kept one takes the state.
      room->RemoveInstanceFromLayer(existing);
      existing->CopyFrom(carried, false);
      joined = existing;
    } else {
      carried->nextActive = room->activeHead;
      room->activeHead = carried;
      ++room->activeCount;
      carried->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
      carried->MarkCollisionDirty();
    }
    joined->instanceFlags &= ~uint32_t(INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_COLLISION_TREE);
    joined->instanceFlags |= INSTANCE_FLAG_ARRIVED;
    joined->layerId = -1;
    if (layer) Layer_AddInstance(room, layer, joined);
  }
  ClearCarry();

  if (firstVisit) {
    for (int32_t id : creation) {
      CInstance* i = CInstance_FindById(id);
      if (!i) continue;
      if (i->instanceFlags & INSTANCE_FLAG_ARRIVED) {
        i->instanceFlags &= ~uint32_t(INSTANCE_FLAG_ARRIVED);
        continue;
      }
      if (i->instanceFlags & (INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DESTROY_PENDING)) continue;
      RValue ignored;
      Perform_Event(i, i, EVENT_PRECREATE, 0);
      if (i->preCreationCode) Code_Execute(i, i, i->preCreationCode, &ignored, 0);
      Perform_Event(i, i, EVENT_CREATE, 0);
      if (i->creationCode) Code_Execute(i, i, i->creationCode, &ignored, 0);
      RValue::FreeIfOwningNoThrow(ignored);
      i->instanceFlags |= INSTANCE_FLAG_CREATED;
    }
  }
  FlushAndPurge(room, false);
  if (gameStart) {
    Perform_Event_All(EVENT_OTHER, kOtherGameStart);
    FlushAndPurge(room, false);
  }
  if (firstVisit && g_functions.runCreationCode) {
    EventContext saved = Event_Context();
    Event_Context().eventObject = -1;
    Event_Context().eventType = -2;
    Event_Context().eventNumber = -1;
    TdObjectBase* self = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    GC_PushRoot(self);
    g_functions.runCreationCode(index, reinterpret_cast<CInstance*>(self));
    GC_PopRoots(1);
    Event_Context() = saved;
  }
  Perform_Event_All(EVENT_OTHER, kOtherRoomStart);
  FlushAndPurge(room, false);
  g_roomStarted = true;
}

void Run_SwitchRoom(int32_t index) {
  Run_EndRoom(false);
  Run_StartRoom(index, false);
}

void Run_EndGame() {
  Run_EndRoom(true);
  for (CRoom*& room : g_rooms) {
    if (room && g_functions.free) g_functions.free(room);
    room = nullptr;
  }
  g_rooms.clear();
  g_RunRoom = nullptr;
  g_CurrentRoomIndex = -1;
  CollisionTree_Reset();
}

void Game_Prepare() {
  if (GameData_Services().frameTimerMode) FrameTimer().SetFPS(GeneralInfo_Get().gameSpeed);
  g_Lives = -1;
  g_Score = 0;
  Run_LoopState().stepCounter = 0;
  g_TransitionKind = 0;
  g_CursorSprite = -1;
}

void Run_FreePersistentLists() { DropCarried(); }
