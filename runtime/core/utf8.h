// UTF-8 over NUL-terminated text: the runtime's one decoder and encoder, and the walks built on
// them. Nothing here validates: any byte sequence without an inner NUL is text, and no walk ever
// steps over the terminator. Well-formed text reads the same whichever way malformed sequences
// are read (Utf8Malformed); overlong forms and surrogates are not malformed here, they decode to
// the value their bits give.
//
// Plain functions of their arguments: any thread.
#pragma once
#include <cstddef>
#include <cstdint>

// How the decoder reads a malformed sequence.
enum class Utf8Malformed : uint8_t {
  // The length comes from the lead byte alone (UTF8_LeadLength): a stray continuation byte leads
  // a sequence of two (0x80..0x9F) or three (0xA0..0xBF) bytes, 0xF8..0xFF lead three, and the
  // bytes after the lead are taken whatever they are. A sequence the terminator cuts short ends
  // there and its missing bytes read as zero bits. The string builtins walk text this way.
  kLeadLength,
  // A byte 0x80..0xBF stands alone as its own value, 0xF0..0xFF lead four bytes, and a sequence
  // the terminator cuts short gives the bits read so far. The script value conversions and the
  // interpreter's source positions read text this way.
  kByteAlone,
};

// True for a continuation byte (10xxxxxx), which never starts a sequence of well-formed text.
inline bool UTF8_IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Bytes of the sequence led by b by the lead-byte rule (1 to 4), without looking further.
inline int UTF8_LeadLength(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xF8) == 0xF0) return 4;
  return (b & 0x20) ? 3 : 2;
}

// Bytes of the sequence at p by the lead-byte rule, cut at the terminator; 0 at the terminator.
inline int UTF8_SequenceLength(const char* p) {
  unsigned char b = static_cast<unsigned char>(*p);
  if (b < 0x80) return b ? 1 : 0;
  int n = UTF8_LeadLength(b);
  for (int k = 1; k < n; ++k)
    if (p[k] == '\0') return k;
  return n;
}

// The code point at *cursor; the cursor moves past its sequence (not past the terminator, where
// the result is 0).
uint32_t UTF8_DecodeChar(const char** cursor, Utf8Malformed policy = Utf8Malformed::kLeadLength);
inline uint32_t UTF8_DecodeChar(char** cursor, Utf8Malformed policy = Utf8Malformed::kLeadLength) {
  return UTF8_DecodeChar(const_cast<const char**>(cursor), policy);
}
// The code point at p; nothing moves.
inline uint32_t UTF8_PeekChar(const char* p, Utf8Malformed policy = Utf8Malformed::kLeadLength) {
  return UTF8_DecodeChar(&p, policy);
}

// Writes 1 to 4 bytes for c at *cursor and moves the cursor past them; no terminator. Values
// above U+10FFFF keep their low 21 bits; surrogates are written like any other value.
void UTF8_EncodeChar(char** cursor, uint32_t c);
// Bytes UTF8_EncodeChar writes for c.
inline int UTF8_EncodedLength(uint32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Code points of the text: the bytes before the NUL that are not continuation bytes.
int64_t UTF8_Length(const char* text);
// Steps over up to n code points from p by the lead-byte rule, stopping at the terminator.
const char* UTF8_Skip(const char* p, int64_t n);

// The first byte at or after p that is the terminator, at or above 0x80, a or b (two ASCII
// bytes a caller stops at): what lies before it is ASCII, one code point a byte. Sixteen bytes
// (or a word) at a time from the first aligned boundary.
const char* UTF8_SkipAsciiExcept(const char* p, char a, char b);

// The first sequence start s at or after p (itself a sequence start) with s + n <= end whose n
// bytes equal sub; null when there is none. n must be above 0. Runs of ASCII are stepped over a
// word at a time, so a match is only ever reported where a walk by the lead-byte rule lands.
const char* UTF8_FindAtSequenceStart(const char* p, const char* end, const char* sub, size_t n);
