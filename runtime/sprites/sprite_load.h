// Sprites loaded while the game runs: from image files (a horizontal strip of frames), ".tds"
// vector files, ".json" skeleton files (with their ".atlas" and page images), and http or https
// addresses.
//
// Files are looked up in the save area, then the bundle area (the path sandbox refuses any other
// place). sprite_add and sprite_replace load files at once and addresses in the background;
// sprite_add_ext always completes in the background (the load manager's sprite requests below)
// and reports through the image-loaded event (Other 60) with an async_load map:
//   "filename" the name, "id" the sprite, "http_status" (200 for files), "status": 0 loaded,
//   -2 the sprite was deleted first, -3 it no longer existed (or the file was missing at the
//   call, with "id" -1), -4 no data (or a ".tds" file that did not load), -5 decoding failed,
//   -6 the loaded data could not be made into the sprite (an invalid skeleton).
//
// A new sprite always takes a new slot named "__newsprite<index>", which exists from the call
// on even while its image loads; a load that fails at once gives the slot back.
//
// Threads. A request (SpriteLoadRequest) lives in the load manager's list and is reached only
// under "TextureLoadMutex"; file reads and decodes run as jobs whose callbacks find their request
// by id, store what they bring and move its state on. Every sprite and texture change happens on
// the main thread, in the manager's per-frame step.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/graphics/texture_page.h"

class CSkeletonSprite;

// One atlas page of a skeleton loading in the background.
struct SkeletonAsyncPage {
  int32_t page = -1;  // index in the atlas
  std::string path;
  uint8_t* bytes = nullptr;  // the page file (memory manager)
  int32_t length = 0;
  uint8_t* pixels = nullptr;  // decoded when the request prefetches
  int32_t width = 0, height = 0;
};

struct SpriteLoadRequest {
  SW_ENGINE_ALLOC
  int32_t id = 0;
  int32_t sprite = -1;
  int32_t frames = 1;
  int32_t xorigin = 0, yorigin = 0;
  bool prefetch = false;
  std::string name;
  uint8_t* data = nullptr;  // the encoded image (memory manager)
  int32_t length = 0;
  uint8_t* pixels = nullptr;  // decoded, kept for prefetch
  int32_t width = 0, height = 0;
  int32_t httpStatus = 200;
  std::vector<TexturePageEntry> entries;           // one per frame, made by the decode
  float left = 0, right = 0, top = 0, bottom = 0;  // the content box over all frames
  // A skeleton: its data, the folder of its texts, the texts and the pages.
  CSkeletonSprite* skeleton = nullptr;
  std::string directory;
  uint8_t* atlasText = nullptr;
  int32_t atlasLength = 0;
  uint8_t* jsonText = nullptr;
  int32_t jsonLength = 0;
  std::vector<SkeletonAsyncPage> pages;
  std::atomic<int32_t> pending{0};  // reads or decodes not yet back
  std::atomic<bool> jobQueued{false};
  bool download = false;  // an http or https load
  std::atomic<int32_t> state{0};
  bool cancel = false;
  ~SpriteLoadRequest();
};

// ---- the back ends of the builtins (main thread) ----
// sprite_add (collision kind 0) and sprite_replace (collision kind 1): -1 / false when nothing
// was loaded. `frames` below 1 is taken as 1.
int32_t Sprite_Add(const char* name, int32_t frames, int32_t collisionKind, bool removeBack, bool smooth, int32_t xorig,
                   int32_t yorig);
bool Sprite_Replace(int32_t index, const char* name, int32_t frames, int32_t collisionKind, bool removeBack,
                    bool smooth, int32_t xorig, int32_t yorig);
// sprite_add_ext: the new sprite's index, or -1 (and an event with status -3) when the file is
// missing.
int32_t Sprite_AddExt(const char* name, int32_t frames, int32_t xorig, int32_t yorig, bool prefetch);

// ---- the load manager's sprite requests ----
// A request for the sprite, its download started (an http or https name), or its file read
// (the save area at once, the bundle in the background; a skeleton's texts for a ".json" name).
// False, with nothing started, without memory for the request.
bool SpriteRequests_StartDownload(const char* address, int32_t sprite, int32_t frames, int32_t xorig, int32_t yorig,
                                  bool prefetch);
bool SpriteRequests_StartFile(const char* name, int32_t sprite, int32_t frames, int32_t xorig, int32_t yorig,
                              bool prefetch, bool fromBundle, bool skeleton);
// One step of every queued request; finished ones are removed (TextureLoadManager::Update).
void SpriteRequests_Update();
// Requests of the sprite end with status -2 (sprite_delete).
void SpriteRequests_Cancel(int32_t sprite);
int32_t SpriteRequests_Queued();
// Drops every request, waiting (at most five seconds) for reads and decodes in flight.
void SpriteRequests_FreeAll();

// ---- the skeleton loader's part (runtime/sprites/skeleton/) ----
// Reads the two texts for the request (the save area at once, the bundle in the background).
bool SkeletonLoad_StartRead(int32_t requestId, CSkeletonSprite* skeleton, const std::string& directory,
                            const std::string& atlasFile, const std::string& jsonFile);
// The atlas of a request's skeleton met a page (while the texts are built).
void SkeletonLoad_AddPage(SpriteLoadRequest* request, int32_t page, const char* path);
