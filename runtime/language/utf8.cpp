#include "runtime/language/utf8.h"

#include <cstring>

#include "runtime/language/case_table.h"

uint32_t UTF8_PeekChar(const char* p) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
  int n = UTF8_SequenceLength(p);
  // Bytes missing from a cut-off sequence decode as zero bits.
  uint32_t b1 = n > 1 ? s[1] : 0, b2 = n > 2 ? s[2] : 0, b3 = n > 3 ? s[3] : 0;
  switch (UTF8_LeadLength(s[0])) {
    case 1:
      return s[0];
    case 2:
      return (uint32_t(s[0] & 0x1F) << 6) | (b1 & 0x3F);
    case 3:
      return (uint32_t(s[0] & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
    default:
      return (uint32_t(s[0] & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
  }
}

uint32_t UTF8_DecodeChar(const char** cursor) {
  uint32_t c = UTF8_PeekChar(*cursor);
  *cursor += UTF8_SequenceLength(*cursor);
  return c;
}

void UTF8_EncodeChar(char** cursor, uint32_t c) {
  unsigned char* p = reinterpret_cast<unsigned char*>(*cursor);
  if (c < 0x80) {
    *p++ = static_cast<unsigned char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<unsigned char>(0xE0 | ((c >> 12) & 0x0F));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<unsigned char>(0xF0 | ((c >> 18) & 0x07));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  *cursor = reinterpret_cast<char*>(p);
}

int64_t UTF8_Length(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int64_t continuation = 0;
  const unsigned char* start = p;
  // Byte by byte up to an 8-byte boundary, then a word at a time until a word holds a zero.
  while ((reinterpret_cast<uintptr_t>(p) & 7) != 0) {
    if (*p == 0) return (p - start) - continuation;
    continuation += (*p & 0xC0) == 0x80;
    ++p;
  }
#if !defined(SW_SANITIZE)
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  for (;;) {
    uint64_t w;
    memcpy(&w, p, 8);  // aligned: the word never crosses a page the terminator is not on
    if (((w - kOnes) & ~w & kHigh) != 0) break;
    // A byte is a continuation byte when bit 7 is set and bit 6 clear.
    uint64_t cont = (w & ~(w << 1)) & kHigh;
    continuation += int64_t(((cont >> 7) * kOnes) >> 56);
    p += 8;
  }
#endif
  while (*p) {
    continuation += (*p & 0xC0) == 0x80;
    ++p;
  }
  return (p - start) - continuation;
}

int UTF8_CompareN(const char* a, const char* b, int n) {
  if (n < 1) n = 1;
  for (int i = 0; i < n; ++i) {
    if (*a == '\0' && *b == '\0') return 0;
    uint32_t ca = UTF8_DecodeChar(&a), cb = UTF8_DecodeChar(&b);
    if (ca != cb) return int(ca) - int(cb);
  }
  return 0;
}

int UTF8_CompareNoCase(const char* a, const char* b) {
  for (;;) {
    if (*a == '\0') return *b == '\0' ? 0 : -int(UTF8_PeekChar(b));
    uint32_t ca = UTF8_DecodeChar(&a), cb = UTF8_DecodeChar(&b);
    if (Case_ToLower(ca & 0xFFFF) != Case_ToLower(cb & 0xFFFF)) return int(ca) - int(cb);
  }
}

const char* UTF8_FindLastOfTwo(const char* text, uint32_t c1, uint32_t c2) {
  const char* p = text + strlen(text);
  while (p > text) {
    --p;
    while (p > text && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) --p;
    uint32_t c = UTF8_PeekChar(p);
    if (c == c1 || c == c2) return p;
  }
  return nullptr;
}

bool UTF8_IsWhitespace(const char* p) {
  uint32_t c = UTF8_PeekChar(p);
  if (c == 0) return false;
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20) return true;
  if (c < 0x85) return false;
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x2060:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200D;
  }
}

const char* UTF8_Skip(const char* p, int64_t n) {
  while (n > 0 && *p) {
    p += UTF8_SequenceLength(p);
    --n;
  }
  return p;
}

namespace {
// From the sequence start p, the first sequence start at or after q (q <= the terminator):
// runs of ASCII go a word at a time, everything else by the lead-byte rule.
inline const char* AdvanceToward(const char* p, const char* q) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte order of the word scan");
  while (p < q) {
    if (q - p >= 8) {
      uint64_t w;
      memcpy(&w, p, 8);
      uint64_t high = w & 0x8080808080808080ull;
      if (high == 0) {
        p += 8;
        continue;
      }
      int ascii = __builtin_ctzll(high) >> 3;  // ASCII bytes before the first other byte
      if (ascii > 0) {
        p += ascii;
        continue;
      }
    }
    int n = UTF8_SequenceLength(p);
    p += n > 0 ? n : 1;
  }
  return p;
}
}  // namespace

// A sequence start in [p, q], as late as a local test finds one: a position whose three
// preceding bytes are ASCII and lie at or after p is a start, because the walk from p steps at
// most 4 bytes and so lands somewhere in those four positions, and ASCII steps one byte at a
// time. Falls back to p.
inline const char* SyncPoint(const char* p, const char* q) {
  for (const char* z = q; z - p >= 3; --z) {
    if (((static_cast<unsigned char>(z[-1]) | static_cast<unsigned char>(z[-2]) |
          static_cast<unsigned char>(z[-3])) &
         0x80) == 0)
      return z;
  }
  return p;
}

// memcmp(a, b, n) == 0, without a library call for the short needles searches mostly use.
inline bool BytesEqual(const char* a, const char* b, size_t n) {
  if (n > 16) return memcmp(a, b, n) == 0;
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

const char* UTF8_FindAtSequenceStart(const char* p, const char* end, const char* sub, size_t n) {
  // p stays on a sequence start; from is where the byte-wise search goes on. Only a full
  // byte-wise match is checked against the walk.
  const unsigned char first = static_cast<unsigned char>(sub[0]);
  const char* from = p;
  while (end - from >= ptrdiff_t(n)) {
    const char* last = end - n;  // the last place a match can start
    const char* q = static_cast<const char*>(memchr(from, first, size_t(last - from) + 1));
    if (q == nullptr) return nullptr;
    // The second and last bytes filter most candidates before the full comparison.
    if (n == 1 || (q[1] == sub[1] && q[n - 1] == sub[n - 1] && BytesEqual(q + 2, sub + 2, n - 2))) {
      p = AdvanceToward(SyncPoint(p, q), q);
      if (p == q) return q;
    }
    from = q + 1;
  }
  return nullptr;
}
