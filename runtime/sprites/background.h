// Backgrounds and tilesets: the background registry read from the BGND chunk.
//
// A background is an image on a texture page. In newer data it also describes a tileset: the
// tile size and separators, the columns, the tile count, the animation (frames per tile, the
// frame length and the frame table that gives the tile shown for each frame of each tile) and
// the collision sprite whose frame 0 holds the tileset image and mask. Tilemaps, tile drawing and
// tile collision read these; asset references name tilesets with the kind "tiles".
//
// BGND layout (offsets absolute in the data image, 0 = none): u32 count, count u32 entry offsets
// (0 = empty slot). Entry: name (u32 string), transparent, smooth, preload (u32, non-zero =
// true), texture page entry offset (u32), tileset layout version (i32 at 20). In newer data and
// layout version 2 or more: tile width, tile height, horizontal and vertical separator, columns,
// frames per tile, tile count, collision sprite (eight i32 at 24-52), frame length in
// microseconds (i64 at 56) and the frame table at 64: tile count x frames per tile u32.
//
// The entry, its page entry and its frame table stay in the data image, which outlives the
// registry; nothing read is trusted until checked against the image. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"

struct DataChunk;
struct TexturePageEntry;
class CBitmap32;

class CBackground {
 public:
  SW_ENGINE_ALLOC

  int32_t width = 0, height = 0;  // the page entry's original size; 0 without an entry
  bool transparent = false, smooth = false, preload = false;
  int32_t textureId = -1;            // a texture made from the bitmap source
  CBitmap32* bitmap = nullptr;       // bitmap source; null for backgrounds from the data file
  TexturePageEntry* pageEntry = nullptr;
  bool ownsPageEntry = false;        // the runtime built the entry and frees it
  // Tileset description.
  int32_t tileWidth = 0, tileHeight = 0;
  int32_t tileHSeparator = 0, tileVSeparator = 0;
  int32_t tileColumns = 0;
  int32_t framesPerTile = 0;
  int32_t tileCount = 0;
  int32_t collisionSprite = -1;  // frame 0 holds the tileset image and its mask
  int64_t frameLength = 0;       // microseconds of one frame of animated tiles
  // tileCount x framesPerTile little-endian u32 in the data image (any alignment): the tile
  // shown for each frame of each tile (0 = none). Null without tile data. Read through
  // FrameTile.
  const uint8_t* frameTable = nullptr;

  CBackground() = default;
  ~CBackground();
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  // Fills the record from a BGND entry at an absolute offset of the chunk's image. False (and a
  // message in *error) when the entry, its page entry or its frame table leaves the image.
  bool LoadEntry(const DataChunk& chunk, uint32_t entryOffset, bool newerBehaviour,
                 const char** error);
  // Makes the texture of the bitmap source (-1 without one); fetched at once when preloaded.
  void CreateTexture();
  // Builds an owned page entry over the bitmap's texture; a data-file entry is kept as it is.
  void MakePageEntry();
  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  // The page entry when there is one, else the texture id.
  struct BackgroundTexture {
    TexturePageEntry* entry;  // null: use textureId
    int32_t textureId;
  };
  BackgroundTexture GetTexture() const;
  // Draws the source rectangle at (x, y) scaled, turned by `angle` degrees, blended with the
  // colour (0xBBGGRR) and alpha.
  bool DrawPart(float left, float top, float w, float h, float x, float y, float xscale,
                float yscale, float angle, uint32_t colour, float alpha) const;

  // The tile shown for tile `index` at animation frame `frame`, 0 (empty) when the index lies
  // outside the tileset or the frame outside the tile's frames.
  uint32_t FrameTile(uint32_t index, float frame) const;

 private:
  void Reset();
};

// The texture services a background uses: texture creation from a bitmap, release, prefetch,
// and the textured-quad primitives for a page entry or a texture id (angles in radians). They
// are the texture area's; a test may put its own in their place. Unset entries do nothing
// (drawing then reports false).
struct BackgroundTextureServices {
  int32_t (*createFromBitmap)(const CBitmap32* bitmap) = Texture_CreateFromBitmap;
  void (*freeTexture)(int32_t id) = Texture_Free;
  void (*prefetch)(int32_t id) = Texture_Prefetch;
  bool (*drawEntryPart)(TexturePageEntry* entry, float left, float top, float w, float h, float x,
                        float y, float xscale, float yscale, float angle, uint32_t colour,
                        float alpha) = Graphics_TPEDrawPart;
  bool (*drawTexturePart)(int32_t id, float left, float top, float w, float h, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour,
                          float alpha) = Graphics_TextureDrawPart;
};
BackgroundTextureServices& Background_TextureServices();

// ---- the registry ----
// Deletes every background and name (before the chunks are read).
void Background_Init();
// The BGND chunk reader: false, with the reason in LoadGame's last error, for damaged data.
bool Background_Load(const DataChunk& chunk);
CBackground* Background_Get(int32_t index);
bool Background_Exists(int32_t index);
const char* Background_GetName(int32_t index);  // "<undefined>" for an invalid or empty index
int32_t Background_FindByName(const char* name);  // lowest index with exactly that name, or -1
void Background_ListIds(std::vector<int32_t>& out);
int32_t Background_Count();  // slots, empty ones included
// Graphics start: every background's texture, then its page entry.
void Background_InitTextures();
// Releases every texture and deletes every background and name.
void Background_Shutdown();
