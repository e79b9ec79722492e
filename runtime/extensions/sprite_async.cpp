/*
 * Fills sprites from images fetched over HTTP. An empty sprite is made first; when its request
 * ends, the process routine builds the event map and decodes the received bytes into that sprite,
 * and the cleanup frees the record. Cleanup must come last, because processing reads the record.
 */
#include "runtime/extensions/sprite_async.h"

#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/ds_map.h"
#include "runtime/net/http_requests.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprites_hooks.h"

namespace {
constexpr int32_t kImageLoadedEvent = 60;
}  // namespace

void* Sprite_CreateAsyncTarget(int32_t* spriteIndex, int32_t xOrigin, int32_t yOrigin, int32_t frames, int32_t flags) {
  return Sprite_AddEmptyForExtension(spriteIndex, xOrigin, yOrigin, frames, flags);
}

int32_t Sprite_AddAsyncProcess(HttpRequest* request, void* record, int32_t* asyncLoad) {
  const int32_t* r = static_cast<const int32_t*>(record);
  const int32_t index = r ? r[0] : -1;
  // "status" depends on the byte count alone: a 404 with a body gives status 0 and http_status
  // 404, yet no image is loaded.
  const int64_t received = request->received.load();
  const char* url = request->url ? request->url : "";
  *asyncLoad = DSMap_CreateWithEntries(4, "filename", 0.0, url, "id", double(index), nullptr, "http_status",
                                       double(request->httpStatus), nullptr, "status", received > 0 ? 0.0 : -1.0,
                                       nullptr);
  CSprite* s = r ? Sprite_Get(index) : nullptr;
  // The upper limit keeps the cast to int32 exact.
  if (s && request->httpStatus == 200 && received > 0 && received <= INT32_MAX && request->data) {
    // As sprite_add loads an image: collision kind 0, the alpha kept unless the background goes.
    const bool removeBack = (r[4] & 1) != 0;
    if (!s->LoadFromImageData(request->data, int32_t(received), r[1], 0, removeBack, (r[4] & 2) != 0, r[2], r[3],
                              !removeBack))
      DebugConsole().Output("Failed to decode data in Sprite_Add %s\n", url);
    // Runs after a failed decode too.
    Sprite_RestoreIdentity(index);
    if (Sprites_Hooks().refreshInstanceBBoxes) Sprites_Hooks().refreshInstanceBBoxes(index);
  }
  return kImageLoadedEvent;
}

void Sprite_AddAsyncCleanup(HttpRequest* request) {
  if (!request || !request->userData) return;
  MM_FREE(request->userData);
  // Cleared so that a second cleanup frees nothing.
  request->userData = nullptr;
}
