// Tilemaps: the tile data word, the masks applied to it, resizing and animating a tilemap.
//
// Tile data word (the same in tilemap cells, the data file, saved games and script values):
//   bits 0-18  tile index within the tileset; 0 = empty cell
//   bits 19-27 not interpreted; stored and given back unchanged
//   bit 28     mirror (flip horizontally)
//   bit 29     flip (flip vertically)
//   bit 30     rotate (a quarter turn)
//   bit 31     not interpreted; removed by the default masks
// Wherever a cell's tile is used (drawing, index checks), the tile data is cell & element mask &
// global mask; the masks never change the stored cells.
//
// Cells are row-major: column x of row y is cell x + y x width. A tilemap's pixel rectangle
// starts at (element x + layer x offset, element y + layer y offset) and is tile width x width
// by tile height x height pixels, the tile size being its tileset's.
#pragma once
#include <cstdint>

#include "runtime/world/layers/layer_elements.h"

class CBackground;

constexpr uint32_t kTileIndexMask = 0x7FFFF;
constexpr uint32_t kTileKeepMask = 0xFFF80000;  // everything but the index
constexpr uint32_t kTileMirror = 0x10000000;
constexpr uint32_t kTileFlip = 0x20000000;
constexpr uint32_t kTileRotate = 0x40000000;
constexpr uint32_t kTilemapDefaultMask = 0x7FFFFFFF;

// The largest tilemap in cells: width x height is computed in 64 bits and refused above this.
constexpr int64_t kTilemapMaxCells = int64_t(1) << 28;

inline uint32_t TileData_Index(uint32_t t) { return t & kTileIndexMask; }

uint32_t Tilemap_GetGlobalMask();
void Tilemap_SetGlobalMask(uint32_t mask);

// The number of cells of a width x height tilemap in *cells; false when it passes
// kTilemapMaxCells (or a side is negative).
bool Tilemap_CellCount(int64_t width, int64_t height, int64_t* cells);

// Sets the size of a tilemap without cells and gives it an empty grid (false when too large, or
// when there is no memory for the grid: the tilemap is then 0 x 0 without cells).
bool Tilemap_CreateCells(CTilemapElement* tilemap, int32_t width, int32_t height);
// Frees the cells when the tilemap owns them; the tilemap ends 0 by 0 without cells.
void Tilemap_FreeCells(CTilemapElement* tilemap);

// The cell's tile data after the element mask and the global mask (0 outside the grid).
uint32_t Tilemap_MaskedCell(const CTilemapElement* tilemap, int32_t x, int32_t y);
// The tile to draw for a cell at the tilemap's animation frame: the masked cell's index looked
// up in the tileset's frame table, with the cell's other bits kept; 0 (nothing drawn) when the
// cell is empty or its index has no tile at this frame.
uint32_t Tilemap_CellTileAtFrame(const CTilemapElement* tilemap, const CBackground* tileset,
                                 int32_t x, int32_t y);

// One step of tile animation at `fps` steps per second: the frame advances by (1,000,000 / the
// tileset's frame length) / fps and wraps at the tileset's frames per tile. Nothing happens when
// the frame length, the frames per tile or fps is not positive.
void Tilemap_AdvanceFrame(CTilemapElement* tilemap, const CBackground* tileset, double fps);
