// The runtime's own buffers for tests of the binary form of values: bytes are written into a
// grow buffer and read back from a buffer that ends where the data ends, as a loaded save does.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/files/buffers/buffer.h"

// A grow buffer without alignment padding.
inline std::unique_ptr<IBuffer> NewValueBuffer() {
  return std::make_unique<Buffer_Standard>(0, eBuffer_Grow, 1);
}

// The bytes written so far.
inline std::vector<uint8_t> UsedBytes(const IBuffer& b) {
  return std::vector<uint8_t>(b.Data(), b.Data() + b.UsedSize());
}

// Cuts the buffer to what was written and goes back to its start, ready to be read.
inline void EndAndRewind(IBuffer& b) {
  b.Resize(b.UsedSize());
  b.Seek(0, 0);
}

// A buffer holding exactly these bytes, positioned at the start.
inline std::unique_ptr<IBuffer> BufferOfBytes(const std::vector<uint8_t>& bytes) {
  auto b = NewValueBuffer();
  if (!bytes.empty()) b->WriteBytes(bytes.data(), int32_t(bytes.size()), 1);
  EndAndRewind(*b);
  return b;
}

// Appends one raw little-endian value (hand-made, possibly hostile, data).
template <typename T>
void Put(IBuffer& b, T value) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8);
  constexpr int32_t type = sizeof(T) == 1 ? eBuffer_U8 : sizeof(T) == 4 ? eBuffer_S32 : eBuffer_U64;
  b.Write(type, static_cast<const void*>(&value));
}
