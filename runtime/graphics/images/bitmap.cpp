/*
 * Keeps small images in memory in two forms and converts between them: a block whose header
 * describes the rows behind it, and a plain array of 32-bit words. Raw pixels enter through the
 * loader, which copies them into a block and hands out a further copy as a frame. Locking a bitmap
 * gives its rows and pitch, from which the word array is filled; background removal, bounds, alpha
 * and scaling work on that array, and ToTBitmap leads back to a block. Size and format must be set
 * before the first Lock, because that call makes the block from them. Each object owns and frees
 * its own memory, so copies never share pixels.
 */
#include "runtime/graphics/images/bitmap.h"

#include <cstring>

namespace {

// Header fields go through memcpy, so the byte block is never accessed through a pointer of
// another type. The bytes land in the machine's own order.
void PutU32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
void PutU16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }
uint32_t GetU32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
int32_t GetI32(const uint8_t* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}

// The inverse of the kBits table in Lock, for reading a format back out of a copied header: format
// 6 is written there as 24, and 24 gives 6 here. A depth not listed, 32 among them, gives 7.
int32_t FormatFromBits(int bits) {
  switch (bits) {
    case 1: return 1;
    case 4: return 2;
    case 8: return 3;
    case 15: return 4;
    case 16: return 5;
    case 24: return 6;
    default: return 7;
  }
}

}  // namespace

// ---- TBitmap --------------------------------------------------------------------------------

int32_t TBitmap_PitchFor(int32_t format, int32_t width) {
  // Rows are not padded to a multiple of four bytes: a width of 5 takes 15 bytes in format 6 and
  // 20 in format 7.
  switch (format) {
    case 1: return width / 8;
    case 2: return width / 2;
    case 3: return width;
    case 4: case 5: return 2 * width;
    case 6: return 3 * width;
    default: return 4 * width;
  }
}

TBitmap* TBitmap_Create() { return new TBitmap; }

TBitmap::~TBitmap() {
  MM_FREE(m_block);
  ++m_changes;
}

// Records the number and the pitch only. A block that already exists keeps its old size and
// header; FreeBits drops it, and the next Lock then makes one of the new size.
int32_t TBitmap::SetWidth(int32_t w) {
  m_width = w;
  ++m_changes;
  return m_pitch = TBitmap_PitchFor(m_format, m_width);
}
int32_t TBitmap::SetHeight(int32_t h) {
  m_height = h;
  ++m_changes;
  return m_pitch = TBitmap_PitchFor(m_format, m_width);
}
int32_t TBitmap::SetFormat(int32_t f) {
  m_format = f;
  ++m_changes;
  return m_pitch = TBitmap_PitchFor(m_format, m_width);
}

// The result is the start of the first row, while rowPointer receives the row asked for: row 2
// with a pitch of 40 lies 80 bytes further on. The row is not checked, so the caller keeps it from
// 0 to height - 1.
uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) {
  if (!m_block) {
    // A negative side counts as 0, which still leaves a block with its header. A 10 x 4 bitmap at
    // 32 bits takes 40 * 4 + 52 = 212 bytes.
    uint64_t size = uint64_t(m_pitch > 0 ? m_pitch : 0) * uint64_t(m_height > 0 ? m_height : 0) + kBitmapRowOffset;
    m_block = static_cast<uint8_t*>(MM_ALLOC(size, true));
    if (!m_block) {
      if (pitch) *pitch = m_pitch;
      if (rowPointer) *rowPointer = nullptr;
      return nullptr;
    }
    m_blockSize = uint32_t(size);
    // The header is filled too, so a copy of the block describes itself.
    static const uint16_t kBits[8] = {32, 1, 4, 8, 15, 16, 24, 32};
    PutU32(m_block + 8, kBitmapRowOffset);
    PutU32(m_block + 12, 40);
    PutU32(m_block + 16, uint32_t(m_width));
    PutU32(m_block + 20, uint32_t(m_height));
    PutU16(m_block + 24, 1);
    // A format outside 1 to 7 is written as 32 bits, in agreement with the default case of
    // TBitmap_PitchFor.
    PutU16(m_block + 26, kBits[m_format >= 1 && m_format <= 7 ? m_format : 7]);
    m_bits = m_block + kBitmapRowOffset;
  }
  if (pitch) *pitch = m_pitch;
  if (rowPointer) *rowPointer = m_bits + size_t(row) * size_t(m_pitch);
  return m_bits;
}

// Size, format and pitch stay, so a later Lock makes a cleared block of the same shape. m_bits
// points into the block and has to be dropped together with it.
void TBitmap::FreeBits() {
  MM_FREE(m_block);
  m_block = m_bits = nullptr;
  m_blockSize = 0;
  ++m_changes;
}

// Takes ownership: the block is released with MM_FREE later, so it must come from MM_ALLOC and the
// caller must not free it. The size is read from the header, but the depth is not: the rows must
// be 32-bit ones.
int32_t TBitmap::Attach(uint8_t* block, uint32_t blockSize) {
  MM_FREE(m_block);
  m_block = block;
  m_blockSize = blockSize;
  m_bits = block + GetU32(block + 8);
  m_width = GetI32(block + 16);
  m_height = GetI32(block + 20);
  m_format = 7;
  return m_pitch = 4 * m_width;
}

// The other bitmap must be a TBitmap, as the cast does not check it, and a different object, as
// this one's block is freed before the other's is read.
void TBitmap::CopyFrom(IBitmap* otherBase) {
  auto* other = static_cast<TBitmap*>(otherBase);
  FreeBits();
  m_width = other->m_width;
  m_height = other->m_height;
  if (!other->m_block) {
    ++m_changes;
    return;
  }
  m_block = static_cast<uint8_t*>(MM_ALLOC(other->m_blockSize, false));
  if (!m_block) {
    // Without memory for the copy the bitmap holds no pixels (Lock makes a cleared block).
    ++m_changes;
    return;
  }
  memcpy(m_block, other->m_block, other->m_blockSize);
  m_blockSize = other->m_blockSize;
  // The row pointer is worked out anew from the copied header, since the other's pointer leads
  // into the other's block.
  m_bits = m_block + GetU32(m_block + 8);
  // The header tells the size the pixels were made with. It replaces the fields copied above,
  // which may have been set after the other's block was made.
  m_width = GetI32(m_block + 16);
  m_height = GetI32(m_block + 20);
  uint16_t bits;
  memcpy(&bits, m_block + 26, 2);
  m_format = FormatFromBits(bits);
  m_pitch = TBitmap_PitchFor(m_format, m_width);
  ++m_changes;
}

// ---- BitmapLoader ---------------------------------------------------------------------------

BitmapLoader::BitmapLoader(const uint8_t* pixels, int32_t width, int32_t height) {
  // Negative sides count as 0, so the loader then holds a header without rows and still has one
  // frame.
  size_t bytes = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4;
  m_block = static_cast<uint8_t*>(MM_ALLOC(bytes + kBitmapRowOffset, true));
  if (!m_block) return;  // no frames
  PutU32(m_block + 8, kBitmapRowOffset);
  PutU32(m_block + 12, 40);
  PutU32(m_block + 16, uint32_t(width));
  PutU32(m_block + 20, uint32_t(height));
  PutU16(m_block + 24, 1);
  PutU16(m_block + 26, 32);
  PutU32(m_block + 28, 0);
  // Without source pixels the rows stay cleared and the image is transparent black.
  if (pixels && bytes) memcpy(m_block + kBitmapRowOffset, pixels, bytes);
  m_frames = 1;
}

BitmapLoader::~BitmapLoader() { MM_FREE(m_block); }

// The constructor cannot return a failure, so a frame count of 0 stands for one and becomes null
// here. Otherwise the caller deletes the loader.
BitmapLoader* BitmapLoader_Create(const uint8_t* pixels, int32_t width, int32_t height) {
  auto* loader = new BitmapLoader(pixels, width, height);
  if (loader && loader->GetFrameCount() == 0) {
    delete loader;
    return nullptr;
  }
  return loader;
}

// Each call gives a new bitmap with its own copy of the block, which the caller deletes. It stays
// usable after the loader is gone.
TBitmap* BitmapLoader::GetFrame(int32_t index) {
  if (index < 0 || index >= m_frames) return nullptr;
  // The size is worked out from the header as the constructor did: 16 x 16 gives 16 * 16 * 4 + 52
  // = 1076 bytes.
  uint32_t size = uint32_t(GetI32(m_block + 20)) * uint32_t(GetI32(m_block + 16)) * 4 + kBitmapRowOffset;
  auto* copy = static_cast<uint8_t*>(MM_ALLOC(size, false));
  TBitmap* b = copy ? TBitmap_Create() : nullptr;
  if (!b) {
    MM_FREE(copy);
    return nullptr;
  }
  memcpy(copy, m_block, size);
  // From here the bitmap owns the copy, so it is not freed in this method.
  b->Attach(copy, size);
  return b;
}

// ---- CBitmap32 ------------------------------------------------------------------------------

// Without memory for the pixels the bitmap is not valid and holds none (0 x 0).
void CBitmap32::Allocate(int32_t w, int32_t h) {
  // The pixels start cleared, as transparent black. The byte size below is computed from the
  // stored sides, so it becomes 0 together with them on failure.
  m_pixels = static_cast<uint32_t*>(MM_ALLOC(size_t(w) * size_t(h) * 4, true));
  m_valid = m_pixels != nullptr;
  m_width = m_valid ? w : 0;
  m_height = m_valid ? h : 0;
  m_byteSize = m_width * m_height * 4;
}

CBitmap32* CBitmap32::Invalidate() {
  MM_FREE(m_pixels);
  m_pixels = nullptr;
  m_valid = false;
  m_width = m_height = m_byteSize = 0;
  return this;
}

CBitmap32::CBitmap32(int32_t w, int32_t h, uint32_t colour) {
  Allocate(w > 0 ? w : 1, h > 0 ? h : 1);
  // Swaps red and blue and sets full alpha: 0x000000FF, red in the engine's order, becomes
  // 0xFFFF0000.
  const uint32_t px = 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
  // After a failed allocation both sides are 0, so nothing is written through the null pointer.
  for (int32_t i = 0; i < m_width * m_height; ++i) m_pixels[i] = px;
}

CBitmap32::CBitmap32(const CBitmap32& o) {
  m_valid = o.m_valid;
  m_width = o.m_width;
  m_height = o.m_height;
  if (o.m_valid && o.m_pixels) {
    m_pixels = static_cast<uint32_t*>(MM_ALLOC(size_t(o.m_byteSize), false));
    if (m_pixels) {
      // Set only once the pixels exist; on the way to the failure case below it keeps its initial
      // 0.
      m_byteSize = o.m_byteSize;
      memcpy(m_pixels, o.m_pixels, size_t(m_byteSize));
      return;
    }
  }
  // Without the other's pixels, or memory for them, the copy is not valid and holds none.
  m_valid = false;
  m_width = m_height = 0;
}

CBitmap32::CBitmap32(const CBitmap32& o, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The sums are made in 64 bits, so a large x + w cannot overflow and pass the test. In a bitmap
  // 10 wide, x = 6 with w = 4 fits and x = 7 does not.
  if (!o.m_valid || x < 0 || y < 0 || w <= 0 || h <= 0 || int64_t(x) + w > o.m_width ||
      int64_t(y) + h > o.m_height)
    return;
  Allocate(w, h);
  for (int32_t i = 0; i < h; ++i)
    memcpy(m_pixels + size_t(i) * size_t(w), o.m_pixels + size_t(y + i) * size_t(o.m_width) + size_t(x),
           size_t(w) * 4);
}

CBitmap32::~CBitmap32() {
  MM_FREE(m_pixels);
  m_pixels = nullptr;
  m_byteSize = 0;
  m_valid = false;
}

// The copy is complete before the old pixels are freed, so a failure leaves this bitmap untouched.
bool CBitmap32::Assign(const CBitmap32& o) {
  if (&o == this) return true;
  const int32_t bytes = o.m_pixels ? o.m_byteSize : 0;
  auto* copy = bytes ? static_cast<uint32_t*>(MM_ALLOC(size_t(bytes), false)) : nullptr;
  // A null copy is a failure only when there were bytes to copy. A source without pixels passes,
  // and its state is taken over as it is.
  if (bytes && !copy) return false;
  if (bytes) memcpy(copy, o.m_pixels, size_t(bytes));
  MM_FREE(m_pixels);
  m_pixels = copy;
  m_byteSize = bytes;
  m_valid = o.m_valid;
  m_width = o.m_width;
  m_height = o.m_height;
  return true;
}

// Smoothing is part of removing the background: without removeBackground nothing happens, whatever
// smooth says.
void CBitmap32::BackgroundSteps(bool removeBackground, bool smooth) {
  if (!m_valid || m_width <= 0 || m_height <= 0 || !removeBackground) return;
  const int32_t w = m_width, h = m_height;
  uint32_t* p = m_pixels;
  // The bottom-left pixel names the background colour. Its alpha is masked off, so pixels match by
  // colour alone, anywhere in the image and not just where they touch the border.
  const uint32_t key = p[size_t(h - 1) * size_t(w)] & 0xFFFFFF;
  for (int32_t i = 0; i < w * h; ++i)
    if ((p[i] & 0xFFFFFF) == key) p[i] &= 0xFFFFFF;
  // Transparent pixels take the colour of an opaque neighbour: left, right, above, below.
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& px = p[size_t(y) * size_t(w) + size_t(x)];
      if (px >> 24) continue;
      const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
        uint32_t n = p[size_t(ny[k]) * size_t(w) + size_t(nx[k])];
        if (n >> 24) {
          // Alpha stays 0, so a recoloured pixel is never taken for an opaque neighbour later in
          // the scan, and colour spreads by one pixel only.
          px = (px & 0xFF000000u) | (n & 0xFFFFFF);
          break;
        }
      }
    }
  }
  if (!smooth) return;
  // Each transparent pixel takes 0x20 off the alpha of the pixels in the 3 x 3 square around it,
  // so an edge softens with the number of transparent neighbours: three of them bring 255 down to
  // 159.
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (p[size_t(y) * size_t(w) + size_t(x)] >> 24) continue;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          int32_t ax = x + dx, ay = y + dy;
          if (ax < 0 || ay < 0 || ax >= w || ay >= h) continue;
          uint32_t& n = p[size_t(ay) * size_t(w) + size_t(ax)];
          // The test is alpha >= 0x20, so the subtraction cannot wrap and leaves the colour bits
          // alone. A pixel that starts at 255 stops at 31 after seven steps, so it never turns
          // transparent itself.
          if (n > 0x1FFFFFFFu) n -= 0x20000000u;
        }
    }
  }
}

// The source's alpha is ignored and every pixel starts at 0xFF, so only the background steps can
// make some transparent. A null bitmap or a format other than 6 and 7 gives an invalid bitmap, not
// null.
CBitmap32* CBitmap32::FromBitmapOpaque(IBitmap* bitmap, bool removeBackground, bool smooth) {
  auto* b = new CBitmap32;
  if (!b || !bitmap || (bitmap->GetFormat() != 6 && bitmap->GetFormat() != 7)) return b;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  if (w < 0 || h < 0) return b;
  b->Allocate(w, h);
  const int step = bitmap->GetFormat() == 6 ? 3 : 4;
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  // Lock is tried only when this bitmap got its pixels, so one test below covers both failures.
  uint8_t* bits = b->m_valid ? bitmap->Lock(0, &row, &pitch) : nullptr;
  if (!bits) return b->Invalidate();
  // Rows advance by the pitch Lock reported, not by width times step.
  for (int32_t y = 0; y < h; ++y, row += pitch)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* s = row + x * step;
      b->m_pixels[size_t(y) * size_t(w) + size_t(x)] =
          0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
    }
  bitmap->Unlock(bits);
  b->BackgroundSteps(removeBackground, smooth);
  return b;
}

// Takes format 7 alone, whose bytes B, G, R, A are already the words stored here on a
// little-endian machine, so whole rows are copied. Pixels with alpha 0 in the source count as
// transparent in the background steps too.
CBitmap32* CBitmap32::FromBitmapWithAlpha(IBitmap* bitmap, bool removeBackground, bool smooth) {
  auto* b = new CBitmap32;
  if (!b || !bitmap || bitmap->GetFormat() != 7) return b;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  if (w < 0 || h < 0) return b;
  b->Allocate(w, h);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  uint8_t* bits = b->m_valid ? bitmap->Lock(0, &row, &pitch) : nullptr;
  if (!bits) return b->Invalidate();
  for (int32_t y = 0; y < h; ++y, row += pitch)
    memcpy(b->m_pixels + size_t(y) * size_t(w), row, size_t(w) * 4);
  bitmap->Unlock(bits);
  b->BackgroundSteps(removeBackground, smooth);
  return b;
}

CBitmap32* CBitmap32::FromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth) {
  if (!bitmap) return new CBitmap32;
  int32_t f = bitmap->GetFormat();
  if (f == 6 || f == 7) return FromBitmapOpaque(bitmap, removeBackground, smooth);
  TBitmap* copy = TBitmap_Create();
  if (!copy) return nullptr;
  copy->CopyFrom(bitmap);
  CBitmap32* b = FromBitmapOpaque(copy, removeBackground, smooth);
  delete copy;
  return b;
}

CBitmap32* CBitmap32::FromBitmapChoose(IBitmap* bitmap, bool removeBackground, bool smooth,
                                       bool keepAlpha) {
  // With keepAlpha a 24-bit bitmap gives an invalid result, since FromBitmapWithAlpha takes 32-bit
  // ones only.
  return keepAlpha ? FromBitmapWithAlpha(bitmap, removeBackground, smooth)
                   : FromBitmap(bitmap, removeBackground, smooth);
}

BitmapRect* CBitmap32::GetOpaqueBounds() const {
  auto* r = new BitmapRect;
  if (r) GetOpaqueBounds(r);
  return r;
}

void CBitmap32::GetOpaqueBounds(BitmapRect* r) const {
  *r = {0, 0, 0, 0};
  if (!m_valid || m_width <= 0 || m_height <= 0) return;
  *r = {float(m_width - 1), float(m_height - 1), 0, 0};
  // The bounds start inside out, so the first pixel found sets every side. With a single opaque
  // pixel at (3, 2) in an 8 x 8 bitmap, {7, 7, 0, 0} becomes {3, 2, 3, 2}.
  for (int32_t y = 0; y < m_height; ++y)
    for (int32_t x = 0; x < m_width; ++x) {
      if (!(m_pixels[size_t(y) * size_t(m_width) + size_t(x)] >> 24)) continue;
      if (x < r->left) r->left = float(x);
      if (y < r->top) r->top = float(y);
      if (x > r->right) r->right = float(x);
      if (y > r->bottom) r->bottom = float(y);
    }
}

// The result has its own block and is the caller's to delete; null means an invalid bitmap or no
// memory.
TBitmap* CBitmap32::ToTBitmap() const {
  if (!m_valid) return nullptr;
  TBitmap* b = TBitmap_Create();
  if (!b) return nullptr;
  b->SetFormat(7);
  b->SetWidth(m_width);
  b->SetHeight(m_height);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  uint8_t* bits = b->Lock(0, &row, &pitch);
  if (!bits) {
    delete b;
    return nullptr;
  }
  for (int32_t y = 0; y < m_height; ++y, row += pitch)
    memcpy(row, m_pixels + size_t(y) * size_t(m_width), size_t(m_width) * 4);  // little-endian words
  b->Unlock(bits);
  return b;
}

void CBitmap32::CopyAlphaFromBrightness(const CBitmap32* o) {
  if (!m_valid || !o || !o->m_valid) return;
  // Only the area both bitmaps cover is changed, and each is indexed with its own width.
  const int32_t w = m_width < o->m_width ? m_width : o->m_width;
  const int32_t h = m_height < o->m_height ? m_height : o->m_height;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint32_t s = o->m_pixels[size_t(y) * size_t(o->m_width) + size_t(x)];
      // The plain average of the three channels, rounded down: 0xFF8000 gives (255 + 128 + 0) / 3
      // = 127. Alpha is only ever lowered to it: 255 becomes 127, while 100 stays 100.
      uint32_t bright = ((s >> 16 & 0xFF) + (s >> 8 & 0xFF) + (s & 0xFF)) / 3;
      uint32_t& d = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
      uint32_t a = d >> 24;
      d = (d & 0xFFFFFF) | (a < bright ? a : bright) << 24;
    }
}

bool CBitmap32::Resize(int32_t w, int32_t h) {
  // An invalid bitmap or a side below 1 also returns true with nothing changed, so true does not
  // prove the new size.
  if (!m_valid || (w == m_width && h == m_height) || w <= 0 || h <= 0) return true;
  auto* out = static_cast<uint32_t*>(MM_ALLOC(size_t(w) * size_t(h) * 4, true));
  if (!out) return false;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The source position is rounded down: from 4 pixels to 2 it picks columns 0 and 2, from 2
      // to 4 it picks 0, 0, 1, 1. The product is made in 64 bits so that it cannot overflow.
      int64_t sx = int64_t(x) * m_width / w, sy = int64_t(y) * m_height / h;
      if (sx < m_width && sy < m_height)
        out[size_t(y) * size_t(w) + size_t(x)] = m_pixels[size_t(sy) * size_t(m_width) + size_t(sx)];
    }
  // The old pixels are the source of the loop above, so they are freed only after it.
  MM_FREE(m_pixels);
  m_pixels = out;
  m_width = w;
  m_height = h;
  m_byteSize = w * h * 4;
  return true;
}
