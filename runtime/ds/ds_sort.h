// The quicksort of lists and grid rows. The comparison may be inconsistent (NaN, mixed kinds) or
// raise a runtime error; the sort then still never reads outside the range and leaves a
// permutation of it. Three-way partitions keep runs of equal keys linear; median-of-three pivots
// keep sorted input fast; the smaller side recurses, so the depth stays logarithmic. Each
// comparison is a step of the allocation meter's poll (`poll`): code run under a time bound is
// stopped there, and the sort returns false, leaving a permutation of the range.
#pragma once
#include <cstdint>
#include <cstring>

#include "runtime/core/metering/metered_work.h"

// Swaps the bytes of two elements: values move without reference counting.
template <typename T>
inline void DS_RawSwap(T& a, T& b) {
  alignas(T) unsigned char t[sizeof(T)];
  memcpy(t, &a, sizeof(T));
  memcpy(static_cast<void*>(&a), &b, sizeof(T));
  memcpy(static_cast<void*>(&b), t, sizeof(T));
}

template <typename T, typename Cmp>  // cmp(a, b) < 0 orders a first
bool DS_QuickSortPolled(T* a, int64_t n, Cmp&& cmp, MeteredWorkPoll& poll) {
  auto compare = [&](const T& x, const T& y, bool* stopped) {
    *stopped = *stopped || poll.Stopped();
    return *stopped ? 0 : cmp(x, y);
  };
  bool stopped = false;
  int64_t lo = 0, hi = n - 1;
  while (hi - lo >= 1 && !stopped) {
    if (hi - lo < 12) {  // insertion sort
      for (int64_t i = lo + 1; i <= hi; ++i)
        for (int64_t j = i; j > lo && compare(a[j], a[j - 1], &stopped) < 0; --j) DS_RawSwap(a[j], a[j - 1]);
      return !stopped;
    }
    int64_t mid = lo + (hi - lo) / 2;
    if (compare(a[mid], a[lo], &stopped) < 0) DS_RawSwap(a[mid], a[lo]);
    if (compare(a[hi], a[lo], &stopped) < 0) DS_RawSwap(a[hi], a[lo]);
    if (compare(a[hi], a[mid], &stopped) < 0) DS_RawSwap(a[hi], a[mid]);
    DS_RawSwap(a[lo], a[mid]);  // the pivot waits at lo
    // a[lo..lt-1] < pivot, a[lt..i-1] == pivot, a[gt+1..hi] > pivot
    int64_t lt = lo, i = lo + 1, gt = hi;
    while (i <= gt && !stopped) {
      int c = compare(a[i], a[lt], &stopped);
      if (c < 0) DS_RawSwap(a[lt++], a[i++]);
      else if (c > 0) DS_RawSwap(a[i], a[gt--]);
      else ++i;
    }
    if (stopped) break;
    if (lt - lo < hi - gt) {
      if (!DS_QuickSortPolled(a + lo, lt - lo, cmp, poll)) return false;
      lo = gt + 1;
    } else {
      if (!DS_QuickSortPolled(a + gt + 1, hi - gt, cmp, poll)) return false;
      hi = lt - 1;
    }
  }
  return !stopped;
}

template <typename T, typename Cmp>
bool DS_QuickSort(T* a, int64_t n, Cmp&& cmp) {
  MeteredWorkPoll poll;
  return DS_QuickSortPolled(a, n, cmp, poll);
}
