// The asynchronous pass: the debug overlay's queued calls and the HTTP request list (progress
// and finished results, AsyncEvent_Post's results among them), all under "HttpMutex" and the
// data-structure lock "DsMutex". Both locks are recursive: the events run here call builtins
// that take them again (a ds_map builtin on async_load, an HTTP request from the event).
#include <vector>

#include "runtime/code/methods.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/json/json.h"
#include "runtime/net/http_requests.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"

namespace {

// A queued overlay call: the method (its object kept alive until the call) and its argument.
struct QueuedCall {
  RValue method;
  RValue argument;
};
std::vector<QueuedCall>& Queue() {
  static std::vector<QueuedCall> queue;
  return queue;
}

void KeepAlive(const RValue& v, bool keep) {
  if (v.Kind() != VALUE_OBJECT || !v.pObj) return;
  if (keep) GC_KeepAlive(v.pObj);
  else GCObjectContainer_Remove(v.pObj);
}

void FreeMap(int32_t map) {
  if (map >= 0) DSMap_DestroyByIndex(map);
}

void RunQueuedCalls() {
  std::vector<QueuedCall> calls;
  calls.swap(Queue());
  auto* global = reinterpret_cast<CInstance*>(GC_GlobalObject());
  for (QueuedCall& c : calls) {
    RValue result;
    result.ConstructUndefined();
    RValue* argv[1] = {&c.argument};
    try {
      Code_CallMethod(global, global, &result, 1, &c.method, argv);
    } catch (...) {
      RValue::FreeIfOwningNoThrow(result);
      for (QueuedCall& rest : calls) {
        KeepAlive(rest.method, false);
        RValue::FreeIfOwningNoThrow(rest.method);
        RValue::FreeIfOwningNoThrow(rest.argument);
      }
      throw;
    }
    RValue::FreeIfOwning(result);
    KeepAlive(c.method, false);
    RValue::FreeIfOwning(c.method);
    RValue::FreeIfOwning(c.argument);
    c.method.ConstructUndefined();
    c.argument.ConstructUndefined();
  }
}

// Fires Other event `subtype` (60 and above) with the map as async_load, then destroys the map
// async_load names afterwards.
void DispatchWithMap(int32_t map, int32_t subtype) {
  EventContext& ctx = Event_Context();
  ctx.asyncLoadMap = map;
  if (subtype >= 60) Event_DispatchAsync(subtype);
  FreeMap(Event_Context().asyncLoadMap);
  Event_Context().asyncLoadMap = -1;
}

}  // namespace

void DBGButton_QueueCallback(const RValue* method, const char* argumentText) {
  QueuedCall c;
  c.method.ConstructUndefined();
  c.argument.ConstructUndefined();
  RValue::Assign(c.method, *method);
  KeepAlive(c.method, true);
  // Text that does not parse leaves the argument undefined.
  if (argumentText && !Json_ParseText(c.argument, argumentText)) c.argument.SetUndefined();
  Queue().push_back(c);
}

void Event_DispatchHTTP() {
  Http_ServiceWorkers();
  MutexLock http(Http_Mutex());
  DsLockScope data;
  RunQueuedCalls();
  AsyncRequests_Deliver(DispatchWithMap);
}
