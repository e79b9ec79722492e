/*
 * Hashes bytes and text, compares text and wraps floats; null hashes as zero-length text, yet
 * String_Equals matches it only with null.
 */
#include "runtime/core/hash.h"

#include <cmath>
#include <cstring>

namespace {
inline uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }
}  // namespace

uint32_t MurmurHash3_x86_32(const void* data, size_t len, uint32_t seed) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  const size_t nblocks = len / 4;
  const uint32_t c1 = 0xcc9e2d51u, c2 = 0x1b873593u;
  uint32_t h1 = seed;
  for (size_t i = 0; i < nblocks; ++i) {
    uint32_t k1;
    memcpy(&k1, bytes + i * 4, 4);  // little-endian block read
    k1 *= c1;
    k1 = Rotl32(k1, 15);
    k1 *= c2;
    h1 ^= k1;
    h1 = Rotl32(h1, 13);
    h1 = h1 * 5 + 0xe6546b64u;
  }
  const uint8_t* tail = bytes + nblocks * 4;
  uint32_t k1 = 0;
  // The 1 to 3 bytes after the last whole block: with len 7, bytes 4 to 6 fill the low 24 bits of
  // k1.
  switch (len & 3) {
    case 3: k1 ^= uint32_t(tail[2]) << 16; [[fallthrough]];
    case 2: k1 ^= uint32_t(tail[1]) << 8; [[fallthrough]];
    case 1:
      k1 ^= tail[0];
      k1 *= c1;
      k1 = Rotl32(k1, 15);
      k1 *= c2;
      h1 ^= k1;
  }
  h1 ^= uint32_t(len);
  h1 ^= h1 >> 16;
  h1 *= 0x85ebca6bu;
  h1 ^= h1 >> 13;
  h1 *= 0xc2b2ae35u;
  h1 ^= h1 >> 16;
  return h1;
}

uint32_t Hash_String(const char* text) {
  if (!text) return MurmurHash3_x86_32("", 0, 0);
  return MurmurHash3_x86_32(text, strlen(text), 0);
}

bool String_Equals(const char* a, const char* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return strcmp(a, b) == 0;
}

// The inner fmod keeps the sign of a, hence the added b: -30 with 360 gives 330. The outer fmod
// brings 370 + 0 style sums back: a = 370 gives 10 + 360, then 10.
float Math_WrapFloat(float a, float b) {
  if (b <= 0.0f || (a >= 0.0f && a < b)) return a;
  return std::fmod(std::fmod(a, b) + b, b);
}
