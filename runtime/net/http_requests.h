// The HTTP request list that the asynchronous event pass drains, its lock "HttpMutex" and
// AsyncEvent_Post, which queues a finished result for that pass. The HTTP client fills requests
// from its worker threads under the lock; the pass runs on the main thread holding it, and the
// events it runs may call builtins that take it again (the lock is recursive).
#pragma once
#include <cstdint>

#include "runtime/core/memory.h"

class Mutex;

enum : int32_t { HTTP_STATE_RECEIVING = 3, HTTP_STATE_FINISHED = 7 };

struct HttpRequest {
  SW_ENGINE_ALLOC
  HttpRequest* next = nullptr;
  bool updated = false;  // something changed since the pass last looked
  int32_t state = 0;
  int32_t id = -1;
  char* url = nullptr;  // owned (memory manager)
  int64_t contentLength = -1;
  int64_t sizeDownloaded = 0;
  // Called first when the request is updated.
  void (*update)(HttpRequest* request) = nullptr;
  // Fills *asyncLoad with the result map's index and returns the event subtype (60 and above
  // fire an event).
  int32_t (*resultHandler)(HttpRequest* request, int32_t* asyncLoad) = nullptr;
  // Called once after the finished request was dispatched, before it is deleted.
  void (*cleanup)(HttpRequest* request) = nullptr;
  int32_t resultMap = -1;  // what AsyncEvent_Post queued
  int32_t resultSubtype = 0;
  ~HttpRequest() { MM_FREE(url); }
};

// The lock of the request list, made on first use (recursive).
Mutex& Http_Mutex();
// The first request (take Http_Mutex first); requests are in the order they were added.
HttpRequest* Http_FirstRequest();
// Appends a request; the list owns it from then on. Takes the lock.
void Http_AddRequest(HttpRequest* request);
// Takes the request out of the list (the caller holds the lock and then owns the request).
void Http_Unlink(HttpRequest* request);
// Lets the HTTP client service its worker threads (nothing until it is built).
void Http_ServiceWorkers();
// Deletes every request (game end).
void Http_FreeAll();

// Queues a finished result: the next asynchronous pass fires Other event `subtype` with the map
// as async_load and frees the map afterwards. Any thread.
void AsyncEvent_Post(int32_t map, int32_t subtype);
