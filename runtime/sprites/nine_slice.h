// CNineSliceData: the nine-slice settings a sprite holds, a script-visible struct ("NineSlice",
// prototype "NineSlicePrototype") with the properties left, top, right, bottom, enabled and
// tilemode, and the drawing of a frame cut into four corners, four edges and a centre.
//
// Geometry, per axis (rows like columns with top/bottom): the insets L and R cut the sprite's
// width SW into the left border [0, L), the centre [L, SW - R) and the right border [SW - R, SW).
// Drawn w pixels wide:
//   w < L          only the left column, w wide, showing the leftmost w pixels of the border;
//   w < L + R      left column L wide, no centre, right column w - L wide showing the leftmost
//                  pixels of the right border;
//   otherwise      left L, centre w - L - R, right R.
// A centre whose source width is not positive (insets meeting or crossing) draws nothing and
// keeps its place, so the borders still reach the target's edges. A negative target size mirrors
// the geometry (triangles keep their on-screen winding).
//
// Tile modes of the edges and the centre: stretch, repeat, mirror, blank (one copy at natural
// size in the top-left of the slice), hide. Corners always stretch. When every mode is stretch
// the 54 vertices are emitted directly each draw; otherwise the tiled geometry is built once per
// size, frame and sprite and replayed from the cache.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/objects/object.h"

class CSprite;

enum : int32_t {
  NINESLICE_STRETCH = 0,
  NINESLICE_REPEAT = 1,
  NINESLICE_MIRROR = 2,
  NINESLICE_BLANK = 3,
  NINESLICE_HIDE = 4,
};
// Slots of CNineSliceData::tileMode.
enum : int32_t { NINESLICE_LEFT = 0, NINESLICE_TOP = 1, NINESLICE_RIGHT = 2, NINESLICE_BOTTOM = 3, NINESLICE_CENTRE = 4 };

constexpr int32_t OBJECT_KIND_NINESLICE = 20;

class CNineSliceData : public TdObjectBase {
 public:
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // insets in sprite pixels
  bool enabled = false;
  int32_t tileMode[5] = {};  // left, top, right, bottom, centre
  bool dirty = true;         // the cached tiled geometry must be rebuilt
  float cachedWidth = 0, cachedHeight = 0;  // signed, as drawn
  int32_t cachedSprite = 0;
  int32_t cachedFrame = 0;
  float originOffsetX = 0, originOffsetY = 0;
  int32_t capacity = 0, vertexCount = 0;
  float* positions = nullptr;  // x, y pairs relative to the drawing position
  float* uvs = nullptr;        // u, v pairs

  // A collected object (slot, generation) with the NineSlice prototype and its properties.
  CNineSliceData();
  ~CNineSliceData() override;

  // Draws one frame (wrapped) of a bitmap sprite into width x height at (x, y), rotated by
  // `angle` degrees about the drawing position. `stretched` ignores the sprite's origin. Nothing
  // is drawn for a missing sprite, another kind, no frames, a frame without a usable texture, or
  // a sprite or page without a positive size.
  void Draw(float x, float y, float width, float height, float angle, uint32_t colour, float alpha, int32_t frame,
            const CSprite* sprite, bool stretched);
  // Rebuilds the cache of the tiled path for this size, frame (already wrapped) and sprite.
  void BuildTiledGeometry(float width, float height, int32_t frame, const CSprite* sprite);
  // Emits the cached triangles.
  void DrawCached(float x, float y, float angle, uint32_t colour, float alpha, const CSprite* sprite, bool stretched);
  // Appends one cached vertex; the arrays double when full (0, 1, 2, 4, ...). False, with the
  // cache as it was, without memory for them.
  bool AddVertex(float x, float y, float u, float v);
  // Room for n cached vertices in all; false, with the cache as it was, without memory for it.
  bool ReserveVertices(int32_t n);
  void MarkDirty() { dirty = true; }
  bool AllStretch() const;
  // Sets the five modes from script values; an out-of-range mode is printed and stored as
  // stretch.
  void SetTileModes(const int32_t modes[5]);
};

// The vertex colour of the nine-slice paths: the colour's low 24 bits with trunc(alpha * 255),
// clamped to 0..255, in the top byte.
uint32_t NineSlice_VertexColour(uint32_t colour, float alpha);
