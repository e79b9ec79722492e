#include "runtime/net/http_requests.h"

#include <cstring>

#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer_table.h"

namespace {
// Guarded by Http_Mutex.
HttpRequest* g_head = nullptr;
int32_t g_nextId = 0;

void (*g_workerService)() = nullptr;
void (*g_workerShutdown)() = nullptr;

// The user data of a posted event.
struct PostedEvent {
  SW_ENGINE_ALLOC
  int32_t map;
  int32_t subtype;
  int32_t buffer;  // -1: none
};

int32_t PostedProcess(HttpRequest*, void* userData, int32_t* asyncLoad) {
  auto* p = static_cast<PostedEvent*>(userData);
  *asyncLoad = p->map;
  p->map = -1;  // the pass destroys it after the event
  return p->subtype;
}

// Runs after delivery (the pass has destroyed the map by then) and for records freed at game end
// without delivery (the map is destroyed here); the buffer is deleted either way.
void PostedCleanup(HttpRequest* r) {
  auto* p = static_cast<PostedEvent*>(r->userData);
  if (p->map >= 0 && DSMap_Get(p->map)) DSMap_DestroyByIndex(p->map);
  if (p->buffer >= 0) Buffer_Delete(p->buffer);
  delete p;
  r->userData = nullptr;
}

// A posted event's record. Taken back (a failed bounded run posted it), it is as if never posted:
// the map and the buffer it was handed are the poster's again, as they were, and not freed as
// the pass would have freed them after an event that now never comes. What the run itself made
// and posted is a creation of its own, taken back by its own undo unless the game names it;
// whatever the game handed the run (a map it holds in a global) stays the game's.
struct PostedRequest final : HttpRequest {
  explicit PostedRequest(PostedEvent* p) : HttpRequest(nullptr, 0, PostedProcess, PostedCleanup, p) {
    state = HTTP_STATE_FINISHED;
  }
  void Drop() override {
    auto* p = static_cast<PostedEvent*>(userData);
    p->map = -1;
    p->buffer = -1;
    HttpRequest::Drop();
  }
};

// The map a receiving request's progress event gets as async_load.
int32_t ProgressMap(const HttpRequest* r) {
  return DSMap_CreateWithEntries(5, "id", double(r->id), nullptr, "status", 1.0, nullptr, "url", 0.0,
                                 r->url ? r->url : "", "contentLength", double(r->contentLength.load()), nullptr,
                                 "sizeDownloaded", double(r->received.load()), nullptr);
}

void Post(int32_t map, int32_t buffer, int32_t subtype) {
  auto* p = new PostedEvent{map, subtype, buffer};
  auto* r = p ? new PostedRequest(p) : nullptr;
  if (!r || !Http_Link(r, true)) {
    // Not posted: what it would have handed over goes now, as its cleanup would free it. Under
    // the allocation meter, though, the post was refused in a bounded run, which the refusal
    // fails: as a post that run made is taken back (PostedRequest::Drop), the map and the buffer
    // are the poster's again, and what the run made of them itself goes by its own undo.
    delete r;
    if (!MemoryManager_MeterOn()) {
      if (map >= 0 && DSMap_Get(map)) DSMap_DestroyByIndex(map);
      if (buffer >= 0) Buffer_Delete(buffer);
    }
    delete p;
  }
}

// The undo of a record a bounded run made: its Drop, when the record is still in the list.
void DropRequestById(int64_t id) {
  MutexLock lock(Http_Mutex());
  for (HttpRequest* r = g_head; r; r = r->next)
    if (r->id == int32_t(id)) return r->Drop();
}
}  // namespace

Mutex& Http_Mutex() {
  // Mutex::Lock creates the platform lock on first use, race-free.
  static Mutex mutex;
  return mutex;
}

HttpRequest::HttpRequest(const char* requestUrl, int64_t dataSize, HttpProcess processFn, HttpCleanup cleanupFn,
                         void* user)
    : userData(user), process(processFn), cleanup(cleanupFn) {
  if (dataSize > 0) {
    data = static_cast<uint8_t*>(MM_ALLOC(size_t(dataSize), false));
    if (data) memset(data, 0xFF, size_t(dataSize));
    capacity = data ? dataSize : 0;
  }
  if (requestUrl) url = String_Duplicate(requestUrl);
  // The map is the record's own, freed with it (a worker may fill it until then): a bounded
  // run that fails takes back the record, never the map alone.
  const size_t mark = Metered_Mark();
  headerMap = DSMap_CreateWithEntries(0);
  Metered_Keep(mark);
  wanted = (dataSize > 0 ? 1 : 0) | (requestUrl ? 2 : 0);
}

HttpRequest::HttpRequest(const char* requestUrl, int64_t dataSize, HttpProcess processFn, HttpCleanup cleanupFn,
                         void* user, bool append)
    : HttpRequest(requestUrl, dataSize, processFn, cleanupFn, user) {
  Http_Link(this, append);
}

void HttpRequest::Drop() {
  Http_Unlink(this);
  if (cleanup) cleanup(this);
  delete this;
}

bool Http_Link(HttpRequest* r, bool append) {
  if (((r->wanted & 1) && !r->data) || ((r->wanted & 2) && !r->url) || r->headerMap < 0) return false;
  MutexLock lock(Http_Mutex());
  if (append && g_head) {
    HttpRequest* tail = g_head;
    while (tail->next) tail = tail->next;
    tail->next = r;
  } else {
    r->next = g_head;
    g_head = r;
  }
  r->id = g_nextId++;
  // (Ids are never given again, so one the game kept of a request taken back names nothing.)
  Metered_NoteCreated(DropRequestById, r->id);
  return true;
}

HttpRequest::~HttpRequest() {
  {
    MutexLock lock(Http_Mutex());
    MM_FREE(data);
    MM_FREE(url);
  }
  if (headerMap >= 0) DSMap_DestroyByIndex(headerMap);
}

HttpRequest* Http_FirstRequest() { return g_head; }

int32_t Http_NextRequestId() {
  MutexLock lock(Http_Mutex());
  return g_nextId;
}

int32_t* Http_RequestIdCounter() { return &g_nextId; }

bool Http_Unlink(HttpRequest* request) {
  MutexLock lock(Http_Mutex());
  HttpRequest* previous = nullptr;
  for (HttpRequest* r = g_head; r; previous = r, r = r->next) {
    if (r != request) continue;
    if (previous) previous->next = r->next;
    else g_head = r->next;
    r->next = nullptr;
    return true;
  }
  return false;
}

void HttpRequest_Remove(HttpRequest* request) {
  MutexLock lock(Http_Mutex());
  if (Http_Unlink(request)) delete request;
}

bool HttpRequest_CompleteById(int32_t id, const char* text, int32_t code) {
  MutexLock lock(Http_Mutex());
  for (HttpRequest* r = g_head; r; r = r->next) {
    if (r->id != id) continue;
    // Without memory for the text the answer is delivered empty.
    size_t n = text ? strlen(text) : 0;
    auto* copy = static_cast<uint8_t*>(MM_ALLOC(n + 1, false));
    if (!copy) n = 0;
    else if (n) memcpy(copy, text, n);
    if (copy) copy[n] = 0;
    MM_FREE(r->data);
    r->data = copy;
    r->capacity = int64_t(n);
    r->received = int64_t(n);
    r->httpStatus = code;
    r->state = HTTP_STATE_FINISHED;
    return true;
  }
  return false;
}

void AsyncRequests_Deliver(AsyncFire fire) {
  // Records made while the pass runs (events posting events) wait for the next pass, so a
  // handler that posts again cannot keep the pass going; each record is stepped and given a
  // progress event once per pass although the walk starts again after every delivery.
  const int32_t endId = g_nextId;
  static uint32_t s_pass = 0;
  const uint32_t pass = ++s_pass;
  for (HttpRequest* r = g_head; r;) {
    if (r->id >= endId) {
      r = r->next;
      continue;
    }
    const bool firstVisit = r->visitedPass != pass;
    r->visitedPass = pass;
    if (r->dropped) {
      // Taken back while its worker ran: it goes once the worker is done, with no event.
      if (r->state != HTTP_STATE_FINISHED) {
        r = r->next;
        continue;
      }
      Http_Unlink(r);
      if (r->cleanup) r->cleanup(r);
      delete r;
      r = g_head;
      continue;
    }
    if (firstVisit && r->step) r->step(r);
    const int32_t state = r->state;
    if (state == HTTP_STATE_RECEIVING && firstVisit && r->process) {
      fire(ProgressMap(r), kAsyncHttpEvent);
    } else if (state == HTTP_STATE_FINISHED) {
      Http_Unlink(r);
      int32_t map = -1;
      int32_t subtype = 0;
      if (r->process) subtype = r->process(r, r->userData, &map);
      fire(map, subtype);
      if (r->cleanup) r->cleanup(r);
      delete r;
      r = g_head;
      continue;
    }
    r = r->next;
  }
}

void Http_SetWorkerService(void (*service)()) { g_workerService = service; }
void Http_ServiceWorkers() {
  if (g_workerService) g_workerService();
}
void Http_SetWorkerShutdown(void (*shutdown)()) { g_workerShutdown = shutdown; }

void Http_FreeAll() {
  // Workers write their records until they end: stop them before anything is freed.
  if (g_workerShutdown) g_workerShutdown();
  MutexLock lock(Http_Mutex());
  while (HttpRequest* r = g_head) {
    g_head = r->next;
    r->next = nullptr;
    if (r->cleanup) r->cleanup(r);
    delete r;
  }
}

void AsyncEvent_Post(int32_t map, int32_t subtype) { Post(map, -1, subtype); }
void AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t subtype) { Post(map, buffer, subtype); }

bool AsyncEvent_Peek(const HttpRequest* request, int32_t* map, int32_t* subtype) {
  if (request->process != PostedProcess) return false;
  const auto* p = static_cast<const PostedEvent*>(request->userData);
  *map = p->map;
  *subtype = p->subtype;
  return true;
}
