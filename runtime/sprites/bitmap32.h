// CBitmap32: a 32-bit bitmap held in memory, one 0xAARRGGBB word a pixel, rows from the top,
// exactly `width` words a row. Frames of sprites made at run time keep their pixels in these; the
// collision code reads their alpha for masks and automatic bounding boxes.
#pragma once
#include <cstdint>

#include "runtime/core/memory.h"

class CBitmap32 {
 public:
  SW_ENGINE_ALLOC
  // A bitmap of the given size filled with one pixel value; sizes of 0 or below give an invalid
  // (empty) bitmap.
  CBitmap32(int32_t width, int32_t height, uint32_t fill);
  virtual ~CBitmap32();
  CBitmap32(const CBitmap32&) = delete;
  CBitmap32& operator=(const CBitmap32&) = delete;

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  bool IsValid() const { return m_valid; }
  uint32_t* Pixels() { return m_pixels; }
  const uint32_t* Pixels() const { return m_pixels; }
  uint32_t Pixel(int32_t x, int32_t y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
  void SetPixel(int32_t x, int32_t y, uint32_t argb) { m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = argb; }

  // The bounds of the pixels whose alpha is not 0 (inclusive). A valid bitmap without such a
  // pixel gives {width - 1, height - 1, 0, 0} (left above right); an invalid one all zeros.
  void GetOpaqueBounds(float out[4]) const;

 private:
  bool m_valid = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t* m_pixels = nullptr;
};
