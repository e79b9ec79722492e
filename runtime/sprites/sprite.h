// CSprite: the sprite asset, and the sprite table.
//
// This record holds what collision reads of a sprite: size, origin, bounding box and bbox mode,
// collision kind, the one-bit collision masks (from the data file or generated), the frame list
// and the held frame bitmaps, and the nine-slice borders. Texture creation, sequences, vector and
// skeleton payloads and drawing grow on it with the sprite drawing code.
//
// Collision masks: one bit a pixel, bit set = solid; rows from the top, each padded to whole
// bytes (stride = (width + 7) / 8); pixel (x, y) is bit 7 - (x % 8) of byte y * stride + x / 8,
// the leftmost pixel of a byte being its top bit. Padding bits are written as 0. A sprite without
// masks counts as solid everywhere inside its box.
//
// Boxes are inclusive pixel coordinates in the sprite's own space: the full image is
// (0, 0, width - 1, height - 1).
//
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/memory.h"

class CBitmap32;
class CSkeletonSprite;
struct DataChunk;
struct TexturePageEntry;

enum : int32_t { SPRITE_KIND_BITMAP = 0, SPRITE_KIND_VECTOR = 1, SPRITE_KIND_SKELETON = 2 };
// How an instance using the sprite collides.
enum : int32_t {
  COLLISION_KIND_RECTANGLE = 0,  // the axis-aligned box is the shape
  COLLISION_KIND_PRECISE = 1,    // the frame's one-bit mask is the shape
  COLLISION_KIND_ROTATED = 2,    // the box turned with the instance
  COLLISION_KIND_SKELETON = 3,   // the skeleton's bounding-box attachments
};
enum : int32_t { BBOX_MODE_AUTOMATIC = 0, BBOX_MODE_FULL = 1, BBOX_MODE_MANUAL = 2 };
// Mask kinds of sprite_collision_mask.
enum : int32_t { MASK_KIND_PRECISE = 0, MASK_KIND_RECTANGLE = 1, MASK_KIND_ELLIPSE = 2, MASK_KIND_DIAMOND = 3 };

struct SpriteBox {
  float left, top, right, bottom;
};

// One generated collision mask: height * stride bytes.
struct SpriteMask {
  int32_t size;
  uint8_t* bytes;
};

// Nine-slice settings: border widths in sprite pixels, the enabled flag and the tile modes of the
// left, top, right, bottom and centre slices.
struct CNineSliceData {
  SW_ENGINE_ALLOC
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool enabled = false;
  int32_t tileMode[5] = {};
};

// Where an instance shows a sprite frame, as the collision tests receive it: the frame (wrapped by
// the mask lookup), the instance's box in room coordinates, its position, scales and angle in
// degrees. The shape tests take the position rounded to whole pixels.
struct SpritePose {
  int32_t frame;
  SpriteBox box;
  float x, y;
  float xscale, yscale;
  float angle;
};

// A tile as the tile tests see it: the cell quad in room coordinates, the tile's quad in tileset
// pixels (both top-left, top-right, bottom-right, bottom-left; the quad already turned by the
// tile's mirror, flip and rotate bits), and the tileset's frame-0 mask with its size (null: the
// tile is solid wherever its quad reaches).
struct TileQuad {
  float x0, y0, x1, y1, x2, y2, x3, y3;
};
struct TileMask {
  const uint8_t* bits;
  int32_t width, height;
};

class CSprite {
 public:
  SW_ENGINE_ALLOC
  CSprite();
  virtual ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // Back to the constructor state, keeping the playback speed and its type, the separate-masks
  // flag and the from-data-file flag.
  void Free();
  void FreeGeneratedMasks();
  // Fills the sprite from one SPRT record at `offset` in the chunk's image; false with a load
  // error naming the sprite when a field, list or mask lies outside the image.
  bool LoadFromChunk(const DataChunk& chunk, uint32_t offset, int32_t index);

  // ---- masks and boxes ----
  int32_t MaskStride() const { return int32_t((int64_t(width) + 7) / 8); }
  size_t MaskSize() const { return size_t(height > 0 ? height : 0) * size_t(MaskStride() > 0 ? MaskStride() : 0); }
  // The frame's mask, or null when the sprite has none. Generated masks come before data-file
  // masks; with separate masks the frame is wrapped (frame -1 is the last mask), otherwise every
  // frame uses the first.
  const uint8_t* GetMaskBits(int32_t frame) const;
  // True when `mask` is null or the pixel's bit is set. No range check: callers keep
  // 0 <= x < width and 0 <= y < height.
  bool MaskPixel(int32_t x, int32_t y, const uint8_t* mask) const {
    return !mask || (mask[size_t(y) * size_t(MaskStride()) + size_t(x >> 3)] & (0x80 >> (x & 7))) != 0;
  }
  // The pixel's bit with the range check every collision test uses: a pixel outside the image is
  // never solid; inside, a sprite without a mask is solid.
  bool SolidAt(int32_t x, int32_t y, const uint8_t* mask) const {
    return x >= 0 && y >= 0 && x < width && y < height && MaskPixel(x, y, mask);
  }
  // The bounding radius, then the box by the bbox mode.
  void ComputeBoundingBox();
  // The largest distance from the origin to an image corner, rounded up.
  void ComputeCullRadius();
  // Back end of sprite_collision_mask; `tolerance` is the alpha threshold in the top byte.
  void SetCollisionMask(bool separate, int32_t mode, float left, float top, float right, float bottom,
                        int32_t kind, uint32_t tolerance);
  // Fills `target` for one frame by the mask kind, OR-ed with `firstMask` when given.
  void GenerateFrameMask(const uint8_t* firstMask, SpriteMask* target, const CBitmap32* bitmap, int32_t kind);
  // Precise masks from the held frame bitmaps (after frames were built or changed from bitmaps).
  void GenerateMasks();
  // sprite_set_bbox: stores the edges, in bbox mode 2 only.
  void SetBBox(float left, float top, float right, float bottom);
  // sprite_set_bbox_mode: modes 0-2 that differ from the current one; recomputes the box.
  void SetBBoxMode(int32_t mode);
  // The sprite's box for an instance with these scales, relative to the instance's position and
  // before rotation; whole numbers with inclusive right and bottom edges when the game uses
  // whole-number collision bounds.
  void ComputeInstanceBBox(SpriteBox* out, float xscale, float yscale) const;
  // The content rectangle of a frame (all zero outside the frames).
  SpriteBox GetFrameRect(int32_t frame) const;

  // ---- collision tests (true when a solid pixel meets the shape) ----
  // Sprite against sprite; the first with whole-number bounds, the second with real bounds.
  bool CollideSpriteIntegerBounds(const SpritePose& a, const CSprite* other, const SpritePose& b) const;
  bool CollideSprite(const SpritePose& a, const CSprite* other, const SpritePose& b) const;
  // Shape tests; the pose's position is whole pixels. The ellipse and rectangle are given by
  // their bounding rectangle.
  bool CollidePoint(const SpritePose& p, int32_t px, int32_t py) const;
  bool CollideRectangle(const SpritePose& p, float x1, float y1, float x2, float y2) const;
  bool CollideEllipse(const SpritePose& p, float x1, float y1, float x2, float y2) const;
  bool CollideLine(const SpritePose& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  // This sprite, placed by the pose, against one tile.
  bool CollideTile(const SpritePose& p, const TileQuad& cell, const TileQuad& quad, const TileMask& mask) const;

  // ---- fields ----
  int32_t generatedMaskCount = 0;
  SpriteMask* generatedMasks = nullptr;
  int32_t bitmapCount = 0;
  CBitmap32** bitmaps = nullptr;  // owned
  TexturePageEntry** frames = nullptr;  // frame list, frameCount long (entries may be null)
  CSkeletonSprite* skeleton = nullptr;  // skeleton data of a kind-2 sprite (owned)
  const uint8_t* maskData = nullptr;    // data-file masks, in the loaded image
  const char* name = nullptr;
  CNineSliceData* nineSlice = nullptr;  // owned
  int32_t bboxMode = BBOX_MODE_AUTOMATIC;
  float bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
  int32_t frameCount = 0;
  int32_t width = 1, height = 1;
  int32_t xorigin = 0, yorigin = 0;
  int32_t boundingRadius = 0;
  int32_t ownedEntryCount = 0;
  int32_t index = 0;
  int32_t maskCount = 0;  // masks in the data-file mask data
  float playbackSpeed = 30.0f;
  int32_t playbackSpeedType = 0;
  int32_t kind = SPRITE_KIND_BITMAP;
  bool fromDataFile = false;
  int32_t collisionKind = COLLISION_KIND_PRECISE;
  bool ownsGeneratedMasks = false;
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  bool separateMasks = true;
  bool ownsFrameList = false;

  SpriteBox Box() const { return {bboxLeft, bboxTop, bboxRight, bboxBottom}; }
  bool HasNineSlice() const { return nineSlice && nineSlice->enabled; }
};

// Tile tests that need no sprite: a shape against one tile's mask, and against a whole cell
// (tilesets that are not precise).
bool Sprite_TileCollideRectangle(const TileMask& mask, const TileQuad& cell, const TileQuad& quad, float x1,
                                 float y1, float x2, float y2);
bool Sprite_TileCollideEllipse(const TileMask& mask, const TileQuad& cell, const TileQuad& quad, float x1,
                               float y1, float x2, float y2);
// x1 <= x2 (the caller orders the ends).
bool Sprite_TileCollideLine(const TileMask& mask, const TileQuad& cell, const TileQuad& quad, float x1, float y1,
                            float x2, float y2);
bool Sprite_CellCollideEllipse(const TileQuad& cell, float x1, float y1, float x2, float y2);
bool Sprite_CellCollideLine(const TileQuad& cell, float x1, float y1, float x2, float y2);

// ---- the sprite table ----
// Slots hold null for empty or deleted sprites; indices are never reused.
CSprite* Sprite_Get(int32_t index);
bool Sprite_Exists(int32_t index);
// The name, or "<undefined>" for an empty slot or an index out of range.
const char* Sprite_GetName(int32_t index);
int32_t Sprite_FindByName(const char* name);
int32_t Sprite_Count();  // number of slots
// Appends a new empty sprite named "__newsprite<index>"; returns its index.
int32_t Sprite_AddEmpty();
// Reads the SPRT chunk into the table (after Sprite_FreeAll). False with a load error when a
// record is damaged.
bool Sprite_LoadChunk(const DataChunk& chunk);
// Deletes every sprite and name.
void Sprite_FreeAll();
