// Bounds-checked access to the loaded data image. Every reference inside the image is a u32
// offset from its first byte (the "F" of "FORM"), 0 meaning none; nothing read from the file is
// trusted until it has been checked against the image's size.
#pragma once
#include <cstdint>
#include <cstring>

inline uint32_t DataImage_Tag(const char tag[4]) {
  return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
         uint32_t(uint8_t(tag[3])) << 24;
}

// One chunk of the image: where its payload lies (offsets from the image start).
struct DataChunk {
  uint8_t* image;       // whole image (chunk readers resolve offsets against it)
  uint32_t imageSize;
  uint32_t tag;
  uint32_t start;       // offset of the first payload byte
  uint32_t length;      // payload length
  char name[5];         // the tag as text (NUL-terminated)

  uint8_t* Payload() const { return image + start; }
  uint32_t End() const { return start + length; }

  // Reads the u32 at a payload-relative position; false when it does not lie in the payload.
  bool ReadU32(uint32_t pos, uint32_t* out) const {
    if (pos > length || length - pos < 4) return false;
    memcpy(out, image + start + pos, 4);
    return true;
  }
  bool ReadI32(uint32_t pos, int32_t* out) const {
    uint32_t v;
    if (!ReadU32(pos, &v)) return false;
    *out = int32_t(v);
    return true;
  }
  bool ReadU64(uint32_t pos, uint64_t* out) const {
    if (pos > length || length - pos < 8) return false;
    memcpy(out, image + start + pos, 8);
    return true;
  }
};

// Whole-image reads (absolute offsets).
inline bool DataImage_InRange(uint32_t imageSize, uint32_t offset, uint32_t len) {
  return offset <= imageSize && imageSize - offset >= len;
}

inline bool DataImage_ReadU32(const uint8_t* image, uint32_t imageSize, uint32_t offset, uint32_t* out) {
  if (!DataImage_InRange(imageSize, offset, 4)) return false;
  memcpy(out, image + offset, 4);
  return true;
}

// The NUL-terminated text a string reference points at. *ok is false when the offset lies
// outside the image or the text runs off its end; a reference of 0 is none (null, ok).
inline const char* DataImage_String(const uint8_t* image, uint32_t imageSize, uint32_t offset, bool* ok) {
  *ok = true;
  if (offset == 0) return nullptr;
  if (offset >= imageSize || memchr(image + offset, 0, imageSize - offset) == nullptr) {
    *ok = false;
    return nullptr;
  }
  return reinterpret_cast<const char*>(image + offset);
}
