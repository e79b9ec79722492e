#include "runtime/net/http_client.h"

#include <curl/curl.h>

#include <strings.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/threads/threads.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/own_work.h"
#include "runtime/core/mutex.h"
#include "runtime/ds/ds_map.h"
#include "runtime/net/sockets/network_settings.h"

namespace {

enum class Kind { Get, Post, General };

// A request of the client: the record, what to send, and the worker's own state.
struct ClientRequest : HttpRequest {
  ClientRequest(const char* requestUrl, HttpProcess p, HttpCleanup c, void* user)
      : HttpRequest(requestUrl, kHttpInitialBlock, p, c, user) {}
  // One still waiting goes at once; one a worker runs is asked to stop and goes, with no event,
  // once the worker is done.
  void Drop() override;
  Kind kind = Kind::Get;
  std::string method;
  std::string headers;  // "Name: value\r\n" lines
  int64_t bodyLength = -1;  // -1: no body; the body is in `data` until the response replaces it
  std::vector<uint8_t> body;
  bool noCookies = false;
  // http_get_file: the body goes to the file as it arrives (nowhere when the name was refused
  // and there is no writer); fileWritten once it is whole and in place.
  bool toFile = false;
  std::unique_ptr<plat::AtomicFileWriter> file;
  bool fileWritten = false;
  // Worker side (read by the main thread only after `ended`).
  std::string errorText;
  std::string rawHeaders;
  bool headersDone = false;
  int64_t limit = 0;         // the largest body taken, fixed when the request is made
  int64_t lastHeard = 0;     // steady-clock milliseconds of the last bytes from the server
  int64_t readTimeoutMs = 0;
  std::atomic<bool> ended{false};
  std::atomic<bool> abort{false};
};

struct Worker {
  void* thread;
  ClientRequest* request;
};

// Main thread only.
std::vector<Worker> g_pool;
bool g_curlReady = false;
bool g_used = false;
int32_t g_failStarts = 0;

// Bodies held in memory past the body limit are refused; below it the block grows as bytes
// arrive (the announced length is trusted only up to kPreallocateCap). A body streamed to a file
// may reach kFileBodyLimit.
std::atomic<int64_t> g_bodyLimit{kDefaultMaxMessageSize};
std::atomic<int32_t> g_readTimeoutMs{kHttpDefaultReadTimeoutMs};
constexpr int64_t kFileBodyLimit = INT32_MAX;
constexpr int64_t kPreallocateCap = 16 << 20;

int64_t NowMs() { return plat::ClockMicroseconds() / 1000; }

void SetError(ClientRequest* r, const char* operation, const char* message) {
  if (!r->errorText.empty()) return;
  r->errorText = std::string(operation) + ": " + message + "\n";
}

const char* OperationOf(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return "InternetCanonicalizeUrl";
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_OPERATION_TIMEDOUT: return "InternetConnect";
    case CURLE_SEND_ERROR: return "HttpSendRequest";
    default: return "InternetReadFile";
  }
}

// Grows the block to hold `needed` bytes (1.5 times at least). False past the limit, or without
// memory for the growth (the bytes received so far stay).
bool Reserve(ClientRequest* r, int64_t needed) {
  if (needed <= r->capacity) return true;
  if (needed > r->limit + 1) return false;
  int64_t grown = r->capacity + r->capacity / 2;
  if (grown < needed) grown = needed;
  if (grown > r->limit + 1) grown = r->limit + 1;
  return MM_GrowArray(r->data, r->capacity, grown);
}

// A body past the limit: the request fails, and none of the body is delivered (a cut body would
// read as a whole one).
void RefuseBody(ClientRequest* r) {
  SetError(r, "InternetReadFile", ("the response is larger than " + std::to_string(r->limit) + " bytes").c_str());
  r->received = 0;
}

// The response headers are complete: they go to the header map (a repeated name keeps its first
// value; the status line has no ": " and is skipped), the announced length is noted and the
// progress events start.
void FinishHeaders(ClientRequest* r, CURL* curl) {
  if (r->headersDone) return;
  r->headersDone = true;
  const std::string& text = r->rawHeaders;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    RValue value;
    RValue::InitString(value, line.substr(colon + 2).c_str());
    DSMap_AddKeyed(r->headerMap, line.substr(0, colon).c_str(), value);
    RValue::FreeIfOwning(value);
  }
  curl_off_t length = -1;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
  r->contentLength = int64_t(length);
  if (length > r->limit) {
    RefuseBody(r);
    r->abort = true;
  } else if (length >= 0 && !r->toFile) {
    // A block made now saves the growth as the body arrives; without memory for it the body
    // still grows as it comes.
    (void)Reserve(r, std::min<int64_t>(int64_t(length) + 1, kPreallocateCap));
  }
  r->state = HTTP_STATE_RECEIVING;
}

struct CallbackData {
  ClientRequest* request;
  CURL* curl;
};

size_t OnHeader(char* bytes, size_t size, size_t count, void* user) {
  auto* cb = static_cast<CallbackData*>(user);
  ClientRequest* r = cb->request;
  const size_t n = size * count;
  r->lastHeard = NowMs();
  // A new status line (after a redirect or an interim response) starts the headers again.
  if (n >= 5 && memcmp(bytes, "HTTP/", 5) == 0) r->rawHeaders.clear();
  r->rawHeaders.append(bytes, n);
  if ((n == 2 && bytes[0] == '\r') || (n == 1 && bytes[0] == '\n')) {
    long code = 0;
    curl_easy_getinfo(cb->curl, CURLINFO_RESPONSE_CODE, &code);
    char* location = nullptr;
    curl_easy_getinfo(cb->curl, CURLINFO_REDIRECT_URL, &location);
    const bool interim = code / 100 == 1 || (code / 100 == 3 && location);
    if (!interim) FinishHeaders(r, cb->curl);
  }
  return n;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
  auto* cb = static_cast<CallbackData*>(user);
  ClientRequest* r = cb->request;
  const size_t n = size * count;
  r->lastHeard = NowMs();
  FinishHeaders(r, cb->curl);
  if (r->abort) return 0;
  const int64_t at = r->received;
  if (at + int64_t(n) > r->limit) {
    RefuseBody(r);
    return 0;
  }
  if (r->toFile) {
    std::string why;
    if (r->file && !r->file->Write(bytes, n, &why)) {
      SetError(r, "InternetReadFile", ("the file could not be written (" + why + ")").c_str());
      return 0;
    }
  } else {
    if (!Reserve(r, at + int64_t(n))) {  // within the limit (checked above): no memory
      SetError(r, "InternetReadFile", "out of memory for the response body");
      r->received = 0;
      return 0;
    }
    memcpy(r->data + at, bytes, n);
  }
  r->received = at + int64_t(n);
  return n;
}

// Also the read time-out: a server that sends nothing for that long (no answer, or a body that
// stalls) ends the request.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* cb = static_cast<CallbackData*>(user);
  ClientRequest* r = cb->request;
  if (r->abort) return 1;
  // The time-out counts from the connection: before it the connect time-out applies.
  curl_off_t connected = 0;
  if (curl_easy_getinfo(cb->curl, CURLINFO_CONNECT_TIME_T, &connected) != CURLE_OK || connected == 0) {
    r->lastHeard = NowMs();
    return 0;
  }
  if (r->readTimeoutMs > 0 && NowMs() - r->lastHeard > r->readTimeoutMs) {
    SetError(r, r->headersDone ? "InternetReadFile" : "HttpSendRequest", "The operation timed out");
    return 1;
  }
  return 0;
}

// The URL as sent: an http URL on port 443 goes over TLS.
std::string EffectiveUrl(const char* url) {
  std::string out = url ? url : "";
  CURLU* u = curl_url();
  if (curl_url_set(u, CURLUPART_URL, out.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* port = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, 0) == CURLUE_OK && strcmp(scheme, "http") == 0 &&
        strcmp(port, "443") == 0) {
      curl_url_set(u, CURLUPART_SCHEME, "https", 0);
      char* full = nullptr;
      if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) out = full;
      curl_free(full);
    }
    curl_free(scheme);
    curl_free(port);
  }
  curl_url_cleanup(u);
  return out;
}

void RunRequest(ClientRequest* r) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    SetError(r, "InternetConnect", "the transfer could not be set up");
    return;
  }
  CallbackData cb{r, curl};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const std::string url = EffectiveUrl(r->url);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brindle HTTP");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &cb);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &cb);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cb);
  curl_slist* headers = nullptr;
  // No "Expect: 100-continue" round trip before a large body.
  headers = curl_slist_append(headers, "Expect:");
  if (r->kind == Kind::Post) {
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    r->state = HTTP_STATE_GET_SENT;
  } else if (r->kind == Kind::General) {
    size_t begin = 0;
    while (begin < r->headers.size()) {
      size_t end = r->headers.find("\r\n", begin);
      if (end == std::string::npos) end = r->headers.size();
      if (end > begin) headers = curl_slist_append(headers, r->headers.substr(begin, end - begin).c_str());
      begin = end + 2;
    }
    // A body makes libcurl add a form Content-Type of its own; only the game's headers go out.
    bool typed = false;
    for (const curl_slist* h = headers; h; h = h->next) typed = typed || strncasecmp(h->data, "Content-Type:", 13) == 0;
    if (r->bodyLength >= 0 && !typed) headers = curl_slist_append(headers, "Content-Type:");
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r->method.c_str());
    if (r->method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (r->method == "POST") r->state = HTTP_STATE_POST_SENT;
    else if (r->method == "GET") r->state = HTTP_STATE_GET_SENT;
  } else {
    r->state = HTTP_STATE_GET_SENT;
  }
  if (r->bodyLength >= 0) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->bodyLength));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r->body.empty() ? "" : reinterpret_cast<const char*>(r->body.data()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  r->lastHeard = NowMs();
  const CURLcode result = curl_easy_perform(curl);
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  r->httpStatus = int32_t(code);
  if (code != 0) FinishHeaders(r, curl);
  if (result != CURLE_OK && !(result == CURLE_ABORTED_BY_CALLBACK && !r->errorText.empty()) &&
      !(result == CURLE_WRITE_ERROR && !r->errorText.empty()))
    SetError(r, OperationOf(result), errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
  // The file takes the body's place only when the whole body came.
  if (r->file) {
    std::string why;
    if (!r->errorText.empty()) r->file->Abort();
    else if (r->file->Commit(&why)) r->fileWritten = true;
    else SetError(r, "InternetReadFile", ("the file could not be written (" + why + ")").c_str());
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

void WorkerMain(void* arg) {
  auto* r = static_cast<ClientRequest*>(arg);
  RunRequest(r);
  r->ended = true;
}

// Starts the request's worker. False when the thread could not be made (the request is then
// removed, with the error printed: no event will come).
bool StartWorker(ClientRequest* r) {
  r->state = HTTP_STATE_CREATED;
  void* thread = nullptr;
  int error = 0;
  const bool fail = g_failStarts > 0;
  if (fail) --g_failStarts;
  if (fail || !plat::Thread_Create(&thread, WorkerMain, r, &error)) {
    DebugConsole().Output("Create Http Thread: error %d\n", fail ? 11 : error);
    // No event will come: the caller's user data goes with the record.
    if (Http_Unlink(r)) {
      if (r->cleanup) r->cleanup(r);
      delete r;
    }
    return false;
  }
  g_pool.push_back(Worker{thread, r});
  return true;
}

int32_t WaitingStateOf(Kind k) {
  return k == Kind::Post ? HTTP_STATE_WAIT_POST : k == Kind::General ? HTTP_STATE_WAIT_REQUEST : HTTP_STATE_WAIT_GET;
}
bool IsWaiting(int32_t state) {
  return state == HTTP_STATE_WAIT_POST || state == HTTP_STATE_WAIT_GET || state == HTTP_STATE_WAIT_REQUEST;
}

// Starts waiting requests, oldest first, while fewer than eight run. Requests are linked at the
// head, so the oldest waiting one is the last in the list.
void StartWaiting() {
  while (int32_t(g_pool.size()) < kHttpMaxWorkers) {
    ClientRequest* oldest = nullptr;
    {
      MutexLock lock(Http_Mutex());
      for (HttpRequest* r = Http_FirstRequest(); r; r = r->next)
        if (IsWaiting(r->state)) oldest = static_cast<ClientRequest*>(r);
    }
    if (!oldest) return;
    StartWorker(oldest);
  }
}

void ClientRequest::Drop() {
  if (IsWaiting(state)) return HttpRequest::Drop();
  abort = true;
  dropped = true;
}

// Links the request and starts it, or leaves it waiting; false (the request deleted, its user
// data still the caller's) when it could not be made. Held until then, it is deleted however
// the making of it ends (a standard container without memory throws).
bool Launch(std::unique_ptr<ClientRequest> made) {
  if (!made || !Http_Link(made.get(), false)) return false;
  ClientRequest* r = made.release();  // the list's now
  if (!g_curlReady) {
    // The library's start (its TLS library's among it) is the runtime's own work, not that of
    // the request that came first (a debugger's watch is not charged for it).
    RuntimeOwnWork own;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    g_curlReady = true;
  }
  r->limit = r->toFile ? kFileBodyLimit : g_bodyLimit.load();
  r->readTimeoutMs = g_readTimeoutMs.load();
  // A new request waits behind the ones already waiting.
  r->state = WaitingStateOf(r->kind);
  StartWaiting();
  return true;
}

void CopyBody(ClientRequest* r, const void* body, int64_t length) {
  r->bodyLength = length;
  if (length > 0) r->body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length);
  // NUL behind the bytes, so a text body may be handed on as it is.
  r->body.push_back(0);
}

// A new record, not yet linked, or null when the memory manager had none for it or the
// allocation meter refused the copies it keeps in standard containers (`copied` bytes of body,
// method and headers). Launch then links it once its parts were had.
std::unique_ptr<ClientRequest> NewRequest(const char* url, HttpProcess process, HttpCleanup cleanup, void* userData,
                                          uint64_t copied) {
  if (!MemoryManager_ChargeMeter(copied)) return nullptr;
  return std::unique_ptr<ClientRequest>(new ClientRequest(url, process, cleanup, userData));
}

}  // namespace

bool HTTP_Get(const char* url, HttpProcess process, HttpCleanup cleanup, void* userData) {
  std::unique_ptr<ClientRequest> r = NewRequest(url, process, cleanup, userData, 0);
  if (r) r->kind = Kind::Get;
  return Launch(std::move(r));
}

bool HTTP_GetFile(const char* url, std::unique_ptr<plat::AtomicFileWriter> file, HttpProcess process,
                  HttpCleanup cleanup, void* userData) {
  std::unique_ptr<ClientRequest> r = NewRequest(url, process, cleanup, userData, 0);
  if (r) {
    r->kind = Kind::Get;
    r->toFile = true;
    r->file = std::move(file);
  }
  return Launch(std::move(r));
}

bool Http_FileWritten(const HttpRequest* request) { return static_cast<const ClientRequest*>(request)->fileWritten; }

bool HTTP_Post(const char* url, const char* body, HttpProcess process, HttpCleanup cleanup, void* userData) {
  const int64_t length = body ? int64_t(strlen(body)) : 0;
  std::unique_ptr<ClientRequest> r = NewRequest(url, process, cleanup, userData, uint64_t(length) + 1);
  if (r) {
    r->kind = Kind::Post;
    CopyBody(r.get(), body ? body : "", length);
  }
  return Launch(std::move(r));
}

bool HTTP_Request(const char* url, const char* method, const char* headers, const void* body, HttpProcess process,
                  HttpCleanup cleanup, void* userData, int64_t bodySize, bool noCookies) {
  const int64_t length = !body ? 0 : bodySize < 0 ? int64_t(strlen(static_cast<const char*>(body))) : bodySize;
  const uint64_t copied = uint64_t(length) + 1 + (method ? strlen(method) : 3) + (headers ? strlen(headers) : 0) + 2;
  std::unique_ptr<ClientRequest> r = NewRequest(url, process, cleanup, userData, copied);
  if (r) {
    r->kind = Kind::General;
    r->method = method ? method : "GET";
    r->headers = headers ? headers : "";
    r->noCookies = noCookies;
    if (body) CopyBody(r.get(), body, length);
  }
  return Launch(std::move(r));
}

void HttpThread_Reap() {
  for (size_t i = 0; i < g_pool.size();) {
    Worker w = g_pool[i];
    if (!w.request->ended) {
      ++i;
      continue;
    }
    plat::Thread_Wait(w.thread);
    if (g_used && !w.request->errorText.empty())
      DebugConsole().Output("HttpError:%s\n", w.request->errorText.c_str());
    w.request->state = HTTP_STATE_FINISHED;
    g_pool[i] = g_pool.back();
    g_pool.pop_back();
  }
  StartWaiting();
}

void Http_StopWorkers() {
  for (Worker& w : g_pool) w.request->abort = true;
  for (Worker& w : g_pool) plat::Thread_Wait(w.thread);
  g_pool.clear();
}

void Http_InstallClient() {
  Http_SetWorkerService(HttpThread_Reap);
  Http_SetWorkerShutdown(Http_StopWorkers);
}

void Http_MarkUsed() { g_used = true; }
void Http_SetBodyLimit(int64_t bytes) { g_bodyLimit = bytes < 0 ? 0 : bytes; }
int64_t Http_BodyLimit() { return g_bodyLimit; }
void Http_SetReadTimeout(int32_t ms) { g_readTimeoutMs = ms; }
int32_t Http_RunningWorkers() { return int32_t(g_pool.size()); }
int32_t Http_EndedWorkers() {
  int32_t n = 0;
  for (const Worker& w : g_pool) n += w.request->ended;
  return n;
}
void Http_FailThreadStarts(int32_t count) { g_failStarts = count; }
