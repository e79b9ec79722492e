// Pending asynchronous results: the request record every poster makes (HTTP requests, dialogs,
// buffer save/load groups, posted events), the one list of them that the asynchronous pass
// (Event_DispatchHTTP, the world) drains once per step, and the two posting calls.
//
// Contract for posters: build the event's ds_map, then post it. From then on the map (and the
// buffer of AsyncEvent_PostWithBuffer) belong to the pass, which frees them after the event
// whether or not any instance handled it; the poster never touches them again. A post that a
// failed bounded run (a debugger's watch) made is taken back as if never made: the map and the
// buffer are then the poster's again, as they were (a builtin's caller's: the game's).
//
// Locks: "HttpMutex" (Http_Mutex, recursive) guards the list, the id counter and every record's
// link; it is always taken before the data-structure lock "DsMutex". Any thread may post. A
// worker thread writes only its own record, and the fields the main thread reads while it runs
// (state, received, contentLength) are atomics.
#pragma once
#include <atomic>
#include <cstdint>

#include "runtime/core/memory/memory.h"

class Mutex;

enum : int32_t {
  HTTP_STATE_CREATED = 1,       // also: running on its worker, no response yet
  HTTP_STATE_RECEIVING = 3,     // response headers read, body arriving (progress events)
  HTTP_STATE_GET_SENT = 5,
  HTTP_STATE_POST_SENT = 6,
  HTTP_STATE_FINISHED = 7,      // delivered by the next pass
  HTTP_STATE_WAIT_POST = 8,     // waiting for a free worker
  HTTP_STATE_WAIT_GET = 9,
  HTTP_STATE_WAIT_REQUEST = 10,
};

constexpr int32_t kAsyncHttpEvent = 62;  // the Other event of HTTP results and progress

struct HttpRequest;
// Called once at delivery: writes the event map's index to *asyncLoad and returns the Other
// event subtype to fire (60 and above).
typedef int32_t (*HttpProcess)(HttpRequest* request, void* userData, int32_t* asyncLoad);
typedef void (*HttpCleanup)(HttpRequest* request);
typedef void (*HttpStep)(HttpRequest* request);

struct HttpRequest {
  SW_ENGINE_ALLOC
  // Makes the record's parts: `dataSize` > 0 allocates `data` filled with 0xFF, a url is copied,
  // and the empty response-header map is made. The record is not in the list yet: Http_Link
  // puts it there once each part was had.
  HttpRequest(const char* url, int64_t dataSize, HttpProcess process, HttpCleanup cleanup, void* userData);
  // The same, then linked as Http_Link links it (short of a part, it stays unlinked): for a
  // plain record, whose making ends with this constructor.
  HttpRequest(const char* url, int64_t dataSize, HttpProcess process, HttpCleanup cleanup, void* userData,
              bool append);
  // Frees data, url and the header map; does not unlink.
  virtual ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  // Takes back a linked record that a failed bounded run (a debugger's watch) made, as if it had
  // never been made: by default it is unlinked, its cleanup runs and it is deleted. What the
  // record was handed by its maker's caller (a map, a buffer, a reference on one) is given back
  // as it was, never freed: the cleanup of a record that can be taken back frees only what the
  // record made itself, or the record overrides this. The list's lock is held.
  virtual void Drop();

  HttpRequest* next = nullptr;
  uint8_t* data = nullptr;  // memory manager; `capacity` bytes
  void* userData = nullptr;
  char* url = nullptr;      // owned copy; null for posted events
  HttpProcess process = nullptr;
  HttpCleanup cleanup = nullptr;
  HttpStep step = nullptr;  // run on every pass while the record is pending
  std::atomic<int32_t> state{HTTP_STATE_CREATED};
  int32_t id = 0;
  int32_t httpStatus = 200;
  int32_t headerMap = -1;
  int64_t capacity = 0;
  std::atomic<int64_t> received{0};
  std::atomic<int64_t> contentLength{-1};
  uint32_t visitedPass = 0;  // the pass's own mark (main thread)
  bool dropped = false;      // taken back while a worker ran it: deleted undelivered once finished
  uint8_t wanted = 0;        // the parts asked for (1: data, 2: the url's copy), for Http_Link
};

// Links a new record into the list (at the tail when `append`, else at the head) and gives it
// the next id. False, with nothing linked, when one of its parts could not be had: the record
// is then the caller's to delete, and the request is not made. A record linked while the
// allocation meter is on is dropped (Drop) when the bounded run that made it fails. Takes the
// request lock.
bool Http_Link(HttpRequest* request, bool append);

// The lock of the request list (recursive, made on first use).
Mutex& Http_Mutex();
// The first record (hold Http_Mutex while walking).
HttpRequest* Http_FirstRequest();
// The id the next record will get (what a builtin returns before it starts a request).
int32_t Http_NextRequestId();
// The id counter itself, for extension libraries that number requests of their own (they hold
// the request lock around their use of it).
int32_t* Http_RequestIdCounter();
// Takes the record out of the list (the caller holds the lock and then owns it). A record not in
// the list is left alone; true when it was unlinked.
bool Http_Unlink(HttpRequest* request);
// Unlinks and deletes the record; one not in the list is left alone.
void HttpRequest_Remove(HttpRequest* request);
// Finishes the record with that id (dialog answers): the text is stored in `data`, the code in
// httpStatus, state 7. False when no record has the id.
bool HttpRequest_CompleteById(int32_t id, const char* text, int32_t code);

// The walk of one asynchronous pass (the caller holds Http_Mutex, then DsMutex). For each
// record made before the pass began: its `step`; in state 3, one progress event (`fire` with a
// map of "id", "status" 1, "url", "contentLength" and "sizeDownloaded", subtype 62); in state 7, unlinked, its `process` (the map it
// names and the subtype it returns go to `fire`), its `cleanup`, deleted, and the walk starts
// again at the head. `fire` performs the event and destroys the map.
typedef void (*AsyncFire)(int32_t map, int32_t subtype);
void AsyncRequests_Deliver(AsyncFire fire);

// The HTTP client's part of each pass (reaping finished workers, starting waiting requests);
// nothing until a client is installed. Run by the pass before it takes the locks.
void Http_SetWorkerService(void (*service)());
void Http_ServiceWorkers();
// Game end: the client stops its workers, then every record is deleted.
void Http_SetWorkerShutdown(void (*shutdown)());
void Http_FreeAll();

// Queues a finished result: the next pass fires Other event `subtype` with the map as async_load,
// then destroys the map (and deletes the buffer) whether or not the event was handled. Any thread.
void AsyncEvent_Post(int32_t map, int32_t subtype);
void AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t subtype);
// For a record made by the two calls above: its map and subtype (false for other records).
bool AsyncEvent_Peek(const HttpRequest* request, int32_t* map, int32_t* subtype);
