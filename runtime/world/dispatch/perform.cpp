// Performing one event: the room gate, the nesting limit and the event variables kept around the
// event's code; the variants for every instance of the room, for an object's handler without the
// gate, and for a timeline moment.
#include "runtime/code/error.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event_pass.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/dispatch/timelines.h"

namespace {

constexpr int32_t kMaxEventDepth = 32;
int32_t g_eventDepth = 0;

// The event variables, restored however the event ends (a script error unwinds through here).
struct EventVariablesScope {
  EventContext saved = Event_Context();
  ~EventVariablesScope() { Event_Context() = saved; }
};

struct DepthScope {
  DepthScope() { ++g_eventDepth; }
  ~DepthScope() { --g_eventDepth; }
};

// Steps 5-6 of performing: the handler under the nesting limit, with the event variables set.
void RunEvent(CInstance* self, CInstance* other, CEvent* ev, int32_t type, int32_t subtype) {
  DepthScope depth;
  if (g_eventDepth > kMaxEventDepth) {
    Error_Report("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
    return;
  }
  EventVariablesScope variables;
  EventContext& ctx = Event_Context();
  ctx.eventType = type;
  ctx.eventObject = ev->owner;
  ctx.eventNumber = subtype;
  // An error raised in the handler (or in a script it calls) names this event and the object
  // whose handler runs; a nested event names itself and gives this one back when it returns.
  ErrorEventScope errors(type, subtype, ev->owner);
  if (!ev->code) return;
  try {
    ev->Execute(self, other);
  } catch (const std::exception& e) {
    // What a builtin let out (a standard container without memory) is this event's runtime error.
    Error_ReportNativeFailure(e);
  }
}

// Step 4 and on: the handler of (type, subtype) that `objectIndex` has (its own or inherited).
void RunObjectEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  CObject* o = Object_FindByIndex(objectIndex);
  CEvent* ev = o ? o->GetEvent(type, subtype) : nullptr;
  if (ev) RunEvent(self, other, ev, type, subtype);
}

// Steps 2 and 3: whether an event of this type may run on the instance now.
bool MayRun(const CInstance* self, int32_t type) {
  if (!Room_Running()) return false;
  if (type == EVENT_CLEANUP) return !Error_ErrorHappened();
  if (!Room_ChangePending()) return true;
  // While a room change waits only the life-cycle, alarm and other events of instances that
  // survive the change run.
  const bool kept = (self->instanceFlags & INSTANCE_FLAG_PERSISTENT) || Room_RunningPersistent();
  return kept && (type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_ALARM || type == EVENT_OTHER ||
                  type == EVENT_PRECREATE);
}

}  // namespace

int32_t Perform_EventDepth() { return g_eventDepth; }

void CInstance::PerformEvent(CInstance* other, int32_t objIndex, int32_t type, int32_t subtype) {
  if (MayRun(this, type)) RunObjectEvent(this, other, objIndex, type, subtype);
}

void Perform_EventOfOwnObject(CInstance* self, CEvent* ev, int32_t type, int32_t subtype) {
  Exception_RunGuarded([&] {
    if (MayRun(self, type)) RunEvent(self, self, ev, type, subtype);
  });
}

void Instance_PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  // Checked through the object base before any instance member is touched (self may be a struct
  // inside `with`).
  if (!Instance_Of(self)) {
    Error_Report("Attempt to dispatch event on non-instance object");
    return;
  }
  self->PerformEvent(other, objectIndex, type, subtype);
}

void Perform_Event(CInstance* self, CInstance* other, int32_t type, int32_t subtype) {
  if (!self) return;
  Exception_RunGuarded(
      [&] { Instance_PerformEvent(self, other, Instance_Of(self) ? self->objectIndex : -1, type, subtype); });
}

void Perform_Event_Object(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  if (!self) return;
  Exception_RunGuarded([&] { RunObjectEvent(self, other, objectIndex, type, subtype); });
}

void Perform_Event_All(int32_t type, int32_t subtype) {
  if (!Room_Running() || Room_ChangePending()) return;
  CInstanceIterator it;
  for (it.Begin(TARGET_ALL, nullptr, nullptr, WALK_ACTIVE_ONLY); CInstance* in = it.Current(); it.Next())
    Perform_Event(in, in, type, subtype);
}

void Perform_Event_TimeLine(CInstance* self, CInstance* other, int32_t timeline, int32_t moment) {
  if (Room_ChangePending()) return;
  CTimeLine* t = TimeLine_Get(timeline);
  if (!t || moment < 0 || moment >= t->GetCount()) return;
  EventVariablesScope variables;
  EventContext& ctx = Event_Context();
  ctx.eventType = EVENT_TIMELINE_MOMENT;
  ctx.eventObject = timeline;
  ctx.eventNumber = t->GetTime(moment);
  TimeLine_PerformMoment(timeline, moment, self, other);
}
