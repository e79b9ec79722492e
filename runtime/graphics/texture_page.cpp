/*
 * Keeps the table that maps integer texture ids to pages, and loads, lends and frees the GPU
 * textures behind them. The creation routines build a texture and pass it to Attach, which takes a
 * slot and fills in the sizes. Users go through Texture_Acquire, which asks the graphics hooks to
 * load what is absent and otherwise borrows a fallback texture. Beside the table sit a registry of
 * live page entries, which guards script handles, and the lists of embedded and built-in images.
 * All of this is global state without locks.
 */
#include "runtime/graphics/texture_page.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"

bool g_SurfaceDepthBuffers = true;

namespace {
// New surfaces have depth buffers until a game turns them off (surface_depth_disable).
const GameReset kSurfaceDepthBuffers("surfaces' depth buffers", [] { g_SurfaceDepthBuffers = true; });

// An id is an index here, so single pages are never erased, only marked unused. Holding pointers
// keeps a TexturePage* valid while the table grows, until Texture_ClearTable.
std::vector<TexturePage*> g_pages;  // the texture table; capacity = size
// Addresses of the entries that scripts may name by handle. Membership is tested before an address
// is used as a pointer.
std::unordered_set<uintptr_t> g_liveEntries;
std::vector<EmbeddedImage> g_embedded;
// Points into g_embedded, so it must be cleared or looked up again whenever that list changes.
const EmbeddedImage* g_fallback = nullptr;

const uint8_t* g_builtinTable = nullptr;
uint64_t g_builtinBytes = 0;

// Out-of-range ids and freed slots both give null, so callers may pass -1.
TexturePage* PageOf(int32_t id) {
  if (id < 0 || id >= int32_t(g_pages.size())) return nullptr;
  TexturePage* p = g_pages[size_t(id)];
  return p && p->inUse ? p : nullptr;
}

// Fills the page's sizes from its texture: drawn size and record size as given, texel size from
// the record. -1 without memory for the page: the texture is freed then, and an image it was
// to own stays the caller's.
int32_t Attach(GPUTexture* t, int32_t width, int32_t height) {
  int32_t id = Texture_AllocSlot();
  if (id < 0) {
    // Clearing ownsImage first keeps the free below from taking the caller's image along.
    if (t) t->ownsImage = false;
    GPUTexture_Free(t);
    return -1;
  }
  TexturePage* p = g_pages[size_t(id)];
  p->texture = t;
  p->width = int16_t(width);
  p->height = int16_t(height);
  if (t) {
    t->textureId = id;
    // The texture's real size may differ from the drawn size given. A 100-wide image in a 128-wide
    // texture has width 100, textureWidth 128 and texelWidth 1/128.
    p->textureWidth = int16_t(t->width);
    p->textureHeight = int16_t(t->height);
    p->texelWidth = t->width > 0 ? 1.0f / float(t->width) : 1.0f;
    p->texelHeight = t->height > 0 ? 1.0f / float(t->height) : 1.0f;
  }
  return id;
}

// Level 1 reports only textures in a named group, and level 2 also those without one. Textures not
// attached to a page are passed over.
void Report(const GPUTexture* t, const char* what) {
  if (!t || g_TextureDebugLevel < 1 || t->textureId < 0) return;
  TexturePage* p = PageOf(t->textureId);
  const char* group = p && p->group >= 0 && Graphics_Hooks().groupName
                          ? Graphics_Hooks().groupName(p->group)
                          : nullptr;
  if (group)
    DebugConsole().Output("%s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", what, group,
                          t->textureId, t->width, t->height);
  else if (g_TextureDebugLevel >= 2)
    DebugConsole().Output("%s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what,
                          t->textureId, t->width, t->height);
}

// The page of a texture made from an image (-1 without memory for either); an image of no kind a
// texture is made from still gets a page, without a texture.
int32_t AttachImage(GPUTexture* t, const uint8_t* image, uint32_t length, int32_t width, int32_t height) {
  if (!t && Image_Identify(image, length) != ImageKind::Unknown) return -1;
  return Attach(t, width, height);
}
int32_t AttachImage(GPUTexture* t, const uint8_t* image, uint32_t length) {
  return AttachImage(t, image, length, t ? t->width : 1, t ? t->height : 1);
}

// A borrowed texture does not count as ready, so a later EnsureLoaded asks for the page's own one
// again.
bool Ready(const TexturePage* p) { return p->texture && !p->substituted; }

// The page borrows the texture of `from` when that page can be made ready.
bool Borrow(TexturePage* p, int32_t from, bool dontWait) {
  // force gets past the implicit-loading check, and byGroup is off, so only the lending page is
  // requested and not its group.
  if (from < 0 || !Texture_EnsureLoaded(from, dontWait, true, false, false)) return false;
  TexturePage* f = PageOf(from);
  // With dontWait, EnsureLoaded can succeed with no texture there yet. A page that is itself
  // borrowing is refused, so a borrowed texture is never lent on.
  if (!f || !f->texture || f->substituted) return false;
  p->texture = f->texture;
  p->substituted = 1;
  return true;
}

// A texture handle from a script: a texture id, or a live entry's page.
int32_t IdOfHandle(double handle) {
  // Small numbers are ids and larger ones addresses: in a table of 40 pages, 39 is a page and 40
  // is looked up as an entry.
  if (handle >= 0 && handle < double(g_pages.size())) return int32_t(handle);
  // Written as a negated range so that NaN fails too. The limits lie inside the int64 range, which
  // keeps the cast below defined.
  if (!(handle >= -9.2e18 && handle <= 9.2e18)) return -1;
  const TexturePageEntry* e = TPE_FromHandle(int64_t(handle));
  return e ? e->page : -1;
}

}  // namespace

// ---- live entries ---------------------------------------------------------------------------

void TPE_Register(const TexturePageEntry* e) {
  if (e) g_liveEntries.insert(reinterpret_cast<uintptr_t>(e));
}
void TPE_Unregister(const TexturePageEntry* e) { g_liveEntries.erase(reinterpret_cast<uintptr_t>(e)); }
void TPE_ClearRegistry() { g_liveEntries.clear(); }

// Registers the entries that a counted offset list points at and returns how many resolved. Zero
// offsets and ones that cannot be referenced are skipped. A repeated offset counts twice but is
// held once.
int32_t TPE_RegisterChunk(const DataChunk& c) {
  uint32_t count = 0;
  // Bounds the count by the chunk: 44 bytes leave room for (44 - 4) / 4 = 10 offsets. Dividing
  // avoids the overflow that multiplying a huge count could cause.
  if (!c.ReadU32(0, &count) || count > (c.length - 4) / 4) return 0;
  int32_t n = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    c.ReadU32(4 + 4 * i, &at);
    const uint8_t* entry = at ? c.Reference(at, sizeof(TexturePageEntry)) : nullptr;
    if (!entry) continue;
    TPE_Register(reinterpret_cast<const TexturePageEntry*>(entry));
    ++n;
  }
  return n;
}

int64_t TPE_Handle(const TexturePageEntry* e) { return int64_t(reinterpret_cast<uintptr_t>(e)); }

TexturePageEntry* TPE_FromHandle(int64_t handle) {
  // The handle is only a number until it is found in the registry, so a stale or made-up one gives
  // null and is not dereferenced.
  if (handle <= 0 || !g_liveEntries.count(uintptr_t(handle))) return nullptr;
  return reinterpret_cast<TexturePageEntry*>(uintptr_t(handle));
}

// ---- the table ------------------------------------------------------------------------------

int32_t Texture_AllocSlot() {
  // The first free slot is reused before the table grows. An id kept after its page was freed can
  // therefore come to name a different page.
  for (size_t i = 0; i < g_pages.size(); ++i) {
    TexturePage* p = g_pages[i];
    if (!p->inUse) {
      *p = TexturePage{};
      // Must follow the reset above, which wipes the flag together with the old fields.
      p->inUse = 1;
      return int32_t(i);
    }
  }
  auto* p = new TexturePage;
  if (!p) return -1;
  p->inUse = 1;
  g_pages.push_back(p);
  return int32_t(g_pages.size() - 1);
}

int32_t Texture_TableCapacity() { return int32_t(g_pages.size()); }

int32_t Texture_CreateFromFileImage(const uint8_t* image, uint32_t length, bool scalable) {
  // No image data still yields a page, sized 1 x 1 and without a texture. Texture_LoadFileRecord
  // then puts in the sizes from the file record.
  if (!image) {
    int32_t id = Attach(nullptr, 1, 1);
    if (id < 0) return -1;
    TexturePage* p = g_pages[size_t(id)];
    p->textureWidth = p->textureHeight = 1;
    return id;
  }
  TextureInfo info{};
  return AttachImage(GPUTexture_CreateFromImage(image, length, &info, scalable, false), image, length);
}

int32_t Texture_CreateFromImage(const uint8_t* image, uint32_t length) {
  TextureInfo info{};
  return AttachImage(GPUTexture_CreateFromImage(image, length, &info, false, true), image, length);
}

int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const uint8_t* data,
                                 uint32_t length, int32_t format) {
  // Worked out in 64 bits, with negative sizes taken as zero.
  uint64_t raw = uint64_t(width > 0 ? width : 0) * uint64_t(height > 0 ? height : 0) *
                 uint64_t(Surface_FormatBytesPerPixel(format));
  TextureInfo info{};
  // The length decides how the data is read. 64 x 64 at 4 bytes per pixel is 16384 bytes of raw
  // pixels, and a different length is decoded as an image file. The given width and height stay
  // the drawn size either way.
  if (length != raw) {
    return AttachImage(GPUTexture_CreateFromImage(data, length, &info, false, true), data, length, width, height);
  }
  GPUTexture* t = GPUTexture_CreateFromPixels(data, length, width, height, &info, format);
  return t ? Attach(t, width, height) : -1;
}

int32_t Texture_CreateFromBitmap(const CBitmap32* b) {
  if (!b) return -1;
  // CBitmap32 words are 0xAARRGGBB; textures take the bytes R, G, B, A.
  const int32_t w = b->GetWidth(), h = b->GetHeight();
  std::vector<uint8_t> rgba(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0) * 4);
  const uint32_t* px = b->Pixels();
  // Missing pixels leave the block zero. The word 0x80FF4020 is stored as FF 40 20 80.
  for (size_t i = 0; px && i < rgba.size() / 4; ++i) {
    rgba[i * 4] = uint8_t(px[i] >> 16), rgba[i * 4 + 1] = uint8_t(px[i] >> 8);
    rgba[i * 4 + 2] = uint8_t(px[i]), rgba[i * 4 + 3] = uint8_t(px[i] >> 24);
  }
  return Texture_CreateFromPixels(w, h, rgba.data(), uint32_t(rgba.size()), 6);
}

int32_t Texture_CreateFromGPUTexture(GPUTexture* t, int32_t width, int32_t height) {
  int32_t id = Attach(t, width, height);
  if (id < 0) return -1;
  TexturePage* p = g_pages[size_t(id)];
  // Replaces what Attach took from the texture: here the given size is also the size that texture
  // coordinates are based on.
  p->textureWidth = int16_t(width);
  p->textureHeight = int16_t(height);
  p->texelWidth = width > 0 ? 1.0f / float(width) : 1.0f;
  p->texelHeight = height > 0 ? 1.0f / float(height) : 1.0f;
  return id;
}

int32_t Texture_CreateBlank(int32_t width, int32_t height, bool renderTarget,
                            uint32_t extraFlags, int32_t format) {
  uint32_t flags = 0;
  // The caller's extra bits are moved up by three places, so 1 becomes 8, before the flags are
  // joined. The depth setting is read at creation, so changing it later does not affect existing
  // surfaces. Without renderTarget, extraFlags is ignored.
  if (renderTarget) flags = (extraFlags * 8) | TEXCREATE_RENDER_TARGET | (g_SurfaceDepthBuffers ? uint32_t(TEXCREATE_DEPTH) : 0u);
  GPUTexture* t = GPUTexture_Create(width, height, 0, flags, format);
  return t ? Attach(t, width, height) : -1;
}

int32_t Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* alpha) {
  if (width <= 0 || height <= 0 || !alpha) return -1;
  const size_t n = size_t(width) * size_t(height);
  // Starts as opaque white, and only the alpha bytes are then replaced, so a tint colour shows
  // unchanged when drawn.
  std::vector<uint8_t> rgba(n * 4, 0xFF);
  for (size_t i = 0; i < n; ++i) rgba[i * 4 + 3] = alpha[i];
  int32_t id = Attach(GPUTexture_Create(width, height, 0, 0, 6), width, height);
  TexturePage* p = Texture_Acquire(id);
  if (!p || !p->texture ||
      !Graphics::CopySurface(p->texture, width, height, rgba.data(), uint32_t(rgba.size()), 6)) {
    Texture_Free(id);
    return -1;
  }
  return id;
}

// Drops the page's texture. Freeing an id that is not in use does nothing.
void Texture_Free(int32_t id) {
  TexturePage* p = PageOf(id);
  if (!p) return;
  // A borrowed texture belongs to the lending page, so only the pointer is dropped.
  if (p->texture && !p->substituted) GPUTexture_Free(p->texture);
  p->texture = nullptr;
  p->substituted = 0;
  if (p->group >= 0 && Graphics_Hooks().groupStatusChanged) Graphics_Hooks().groupStatusChanged(p->group);
  // Pages from the data file keep their slot and id with no texture, so they can still be found
  // and loaded again. Other slots become free for reuse.
  if (p->fileIndex == -1) p->inUse = 0;
}

void Texture_FreeAll() {
  for (size_t i = 0; i < g_pages.size(); ++i) {
    TexturePage* p = g_pages[i];
    if (p->inUse) Texture_Free(int32_t(i));
  }
  // File pages are still in use after Texture_Free, so the table is emptied as a separate step.
  Texture_ClearTable();
}

void Texture_ClearTableIfUnused() {
  for (const TexturePage* p : g_pages)
    if (p->inUse) return;
  Texture_ClearTable();
}

// Deletes the pages but not their textures, and makes all ids invalid. Textures that must go are
// freed first, as Texture_FreeAll does.
void Texture_ClearTable() {
  for (TexturePage* p : g_pages) delete p;
  g_pages.clear();
}

void Texture_FlushAll(bool force) {
  // Walks the list of GPU textures, not the page table, and leaves those marked TEXTURE_KEPT alone
  // unless forced.
  for (GPUTexture* t = GPUTexture_First(); t; t = t->next)
    if (force || !(t->flags & TEXTURE_KEPT)) GPUTexture_Unload(t);
}

int32_t Texture_LoadFileRecord(int index, uint32_t flags, uint32_t mips, const uint8_t* data,
                               uint32_t length, uint32_t width, uint32_t height,
                               uint32_t fileNumber) {
  int32_t id = Texture_CreateFromFileImage(data, length, (flags & 1) != 0);
  TexturePage* p = g_pages[size_t(id)];
  // A fileIndex other than -1 is what makes Texture_Free keep this slot.
  p->fileIndex = index;
  p->fileNumber = int32_t(fileNumber);
  p->mipLevels = int32_t(mips);
  // Without a texture to measure, the sizes come from the file record, so the page can be laid out
  // before its image is loaded.
  if (!p->texture) {
    p->width = p->textureWidth = int16_t(width);
    p->height = p->textureHeight = int16_t(height);
    p->texelWidth = width ? 1.0f / float(width) : 1.0f;
    p->texelHeight = height ? 1.0f / float(height) : 1.0f;
  } else if (mips != 0) {
    p->texture->mipLevels = int32_t(mips);
    // A mip count in the record is handed on to the texture itself, along with the request for
    // mips.
    p->texture->flags |= TEXTURE_WANTS_MIPS;
  }
  return id;
}

// ---- lookup and use -------------------------------------------------------------------------

TexturePage* Texture_Find(int32_t id) { return PageOf(id); }

// True means that the caller may go on, not that a texture is present: with dontWait, or when the
// page's group counts as loaded, the page may still have none.
bool Texture_EnsureLoaded(int32_t id, bool dontWait, bool force, bool synchronous, bool byGroup) {
  TexturePage* p = PageOf(id);
  if (!p) return false;
  const GraphicsHooks& h = Graphics_Hooks();
  // Evaluated at the time of each return, so after requestLoad it sees what a load that finished
  // at once has changed.
  auto result = [&] { return dontWait || Ready(p); };
  // With implicit loading off, only internal pages and forced calls may start a load. Others get
  // the current state.
  if (!force && !p->internal && !h.implicitLoading()) return result();
  // Pages of a dynamic group are requested as a group, and this is decided before the page's own
  // texture is looked at.
  if (byGroup && p->group >= 0 && h.groupIsDynamic(p->group)) {
    if (h.groupLoaded(p->group)) return true;
    h.requestLoad(id, true, synchronous);
    return result();
  }
  if (Ready(p)) return true;
  h.requestLoad(id, false, synchronous);
  return result();
}

// Returns a page to draw with, its own texture preferred and a borrowed one as the fallback.
// Callers still have to test `texture`, since a load that is not waited for can leave it null.
TexturePage* Texture_Acquire(int32_t id, bool dontWait, bool force, bool synchronous, bool byGroup) {
  TexturePage* p = PageOf(id);
  if (!p) return nullptr;
  if (Texture_EnsureLoaded(id, dontWait, force, synchronous, byGroup)) return p;
  if (p->texture && !p->substituted) {
    DebugConsole().Output("State error for texture %d\n", id);
    return p;
  }
  // The fallback sprite is tried first and without waiting. The embedded fallback image comes next
  // and must really be ready.
  if (Borrow(p, Graphics_Hooks().fallbackSpritePage(), true)) return p;
  if (g_fallback && g_fallback->entry && Borrow(p, g_fallback->entry->page, false)) return p;
  return nullptr;
}

GPUTexture* Texture_GetGPUTexture(int32_t id) {
  TexturePage* p = Texture_Acquire(id);
  // A borrowed texture is withheld here, so code that reads or writes pixels cannot touch another
  // page's image.
  return p && !p->substituted ? p->texture : nullptr;
}

void Texture_Prefetch(int32_t id) {
  // Acquire follows only when the load is complete or the group counts as loaded.
  if (Texture_EnsureLoaded(id, false, false, false, true)) Texture_Acquire(id);
}

void Texture_Touch(int32_t id) { Texture_Acquire(id); }

float Texture_GetUVWidth(double handle) {
  TexturePage* p = Texture_Acquire(IdOfHandle(handle), true);
  // The share of the texture that the image covers: 100 pixels of a 128-wide texture give 0.78125.
  // An unknown handle gives 1, the full width.
  return p ? float(p->width) * p->texelWidth : 1.0f;
}
float Texture_GetUVHeight(double handle) {
  TexturePage* p = Texture_Acquire(IdOfHandle(handle), true);
  return p ? float(p->height) * p->texelHeight : 1.0f;
}

void Texture_RefreshGroupStatus(int32_t id) {
  TexturePage* p = PageOf(id);
  if (p && p->group >= 0 && Graphics_Hooks().groupStatusChanged) Graphics_Hooks().groupStatusChanged(p->group);
}

void Texture_ReportUnpacked(const GPUTexture* t) { Report(t, "Texture unpacked"); }
void Texture_ReportFlushed(const GPUTexture* t) { Report(t, "Texture flushed"); }

// ---- embedded images ------------------------------------------------------------------------

bool EmbeddedImages_Load(const DataChunk& c) {
  // Cleared before parsing, so a chunk that is refused leaves an empty list and no fallback
  // instead of the previous ones.
  EmbeddedImages_Clear();
  uint32_t version = 0, count = 0;
  // After the version and count come 8-byte records of name offset and entry offset. A 40-byte
  // chunk holds at most (40 - 8) / 8 = 4.
  if (!c.ReadU32(0, &version) || version != 1 || !c.ReadU32(4, &count) || count > (c.length - 8) / 8) return false;
  std::vector<EmbeddedImage> list;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t name = 0, entry = 0;
    c.ReadU32(8 + 8 * i, &name);
    c.ReadU32(12 + 8 * i, &entry);
    EmbeddedImage e{nullptr, nullptr};
    bool ok = true;
    e.name = c.String(name, &ok);  // the name must end inside the file
    if (!ok) return false;
    // An offset of 0 is allowed and leaves the image without an entry. A non-zero one that cannot
    // be referenced fails the whole load.
    if (entry != 0) {
      e.entry = reinterpret_cast<const TexturePageEntry*>(c.Reference(entry, sizeof(TexturePageEntry)));
      if (!e.entry) return false;
      TPE_Register(e.entry);
    }
    list.push_back(e);
  }
  // Stored only once each record has passed, so a half-read list is never visible.
  g_embedded = std::move(list);
  return true;
}

// The first match in file order wins. The pointer leads into g_embedded and is good only until the
// next load or clear.
const EmbeddedImage* EmbeddedImages_Find(const char* name, bool partial) {
  if (!name) return nullptr;
  for (const EmbeddedImage& e : g_embedded) {
    if (!e.name) continue;
    if (partial ? strstr(e.name, name) != nullptr : strcmp(e.name, name) == 0) return &e;
  }
  return nullptr;
}

// Call after EmbeddedImages_Load, which resets the fallback. A name that merely contains the text
// is enough.
void EmbeddedImages_FindFallback() { g_fallback = EmbeddedImages_Find("fallbacktexture", true); }
const EmbeddedImage* EmbeddedImages_Fallback() { return g_fallback; }
void EmbeddedImages_Clear() {
  g_embedded.clear();
  g_fallback = nullptr;
}

// ---- built-in image table -------------------------------------------------------------------

void EmbeddedImage_SetTable(const uint8_t* table) {
  g_builtinTable = table;
  g_builtinBytes = 0;
  if (!table) return;
  int32_t count;
  memcpy(&count, table, 4);
  // The table starts with an i32 count, then one 8-byte pair of length and offset per image. Image
  // 2 has its length at byte 20 and its offset at byte 24. memcpy avoids relying on the table's
  // alignment.
  for (int32_t i = 0; i < count; ++i) {
    int32_t length;
    memcpy(&length, table + 4 + 8 * i, 4);
    g_builtinBytes += uint64_t(length);
  }
}

GPUTexture* EmbeddedImage_CreateTexture(int32_t n) {
  // The default table is set on first use, unless one was set before.
  if (!g_builtinTable) EmbeddedImage_SetTable(BuiltinImages_Table());
  int32_t count, length, offset;
  memcpy(&count, g_builtinTable, 4);
  if (n < 0 || n >= count) return nullptr;
  memcpy(&length, g_builtinTable + 4 + 8 * n, 4);
  memcpy(&offset, g_builtinTable + 8 + 8 * n, 4);
  TextureInfo info{};
  // Offsets count from the start of the table, not from the end of the pairs.
  return GPUTexture_CreateFromImage(g_builtinTable + offset, uint32_t(length), &info, true, false);
}

bool EmbeddedImage_Contains(const void* pointer) {
  auto* p = static_cast<const uint8_t*>(pointer);
  return g_builtinTable && p >= g_builtinTable && p < g_builtinTable + g_builtinBytes;
}
