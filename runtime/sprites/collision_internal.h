// Internal header of the sprite collision code: box edges rounded to whole pixels, and the runs of
// samples the tests walk along each axis.
#pragma once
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
// empty, NaN or inverted overlap has no centres.
struct Collision_Centres {
  double first;
  int64_t count;
  Collision_Centres(float lo, float hi) {
    const double start = Collision_FloorEdge(lo), n = double(Collision_CeilEdge(hi)) - start;
    first = start + 0.5;
    count = n > 0 ? (n < 9.0e18 ? int64_t(n) : INT64_MAX) : 0;
  }
  double At(int64_t k) const { return first + double(k); }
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
