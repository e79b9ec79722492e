// The map keys' CRC-32.
#include "runtime/ds/ds_codec.h"

#include <cstring>

#include "runtime/files/digest.h"

namespace {
// Slicing tables of the reflected polynomial: table[0] is the classic byte table, table[k]
// advances a byte through k more zero bytes.
struct CrcTables {
  uint32_t t[8][256];
  CrcTables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (int k = 1; k < 8; ++k)
      for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
};
const CrcTables kCrc;
}  // namespace

uint32_t DS_Crc32(const void* bytes, int64_t length) {
  if (length <= 0 || !bytes) return 0xFFFFFFFFu;
  if (length >= 64) {
    // The files area's CRC (zlib's underneath) is the fastest for long inputs; it takes a 32-bit
    // length, so longer ones go in pieces.
    auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    while (length > 0) {
      int32_t n = length > 0x40000000 ? 0x40000000 : int32_t(length);
      crc = CRC32_Continue(crc, p, n);
      p += n;
      length -= n;
    }
    return crc;
  }
  // Short inputs (map keys, mostly): the files area's CRC takes these a byte at a time, each step
  // waiting on the last; eight bytes per step through the slicing tables are several times faster.
  const auto& t = kCrc.t;
  auto* p = static_cast<const uint8_t*>(bytes);
  uint32_t c = 0xFFFFFFFFu;
  for (; length >= 8; p += 8, length -= 8) {
    uint64_t w;
    memcpy(&w, p, 8);
    w ^= c;
    c = t[7][w & 0xFF] ^ t[6][(w >> 8) & 0xFF] ^ t[5][(w >> 16) & 0xFF] ^ t[4][(w >> 24) & 0xFF] ^
        t[3][(w >> 32) & 0xFF] ^ t[2][(w >> 40) & 0xFF] ^ t[1][(w >> 48) & 0xFF] ^ t[0][w >> 56];
  }
  if (length >= 4) {
    uint32_t w;
    memcpy(&w, p, 4);
    c ^= w;
    c = t[3][c & 0xFF] ^ t[2][(c >> 8) & 0xFF] ^ t[1][(c >> 16) & 0xFF] ^ t[0][c >> 24];
    p += 4;
    length -= 4;
  }
  for (; length > 0; ++p, --length) c = (c >> 8) ^ t[0][(c ^ *p) & 0xFF];
  return c;
}
