#include "runtime/world/dispatch/event_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/net/http_requests.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"

namespace {

enum : int32_t { OTHER_USER_0 = 10 };

// The calling instance, or null after "<builtin>() must be called in an instance context".
CInstance* CallingInstance(CInstance* self) {
  Arg_RequireInstanceContext(self);
  return Instance_Of(self);
}

// (index): the alarm's counter; -1 for an index outside 0-11.
void F_AlarmGet(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  Builtin_ResultReal(result, -1);
  int32_t index = TdGI32(args, 0);
  if (CInstance* in = CallingInstance(self)) Builtin_ResultReal(result, in->GetAlarm(index));
}

// (index, value): an index outside 0-11 sets nothing.
void F_AlarmSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int32_t index = TdGI32(args, 0);
  int32_t value = TdGI32(args, 1);
  if (CInstance* in = CallingInstance(self)) in->SetAlarm(index, value);
}

void F_EventInherited(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
  Builtin_ResultReal(result, -1);
  Event_InheritedDirect(self, other);
}

// (type, subtype): the event of self's own object.
void F_EventPerform(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Builtin_ResultReal(result, -1);
  const int32_t type = TdGI32(args, 0), subtype = TdGI32(args, 1);
  Perform_Event(self, other, type, subtype);
}

// (object, type, subtype): that object's handler, run on self.
void F_EventPerformObject(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Builtin_ResultReal(result, -1);
  const int32_t object = TdGI32(args, 0), type = TdGI32(args, 1), subtype = TdGI32(args, 2);
  Instance_PerformEvent(self, other, object, type, subtype);
}

// (n): user event n, Other 10 + n.
void F_EventUser(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Builtin_ResultReal(result, -1);
  Perform_Event(self, other, EVENT_OTHER, TdGI32(args, 0) + OTHER_USER_0);
}

// (subtype, map): the asynchronous pass of a later step fires the event and frees the map.
void F_EventPerformAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultReal(result, -1);
  const int32_t subtype = TdGI32(args, 0), map = TdGI32(args, 1);
  AsyncEvent_Post(map, subtype);
}

const BuiltinFunctionEntry kEventBuiltins[] = {
    {"alarm_set", F_AlarmSet, 2},
    {"alarm_get", F_AlarmGet, 1},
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

BuiltinTable Event_Builtins() { return BuiltinTable_Of(kEventBuiltins); }
void Event_RegisterBuiltins() { BuiltinFunction_RegisterTable(Event_Builtins()); }
