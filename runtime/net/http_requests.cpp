#include "runtime/net/http_requests.h"

#include "runtime/core/mutex.h"

namespace {
HttpRequest* g_head = nullptr;
HttpRequest* g_tail = nullptr;

int32_t PostedResult(HttpRequest* request, int32_t* asyncLoad) {
  *asyncLoad = request->resultMap;
  return request->resultSubtype;
}
}  // namespace

Mutex& Http_Mutex() {
  // Mutex::Lock creates the platform lock on first use, race-free.
  static Mutex mutex;
  return mutex;
}

HttpRequest* Http_FirstRequest() { return g_head; }

void Http_AddRequest(HttpRequest* request) {
  MutexLock lock(Http_Mutex());
  request->next = nullptr;
  if (g_tail) g_tail->next = request;
  else g_head = request;
  g_tail = request;
}

void Http_Unlink(HttpRequest* request) {
  HttpRequest* previous = nullptr;
  for (HttpRequest* r = g_head; r; previous = r, r = r->next) {
    if (r != request) continue;
    if (previous) previous->next = r->next;
    else g_head = r->next;
    if (g_tail == r) g_tail = previous;
    r->next = nullptr;
    return;
  }
}

void Http_ServiceWorkers() {}

void Http_FreeAll() {
  MutexLock lock(Http_Mutex());
  while (HttpRequest* r = g_head) {
    g_head = r->next;
    delete r;
  }
  g_tail = nullptr;
}

void AsyncEvent_Post(int32_t map, int32_t subtype) {
  auto* r = new HttpRequest;
  r->updated = true;
  r->state = HTTP_STATE_FINISHED;
  r->resultMap = map;
  r->resultSubtype = subtype;
  r->resultHandler = PostedResult;
  Http_AddRequest(r);
}
