/*
 * Maps ASCII letters by arithmetic and other code points by a binary search over runs, which must
 * therefore be sorted and must not overlap.
 */
#include "runtime/language/case_table.h"

namespace {
uint32_t MapThrough(const case_table::CaseRun* runs, int count, uint32_t c) {
  if (c > 0xFFFF) return c;
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const case_table::CaseRun& r = runs[mid];
    if (c < r.first) {
      hi = mid - 1;
    } else if (c > r.last) {
      lo = mid + 1;
    } else {
      // In a run of stride 2 only every other code point has a mapping; one between two steps
      // stays unchanged.
      if ((c - r.first) % uint32_t(r.stride) != 0) return c;
      return uint32_t(int32_t(c) + r.delta);
    }
  }
  return c;
}
}  // namespace

uint32_t Case_ToLower(uint32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return MapThrough(case_table::kLowerRuns, case_table::kLowerRunsCount, c);
}
uint32_t Case_ToUpper(uint32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  return MapThrough(case_table::kUpperRuns, case_table::kUpperRunsCount, c);
}
