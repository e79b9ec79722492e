// The room record and the running room: the current room with its active-instance list, legacy
// backgrounds and views, the queue of depth changes, and the queries the rest of the world asks of
// the running room (runtime/world/rooms/room.h has the rooms' operations). Main thread only.
#pragma once
#include <cstdint>

#include "runtime/world/layers/room_layers.h"

class CInstance;
class CPhysicsWorld;
class IBuffer;
struct CCode;
struct CLayer;
struct CLayerElement;
struct InstanceList;
struct RoomData;
struct RoomTile;

struct RoomBackground {
  uint8_t visible, foreground;
  int32_t index;
  float x, y;
  uint8_t htiled, vtiled;
  float hspeed, vspeed, xscale, yscale;
  int32_t blend;
  float alpha;
};

struct RoomView {
  uint8_t visible;
  float xview, yview, wview, hview;
  int32_t xport, yport, wport, hport;
  float angle;
  int32_t hborder, vborder, hspeed, vspeed, object, surfaceId, camera;
};

constexpr int kRoomBackgroundSlots = 8;
constexpr int kRoomViews = 8;

struct CRoom {
  CInstance* activeHead = nullptr;  // linked through CInstance::nextActive
  int32_t activeCount = 0;
  char* caption = nullptr;  // owned (memory manager)
  int32_t width = 0, height = 0, speed = 0;
  bool persistent = false;
  int32_t colour = 0;
  bool showColour = false;
  bool viewsEnabled = false;
  RoomBackground backgrounds[kRoomBackgroundSlots] = {};
  RoomView views[kRoomViews] = {};
  CPhysicsWorld* physicsWorld = nullptr;
  RoomLayers layers;  // runtime/world/layers/layer.h

  // ---- the room proper (runtime/world/rooms/room.h has the operations) ----
  CInstance* activeTail = nullptr;
  char* name = nullptr;               // owned (memory manager)
  char* creationCodeText = nullptr;   // owned
  CCode* creationCode = nullptr;      // shared with the room asset
  bool clearViewBackground = false;
  bool clearDisplayBuffer = false;
  bool physicsEnabled = false;
  int32_t gravityX = 0, gravityY = 0;
  float pixelsToMetres = 0.1f;
  bool runtimeCreated = false;        // made by room_duplicate
  // The room's placed-instance and legacy-tile records (owned; every room has its own copy, so
  // editing one room's records never frees what another reads). Null in a room that has none.
  RoomData* data = nullptr;
  // Legacy tiles of the live room.
  RoomTile* tiles = nullptr;
  int32_t tileCount = 0, tileCapacity = 0, lastTileIndex = -1;
  // Ids of the instances made from the placed records, in creation order, until room start has
  // run their creation events.
  int32_t* createdPlaced = nullptr;
  int32_t createdPlacedCount = 0;
  // The deactivated instances of a kept (persistent, not running) room; while a room runs they
  // are the world's Instance_Deactivated().
  InstanceList* keptInactive = nullptr;
  // Layers of this room that carry an effect.
  int32_t* effectLayers = nullptr;
  int32_t effectLayerCount = 0, effectLayerCapacity = 0;

  // Layer operations that act on the room (layer.h has the rest).
  // Deletes the layer with every element on it, destroying the instances on it.
  void DeleteLayer(int32_t layerId);
  // Links the element into the layer (see the element order in layer.h) and into the id maps.
  void AddElementToLayer(CLayer* layer, CLayerElement* element, bool atTail);
  // Takes the element out of the maps and its layer, releases what it holds (destroying its
  // instance when asked) and returns it to its pool.
  void DeleteElement(CLayer* layer, CLayerElement* element, bool destroyInstance);
  // Unbinds the instance from the layer its `layer` names.
  void RemoveInstanceFromLayer(CInstance* inst);
};

// The current room (null before the first room and between rooms) and its index.
extern CRoom* g_RunRoom;
extern int32_t g_CurrentRoomIndex;
// Makes the room the running one (null: none) and writes its speed down to the game clock, which
// game_get_speed reads on a game run at its rooms' speed.
void Room_SetRunning(CRoom* room);

// Appends an instance to a room's active list and takes it out (list order kept).
void Room_AddActiveInstance(CRoom* room, CInstance* inst);
void Room_RemoveActiveInstance(CRoom* room, CInstance* inst);

// ---- the running room as the rest of the world reads it ----
// Whether a room runs.
inline bool Room_Running() { return g_RunRoom != nullptr; }
// The first instance of the running room's active list, linked through CInstance::nextActive;
// null when no room runs. (The deactivated ones are Instance_Deactivated().)
inline CInstance* Room_FirstActive() { return g_RunRoom ? g_RunRoom->activeHead : nullptr; }
// The running room's index, -1 when none runs.
inline int32_t Room_CurrentIndex() { return g_RunRoom ? g_CurrentRoomIndex : -1; }
// The running room's size; false without a room.
bool Room_RunningSize(int32_t* width, int32_t* height);
// Whether the running room is persistent / has its views enabled (false without a room).
inline bool Room_RunningPersistent() { return g_RunRoom && g_RunRoom->persistent; }
inline bool Room_RunningViewsEnabled() { return g_RunRoom && g_RunRoom->viewsEnabled; }

// A view of the running room as the outside-view events need it. In the newer behaviour the
// view's camera gives the four corners of what it shows, in room coordinates, in the order of
// clip space (-1, 1), (1, 1), (1, -1), (-1, -1); without a camera `hasCorners` is false.
struct RoomViewShape {
  bool visible = false;
  float x = 0, y = 0, width = 0, height = 0, angle = 0;
  bool hasCorners = false;
  float corners[8] = {};
};
// View v (0-7) of the running room; false without a room or for another v.
bool Room_RunningView(int32_t v, RoomViewShape* out);

// Instances whose depth changed this step (each at most once), moved between layers by the
// frame's deferred-list step.
struct DepthChangedList {
  CInstance** items;
  int32_t count;
  int32_t capacity;
};
DepthChangedList& Room_DepthChangedList();
void Room_QueueDepthChange(CInstance* inst);
// Takes an instance off the queue (it is being freed).
void Room_UnqueueDepthChange(CInstance* inst);
void Room_ClearDepthChanges();
