// The current room pointer, active-list helpers and the depth-changed list.
#include "runtime/world/rooms/room_services.h"

#include "runtime/core/memory.h"
#include "runtime/world/instances/instance.h"

CRoom* g_RunRoom = nullptr;
// -1 goes with a null g_RunRoom, the pair that Room_LoadState sets between the old rooms and the
// new.
int32_t g_CurrentRoomIndex = -1;

namespace {
// Static storage starts with null entries, which count as unset services.
RoomServices g_roomServices;
DepthChangedList g_depthChanged = {nullptr, 0, 0};
}  // namespace

void Room_AddActiveInstance(CRoom* room, CInstance* inst) {
  inst->nextActive = nullptr;
  // The tail is trusted only while it ends the list (records made before it was kept walk once).
  CInstance* tail = room->activeTail && !room->activeTail->nextActive ? room->activeTail : nullptr;
  // With no usable tail the list is walked from its head; if the head is null too, the instance
  // becomes the head.
  if (!tail && room->activeHead) {
    tail = room->activeHead;
    while (tail->nextActive) tail = tail->nextActive;
  }
  (tail ? tail->nextActive : room->activeHead) = inst;
  room->activeTail = inst;
  ++room->activeCount;
}

void Room_RemoveActiveInstance(CRoom* room, CInstance* inst) {
  CInstance* previous = nullptr;
  // p points at the link that leads to the current instance, so unlinking the head needs no
  // special case. An instance that is not in the list changes nothing, the count included.
  for (CInstance** p = &room->activeHead; *p; previous = *p, p = &(*p)->nextActive)
    if (*p == inst) {
      *p = inst->nextActive;
      // Removing the only instance leaves previous null, and so the tail.
      if (room->activeTail == inst) room->activeTail = previous;
      inst->nextActive = nullptr;
      --room->activeCount;
      return;
    }
}

RoomServices& Room_Services() { return g_roomServices; }
DepthChangedList& Room_DepthChangedList() { return g_depthChanged; }

void Room_QueueDepthChange(CInstance* inst) {
  for (int32_t i = 0; i < g_depthChanged.count; ++i)
    if (g_depthChanged.items[i] == inst) return;
  if (g_depthChanged.count == g_depthChanged.capacity) {
    // Capacity goes 16, 32, 64 and so on.
    int32_t n = g_depthChanged.capacity ? g_depthChanged.capacity * 2 : 16;
    g_depthChanged.items =
        static_cast<CInstance**>(MM_REALLOC(g_depthChanged.items, sizeof(CInstance*) * size_t(n)));
    g_depthChanged.capacity = n;
  }
  g_depthChanged.items[g_depthChanged.count++] = inst;
}

void Room_UnqueueDepthChange(CInstance* inst) {
  for (int32_t i = 0; i < g_depthChanged.count; ++i) {
    if (g_depthChanged.items[i] != inst) continue;
    // Later entries move down one place to keep the queue's order.
    for (int32_t k = i + 1; k < g_depthChanged.count; ++k) g_depthChanged.items[k - 1] = g_depthChanged.items[k];
    --g_depthChanged.count;
    return;
  }
}

// The array and its capacity stay for reuse.
void Room_ClearDepthChanges() { g_depthChanged.count = 0; }
