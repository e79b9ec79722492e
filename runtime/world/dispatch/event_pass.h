// The walk every per-step pass shares (internal to the dispatch files).
#pragma once
#include <cstdint>

#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"

class CEvent;

// The pass's stamp: the counter's value, which then moves on.
inline int64_t EventPass_TakeStamp() { return g_EventPhaseCounter++; }

// A pass's events run long beside its walk, so the instance after the current one is asked for
// while the current one runs: the node after it and its header. The current instance's own
// variable storage is asked for as its event starts. Prefetches change nothing but timing.
inline void EventPass_Prefetch(const SLinkedListNode<CInstance>* next, const CInstance* current) {
  if (next) {
    __builtin_prefetch(next->next);
    __builtin_prefetch(next->item);
  }
  __builtin_prefetch(current->stored);
}

// For each object of the (type, subtype) list, in list order, each of its own active instances
// whose stamp is not above `stamp`, in creation order. The next node is taken before `visit`
// runs; destroyed instances stay linked until the room's purge.
template <class Visit>
void EventPass_Walk(int32_t type, int32_t subtype, int64_t stamp, Visit&& visit) {
  int32_t count = 0;
  const int32_t* objects = Object_GetEventList(type, subtype, &count);
  for (int32_t i = 0; i < count; ++i) {
    CObject* o = Object_FindByIndex(objects[i]);
    if (!o) continue;
    for (SLinkedListNode<CInstance>* node = o->instances.head; node;) {
      SLinkedListNode<CInstance>* next = node->next;
      CInstance* in = node->item;
      EventPass_Prefetch(next, in);
      if (Instance_IsActive(in) && in->eventStamp <= stamp) visit(in);
      node = next;
    }
  }
}

// The common pass: the event on every instance the walk gives, with its own object's handler.
void EventPass_Perform(int32_t type, int32_t subtype);

// Perform_Event(self, self, type, subtype) for an instance whose own object's handler `ev` the
// caller already found (the common pass looks it up once per object).
void Perform_EventOfOwnObject(CInstance* self, CEvent* ev, int32_t type, int32_t subtype);

bool EventPass_NewerBehaviour();
