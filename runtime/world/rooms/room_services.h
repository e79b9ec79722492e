// The least of the rooms area that variable access and the builtin variables need: the current
// room record with its active-instance list, legacy backgrounds and views, and the room, layer
// and depth services. The rooms area owns all of it and completes it.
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
  // are the objects area's Instance_Deactivated().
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

// Appends an instance to a room's active list and takes it out (list order kept).
void Room_AddActiveInstance(CRoom* room, CInstance* inst);
void Room_RemoveActiveInstance(CRoom* room, CInstance* inst);

// Services the rooms area provides; unset entries do nothing (finders find nothing).
struct RoomServices {
  void (*gotoRoom)(int32_t index, int32_t transitionKind);
  int32_t (*roomFirst)();
  int32_t (*roomLast)();
  // The live copy of a room index kept for a persistent room, and the room asset of an index.
  CRoom* (*liveRoom)(int32_t index);
  CRoom* (*roomAsset)(int32_t index);
};
RoomServices& Room_Services();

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
