// Sprites loaded while the game runs (sprite_load.h): the back ends of sprite_add, sprite_replace
// and sprite_add_ext, an image as a strip of frames, skeleton and vector files, the downloads of
// sprite_add, and the main thread's end of an asynchronous load.
#include "runtime/sprites/sprite_load.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/net/http_client.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprites_hooks.h"

namespace {

// The download of a sprite_add or sprite_replace (freed by the request's cleanup).
struct SpriteHttpRequest {
  SW_ENGINE_ALLOC
  int32_t sprite, frames, xorigin, yorigin;
  int32_t collisionKind;
  bool removeBack, smooth;
};

bool IsAddress(const char* name) { return strncmp(name, "http://", 7) == 0 || strncmp(name, "https://", 8) == 0; }

// The length test comes first because name + n - k would point before the string for a name
// shorter than the suffix. Case is ignored, so ".JSON" and ".json" choose the same loader.
bool EndsWith(const char* name, const char* suffix) {
  const size_t n = strlen(name), k = strlen(suffix);
  return n >= k && strcasecmp(name + n - k, suffix) == 0;
}

enum class Area { None, Save, Bundle };
// The save area is asked first, so a saved file hides a bundled one of the same name.
Area Locate(const char* name) {
  if (LoadSave_SaveFileExists(name)) return Area::Save;
  if (LoadSave_FileExists(name)) return Area::Bundle;
  return Area::None;
}

// The hook is optional: while none is set, a changed sprite refreshes no instances.
void RefreshInstances(int32_t sprite) {
  if (Sprites_Hooks().refreshInstanceBBoxes) Sprites_Hooks().refreshInstanceBBoxes(sprite);
}

// Each entry is a key, a number and a string, with null for the string of a numeric entry. A
// missing file in Sprite_AddExt, for instance, gives id -1, http_status 0 and status -3.
void PostImageEvent(const char* name, int32_t sprite, int32_t httpStatus, int32_t status) {
  AsyncEvent_Post(DSMap_CreateWithEntries(4, "filename", 0.0, name, "id", double(sprite), nullptr, "http_status",
                                          double(httpStatus), nullptr, "status", double(status), nullptr),
                  60);
}

// JPEG, GIF or PNG bytes into R, G, B, A pixels (null for anything else or a bad image).
uint8_t* DecodeImage(const uint8_t* bytes, int32_t length, int* w, int* h) {
  // LoadFromFile passes on what it read without testing it, so a failed read (null) and a file too
  // short to identify both end here.
  if (!bytes || length < 4) return nullptr;
  *w = *h = -1;
  switch (Image_Identify(bytes, uint32_t(length))) {
    case ImageKind::Jpeg: return ReadJPEG(bytes, uint32_t(length), w, h);
    case ImageKind::Gif: return ReadGIF(bytes, uint32_t(length), w, h, false);
    case ImageKind::Png: return ReadPNG(bytes, uint32_t(length), w, h, false);
    default: return nullptr;
  }
}

// Builds the event's map before anything can fail, so each way out returns 60 with a map in
// asyncLoad. The map's status is 0 as soon as bytes have arrived; it is settled before the decode
// and does not tell its result.
int32_t SpriteAddHttpDone(HttpRequest* request, void* user, int32_t* asyncLoad) {
  const auto* r = static_cast<const SpriteHttpRequest*>(user);
  const int64_t received = request->received.load();
  const bool data = request->data && received > 0;
  *asyncLoad = DSMap_CreateWithEntries(4, "filename", 0.0, request->url ? request->url : "", "id", double(r->sprite),
                                       nullptr, "http_status", double(request->httpStatus), nullptr, "status",
                                       data ? 0.0 : -1.0, nullptr);
  // Looked up again by index, since the sprite may have been deleted while the download ran.
  CSprite* s = Sprite_Get(r->sprite);
  // The decoder takes a 32-bit length, so a larger body is refused before the cast below.
  if (request->httpStatus != 200 || !data || !s || received > INT32_MAX) return 60;
  if (!s->LoadFromImageData(request->data, int32_t(received), r->frames, r->collisionKind, r->removeBack, r->smooth,
                            r->xorigin, r->yorigin, !r->removeBack))
    OutputConsole().Output("Failed to decode data in Sprite_Add %s\n", request->url ? request->url : "");
  // Reached after a failed decode too. The sprite then still has its former contents, because
  // LoadFromPixels replaces them only as its last step.
  Sprite_RestoreIdentity(r->sprite);
  RefreshInstances(r->sprite);
  return 60;
}

void SpriteHttpCleanup(HttpRequest* request) {
  delete static_cast<SpriteHttpRequest*>(request->userData);
  request->userData = nullptr;
}

// False, with nothing started, without memory for the request's record.
bool StartDownload(const char* address, int32_t sprite, int32_t frames, int32_t collisionKind, bool removeBack,
                   bool smooth, int32_t xorig, int32_t yorig) {
  // The values follow the order of the record's fields, with both origins before the collision
  // kind, which is not the order of the parameters. Reordering the fields would mix up the
  // integers without an error.
  auto* r = new SpriteHttpRequest{sprite, frames, xorig, yorig, collisionKind, removeBack, smooth};
  if (!r) return false;
  Http_MarkUsed();
  // Once the request exists it owns the record and SpriteHttpCleanup deletes it; only when none
  // was made does the record still belong to this function.
  if (!HTTP_Get(address, SpriteAddHttpDone, SpriteHttpCleanup, r)) {
    delete r;  // no request: no download
    return false;
  }
  return true;
}

}  // namespace

// ---- the back ends ----
int32_t Sprite_Add(const char* name, int32_t frames, int32_t collisionKind, bool removeBack, bool smooth, int32_t xorig,
                   int32_t yorig) {
  // The slot is taken before the name is examined, so each later failure has to give it back. For
  // an address the index is returned while the sprite is still empty, and SpriteAddHttpDone fills
  // it later.
  if (!name) return -1;
  const int32_t index = Sprite_AddEmpty();
  if (index < 0) return -1;
  if (IsAddress(name)) {
    if (StartDownload(name, index, frames, collisionKind, removeBack, smooth, xorig, yorig)) return index;
    Sprite_GiveBack(index);
    return -1;
  }
  CSprite* s = Sprite_Get(index);
  // Locate is asked first, so a missing file reaches no loader. The vector loader takes only the
  // origin; the last argument of the other keeps the file's own alpha unless the background is to
  // be removed.
  const bool loaded =
      Locate(name) != Area::None && (EndsWith(name, ".tds") ? s->LoadVectorFile(name, xorig, yorig)
                                                            : s->LoadFromFile(name, frames, collisionKind, removeBack,
                                                                              smooth, xorig, yorig, !removeBack));
  if (!loaded) {
    Sprite_GiveBack(index);
    return -1;
  }
  Sprite_RestoreIdentity(index);
  return index;
}

bool Sprite_Replace(int32_t index, const char* name, int32_t frames, int32_t collisionKind, bool removeBack,
                    bool smooth, int32_t xorig, int32_t yorig) {
  if (index < 0 || index >= Sprite_Count() || !name) return false;
  CSprite* s = Sprite_EnsureSlot(index);
  if (!s) return false;
  if (IsAddress(name)) {
    // The result is false even when the download starts, as nothing is loaded yet. The sprite
    // keeps its present image until SpriteAddHttpDone replaces it.
    StartDownload(name, index, frames, collisionKind, removeBack, smooth, xorig, yorig);
    return false;
  }
  // A missing file returns before the sprite is touched.
  if (Locate(name) == Area::None) return false;
  const bool ok = s->LoadFromFile(name, frames, collisionKind, removeBack, smooth, xorig, yorig, !removeBack);
  Sprite_RestoreIdentity(index);
  RefreshInstances(index);
  return ok;
}

// A returned index means only that the load has begun, except for a vector file, which is complete
// by then. Each path that returns -1 after the slot was taken gives it back.
int32_t Sprite_AddExt(const char* name, int32_t frames, int32_t xorig, int32_t yorig, bool prefetch) {
  if (!name) return -1;
  if (frames <= 0) frames = 1;
  const int32_t index = Sprite_AddEmpty();
  if (index < 0) return -1;
  if (IsAddress(name)) {
    if (SpriteRequests_StartDownload(name, index, frames, xorig, yorig, prefetch)) return index;
    Sprite_GiveBack(index);
    return -1;
  }
  // The area is kept because it also decides how the request reads an image: at once from the save
  // area, by a background read from the bundle.
  const Area area = Locate(name);
  if (area == Area::None) {
    PostImageEvent(name, -1, 0, -3);
    Sprite_GiveBack(index);
    return -1;
  }
  if (EndsWith(name, ".tds")) {
    // Complete at once, without an event.
    if (Sprite_Get(index)->LoadVectorFile(name, xorig, yorig)) {
      Sprite_RestoreIdentity(index);
      return index;
    }
    PostImageEvent(name, -1, 0, -4);
    Sprite_GiveBack(index);
    return -1;
  }
  // From here the request reports the result by its own event. It fails to start only without
  // memory for its record, and then no event is posted.
  if (SpriteRequests_StartFile(name, index, frames, xorig, yorig, prefetch, area == Area::Bundle,
                               EndsWith(name, ".json")))
    return index;
  Sprite_GiveBack(index);
  return -1;
}

// ---- an image into a sprite ----
bool CSprite::LoadFromFile(const char* path, int32_t frames, int32_t collision, bool removeBack, bool smoothEdges,
                           int32_t xorig, int32_t yorig, bool keepAlpha) {
  // A skeleton is built and posed before Free, so a ".json" that fails any of these tests leaves
  // the sprite as it was. The -1 stands where an asynchronous load passes its request id.
  if (EndsWith(path, ".json")) {
    auto* data = new CSkeletonSprite();
    if (data && data->LoadFromFile(path, -1) && data->IsValid()) {
      // The pose that sizes it, which a skeleton without memory for one does not get: the file
      // is then not taken.
      CSkeletonInstance sizing(data);
      if (sizing.skeleton) {
        // From here the sprite owns the skeleton data. The frame count is the largest 32-bit
        // integer, and the size comes from the pose rather than from an image.
        Free();
        kind = SPRITE_KIND_SKELETON;
        frameCount = 2147483647;
        skeleton = data;
        xorigin = xorig;
        yorigin = yorig;
        GetSkeletonBounds(&sizing, &width, &height);
        return true;
      }
    }
    delete data;  // not a skeleton: tried as an image, which a text is not
  }
  int32_t size = 0;
  uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(path, &size);
  const bool ok = LoadFromImageData(bytes, size, frames, collision, removeBack, smoothEdges, xorig, yorig, keepAlpha);
  MM_FREE(bytes);
  return ok;
}

bool CSprite::LoadFromImageData(const uint8_t* bytes, int32_t length, int32_t frames, int32_t collision,
                                bool removeBack, bool smoothEdges, int32_t xorig, int32_t yorig, bool keepAlpha) {
  int w = -1, h = -1;
  uint8_t* rgba = DecodeImage(bytes, length, &w, &h);
  if (!rgba) return false;
  // The size is tested before the call because LoadFromPixels converts it to size_t, where a
  // negative value would become a huge length.
  const bool ok =
      w > 0 && h > 0 && LoadFromPixels(rgba, w, h, frames, collision, removeBack, smoothEdges, xorig, yorig, keepAlpha);
  MM_FREE(rgba);
  return ok;
}

// Everything is built in a local sprite, so each return of false leaves this one unchanged. The
// pixels are copied first, and the caller still owns and frees rgba.
bool CSprite::LoadFromPixels(const uint8_t* rgba, int32_t w, int32_t h, int32_t frames, int32_t collision,
                             bool removeBack, bool smoothEdges, int32_t xorig, int32_t yorig, bool keepAlpha) {
  // The platform bitmap holds B, G, R, A.
  std::vector<uint8_t> bgra(rgba, rgba + size_t(w) * size_t(h) * 4);
  // Swaps the first and third byte of each pixel: 10, 20, 30, 255 becomes 30, 20, 10, 255.
  for (size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  BitmapLoader* loader = BitmapLoader_Create(bgra.data(), w, h);
  // The sprite is made on one of the same kept settings, and becomes it only once it is whole.
  CSprite made;
  // These are carried over first so that they are still in place when the settings of the new
  // sprite are copied back over this one.
  made.playbackSpeed = playbackSpeed;
  made.playbackSpeedType = playbackSpeedType;
  made.separateMasks = separateMasks;
  made.fromDataFile = fromDataFile;
  const bool strip = made.LoadStrip(loader, removeBack, smoothEdges, frames, keepAlpha);
  delete loader;
  if (!strip) return false;
  made.bboxMode = BBOX_MODE_AUTOMATIC;
  made.preload = true;
  made.collisionKind = collision;
  made.xorigin = xorig;
  made.yorigin = yorig;
  // The order matters: the textures are made from the strip's bitmaps before the frame entries,
  // and the bounding box is computed before the masks.
  if (!made.CreateFrameTextures() || !made.BuildFrameEntries()) return false;
  made.ComputeBoundingBox();
  if (!made.GenerateMasks()) return false;
  // The old contents go only now that nothing can fail any more. The swap then leaves the local
  // sprite with the emptied lists, which end with it.
  Free();
  CopySettings(made);
  SwapFrames(made);
  return true;
}

// Cuts the first frame of the loader's image into equal bitmaps. It empties the sprite before it
// knows whether there is an image, so it is called on a fresh sprite when the old contents must
// survive a failure.
bool CSprite::LoadStrip(IBitmapLoader* loader, bool removeBack, bool smoothEdges, int32_t frames, bool keepAlpha) {
  TBitmap* image = loader ? loader->GetFrame(0) : nullptr;
  Free();
  transparent = removeBack;
  smooth = smoothEdges;
  if (!image) {
    OutputConsole().Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return false;
  }
  // Frames at least one pixel wide; the pixels right of the last whole frame are dropped.
  frames = std::clamp(frames, 1, std::max(1, image->GetWidth()));
  // An image 100 wide with 3 frames gives frames 33 wide starting at columns 0, 33 and 66, and
  // column 99 is dropped. Asking for 200 frames of it gives 100 frames of one column.
  const int32_t frameWidth = image->GetWidth() / frames;
  width = frameWidth;
  height = image->GetHeight();
  // Background removal and edge smoothing are passed on only when the image's alpha is not kept.
  CBitmap32* whole = keepAlpha ? CBitmap32::FromBitmapWithAlpha(image, false, false)
                               : CBitmap32::FromBitmap(image, removeBack, smoothEdges);
  delete image;
  if (!whole) return false;
  // Without memory for a frame the strip holds none.
  bitmaps = static_cast<CBitmap32**>(MM_ALLOC(sizeof(CBitmap32*) * size_t(frames), true));
  bool made = bitmaps && whole->IsValid();
  for (int32_t i = 0; made && i < frames; ++i) {
    bitmaps[i] = new CBitmap32(*whole, i * frameWidth, 0, frameWidth, height);
    // Raised with each frame, so that after a failure the count covers the bitmaps made so far
    // when Free runs.
    bitmapCount = i + 1;
    // An invalid bitmap counts as a failure only if the frame has an area; a frame of no size is
    // accepted.
    made = bitmaps[i] && (bitmaps[i]->IsValid() || frameWidth <= 0 || height <= 0);
  }
  delete whole;
  if (!made) {
    Free();
    return false;
  }
  bitmapCount = frameCount = frames;
  return true;
}

// An unreadable file leaves the sprite alone, but once the bytes are in, the old contents are gone
// even if they do not parse. The kind becomes vector only on success.
bool CSprite::LoadVectorFile(const char* path, int32_t xorig, int32_t yorig) {
  int32_t size = 0;
  uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(path, &size);
  if (!bytes) return false;
  Free();
  fromDataFile = false;
  const bool ok = size > 0 && LoadVector(bytes, uint32_t(size), xorig, yorig);
  if (ok) kind = SPRITE_KIND_VECTOR;
  MM_FREE(bytes);
  return ok;
}

// ---- the end of an asynchronous load (main thread) ----
bool CSprite::FinishAsyncLoad(SpriteLoadRequest* r) {
  // Called from state 6 of the request with the manager's lock held; true leads to status 0 and
  // false to status -6. The sprite is emptied first, so a failure leaves it without an image.
  Free();
  if (r->skeleton) {
    // The pages are attached before validity is asked. On failure the request still holds the
    // skeleton, and its destructor deletes it.
    if (!r->skeleton->AttachAsyncPages(r, r->pages, r->prefetch) || !r->skeleton->IsValid()) return false;
    kind = SPRITE_KIND_SKELETON;
    frameCount = 2147483647;
    skeleton = r->skeleton;
    // The sprite owns the skeleton now; left in the request, it would be deleted along with it.
    r->skeleton = nullptr;
    CSkeletonInstance sizing(skeleton);
    GetSkeletonBounds(&sizing, &width, &height);
    Sprite_RestoreIdentity(r->sprite);
    return true;
  }
  const int32_t n = r->frames > 0 ? r->frames : 1;
  // The decode makes one entry per frame, so any other number means that the entries do not fit
  // this request.
  if (!r->data || r->entries.size() != size_t(n)) return false;
  // The request carries no background, smoothing or collision choice, so these have fixed values
  // here.
  transparent = false;
  smooth = false;
  frameCount = n;
  // The same rounded-down division as in FrameEntries, so the frame width agrees with the entries.
  width = r->width / n;
  height = r->height;
  bboxMode = BBOX_MODE_AUTOMATIC;
  preload = true;
  collisionKind = COLLISION_KIND_RECTANGLE;
  xorigin = r->xorigin;
  yorigin = r->yorigin;
  // One texture page from the encoded bytes (it keeps them); with prefetch the decoded pixels
  // are sent at once.
  // Without memory for the lists the sprite is left empty (what was made goes with Free).
  textures = static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t), false));
  frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * size_t(n), true));
  // The page is created only when both lists exist, so running out of memory for a list leaves no
  // page to release.
  const int32_t page = textures && frames ? Texture_CreateFromImage(r->data, uint32_t(r->length)) : -1;
  if (page < 0) {
    frameCount = 0;
    Free();
    return false;
  }
  // The texture page keeps these bytes, so the request must let go of them or its destructor would
  // free them under the page.
  r->data = nullptr;
  if (r->prefetch && r->pixels)
    if (TexturePage* p = Texture_Acquire(page)) GPUTexture_Upload(p->texture, r->pixels, r->width, r->height);
  MM_FREE(r->pixels);
  // Cleared because the request's destructor frees this pointer too.
  r->pixels = nullptr;
  // All frames share this one page; their entries pick out the rectangles.
  textures[0] = page;
  textureCount = 1;
  ownsFrameList = true;
  for (int32_t i = 0; i < n; ++i) {
    auto* e = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), false));
    if (!e) {
      Free();
      return false;
    }
    *e = r->entries[size_t(i)];
    // The decode left -1 here, as the page did not exist yet. It is filled in before the entry is
    // registered.
    e->page = int16_t(page);
    TPE_Register(e);
    frames[i] = e;
  }
  ownsFrameList = true;
  ownedEntryCount = n;
  ComputeCullRadius();
  // The box is relative to a frame and its right and bottom are inclusive. With frames 33 wide,
  // content in columns 40 to 50 of the strip belongs to frame 1 and gives left 7 and right 17.
  bboxLeft = r->left, bboxTop = r->top, bboxRight = r->right, bboxBottom = r->bottom;
  Sprite_RestoreIdentity(r->sprite);
  RefreshInstances(r->sprite);
  return true;
}
