// The data structures' codecs over zlib.
#include "runtime/ds/ds_codec.h"

#include <zlib.h>

#include <cstring>

#include "runtime/core/memory.h"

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
    // zlib's crc32 is the standard one (final inversion included); ours is its complement.
    // Long inputs go in pieces because zlib takes a 32-bit length.
    uLong crc = crc32(0L, Z_NULL, 0);
    auto* p = static_cast<const Bytef*>(bytes);
    while (length > 0) {
      uInt n = length > 0x40000000 ? 0x40000000u : uInt(length);
      crc = crc32(crc, p, n);
      p += n;
      length -= n;
    }
    return ~uint32_t(crc);
  }
  // Short inputs (map keys, mostly): zlib takes these a byte at a time, each step waiting on the
  // last; eight bytes per step through the slicing tables are several times faster.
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

namespace {
voidpf ZAlloc(voidpf, uInt items, uInt size) {
  return MemoryManager_Alloc(uint64_t(items) * size, __FILE__, __LINE__, true);
}
void ZFree(voidpf, voidpf p) { MemoryManager_Free(p); }
}  // namespace

int DS_Inflate(const uint8_t* input, size_t inputLength, size_t* consumed, DsInflateSink sink, void* user) {
  constexpr size_t kChunk = 16384;
  z_stream z{};
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  *consumed = 0;
  int rc = inflateInit(&z);
  if (rc != Z_OK) return rc;
  uint8_t out[kChunk];
  size_t offset = 0;
  int result = -3;  // input ran out before the end of the stream
  bool ended = false;
  while (!ended && offset < inputLength) {
    size_t take = inputLength - offset < kChunk ? inputLength - offset : kChunk;
    z.next_in = const_cast<Bytef*>(input + offset);
    z.avail_in = uInt(take);
    offset += take;
    do {
      z.next_out = out;
      z.avail_out = uInt(kChunk);
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc == Z_NEED_DICT) rc = Z_DATA_ERROR;
      if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
        result = rc;
        ended = true;
        break;
      }
      size_t produced = kChunk - z.avail_out;
      if (produced > 0 && !sink(user, out, produced)) {
        result = -1;
        ended = true;
        break;
      }
      if (rc == Z_STREAM_END) {
        result = 0;
        ended = true;
        break;
      }
      // Z_BUF_ERROR: no progress possible with this piece of input; take the next one.
      if (rc == Z_BUF_ERROR) break;
    } while (z.avail_out == 0);
  }
  *consumed = size_t(z.total_in);
  inflateEnd(&z);
  return result;
}
