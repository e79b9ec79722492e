/*
 * Queues asynchronous results and fires them later as Other events. A post hands the map, and the
 * buffer if there is one, over to the queue; Dispatch or Clear frees them through Release.
 */
#include "runtime/objects/async_events.h"

#include <vector>

#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/objects/cobject.h"
#include "runtime/objects/event.h"
#include "runtime/objects/instance.h"
#include "runtime/objects/instance_life.h"
#include "runtime/objects/objects_hooks.h"

namespace {
struct AsyncEvent {
  int32_t map, buffer, subtype;
};
std::vector<AsyncEvent> g_queue;

void Release(const AsyncEvent& e) {
  DSMap_DestroyByIndex(e.map);
  if (e.buffer >= 0) Buffer_Delete(e.buffer);
}
}  // namespace

void AsyncEvent_Post(int32_t map, int32_t subtype) { g_queue.push_back({map, -1, subtype}); }

void AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t subtype) {
  g_queue.push_back({map, buffer, subtype});
}

void AsyncEvent_Dispatch() {
  // Handlers may post while this runs. The swap sends those posts to the emptied g_queue and
  // leaves the list being walked unchanged.
  std::vector<AsyncEvent> events;
  events.swap(g_queue);
  EventContext& context = Event_Context();
  for (const AsyncEvent& e : events) {
    // Restored after each event, so the map's index is not left in the context once the map is
    // destroyed.
    const int32_t saved = context.asyncLoadMap;
    context.asyncLoadMap = e.map;
    // The instances are collected first: an event may create or destroy instances.
    std::vector<CInstance*> targets;
    // Without the hook there are no targets, but the event's map and buffer are still freed.
    CInstance* (*first)() = Objects_Hooks().roomFirstActive;
    for (CInstance* i = first ? first() : nullptr; i; i = i->nextActive)
      if (i->object && i->object->HasEvent(EVENT_OTHER, e.subtype)) targets.push_back(i);
    for (CInstance* i : targets) Perform_Event(i, i, EVENT_OTHER, e.subtype);
    context.asyncLoadMap = saved;
    Release(e);
  }
}

int32_t AsyncEvent_PendingCount() { return int32_t(g_queue.size()); }

// The map still belongs to the queue, so the caller must not destroy it.
bool AsyncEvent_Pending(int32_t i, int32_t* subtype, int32_t* map) {
  if (i < 0 || size_t(i) >= g_queue.size()) return false;
  *subtype = g_queue[size_t(i)].subtype;
  *map = g_queue[size_t(i)].map;
  return true;
}

void AsyncEvent_Clear() {
  for (const AsyncEvent& e : g_queue) Release(e);
  g_queue.clear();
}
