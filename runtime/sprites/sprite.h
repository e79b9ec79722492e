// CSprite: the sprite asset, and the sprite table.
//
// A sprite is a sequence of frames with a size, an origin, a bounding box, collision settings
// and, optionally, a frame sequence and nine-slice settings. Kind 0 (bitmap) frames are
// texture-page entries (the frame list) or, for sprites whose frames exist only as bitmaps,
// textures of the texture array; kind 1 (vector) and kind 2 (skeleton) sprites are drawn by their
// own modules through Sprites_Hooks().
//
// Frame indices: every accessor and drawing operation reduces a frame index modulo the frame
// count into [0, count) (Sprite_WrapFrame): -1 is the last frame.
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
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/sprites/nine_slice.h"

class CBitmap32;
class CInstance;
class IBitmapLoader;
struct SpriteLoadRequest;
struct VectorData;
class CSkeletonInstance;
class CSkeletonSprite;
class Sprite_GCProxy;
class TdObjectBase;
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

// A frame as drawing finds it: its texture-page entry, or (sprites without a frame list) its
// texture id; neither ({null, -1}) for vector sprites and sprites without frames.
struct SpriteFrame {
  TexturePageEntry* entry;
  int32_t texture;
};

// The frame index reduced into [0, count) (count > 0).
inline int32_t Sprite_WrapFrame(int64_t frame, int32_t count) {
  int64_t f = frame % count;
  return int32_t(f < 0 ? f + count : f);
}

// What the instance drawing operations read of an instance; the caller fills it (the world's
// Instance_SpriteDrawState).
struct SpriteInstanceState {
  double imageIndex;
  float x, y;
  float xscale, yscale;
  float angle;  // degrees
  uint32_t blend;
  float alpha;
  // The instance drawn (the skeleton draw's current one while it draws) and, for a skeleton
  // sprite, its pose state (null: none).
  CInstance* instance = nullptr;
  CSkeletonInstance* skeleton = nullptr;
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
  // Holds the frame sequence read from the record (kept alive while held) and takes its origin.
  void TakeFrameSequence(TdObjectBase* frameSequence, float originX, float originY);
  void FreeGeneratedMasks();

  // ---- frames and textures ----
  // The wrapped frame's entry or texture id (see SpriteFrame).
  SpriteFrame GetFrameTPE(int32_t frame) const;
  // Frees every texture of the texture array; then, unless the frame list is the data file's,
  // makes one texture a held bitmap (-1 for a frame without one) and prefetches them when the
  // sprite preloads. False when a held bitmap's texture could not be made (no memory).
  bool CreateFrameTextures();
  // Frame entries for the textures of the bitmaps (the whole texture, page = texture id); the
  // data file's frame list is left alone. False, with no frame list, without memory for it.
  bool BuildFrameEntries();
  // Replaces the frames with the bitmaps (taken over; deleted when it fails), with the size, box,
  // textures, entries and masks they give under the sprite's settings; false, with the sprite as
  // it was, without memory for any part of them (a null bitmap counts so).
  bool SetBitmapFrames(std::vector<CBitmap32*> list);
  // Exchanges the frames with another sprite's: bitmaps, frame list, textures, masks, size, box
  // and bounding radius.
  void SwapFrames(CSprite& other);
  // Takes the other's settings: kind, transparency, smoothing, preloading, separate masks,
  // collision kind, playback speed, origin and bbox mode (not its frames, size or box).
  void CopySettings(const CSprite& other);
  // Texture_Free on every texture held; the slots become -1.
  void ReleaseTextures();
  // Frees the frame list, with its entries when the sprite owns them.
  void FreeFrameList();
  // Attaches a nine-slice object (null detaches). While the collector runs the sprite keeps it
  // alive through its collector proxy; without the collector the old object is deleted at once.
  void SetNineSlice(CNineSliceData* nineSlice);

  // ---- drawing (main thread, in the Draw phase) ----
  // Each picks the frame, culls against the view where it applies (not while
  // g_SkipVisibleAreaTest is set, never skeletons) and hands the frame to the path of the kind.
  // Failures of the textured-quad routines are printed on the debug console with the sprite's
  // name; nine-slice sprites given to DrawPart, DrawGeneral, DrawPos or DrawTiled raise a
  // runtime error.
  void DrawExt(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
               float alpha) const;
  void DrawInstance(const SpriteInstanceState& instance) const;
  void DrawSimple(float subimg, float x, float y) const;
  void DrawInstanceSimple(const SpriteInstanceState& instance) const;
  void DrawStretched(int32_t subimg, float x, float y, float width, float height, uint32_t colour, float alpha) const;
  void DrawPart(int32_t subimg, float left, float top, float width, float height, float x, float y, float xscale,
                float yscale, uint32_t colour, float alpha) const;
  void DrawGeneral(int32_t subimg, float left, float top, float width, float height, float x, float y, float xscale,
                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const;
  void DrawPos(int32_t subimg, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
               uint32_t colour, float alpha) const;
  void DrawTiled(int32_t subimg, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                 float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                 float alpha) const;
  // Fills the sprite from one SPRT record at `offset` in the chunk's image; false with a load
  // error naming the sprite when a field, list or mask lies outside the image.
  bool LoadFromChunk(const DataChunk& chunk, uint32_t offset, int32_t index);
  bool LoadSkeletonPayload(const DataChunk& chunk, uint32_t payload);
  bool LoadVectorPayload(const DataChunk& chunk, uint32_t payload);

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
  // False, with the sprite as it was, without memory for the masks.
  bool SetCollisionMask(bool separate, int32_t mode, float left, float top, float right, float bottom,
                        int32_t kind, uint32_t tolerance);
  // Fills `target` for one frame by the mask kind, OR-ed with `firstMask` when given.
  void GenerateFrameMask(const uint8_t* firstMask, SpriteMask* target, const CBitmap32* bitmap, int32_t kind);
  // Precise masks from the held frame bitmaps (after frames were built or changed from bitmaps);
  // false, keeping the masks it had, without memory for them.
  bool GenerateMasks();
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

  // ---- loading at run time (sprite_load.cpp) ----
  // The file (looked up in the save area, then the bundle) as a skeleton when it names a valid
  // ".json" skeleton, else as a JPEG, GIF or PNG strip of `frames` frames.
  bool LoadFromFile(const char* path, int32_t frames, int32_t collisionKind, bool removeBack, bool smooth,
                    int32_t xorig, int32_t yorig, bool keepAlpha);
  // Encoded image bytes (JPEG, GIF or PNG by their first bytes) as a strip.
  bool LoadFromImageData(const uint8_t* bytes, int32_t length, int32_t frames, int32_t collisionKind, bool removeBack,
                         bool smooth, int32_t xorig, int32_t yorig, bool keepAlpha);
  // R, G, B, A pixels as a strip: frame i is the i-th of `frames` equal columns (the pixels right
  // of the last whole one dropped), with textures, entries, box and masks made.
  bool LoadFromPixels(const uint8_t* rgba, int32_t width, int32_t height, int32_t frames, int32_t collisionKind,
                      bool removeBack, bool smooth, int32_t xorig, int32_t yorig, bool keepAlpha);
  // The loader's first frame cut into `frames` held bitmaps (the sprite emptied first); false,
  // with the sprite empty, when the loader has no frame or there is no memory for the bitmaps.
  bool LoadStrip(IBitmapLoader* loader, bool removeBack, bool smooth, int32_t frames, bool keepAlpha);
  // A ".tds" vector file; the sprite becomes a vector sprite.
  bool LoadVectorFile(const char* path, int32_t xorig, int32_t yorig);
  // The main thread's end of an asynchronous load whose data is ready (false: it cannot be made).
  bool FinishAsyncLoad(SpriteLoadRequest* request);
  // The size of the posed skeleton's attachments (the first skin that shows any when the
  // current one shows none); false when no skin shows one.
  bool GetSkeletonBounds(CSkeletonInstance* state, int32_t* width, int32_t* height) const;
  bool GetSkinBounds(CSkeletonInstance* state, SpriteBox* box, bool truncateEachPoint) const;
  // skeleton_find_slot: the slots under (px, py) of the instance's pose at the frame (wrapped
  // into its track-0 animation), into the list; false for another kind or no instance.
  bool FindSkeletonSlotsAt(CInstance* instance, CSkeletonInstance* state, float frame, float x, float y, float xscale,
                           float yscale, float angle, float px, float py, int32_t list) const;

  // ---- vector sprites (runtime/sprites/vector/) ----
  // Reads a vector payload of `length` bytes; false (nothing kept) when it is damaged.
  bool LoadVector(const uint8_t* bytes, uint32_t length, int32_t xorig, int32_t yorig);
  void FreeVectorData();
  void DrawVector(int32_t frame, float xorig, float yorig, float x, float y, float xscale, float yscale, float angle,
                  uint32_t colour, float alpha) const;
  void DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                       float alpha) const;
  // Run-length masks of the payload into generated masks (collision kind 1 only); false, with no
  // masks, without memory for them.
  bool DecodeVectorMasks(const uint8_t* const* masks, const uint32_t* sizes, int32_t count);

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
  VectorData* vector = nullptr;         // vector data of a kind-1 sprite (owned)
  const uint8_t* maskData = nullptr;    // data-file masks, in the loaded image
  int32_t textureCount = 0;
  int32_t* textures = nullptr;  // texture ids of the bitmap frames; -1 = none (owned)
  const char* name = nullptr;
  TdObjectBase* sequence = nullptr;     // the frame sequence (kept alive while held)
  // Where the record of the frame sequence lies in the loaded sprite chunk (the bytes after its
  // block's first word), 0 for none; the sequences area reads it (Sequence_LoadSpriteChunk).
  uint32_t sequenceRecordAt = 0;
  CNineSliceData* nineSlice = nullptr;  // the collector's while it runs (see SetNineSlice)
  Sprite_GCProxy* gcProxy = nullptr;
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

// Keeps a sprite's nine-slice object visible to the collector: permanent while attached to its
// sprite, its mark reaches the sprite's nine-slice object.
class Sprite_GCProxy : public TdObjectBase {
 public:
  CSprite* sprite = nullptr;
  explicit Sprite_GCProxy(CSprite* owner);
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
};

// The culling test: whether a sphere at the point (in world space, before the world matrix) with
// the radius reaches into the current view's frustum.
bool Sprite_IsSphereVisible(float x, float y, float z, float radius);

// ---- the sprite table ----
// Slots hold null for empty or deleted sprites; indices are never reused.
CSprite* Sprite_Get(int32_t index);
bool Sprite_Exists(int32_t index);
// The name, or "<undefined>" for an empty slot or an index out of range.
const char* Sprite_GetName(int32_t index);
// The index of the sprite with exactly that name, or -1. Names whose hashes collide are told
// apart by their text.
int32_t Sprite_FindByName(const char* name);
int32_t Sprite_Count();  // number of slots
// How many sprites the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Sprite_ReportTables(MeteredTables& tables);
// Appends the index of every sprite, in order.
void Sprite_CollectIndices(std::vector<int32_t>* out);
// Appends a new empty sprite named "__newsprite<index>"; returns its index (-1 without memory
// for it). A failed bounded run (a debugger's watch) takes back the sprites it made this way,
// whatever made them (sprite_add and the like, a rollback player's stand-in picture).
int32_t Sprite_AddEmpty();
// A run-time load that failed at once gives its new slot back: the last slot (sprite and name)
// goes and the table is one shorter, so the next sprite takes the same number.
void Sprite_GiveBack(int32_t index);
// The sprite's index and name again from its slot (loading frees the record's own).
void Sprite_RestoreIdentity(int32_t index);
// The slot's sprite, a new empty one put there when the slot is empty (null out of range, or
// without memory for it).
CSprite* Sprite_EnsureSlot(int32_t index);
// Sprite_AddEmpty for the extension interface: the index goes through `index` and the record
// {index, c, a, b, d} is returned (freed by the caller with MM_FREE).
int32_t* Sprite_AddEmptyForExtension(int32_t* index, int32_t a, int32_t b, int32_t c, int32_t d);
// Frees and deletes the sprite, leaving its slot empty and its name unknown; false for an empty
// slot or an index out of range. Indices are not reused.
bool Sprite_Delete(int32_t index);
// Textures for the frames of every sprite that holds bitmaps (graphics start-up).
void Sprite_InitTextures();
// Program end: releases every sprite's textures, then deletes every sprite and name.
void Sprite_Shutdown();
// Reads the SPRT chunk into the table (after Sprite_FreeAll). False with a load error when a
// record is damaged.
bool Sprite_LoadChunk(const DataChunk& chunk);
// Deletes every sprite and name.
void Sprite_FreeAll();

// ---- sprites made and changed at run time (sprite_edit.cpp; loading in sprite_load.h) ----
// Frames of run-time sprites are held bitmaps; sprites from the data file share their texture-page
// entries instead (a copy never owns them). Without memory for what they make each gives -1 or
// false, with every sprite as it was.
// A new sprite copying the source (-1 when there is none). A source whose frames lie on texture
// pages gives a copy with bitmaps of its own, read back from the pages.
int32_t Sprite_Duplicate(int32_t source);
// The destination becomes a copy of the source, keeping its own name and index; false when either
// is missing or they are the same sprite.
bool Sprite_Assign(int32_t destination, int32_t source);
// The source's frames appended to the sprite's: to held bitmaps the source's frames (read back
// when it holds none) resized to the sprite's size; to shared data-file entries the source's
// entries. A sprite read from the data file raises a runtime error and is left as it is; false
// when nothing could be merged.
bool Sprite_Merge(int32_t destination, int32_t source);
// Each frame's alpha becomes at most the brightness of the source's frame of the same number
// (wrapped); both need held bitmaps. False otherwise.
bool Sprite_SetAlphaFromSprite(int32_t destination, int32_t source);
// The held bitmap of a frame (0..count-1), or null.
const CBitmap32* Sprite_GetFrameBitmap(const CSprite* sprite, int32_t frame);
// A new frame from a bitmap (copied, resized to the sprite's size when it has frames), appended
// to a sprite that holds bitmaps or has no frames.
bool Sprite_AddFrameFromBitmap(CSprite* sprite, const CBitmap32* bitmap);
