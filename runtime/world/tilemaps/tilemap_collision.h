// Collision against a tilemap: a tilemap collides where a cell holds a tile of its tileset; with
// a precise tileset (its collision sprite's kind is precise) the tile's pixels in the tileset
// image decide, read through the tile's mirror, flip and rotate bits.
//
// The tilemap is a layer element of the target room (layer_set_target_room), named by its
// element id. A missing element, an element of another kind or without cells answers false
// silently; a tileset that does not exist raises "<test>() - could not find tileset for this
// map"; a tileset without a collision sprite answers false. Tiles whose index has no tile at the
// animation frame, or whose tile lies outside the tileset image, are empty. Only the cells under
// the shape's bounding rectangle are read. Main thread only.
#pragma once
#include <cstdint>

class CInstance;

bool Tilemap_CollisionRect(float x1, float y1, float x2, float y2, int32_t element, bool prec);
// The ellipse inscribed in the rectangle.
bool Tilemap_CollisionEllipse(float x1, float y1, float x2, float y2, int32_t element, bool prec);
bool Tilemap_CollisionLine(float x1, float y1, float x2, float y2, int32_t element, bool prec);
// A precise tileset is always tested by pixel.
bool Tilemap_PointPlace(float px, float py, int32_t element);
// The instance as if it stood at (x, y); its position and box are left as they were.
bool Tilemap_InstancePlace(CInstance* inst, float x, float y, int32_t element, bool prec);
// The tilemap element's position in the target room; false when it is not a tilemap there.
bool Tilemap_ElementPosition(int32_t element, float* x, float* y);

// The four corners of a tile's square in the tileset image (top-left, top-right, bottom-right,
// bottom-left), turned by the cell word's mirror (bit 28), flip (bit 29) and turn (bits 30-31).
struct TileQuad;
TileQuad TileQuad_Compute(int32_t row, int32_t column, int32_t tileWidth, int32_t tileHeight, uint32_t cell);
