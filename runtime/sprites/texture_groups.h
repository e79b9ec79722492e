// Texture groups and the texture load manager.
//
// The TGIN chunk sorts the texture pages into groups. A default group's images are inside the
// data file; a dynamic group's page images are files beside the game (or in the save area) that
// are read, decoded and uploaded on demand: when a page is drawn (implicit mode) or when the
// game asks (texturegroup_load).
//
// The load manager runs that work as requests with state machines: page requests, group
// requests and sprite requests (the sprite loader's asynchronous loads). File reads and decodes
// run as jobs on worker threads; their callbacks take "TextureLoadMutex", find their request by
// id (ids, never pointers, cross threads) and write only its data and state. Every texture and
// page change happens on the main thread, in TextureLoadManager::Update (once a frame) or in a
// synchronous run.
//
// A request never waits for ever: a page whose file cannot be read or decoded (at once or in a
// job), or whose image is of no known kind, is marked failed, its group becomes failed and the
// group request ends with false.
//
// Page files, at most 259 characters, looked up in the save area first, then the game's folder:
//   "%s/%s_%d%s"       directory, group name, page file number, extension
//   "%s_%d%s"          group name, page file number, extension (no directory)
//   "texture_%d.tdtex" a page of no group, by its TXTR index
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"

class Mutex;
struct DataChunk;

struct TextureGroup {
  SW_ENGINE_ALLOC
  const char* name = nullptr;       // in the data file
  const char* directory = nullptr;  // null or "" for none
  const char* extension = nullptr;
  int32_t type = 0;                 // 0 default (images in the data file), 1 dynamic
  uint8_t loaded = 0;               // every page has its own texture
  uint8_t fetched = 0;              // and every texture is resident on the GPU
  uint8_t failed = 0;               // some page failed to load
  std::vector<int32_t> pages;       // TXTR indices, texture ids once remapped
  std::vector<int32_t> sprites, fonts, tilesets;
};
enum { TEXGROUP_DEFAULT = 0, TEXGROUP_DYNAMIC = 1 };
// Names starting with this are internal groups: loaded on demand whatever the mode, not listed
// in the debug panel.
constexpr const char kTextureGroupInternalPrefix[] = "__Td__";

// ---- groups ----
// Reads TGIN {u32 version; u32 count; u32 offset[count]}, each offset a record of eight u32
// (name, directory, extension, type, pages, sprites, fonts, tilesets lists). False (no groups)
// for a version above 1 or a record that does not lie in the file.
bool TextureGroup_LoadChunk(const DataChunk& chunk);
// After TXTR: page entries become the texture ids of those TXTR records; then every listed page
// learns its group (and whether the group is internal).
void TextureGroup_RemapPages(const std::vector<int32_t>& textureIds);
void TextureGroup_BindPages();
int32_t TextureGroup_Count();
TextureGroup* TextureGroup_Get(int32_t index);
TextureGroup* TextureGroup_FindByName(const char* name, int32_t* index = nullptr);
TextureGroup* TextureGroup_FindByTexture(int32_t textureId);
void TextureGroup_UpdateStatus(TextureGroup* group);
// By index, for the graphics area: dynamic; loaded (true for no group); the name (null for
// none); the status brought up to date.
bool TextureGroup_IsDynamic(int32_t index);
bool TextureGroup_IsLoaded(int32_t index);
const char* TextureGroup_Name(int32_t index);
void TextureGroup_StatusChanged(int32_t index);
// Whether pages load when drawn (the load manager's implicit mode).
bool TextureGroup_ImplicitLoading();
// The texture id of the fallback sprite's first frame; -1 for none.
int32_t TextureGroup_FallbackSpritePage();
// -1 unknown, 0 unloaded, 1 loading, 2 loaded, 3 fetched.
int32_t TextureGroup_GetStatus(int32_t index);
// The page file name of a texture id (empty when the id names no page).
std::string TextureGroup_PageFileName(int32_t textureId);
// Drops every group (and every request); game end and a new data file.
void TextureGroup_FreeAll();
// The overlay's texture-group panel: one row per group that is not internal.
struct TextureGroupDebugRow {
  const char* name;
  const char* status;
};
std::vector<TextureGroupDebugRow> TextureGroup_DebugRows();

// ---- the load manager ----
// Its sprite requests (sprite_add_ext) are in runtime/sprites/sprite_load.h.
struct PageLoadRequest;
struct GroupLoadRequest;

namespace TextureLoadManager {
// Makes the manager with its mutex (once); the start-up calls it before the data file is read.
void Create();
bool Exists();
// "TextureLoadMutex" (recursive): the request lists and every request's data and state.
Mutex& GetMutex();
// texturegroup_load: true when the group is loaded (or queued asynchronously); false for a bad
// index or while a request for it is already queued.
bool LoadGroup(int32_t group, bool prefetch, bool async);
bool UnloadGroup(int32_t group);
// The per-frame step (start of the Draw phase): every queued request advances one step.
void Update();
// Runs a page load for one texture, or the load of its dynamic group (the graphics area's
// request when a page without its image is drawn).
void RequestTexture(int32_t textureId, bool byGroup, bool synchronous);
int32_t FindGroupRequest(int32_t group, bool prefetch);
void CancelGroupRequests(int32_t group, bool withPages);
void CancelPageRequests(int32_t textureId, bool withGroup);
int32_t QueuedPageRequests();
int32_t QueuedGroupRequests();

// Job callbacks (worker threads).
void OnPageFileRead(uint8_t* data, int32_t length, int32_t requestId);
void OnPageDecoded(uint8_t* pixels, int32_t width, int32_t height, int32_t requestId);

// Modes (texturegroup_set_mode): implicit loading, the debug panel, async runs, the fallback
// sprite (-1 none).
extern bool implicit;
extern bool debugPanel;
extern bool async;
extern int32_t fallbackSprite;
}  // namespace TextureLoadManager
