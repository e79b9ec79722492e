// The load manager's sprite requests (sprite_load.h): the state machine of a sprite_add_ext load,
// its reads, downloads and decodes on job workers, a skeleton's texts and atlas pages, and the
// image-loaded event at its end.
//
// States: 0 new, 1 waiting for the request's own read, download, decode or skeleton build (their
// callbacks move it to 2, 6, 13 or 14), 2 read the skeleton's page files, 3 waiting for them,
// 4 decode them (prefetch), 5 waiting for the decodes, 6 finish the sprite (7 done, 15 failed, 12
// the sprite is gone), 7 and 8 (cancelled) post the event, 10 and 11 finished. The failures 12 to
// 15 post statuses -3 to -6.
#include <algorithm>
#include <cstring>

#include "platform/threads/threads.h"
#include "runtime/core/console.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/mutex.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/net/http_client.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprite_load.h"
#include "runtime/sprites/texture_groups.h"

namespace {

std::vector<SpriteLoadRequest*> g_requests;  // under TextureLoadMutex
int32_t g_nextId = 0;

Mutex& Lock() { return TextureLoadManager::GetMutex(); }

SpriteLoadRequest* Find(int32_t id) {
  for (SpriteLoadRequest* r : g_requests)
    if (r->id == id) return r;
  return nullptr;
}

// A callback's user word: the request id and, for page work, the page's place in the request.
uint64_t UserOf(int32_t id, int32_t page) { return uint64_t(uint32_t(id)) << 32 | uint32_t(page); }
int32_t IdOf(uint64_t user) { return int32_t(uint32_t(user >> 32)); }
int32_t PageOf(uint64_t user) { return int32_t(uint32_t(user)); }

SpriteLoadRequest* NewRequest(const char* name, int32_t sprite, int32_t frames, int32_t xorig, int32_t yorig,
                              bool prefetch) {
  auto* r = new SpriteLoadRequest();
  if (!r) return nullptr;
  r->id = g_nextId;
  g_nextId = g_nextId == INT32_MAX ? 0 : g_nextId + 1;
  r->sprite = sprite;
  r->frames = frames > 0 ? frames : 1;
  r->xorigin = xorig;
  r->yorigin = yorig;
  r->prefetch = prefetch;
  r->name = name;
  r->state = 1;  // queued: it waits for its own work from here
  g_requests.push_back(r);
  return r;
}

// Events of requests that ended, posted once the manager's lock is let go: posting takes
// "HttpMutex" and "DsMutex", which the asynchronous pass holds while it takes the manager's lock.
struct EndedRequest {
  std::string name;
  int32_t sprite, httpStatus, status;
};
std::vector<EndedRequest> g_ended;  // under TextureLoadMutex

void PostEvent(const SpriteLoadRequest* r, int32_t status) {
  g_ended.push_back({r->name, r->sprite, r->httpStatus, status});
}

// ---- the image path ----
void DecodeDone(uint8_t* pixels, int w, int h, uint64_t user);
void DecodeDoneFlag(uint8_t* pixels, int w, int h, uint64_t user, bool) { DecodeDone(pixels, w, h, user); }

// Starts the decode of the request's bytes by their kind (caller holds the lock).
void Decode(SpriteLoadRequest* r) {
  const uint64_t user = UserOf(r->id, 0);
  const uint32_t n = uint32_t(r->length);
  const char* what = nullptr;
  bool queued = false;
  switch (Image_Identify(r->data, n)) {
    case ImageKind::Gif: queued = ReadGIF_Async(r->data, n, DecodeDone, user, -1, false), what = "GIF"; break;
    case ImageKind::Png: queued = ReadPNG_Async(r->data, n, DecodeDone, user, -1, false), what = "PNG"; break;
    case ImageKind::Qoi: queued = ReadQOI_Async(r->data, n, DecodeDoneFlag, user, -1, false), what = "QIOF"; break;
    case ImageKind::Jpeg: queued = ReadJPEG_Async(r->data, n, DecodeDoneFlag, user, -1, false), what = "JPEG"; break;
    default: r->state = 14; return;
  }
  if (!queued) {
    OutputConsole().Output("sprite_add_ext() - couldn't decompress %s\n", what);
    r->state = 14;
  }
}

// Frame k of n (columns k * c to k * c + c - 1): the box of its pixels whose alpha is not 0.
// A frame with no such pixel gets an empty entry at its place (it draws nothing).
void FrameEntries(const uint8_t* px, int32_t w, int32_t h, int32_t n, std::vector<TexturePageEntry>* out, float* box) {
  const int32_t c = w / n;
  bool any = false;
  for (int32_t k = 0; k < n; ++k) {
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = k * c; x < k * c + c; ++x)
        if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] != 0) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    TexturePageEntry e{};
    e.frameWidth = int16_t(c);
    e.frameHeight = int16_t(h);
    e.page = -1;
    if (maxX < 0) {
      e.sourceX = int16_t(k * c);
      out->push_back(e);
      continue;
    }
    e.sourceX = int16_t(minX), e.sourceY = int16_t(minY);
    e.sourceWidth = e.targetWidth = int16_t(maxX - minX + 1);
    e.sourceHeight = e.targetHeight = int16_t(maxY - minY + 1);
    e.targetX = int16_t(minX - k * c), e.targetY = int16_t(minY);
    out->push_back(e);
    const float l = float(minX - k * c), r = float(maxX - k * c), t = float(minY), b = float(maxY);
    if (!any) box[0] = l, box[1] = r, box[2] = t, box[3] = b;
    else
      box[0] = std::min(box[0], l), box[1] = std::max(box[1], r), box[2] = std::min(box[2], t),
      box[3] = std::max(box[3], b);
    any = true;
  }
}

void DecodeDone(uint8_t* pixels, int w, int h, uint64_t user) {
  const int32_t id = IdOf(user);
  int32_t frames = 1;
  {
    MutexLock lock(Lock());
    SpriteLoadRequest* r = Find(id);
    if (!r) {
      MM_FREE(pixels);
      return;
    }
    // Entries hold 16-bit coordinates: a larger image is refused as undecodable.
    if (!pixels || w <= 0 || h <= 0 || w > 32767 || h > 32767) {
      MM_FREE(pixels);
      r->state = 14;
      return;
    }
    frames = r->frames;
  }
  std::vector<TexturePageEntry> entries;
  float box[4] = {0, 0, 0, 0};
  FrameEntries(pixels, w, h, frames, &entries, box);
  MutexLock lock(Lock());
  SpriteLoadRequest* r = Find(id);
  if (!r) {
    MM_FREE(pixels);
    return;
  }
  r->entries = std::move(entries);
  r->left = box[0], r->right = box[1], r->top = box[2], r->bottom = box[3];
  r->width = w, r->height = h;
  if (r->prefetch) r->pixels = pixels;
  else MM_FREE(pixels);
  r->state = 6;
}

// The request's bytes have arrived (a job worker's read, or at once from the save area).
void DataReady(uint8_t* bytes, int32_t length, void* user) {
  MutexLock lock(Lock());
  SpriteLoadRequest* r = Find(int32_t(reinterpret_cast<intptr_t>(user)));
  if (!r) {
    MM_FREE(bytes);
    return;
  }
  if (!bytes || length <= 0) {
    MM_FREE(bytes);
    r->state = 13;
    return;
  }
  r->data = bytes;
  r->length = length;
  Decode(r);
}

int32_t HttpDone(HttpRequest* request, void* user, int32_t* asyncLoad) {
  *asyncLoad = -1;  // the request's own event comes from its end
  MutexLock lock(Lock());
  SpriteLoadRequest* r = Find(int32_t(reinterpret_cast<intptr_t>(user)));
  if (!r) return -1;
  const int64_t received = request->received.load();
  r->httpStatus = request->httpStatus;
  if (request->httpStatus != 200 || !request->data || received <= 0 || received > INT32_MAX ||
      !Sprite_Exists(r->sprite)) {
    r->state = 13;
    return -1;
  }
  r->data = static_cast<uint8_t*>(MM_ALLOC(size_t(received), false));
  if (!r->data) {
    r->state = 13;
    return -1;
  }
  memcpy(r->data, request->data, size_t(received));
  r->length = int32_t(received);
  Decode(r);
  return -1;
}

// ---- the skeleton path ----
void TextRead(uint8_t* bytes, int32_t length, void* user, bool atlas) {
  MutexLock lock(Lock());
  SpriteLoadRequest* r = Find(int32_t(reinterpret_cast<intptr_t>(user)));
  if (!r) {
    MM_FREE(bytes);
    return;
  }
  if (bytes && length > 0)
    (atlas ? r->atlasText : r->jsonText) = bytes, (atlas ? r->atlasLength : r->jsonLength) = length;
  else MM_FREE(bytes);
  --r->pending;
}
void AtlasRead(uint8_t* bytes, int32_t length, void* user) { TextRead(bytes, length, user, true); }
void JsonRead(uint8_t* bytes, int32_t length, void* user) { TextRead(bytes, length, user, false); }

// Builds the skeleton of a request whose texts are in (a job worker, or the main thread without
// workers). The atlas meets its pages through SkeletonLoad_AddPage.
void BuildJob(void* user) {
  const int32_t id = int32_t(reinterpret_cast<intptr_t>(user));
  SpriteLoadRequest* r;
  {
    MutexLock lock(Lock());
    r = Find(id);
    if (!r) return;
  }
  // While the job runs the request waits in state 1 with the job marked: nothing else touches
  // its skeleton or pages, and it is not freed.
  const bool ok =
      r->skeleton->Build(reinterpret_cast<const char*>(r->jsonText), r->jsonLength,
                         reinterpret_cast<const char*>(r->atlasText), r->atlasLength, r->directory.c_str(), r);
  if (!ok) DebugConsole().Output("Error: %s\n", r->skeleton->LastError().c_str());
  MutexLock lock(Lock());
  r->state = ok ? 2 : 13;
  r->jobQueued = false;
}

void PageRead(uint8_t* bytes, int32_t length, void* user) {
  const uint64_t u = uint64_t(reinterpret_cast<uintptr_t>(user));
  MutexLock lock(Lock());
  SpriteLoadRequest* r = Find(IdOf(u));
  const int32_t page = PageOf(u);
  if (!r || page < 0 || size_t(page) >= r->pages.size()) {
    MM_FREE(bytes);
    return;
  }
  if (bytes && length > 0) r->pages[size_t(page)].bytes = bytes, r->pages[size_t(page)].length = length;
  else MM_FREE(bytes);
  --r->pending;
}

void PageDecoded(uint8_t* pixels, int w, int h, uint64_t user) {
  MutexLock lock(Lock());
  SpriteLoadRequest* r = Find(IdOf(user));
  const int32_t page = PageOf(user);
  if (!r || page < 0 || size_t(page) >= r->pages.size()) {
    MM_FREE(pixels);
    return;
  }
  SkeletonAsyncPage& p = r->pages[size_t(page)];
  p.pixels = pixels;
  p.width = w, p.height = h;
  --r->pending;
}
void PageDecodedFlag(uint8_t* pixels, int w, int h, uint64_t user, bool) { PageDecoded(pixels, w, h, user); }

bool QueueJob(void (*routine)(void*), void* argument) {
  if (!g_pJobManager || g_pJobManager->workerCount <= 0) return false;
  return g_pJobManager->PushJob(routine, 0, argument, -1, nullptr, 0, false) >= 0;
}

// ---- the machine ----
// One transition; false once the request waits or is finished.
bool Step(SpriteLoadRequest* r) {
  void* user = reinterpret_cast<void*>(intptr_t(r->id));
  switch (r->state.load()) {
    case 0: r->state = 1; return true;
    case 1:
      // The image path waits for its callbacks; a skeleton whose texts are all back is built
      // on a worker (here, without workers: the lock is recursive).
      if (!r->skeleton || r->pending > 0 || r->jobQueued) return false;
      if (!r->atlasText || !r->jsonText) {
        r->state = 13;
        return true;
      }
      r->jobQueued = true;
      if (QueueJob(BuildJob, user)) return false;
      BuildJob(user);
      return true;
    case 2:
      if (r->cancel) {
        r->state = 8;
        return true;
      }
      if (!r->skeleton || r->pages.empty()) {
        r->state = 12;
        return true;
      }
      r->state = 3;
      for (size_t i = 0; i < r->pages.size(); ++i) {
        const char* path = r->pages[i].path.c_str();
        void* pageUser = reinterpret_cast<void*>(uintptr_t(UserOf(r->id, int32_t(i))));
        if (LoadSave_SaveFileExists(path)) {
          r->pages[i].bytes = LoadSave_ReadSaveFile(path, &r->pages[i].length, 0);
        } else if (LoadSave_FileExists(path)) {
          ++r->pending;
          if (!LoadSave_ReadBundleFileAsync(path, PageRead, pageUser)) {
            --r->pending;
            r->pages[i].bytes = LoadSave_ReadBundleFile(path, &r->pages[i].length);
          }
        }
      }
      return true;
    case 3:
      if (r->pending > 0) return false;
      r->state = r->prefetch ? 4 : 6;
      return true;
    case 4:
      if (r->cancel) {
        r->state = 8;
        return true;
      }
      r->state = 5;
      for (size_t i = 0; i < r->pages.size(); ++i) {
        SkeletonAsyncPage& p = r->pages[i];
        if (!p.bytes || p.length <= 0) continue;
        const uint64_t pu = UserOf(r->id, int32_t(i));
        const uint32_t n = uint32_t(p.length);
        ++r->pending;
        bool queued = false;
        switch (Image_Identify(p.bytes, n)) {
          case ImageKind::Gif: queued = ReadGIF_Async(p.bytes, n, PageDecoded, pu, -1, true); break;
          case ImageKind::Png: queued = ReadPNG_Async(p.bytes, n, PageDecoded, pu, -1, true); break;
          case ImageKind::Qoi: queued = ReadQOI_Async(p.bytes, n, PageDecodedFlag, pu, -1, true); break;
          case ImageKind::Jpeg: queued = ReadJPEG_Async(p.bytes, n, PageDecodedFlag, pu, -1, true); break;
          default: break;
        }
        if (!queued) --r->pending;  // that page is sent undecoded
      }
      return true;
    case 5:
      if (r->pending > 0) return false;
      r->state = 6;
      return true;
    case 6: {
      if (r->cancel) {
        r->state = 8;
        return true;
      }
      CSprite* s = Sprite_Get(r->sprite);
      r->state = !s ? 12 : s->FinishAsyncLoad(r) ? 7 : 15;
      return true;
    }
    case 7:
      PostEvent(r, 0);
      r->state = 11;
      return true;
    case 8:
      PostEvent(r, -2);
      r->state = 11;
      return true;
    case 12:
    case 13:
    case 14:
    case 15:
      // A cancelled request ends as cancelled whatever else went wrong.
      PostEvent(r, r->cancel ? -2 : -(r->state.load() - 9));
      r->state = 10;
      return true;
    case 10: r->state = 11; return true;
    default: return false;
  }
}

// Whether a worker may still touch the request (a download's end comes on the main thread and
// finds nothing once the request is gone).
bool InFlight(const SpriteLoadRequest* r) {
  return r->pending > 0 || r->jobQueued || (r->state == 1 && !r->skeleton && !r->download);
}

}  // namespace

SpriteLoadRequest::~SpriteLoadRequest() {
  MM_FREE(data);
  MM_FREE(pixels);
  MM_FREE(atlasText);
  MM_FREE(jsonText);
  for (SkeletonAsyncPage& p : pages) {
    MM_FREE(p.bytes);
    MM_FREE(p.pixels);
  }
  delete skeleton;
}

bool SpriteRequests_StartDownload(const char* address, int32_t sprite, int32_t frames, int32_t xorig, int32_t yorig,
                                  bool prefetch) {
  int32_t id;
  {
    MutexLock lock(Lock());
    SpriteLoadRequest* r = NewRequest(address, sprite, frames, xorig, yorig, prefetch);
    if (!r) return false;
    r->download = true;
    id = r->id;
  }
  Http_MarkUsed();
  if (HTTP_Get(address, HttpDone, nullptr, reinterpret_cast<void*>(intptr_t(id)))) return true;
  // No request could be made: the load ends as a failed download does.
  MutexLock lock(Lock());
  if (SpriteLoadRequest* r = Find(id)) r->state = 13;
  return true;
}

bool SpriteRequests_StartFile(const char* name, int32_t sprite, int32_t frames, int32_t xorig, int32_t yorig,
                              bool prefetch, bool fromBundle, bool skeleton) {
  MutexLock lock(Lock());
  SpriteLoadRequest* r = NewRequest(name, sprite, frames, xorig, yorig, prefetch);
  if (!r) return false;
  const int32_t id = r->id;
  if (skeleton) {
    r->skeleton = new CSkeletonSprite();
    if (r->skeleton) r->skeleton->LoadFromFile(name, id);
    else r->state = 14;  // no memory for it: the request ends as one whose data cannot be made
    return true;
  }
  void* user = reinterpret_cast<void*>(intptr_t(id));
  if (fromBundle) {
    if (!LoadSave_ReadBundleFileAsync(name, DataReady, user)) r->state = 13;
    return true;
  }
  int32_t size = 0;
  uint8_t* bytes = LoadSave_ReadSaveFile(name, &size, 0);
  DataReady(bytes, size, user);
  return true;
}

bool SkeletonLoad_StartRead(int32_t requestId, CSkeletonSprite*, const std::string& directory,
                            const std::string& atlasFile, const std::string& jsonFile) {
  MutexLock lock(Lock());
  SpriteLoadRequest* r = Find(requestId);
  if (!r) return false;
  r->directory = directory;
  r->pending = 2;
  void* user = reinterpret_cast<void*>(intptr_t(requestId));
  for (bool atlas : {true, false}) {
    const char* file = atlas ? atlasFile.c_str() : jsonFile.c_str();
    LoadSave_ReadCallback done = atlas ? AtlasRead : JsonRead;
    // A text found nowhere comes back as no text, so the request ends (status -4).
    if (LoadSave_SaveFileExists(file)) {
      int32_t size = 0;
      uint8_t* bytes = LoadSave_ReadSaveFile(file, &size, 0);
      done(bytes, size, user);
    } else if (!LoadSave_FileExists(file) || !LoadSave_ReadBundleFileAsync(file, done, user)) {
      done(nullptr, 0, user);
    }
  }
  return true;
}

void SkeletonLoad_AddPage(SpriteLoadRequest* request, int32_t page, const char* path) {
  SkeletonAsyncPage p;
  p.page = page;
  p.path = path;
  request->pages.push_back(std::move(p));
}

void SpriteRequests_Update() {
  std::vector<EndedRequest> ended;
  {
    MutexLock lock(Lock());
    for (size_t i = 0; i < g_requests.size(); ++i)
      while (g_requests[i]->state != 11 && Step(g_requests[i])) {
      }
    auto end = std::remove_if(g_requests.begin(), g_requests.end(), [](SpriteLoadRequest* r) {
      if (r->state != 11) return false;
      delete r;
      return true;
    });
    g_requests.erase(end, g_requests.end());
    ended.swap(g_ended);
  }
  for (const EndedRequest& e : ended)
    AsyncEvent_Post(DSMap_CreateWithEntries(4, "filename", 0.0, e.name.c_str(), "id", double(e.sprite), nullptr,
                                            "http_status", double(e.httpStatus), nullptr, "status", double(e.status),
                                            nullptr),
                    60);
}

void SpriteRequests_Cancel(int32_t sprite) {
  if (!TextureLoadManager::Exists()) return;
  MutexLock lock(Lock());
  for (SpriteLoadRequest* r : g_requests)
    if (r->sprite == sprite) r->cancel = true;
}

int32_t SpriteRequests_Queued() {
  if (!TextureLoadManager::Exists()) return 0;
  MutexLock lock(Lock());
  return int32_t(g_requests.size());
}

void SpriteRequests_FreeAll() {
  if (!TextureLoadManager::Exists()) return;
  for (int waited = 0;; ++waited) {
    {
      MutexLock lock(Lock());
      if (waited >= 5000 || std::none_of(g_requests.begin(), g_requests.end(), InFlight)) {
        // A request whose job never came back is left allocated (its id dropped) rather than
        // freed under the job.
        for (SpriteLoadRequest* r : g_requests) {
          if (InFlight(r)) r->id = -1;
          else delete r;
        }
        g_requests.clear();
        return;
      }
    }
    Thread_SleepUs(1000);
  }
}
