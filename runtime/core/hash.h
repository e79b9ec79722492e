// Integer and text hashes of the engine's tables, and a few small helpers that go with them.
#pragma once
#include <cstddef>
#include <cstdint>

// (uint32)(1 - key * 0x61C8864F) == key * 0x9E3779B1 + 1 (mod 2^32).
inline uint32_t Hash_IntKey(int32_t key) { return 1u - uint32_t(key) * 0x61C8864Fu; }
inline uint32_t Hash_Int(int32_t key) { return Hash_IntKey(key); }
inline bool Hash_IntEquals(int32_t a, int32_t b) { return a == b; }
// Pointer keys: (key >> 8) + 1.
inline uint32_t Hash_PointerKey(const void* key) {
  return uint32_t((reinterpret_cast<uintptr_t>(key) >> 8) + 1);
}
// 64-bit keys: both halves folded through the integer hash.
inline uint32_t Hash_Int64Key(int64_t key) {
  uint64_t k = uint64_t(key);
  return Hash_IntKey(int32_t(uint32_t(k) ^ uint32_t(k >> 32) * 0x85EBCA6Bu));
}

// The smallest power of two >= x in 32-bit arithmetic: 0 gives 0, and anything above 2^31 wraps
// to 0.
inline uint32_t Util_NextPowerOfTwo(uint32_t x) {
  x -= 1;
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return x + 1;
}

// MurmurHash3, x86 32-bit variant.
uint32_t MurmurHash3_x86_32(const void* data, size_t len, uint32_t seed);
// MurmurHash3_x86_32 of the text's bytes (strlen), seed 0.
uint32_t Hash_String(const char* text);
// Equal byte for byte up to and including the terminator.
bool String_Equals(const char* a, const char* b);

// a when b <= 0 or 0 <= a < b; otherwise a wrapped into [0, b).
float Math_WrapFloat(float a, float b);
