/*
 * Allocates and fills the pixel block, frees it on destruction, and finds the box of pixels whose
 * alpha is not zero; a width or height of zero or less allocates nothing.
 */
#include "runtime/sprites/bitmap32.h"

CBitmap32::CBitmap32(int32_t width, int32_t height, uint32_t fill) {
  if (width <= 0 || height <= 0) return;
  size_t n = size_t(width) * size_t(height);
  m_pixels = static_cast<uint32_t*>(MM_ALLOC(n * sizeof(uint32_t), false));
  for (size_t i = 0; i < n; ++i) m_pixels[i] = fill;
  m_width = width;
  m_height = height;
  m_valid = true;
}

CBitmap32::~CBitmap32() { MM_FREE(m_pixels); }

void CBitmap32::GetOpaqueBounds(float out[4]) const {
  out[0] = out[1] = out[2] = out[3] = 0;
  if (!m_valid) return;
  // The box starts inside out so any hit pulls it in; edges are inclusive, so one hit at (2, 1)
  // gives 2, 1, 2, 1.
  int32_t left = m_width - 1, top = m_height - 1, right = 0, bottom = 0;
  for (int32_t y = 0; y < m_height; ++y) {
    const uint32_t* row = m_pixels + size_t(y) * size_t(m_width);
    for (int32_t x = 0; x < m_width; ++x) {
      if ((row[x] >> 24) == 0) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  out[0] = float(left);
  out[1] = float(top);
  out[2] = float(right);
  out[3] = float(bottom);
}
