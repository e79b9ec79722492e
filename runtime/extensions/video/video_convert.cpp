#include "runtime/extensions/video/video_convert.h"

#include <cstring>

namespace {

// The products of the conversion for every byte value, made once.
struct Tables {
  int32_t luma[256];    // 298 (Y - 16) + 128 (the rounding)
  int32_t redV[256];    // 409 E
  int32_t greenU[256];  // -100 D
  int32_t greenV[256];  // -208 E
  int32_t blueU[256];   // 516 D
  Tables() {
    for (int32_t i = 0; i < 256; ++i) {
      luma[i] = 298 * (i - 16) + 128;
      redV[i] = 409 * (i - 128);
      greenU[i] = -100 * (i - 128);
      greenV[i] = -208 * (i - 128);
      blueU[i] = 516 * (i - 128);
    }
  }
};
const Tables kTables;

inline uint8_t Clamp(int32_t v) {
  v >>= 8;
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline void Pixel(const Tables& t, int32_t c, int32_t r, int32_t g, int32_t b, uint8_t* out) {
  out[0] = Clamp(c + r);
  out[1] = Clamp(c + g);
  out[2] = Clamp(c + b);
  out[3] = 255;
}

}  // namespace

void Video_ConvertYUY2(const uint8_t* sample, int64_t sampleLength, int32_t width, int32_t height, int32_t stride,
                       uint8_t* out, int64_t outSize) {
  if (!sample || !out || width <= 0 || height <= 0 || stride < 0) return;
  const Tables& t = kTables;
  const int32_t pairs = width / 2;
  for (int32_t y = 0; y < height; ++y) {
    const int64_t rowAt = int64_t(y) * stride;
    const int64_t outAt = int64_t(y) * width * 4;
    // The pairs of this row that lie in the sample and in the output.
    int64_t n = pairs;
    if (rowAt + 4 * n > sampleLength) n = sampleLength > rowAt ? (sampleLength - rowAt) / 4 : 0;
    if (outAt + 8 * n > outSize) n = outSize > outAt ? (outSize - outAt) / 8 : 0;
    const uint8_t* in = sample + rowAt;
    uint8_t* o = out + outAt;
    for (int64_t p = 0; p < n; ++p, in += 4, o += 8) {
      const int32_t r = t.redV[in[3]], g = t.greenU[in[1]] + t.greenV[in[3]], b = t.blueU[in[1]];
      Pixel(t, t.luma[in[0]], r, g, b, o);
      Pixel(t, t.luma[in[2]], r, g, b, o + 4);
    }
    if (n < pairs) return;  // the sample or the output ended
  }
}

void VideoFrameBuffer::Receive(const uint8_t* sample, int64_t length, int32_t width, int32_t height, int32_t stride) {
  const int64_t needed = width > 0 && height > 0 ? int64_t(width) * height * 4 : 0;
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
  memcpy(destination, pixels_, size_t(want < size_ ? want : size_));
}
