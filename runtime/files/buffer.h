// The least of a binary buffer that the binary form of values needs: typed reads and writes at
// the buffer's position (aligned by the buffer). The buffer module provides the real buffers.
#pragma once
#include <cstdint>

enum : int32_t {
  eBuffer_S16 = 4,
  eBuffer_U32 = 5,
  eBuffer_S32 = 6,
  eBuffer_F32 = 8,
  eBuffer_F64 = 9,
  eBuffer_Text = 11,
  eBuffer_U64 = 12,
};

class IBuffer {
 public:
  virtual ~IBuffer() = default;
  // data points at one value of the type's width (2, 4, 4, 4, 8 or 8 bytes). False when the
  // value does not fit (a fixed buffer that is full).
  virtual bool Write(int32_t type, const void* data) = 0;
  // Reads one value of the type's width into out. False, out untouched, past the end.
  virtual bool Read(int32_t type, void* out) = 0;
  // NUL-terminated text; a null text is written as the one-character text 0x04.
  virtual bool WriteString(const char* text) = 0;
  // A new memory-manager copy of the next NUL-terminated text, or null when none is left.
  virtual char* ReadString() = 0;
  // Bytes between the read position and the end; readers bound counts from hostile data by it.
  virtual uint64_t BytesLeft() const = 0;
};
