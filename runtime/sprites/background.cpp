// The background registry, BGND reading and the background record's textures and drawing.
#include "runtime/sprites/background.h"

#include <cstring>

#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/texture_page.h"

namespace {

// A BGND entry: the fixed fields, then (tileset layout 2 and later) the tileset description.
constexpr uint32_t kEntryBaseSize = 24;
// The tileset description fills bytes 24 to 63 of the entry: eight 32-bit values up to byte 55,
// then the 64-bit frame length at 56. The frame table starts right behind it.
constexpr uint32_t kEntryFrameTable = 64;

// One registry index. Both pointers are null for an empty slot and both are filled together by
// Background_Load, so lookups test the background before they touch the name.
struct BackgroundSlot {
  CBackground* background;
  char* name;  // heap copy
};
std::vector<BackgroundSlot> g_backgrounds;
BackgroundTextureServices g_textures;

// Copies the bytes instead of casting the pointer, since a value in the image need not be aligned
// for an int32_t.
int32_t ReadI32(const uint8_t* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}

void FreeSlots() {
  for (BackgroundSlot& s : g_backgrounds) {
    delete s.background;
    MM_FREE(s.name);
  }
  g_backgrounds.clear();
}
}  // namespace

BackgroundTextureServices& Background_TextureServices() { return g_textures; }

// ---- CBackground -------------------------------------------------------------------------------

CBackground::~CBackground() { Reset(); }

// Only an entry built by MakePageEntry is freed; one from the data file points into the image. The
// bitmap is merely let go, not deleted. Clearing the fields makes a second call harmless, as the
// destructor may follow an earlier reset.
void CBackground::Reset() {
  if (ownsPageEntry) MM_FREE(pageEntry);
  pageEntry = nullptr;
  ownsPageEntry = false;
  if (textureId >= 0 && g_textures.freeTexture) g_textures.freeTexture(textureId);
  textureId = -1;
  bitmap = nullptr;
}

bool CBackground::LoadEntry(const DataChunk& c, uint32_t at, bool newerBehaviour, const char** error) {
  Reset();
  const uint8_t* e = c.Record(at, kEntryBaseSize);
  if (!e) {
    *error = "the entry lies outside the file";
    return false;
  }
  uint32_t page = uint32_t(ReadI32(e + 16));
  if (page != 0) {
    // The record keeps this pointer into the image rather than a copy, so the image has to outlive
    // it.
    pageEntry = reinterpret_cast<TexturePageEntry*>(c.Reference(page, sizeof(TexturePageEntry)));
    if (!pageEntry) {
      *error = "its texture page entry lies outside the file";
      return false;
    }
    width = int16_t(pageEntry->frameWidth);
    height = int16_t(pageEntry->frameHeight);
  } else {
    width = height = 0;
  }
  transparent = ReadI32(e + 4) != 0;
  smooth = ReadI32(e + 8) != 0;
  preload = ReadI32(e + 12) != 0;
  // Older data and layouts below 2 end here as a success, with the tileset fields untouched and no
  // frame table.
  if (!newerBehaviour || ReadI32(e + 20) < 2) return true;

  if (!c.Record(uint64_t(at) + kEntryBaseSize, kEntryFrameTable - kEntryBaseSize)) {
    *error = "its tileset description lies outside the file";
    return false;
  }
  // The values wait in a local array until the counts and the table have passed their checks, so a
  // refused description never leaves a tile count that disagrees with the table.
  int32_t v[8];
  for (int i = 0; i < 8; ++i) v[i] = ReadI32(e + 24 + 4 * i);
  if (v[5] < 0 || v[6] < 0) {
    *error = "its tile count or frames per tile is negative";
    return false;
  }
  // Widened to 64 bits before multiplying: two non-negative 32-bit counts times 4 still fit, so a
  // huge product cannot wrap to a small size and pass the bounds check. With 4 frames per tile and
  // 10 tiles the table takes 160 bytes.
  const uint64_t tableBytes = uint64_t(uint32_t(v[5])) * uint64_t(uint32_t(v[6])) * 4;
  const uint8_t* table = c.Reference(uint64_t(at) + kEntryFrameTable, tableBytes);
  if (!table) {
    *error = "its tile frame table runs past the end of the file";
    return false;
  }
  tileWidth = v[0];
  tileHeight = v[1];
  tileHSeparator = v[2];
  tileVSeparator = v[3];
  tileColumns = v[4];
  framesPerTile = v[5];
  tileCount = v[6];
  collisionSprite = v[7];
  memcpy(&frameLength, e + 56, 8);
  frameTable = table;
  return true;
}

// Frees the earlier texture first, so a repeated call does not leak it. A background from the data
// file has no bitmap and ends with id -1, drawing through its page entry instead.
void CBackground::CreateTexture() {
  if (textureId >= 0 && g_textures.freeTexture) g_textures.freeTexture(textureId);
  textureId = bitmap && g_textures.createFromBitmap ? g_textures.createFromBitmap(bitmap) : -1;
  if (preload && textureId >= 0 && g_textures.prefetch) g_textures.prefetch(textureId);
}

void CBackground::MakePageEntry() {
  if (pageEntry && !ownsPageEntry) return;  // the data file's entry
  if (!bitmap) return;
  if (ownsPageEntry) MM_FREE(pageEntry);
  // The entry's fields are 16-bit, as in the file.
  const auto w = int16_t(bitmap->GetWidth()), h = int16_t(bitmap->GetHeight());
  pageEntry = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), false));
  *pageEntry = TexturePageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(textureId)};
  // Marks the entry for Reset and lets a later call replace it; without the mark it would be taken
  // for the data file's.
  ownsPageEntry = true;
}

CBackground::BackgroundTexture CBackground::GetTexture() const { return {pageEntry, textureId}; }

bool CBackground::DrawPart(float left, float top, float w, float h, float x, float y, float xscale,
                           float yscale, float angle, uint32_t colour, float alpha) const {
  // Callers give degrees while the drawing services take radians: 90 becomes about 1.5708.
  const float radians = angle * 3.1415927f / 180.0f;
  if (pageEntry)
    return g_textures.drawEntryPart &&
           g_textures.drawEntryPart(pageEntry, left, top, w, h, x, y, xscale, yscale, radians, colour, alpha);
  return g_textures.drawTexturePart &&
         g_textures.drawTexturePart(textureId, left, top, w, h, x, y, xscale, yscale, radians, colour, alpha);
}

// Rows are tiles and columns are frames. With 4 frames per tile, index 2 at frame 1.7 truncates to
// frame 1 and reads entry 2 * 4 + 1 = 9, at byte 36. The range is tested before the conversion to
// an integer, and the negated comparison also turns away NaN.
uint32_t CBackground::FrameTile(uint32_t index, float frame) const {
  // Indices past the tile count and frames outside the tile's run name no entry of the table.
  if (!frameTable || index >= uint32_t(tileCount) || !(frame >= 0.0f) || frame >= float(framesPerTile))
    return 0;
  int32_t f = int32_t(frame);
  if (f >= framesPerTile) return 0;
  uint32_t tile;
  memcpy(&tile, frameTable + (uint64_t(index) * uint32_t(framesPerTile) + uint32_t(f)) * 4, 4);
  return tile;
}

// ---- the registry ------------------------------------------------------------------------------

void Background_Init() { FreeSlots(); }

bool Background_Load(const DataChunk& c) {
  uint32_t count = 0;
  // Dividing the space behind the count avoids the overflow that 4 * count could have: a 24-byte
  // chunk admits at most 5 offsets. A refused count leaves the present registry as it was.
  if (!c.ReadU32(0, &count) || count > (c.length - 4) / 4) {
    LoadGame_ChunkError(c, "background count %u does not fit in the chunk", count);
    return false;
  }
  FreeSlots();
  g_backgrounds.assign(count, BackgroundSlot{nullptr, nullptr});
  const bool newer = GeneralInfo_Get().newerBehaviour;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    c.ReadU32(4 + 4 * i, &at);
    // The slot stays empty but keeps its index, so the backgrounds after it are not renumbered.
    if (at == 0) continue;
    uint32_t nameAt = 0;
    c.Word(at, &nameAt);  // an entry outside the file is LoadEntry's to report
    bool ok = true;
    const char* name = c.String(nameAt, &ok);
    const char* error = ok ? nullptr : "its name lies outside the file";
    auto* b = new CBackground;
    if (!error) b->LoadEntry(c, at, newer, &error);
    if (error) {
      // The record is not in the registry yet, so it is deleted here. Backgrounds read before it
      // stay registered until the next FreeSlots.
      delete b;
      LoadGame_ChunkError(c, "background %u at offset %u: %s", i, at, error);
      return false;
    }
    // A null name is stored as an empty string, because Background_FindByName hands the name of
    // every filled slot to strcmp.
    g_backgrounds[i] = {b, MemoryManager_StrDup(name ? name : "")};
  }
  return true;
}

CBackground* Background_Get(int32_t index) {
  if (index < 0 || index >= int32_t(g_backgrounds.size())) return nullptr;
  return g_backgrounds[size_t(index)].background;
}
bool Background_Exists(int32_t index) { return Background_Get(index) != nullptr; }
int32_t Background_Count() { return int32_t(g_backgrounds.size()); }

const char* Background_GetName(int32_t index) {
  return Background_Get(index) ? g_backgrounds[size_t(index)].name : "<undefined>";
}

int32_t Background_FindByName(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < g_backgrounds.size(); ++i)
    if (g_backgrounds[i].background && strcmp(g_backgrounds[i].name, name) == 0) return int32_t(i);
  return -1;
}

void Background_ListIds(std::vector<int32_t>& out) {
  for (size_t i = 0; i < g_backgrounds.size(); ++i)
    if (g_backgrounds[i].background) out.push_back(int32_t(i));
}

void Background_InitTextures() {
  for (BackgroundSlot& s : g_backgrounds) {
    if (!s.background) continue;
    // The texture comes first because the page entry built next stores its id.
    s.background->CreateTexture();
    s.background->MakePageEntry();
  }
}

void Background_Shutdown() { FreeSlots(); }
