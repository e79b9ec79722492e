// The engine's compressed texture-page format. A "fioq" file is a 12-byte header (magic, u16
// width, u16 height, u32 not read) and a stream of ops that ends when width x height pixels are
// made; a "2zoq" file has the same header with the unpacked size at byte 8, then one bzip2
// stream that unpacks to a whole "fioq" file. It resembles the published QOI format but is not
// it: reversed magic, 16-bit sizes, unbiased small deltas, its own index hash, no end marker.
//
// Hostile input: the inner header must agree with the outer one, the unpacked size is capped by
// what width x height pixels can take, runs are clipped at the last pixel, and decoding stops at
// the end of the input (the pixels not reached stay transparent black).
#include <bzlib.h>

#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/graphics/images/image_decode.h"

namespace {

constexpr uint32_t kHeader = 12;
// The longest op is 5 bytes (an RGBA literal) and makes one pixel.
constexpr uint64_t kMaxOpBytesPerPixel = 5;

uint32_t U32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
int U16(const uint8_t* p) { return p[0] | p[1] << 8; }

// A two's-complement value of `bits` bits.
int Signed(int value, int bits) {
  int sign = 1 << (bits - 1);
  return (value & (sign - 1)) - (value & sign);
}

void RunOps(const uint8_t* ops, const uint8_t* end, uint32_t* out, size_t count) {
  uint8_t px[4] = {0, 0, 0, 255};
  uint8_t index[64][4];
  memset(index, 0, sizeof index);
  size_t written = 0;
  auto Store = [&] {
    memcpy(index[(px[0] ^ px[1] ^ px[2] ^ px[3]) & 63], px, 4);
    memcpy(&out[written++], px, 4);
  };
  while (written < count && ops < end) {
    const uint8_t op = *ops++;
    if ((op & 0xC0) == 0x00) {  // index
      memcpy(px, index[op & 63], 4);
      memcpy(&out[written++], px, 4);
    } else if ((op & 0xC0) == 0x40) {  // run, long run
      size_t n;
      if ((op & 0x20) == 0) {
        n = size_t(op & 31) + 1;
      } else {
        if (ops >= end) break;
        n = ((size_t(op & 31) << 8) | *ops++) + 33;
      }
      if (n > count - written) n = count - written;
      uint32_t word;
      memcpy(&word, px, 4);
      for (size_t i = 0; i < n; ++i) out[written + i] = word;
      written += n;
    } else if ((op & 0xC0) == 0x80) {  // 10rrggbb
      px[0] = uint8_t(px[0] + Signed(op >> 4, 2));
      px[1] = uint8_t(px[1] + Signed(op >> 2, 2));
      px[2] = uint8_t(px[2] + Signed(op, 2));
      Store();
    } else if ((op & 0xE0) == 0xC0) {  // 110rrrrr ggggbbbb
      if (ops >= end) break;
      const uint8_t b = *ops++;
      px[0] = uint8_t(px[0] + Signed(op, 5));
      px[1] = uint8_t(px[1] + Signed(b >> 4, 4));
      px[2] = uint8_t(px[2] + Signed(b, 4));
      Store();
    } else if ((op & 0xF0) == 0xE0) {  // 1110rrrr rgggggbb bbbaaaaa
      if (end - ops < 2) break;
      const uint8_t b1 = ops[0], b2 = ops[1];
      ops += 2;
      px[0] = uint8_t(px[0] + Signed(((op & 15) << 1) | (b1 >> 7), 5));
      px[1] = uint8_t(px[1] + Signed(b1 >> 2, 5));
      px[2] = uint8_t(px[2] + Signed(((b1 & 3) << 3) | (b2 >> 5), 5));
      px[3] = uint8_t(px[3] + Signed(b2, 5));
      Store();
    } else {  // 1111RGBA
      const int n = __builtin_popcount(op & 15);
      if (end - ops < n) break;
      for (int c = 0; c < 4; ++c)
        if (op & (8 >> c)) px[c] = *ops++;
      Store();
    }
  }
}

}  // namespace

bool ReadQOI_Info(const uint8_t* bytes, uint32_t length, int* width, int* height) {
  if (!bytes || length < kHeader) return false;
  *width = U16(bytes + 4);
  *height = U16(bytes + 6);
  return true;
}

uint8_t* ReadQOI(const uint8_t* bytes, uint32_t length, int* width, int* height) {
  if (!bytes || length < kHeader) return nullptr;
  const uint32_t magic = U32(bytes);
  if (magic != kImageMagicQoi && magic != kImageMagicQoiBz2) return nullptr;
  const int w = U16(bytes + 4), h = U16(bytes + 6);
  const size_t count = size_t(w) * size_t(h);
  if (w == 0 || h == 0 || int64_t(count) > kImageMaxPixels) return nullptr;

  const uint8_t* file = bytes;
  uint32_t fileLength = length;
  uint8_t* unpacked = nullptr;
  if (magic == kImageMagicQoiBz2) {
    // The unpacked file can be no longer than its header and one 5-byte op a pixel.
    const uint64_t size = U32(bytes + 8);
    if (size < kHeader || size > kHeader + kMaxOpBytesPerPixel * count) return nullptr;
    unpacked = static_cast<uint8_t*>(MM_ALLOC(size, false));
    if (!unpacked) return nullptr;
    unsigned int got = unsigned(size);
    int rc = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(unpacked), &got,
                                        const_cast<char*>(reinterpret_cast<const char*>(bytes + kHeader)),
                                        length - kHeader, 1, 0);
    if (rc != BZ_OK || got < kHeader) {
      MM_FREE(unpacked);
      return nullptr;
    }
    file = unpacked;
    fileLength = got;
  }
  // The header being decoded must be a "fioq" header of the same size.
  if (U32(file) != kImageMagicQoi || U16(file + 4) != w || U16(file + 6) != h) {
    MM_FREE(unpacked);
    return nullptr;
  }
  auto* out = static_cast<uint32_t*>(MM_ALLOC(count * 4, true));
  if (out) RunOps(file + kHeader, file + fileLength, out, count);
  MM_FREE(unpacked);
  if (!out) return nullptr;
  *width = w;
  *height = h;
  return reinterpret_cast<uint8_t*>(out);
}

void ReadQOI_Free(uint8_t* pixels) { MM_FREE(pixels); }
