// The quicksort of lists and grid rows. The comparison may be inconsistent (NaN, mixed kinds) or
// raise a runtime error; the sort then still never reads outside the range and leaves a
// permutation of it. Three-way partitions keep runs of equal keys linear; median-of-three pivots
// keep sorted input fast; the smaller side recurses, so the depth stays logarithmic.
#pragma once
#include <cstdint>
#include <cstring>

// Swaps the bytes of two elements: values move without reference counting.
template <typename T>
inline void DS_RawSwap(T& a, T& b) {
  alignas(T) unsigned char t[sizeof(T)];
  memcpy(t, &a, sizeof(T));
  memcpy(static_cast<void*>(&a), &b, sizeof(T));
  memcpy(static_cast<void*>(&b), t, sizeof(T));
}

template <typename T, typename Cmp>  // cmp(a, b) < 0 orders a first
void DS_QuickSort(T* a, int64_t n, Cmp&& cmp) {
  int64_t lo = 0, hi = n - 1;
  while (hi - lo >= 1) {
    if (hi - lo < 12) {  // insertion sort
      for (int64_t i = lo + 1; i <= hi; ++i)
        for (int64_t j = i; j > lo && cmp(a[j], a[j - 1]) < 0; --j) DS_RawSwap(a[j], a[j - 1]);
      return;
    }
    int64_t mid = lo + (hi - lo) / 2;
    if (cmp(a[mid], a[lo]) < 0) DS_RawSwap(a[mid], a[lo]);
    if (cmp(a[hi], a[lo]) < 0) DS_RawSwap(a[hi], a[lo]);
    if (cmp(a[hi], a[mid]) < 0) DS_RawSwap(a[hi], a[mid]);
    DS_RawSwap(a[lo], a[mid]);  // the pivot waits at lo
    // a[lo..lt-1] < pivot, a[lt..i-1] == pivot, a[gt+1..hi] > pivot
    int64_t lt = lo, i = lo + 1, gt = hi;
    while (i <= gt) {
      int c = cmp(a[i], a[lt]);
      if (c < 0) DS_RawSwap(a[lt++], a[i++]);
      else if (c > 0) DS_RawSwap(a[i], a[gt--]);
      else ++i;
    }
    if (lt - lo < hi - gt) {
      DS_QuickSort(a + lo, lt - lo, cmp);
      lo = gt + 1;
    } else {
      DS_QuickSort(a + gt + 1, hi - gt, cmp);
      hi = lt - 1;
    }
  }
}
