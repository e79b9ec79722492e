// Small in-memory images for the sprite code and the saving builtins:
// - CBitmap32: 32-bit pixels, words 0xAARRGGBB (bytes B, G, R, A in memory), rows top to
//   bottom, with the conversions and edits sprites need. Invalid (no pixels) after a failed
//   construction; operations on an invalid bitmap do nothing or return null.
// - IBitmap / TBitmap: the platform bitmap, whose pixels live in a bitmap block laid out as
//   below; IBitmapLoader / BitmapLoader wraps raw pixels as a one-frame image.
// - write_png_file: 8-bit RGBA pixels saved as a PNG file in the save area.
//
// Bitmap block: bytes 0-7 unused; 8 u32 offset of the rows (52); 12 u32 header size (40);
// 16 i32 width; 20 i32 height; 24 u16 planes (1); 26 u16 bits per pixel; 28 u32 compression
// (0); 32-51 unused; 52 the rows, `pitch` bytes each (B, G, R, A at 32 bits).
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/memory/memory.h"

constexpr uint32_t kBitmapRowOffset = 52;

class IBitmap {
 public:
  virtual ~IBitmap() = default;
  virtual int32_t SetWidth(int32_t width) = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t SetHeight(int32_t height) = 0;
  virtual int32_t GetHeight() = 0;
  virtual int32_t SetFormat(int32_t format) = 0;
  virtual int32_t GetFormat() = 0;
  // The pixels (made, cleared, on first use); null, with a null row, without memory for them.
  virtual uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) = 0;
  virtual void Unlock(uint8_t* bits) = 0;
  virtual void CopyFrom(IBitmap* other) = 0;
  virtual void FreeBits() = 0;
  virtual void* GetAuxData() = 0;
  virtual int32_t Attach(uint8_t* block, uint32_t blockSize) = 0;
};

// Formats: 1 one bit, 2 four bits, 3 eight bits, 4 fifteen bits, 5 sixteen bits, 6 24 bits,
// 7 (and every other value) 32 bits a pixel.
class TBitmap : public IBitmap {
 public:
  SW_ENGINE_ALLOC
  ~TBitmap() override;
  int32_t SetWidth(int32_t width) override;
  int32_t GetWidth() override { return m_width; }
  int32_t SetHeight(int32_t height) override;
  int32_t GetHeight() override { return m_height; }
  int32_t SetFormat(int32_t format) override;
  int32_t GetFormat() override { return m_format; }
  uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) override;
  void Unlock(uint8_t*) override {}
  void CopyFrom(IBitmap* other) override;
  void FreeBits() override;
  void* GetAuxData() override { return m_aux; }
  int32_t Attach(uint8_t* block, uint32_t blockSize) override;
  int32_t ChangeCounter() const { return m_changes; }
  int32_t Pitch() const { return m_pitch; }

 private:
  uint8_t* m_block = nullptr;
  void* m_aux = nullptr;
  uint8_t* m_bits = nullptr;
  uint32_t m_blockSize = 0;
  int32_t m_format = 7, m_width = 0, m_height = 0, m_pitch = 0;
  int32_t m_changes = -1;
};
TBitmap* TBitmap_Create();
int32_t TBitmap_PitchFor(int32_t format, int32_t width);

class IBitmapLoader {
 public:
  virtual ~IBitmapLoader() = default;
  virtual bool IsMultiFrame() = 0;
  virtual int32_t GetFrameCount() = 0;
  virtual TBitmap* GetFrame(int32_t index) = 0;
};

class BitmapLoader : public IBitmapLoader {
 public:
  SW_ENGINE_ALLOC
  BitmapLoader(const uint8_t* pixels, int32_t width, int32_t height);
  ~BitmapLoader() override;
  bool IsMultiFrame() override { return false; }
  int32_t GetFrameCount() override { return m_frames; }
  TBitmap* GetFrame(int32_t index) override;

 private:
  uint8_t* m_block = nullptr;
  int32_t m_frames = 0;
  int32_t m_unused = 1;
};
BitmapLoader* BitmapLoader_Create(const uint8_t* pixels, int32_t width, int32_t height);

struct BitmapRect {
  float left, top, right, bottom;
};

class CBitmap32 {
 public:
  SW_ENGINE_ALLOC
  // A bitmap of one engine colour (0x00BBGGRR) with alpha 0xFF; sides below 1 become 1.
  // Each constructor and From... gives a bitmap that is not valid (0 x 0, no pixels) without
  // memory for its pixels; From... give null without memory for the bitmap itself.
  CBitmap32(int32_t width, int32_t height, uint32_t colour);
  CBitmap32(const CBitmap32& other);
  // The rectangle (x, y, width, height) of another bitmap; invalid when it does not fit.
  CBitmap32(const CBitmap32& other, int32_t x, int32_t y, int32_t width, int32_t height);
  virtual ~CBitmap32();
  CBitmap32& operator=(const CBitmap32&) = delete;

  static CBitmap32* FromBitmapOpaque(IBitmap* bitmap, bool removeBackground, bool smooth);
  static CBitmap32* FromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth);
  static CBitmap32* FromBitmapWithAlpha(IBitmap* bitmap, bool removeBackground, bool smooth);
  static CBitmap32* FromBitmapChoose(IBitmap* bitmap, bool removeBackground, bool smooth,
                                     bool keepAlpha);

  // False, the bitmap as it was, without memory for the copy.
  bool Assign(const CBitmap32& other);
  bool IsValid() const { return m_valid; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t ByteSize() const { return m_byteSize; }
  const uint32_t* Pixels() const { return m_pixels; }
  uint32_t* Pixels() { return m_pixels; }
  uint32_t Pixel(int32_t x, int32_t y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
  void SetPixel(int32_t x, int32_t y, uint32_t argb) { m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = argb; }
  // The bounds of the pixels whose alpha is not 0 (inclusive). A valid bitmap without such a
  // pixel gives {width - 1, height - 1, 0, 0} (left above right); an invalid one all zeros.
  void GetOpaqueBounds(BitmapRect* out) const;
  // The same as a new rectangle; the caller deletes it.
  BitmapRect* GetOpaqueBounds() const;
  TBitmap* ToTBitmap() const;
  void CopyAlphaFromBrightness(const CBitmap32* other);
  // Nearest-pixel scaling; false, the bitmap as it was, without memory for the new pixels.
  bool Resize(int32_t width, int32_t height);

 private:
  CBitmap32() = default;
  void Allocate(int32_t width, int32_t height);
  // Frees the pixels: the bitmap is not valid and 0 x 0. Returns this bitmap.
  CBitmap32* Invalidate();
  void BackgroundSteps(bool removeBackground, bool smooth);

  bool m_valid = false;
  int32_t m_width = 0, m_height = 0;
  int32_t m_byteSize = 0;
  uint32_t* m_pixels = nullptr;
};

// Encodes 8-bit RGBA pixels (rows of width x 4 bytes, top row first) as a PNG: bit depth 8,
// colour type RGBA, no interlace. False, with a message on the debug console, when libpng fails.
bool Image_EncodePNG(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>* out);
// Encodes and writes the file into the save area; false when the name is refused or writing
// fails.
bool write_png_file(const char* name, const uint8_t* rgba, int32_t width, int32_t height);
