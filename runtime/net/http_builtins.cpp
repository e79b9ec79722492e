// The HTTP builtins: they check the URL, build the request's header text from a script map,
// choose the body and the destination (text, save-area file or buffer) and start the request;
// the three completion routines turn the finished request into the HTTP event's map (Other 62).
#include "runtime/net/http_builtins.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/fs/fs.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/save_area.h"
#include "runtime/net/http_client.h"

namespace {
using Args = RValue*;
constexpr int32_t kAsyncHttp = 62;

bool HasLineBreak(const char* text) { return text && strpbrk(text, "\r\n") != nullptr; }

// The user data of a buffer download: the destination's slot and the buffer itself (so a slot
// reused by another buffer after game end is not written).
struct BufferDestination {
  SW_ENGINE_ALLOC
  int32_t index;
  IBuffer* buffer;
  bool held = true;  // the request's reference on the buffer, given back by the completion or the cleanup
};

// Gives the request's reference on the destination back, once, while the buffer is still there.
void ReleaseDestination(BufferDestination* d) {
  if (!d->held) return;
  d->held = false;
  if (IBuffer* b = Buffer_Get(d->index); b && b == d->buffer && --b->refCount < 0)
    DebugConsole().Output("Decrementing buffer ref count to less than zero\n");
}

double Status(const HttpRequest* r) { return r->received > 0 ? 0.0 : -1.0; }

bool IsBuffer(int32_t index) { return Buffer_Get(index) != nullptr; }

void SetText(RValue& result, const char* text) { RValue::SetString(result, text); }

}  // namespace

bool Http_UrlAccepted(const char* url) {
  if (!url) return false;
  if (strncmp(url, "http://", 7) != 0 && strncmp(url, "https://", 8) != 0) return false;
  // A URL is one request line word: no breaks that could start a header, no spaces.
  return strpbrk(url, "\r\n ") == nullptr;
}

char* HttpHeaders_Build(int32_t mapIndex, int64_t* contentLength, bool* cookie) {
  DsLockScope ds;
  std::string text;
  CDS_Map* map = DSMap_Get(mapIndex);
  if (!map) return String_Duplicate("");
  uint64_t length = 1;  // the text's, which is charged to the allocation meter before it is made
  // A header whose name or value holds a line break could add headers or a body of its own:
  // such entries are left out.
  auto usable = [](const DSMapEntry* e, const char** key, const char** value) {
    *key = TdGS(const_cast<RValue*>(&e->key), 0);
    *value = TdGS(const_cast<RValue*>(&e->value), 0);
    return !HasLineBreak(*key) && !HasLineBreak(*value);
  };
  map->ForEach([&](const DSMapEntry* e) {
    const char *key, *value;
    if (usable(e, &key, &value)) length += strlen(key) + strlen(value) + 24;  // room for a length's digits
    if (!usable(e, &key, &value) || e->key.Kind() != VALUE_STRING) return;
    if (strcasecmp(key, "Content-Length") == 0) {
      const int64_t n = strtoll(value, nullptr, 10);
      if (*contentLength < 0 || *contentLength > n) *contentLength = n;
    } else if (strcasecmp(key, "Cookie") == 0) {
      *cookie = true;
    }
  });
  if (!MemoryManager_ChargeMeter(length)) return nullptr;
  text.reserve(size_t(length));
  map->ForEach([&](const DSMapEntry* e) {
    const char *key, *value;
    if (!usable(e, &key, &value)) return;
    text += key;
    text += ": ";
    if (e->key.Kind() == VALUE_STRING && strcmp(key, "Content-Length") == 0) text += std::to_string(*contentLength);
    else text += value;
    text += "\r\n";
  });
  return String_Duplicate(text.c_str());
}

int32_t Http_CompleteText(HttpRequest* r, void*, int32_t* asyncLoad) {
  const int64_t n = r->received;
  std::string body(reinterpret_cast<const char*>(r->data), size_t(n > 0 ? n : 0));
  *asyncLoad = DSMap_CreateWithEntries(6, "id", double(r->id), nullptr, "url", 0.0, r->url ? r->url : "", "result",
                                       0.0, body.c_str(), "http_status", double(r->httpStatus), nullptr,
                                       "response_headers", double(r->headerMap), nullptr, "status", Status(r),
                                       nullptr);
  return kAsyncHttp;
}

int32_t Http_CompleteFile(HttpRequest* r, void* userData, int32_t* asyncLoad) {
  const char* path = static_cast<const char*>(userData);
  const bool written = Http_FileWritten(r);
  *asyncLoad = DSMap_CreateWithEntries(6, "id", double(r->id), nullptr, "url", 0.0, r->url ? r->url : "", "result",
                                       0.0, path, "http_status", double(r->httpStatus), nullptr, "response_headers",
                                       double(r->headerMap), nullptr, "status", written ? 0.0 : -1.0, nullptr);
  return kAsyncHttp;
}

int32_t Http_CompleteBuffer(HttpRequest* r, void* userData, int32_t* asyncLoad) {
  auto* d = static_cast<BufferDestination*>(userData);
  const int32_t n = int32_t(r->received);
  double position = 0;
  if (IBuffer* b = Buffer_Get(d->index); b && b == d->buffer) {
    const int32_t end = n > 0 ? Buffer_CopyIn(b, r->data, n, 0, n, b->Position(), true, false, false) : b->Position();
    if (end >= 0) b->Seek(0, end);
    position = b->Position();
  }
  ReleaseDestination(d);
  *asyncLoad = DSMap_CreateWithEntries(8, "id", double(r->id), nullptr, "url", 0.0, r->url ? r->url : "", "result",
                                       position, nullptr, "http_status", double(r->httpStatus), nullptr,
                                       "response_headers", double(r->headerMap), nullptr, "contentLength", double(n),
                                       nullptr, "sizeDownloaded", double(n), nullptr, "status", Status(r), nullptr);
  return kAsyncHttp;
}

namespace {

void FreeUserData(HttpRequest* r) {
  MM_FREE(r->userData);
  r->userData = nullptr;
}
// (A request taken back, or freed at game end, was never completed: its reference goes here.)
void FreeBufferDestination(HttpRequest* r) {
  auto* d = static_cast<BufferDestination*>(r->userData);
  if (d) ReleaseDestination(d);
  delete d;
  r->userData = nullptr;
}

// The request builtins answer -1 until a request is started (and when none could be made for
// want of memory); the id is the counter's value before the request is made.
void Builtin_http_get(RValue& result, CInstance*, CInstance*, int, Args args) {
  Http_MarkUsed();
  Builtin_ResultReal(result, -1);
  const char* url = TdGS(args, 0);
  if (!Http_UrlAccepted(url)) return;
  const int32_t id = Http_NextRequestId();
  if (HTTP_Get(url, Http_CompleteText, nullptr, nullptr)) Builtin_ResultReal(result, id);
}

void Builtin_http_post_string(RValue& result, CInstance*, CInstance*, int, Args args) {
  Http_MarkUsed();
  Builtin_ResultReal(result, -1);
  const char* url = TdGS(args, 0);
  if (!Http_UrlAccepted(url)) return;
  const char* body = TdGS(args, 1);
  const int32_t id = Http_NextRequestId();
  if (HTTP_Post(url, body, Http_CompleteText, nullptr, nullptr)) Builtin_ResultReal(result, id);
}

void Builtin_http_get_file(RValue& result, CInstance*, CInstance*, int, Args args) {
  Http_MarkUsed();
  Builtin_ResultReal(result, -1);
  const char* url = TdGS(args, 0);
  if (!Http_UrlAccepted(url)) return;
  char path[1024];
  // A name the save area refuses gives an empty path and no file; the request then ends with
  // status -1.
  if (LoadSave_ResolveSavePath(path, sizeof path, TdGS(args, 1)) != 0) path[0] = 0;
  // The body streams into a scratch file beside the target, renamed over it once whole.
  auto file = std::make_unique<plat::AtomicFileWriter>();
  if (!path[0] || !LoadSave_BeginSaveFile(path, file.get())) file.reset();
  char* name = String_Duplicate(path);  // the event's "result"
  if (!name) return;
  const int32_t id = Http_NextRequestId();
  const bool made = HTTP_GetFile(url, std::move(file), Http_CompleteFile, FreeUserData, name);
  if (!made) MM_FREE(name);
  if (made) Builtin_ResultReal(result, id);
}

void Builtin_http_request(RValue& result, CInstance*, CInstance*, int, Args args) {
  Http_MarkUsed();
  Builtin_ResultReal(result, -1);
  const char* url = TdGS(args, 0);
  const char* method = TdGS(args, 1);
  std::string methodText = method ? method : "";
  int64_t contentLength = -1;
  const char* bodyText = nullptr;
  IBuffer* buffer = nullptr;
  int32_t bufferIndex = -1;
  if (args[3].Kind() == VALUE_STRING && TdGS(args, 3)[0]) {
    bodyText = TdGS(args, 3);
  } else if (args[3].Kind() != VALUE_STRING) {
    bufferIndex = Arg_GetAssetIndexChecked(args, 3, kBufferRefType, IsBuffer, true);
    buffer = bufferIndex >= 0 ? Buffer_Get(bufferIndex) : nullptr;
    if (buffer && buffer->UsedSize() != 0) contentLength = buffer->UsedSize();
  }
  bool cookie = false;
  char* headers = HttpHeaders_Build(TdGI32(args, 2), &contentLength, &cookie);
  if (!headers) return;  // no memory for them
  // The method and the headers are copied into standard containers: charged first.
  if (!MemoryManager_ChargeMeter(methodText.size() + strlen(headers) + 2)) {
    MM_FREE(headers);
    return;
  }
  std::string headerText = headers;
  MM_FREE(headers);
  if (!Http_UrlAccepted(url) || HasLineBreak(methodText.c_str()) || methodText.find(' ') != std::string::npos)
    return;
  const int32_t id = Http_NextRequestId();
  bool started;
  if (bodyText) {
    started = HTTP_Request(url, methodText.c_str(), headerText.c_str(), bodyText, Http_CompleteText, nullptr, nullptr,
                           -1, cookie);
  } else if (buffer && buffer->UsedSize() > 0) {
    const int64_t length = contentLength < buffer->UsedSize() ? contentLength : buffer->UsedSize();
    started = HTTP_Request(url, methodText.c_str(), headerText.c_str(), buffer->Data(), Http_CompleteText, nullptr,
                           nullptr, length < 0 ? 0 : length, cookie);
  } else if (buffer) {
    auto* d = new BufferDestination{bufferIndex, buffer};
    if (!d) return;
    ++buffer->refCount;
    started = HTTP_Request(url, methodText.c_str(), headerText.c_str(), nullptr, Http_CompleteBuffer,
                           FreeBufferDestination, d, 0, cookie);
    if (!started) {
      --buffer->refCount;
      delete d;
    }
  } else {
    started = HTTP_Request(url, methodText.c_str(), headerText.c_str(), nullptr, Http_CompleteText, nullptr, nullptr, 0,
                           cookie);
  }
  if (started) Builtin_ResultReal(result, id);
}

void Builtin_http_get_request_crossorigin(RValue& result, CInstance*, CInstance*, int, Args) { SetText(result, ""); }
void Builtin_http_set_request_crossorigin(RValue&, CInstance*, CInstance*, int, Args) {}

const BuiltinFunctionEntry kHttp[] = {
    {"http_post_string", Builtin_http_post_string, 2},
    {"http_get", Builtin_http_get, 1},
    {"http_get_file", Builtin_http_get_file, 2},
    {"http_request", Builtin_http_request, 4},
    {"http_get_request_crossorigin", Builtin_http_get_request_crossorigin, 0},
    {"http_set_request_crossorigin", Builtin_http_set_request_crossorigin, 1},
};

}  // namespace

void Http_RegisterBuiltins() { BuiltinFunction_RegisterTable(kHttp); }
