/*
 * Computes CRC-32, MD5 and SHA-1 values and converts bytes to and from base64. The CRC functions
 * keep nothing between calls: the register is passed in and returned. MD5 and SHA-1 work on a
 * context the caller holds, with the running state, a bit count and a 64-byte block for input that
 * has not filled a block yet. For both the order is init, updates in pieces of whatever size,
 * final, then the hex text. Base64 encoding and decoding share one alphabet, from which the decode
 * table is built at compile time.
 */
#include "runtime/files/digest.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "runtime/code/error.h"

// ---- CRC-32 -----------------------------------------------------------------------------------
// zlib's crc32 is the standard CRC (preset and final inversion); ours is its complement, and a
// register is carried on by inverting it back into zlib's form.

uint32_t CRC32_Continue(uint32_t crc, const void* bytes, int32_t length) {
  // Null or empty input leaves the register as it was. A starting register of 0xFFFFFFFF inverts
  // to 0, zlib's own start value, so "123456789" gives 0x340BC6D9, the complement of the usual
  // 0xCBF43926.
  if (length <= 0 || !bytes) return crc;
  return ~uint32_t(crc32(~crc & 0xFFFFFFFFu, static_cast<const Bytef*>(bytes), uInt(length)));
}

uint32_t CRC32_Update(const void* bytes, int32_t length) {
  return CRC32_Continue(0xFFFFFFFFu, bytes, length);
}

// Null and "" both give the untouched start value 0xFFFFFFFF. The terminating NUL is not hashed.
uint32_t CRC32_String(const char* text) {
  if (!text) return 0xFFFFFFFFu;
  size_t n = strlen(text);
  uint32_t crc = 0xFFFFFFFFu;
  // Texts longer than 2 GiB go through in pieces.
  while (n > 0) {
    // CRC32_Continue takes a signed length and ignores one that is not positive, so a piece must
    // stay below 2^31.
    int32_t piece = n > 0x40000000u ? 0x40000000 : int32_t(n);
    crc = CRC32_Continue(crc, text, piece);
    text += piece;
    n -= size_t(piece);
  }
  return crc;
}

// ---- MD5 (RFC 1321) ---------------------------------------------------------------------------

namespace {
// n must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit value.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Assembled byte by byte, so the block needs no alignment and the host's byte order does not
// matter.
inline uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t LoadBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// floor(abs(sin(i + 1)) * 2^32)
constexpr uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Four shifts per round, used in turn: step 21 is in round 1 with 21 & 3 = 1, so it takes entry 5,
// a shift of 9.
constexpr int kMd5Shift[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

void Md5Transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = LoadLE32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    // Each round of 16 steps has its own mixing function and visits the message words in its own
    // order. Round 1 starts at i = 16 with word (5 * 16 + 1) & 15 = 1, then takes word 6.
    switch (i >> 4) {
      case 0: f = (b & c) | (~b & d); g = i; break;
      case 1: f = (d & b) | (~d & c); g = (5 * i + 1) & 15; break;
      case 2: f = b ^ c ^ d; g = (3 * i + 5) & 15; break;
      default: f = c ^ (b | ~d); g = (7 * i) & 15; break;
    }
    uint32_t t = d;
    d = c;
    c = b;
    // b still holds its old value here, and a is replaced only afterwards, because this sum needs
    // both.
    b = b + Rotl(a + f + kMd5K[i] + m[g], kMd5Shift[(i >> 4) * 4 + (i & 3)]);
    a = t;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}
}  // namespace

void MD5_Init(MD5Context* c) {
  c->bitCount[0] = c->bitCount[1] = 0;
  c->state[0] = 0x67452301;
  c->state[1] = 0xEFCDAB89;
  c->state[2] = 0x98BADCFE;
  c->state[3] = 0x10325476;
}

void MD5_Update(MD5Context* c, const void* bytes, uint32_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  // Bytes already waiting in the block: the bit count divided by 8, modulo 64.
  uint32_t index = (c->bitCount[0] >> 3) & 63;
  uint32_t low = c->bitCount[0] + (length << 3);
  // A sum smaller than the old count means the low word wrapped, so one is carried. The three bits
  // that length << 3 drops are added to the high word below: 0x20000000 bytes add 0 to the low
  // word and 1 to the high one.
  if (low < c->bitCount[0]) ++c->bitCount[1];
  c->bitCount[0] = low;
  c->bitCount[1] += length >> 29;
  // Whole blocks straight from the input once the held part is filled.
  if (index) {
    uint32_t take = 64 - index < length ? 64 - index : length;
    memcpy(c->block + index, in, take);
    in += take;
    length -= take;
    index += take;
    // The input ran out before the block was full, so it must not be hashed yet.
    if (index < 64) return;
    Md5Transform(c->state, c->block);
  }
  for (; length >= 64; in += 64, length -= 64) Md5Transform(c->state, in);
  // The rest, 0 to 63 bytes, waits at the front of the block. With 60 bytes held and 10 coming in,
  // 4 complete the block and 6 land here.
  memcpy(c->block, in, length);
}

void MD5_Final(MD5Context* c) {
  // The count is saved first, since the padding goes through MD5_Update and would change it. For
  // the same reason this runs once per MD5_Init: a second call would hash further padding into the
  // state.
  uint8_t bits[8];
  for (int i = 0; i < 4; ++i) {
    bits[i] = uint8_t(c->bitCount[0] >> (8 * i));
    bits[4 + i] = uint8_t(c->bitCount[1] >> (8 * i));
  }
  uint32_t index = (c->bitCount[0] >> 3) & 63;
  static const uint8_t kPad[64] = {0x80};
  // Pads to 56 modulo 64, leaving exactly the 8 bytes of the count to complete a block. At least
  // one byte is needed for the 0x80: 55 held bytes take 1, while 56 take 64, the whole of kPad.
  MD5_Update(c, kPad, index < 56 ? 56 - index : 120 - index);
  MD5_Update(c, bits, 8);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) c->digest[4 * i + k] = uint8_t(c->state[i] >> (8 * k));
}

void MD5_HexDigest(const MD5Context* c, char out[33]) {
  // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands in
  // out[32].
  for (int i = 0; i < 16; ++i) snprintf(out + 2 * i, 3, "%02x", c->digest[i]);
}

// ---- SHA-1 (FIPS 180-1) -----------------------------------------------------------------------

namespace {
// Folds the full block into the state and resets blockIndex, which SHA1_Update and SHA1_Final rely
// on to start filling from the front again.
void Sha1Transform(SHA1Context* c) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) w[t] = LoadBE32(c->block + 4 * t);
  for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = c->state[0], b = c->state[1], d0 = c->state[2], d = c->state[3], e = c->state[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & d0) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ d0 ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & d0) | (b & d) | (d0 & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ d0 ^ d;
      k = 0xCA62C1D6;
    }
    uint32_t tmp = Rotl(a, 5) + f + e + w[t] + k;
    e = d;
    d = d0;
    d0 = Rotl(b, 30);
    b = a;
    a = tmp;
  }
  c->state[0] += a;
  c->state[1] += b;
  c->state[2] += d0;
  c->state[3] += d;
  c->state[4] += e;
  c->blockIndex = 0;
}
}  // namespace

void SHA1_Init(SHA1Context* c) {
  c->state[0] = 0x67452301;
  c->state[1] = 0xEFCDAB89;
  c->state[2] = 0x98BADCFE;
  c->state[3] = 0x10325476;
  c->state[4] = 0xC3D2E1F0;
  c->lengthLow = c->lengthHigh = 0;
  c->blockIndex = 0;
  c->computed = 0;
  c->corrupted = 0;
}

void SHA1_Update(SHA1Context* c, const void* bytes, uint32_t length) {
  // An empty update is accepted even after SHA1_Final; a longer one then marks the context
  // corrupted, and SHA1_Final returns false until SHA1_Init.
  if (length == 0) return;
  if (c->computed || c->corrupted) {
    c->corrupted = 1;
    return;
  }
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  while (length > 0) {
    uint32_t take = 64 - uint32_t(c->blockIndex);
    if (take > length) take = length;
    // The bit length must not pass 2^64.
    uint32_t add = take << 3;
    uint32_t low = c->lengthLow + add;
    // The high word is raised only when the low one wraps; if it comes back to 0, the count has
    // passed 64 bits.
    if (low < c->lengthLow && ++c->lengthHigh == 0) {
      c->corrupted = 1;
      return;
    }
    c->lengthLow = low;
    memcpy(c->block + c->blockIndex, in, take);
    c->blockIndex += int32_t(take);
    in += take;
    length -= take;
    // Hashing as soon as the block fills keeps blockIndex at 0 to 63 between calls, so SHA1_Final
    // has room for its 0x80.
    if (c->blockIndex == 64) Sha1Transform(c);
  }
}

bool SHA1_Final(SHA1Context* c) {
  if (c->corrupted) return false;
  if (c->computed) return true;
  c->block[c->blockIndex++] = 0x80;
  // The length needs the last 8 bytes. With 55 held bytes the marker ends at 56 and one block is
  // enough; with 56 it ends at 57, so this block is zero-filled and hashed and the length goes
  // into another.
  if (c->blockIndex > 56) {
    memset(c->block + c->blockIndex, 0, size_t(64 - c->blockIndex));
    Sha1Transform(c);
  }
  memset(c->block + c->blockIndex, 0, size_t(56 - c->blockIndex));
  for (int i = 0; i < 4; ++i) {
    c->block[56 + i] = uint8_t(c->lengthHigh >> (24 - 8 * i));
    c->block[60 + i] = uint8_t(c->lengthLow >> (24 - 8 * i));
  }
  Sha1Transform(c);
  // The digest stays in the state; the held input and its length are cleared. A repeated call
  // returns true without hashing again.
  memset(c->block, 0, sizeof c->block);
  c->lengthLow = c->lengthHigh = 0;
  c->computed = 1;
  return true;
}

void SHA1_HexDigest(const SHA1Context* c, char out[41]) {
  for (int i = 0; i < 5; ++i) snprintf(out + 8 * i, 9, "%08x", c->state[i]);
}

// ---- base64 -----------------------------------------------------------------------------------

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1 (the NUL and '=' included).
struct DecodeTable {
  int8_t v[256];
  constexpr DecodeTable() : v() {
    // Everything starts as invalid; an entry left at 0 would decode as 'A'.
    for (int i = 0; i < 256; ++i) v[i] = -1;
    for (int i = 0; i < 64; ++i) v[uint8_t(kAlphabet[i])] = int8_t(i);
  }
};
constexpr DecodeTable kDecode;
}  // namespace

void Base64_Encode(const void* bytes, int32_t length, char* out, int32_t room) {
  if (length < 0) length = 0;
  int64_t need = Base64_EncodedLength(length);
  // The extra byte is for the NUL. When the room is too small, nothing is written to out.
  if (need + 1 > room) {
    Error_Report(
        "base64_encode:: error too small a buffer passed in to base64_encode, encoded size %d, "
        "buffer size %d\n",
        int32_t(need), room);
    return;
  }
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  char* o = out;
  int32_t i = 0;
  for (; i + 3 <= length; i += 3) {
    uint32_t g = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
    *o++ = kAlphabet[g >> 18];
    *o++ = kAlphabet[(g >> 12) & 63];
    *o++ = kAlphabet[(g >> 6) & 63];
    *o++ = kAlphabet[g & 63];
  }
  // One or two bytes remain, with zero bits in place of the others: "M" (0x4D) gives indices 19
  // and 16, so "TQ==".
  if (int32_t left = length - i) {
    uint32_t g = uint32_t(in[i]) << 16 | (left == 2 ? uint32_t(in[i + 1]) << 8 : 0);
    *o++ = kAlphabet[g >> 18];
    *o++ = kAlphabet[(g >> 12) & 63];
    *o++ = left == 2 ? kAlphabet[(g >> 6) & 63] : '=';
    *o++ = '=';
  }
  *o = 0;
}

int32_t Base64_DecodedLength(const char* text) {
  if (!text) return -1;
  size_t length = strlen(text);
  if (length == 0) return -1;
  if (length > 0x7FFFFFF0u) length = 0x7FFFFFF0u;  // results stay within 32 bits
  size_t rounded = (length + 3) & ~size_t(3);
  // Text is not empty here, so rounded is at least 4. Groups before the last count as 3 bytes each
  // without being looked at; the last gives one byte per valid character after its first, so
  // "TWFuTQ==" gives 3 + 1 = 4.
  size_t last = rounded - 4;
  int32_t tail = 0;
  for (size_t k = last + 1; k < rounded && k < length && kDecode.v[uint8_t(text[k])] >= 0; ++k)
    ++tail;
  return int32_t(last / 4 * 3) + tail;
}

int32_t Base64_Decode(const char* text, int32_t room, uint8_t* out, bool terminate) {
  if (!text || !out || room <= 0) return 0;
  int32_t limit = terminate ? room - 1 : room;
  int32_t written = 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  for (;;) {
    int k = 0;
    uint32_t g = 0;
    // Stops at the first character outside the alphabet, so the NUL ends the reading and nothing
    // behind it is touched.
    for (; k < 4; ++k) {
      int8_t v = kDecode.v[p[k]];
      if (v < 0) break;
      g |= uint32_t(v) << (18 - 6 * k);
    }
    // Two characters carry one whole byte and three carry two; a single one has only 6 bits and
    // gives none.
    int bytes = k == 4 ? 3 : (k >= 2 ? k - 1 : 0);
    for (int b = 0; b < bytes && written < limit; ++b) out[written++] = uint8_t(g >> (16 - 8 * b));
    if (k < 4 || written >= limit) break;
    p += 4;
  }
  // limit kept one byte back for this NUL, which the returned count leaves out.
  if (terminate) out[written] = 0;
  return written;
}
