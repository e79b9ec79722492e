// The data structures' codecs over zlib.
#include "runtime/ds/ds_codec.h"

#include <zlib.h>

#include "runtime/core/memory.h"

uint32_t DS_Crc32(const void* bytes, int64_t length) {
  if (length <= 0 || !bytes) return 0xFFFFFFFFu;
  // zlib's crc32 is the standard one (final inversion included); ours is its complement. Long
  // inputs go in pieces because zlib takes a 32-bit length.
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
