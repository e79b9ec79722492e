// The sprite record's life (construction, Free), its frames and textures, the nine-slice object
// with its collector proxy, the SPRT reader and the sprite table.
#include "runtime/sprites/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/code/code_call.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/core/console.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite_load.h"
#include "runtime/sprites/vector/vector_sprite.h"

// The members take their in-class defaults. An empty sprite becomes usable through LoadFromChunk,
// SetBitmapFrames or the table functions further down.
CSprite::CSprite() = default;

CSprite::~CSprite() { Free(); }

// Frees the mask bytes and their array when they belong to this sprite and otherwise just drops
// the pointers. The fields are reset either way, so a second call finds nothing to free.
void CSprite::FreeGeneratedMasks() {
  if (ownsGeneratedMasks) {
    for (int32_t i = 0; i < generatedMaskCount; ++i) MM_FREE(generatedMasks[i].bytes);
    MM_FREE(generatedMasks);
  }
  generatedMasks = nullptr;
  generatedMaskCount = 0;
  ownsGeneratedMasks = false;
}

// Releases what the sprite holds and returns the listed fields to their starting values. It serves
// both as the destructor's body and as the reset at the start of LoadFromChunk, so it must work on
// a sprite in any half-loaded state. The name is only forgotten, not freed, because its storage
// belongs to the table's g_names or to the loaded file.
void CSprite::Free() {
  FreeVectorData();
  delete skeleton;
  skeleton = nullptr;
  // This has to run while frameCount still has its old value, since the walk over owned entries is
  // bounded by it. Clearing the count first would leak those entries.
  FreeFrameList();
  for (int32_t i = 0; i < bitmapCount; ++i) delete bitmaps[i];
  MM_FREE(bitmaps);
  bitmaps = nullptr;
  bitmapCount = 0;
  // The sequence and the nine-slice object are the collector's while it runs: released here,
  // freed once nothing else refers to them.
  if (sequence) {
    if (g_GCEnabled) GCObjectContainer_Remove(sequence);
    else delete sequence;
    sequence = nullptr;
  }
  if (gcProxy) {
    // The collector may still visit the proxy after it is removed from the container. With the
    // back pointer cleared, Mark and VisitHeld skip the nine-slice instead of reading a freed
    // sprite.
    gcProxy->sprite = nullptr;
    GCObjectContainer_Remove(gcProxy);
    gcProxy = nullptr;
  }
  if (!g_GCEnabled) delete nineSlice;
  nineSlice = nullptr;
  ReleaseTextures();
  MM_FREE(textures);
  textures = nullptr;
  textureCount = 0;
  FreeGeneratedMasks();
  maskData = nullptr;
  maskCount = 0;
  frameCount = 0;
  bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
  width = height = 1;
  xorigin = yorigin = 0;
  boundingRadius = 0;
  transparent = true;
  smooth = false;
  preload = true;
  bboxMode = BBOX_MODE_AUTOMATIC;
  collisionKind = COLLISION_KIND_PRECISE;
  name = nullptr;
  index = 0;
  kind = SPRITE_KIND_BITMAP;
}

// ---- frames and textures -------------------------------------------------------------------------

SpriteFrame CSprite::GetFrameTPE(int32_t frame) const {
  // A skeleton's frame count is not the length of any list: it has no frames to hand out.
  if (kind != SPRITE_KIND_BITMAP || frameCount <= 0) return {nullptr, -1};
  // The wrapped number indexes frames without a further check, while the texture list is checked
  // because it can be shorter than frameCount. The result carries either a page entry with texture
  // -1, or no entry and a texture id, which is -1 if there is none.
  const int32_t f = Sprite_WrapFrame(frame, frameCount);
  if (frames) return {frames[f], -1};
  return {nullptr, f < textureCount ? textures[f] : -1};
}

// Keeps the array and its count and marks every slot -1, so calling it again, or calling it before
// Free, does not free a texture twice.
void CSprite::ReleaseTextures() {
  for (int32_t i = 0; i < textureCount; ++i)
    if (textures[i] >= 0) {
      Texture_Free(textures[i]);
      textures[i] = -1;
    }
}

bool CSprite::CreateFrameTextures() {
  ReleaseTextures();
  // Frames that came from the data file bring their own page entries and need no textures made
  // here.
  if (frames && !ownsFrameList) return true;
  const int32_t n = frameCount > 0 ? frameCount : 0;
  // At least one slot is asked for, so a sprite without frames does not request an array of zero
  // length.
  if (!MM_ResizeArray(textures, uint64_t(n ? n : 1))) return false;  // the slots it had stay, all -1
  textureCount = n;
  bool made = true;
  for (int32_t i = 0; i < n; ++i) {
    // A frame beyond the bitmaps, or one whose bitmap is null, gets -1 and does not count as a
    // failure. Only a bitmap that yields no texture makes the result false, and the loop still
    // goes on to the remaining frames.
    const bool held = i < bitmapCount && bitmaps[i];
    textures[i] = held ? Texture_CreateFromBitmap(bitmaps[i]) : -1;
    if (held && textures[i] < 0) made = false;
    if (preload && textures[i] >= 0) Texture_Prefetch(textures[i]);
  }
  return made;
}

void CSprite::FreeFrameList() {
  // The array is always the sprite's; its entries only when it owns the frame list (otherwise they
  // lie in the loaded data file).
  if (ownsFrameList && frames)
    for (int32_t i = 0; i < frameCount; ++i)
      if (frames[i]) {
        TPE_Unregister(frames[i]);
        MM_FREE(frames[i]);
      }
  MM_FREE(frames);
  frames = nullptr;
  ownsFrameList = false;
  ownedEntryCount = 0;
}

// Makes one page entry per bitmap, covering the whole image, so that frames built at run time are
// drawn by the same path as those from the data file. Call it after CreateFrameTextures: each
// entry copies the texture id it finds at that moment.
bool CSprite::BuildFrameEntries() {
  if (frames && !ownsFrameList) return true;
  FreeFrameList();
  if (bitmapCount <= 0) return true;
  // The list stays frameCount long (the free path walks frameCount entries); frames past the
  // bitmaps have no entry.
  const int32_t n = std::max(bitmapCount, frameCount);
  frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * size_t(n), true));
  if (!frames) return false;
  for (int32_t i = 0; i < bitmapCount; ++i) {
    auto* e = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), true));
    if (!e) {
      // Without memory for an entry the sprite has no frame list.
      ownsFrameList = true;
      ownedEntryCount = i;
      const int32_t count = frameCount;
      // FreeFrameList walks frameCount entries, so the count is lowered to those already made and
      // put back afterwards. If the third of five entries fails, i is 2: entries 0 and 1 are
      // unregistered and freed, then frameCount returns to 5.
      frameCount = i;
      FreeFrameList();
      frameCount = count;
      return false;
    }
    const CBitmap32* b = bitmaps[i];
    const int16_t w = int16_t(b ? b->GetWidth() : 0), h = int16_t(b ? b->GetHeight() : 0);
    e->sourceWidth = e->targetWidth = e->frameWidth = w;
    e->sourceHeight = e->targetHeight = e->frameHeight = h;
    e->page = int16_t(i < textureCount ? textures[i] : -1);
    frames[i] = e;
    TPE_Register(e);
  }
  ownsFrameList = true;
  ownedEntryCount = bitmapCount;
  if (frameCount < bitmapCount) frameCount = bitmapCount;
  return true;
}

// Exchanges the frames together with everything measured from them: textures, masks, size,
// bounding box and radius. Each pointer moves along with its count and ownership flag; swapping
// one without the others would make a destructor free the wrong memory. Name, index, origin,
// playback and the nine-slice stay where they are.
void CSprite::SwapFrames(CSprite& o) {
  std::swap(bitmaps, o.bitmaps);
  std::swap(bitmapCount, o.bitmapCount);
  std::swap(frames, o.frames);
  std::swap(frameCount, o.frameCount);
  std::swap(ownsFrameList, o.ownsFrameList);
  std::swap(ownedEntryCount, o.ownedEntryCount);
  std::swap(textures, o.textures);
  std::swap(textureCount, o.textureCount);
  std::swap(generatedMasks, o.generatedMasks);
  std::swap(generatedMaskCount, o.generatedMaskCount);
  std::swap(ownsGeneratedMasks, o.ownsGeneratedMasks);
  std::swap(maskData, o.maskData);
  std::swap(maskCount, o.maskCount);
  std::swap(width, o.width);
  std::swap(height, o.height);
  std::swap(bboxLeft, o.bboxLeft);
  std::swap(bboxTop, o.bboxTop);
  std::swap(bboxRight, o.bboxRight);
  std::swap(bboxBottom, o.bboxBottom);
  std::swap(boundingRadius, o.boundingRadius);
}

// Copies the plain settings that SwapFrames leaves alone, so work done on a temporary sprite
// follows the same rules as on the real one. Nothing owned is copied, and neither are name and
// index.
void CSprite::CopySettings(const CSprite& o) {
  kind = o.kind;
  transparent = o.transparent;
  smooth = o.smooth;
  preload = o.preload;
  separateMasks = o.separateMasks;
  collisionKind = o.collisionKind;
  playbackSpeed = o.playbackSpeed;
  playbackSpeedType = o.playbackSpeedType;
  xorigin = o.xorigin;
  yorigin = o.yorigin;
  bboxMode = o.bboxMode;
}

// Takes ownership of every bitmap in the list, whether it succeeds or fails. On failure this
// sprite keeps its previous frames unchanged.
bool CSprite::SetBitmapFrames(std::vector<CBitmap32*> list) {
  // The frames are made on a sprite of the same settings and exchanged for these once whole;
  // the made sprite's destructor frees what this one had (or, on failure, what was made).
  CSprite made;
  made.CopySettings(*this);
  // The swap at the end hands this box back to the sprite, so it starts from the current one. A
  // side that ComputeBoundingBox leaves alone then keeps its value instead of falling back to a
  // default.
  made.bboxLeft = bboxLeft, made.bboxTop = bboxTop, made.bboxRight = bboxRight, made.bboxBottom = bboxBottom;
  made.bitmaps = static_cast<CBitmap32**>(MM_ALLOC(sizeof(CBitmap32*) * (list.size() ? list.size() : 1), true));
  // At this point made.bitmapCount is still 0, so made's destructor frees only the array. The
  // bitmaps are therefore deleted here, once each; from the next step on they belong to made.
  if (!made.bitmaps || std::find(list.begin(), list.end(), nullptr) != list.end()) {
    for (CBitmap32* b : list) delete b;
    return false;
  }
  made.bitmapCount = made.frameCount = int32_t(list.size());
  std::copy(list.begin(), list.end(), made.bitmaps);
  made.width = list.empty() ? 1 : list[0]->GetWidth();
  made.height = list.empty() ? 1 : list[0]->GetHeight();
  // The sprite is as large as the widest and the tallest image, which need not be the same one: 16
  // x 32 and 24 x 8 give 24 x 32.
  for (const CBitmap32* b : list) {
    made.width = std::max(made.width, b->GetWidth());
    made.height = std::max(made.height, b->GetHeight());
  }
  made.ComputeBoundingBox();
  // The order matters: BuildFrameEntries copies the texture ids that CreateFrameTextures has just
  // stored.
  if (!made.CreateFrameTextures() || !made.BuildFrameEntries() || !made.GenerateMasks()) return false;
  SwapFrames(made);
  return true;
}

// ---- nine-slice and the collector proxy ----------------------------------------------------------

Sprite_GCProxy::Sprite_GCProxy(CSprite* owner) : TdObjectBase(0, VALUE_UNSET), sprite(owner) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_CONTAINER;
}

void Sprite_GCProxy::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (sprite && sprite->nineSlice) visitor.Object(sprite->nineSlice);
}

// Passes the mark on only when the base reports this object as marked by the call, and returns
// that same answer to the caller.
bool Sprite_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
  const bool marked = TdObjectBase::Mark(bitmap, bitCount);
  if (marked && sprite && sprite->nineSlice) sprite->nineSlice->Mark(bitmap, bitCount);
  return marked;
}

// Hands the object over to the sprite. Without the collector the previous one is deleted here,
// unless the same object is set again; with it, the previous one is merely no longer referred to.
// Passing null also detaches the proxy.
void CSprite::SetNineSlice(CNineSliceData* object) {
  if (!g_GCEnabled) {
    if (nineSlice != object) delete nineSlice;
    nineSlice = object;
    return;
  }
  nineSlice = object;
  if (object) {
    if (!gcProxy) {
      // The proxy is the collector's way to the object the sprite holds: made whatever bound
      // the allocation meter holds.
      MemoryMeterGrant grant;
      gcProxy = new Sprite_GCProxy(this);
      // The proxy is referenced only from a sprite, which the collector does not walk, so it has
      // to be kept alive explicitly. GCObjectContainer_Remove is the counterpart, called from Free
      // or when null is set.
      GC_KeepAlive(gcProxy);
    }
    GC_WriteBarrier(gcProxy, object);
  } else if (gcProxy) {
    gcProxy->sprite = nullptr;
    GCObjectContainer_Remove(gcProxy);
    gcProxy = nullptr;
  }
}

// ---- SPRT record ---------------------------------------------------------------------------------
namespace {

// Reads little-endian words of one record; the first failure is reported once, naming the sprite.
struct RecordReader {
  // The reader keeps a reference, so the chunk must outlive it.
  const DataChunk& c;
  int32_t index;
  bool ok = true;

  bool Fail(const char* what, uint32_t at) {
    if (ok) LoadGame_ChunkError(c, "sprite %d: %s at offset %u lies outside the file", index, what, at);
    ok = false;
    return false;
  }
  // Returns 0 once anything has failed, without reading or reporting again. Callers can thus read
  // a run of fields and test ok once afterwards, but must do so before acting on the values.
  uint32_t U32(uint32_t at, const char* what) {
    uint32_t v = 0;
    if (ok && !c.Word(at, &v)) Fail(what, at);
    return v;
  }
  int32_t I32(uint32_t at, const char* what) { return int32_t(U32(at, what)); }
  float F32(uint32_t at, const char* what) {
    uint32_t u = U32(at, what);
    float f;
    // Copies the bits rather than converting the number: the word 0x3F800000 becomes 1.0, not
    // 1065353216.
    memcpy(&f, &u, 4);
    return f;
  }
};

// Origin-to-corner distance, rounded up (squares in 64 bits: sizes and origins come from the file).
int32_t CornerDistance(int64_t dx, int64_t dy) {
  // The cap is the largest float below 2^31, so the conversion to int32 cannot overflow. Offsets 3
  // and 4 give 5; 10 and 10 give 14.14, rounded up to 15.
  return int32_t(std::min(std::ceil(std::sqrt(float(dx * dx + dy * dy))), 2147483520.0f));
}

}  // namespace

// The kind-2 payload: the atlas pages' entries, then the skeleton data's version, the lengths of
// the two texts and, by version, the page size (0 and 1) or the page records (2 and 3). A payload
// that does not lie in the file fails the load; a skeleton that does not read leaves the sprite
// with no usable skeleton and a report on the output console.
bool CSprite::LoadSkeletonPayload(const DataChunk& c, uint32_t payload) {
  RecordReader r{c, index};
  const uint32_t n = r.U32(payload, "the skeleton's page count");
  if (!r.ok) return false;
  const uint8_t* list = c.Record(uint64_t(payload) + 4, uint64_t(n) * 4);
  if (!list) return r.Fail("the skeleton's page entries", payload + 4);
  std::vector<const TexturePageEntry*> entries(n, nullptr);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t e;
    memcpy(&e, list + 4 * i, 4);
    // Offset 0 means a page without an entry and leaves null in its place, so later pages keep
    // their positions. Any other offset must lead to a whole entry inside the file.
    if (e != 0 && !(entries[i] = reinterpret_cast<const TexturePageEntry*>(c.Reference(e, sizeof(TexturePageEntry)))))
      return r.Fail("a skeleton page's entry", e);
  }
  const uint64_t q = uint64_t(payload) + 4 + 4 * uint64_t(n);
  // Leaves room for the fixed fields after the entries, so the 32-bit sums such as at + 24 below
  // cannot wrap. With the payload at 1000 and two entries, at is 1012.
  if (q > UINT32_MAX - 32) return r.Fail("the skeleton data", payload);
  const uint32_t at = uint32_t(q);
  const int32_t version = r.I32(at, "the skeleton version");
  const int32_t jsonLength = r.I32(at + 8, "the skeleton text length");
  const int32_t atlasLength = r.I32(at + 12, "the atlas text length");
  if (!r.ok) return false;
  // No list of this length exists: frames stays null for a skeleton, and GetFrameTPE turns the
  // kind away before using the count.
  frameCount = 2147483647;
  std::vector<CSkeletonSprite::PagePreset> pages;
  uint64_t textAt = 0;
  // textAt stays 0 for a version outside 0 to 3. No skeleton is made then, and the sprite ends in
  // the report below while the load goes on.
  if (version == 0 || version == 1) {
    const int32_t pw = r.I32(at + 20, "the page size"), ph = r.I32(at + 24, "the page size");
    pages.push_back({pw, ph, entries.empty() ? nullptr : entries[0]});
    textAt = uint64_t(at) + 28;
  } else if (version == 2 || version == 3) {
    const int32_t count = r.I32(at + 16, "the atlas page count");
    textAt = uint64_t(at) + 20;
    if (!r.ok) return false;
    const uint64_t records =
        textAt + uint64_t(uint32_t(std::max(jsonLength, 0))) + uint64_t(uint32_t(std::max(atlasLength, 0)));
    // The page records follow both texts, 12 bytes each, of which the first 8 are width and
    // height. With at 1012, a skeleton text of 300 bytes and an atlas text of 100, the texts start
    // at 1032 and 1332 and the records at 1432. A negative length counts as 0 here and is refused
    // further down.
    const uint8_t* table = count >= 0 ? c.Record(records, uint64_t(count) * 12) : nullptr;
    if (!table) return r.Fail("the atlas page records", uint32_t(std::min<uint64_t>(records, UINT32_MAX)));
    for (int32_t i = 0; i < count; ++i) {
      int32_t wh[2];
      memcpy(wh, table + 12 * size_t(i), 8);
      pages.push_back({wh[0], wh[1], size_t(i) < entries.size() ? entries[size_t(i)] : nullptr});
    }
  }
  if (!r.ok) return false;
  const uint8_t* json = textAt && jsonLength >= 0 ? c.Record(textAt, uint64_t(jsonLength)) : nullptr;
  const uint8_t* atlas =
      json && atlasLength >= 0 ? c.Record(textAt + uint64_t(jsonLength), uint64_t(atlasLength)) : nullptr;
  if (textAt && (!json || !atlas))
    return r.Fail("the skeleton texts", uint32_t(std::min<uint64_t>(textAt, UINT32_MAX)));
  if (textAt) {
    skeleton = new CSkeletonSprite();
    skeleton->LoadFromDataV2(json, jsonLength, atlas, atlasLength, pages);
  }
  if (!skeleton || !skeleton->IsValid()) {
    // The sprite stays, with the report between two rows of '!' above and below.
    static std::string previous;
    char text[600];
    snprintf(text, sizeof text, "Skeleton Error Detected: %s - %s\n", name ? name : "", previous.c_str());
    previous = text;
    const std::string bar(77, '!');
    OutputConsole().Output("%s\n%s\n%s%s\n%s\n", bar.c_str(), bar.c_str(), text, bar.c_str(), bar.c_str());
    if (skeleton && !skeleton->LastError().empty()) OutputConsole().Output("%s\n", skeleton->LastError().c_str());
  }
  return true;
}

// The kind-1 payload: the format version, from version 8 the entries of the images its fills use,
// then the vector data up to the end of the chunk.
bool CSprite::LoadVectorPayload(const DataChunk& c, uint32_t payload) {
  RecordReader r{c, index};
  const uint32_t version = r.U32(payload, "the vector version");
  if (!r.ok) return false;
  uint64_t at = uint64_t(payload) + 4;
  std::vector<const TexturePageEntry*> entries;
  if (version >= 8) {
    const uint32_t n = r.U32(uint32_t(at), "the vector image count");
    if (!r.ok) return false;
    const uint8_t* list = c.Record(at + 4, uint64_t(n) * 4);
    if (!list) return r.Fail("the vector image entries", uint32_t(at));
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t e;
      memcpy(&e, list + 4 * i, 4);
      // A zero offset is kept as a null entry, so the position of each image in the list still
      // matches its number in the file.
      const TexturePageEntry* entry =
          e ? reinterpret_cast<const TexturePageEntry*>(c.Reference(e, sizeof(TexturePageEntry))) : nullptr;
      if (e && !entry) return r.Fail("a vector image's entry", e);
      entries.push_back(entry);
    }
    // Steps over the count and the entries. With the payload at 500 and three images, the count
    // lies at 504, the entries at 508 and the vector data at 520.
    at += 4 + 4 * uint64_t(n);
  }
  // Raising the end to at least the start keeps end - at from wrapping round to a huge length when
  // the entries reach the end of the chunk.
  const uint64_t end = std::max<uint64_t>(c.End(), at);
  const uint8_t* bytes = c.Record(at, end - at);
  if (!bytes) return r.Fail("the vector data", uint32_t(std::min<uint64_t>(at, UINT32_MAX)));
  if (!LoadVector(bytes, uint32_t(end - at), xorigin, yorigin)) {
    LoadGame_ChunkError(c, "sprite %d (%s): the vector data is damaged", index, name ? name : "");
    return false;
  }
  Vector_SetImageEntries(this, entries);
  return true;
}

// Fills the sprite from the record at the given offset. It returns false after a report when the
// record does not fit; what was read by then stays in the sprite and is released by its next Free.
bool CSprite::LoadFromChunk(const DataChunk& c, uint32_t at, int32_t slot) {
  Free();
  RecordReader r{c, slot};
  bool nameOk;
  // Points at the chunk's own text for now. Sprite_LoadChunk replaces it with the copy held by the
  // name table.
  name = c.String(r.U32(at, "the record"), &nameOk);
  if (r.ok && !nameOk) return r.Fail("the name", at);
  width = r.I32(at + 4, "the record");
  height = r.I32(at + 8, "the record");
  // The file stores the box as left, right, bottom, top, which differs from the usual order of the
  // fields.
  bboxLeft = float(r.I32(at + 12, "the record"));
  bboxRight = float(r.I32(at + 16, "the record"));
  bboxBottom = float(r.I32(at + 20, "the record"));
  bboxTop = float(r.I32(at + 24, "the record"));
  transparent = r.I32(at + 28, "the record") != 0;
  smooth = r.I32(at + 32, "the record") != 0;
  preload = r.I32(at + 36, "the record") != 0;
  bboxMode = r.I32(at + 40, "the record");
  collisionKind = r.I32(at + 44, "the record");
  xorigin = r.I32(at + 48, "the record");
  yorigin = r.I32(at + 52, "the record");
  int32_t legacyFrames = r.I32(at + 56, "the record");
  fromDataFile = true;
  if (!r.ok) return false;
  if (width < 0 || height < 0) {
    LoadGame_ChunkError(c, "sprite %d (%s): negative size %d x %d", slot, name ? name : "", width, height);
    return false;
  }

  const bool newer = GeneralInfo_Get().newerBehaviour;
  uint32_t payload = at + 60;
  index = slot;
  uint32_t nineSliceAt = 0, sequenceAt = 0;
  // The word at +56 selects the layout. A positive value is the frame count itself and the frame
  // list starts at +60; -1 marks an extended record with a version and a kind; 0 leaves the count
  // to be read in front of the list when newerBehaviour is set, and means no frames otherwise.
  bool countKnown = legacyFrames != 0;
  kind = SPRITE_KIND_BITMAP;
  if (legacyFrames == -1) {
    countKnown = false;
    int32_t version = r.I32(at + 60, "the record version");
    kind = r.I32(at + 64, "the sprite kind");
    if (newer) {
      playbackSpeed = r.F32(at + 68, "the playback speed");
      playbackSpeedType = r.I32(at + 72, "the playback speed type");
      payload = at + 76;
      // Each later version puts one more offset in front of the payload. For a record at 2000,
      // version 1 has its payload at 2076, version 2 at 2080 and version 3 at 2084, with the
      // sequence offset at 2076 and the nine-slice offset at 2080.
      if (version >= 2) {
        sequenceAt = r.U32(at + 76, "the sequence offset");
        payload = at + 80;
      }
      if (version >= 3) {
        nineSliceAt = r.U32(at + 80, "the nine-slice offset");
        payload = at + 84;
      }
    } else {
      payload = at + 68;
    }
  }
  if (!r.ok) return false;
  frameCount = 0;

  if (kind == SPRITE_KIND_BITMAP) {
    uint32_t n = countKnown ? uint32_t(legacyFrames) : 0;
    if (!countKnown && newer) {
      n = r.U32(payload, "the frame count");
      payload += 4;
    }
    if (!r.ok) return false;
    // A value below -1 is neither a count nor the extended mark, so it is refused together with
    // lists that do not fit.
    const uint8_t* list = legacyFrames >= -1 ? c.Record(payload, uint64_t(n) * 4) : nullptr;
    if (!list) {
      LoadGame_ChunkError(c, "sprite %d (%s): frame list of %u entries at offset %u runs past the end of the file",
                          slot, name ? name : "", n, payload);
      return false;
    }
    if (n > 0) {
      frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * n, true));
      if (!frames) {
        LoadGame_ChunkError(c, "sprite %d (%s): no memory for its frame list", slot, name ? name : "");
        return false;
      }
    }
    frameCount = int32_t(n);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t e;
      memcpy(&e, list + 4 * i, 4);
      if (e == 0) continue;
      // The entry stays in the loaded file and only the array is the sprite's, which is why
      // ownsFrameList is left false: FreeFrameList must not free these entries.
      frames[i] = reinterpret_cast<TexturePageEntry*>(c.Reference(e, sizeof(TexturePageEntry)));
      if (!frames[i]) return r.Fail("a frame's page entry", e);
    }
    payload += 4 * n;
    int32_t m = r.I32(payload, "the mask count");
    if (!r.ok) return false;
    if (m >= 1) {
      // The product is taken in 64 bits, so a large mask count cannot wrap to a small size and
      // pass the range check. The masks are used in place in the file, and Free only forgets the
      // pointer.
      uint64_t bytes = uint64_t(uint32_t(m)) * uint64_t(MaskSize());
      maskData = c.Reference(uint64_t(payload) + 4, bytes);
      if (!maskData) {
        LoadGame_ChunkError(c, "sprite %d (%s): %d masks of %d x %d pixels at offset %u run past the end of the file",
                            slot, name ? name : "", m, width, height, payload + 4);
        return false;
      }
      maskCount = m;
    }
    // True when there is one mask per frame. Eight frames with a single mask share it, while one
    // frame with one mask counts as separate.
    separateMasks = m == frameCount;
    boundingRadius = 0;
    // The radius reaches from the origin to the farthest corner. A 64 x 32 sprite with origin (16,
    // 16) has its farthest corners 48 across and 16 down, at 50.6, which gives 51.
    const int64_t w = width, h = height, ox = xorigin, oy = yorigin;
    for (int32_t d : {CornerDistance(ox, oy), CornerDistance(w - ox, oy), CornerDistance(ox, h - oy),
                      CornerDistance(w - ox, h - oy)})
      if (d > boundingRadius) boundingRadius = d;
  } else if (kind == SPRITE_KIND_SKELETON) {
    if (!LoadSkeletonPayload(c, payload)) return false;
  } else if (kind == SPRITE_KIND_VECTOR) {
    if (!LoadVectorPayload(c, payload)) return false;
  }

  if (newer && sequenceAt != 0) {
    // The sequence record begins after the block's first word; the sequences area reads it once
    // the chunk's sprites are in (TakeFrameSequence).
    r.U32(sequenceAt, "the sequence block");
    if (!r.ok) return false;
    sequenceRecordAt = sequenceAt + 4;
  }
  if (newer && nineSliceAt != 0) {
    int32_t v[10];
    // All ten words are read before the object is made, so a short block leaves nothing to free.
    // They are the four margins, the enabled flag and five tile modes.
    for (int k = 0; k < 10; ++k) v[k] = r.I32(nineSliceAt + 4 * uint32_t(k), "the nine-slice block");
    if (!r.ok) return false;
    auto* n = new CNineSliceData();
    if (!n) {
      LoadGame_ChunkError(c, "sprite %d (%s): no memory for its nine-slice settings", slot, name ? name : "");
      return false;
    }
    n->left = v[0];
    n->top = v[1];
    n->right = v[2];
    n->bottom = v[3];
    n->enabled = v[4] != 0;
    for (int k = 0; k < 5; ++k) n->tileMode[k] = v[5 + k];
    SetNineSlice(n);
  }
  return true;
}

// ---- the table -----------------------------------------------------------------------------------
namespace {
// The sprites and their names, two lists of equal length indexed by sprite number. A deleted
// sprite leaves null in its slot so the other numbers stay valid. g_names owns the text, and each
// tabled sprite's name points to that same text.
std::vector<CSprite*> g_sprites;
std::vector<char*> g_names;
NameMap* g_nameMap = nullptr;

// The name index of sprites that exist: an entry is made whatever bound the allocation meter
// holds.
void NameMapPut(const char* name, int32_t i) {
  // A failed name copy arrives here as null; that sprite is simply not found by name.
  if (!name) return;
  MemoryMeterGrant grant;
  if (!g_nameMap) g_nameMap = NameMap::Create();
  if (g_nameMap) g_nameMap->Insert(name, i);
}
}  // namespace

CSprite* Sprite_Get(int32_t i) {
  return i >= 0 && size_t(i) < g_sprites.size() ? g_sprites[size_t(i)] : nullptr;
}
bool Sprite_Exists(int32_t i) { return Sprite_Get(i) != nullptr; }
const char* Sprite_GetName(int32_t i) {
  CSprite* s = Sprite_Get(i);
  return s && g_names[size_t(i)] ? g_names[size_t(i)] : "<undefined>";
}
int32_t Sprite_FindByName(const char* name) {
  // The map compares the stored text, not only the 31-bit hash, and probes on past a colliding
  // name.
  if (!g_nameMap || !name) return -1;
  const NameMapEntry* e = g_nameMap->Find(name);
  // The existence check covers a name whose slot is empty at the moment.
  return e && Sprite_Exists(e->id) ? e->id : -1;
}
// The length of the table, empty slots included. Use Sprite_CollectIndices to get just the sprites
// that exist.
int32_t Sprite_Count() { return int32_t(g_sprites.size()); }

void Sprite_CollectIndices(std::vector<int32_t>* out) {
  for (size_t i = 0; i < g_sprites.size(); ++i)
    if (g_sprites[i]) out->push_back(int32_t(i));
}

void Sprite_ReportTables(MeteredTables& tables) {
  size_t live = 0;
  for (const CSprite* s : g_sprites) live += s != nullptr;
  tables.Table("sprites", live);
}

int32_t* Sprite_AddEmptyForExtension(int32_t* index, int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t i = Sprite_AddEmpty();
  if (index) *index = i;
  auto* record = static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t) * 5, false));
  if (!record) return nullptr;
  // The order differs from the arguments: a=1, b=2, c=3, d=4 are stored as index, 3, 1, 2, 4.
  record[0] = i, record[1] = c, record[2] = a, record[3] = b, record[4] = d;
  return record;
}

bool Sprite_Delete(int32_t i) {
  CSprite* s = Sprite_Get(i);
  if (!s) return false;
  // Pending requests are cancelled before the sprite goes, so none is left naming a deleted slot.
  SpriteRequests_Cancel(i);
  delete s;
  g_sprites[size_t(i)] = nullptr;
  if (char* n = g_names[size_t(i)]) {
    // The map looks the entry up by its text, so this has to happen before the text is freed.
    if (g_nameMap) g_nameMap->Remove(n);
    MM_FREE(n);
    g_names[size_t(i)] = nullptr;
  }
  return true;
}

void Sprite_InitTextures() {
  for (CSprite* s : g_sprites)
    if (s) {
      s->CreateFrameTextures();
      s->BuildFrameEntries();
    }
}

void Sprite_Shutdown() {
  for (CSprite* s : g_sprites)
    if (s) s->ReleaseTextures();
  Sprite_FreeAll();
}

int32_t Sprite_AddEmpty() {
  // The new sprite goes at the end of the table and empty slots are not reused. With 12 slots in
  // the table, it gets number 12 and the name __newsprite12.
  int32_t i = int32_t(g_sprites.size());
  char name[32];
  snprintf(name, sizeof name, "__newsprite%d", i);
  char* copy = String_Duplicate(name);
  auto* s = copy ? new CSprite() : nullptr;
  if (!s) {
    MM_FREE(copy);
    return -1;
  }
  s->index = i;
  s->name = copy;
  g_sprites.push_back(s);
  g_names.push_back(copy);
  NameMapPut(copy, i);
  // (Some builtins give a sprite out as a number.)
  Metered_NoteCreated([](int64_t made) { Sprite_Delete(int32_t(made)); }, i, MeteredName::Number(REFTYPE_SPRITE, i));
  return i;
}

void Sprite_GiveBack(int32_t i) {
  // Works only on the last slot, because the table shrinks and the number becomes free for the
  // next Sprite_AddEmpty. For any other number nothing happens; Sprite_Delete handles those.
  if (i < 0 || size_t(i) + 1 != g_sprites.size()) return;
  delete g_sprites.back();
  if (char* n = g_names.back()) {
    if (g_nameMap) g_nameMap->Remove(n);
    MM_FREE(n);
  }
  g_sprites.pop_back();
  g_names.pop_back();
}

// CSprite::Free clears index and name, so a tabled sprite that was freed and refilled needs both
// set again from the table.
void Sprite_RestoreIdentity(int32_t i) {
  if (CSprite* s = Sprite_Get(i)) {
    s->index = i;
    s->name = g_names[size_t(i)];
  }
}

CSprite* Sprite_EnsureSlot(int32_t i) {
  // Fills an empty slot but does not extend the table. A sprite already there is returned
  // untouched.
  if (i < 0 || size_t(i) >= g_sprites.size()) return nullptr;
  if (!g_sprites[size_t(i)]) {
    // The sprite and its name, or neither.
    auto* s = new CSprite();
    if (!s) return nullptr;
    // A name already held for the slot is kept; a default one is made only where there is none.
    if (!g_names[size_t(i)]) {
      char name[32];
      snprintf(name, sizeof name, "__newsprite%d", i);
      char* copy = String_Duplicate(name);
      if (!copy) {
        delete s;
        return nullptr;
      }
      g_names[size_t(i)] = copy;
      NameMapPut(copy, i);
    }
    g_sprites[size_t(i)] = s;
    Sprite_RestoreIdentity(i);
  }
  return g_sprites[size_t(i)];
}

void Sprite_FreeAll() {
  // Sprites go before the names, since their name pointers refer to that text.
  for (CSprite* s : g_sprites) delete s;
  for (char* n : g_names) MM_FREE(n);
  g_sprites.clear();
  g_names.clear();
  if (g_nameMap) NameMap::Destroy(g_nameMap);
  g_nameMap = nullptr;
}

void CSprite::TakeFrameSequence(TdObjectBase* frameSequence, float originX, float originY) {
  sequence = frameSequence;
  // Pairs with the GCObjectContainer_Remove in Free. Without the collector, Free deletes the
  // sequence instead.
  if (g_GCEnabled) GC_KeepAlive(frameSequence);
  // The origin is cut toward zero, so 7.9 becomes 7 and -0.5 becomes 0.
  xorigin = int32_t(originX);
  yorigin = int32_t(originY);
}

bool Sprite_LoadChunk(const DataChunk& c) {
  Sprite_FreeAll();
  uint32_t count = 0;
  // Limits the count to the offsets that fit after the count word: a chunk of 44 bytes can list at
  // most 10 sprites. This also bounds the two tables allocated from it.
  if (!c.ReadU32(0, &count) || count > (c.length - 4) / 4) {
    LoadGame_ChunkError(c, "sprite count %u does not fit in the chunk", count);
    return false;
  }
  g_sprites.assign(count, nullptr);
  g_names.assign(count, nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t rec = 0;
    c.ReadU32(4 + 4 * i, &rec);
    // A zero offset is an empty slot; it keeps its number, and the sprites after it are not moved
    // down.
    if (rec == 0) continue;
    auto* s = new CSprite();
    if (!s) {
      LoadGame_ChunkError(c, "sprite %u: no memory for it", i);
      return false;
    }
    g_sprites[i] = s;  // owned by the table from here, freed with it on failure too
    if (!s->LoadFromChunk(c, rec, int32_t(i))) return false;
    // Gives the table text of its own that it can free, in place of the pointer into the chunk. A
    // sprite without a name gets an empty one.
    char* copy = String_Duplicate(s->name ? s->name : "");
    g_names[i] = copy;
    NameMapPut(copy, int32_t(i));
    s->index = int32_t(i);
    s->name = copy;
  }
  return true;
}
