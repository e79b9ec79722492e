/*
 * Compares and searches UTF-8 text by decoded code point instead of by byte, and tests single code
 * points for white space.
 */
#include "runtime/language/code_points.h"

#include <cstring>

#include "runtime/core/utf8.h"
#include "runtime/language/case_table.h"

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
    // The sign follows the stored code points, not the lower-cased ones: "a" against "B" gives 97
    // - 66 = 31.
    if (Case_ToLower(ca & 0xFFFF) != Case_ToLower(cb & 0xFFFF)) return int(ca) - int(cb);
  }
}

const char* UTF8_FindLastOfTwo(const char* text, uint32_t c1, uint32_t c2) {
  const char* p = text + strlen(text);
  while (p > text) {
    // Backs up over continuation bytes to a lead byte, so each step decodes one whole character
    // and the scan ends at the start of the text.
    --p;
    while (p > text && UTF8_IsContinuation(static_cast<unsigned char>(*p))) --p;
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

