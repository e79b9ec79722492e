// Internal header of the sprite collision code: box edges rounded to whole pixels, and the runs of
// samples the tests walk along each axis.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/core/convert.h"

// Box edges to whole pixels, exact above -32768. A float of magnitude 2^23 or more is a whole
// number already and is its own edge (NaN and the infinities stay as they are), so no edge is
// converted past the int32 range.
inline float Collision_FloorEdge(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;
  return float(int32_t(v + 32768.0f) - 32768);
}
inline float Collision_CeilEdge(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;
  return float(32768 - int32_t(32768.0f - v));
}

// The pixel centres of an overlap along one axis: floor(lo) + 0.5, then one more at a time while
// below ceil(hi). They are counted in integers and each is worked out from its index in double:
// past 2^24 a float plus 1 is the same float, so a float stepped by 1 never reaches the end. An
// overlap of more centres than an int64 counts (9e18 and more) is sampled at INT64_MAX centres
// spread evenly over it, so that the samples reach its far end. An empty, NaN or inverted overlap
// has no centres.
struct Collision_Centres {
  double first, step = 1;
  int64_t count;
  bool spread = false;
  Collision_Centres(float lo, float hi) {
    const double start = Collision_FloorEdge(lo), n = double(Collision_CeilEdge(hi)) - start;
    first = start + 0.5;
    count = n > 0 ? (n < 9.0e18 ? int64_t(n) : INT64_MAX) : 0;
    spread = count == INT64_MAX && std::isfinite(n);
    if (spread) step = n / 9.223372036854775807e18;
  }
  double At(int64_t k) const { return spread ? first + double(k) * step : first + double(k); }
};

// The whole-number samples from trunc(lo) to trunc(hi), both included: each end held to the int32
// range and the index kept in 64 bits, so a run that ends at INT32_MAX ends. A NaN end gives no
// samples.
struct Collision_Whole {
  int64_t first, last;
  Collision_Whole(float lo, float hi) : first(Real_ClampInt32(lo)), last(Real_ClampInt32(hi)) {
    if (lo != lo || hi != hi) first = 1, last = 0;
  }
};

// An offset from a room position (a float or a centre) to a sample, in single precision as the
// tests work: the difference is taken in double and rounded once, which is the float difference
// wherever the sample is a float, and stays exact where the float one would lose the sample.
inline float Collision_Offset(double sample, float from) { return float(sample - double(from)); }

// ---- runs of samples that read the same mask cells ----
// Where a mask pixel covers many room pixels, neighbouring samples along an axis read the same
// pixel of each mask, so they all give the same answer: the tests walk one sample of each run
// instead of every sample. A sample's key along an axis is the class of each mask coordinate it
// maps to; every part of the key is a monotone function of the sample index (an offset in single
// precision, scaled by a finite non-zero factor, shifted and truncated), so the samples that share
// a key are one unbroken run, found by doubling a step from its first sample and halving it back.
// The answer is the dense walk's; only the number of samples read differs.

// A mask coordinate's class against a window [lo, hi): below it, the pixel in it, or past it (NaN
// past it). Monotone in u.
inline int64_t Collision_WindowClass(float u, float lo, float hi) {
  if (u >= lo && u < hi) return Real_ClampInt32(u);
  return u < lo ? INT64_MIN : INT64_MAX;
}
// A truncated pixel coordinate's class in an image `size` pixels across. Monotone in c.
inline int64_t Collision_CellClass(int32_t c, int32_t size) { return c < 0 ? INT64_MIN : c >= size ? INT64_MAX : c; }

// Whether the class of u = d * factor + origin (by window or truncated) is monotone in the offset
// d over a run of offsets from dFirst to dLast, NaN being past the window or pixel 0: it is for any
// factor but zero (an infinite one gives -inf, NaN at 0 and +inf; a NaN one NaN throughout), and
// for a zero one (an infinite scale) over finite offsets, where u is the origin throughout.
inline bool Collision_Monotone(float factor, float dFirst, float dLast) {
  return factor != 0 || (std::isfinite(dFirst) && std::isfinite(dLast));
}

struct Collision_Key {
  int64_t a = 0, b = 0;
  bool operator==(const Collision_Key&) const = default;
};

// Whether runs pay along an axis of `count` samples whose masks are `cells` pixels across in all:
// only where the samples outnumber the mask pixels by far, so at ordinary scales every sample is
// read as before. Runs also need a key that is monotone along the axis (the caller's to check).
// Collision_DenseOnly turns runs off: every sample is read, the reference the runs are checked
// against.
inline bool Collision_DenseOnly = false;
inline bool Collision_RunsPay(int64_t count, int64_t cells) { return !Collision_DenseOnly && count > 4 * cells + 64; }

// The last index of the run of samples from `first` (below `count`) whose key is the first's.
template <class KeyOf>
int64_t Collision_RunEnd(int64_t first, int64_t count, const KeyOf& keyOf) {
  const auto key = keyOf(first);
  int64_t same = first, other = count, step = 1;
  while (same < count - 1) {
    const int64_t probe = count - 1 - same > step ? same + step : count - 1;
    if (!(keyOf(probe) == key)) {
      other = probe;
      break;
    }
    same = probe;
    if (step < (INT64_MAX >> 1)) step <<= 1;
  }
  while (other - same > 1) {
    const int64_t mid = same + (other - same) / 2;
    if (keyOf(mid) == key)
      same = mid;
    else
      other = mid;
  }
  return same;
}

// Calls `visit(first, last)` for each run of indices in [0, count): every index on its own when
// `runs` is false, else the runs of one key. True at the first visit that returns true.
template <class KeyOf, class Visit>
bool Collision_EachRun(int64_t count, bool runs, const KeyOf& keyOf, const Visit& visit) {
  if (!runs) {
    for (int64_t k = 0; k < count; ++k)
      if (visit(k, k)) return true;
    return false;
  }
  for (int64_t k = 0; k < count;) {
    const int64_t last = Collision_RunEnd(k, count, keyOf);
    if (visit(k, last)) return true;
    k = last + 1;
  }
  return false;
}

// ---- a stepped grid where a turned overlap is too large to walk ----
// A turned map has no runs of samples on one mask pixel along an axis, so an overlap of a sprite
// scaled hugely holds more samples than can be walked (1e30 room pixels across). Where an axis
// holds more samples than the runs' threshold and the whole walk more than a budget, the overlap
// is sampled at the resolution of the finer mask instead: samples `pixel / 2` room units apart
// (`pixel` the smaller room extent of the finer mask's pixel), at most the threshold's count on
// the axis, each still a pixel centre (or whole number) of the dense walk's. This is an
// approximation, as the exact dense walk is not walkable there: a mask region at least a pixel
// across is always met, a thinner sliver can be missed. The samples are a function of the counts
// and scales alone, so the answer is deterministic. Below the threshold or the budget every
// sample is read, as before.
inline constexpr double kCollision_DenseBudget = double(int64_t(1) << 24);

inline int64_t Collision_StepCap(int64_t cells) { return 4 * cells + 64; }

// Whether a walk of nx by ny samples over masks cellsX by cellsY pixels across is stepped.
inline bool Collision_StepsPay(int64_t nx, int64_t cellsX, int64_t ny, int64_t cellsY) {
  return (nx > Collision_StepCap(cellsX) || ny > Collision_StepCap(cellsY)) && double(nx) * double(ny) > kCollision_DenseBudget;
}

// The samples kept along one axis of `n` dense samples over `span` room units: every one where n is
// within the cap, else count = min(cap, ceil(span / (pixel / 2))) (at least one), the j-th at the
// dense index floor((j + 0.5) * n / count). A NaN or small pixel takes the cap; an infinite one
// one sample.
struct Collision_Steps {
  int64_t n, count;
  bool dense;
  Collision_Steps(int64_t samples, double span, int64_t cells, double pixel) : n(std::max<int64_t>(samples, 0)) {
    const int64_t cap = Collision_StepCap(cells);
    dense = n <= cap;
    count = n;
    if (dense) return;
    const double half = pixel * 0.5;
    const double want = half >= 1 ? std::ceil(span / half) : double(cap);
    count = want < double(cap) ? std::max<int64_t>(int64_t(want), 1) : cap;
  }
  int64_t Index(int64_t j) const {
    if (dense) return j;
    const double k = std::floor((double(j) + 0.5) * (double(n) / double(count)));
    return k < double(n - 1) ? int64_t(std::max(k, 0.0)) : n - 1;
  }
};

// The room extent of a pixel of a mask drawn at (xscale, yscale): the smaller of the two, turned
// or not (a turned rectangle is at least its smaller side across in any direction). NaN is NaN.
inline double Collision_PixelExtent(float xscale, float yscale) {
  const double x = std::fabs(double(xscale)), y = std::fabs(double(yscale));
  return x != x || y != y ? NAN : std::min(x, y);
}
// The finer of two extents, NaN if either is.
inline double Collision_Finer(double a, double b) { return a != a || b != b ? NAN : std::min(a, b); }

// Calls `at(x index, y index)` over the dense walk's nx by ny samples, rows within columns, or
// over the stepped grid where it pays; true at the first `at` that is.
// The samples are whole numbers (one room unit apart).
template <class At>
bool Collision_EachSample(int64_t nx, int64_t cellsX, int64_t ny, int64_t cellsY, double pixel, const At& at) {
  if (!Collision_StepsPay(nx, cellsX, ny, cellsY)) {
    for (int64_t i = 0; i < nx; ++i)
      for (int64_t k = 0; k < ny; ++k)
        if (at(i, k)) return true;
    return false;
  }
  const Collision_Steps sx(nx, double(nx), cellsX, pixel), sy(ny, double(ny), cellsY, pixel);
  for (int64_t i = 0; i < sx.count; ++i)
    for (int64_t k = 0; k < sy.count; ++k)
      if (at(sx.Index(i), sy.Index(k))) return true;
  return false;
}
