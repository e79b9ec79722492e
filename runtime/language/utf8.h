// UTF-8 walking over NUL-terminated text. Nothing here validates: any byte sequence without an
// inner NUL is text. The length of a sequence comes from its lead byte alone; a sequence that
// the terminator cuts short ends at the terminator and still counts as one character, so no
// walk ever steps over the NUL.
#pragma once
#include <cstddef>
#include <cstdint>

// Bytes of the sequence led by *p by the lead-byte rule (1 to 4), without looking further.
inline int UTF8_LeadLength(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xF8) == 0xF0) return 4;
  return (b & 0x20) ? 3 : 2;
}

// Bytes of the sequence at p, cut at the terminator; 0 at the terminator itself.
inline int UTF8_SequenceLength(const char* p) {
  unsigned char b = static_cast<unsigned char>(*p);
  if (b < 0x80) return b ? 1 : 0;
  int n = UTF8_LeadLength(b);
  for (int k = 1; k < n; ++k)
    if (p[k] == '\0') return k;
  return n;
}

// The code point at *cursor; the cursor moves past its sequence (not past the terminator).
uint32_t UTF8_DecodeChar(const char** cursor);
inline uint32_t UTF8_DecodeChar(char** cursor) {
  return UTF8_DecodeChar(const_cast<const char**>(cursor));
}
// The code point at p; nothing moves.
uint32_t UTF8_PeekChar(const char* p);
// Writes 1 to 4 bytes for c at *cursor and moves the cursor past them; no terminator.
void UTF8_EncodeChar(char** cursor, uint32_t c);
// Bytes UTF8_EncodeChar writes for c.
inline int UTF8_EncodedLength(uint32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}
// Code points of the text: the bytes before the NUL that are not continuation bytes (10xxxxxx).
int64_t UTF8_Length(const char* text);
// Code point by code point; the difference a - b of the first unequal pair, 0 when the first n
// (at least one) code points are equal or both texts end together.
int UTF8_CompareN(const char* a, const char* b, int n);
// Zero when both texts are equal after lower-case mapping of each code point taken as a 16-bit
// value; otherwise the difference a - b of the first unequal pair as stored.
int UTF8_CompareNoCase(const char* a, const char* b);
// The last code point equal to c1 or c2, or null.
const char* UTF8_FindLastOfTwo(const char* text, uint32_t c1, uint32_t c2);
// True when the code point at p is white space for the trim builtins.
bool UTF8_IsWhitespace(const char* p);
// Steps over up to n code points from p, stopping at the terminator.
const char* UTF8_Skip(const char* p, int64_t n);

// The first sequence start s at or after p (itself a sequence start) with s + n <= end whose n
// bytes equal sub; null when there is none. n must be above 0. Runs of ASCII are stepped over a
// word at a time, so a match is only ever reported where a walk by the lead-byte rule lands.
const char* UTF8_FindAtSequenceStart(const char* p, const char* end, const char* sub, size_t n);
