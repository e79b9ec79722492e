/*
 * Turns YUY2 frames into RGBA and keeps the latest for drawing. Receive sizes the buffer and
 * passes it to Video_ConvertYUY2, which clips each row to both buffers before ConvertPairs does
 * the arithmetic. CopyTo later hands the pixels to the drawing side.
 */
#include "runtime/extensions/video/video_convert.h"

#include <cstring>

namespace {

inline uint8_t Clamp(int32_t v) {
  v >>= 8;
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One row's pairs: plain arithmetic over the four bytes of each, which the compiler turns into
// vector code.
void ConvertPairs(const uint8_t* __restrict in, uint8_t* __restrict out, int64_t pairs) {
  for (int64_t p = 0; p < pairs; ++p) {
    // The 128 rounds the later shift by 8. With neutral chroma, Y = 235 gives 298 * 219 + 128 =
    // 65390, which shifts to 255.
    const int32_t y0 = 298 * (int32_t(in[4 * p]) - 16) + 128;
    const int32_t d = int32_t(in[4 * p + 1]) - 128;
    const int32_t y1 = 298 * (int32_t(in[4 * p + 2]) - 16) + 128;
    const int32_t e = int32_t(in[4 * p + 3]) - 128;
    const int32_t r = 409 * e, g = -100 * d - 208 * e, b = 516 * d;
    uint8_t* o = out + 8 * p;
    o[0] = Clamp(y0 + r);
    o[1] = Clamp(y0 + g);
    o[2] = Clamp(y0 + b);
    o[3] = 255;
    o[4] = Clamp(y1 + r);
    o[5] = Clamp(y1 + g);
    o[6] = Clamp(y1 + b);
    o[7] = 255;
  }
}

}  // namespace

void Video_ConvertYUY2(const uint8_t* sample, int64_t sampleLength, int32_t width, int32_t height, int32_t stride,
                       uint8_t* out, int64_t outSize) {
  if (!sample || !out || width <= 0 || height <= 0 || stride < 0) return;
  const int32_t pairs = width / 2;
  for (int32_t y = 0; y < height; ++y) {
    const int64_t rowAt = int64_t(y) * stride;
    const int64_t outAt = int64_t(y) * width * 4;
    // The pairs of this row that lie in the sample and in the output.
    int64_t n = pairs;
    // With 10 bytes left and 4 pairs wanted, 16 > 10 leaves 10 / 4 = 2 whole pairs.
    if (rowAt + 4 * n > sampleLength) n = sampleLength > rowAt ? (sampleLength - rowAt) / 4 : 0;
    if (outAt + 8 * n > outSize) n = outSize > outAt ? (outSize - outAt) / 8 : 0;
    ConvertPairs(sample + rowAt, out + outAt, n);
    if (n < pairs) return;  // the sample or the output ended
  }
}

void VideoFrameBuffer::Receive(const uint8_t* sample, int64_t length, int32_t width, int32_t height, int32_t stride) {
  const int64_t needed = width > 0 && height > 0 ? int64_t(width) * height * 4 : 0;
  // Only the byte count matters: 640x360 and 360x640 share a buffer.
  if (needed != size_) {
    MM_FREE(pixels_);
    pixels_ = needed ? static_cast<uint8_t*>(MM_ALLOC(uint64_t(needed), true)) : nullptr;
    size_ = needed;
  }
  if (pixels_) Video_ConvertYUY2(sample, length, width, height, stride, pixels_, size_);
}

void VideoFrameBuffer::CopyTo(uint8_t* destination, int32_t width, int32_t height) const {
  if (!destination || !pixels_ || width <= 0 || height <= 0) return;
  const int64_t want = int64_t(width) * height * 4;
  // The player's size may change between the caller reading it and this copy, so the smaller count
  // keeps both buffers within bounds.
  memcpy(destination, pixels_, size_t(want < size_ ? want : size_));
}
