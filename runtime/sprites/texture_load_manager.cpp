// The texture load manager: page and group requests with their state machines.
//
// Page request states: 0 new, 1 start, 2 reading (job), 3 decode, 4 decoding (job), 5 attach
// the image, 6 upload decoded pixels, 7 prefetch, 8 done, 9 cancelled, 10 finished; failures 11
// bad id, 12 read failed, 13 decode failed, 14 image refused. Every failure marks the page
// failed, so its group becomes failed and a waiting group request ends.
// Group request states: 0 new, 1 waiting, 2 loaded, 3 cancelled, 4 finished, 5 bad group,
// 6 failed.
#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprite_load.h"
#include "runtime/sprites/texture_groups.h"

// Loads texture pages from their files through two kinds of request, each a small state machine
// pushed on by a step function until it ends or has to wait. A group request makes page requests
// for its pages and then watches only the group's flags, which ending pages refresh. Asynchronous
// requests sit in two queues that Update advances and empties; synchronous ones are run and
// deleted by their caller. One mutex guards both queues, and calls that hold it take it again, so
// it has to be recursive.
void TextureGroup_DropAll();

// Owns data and pixels until they are handed over or freed. A queued request belongs to
// g_pageRequests, a synchronous one to the function that runs it.
struct PageLoadRequest {
  SW_ENGINE_ALLOC
  int32_t id = 0;
  int32_t textureId = -1;
  bool prefetch = false;
  std::string fileName;
  uint8_t* data = nullptr;  // the file's bytes (memory manager); handed to the texture
  int32_t length = 0;
  uint8_t* pixels = nullptr;  // decoded by a job (memory manager)
  int32_t pixelWidth = 0, pixelHeight = 0;
  int32_t state = 0;
  bool cancel = false;
  bool result = false;
};

// Keeps no link to its page requests: it ends on the group's flags, so pages loaded through other
// requests complete it too.
struct GroupLoadRequest {
  SW_ENGINE_ALLOC
  int32_t id = 0;
  int32_t group = -1;
  bool prefetch = false;
  int32_t state = 0;
  bool cancel = false;
  bool result = false;
};

namespace TextureLoadManager {
bool implicit = true;
bool debugPanel = false;
bool async = true;
int32_t fallbackSprite = -1;
}  // namespace TextureLoadManager

namespace {

// texturegroup_set_mode's modes.
const GameReset kDefaultTextureGroupModes("texture group modes", [] {
  TextureLoadManager::implicit = true;
  TextureLoadManager::debugPanel = false;
  TextureLoadManager::fallbackSprite = -1;
});

Mutex* g_loadMutex = nullptr;  // "TextureLoadMutex": the queues and the requests' data and state
std::vector<PageLoadRequest*> g_pageRequests;
std::vector<GroupLoadRequest*> g_groupRequests;
int32_t g_nextPageId = 0, g_nextGroupId = 0;

// After INT32_MAX the counter goes back to 0 instead of overflowing, so ids are never negative and
// -1 is free to mean no request.
int32_t NextRequestId(int32_t* counter) {
  int32_t id = *counter;
  *counter = id == INT32_MAX ? 0 : id + 1;
  return id;
}

Mutex& LoadLock() {
  TextureLoadManager::Create();
  return *g_loadMutex;
}

// Call with the mutex held, since the list may change once it is released. Null means the request
// was dropped, which a late callback has to expect.
PageLoadRequest* FindPageRequest(int32_t id) {
  for (PageLoadRequest* r : g_pageRequests)
    if (r->id == id) return r;
  return nullptr;
}

// Waiting group requests read only the group's flags, so the end of a page must pass through here
// to be noticed.
void RecomputePageGroup(int32_t textureId) {
  if (TexturePage* p = Texture_Find(textureId)) TextureGroup_UpdateStatus(TextureGroup_Get(p->group));
}

// Must not run while a decode job is reading data. The pointers are cleared so that later states
// find nothing left to use.
void DropRequestData(PageLoadRequest* r) {
  MM_FREE(r->data);
  MM_FREE(r->pixels);
  r->data = r->pixels = nullptr;
  r->length = 0;
}

void OnPageDecodedJob(uint8_t* pixels, int width, int height, uint64_t user) {
  TextureLoadManager::OnPageDecoded(pixels, width, height, int32_t(user));
}
void OnPageDecodedFlagJob(uint8_t* pixels, int width, int height, uint64_t user, bool) {
  OnPageDecodedJob(pixels, width, height, user);
}
// The pointer carries the request id itself; it is no address and must not be dereferenced.
void OnPageReadJob(uint8_t* data, int32_t size, void* user) {
  TextureLoadManager::OnPageFileRead(data, size, int32_t(reinterpret_cast<intptr_t>(user)));
}

// A substituted page draws with a texture that is not its own, so it still counts as unloaded and
// that texture is not freed through it.
bool PageHasOwnTexture(const TexturePage* p) { return p->texture && !p->substituted; }

// The data become the page's texture; false when the image is of no kind a texture is made from.
bool AttachPageImage(PageLoadRequest* r, TexturePage* p) {
  TextureInfo info{};
  // On null the request still owns the bytes, and the failure state frees them.
  GPUTexture* t = GPUTexture_CreateFromImage(r->data, uint32_t(r->length), &info, false, true);
  if (!t) return false;
  r->data = nullptr;  // the texture owns the image now
  if (t->format == 0) {
    GPUTexture_Free(t);
    return false;
  }
  if (p->texture && !p->substituted) GPUTexture_Free(p->texture);
  t->textureId = r->textureId;
  p->texture = t;
  p->width = p->textureWidth = int16_t(info.width);
  p->height = p->textureHeight = int16_t(info.height);
  // One texel's share of the page: a width of 1024 gives 1/1024. A size of zero gives 1 instead of
  // a division by zero.
  p->texelWidth = info.width > 0 ? 1.0f / float(info.width) : 1.0f;
  p->texelHeight = info.height > 0 ? 1.0f / float(info.height) : 1.0f;
  p->substituted = 0;
  p->loadFailed = 0;
  if (g_TextureDebugLevel > 0)
    DebugConsole().Output("Loaded texture - %s - %d(%08x)\n", r->fileName.c_str(), r->length, r->length);
  return true;
}

// One transition of a page request; false once the request waits for a job or is finished.
bool StepPageRequest(PageLoadRequest* r, bool async) {
  // Looked up again at each step, because the page may have gone while a job was running.
  TexturePage* p = Texture_Find(r->textureId);
  // States 2 and 4 are not cancelled here: a job is running, and in state 4 it is reading r->data.
  // The cancel takes effect once the callback has moved the request on to 3, 5 or 6.
  if (r->cancel && (r->state == 1 || r->state == 3 || r->state == 5 || r->state == 6 || r->state == 7)) {
    DropRequestData(r);
    r->state = 9;
    return true;
  }
  switch (r->state) {
    case 0:
      r->state = p ? 1 : 11;
      return true;
    case 1: {
      if (!p) {
        r->state = 11;
        return true;
      }
      // Another request may have loaded the page already. A prefetch still passes through 7 to
      // bring the texture to the GPU.
      if (PageHasOwnTexture(p)) {
        r->state = r->prefetch ? 7 : 8;
        return true;
      }
      r->fileName = TextureGroup_PageFileName(r->textureId);
      const char* name = r->fileName.c_str();
      int32_t size = 0;
      uint8_t* data = nullptr;
      // A page in the save area is read on the spot even in an asynchronous run; only the game's
      // folder is read by a job.
      if (LoadSave_SaveFileExists(name)) {
        data = LoadSave_ReadSaveFile(name, &size, 0);
      } else if (async) {
        // Set before the job is queued, because OnPageFileRead accepts only state 2 and would
        // throw away the bytes of an early callback.
        r->state = 2;
        if (!LoadSave_ReadBundleFileAsync(name, OnPageReadJob, reinterpret_cast<void*>(intptr_t(r->id))))
          r->state = 12;
        return true;
      } else {
        data = LoadSave_ReadBundleFile(name, &size);
      }
      if (!data || size <= 0) {
        MM_FREE(data);
        r->state = 12;
        return true;
      }
      r->data = data;
      r->length = size;
      // Only an asynchronous prefetch decodes ahead in a job; other loads attach the encoded image
      // directly.
      r->state = (!async || !r->prefetch) ? 5 : 3;
      return true;
    }
    case 2:
    case 4:
      return false;  // a job's callback moves it on
    case 3: {
      if (p && PageHasOwnTexture(p)) {
        DropRequestData(r);
        r->state = r->prefetch ? 7 : 8;
        return true;
      }
      if (!r->data) {
        r->state = 12;
        return true;
      }
      const uint32_t n = uint32_t(r->length);
      const uint64_t user = uint64_t(uint32_t(r->id));
      bool queued = false;
      r->state = 4;  // before queuing: a job may call back at once
      switch (Image_Identify(r->data, n)) {
        case ImageKind::Gif: queued = ReadGIF_Async(r->data, n, OnPageDecodedJob, user, -1, true); break;
        case ImageKind::Png: queued = ReadPNG_Async(r->data, n, OnPageDecodedJob, user, -1, true); break;
        case ImageKind::Qoi: queued = ReadQOI_Async(r->data, n, OnPageDecodedFlagJob, user, -1, true); break;
        case ImageKind::Jpeg: queued = ReadJPEG_Async(r->data, n, OnPageDecodedFlagJob, user, -1, true); break;
        default: break;  // the attach step decides whether the image can be used
      }
      // Without a queued job no callback will come, and state 4 would wait for ever.
      if (!queued) r->state = 5;
      return true;
    }
    case 5:
    case 6: {
      // State 6 needs the file's bytes as well as the pixels: the texture is made from the bytes
      // first, then the pixels are uploaded to it.
      if (!p || !r->data) {
        r->state = 12;
        return true;
      }
      if (!AttachPageImage(r, p)) {
        r->state = 14;
        return true;
      }
      if (r->state == 6) {
        GPUTexture_Upload(p->texture, r->pixels, r->pixelWidth, r->pixelHeight);
        MM_FREE(r->pixels);
        r->pixels = nullptr;
        r->state = 8;
      } else {
        r->state = r->prefetch ? 7 : 8;
      }
      return true;
    }
    case 7:
      if (p && PageHasOwnTexture(p)) GPUTexture_Prefetch(p->texture);
      r->state = 8;
      return true;
    case 8:
    case 9:
      // The group is refreshed before the request ends, so a group request stepped later in the
      // same Update sees the new flags.
      RecomputePageGroup(r->textureId);
      r->result = p != nullptr;
      r->state = 10;
      return true;
    case 11:
    case 12:
    case 13:
    case 14:
      DropRequestData(r);
      // Flagged before the group is recomputed, which has to see this failure.
      if (p) p->loadFailed = -1;
      RecomputePageGroup(r->textureId);
      r->result = false;
      r->state = 10;
      return true;
    default:
      return false;
  }
}

// A synchronous load without prefetch goes 0, 1, 5, 8, 10 in one call. An asynchronous one that
// reads by job stops at 2, is set to 5 by the callback, and goes 5, 8, 10 in a later Update.
bool RunPageRequest(PageLoadRequest* r, bool async) {
  while (r->state != 10 && StepPageRequest(r, async)) {
  }
  return r->result;
}

bool GroupRequestDone(const TextureGroup* g, bool prefetch) { return g->loaded && (!prefetch || g->fetched); }

bool StepGroupRequest(GroupLoadRequest* r, bool async) {
  TextureGroup* g = TextureGroup_Get(r->group);
  switch (r->state) {
    case 0:
      if (!g) {
        r->state = 5;
        return true;
      }
      // Pages that already have their own texture need no test here: their requests run straight
      // to the end.
      for (int32_t id : g->pages) {
        if (!Texture_Find(id)) continue;
        auto* page = new PageLoadRequest;
        if (!page) continue;  // without memory for its request the page loads when first drawn
        page->id = NextRequestId(&g_nextPageId);
        page->textureId = id;
        page->prefetch = r->prefetch;
        if (async) {
          // Queued before it runs, because a callback finds the request by searching this list.
          // Running it at once starts the read now instead of at the next Update.
          g_pageRequests.push_back(page);
          RunPageRequest(page, true);
        } else {
          RunPageRequest(page, false);
          delete page;
        }
      }
      r->state = 1;
      return true;
    case 1:
      // The order matters: a cancel wins over everything, and a failed page ends the request
      // before the loaded flag is looked at. If nothing applies the request waits for the next
      // Update.
      if (r->cancel) r->state = 3;
      else if (!g) r->state = 5;
      else if (g->failed) r->state = 6;
      else if (GroupRequestDone(g, r->prefetch)) r->state = 2;
      else return false;
      return true;
    // A cancelled request ends with true, like a loaded one.
    case 2:
    case 3:
      r->result = true;
      r->state = 4;
      return true;
    case 5:
    case 6:
      r->result = false;
      r->state = 4;
      return true;
    default:
      return false;
  }
}

// A synchronous run has already run its pages in state 0. If the flags then show neither success
// nor failure, the loop stops in state 1 and the result stays false.
bool RunGroupRequest(GroupLoadRequest* r, bool async) {
  while (r->state != 4 && StepGroupRequest(r, async)) {
  }
  return r->result;
}

}  // namespace

// The check takes no lock, so the first call must come before other threads can reach LoadLock.
void TextureLoadManager::Create() {
  if (!g_loadMutex) g_loadMutex = new Mutex("TextureLoadMutex");
}
bool TextureLoadManager::Exists() { return g_loadMutex != nullptr; }
Mutex& TextureLoadManager::GetMutex() { return LoadLock(); }

bool TextureLoadManager::LoadGroup(int32_t index, bool prefetch, bool async) {
  TextureGroup* g = TextureGroup_Get(index);
  if (!g) {
    DebugConsole().Output("TextureLoadManager::LoadGroup(): Texture group with index %d not found\n", index);
    return false;
  }
  // A default group has no page files to read, so the call only writes a note and counts as
  // success.
  if (g->type == TEXGROUP_DEFAULT) {
    DebugConsole().Output("TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with "
                          "texturegroup_load() - \"%s\" is of type Default\n", g->name ? g->name : "");
    return true;
  }
  if (GroupRequestDone(g, prefetch)) return true;
  MutexLock lock(LoadLock());
  // Passing false matches any live request for the group, so a prefetch is refused while a plain
  // load is under way.
  if (FindGroupRequest(index, false) >= 0) return false;
  auto* r = new GroupLoadRequest;
  if (!r) return false;
  r->id = NextRequestId(&g_nextGroupId);
  r->group = index;
  r->prefetch = prefetch;
  if (async) {
    g_groupRequests.push_back(r);
    RunGroupRequest(r, true);
    // True says that the load was queued, not that it succeeded.
    return true;
  }
  RunGroupRequest(r, false);
  delete r;
  return GroupRequestDone(g, prefetch);
}

bool TextureLoadManager::UnloadGroup(int32_t index) {
  TextureGroup* g = TextureGroup_Get(index);
  if (!g) {
    DebugConsole().Output("TextureLoadManager::UnloadGroup(): Texture group with index %d not found\n", index);
    return false;
  }
  if (g->type == TEXGROUP_DEFAULT) {
    DebugConsole().Output("TextureLoadManager::UnloadGroup(): Texture group %s is in WAD and can't be unloaded\n",
                          g->name ? g->name : "");
    return false;
  }
  // Cancelled before the textures are freed; otherwise a read under way would attach its page
  // again afterwards.
  CancelGroupRequests(index, true);
  // Batched vertices may still use these textures, so they are drawn before the textures go.
  VertexBuilder_Flush();
  for (int32_t id : g->pages)
    if (TexturePage* p = Texture_Find(id)) {
      if (p->texture && !p->substituted) GPUTexture_Free(p->texture);
      p->texture = nullptr;
      p->substituted = 0;
      // Forgets an earlier failure, so that the group can be loaded again.
      p->loadFailed = 0;
    }
  TextureGroup_UpdateStatus(g);
  return true;
}

// Pages are stepped before groups, so a page that ends in this frame can complete its group in the
// same frame.
void TextureLoadManager::Update() {
  if (!g_loadMutex) return;
  {
    MutexLock lock(*g_loadMutex);
    for (size_t i = 0; i < g_pageRequests.size(); ++i) RunPageRequest(g_pageRequests[i], true);
    // Ended requests are dropped only after the loop, so the indices stay valid while requests
    // run.
    auto end = std::remove_if(g_pageRequests.begin(), g_pageRequests.end(), [](PageLoadRequest* r) {
      if (r->state != 10) return false;
      delete r;
      return true;
    });
    g_pageRequests.erase(end, g_pageRequests.end());
  }
  SpriteRequests_Update();
  MutexLock lock(*g_loadMutex);
  for (size_t i = 0; i < g_groupRequests.size(); ++i) RunGroupRequest(g_groupRequests[i], true);
  auto end = std::remove_if(g_groupRequests.begin(), g_groupRequests.end(), [](GroupLoadRequest* r) {
    if (r->state != 4) return false;
    delete r;
    return true;
  });
  g_groupRequests.erase(end, g_groupRequests.end());
}

void TextureLoadManager::RequestTexture(int32_t textureId, bool byGroup, bool synchronous) {
  TexturePage* p = Texture_Find(textureId);
  if (!p) return;
  const bool run = async && !synchronous;
  // A page of no group falls through to a request of its own.
  if (byGroup && TextureGroup_Get(p->group)) {
    LoadGroup(p->group, false, run);
    return;
  }
  MutexLock lock(LoadLock());
  // A live request for the texture is enough. A cancelled one will not bring the image, so it does
  // not block a new one.
  for (PageLoadRequest* r : g_pageRequests)
    if (r->textureId == textureId && !r->cancel) return;
  auto* r = new PageLoadRequest;
  if (!r) return;  // without memory for its request the page stays as it is
  r->id = NextRequestId(&g_nextPageId);
  r->textureId = textureId;
  if (run) {
    g_pageRequests.push_back(r);
    RunPageRequest(r, true);
    return;
  }
  RunPageRequest(r, false);
  delete r;
}

int32_t TextureLoadManager::FindGroupRequest(int32_t group, bool prefetch) {
  if (!g_loadMutex) return -1;
  MutexLock lock(*g_loadMutex);
  // A request that has ended or was cancelled waits only for the frame's step to drop it: the
  // group is no longer being loaded by it.
  for (GroupLoadRequest* r : g_groupRequests)
    if (r->group == group && r->state != 4 && !r->cancel && (!prefetch || r->prefetch)) return r->id;
  return -1;
}

// Only sets flags: the requests stay queued until a step acts on the flag and Update drops them.
void TextureLoadManager::CancelGroupRequests(int32_t group, bool withPages) {
  if (!g_loadMutex) return;
  MutexLock lock(*g_loadMutex);
  for (GroupLoadRequest* r : g_groupRequests)
    if (r->group == group) r->cancel = true;
  if (!withPages) return;
  TextureGroup* g = TextureGroup_Get(group);
  if (!g) return;
  for (PageLoadRequest* r : g_pageRequests)
    if (std::find(g->pages.begin(), g->pages.end(), r->textureId) != g->pages.end()) r->cancel = true;
}

void TextureLoadManager::CancelPageRequests(int32_t textureId, bool withGroup) {
  if (!g_loadMutex) return;
  MutexLock lock(*g_loadMutex);
  for (PageLoadRequest* r : g_pageRequests)
    if (r->textureId == textureId) r->cancel = true;
  TexturePage* p = Texture_Find(textureId);
  // Only the group's request is cancelled; requests for its other pages carry on.
  if (withGroup && p) CancelGroupRequests(p->group, false);
}

int32_t TextureLoadManager::QueuedPageRequests() {
  if (!g_loadMutex) return 0;
  MutexLock lock(*g_loadMutex);
  // Includes ended requests that Update has not dropped yet.
  return int32_t(g_pageRequests.size());
}
int32_t TextureLoadManager::QueuedGroupRequests() {
  if (!g_loadMutex) return 0;
  MutexLock lock(*g_loadMutex);
  return int32_t(g_groupRequests.size());
}

void TextureLoadManager::OnPageFileRead(uint8_t* data, int32_t length, int32_t requestId) {
  MutexLock lock(LoadLock());
  PageLoadRequest* r = FindPageRequest(requestId);
  // The callback owns the bytes it is given, so when no request is waiting for them they are freed
  // here.
  if (!r || r->state != 2) {
    MM_FREE(data);
    return;
  }
  if (!data || length <= 0) {
    MM_FREE(data);
    r->state = 12;
    return;
  }
  r->data = data;
  r->length = length;
  r->state = r->prefetch ? 3 : 5;
}

void TextureLoadManager::OnPageDecoded(uint8_t* pixels, int32_t width, int32_t height,
                                       int32_t requestId) {
  MutexLock lock(LoadLock());
  PageLoadRequest* r = FindPageRequest(requestId);
  if (!r || r->state != 4) {
    MM_FREE(pixels);
    return;
  }
  r->pixels = pixels;
  r->pixelWidth = width;
  r->pixelHeight = height;
  // Null pixels mean that the decode failed. Otherwise the file's bytes are kept, since state 6
  // makes the texture from them.
  r->state = pixels ? 6 : 13;
}

namespace {
bool RequestInFlight(const PageLoadRequest* r) { return r->state == 2 || r->state == 4; }
}  // namespace

void TextureGroup_FreeAll() {
  SpriteRequests_FreeAll();
  // Reads and decodes in flight hold the requests' bytes: wait for their callbacks, for at most
  // five seconds. A request whose job never calls back (its queue was stopped) is left allocated
  // rather than freed under the job; its id is dropped, so a late callback frees what it brings.
  for (int waited = 0; g_loadMutex; ++waited) {
    {
      MutexLock lock(*g_loadMutex);
      if (waited >= 5000 || std::none_of(g_pageRequests.begin(), g_pageRequests.end(), RequestInFlight)) {
        for (PageLoadRequest* r : g_pageRequests) {
          if (RequestInFlight(r)) {
            r->id = -1;
            continue;
          }
          DropRequestData(r);
          delete r;
        }
        for (GroupLoadRequest* r : g_groupRequests) delete r;
        g_pageRequests.clear();
        g_groupRequests.clear();
        break;
      }
    }
    // Sleeps with the mutex released, because the callbacks being waited for need it.
    Thread_SleepUs(1000);
  }
  TextureGroup_DropAll();
}

bool TextureGroup_ImplicitLoading() { return TextureLoadManager::implicit; }

// A missing sprite, one without frames and a null first frame all give -1.
int32_t TextureGroup_FallbackSpritePage() {
  const CSprite* s = Sprite_Get(TextureLoadManager::fallbackSprite);
  const TexturePageEntry* e = s && s->frameCount > 0 && s->frames ? s->frames[0] : nullptr;
  return e ? e->page : -1;
}
