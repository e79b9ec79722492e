// Code-point questions of the string builtins over UTF-8 text, read by the lead-byte rule of
// runtime/core/utf8.h: comparisons, the last of two code points, and the trim builtins' white
// space.
#pragma once
#include <cstdint>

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
