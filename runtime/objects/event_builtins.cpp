// The builtins that perform object events by hand: event_inherited (and the direct entry that
// compiled event code calls), event_perform, event_perform_object, event_user and
// event_perform_async.
#include "runtime/objects/event_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/net/http_requests.h"
#include "runtime/objects/cobject.h"
#include "runtime/objects/dispatch/event_dispatch.h"
#include "runtime/objects/event.h"
#include "runtime/objects/instance.h"

namespace {

enum : int32_t { OTHER_USER_0 = 10 };

void F_EventInherited(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
  result.SetReal(-1);
  Event_InheritedDirect(self, other);
}

// (type, subtype): the event of self's own object.
void F_EventPerform(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  result.SetReal(-1);
  const int32_t type = TdGI32(args, 0), subtype = TdGI32(args, 1);
  Perform_Event(self, other, type, subtype);
}

// (object, type, subtype): that object's handler, run on self.
void F_EventPerformObject(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  result.SetReal(-1);
  const int32_t object = TdGI32(args, 0), type = TdGI32(args, 1), subtype = TdGI32(args, 2);
  Instance_PerformEvent(self, other, object, type, subtype);
}

// (n): user event n, Other 10 + n.
void F_EventUser(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  result.SetReal(-1);
  Perform_Event(self, other, EVENT_OTHER, TdGI32(args, 0) + OTHER_USER_0);
}

// (subtype, map): the asynchronous pass of a later step fires the event and frees the map.
void F_EventPerformAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.SetReal(-1);
  const int32_t subtype = TdGI32(args, 0), map = TdGI32(args, 1);
  AsyncEvent_Post(map, subtype);
}

const BuiltinFunctionEntry kEventBuiltins[] = {
    {"event_inherited", F_EventInherited, 0},
    {"event_perform", F_EventPerform, 2},
    {"event_perform_object", F_EventPerformObject, 3},
    {"event_user", F_EventUser, 1},
    {"event_perform_async", F_EventPerformAsync, 2},
};

}  // namespace

void Event_InheritedDirect(CInstance* self, CInstance* other) {
  // The parent of the object whose handler runs (not of self's object): nested inheritance walks
  // one level up per call.
  const EventContext& running = Event_Context();
  CObject* owner = Object_FindByIndex(running.eventObject);
  if (!owner) {
    Error_Report("Attempt to dispatch event on non-instance object");
    return;
  }
  Instance_PerformEvent(self, other, owner->parentIndex, running.eventType, running.eventNumber);
}

void Event_RegisterBuiltins() { BuiltinFunction_RegisterTable(kEventBuiltins); }
