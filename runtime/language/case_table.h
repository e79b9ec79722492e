// Simple case mapping of the Basic Multilingual Plane, independent of the C library's locale.
#pragma once
#include <cstdint>

namespace case_table {
// Code points first..last that are (first + k * stride) map to themselves + delta.
struct CaseRun {
  uint16_t first;
  uint16_t last;
  int32_t delta;
  int32_t stride;
};
extern const CaseRun kLowerRuns[];
extern const int kLowerRunsCount;
extern const CaseRun kUpperRuns[];
extern const int kUpperRunsCount;
}  // namespace case_table

// The lower-case (upper-case) form of a code point up to U+FFFF; any other code point, and
// one without a single-character form, is returned unchanged.
uint32_t Case_ToLower(uint32_t c);
uint32_t Case_ToUpper(uint32_t c);
