// The code points above U+00A0 that the script value conversions take as white space
// (Char_IsWhitespace), generated from the Unicode character database by
// tools/unicode/gen_space_table.py.
#pragma once
#include <cstdint>

namespace space_table {
struct CodeRange {
  uint32_t first;
  uint32_t last;  // inclusive
};
// Sorted, disjoint and not adjacent.
extern const CodeRange kSpaceRanges[];
extern const int kSpaceRangeCount;
}  // namespace space_table
