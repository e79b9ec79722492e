/*
 * Tests rectangles, ellipses, lines, points and instances against one tilemap of the target room.
 * A test opens the element into a TilemapView, finds the cells under the shape and visits them
 * until one is hit; the point test looks at a single cell. Where pixels decide, the cell's square
 * in the room is paired corner by corner with the tile's quad in the tileset image, and the sprite
 * code reads the collision mask through that pairing. Otherwise the cell's square is enough. The
 * view is rebuilt for each call, so no state is carried over.
 */
#include "runtime/world/tilemaps/tilemap_collision.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/world/collision/collision_queries.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/tilemaps/tilemap.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/sprite.h"

namespace {

// A tilemap ready for testing: the element, its tileset and the tileset's collision sprite.
struct TilemapView {
  // The pointers are borrowed and serve for one test only.
  const CTilemapElement* map;
  const CBackground* tileset;
  // Its width and height stand for the tileset image, from which the tile columns and rows are
  // worked out.
  const CSprite* sprite;
  TileMask mask;
  // Whether the tileset's sprite has a pixel-precise mask; if not, a tile fills its whole cell.
  bool precise;
  float ox, oy;  // the tilemap's top-left in the room
  int32_t tw, th;
  int32_t columns, rows;  // tiles across and down the tileset image
};

// The common start of every test; false when the tilemap cannot collide.
bool OpenTilemap(int32_t element, const char* testName, TilemapView* v) {
  // The element id is looked up in the layer functions' target room, which this code does not
  // assume to be the running one.
  CRoom* room = Layer_GetTargetRoom();
  if (!room) return false;
  CLayer* layer = nullptr;
  CLayerElement* e = Layer_FindElement(room, element, &layer);
  if (!e || e->kind != LAYER_ELEMENT_TILEMAP || !layer) return false;
  const auto* map = static_cast<const CTilemapElement*>(e);
  if (!map->cells || map->width <= 0 || map->height <= 0) return false;
  const CBackground* tileset = Background_Get(map->tileset);
  // The only failure that is reported; the others just mean that there is nothing to collide with.
  if (!tileset) {
    Error_Report("%s() - could not find tileset for this map", testName);
    return false;
  }
  const CSprite* sprite = Sprite_Get(tileset->collisionSprite);
  // The mask is taken from frame 0 below, so there must be at least one frame.
  if (!sprite || sprite->frameCount <= 0) return false;
  // A tileset without a tile size has no cells to find.
  if (tileset->tileWidth <= 0 || tileset->tileHeight <= 0) return false;
  *v = TilemapView{map,
                   tileset,
                   sprite,
                   TileMask{sprite->GetMaskBits(0), sprite->width, sprite->height},
                   sprite->collisionKind == COLLISION_KIND_PRECISE,
                   map->x + layer->xOffset,
                   map->y + layer->yOffset,
                   tileset->tileWidth,
                   tileset->tileHeight,
                   sprite->width / tileset->tileWidth,
                   sprite->height / tileset->tileHeight};
  return true;
}

// The tile of a cell at the tilemap's frame (0: nothing there); *word gets the masked cell.
// A tile whose square lies outside the tileset image is empty.
uint32_t CellTile(const TilemapView& v, int32_t column, int32_t row, uint32_t* word) {
  // The cell is read without a range check: callers must pass a column and row inside the grid, as
  // CellsUnder and Tilemap_PointPlace do.
  const uint32_t cell = v.map->cells[size_t(row) * size_t(v.map->width) + size_t(column)] & v.map->mask &
                        Tilemap_GetGlobalMask();
  const uint32_t index = TileData_Index(cell);
  if (!index) return 0;
  const uint32_t tile = v.tileset->FrameTile(index, v.map->frame);
  // A 128 x 64 image with 16-pixel tiles has 8 columns and 4 rows, so tile 31 is the last one and
  // tile 32 counts as empty. The test on columns also keeps the division from dividing by zero.
  if (!tile || v.columns <= 0 || tile / uint32_t(v.columns) >= uint32_t(std::max(v.rows, 0))) return 0;
  *word = cell;
  return tile;
}

// Only for a tile that CellTile returned, which guarantees that there is at least one column. With
// 8 columns, tile 13 is row 1, column 5.
TileQuad SourceQuad(const TilemapView& v, uint32_t tile, uint32_t word) {
  return TileQuad_Compute(int32_t(tile / uint32_t(v.columns)), int32_t(tile % uint32_t(v.columns)), v.tw, v.th, word);
}

// The corners run from the top left clockwise, the order TileQuad_Compute uses, so equal positions
// in the two quads belong together.
TileQuad CellQuad(float l, float t, float w, float h) { return TileQuad{l, t, l + w, t, l + w, t + h, l, t + h}; }

// The cells under a rectangle of the room, as the first and last column and row; false when
// no cell lies under it. With `order` the corners may come in any order.
struct CellRange {
  // Both ends are inclusive.
  int32_t firstColumn, lastColumn, firstRow, lastRow;
};
bool CellsUnder(const TilemapView& v, double x1, double y1, double x2, double y2, CellRange* r, bool order = true) {
  double u1 = (x1 - v.ox) / v.tw, u2 = (x2 - v.ox) / v.tw;
  double w1 = (y1 - v.oy) / v.th, w2 = (y2 - v.oy) / v.th;
  // NaN would pass the comparisons below, since they all answer false for it, and then reach the
  // integer conversions.
  if (std::isnan(u1) || std::isnan(u2) || std::isnan(w1) || std::isnan(w2)) return false;
  if (order && u1 > u2) std::swap(u1, u2);
  if (order && w1 > w2) std::swap(w1, w2);
  // Only the far side is limited to the grid here, and only the near side to 0 below. With
  // 16-pixel tiles and 10 columns, x 20 to 50 gives columns 1 to 3, while x 200 to 300 gives a
  // last column of 9 against a first of 12 and is refused.
  u2 = std::min(u2, double(v.map->width - 1));
  w2 = std::min(w2, double(v.map->height - 1));
  const double c0 = std::max(u1, 0.0), r0 = std::max(w1, 0.0);
  // The near side is floored for the comparison because the far side was cut to a whole column: a
  // shape starting at 9.5 in the last column has 9 as its far side and must still find column 9.
  // Passing this also means that the far side is not negative.
  if (u2 < std::floor(c0) || w2 < std::floor(r0)) return false;
  *r = CellRange{int32_t(c0), int32_t(std::floor(u2)), int32_t(r0), int32_t(std::floor(w2))};
  return true;
}

// Visits the tiles of a range until `test` (column, row, tile, cell word, cell's left and top)
// answers true.
template <typename Test>
bool AnyTile(const TilemapView& v, const CellRange& r, Test test) {
  // Goes down each column in turn. Empty cells never reach `test`.
  for (int32_t c = r.firstColumn; c <= r.lastColumn; ++c)
    for (int32_t w = r.firstRow; w <= r.lastRow; ++w) {
      uint32_t word = 0;
      const uint32_t tile = CellTile(v, c, w, &word);
      if (tile && test(tile, word, float(c) * float(v.tw) + v.ox, float(w) * float(v.th) + v.oy)) return true;
    }
  return false;
}

// Touching counts on one side only. For a cell from 16 to 32, a box that ends at 16 meets it, but
// a box that starts at 32 does not.
bool BoxMeets(const TilemapView& v, float l, float t, float minX, float minY, float maxX, float maxY) {
  return !(l + float(v.tw) <= minX) && !(l > maxX) && !(t + float(v.th) <= minY) && !(t > maxY);
}

// The start of the rectangle and ellipse tests: the tilemap, the cells under the rectangle, the
// rectangle with its corners ordered, and whether pixels decide.
struct BoxTest {
  TilemapView v;
  CellRange r;
  float minX, minY, maxX, maxY;
  // True only if the caller asked for precision and the tileset's mask is precise.
  bool pixels;
};
// The corners may come in any order: CellsUnder sorts its own copies, and the ordered bounds are
// kept for the tests on single cells.
bool BeginBoxTest(float x1, float y1, float x2, float y2, int32_t element, bool prec, BoxTest* b) {
  if (!OpenTilemap(element, "Tilemap_CollisionRect", &b->v) || !CellsUnder(b->v, x1, y1, x2, y2, &b->r)) return false;
  b->minX = std::min(x1, x2);
  b->maxX = std::max(x1, x2);
  b->minY = std::min(y1, y2);
  b->maxY = std::max(y1, y2);
  b->pixels = b->v.precise && prec;
  return true;
}

}  // namespace

// Gives the place in the tileset image shown at each corner of the cell, clockwise from the top
// left. Mirror and flip are applied before the turn; the order matters, as a turn exchanges the
// axes.
TileQuad TileQuad_Compute(int32_t row, int32_t column, int32_t tileWidth, int32_t tileHeight, uint32_t cell) {
  const float x0 = float(column) * float(tileWidth), y0 = float(row) * float(tileHeight);
  const float x1 = x0 + float(tileWidth), y1 = y0 + float(tileHeight);
  float c[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  if (cell & kTileMirror) {
    std::swap(c[0], c[1]);
    std::swap(c[2], c[3]);
  }
  if (cell & kTileFlip) {
    std::swap(c[0], c[3]);
    std::swap(c[1], c[2]);
  }
  // Bit 30 counts as one quarter turn and bit 31 as two; the default masks remove bit 31. With one
  // turn, the cell's top left shows the tile's bottom left, which is a clockwise turn.
  const uint32_t turn = cell >> 30;
  float t[4][2];
  for (uint32_t i = 0; i < 4; ++i) {
    t[i][0] = c[(i + 4 - turn) % 4][0];
    t[i][1] = c[(i + 4 - turn) % 4][1];
  }
  return TileQuad{t[0][0], t[0][1], t[1][0], t[1][1], t[2][0], t[2][1], t[3][0], t[3][1]};
}

bool Tilemap_CollisionRect(float x1, float y1, float x2, float y2, int32_t element, bool prec) {
  BoxTest b;
  if (!BeginBoxTest(x1, y1, x2, y2, element, prec, &b)) return false;
  return AnyTile(b.v, b.r, [&](uint32_t tile, uint32_t word, float l, float t) {
    // Being in the range already means that the cell lies under the rectangle, so a tile there is
    // a hit.
    if (!b.pixels) return true;
    if (!BoxMeets(b.v, l, t, b.minX, b.minY, b.maxX, b.maxY)) return false;
    return Sprite_TileCollideRectangle(b.v.mask, CellQuad(l, t, float(b.v.tw), float(b.v.th)),
                                       SourceQuad(b.v, tile, word), b.minX, b.minY, b.maxX, b.maxY);
  });
}

bool Tilemap_CollisionEllipse(float x1, float y1, float x2, float y2, int32_t element, bool prec) {
  BoxTest b;
  if (!BeginBoxTest(x1, y1, x2, y2, element, prec, &b)) return false;
  return AnyTile(b.v, b.r, [&](uint32_t tile, uint32_t word, float l, float t) {
    const TileQuad cell = CellQuad(l, t, float(b.v.tw), float(b.v.th));
    // Unlike the rectangle, the ellipse leaves the corners of its bounds free, so even the coarse
    // test has to check each cell.
    if (!b.pixels) return Sprite_CellCollideEllipse(cell, b.minX, b.minY, b.maxX, b.maxY);
    if (!BoxMeets(b.v, l, t, b.minX, b.minY, b.maxX, b.maxY)) return false;
    return Sprite_TileCollideEllipse(b.v.mask, cell, SourceQuad(b.v, tile, word), b.minX, b.minY, b.maxX, b.maxY);
  });
}

bool Tilemap_CollisionLine(float x1, float y1, float x2, float y2, int32_t element, bool prec) {
  // Both ends are swapped together to keep the same line. From here on x1 is the left end, which
  // the box test and the clipping below rely on.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  TilemapView v;
  CellRange r;
  if (!OpenTilemap(element, "Tilemap_CollisionLine", &v) || !CellsUnder(v, x1, y1, x2, y2, &r)) return false;
  const float minY = std::min(y1, y2), maxY = std::max(y1, y2);
  const bool pixels = v.precise && prec;
  return AnyTile(v, r, [&](uint32_t tile, uint32_t word, float l, float t) {
    const TileQuad cell = CellQuad(l, t, float(v.tw), float(v.th));
    // The range covers the line's whole bounding box, so many of its cells may lie off the line.
    if (!pixels) return Sprite_CellCollideLine(cell, x1, y1, x2, y2);
    if (!BoxMeets(v, l, t, x1, minY, x2, maxY)) return false;
    float sx = x1, sy = y1, ex = x2, ey = y2;
    // A vertical line has no slope and is passed on whole.
    if (x1 != x2) {
      // The part of the segment over the cell's columns.
      const float slope = (y2 - y1) / (x2 - x1);
      // For a line from (0, 0) to (64, 32) and a cell whose left is 16, the part kept runs from
      // (16, 8) to (32, 16). A cell whose top is 32 is then skipped, as both ends lie above it.
      sx = std::max(x1, l);
      sy = y1 + (sx - x1) * slope;
      ex = std::min(x2, l + float(v.tw));
      ey = y1 + (ex - x1) * slope;
      if ((sy < t && ey < t) || (sy >= t + float(v.th) && ey >= t + float(v.th))) return false;
    }
    return Sprite_TileCollideLine(v.mask, cell, SourceQuad(v, tile, word), sx, sy, ex, ey);
  });
}

bool Tilemap_PointPlace(float px, float py, int32_t element) {
  TilemapView v;
  if (!OpenTilemap(element, "Tilemap_PointPlace", &v)) return false;
  // The left and top edges belong to the tilemap, the right and bottom ones do not. Written as a
  // negation, the test also refuses NaN.
  if (!(px >= v.ox && px < v.ox + float(v.map->width) * float(v.tw) && py >= v.oy &&
        py < v.oy + float(v.map->height) * float(v.th)))
    return false;
  // The limit catches a quotient that rounds up to the full width just inside the right edge.
  const int32_t column = std::min(int32_t((px - v.ox) / float(v.tw)), v.map->width - 1);
  const int32_t row = std::min(int32_t((py - v.oy) / float(v.th)), v.map->height - 1);
  uint32_t word = 0;
  const uint32_t tile = CellTile(v, column, row, &word);
  if (!tile) return false;
  if (!v.precise) return true;
  const TileQuad q = SourceQuad(v, tile, word);
  // Samples the pixel's centre. In a mirrored tile spanning image x 80 to 96, the fourth pixel
  // from the left gives 96 - 3.5 = 92.5, so pixel 92; without the half, the first pixel would land
  // on 96, in the next tile.
  const float fx = (px + 0.5f - (float(column) * float(v.tw) + v.ox)) / float(v.tw);
  const float fy = (py + 0.5f - (float(row) * float(v.th) + v.oy)) / float(v.th);
  const float mx = q.x0 + (q.x1 - q.x0) * fx + (q.x3 - q.x0) * fy;
  const float my = q.y0 + (q.y1 - q.y0) * fx + (q.y3 - q.y0) * fy;
  // A fractional position near the cell's far edge can be carried past it by the added half, and
  // so out of the image.
  if (!(mx >= 0 && my >= 0 && mx < float(v.sprite->width) && my < float(v.sprite->height))) return false;
  return v.sprite->SolidAt(int32_t(mx), int32_t(my), v.mask.bits);
}

bool Tilemap_InstancePlace(CInstance* inst, float x, float y, int32_t element, bool prec) {
  // Has to come first and last until the return, because the bounds and the pose below are read
  // from the instance as placed.
  InstancePlacement placed(inst, x, y);
  const CSprite* own = inst->CollisionSprite();
  if (!own || own->frameCount <= 0) return false;
  TilemapView v;
  if (!OpenTilemap(element, "Tilemap_InstancePlace", &v)) return false;
  const float right = v.ox + float(v.map->width) * float(v.tw), bottom = v.oy + float(v.map->height) * float(v.th);
  CellRange r;
  // The box is cut to the tilemap, and for an instance wholly outside this leaves the sides
  // crossed. The false argument keeps them so and the range is refused; sorted, an instance to the
  // left of the tilemap would seem to touch column 0.
  if (!CellsUnder(v, std::max(inst->bboxLeft, v.ox), std::max(inst->bboxTop, v.oy), std::min(inst->bboxRight, right),
                  std::min(inst->bboxBottom, bottom), &r, false))
    return false;
  // One precise side is enough here, the instance's sprite or the tileset.
  const bool pixels = prec && (v.precise || own->collisionKind == COLLISION_KIND_PRECISE);
  const SpritePose pose{Real_ClampInt32(inst->image_index),
                        {inst->bboxLeft, inst->bboxTop, inst->bboxRight, inst->bboxBottom},
                        inst->x,
                        inst->y,
                        inst->image_xscale,
                        inst->image_yscale,
                        inst->image_angle};
  // A tileset that is not precise is solid wherever its tiles reach.
  const TileMask mask{v.precise ? v.mask.bits : nullptr, v.mask.width, v.mask.height};
  return AnyTile(v, r, [&](uint32_t tile, uint32_t word, float l, float t) {
    const float tr = l + float(v.tw), tb = t + float(v.th);
    if (pixels) return own->CollideTile(pose, CellQuad(l, t, float(v.tw), float(v.th)), SourceQuad(v, tile, word), mask);
    // The overlap must cover a whole pixel after rounding. For a cell starting at 32, a right side
    // of 32.2 rounds to 32 and misses, while 32.6 rounds to 33 and hits. The slightly smaller
    // constant makes a left edge at exactly one half round down.
    return std::floor(std::max(inst->bboxLeft, l) + 0.49999f) != std::floor(std::min(inst->bboxRight, tr) + 0.5f) &&
           std::floor(std::max(inst->bboxTop, t) + 0.49999f) != std::floor(std::min(inst->bboxBottom, tb) + 0.5f);
  });
}

// Gives the element's own position without the layer's offset, which the tests above add. On
// false, x and y are not written.
bool Tilemap_ElementPosition(int32_t element, float* x, float* y) {
  CRoom* room = Layer_GetTargetRoom();
  CLayerElement* e = room ? Layer_FindElement(room, element) : nullptr;
  if (!e || e->kind != LAYER_ELEMENT_TILEMAP) return false;
  *x = static_cast<CTilemapElement*>(e)->x;
  *y = static_cast<CTilemapElement*>(e)->y;
  return true;
}
