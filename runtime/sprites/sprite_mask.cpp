// Collision masks and bounding boxes of sprites: the mask lookup, mask generation by kind, the
// sprite's own box by bbox mode and the box an instance's scale gives it.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "runtime/data/general_info.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/sprites/sprite.h"
#include "runtime/graphics/texture_page.h"

namespace {
// a mod n in [0, n).
inline int32_t Wrap(int32_t a, int32_t n) {
  // The remainder takes the sign of a, so -1 % 4 is -1 and becomes 3. n must be above zero;
  // GetMaskBits checks its counts before calling.
  int32_t r = a % n;
  return r < 0 ? r + n : r;
}
// Frames and bitmaps are counted separately, so a valid frame index can still lie past
// bitmapCount. Such a frame yields null, which GenerateFrameMask accepts.
const CBitmap32* HeldBitmap(const CSprite* s, int32_t i) {
  return i >= 0 && i < s->bitmapCount ? s->bitmaps[i] : nullptr;
}
// One zeroed mask per frame of the sprite's size; null without memory for them all.
SpriteMask* NewMasks(const CSprite* s) {
  const size_t size = s->MaskSize();
  auto* masks = static_cast<SpriteMask*>(MM_ALLOC(sizeof(SpriteMask) * size_t(s->frameCount), true));
  for (int32_t f = 0; masks && f < s->frameCount; ++f) {
    masks[f].size = int32_t(size);
    // A mask of size 0 still asks for one byte, so a null result can only mean that memory ran
    // out.
    masks[f].bytes = static_cast<uint8_t*>(MM_ALLOC(size ? size : 1, true));
    if (masks[f].bytes) continue;
    // Frees the masks made before frame f, then the array. Setting masks to null also ends the
    // loop.
    for (int32_t k = 0; k < f; ++k) MM_FREE(masks[k].bytes);
    MM_FREE(masks);
    masks = nullptr;
  }
  return masks;
}
// The masks become the sprite's own, one per frame, in place of those it had.
void InstallMasks(CSprite* s, SpriteMask* masks) {
  // The old masks go first, because the fields that refer to them are overwritten next. The sprite
  // owns the array from here on.
  s->FreeGeneratedMasks();
  s->generatedMasks = masks;
  s->generatedMaskCount = s->frameCount;
  s->ownsGeneratedMasks = true;
}
}  // namespace

// Generated masks take precedence over maskData. Without separateMasks each frame shares the first
// mask; with it the frame wraps, so frame 5 of 3 masks reads mask 2, found in maskData at 2 *
// MaskSize().
const uint8_t* CSprite::GetMaskBits(int32_t frame) const {
  if (ownsGeneratedMasks) {
    if (generatedMaskCount <= 0) return nullptr;
    return generatedMasks[separateMasks ? Wrap(frame, generatedMaskCount) : 0].bytes;
  }
  if (maskData && maskCount >= 1) return separateMasks ? maskData + size_t(Wrap(frame, maskCount)) * MaskSize() : maskData;
  return nullptr;
}

// Takes the farthest image corner from the origin and rounds up, so the circle covers the whole
// image. A 32x32 sprite with origin (16, 16) gives sqrt(512), about 22.6, hence 23.
void CSprite::ComputeCullRadius() {
  int32_t r = 0;
  const int32_t cx[2] = {0, width}, cy[2] = {0, height};
  for (int32_t x : cx)
    for (int32_t y : cy) {
      // Subtracting in 64 bits keeps an extreme origin from overflowing int32.
      float dx = float(int64_t(x) - xorigin), dy = float(int64_t(y) - yorigin);
      // The cap is the largest float below 2^31; converting anything larger to int32 would be
      // undefined.
      int32_t d = int32_t(std::min(std::ceil(std::sqrt(dx * dx + dy * dy)), 2147483520.0f));
      if (d > r) r = d;
    }
  boundingRadius = r;
}

void CSprite::ComputeBoundingBox() {
  ComputeCullRadius();
  // A manual box stays as it was set; only the radius above is refreshed.
  if (bboxMode == BBOX_MODE_MANUAL) return;
  if (!transparent || bboxMode == BBOX_MODE_FULL) {
    // Box edges are inclusive pixel positions, so a width of 32 gives 0 to 31.
    bboxLeft = bboxTop = 0;
    bboxRight = float(width - 1);
    bboxBottom = float(height - 1);
  }
  if (frameCount == 0) bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
  if (kind == SPRITE_KIND_VECTOR) return;  // its box comes from the vector timeline
  if (bboxMode != BBOX_MODE_AUTOMATIC) return;
  // Automatic: the opaque bounds of every held frame bitmap. (Frames that live only on texture
  // pages contribute once pages can be read back.)
  if (bitmapCount <= 0) return;
  // Starting from the opposite edges lets min and max grow the box to the union of the frames:
  // with a width of 32, bounds 4..20 and 8..27 give 4..27.
  float l = float(width - 1), t = float(height - 1), r = 0, b = 0;
  for (int32_t i = 0; i < bitmapCount; ++i) {
    if (!bitmaps[i]) continue;
    BitmapRect o;
    bitmaps[i]->GetOpaqueBounds(&o);
    l = std::min(l, o.left);
    t = std::min(t, o.top);
    r = std::max(r, o.right);
    b = std::max(b, o.bottom);
  }
  bboxLeft = l;
  bboxTop = t;
  bboxRight = r;
  bboxBottom = b;
}

// Takes effect in manual mode only, so the mode must be set first. The values are stored without
// clamping.
void CSprite::SetBBox(float left, float top, float right, float bottom) {
  if (bboxMode != BBOX_MODE_MANUAL) return;
  bboxLeft = left;
  bboxTop = top;
  bboxRight = right;
  bboxBottom = bottom;
}

// Setting the current mode again recomputes nothing. Switching to manual keeps the previous box as
// the starting point.
void CSprite::SetBBoxMode(int32_t mode) {
  if (mode < 0 || mode > 2 || mode == bboxMode) return;
  bboxMode = mode;
  ComputeBoundingBox();
}

// Fills one mask of MaskStride() bytes per row, the leftmost pixel in the highest bit. target must
// already hold its buffer and size, as NewMasks leaves it.
void CSprite::GenerateFrameMask(const uint8_t* firstMask, SpriteMask* target, const CBitmap32* bitmap, int32_t k) {
  uint8_t* m = target->bytes;
  const size_t size = size_t(target->size);
  const int32_t stride = MaskStride();
  if (k == MASK_KIND_PRECISE) {
    // A missing or invalid bitmap counts as 0x0, which leaves every bit clear.
    const int32_t bw = bitmap && bitmap->IsValid() ? bitmap->GetWidth() : 0;
    const int32_t bh = bitmap && bitmap->IsValid() ? bitmap->GetHeight() : 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t b = 0; b < stride; ++b) {
        uint8_t byte = 0;
        for (int32_t bit = 0; bit < 8; ++bit) {
          int32_t x = 8 * b + bit;
          // Any nonzero alpha is solid. Pixel x = 10 is bit 2 of byte 1, so it sets 0x20; the
          // padding bits past the width stay clear.
          if (x < width && x < bw && y < bh && (bitmap->Pixel(x, y) >> 24) != 0) byte |= uint8_t(0x80 >> bit);
        }
        size_t at = size_t(y) * size_t(stride) + size_t(b);
        if (at < size) m[at] = byte;
      }
  } else if (k == MASK_KIND_ELLIPSE || k == MASK_KIND_DIAMOND) {
    memset(m, 0, size);
    float cx = (bboxLeft + bboxRight) * 0.5f, cy = (bboxTop + bboxBottom) * 0.5f;
    // The half pixel accounts for inclusive edges: a box 0..9 has centre 4.5 and radius 5, so
    // pixel 0 lies at -0.9 and counts as inside on the middle row.
    float rx = float(double(cx - bboxLeft) + 0.5), ry = float(double(cy - bboxTop) + 0.5);
    // A box inverted by a pixel or more has no positive radius; skipping it also avoids dividing
    // by zero below.
    if (rx > 0 && ry > 0) {
      // The box may reach past the image (a manual box is stored as given): only pixels of the
      // image are written, so no row spills into the next and nothing lands before the mask.
      int32_t x0 = std::max(int32_t(bboxLeft), 0), x1 = std::min(int32_t(bboxRight), width - 1);
      int32_t y0 = std::max(int32_t(bboxTop), 0), y1 = std::min(int32_t(bboxBottom), height - 1);
      for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
          float u = (float(x) - cx) / rx, v = (float(y) - cy) / ry;
          // At u = v = 0.6 the ellipse sum is 0.72, inside, while the diamond sum is 1.2, outside.
          bool in = k == MASK_KIND_ELLIPSE ? u * u + v * v < 1.0f : std::fabs(u) + std::fabs(v) < 1.0f;
          size_t at = size_t(y) * size_t(stride) + size_t(x >> 3);
          if (in && at < size) m[at] |= uint8_t(0x80 >> (x & 7));
        }
    }
  }
  if (firstMask)
    for (size_t i = 0; i < size; ++i) m[i] |= firstMask[i];
}

// Returns false only when the masks cannot be allocated, and then the sprite is unchanged. Sprites
// that are not bitmaps are left alone and report success.
bool CSprite::SetCollisionMask(bool separate, int32_t mode, float left, float top, float right, float bottom,
                               int32_t maskKind, uint32_t tolerance) {
  if (kind != SPRITE_KIND_BITMAP) return true;
  // The masks are made before anything changes (the frame count and size stay as they are).
  const bool masked = maskKind != MASK_KIND_RECTANGLE && frameCount > 0 && !(frames && !ownsFrameList);
  SpriteMask* masks = masked ? NewMasks(this) : nullptr;
  if (masked && !masks) return false;
  FreeGeneratedMasks();
  // A sprite with a borrowed frame list loses its generated masks but keeps its mode and box.
  if (frames && !ownsFrameList) return true;
  bboxMode = mode;
  if (mode == BBOX_MODE_AUTOMATIC) {
    // Two bounds are gathered in one pass: these cover all frames and honour the tolerance, while
    // minX to maxY cover one frame's pixels of any nonzero alpha and serve the trimming.
    float l = FLT_MAX, t = FLT_MAX, r = -FLT_MAX, b = -FLT_MAX;
    for (int32_t f = 0; f < frameCount; ++f) {
      const CBitmap32* bm = HeldBitmap(this, f);
      if (!bm || !bm->IsValid()) continue;
      int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
      for (int32_t y = 0; y < bm->GetHeight(); ++y)
        for (int32_t x = 0; x < bm->GetWidth(); ++x) {
          // Alpha stays in the top byte, so the tolerance is on that scale: with 0x10000000, alpha
          // 0x10 fails and 0x11 passes.
          uint32_t a = bm->Pixel(x, y) & 0xFF000000u;
          if (a > tolerance) {
            l = std::min(l, float(x));
            t = std::min(t, float(y));
            r = std::max(r, float(x));
            b = std::max(b, float(y));
          }
          if (a != 0) {
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
          }
        }
      // A sprite that owns its frames trims each to its visible pixels.
      TexturePageEntry* e = ownsFrameList && frames ? frames[f] : nullptr;
      if (!e) continue;
      // maxX is still -1 when the frame has no visible pixel; its target then shrinks to 1x1 at
      // the corner.
      if (maxX < 0) {
        e->targetX = e->targetY = 0;
        e->targetWidth = e->targetHeight = 1;
      } else {
        // Source and target move together so the picture stays in place: visible columns 3 to 12
        // move sourceX by 3, set targetX to 3 and make both widths 10.
        e->sourceX = uint16_t(e->sourceX + minX);
        e->sourceY = uint16_t(e->sourceY + minY);
        e->targetX = uint16_t(minX);
        e->targetY = uint16_t(minY);
        e->sourceWidth = e->targetWidth = uint16_t(maxX - minX + 1);
        e->sourceHeight = e->targetHeight = uint16_t(maxY - minY + 1);
      }
    }
    // No pixel passed the tolerance, so the sentinels are replaced by zeros.
    if (l == FLT_MAX || frameCount == 0) l = t = r = b = 0;
    bboxLeft = l;
    bboxTop = t;
    bboxRight = r;
    bboxBottom = b;
  } else if (mode == BBOX_MODE_FULL) {
    bboxLeft = bboxTop = 0;
    bboxRight = float(width - 1);
    bboxBottom = float(height - 1);
  } else if (mode == BBOX_MODE_MANUAL) {
    // Unlike SetBBox, this holds each edge inside the image: with a width of 32, a right edge of
    // 40 becomes 31.
    auto clamp = [](float v, int32_t hi) { return v < 0 ? 0.0f : std::min(v, float(hi)); };
    bboxLeft = clamp(left, width - 1);
    bboxRight = clamp(right, width - 1);
    bboxTop = clamp(top, height - 1);
    bboxBottom = clamp(bottom, height - 1);
  }
  if (!masked) return true;
  InstallMasks(this, masks);
  // Frame 0 must be generated first, because without separate masks the later frames add its bits
  // to their own.
  for (int32_t f = 0; f < frameCount; ++f)
    GenerateFrameMask(separate || f == 0 ? nullptr : generatedMasks[0].bytes, &generatedMasks[f],
                      HeldBitmap(this, f), maskKind);
  return true;
}

// Rebuilds one precise mask per frame. A sprite that does not qualify loses its generated masks
// and still reports success; false means memory ran out and the old masks remain.
bool CSprite::GenerateMasks() {
  if (collisionKind != COLLISION_KIND_PRECISE || !transparent || frameCount == 0 || kind != SPRITE_KIND_BITMAP ||
      bitmapCount <= 0 || (frames && !ownsFrameList)) {
    FreeGeneratedMasks();
    return true;
  }
  SpriteMask* masks = NewMasks(this);
  if (!masks) return false;
  InstallMasks(this, masks);
  for (int32_t f = 0; f < frameCount; ++f)
    GenerateFrameMask(nullptr, &generatedMasks[f], HeldBitmap(this, f), MASK_KIND_PRECISE);
  return true;
}

// The result is relative to the instance's position. The inclusive box becomes half-open by adding
// 1: 0..31 with origin 16 at scale 2 gives -32 to 32, or -32 to 31 with integer boxes.
void CSprite::ComputeInstanceBBox(SpriteBox* out, float sx, float sy) const {
  const float e = Options_Get().integerBoundingBoxes ? 1.0f : 0.0f;
  const float L = bboxLeft, T = bboxTop, R1 = bboxRight + 1, B1 = bboxBottom + 1;
  const float ax = std::fabs(sx), ay = std::fabs(sy);
  const float ox = float(xorigin), oy = float(yorigin);
  float left, right, top, bottom;
  if (!HasNineSlice()) {
    left = (L - ox) * ax;
    right = (R1 - ox) * ax;
    top = (T - oy) * ay;
    bottom = (B1 - oy) * ay;
  } else {
    const float W = float(width), H = float(height);
    if (L == 0 && T == 0 && std::trunc(R1) == std::trunc(W - 1 + e) && std::trunc(B1) == std::trunc(H - 1 + e)) {
      left = top = 0;
      right = R1 * ax;
      bottom = B1 * ay;
    } else {
      // Edges move with the stretched middle slice; the borders keep their size.
      auto map = [](float v, float size, float lo, float hi, float scaled) {
        float first, middle;
        if (lo > scaled) {
          first = scaled;
          middle = 0;
        } else {
          first = lo;
          // When the two borders do not fit together in the scaled size, the middle slice
          // collapses to nothing.
          middle = lo + hi <= scaled ? scaled - (lo + hi) : 0;
        }
        if (v <= lo) return v;
        if (v >= size - hi) return v - (size - hi) + middle + first;
        // For size 32, borders of 8 and a scaled size of 64, the middle is 48 wide: 16 maps to 32,
        // and 28, in the far border, maps to 60.
        return (v - lo) / (size - hi - lo) * middle + first;
      };
      const float SW = W * ax, SH = H * ay;
      const float SL = float(nineSlice->left), SR = float(nineSlice->right);
      const float ST = float(nineSlice->top), SB = float(nineSlice->bottom);
      // The cap matters when the borders do not fit: with borders of 8 and a scaled size of 10,
      // the far edge would map to 16.
      left = std::min(map(L, W, SL, SR, SW), SW);
      right = std::min(map(R1, W, SL, SR, SW), SW);
      top = std::min(map(T, H, ST, SB, SH), SH);
      bottom = std::min(map(B1, H, ST, SB, SH), SH);
    }
    // The origin scales plainly, without regard to the slices.
    left -= ox * ax;
    right -= ox * ax;
    top -= oy * ay;
    bottom -= oy * ay;
  }
  if (sx < 0) {
    left = -left;
    right = -right;
  }
  if (sy < 0) {
    top = -top;
    bottom = -bottom;
  }
  // Mirroring reverses the edges: 0 to 64 becomes 0 to -64. They must be ordered before e is taken
  // off, or the wrong edge would move.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  out->left = left;
  out->top = top;
  out->right = right - e;
  out->bottom = bottom - e;
}

// Texture page entries take precedence over held bitmaps. An index out of range, or a frame with
// neither, gives an all-zero box.
SpriteBox CSprite::GetFrameRect(int32_t f) const {
  SpriteBox r{0, 0, 0, 0};
  if (f < 0 || f >= frameCount) return r;
  if (frames) {
    if (const TexturePageEntry* e = frames[f])
      r = {float(e->targetX), float(e->targetY), float(e->targetX + e->sourceWidth),
           float(e->targetY + e->sourceHeight)};
    return r;
  }
  if (const CBitmap32* b = HeldBitmap(this, f)) {
    BitmapRect o;
    b->GetOpaqueBounds(&o);
    r = {o.left, o.top, o.right, o.bottom};
  }
  return r;
}
