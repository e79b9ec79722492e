// A plain growable in-memory buffer with the typed read/write interface (tests).
#pragma once
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/files/buffer.h"

// A plain growable buffer with the typed read/write interface.
class MemBuffer : public IBuffer {
 public:
  std::vector<uint8_t> bytes;
  // Where the next read starts; writes append at the end and leave it alone. Reads keep it at or
  // below bytes.size(), so BytesLeft can't wrap.
  size_t pos = 0;
  // Any type not listed counts as 8 bytes, so a narrower one needs its own case before it is used.
  static size_t Width(int32_t type) {
    switch (type) {
      case eBuffer_S16: return 2;
      case eBuffer_U32:
      case eBuffer_S32:
      case eBuffer_F32: return 4;
      default: return 8;
    }
  }
  bool Write(int32_t type, const void* data) override {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + Width(type));
    return true;
  }
  bool Read(int32_t type, void* out) override {
    size_t w = Width(type);
    // A short read fails with pos and out untouched.
    if (pos + w > bytes.size()) return false;
    memcpy(out, bytes.data() + pos, w);
    pos += w;
    return true;
  }
  bool WriteString(const char* text) override {
    // Null is stored as the one-character string 04, which keeps it distinct from "" when read
    // back.
    const char* t = text ? text : "\x04";
    bytes.insert(bytes.end(), t, t + strlen(t) + 1);
    return true;
  }
  char* ReadString() override {
    auto end = std::find(bytes.begin() + long(pos), bytes.end(), uint8_t(0));
    if (end == bytes.end()) return nullptr;
    // With "ab" at pos 0, n is 2, three bytes are copied and pos becomes 3.
    size_t n = size_t(end - bytes.begin()) - pos;
    char* out = static_cast<char*>(MM_ALLOC(n + 1, false));
    memcpy(out, bytes.data() + pos, n + 1);
    pos += n + 1;
    return out;
  }
  uint64_t BytesLeft() const override { return bytes.size() - pos; }
  // T must be 4 or 8 bytes wide, since Write copies that many from v; the bits go in unconverted,
  // so a float works too.
  template <typename T>
  void Put(T v) {
    Write(sizeof(T) == 8 ? eBuffer_U64 : eBuffer_S32, &v);
  }
};
