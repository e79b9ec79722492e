// Tilemap cells: the global mask, resizing, masked reads and tile animation.
#include "runtime/world/tilemaps/tilemap.h"

#include <cmath>
#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/sprites/background.h"

namespace {
// Applies to every masked read of every tilemap, on top of the element's own mask. The starting
// value drops only bit 31.
uint32_t g_globalMask = kTilemapDefaultMask;

// The cells must come zeroed: Resize fills only the part shared with the old grid, and 0 is the
// empty cell.
uint32_t* AllocCells(int64_t count) {
  return static_cast<uint32_t*>(MM_ALLOC(uint64_t(count) * sizeof(uint32_t), true));
}
}  // namespace

uint32_t Tilemap_GetGlobalMask() { return g_globalMask; }
void Tilemap_SetGlobalMask(uint32_t mask) { g_globalMask = mask; }

// A side of 0 is allowed and gives 0 cells. 16384 x 16384 is exactly the limit and passes. On
// false, *cells is not written.
bool Tilemap_CellCount(int64_t width, int64_t height, int64_t* cells) {
  if (width < 0 || height < 0) return false;
  // Both sides fit in 32 bits, so the product cannot overflow 64.
  if (width > INT32_MAX || height > INT32_MAX || width * height > kTilemapMaxCells) return false;
  *cells = width * height;
  return true;
}

// Sides below 2 become 1, so Resize(0, 5) gives 1 x 5. On false the tilemap is unchanged.
bool CTilemapElement::Resize(int32_t newWidth, int32_t newHeight) {
  if (newWidth == width && newHeight == height) return true;
  if (newWidth < 2) newWidth = 1;
  if (newHeight < 2) newHeight = 1;
  int64_t count = 0;
  if (!Tilemap_CellCount(newWidth, newHeight, &count)) return false;
  uint32_t* grid = AllocCells(count);
  if (!grid) return false;  // no memory for the new grid: the old one stays
  if (cells) {
    const int32_t rows = height < newHeight ? height : newHeight;
    const int32_t columns = width < newWidth ? width : newWidth;
    // Copied row by row because the row length changes. From 4 x 3 to 6 x 2, two rows of 4 cells
    // are copied, and row 1 moves from cell 4 to cell 6.
    for (int32_t y = 0; y < rows; ++y)
      memcpy(grid + int64_t(y) * newWidth, cells + int64_t(y) * width, size_t(columns) * sizeof(uint32_t));
  }
  // A grid the tilemap does not own is only let go; the new one is owned.
  if (ownsCells) MM_FREE(cells);
  cells = grid;
  ownsCells = true;
  width = newWidth;
  height = newHeight;
  return true;
}

bool Tilemap_CreateCells(CTilemapElement* t, int32_t width, int32_t height) {
  int64_t count = 0;
  if (!Tilemap_CellCount(width, height, &count)) return false;
  // Must precede the size assignments, since it resets both sides to 0. A size refused above keeps
  // the old cells.
  Tilemap_FreeCells(t);
  t->width = width;
  t->height = height;
  t->cells = count ? AllocCells(count) : nullptr;
  t->ownsCells = t->cells != nullptr;
  if (count && !t->cells) {
    t->width = t->height = 0;  // no memory for the grid: an empty tilemap
    return false;
  }
  return true;
}

void Tilemap_FreeCells(CTilemapElement* t) {
  if (t->ownsCells) MM_FREE(t->cells);
  t->cells = nullptr;
  t->ownsCells = false;
  t->width = t->height = 0;
}

uint32_t Tilemap_MaskedCell(const CTilemapElement* t, int32_t x, int32_t y) {
  if (!t->cells || x < 0 || y < 0 || x >= t->width || y >= t->height) return 0;
  // The index is computed in 64 bits.
  return t->cells[int64_t(y) * t->width + x] & t->mask & g_globalMask;
}

uint32_t Tilemap_CellTileAtFrame(const CTilemapElement* t, const CBackground* tileset, int32_t x, int32_t y) {
  const uint32_t cell = Tilemap_MaskedCell(t, x, y);
  const uint32_t index = TileData_Index(cell);
  if (index == 0 || !tileset) return 0;
  const uint32_t tile = TileData_Index(tileset->FrameTile(index, t->frame));
  // Cell 0x10000005 whose frame tile is 9 gives 0x10000009. Without a tile the flags are dropped
  // too, so 0 still means nothing to draw.
  return tile ? (cell & kTileKeepMask) | tile : 0;
}

// The negated test on fps also turns away NaN.
void Tilemap_AdvanceFrame(CTilemapElement* t, const CBackground* tileset, double fps) {
  // A frame length or frame count of 0 would divide by zero and leave the frame NaN for good.
  if (!tileset || tileset->frameLength <= 0 || tileset->framesPerTile <= 0 || !(fps > 0)) return;
  // A frame length of 100,000 at 60 fps advances 10 / 60, about 0.167 frames a step.
  const double step = (1000000.0 / double(tileset->frameLength)) / fps;
  t->frame = float(std::fmod(double(t->frame) + step, double(tileset->framesPerTile)));
}
