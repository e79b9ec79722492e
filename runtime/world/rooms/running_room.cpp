// The current room pointer, active-list helpers, the depth-changed list and the running room's
// size and views.
#include "runtime/world/rooms/running_room.h"

#include "runtime/clock/game_clock.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/data/general_info.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/instances/instance.h"

CRoom* g_RunRoom = nullptr;

void Room_SetRunning(CRoom* room) {
  g_RunRoom = room;
  Clock_SetRoomSpeed(room != nullptr, room ? room->speed : 0);
}

int32_t g_CurrentRoomIndex = -1;

namespace {
DepthChangedList g_depthChanged = {nullptr, 0, 0};
}  // namespace

void Room_AddActiveInstance(CRoom* room, CInstance* inst) {
  // The list only grows at its tail, so a count taken on joining keeps the list's order.
  static int64_t joined = 0;
  inst->roomOrder = ++joined;
  inst->nextActive = nullptr;
  // The tail is trusted only while it ends the list (records made before it was kept walk once).
  CInstance* tail = room->activeTail && !room->activeTail->nextActive ? room->activeTail : nullptr;
  if (!tail && room->activeHead) {
    tail = room->activeHead;
    while (tail->nextActive) tail = tail->nextActive;
  }
  (tail ? tail->nextActive : room->activeHead) = inst;
  inst->prevActive = tail;
  room->activeTail = inst;
  ++room->activeCount;
}

// Unlinked in place through the back link, since a step can destroy hundreds of instances; an
// instance that is not in this room's list (neither its first nor linked from its neighbour) is
// left alone.
void Room_RemoveActiveInstance(CRoom* room, CInstance* inst) {
  CInstance* previous = inst->prevActive;
  if (previous ? previous->nextActive != inst : room->activeHead != inst) return;
  (previous ? previous->nextActive : room->activeHead) = inst->nextActive;
  if (inst->nextActive)
    inst->nextActive->prevActive = previous;
  else
    room->activeTail = previous;
  inst->nextActive = inst->prevActive = nullptr;
  --room->activeCount;
}

DepthChangedList& Room_DepthChangedList() { return g_depthChanged; }

void Room_QueueDepthChange(CInstance* inst) {
  for (int32_t i = 0; i < g_depthChanged.count; ++i)
    if (g_depthChanged.items[i] == inst) return;
  // Without memory for the list's growth the instance keeps its new depth but stays on the
  // layer it is on until its depth changes again (moving it now, inside the event, is what the
  // list avoids).
  if (g_depthChanged.count == g_depthChanged.capacity &&
      !MM_GrowArray(g_depthChanged.items, g_depthChanged.capacity,
                    g_depthChanged.capacity ? g_depthChanged.capacity * 2 : 16))
    return;
  g_depthChanged.items[g_depthChanged.count++] = inst;
}

void Room_UnqueueDepthChange(CInstance* inst) {
  for (int32_t i = 0; i < g_depthChanged.count; ++i) {
    if (g_depthChanged.items[i] != inst) continue;
    for (int32_t k = i + 1; k < g_depthChanged.count; ++k) g_depthChanged.items[k - 1] = g_depthChanged.items[k];
    --g_depthChanged.count;
    return;
  }
}

void Room_ClearDepthChanges() { g_depthChanged.count = 0; }

bool Room_RunningSize(int32_t* width, int32_t* height) {
  if (!g_RunRoom) return false;
  *width = g_RunRoom->width;
  *height = g_RunRoom->height;
  return true;
}

// The view as set; in the newer behaviour its camera's corners (clip space back into the room
// through the inverse of view x projection).
bool Room_RunningView(int32_t v, RoomViewShape* out) {
  if (!g_RunRoom || v < 0 || v >= kRoomViews) return false;
  const RoomView& view = g_RunRoom->views[v];
  out->visible = view.visible != 0;
  out->x = view.xview;
  out->y = view.yview;
  out->width = view.wview;
  out->height = view.hview;
  out->angle = view.angle;
  out->hasCorners = false;
  CCamera* camera = CCameraManager::FindById(view.camera);
  if (!camera || !GeneralInfo_Get().newerBehaviour) return true;
  if (camera->viewDirty) camera->Update();
  static const float kClip[8] = {-1, 1, 1, 1, 1, -1, -1, -1};
  const float* m = camera->invViewProj.m;
  for (int i = 0; i < 4; ++i) {
    const float cx = kClip[2 * i], cy = kClip[2 * i + 1];
    const float w = cx * m[3] + cy * m[7] + m[15];
    const float inv = w != 0 ? 1 / w : 1;
    out->corners[2 * i] = (cx * m[0] + cy * m[4] + m[12]) * inv;
    out->corners[2 * i + 1] = (cx * m[1] + cy * m[5] + m[13]) * inv;
  }
  out->hasCorners = true;
  return true;
}
