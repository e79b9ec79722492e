// The HTTP client: every request is a record of the request list (http_requests.h) that runs on
// a worker thread of its own over libcurl, at most eight at once; the others wait, in their
// waiting state, and start oldest first as workers end. The worker fills the status, the
// response-header map (first value of a repeated header kept), the body (in `data`, grown as it
// arrives) and an error text; the main thread's reaper (run at the start of each asynchronous
// pass) joins ended workers, prints "HttpError:<text>" for failed ones, marks them finished and
// starts waiting requests. The finished record is then delivered by the pass through the
// caller's `process`.
//
// URLs must be http or https; TLS peers are verified. An http URL on port 443 is sent over TLS.
// A body held in memory past the body limit (the other network readers' limit unless set
// otherwise) fails the request ("InternetReadFile: ...") and none of it is delivered; a file
// download streams to its file and may reach INT32_MAX bytes. A server that sends nothing for
// the read time-out ends the request as failed.
#pragma once
#include <cstdint>
#include <memory>

#include "runtime/net/http_requests.h"

namespace plat {
class AtomicFileWriter;
}

constexpr int32_t kHttpMaxWorkers = 8;
constexpr int64_t kHttpInitialBlock = 131072;  // every request's data block at first
constexpr int32_t kHttpDefaultReadTimeoutMs = 30000;

// Each makes a request record (linked at the head of the list) and starts it, or leaves it
// waiting when eight workers run. The request's id is Http_NextRequestId() before the call.
// False, with nothing made and `userData` not taken (the caller releases it), when the memory
// manager has no block for the record or the allocation meter refuses what it copies.
bool HTTP_Get(const char* url, HttpProcess process, HttpCleanup cleanup, void* userData);
// A GET whose body goes into the writer's file as it arrives, committed on the worker once the
// whole body came (a failed request leaves the old file as it was). A null writer (a refused
// name) fetches and drops the body.
bool HTTP_GetFile(const char* url, std::unique_ptr<plat::AtomicFileWriter> file, HttpProcess process,
                  HttpCleanup cleanup, void* userData);
// For a finished request of HTTP_GetFile: the whole body is in its file.
bool Http_FileWritten(const HttpRequest* request);
bool HTTP_Post(const char* url, const char* body, HttpProcess process, HttpCleanup cleanup, void* userData);
// `headers`: "Name: value\r\n" lines. A body with bodySize < 0 is a NUL-terminated text. With
// noCookies no cookie is sent or kept (the client keeps none in any case).
bool HTTP_Request(const char* url, const char* method, const char* headers, const void* body, HttpProcess process,
                  HttpCleanup cleanup, void* userData, int64_t bodySize, bool noCookies);

// The main thread's part of each pass: joins ended workers, finishes their records, starts
// waiting requests oldest first while fewer than eight run.
void HttpThread_Reap();
// Game end: asks every running worker to stop and waits for them.
void Http_StopWorkers();
// Lets the request list call the two routines above (done by the start-up).
void Http_InstallClient();
// Once a request builtin has run, failed requests print their "HttpError:" line.
void Http_MarkUsed();

// The largest body a request holds in memory (bytes), and the read time-out (milliseconds; 0 for
// none). Both apply to requests made afterwards. Any thread.
void Http_SetBodyLimit(int64_t bytes);
int64_t Http_BodyLimit();
void Http_SetReadTimeout(int32_t ms);

// Workers running now (main thread).
int32_t Http_RunningWorkers();
// Workers whose request has ended and waits for the next pass to finish it (main thread): what
// a test waits for where it needs workers ended, whatever the machine's speed.
int32_t Http_EndedWorkers();
// Test aid: the next `count` worker starts fail as a refused thread creation would.
void Http_FailThreadStarts(int32_t count);
