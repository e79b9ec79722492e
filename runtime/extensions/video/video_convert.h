// Video frames from packed YUY2 (two pixels in four bytes: Y0, U, Y1, V) to the 32-bit RGBA
// pixels of a surface, with the fixed-point BT.601 video-range conversion:
//   C = 298 (Y - 16), D = U - 128, E = V - 128
//   R = (C + 409 E + 128) / 256, G = (C - 100 D - 208 E + 128) / 256, B = (C + 516 D + 128) / 256
// each clamped to 0-255, alpha 255.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"

// Converts `height` rows of `width` pixels, rows `stride` bytes apart in the sample, into packed
// pixels (width x 4 bytes a row) in `out`. Nothing is read past the sample's `sampleLength`
// bytes nor written past `outSize` bytes: the conversion stops at the first pair of pixels that
// does not fit either.
void Video_ConvertYUY2(const uint8_t* sample, int64_t sampleLength, int32_t width, int32_t height, int32_t stride,
                       uint8_t* out, int64_t outSize);

// The newest frame as packed RGBA pixels. Its buffer holds exactly width x height x 4 bytes of the
// frame it was last given: a frame of another size makes it anew. Not locked (the player holds
// its lock around every call).
class VideoFrameBuffer {
 public:
  SW_ENGINE_ALLOC
  VideoFrameBuffer() = default;
  ~VideoFrameBuffer() { MM_FREE(pixels_); }
  VideoFrameBuffer(const VideoFrameBuffer&) = delete;
  VideoFrameBuffer& operator=(const VideoFrameBuffer&) = delete;

  // Converts a YUY2 frame of `length` bytes, rows `stride` bytes apart, into the buffer.
  void Receive(const uint8_t* sample, int64_t length, int32_t width, int32_t height, int32_t stride);
  // Copies min(width x height x 4, Size()) bytes into `destination`.
  void CopyTo(uint8_t* destination, int32_t width, int32_t height) const;
  int64_t Size() const { return size_; }
  const uint8_t* Pixels() const { return pixels_; }

 private:
  uint8_t* pixels_ = nullptr;
  int64_t size_ = 0;
};
