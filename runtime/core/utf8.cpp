#include "runtime/core/utf8.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

uint32_t UTF8_DecodeChar(const char** cursor, Utf8Malformed policy) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(*cursor);
  const uint32_t lead = s[0];
  if (lead < 0x80) {
    if (lead) ++*cursor;
    return lead;
  }
  const int n = policy == Utf8Malformed::kLeadLength ? UTF8_LeadLength(uint8_t(lead))
                : lead >= 0xF0                       ? 4
                : lead >= 0xE0                       ? 3
                : lead >= 0xC0                       ? 2
                                                     : 1;
  if (n == 1) {
    ++*cursor;
    return lead;
  }
  uint32_t c = lead & (0x7Fu >> n);
  int i = 1;
  for (; i < n && s[i] != 0; ++i) c = (c << 6) | (s[i] & 0x3F);
  *cursor += i;
  // Bytes the terminator cut off read as zero bits under the lead-byte rule.
  if (policy == Utf8Malformed::kLeadLength) c <<= 6 * (n - i);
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
    continuation += UTF8_IsContinuation(*p);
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
    continuation += UTF8_IsContinuation(*p);
    ++p;
  }
  return (p - start) - continuation;
}

const char* UTF8_SkipAsciiExcept(const char* p, char a, char b) {
  auto stops = [a, b](char c) { return c == 0 || c == a || c == b || static_cast<unsigned char>(c) >= 0x80; };
#if !defined(SW_SANITIZE)
  // Aligned blocks never cross a page the terminator is not on.
#if defined(__SSE2__)
  while ((reinterpret_cast<uintptr_t>(p) & 15) != 0) {
    if (stops(*p)) return p;
    ++p;
  }
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), zero = _mm_setzero_si128();
  for (;;) {
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, zero));
    // The high bit of every byte at or above 0x80, and of every byte that stops the run.
    const int marked = _mm_movemask_epi8(_mm_or_si128(v, hit));
    if (marked != 0) return p + __builtin_ctz(unsigned(marked));
    p += 16;
  }
#else
  while ((reinterpret_cast<uintptr_t>(p) & 7) != 0) {
    if (stops(*p)) return p;
    ++p;
  }
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  auto zeroIn = [](uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  const uint64_t wa = kOnes * static_cast<unsigned char>(a), wb = kOnes * static_cast<unsigned char>(b);
  for (;;) {
    uint64_t w;
    memcpy(&w, p, 8);
    // Exact for the lowest byte marked (a false mark sits only above a true one), which is all
    // that is used.
    const uint64_t marked = (w & kHigh) | zeroIn(w) | zeroIn(w ^ wa) | zeroIn(w ^ wb);
    if (marked != 0) return p + (__builtin_ctzll(marked) >> 3);
    p += 8;
  }
#endif
#else
  while (!stops(*p)) ++p;
  return p;
#endif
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
}  // namespace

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
