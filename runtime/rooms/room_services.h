// The least of the rooms area that variable access and the builtin variables need: the current
// room record with its active-instance list, legacy backgrounds and views, and the room, layer
// and depth services. The rooms area owns all of it and completes it.
#pragma once
#include <cstdint>

class CInstance;
class CPhysicsWorld;
struct CLayer;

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
};

// The current room (null before the first room and between rooms) and its index.
extern CRoom* g_RunRoom;
extern int32_t g_CurrentRoomIndex;

// Appends an instance to a room's active list and takes it out (list order kept).
void Room_AddActiveInstance(CRoom* room, CInstance* inst);
void Room_RemoveActiveInstance(CRoom* room, CInstance* inst);

// A layer: its id and whether it was made for an instance depth.
struct CLayer {
  int32_t id;
  bool dynamic;
};

// Services the rooms area provides; unset entries do nothing (finders find nothing).
struct RoomServices {
  void (*gotoRoom)(int32_t index, int32_t transitionKind);
  int32_t (*roomFirst)();
  int32_t (*roomLast)();
  CLayer* (*findLayerById)(CRoom* room, int32_t id);
  void (*addInstanceToLayer)(CRoom* room, CLayer* layer, CInstance* inst);
  void (*removeInstanceFromLayer)(CInstance* inst);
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
void Room_ClearDepthChanges();
