// The arithmetic of a plain collision box: an unturned sprite's box, without a mask, placed at an
// instance's position and scale, and the test two such boxes meet by. The world computes every
// plain box and tests every pair of them through these, and so does a routine that probes a pair
// at trial positions without moving it, so the two can never answer apart.
//
// Whole-number bounds: boxes are whole numbers with inclusive right and bottom edges, and two
// meet at the allowance 1. Real bounds: right and bottom are exclusive, and an overlap must hold
// a pixel centre on both axes to count.
#pragma once
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

struct PlainBox {
  float left, top, right, bottom;
};

// std::floor in line (without SSE4.1 it is a library call, and a box overlap test takes four):
// a float of 2^23 or more is whole already, and NaN stays NaN.
inline float PlainBox_Floor(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;
  const float t = float(int32_t(v));
  return t > v ? t - 1.0f : t;
}

// A sprite's box at a scale, as offsets from the position: the edges follow from the position
// with the same float steps whatever the position.
struct PlainBoxShape {
  float left = 0, width = 0, top = 0, height = 0;  // left and top from the position; scaled extents
  bool whole = false;                              // whole-number bounds

  // The sprite box (edges and origin in the sprite's pixels) at the scale.
  static PlainBoxShape Of(float boxLeft, float boxTop, float boxRight, float boxBottom, float xorigin, float yorigin,
                          float xscale, float yscale, bool whole) {
    return PlainBoxShape{(boxLeft - xorigin) * xscale, (boxRight - boxLeft + 1) * xscale, (boxTop - yorigin) * yscale,
                         (boxBottom - boxTop + 1) * yscale, whole};
  }

  // The box with its origin at (x, y).
  [[gnu::always_inline]] PlainBox At(float x, float y) const {
    float l = left + x;
    float r = l + width;
    float t = top + y;
    float b = t + height;
    if (whole) {
      l = float(std::nearbyint(double(l)));
      r = float(std::nearbyint(double(r)));
      t = float(std::nearbyint(double(t)));
      b = float(std::nearbyint(double(b)));
    }
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (whole) {
      r -= 1;
      b -= 1;
    }
    return PlainBox{l, t, r, b};
  }
};

// The box stage of two instances' test: the boxes overlap (whole-number bounds meet at the
// allowance e = 1).
inline bool PlainBox_Overlap(const PlainBox& a, const PlainBox& b, float e) {
  return b.left < a.right + e && a.left < b.right + e && b.top < a.bottom + e && a.top < b.bottom + e;
}

// Real bounds: two boxes' overlap holds a pixel centre on both axes.
inline bool PlainBox_OverlapHoldsCentres(const PlainBox& a, const PlainBox& b) {
  return PlainBox_Floor(std::max(a.left, b.left) + 0.49999f) != PlainBox_Floor(std::min(a.right, b.right) + 0.5f) &&
         PlainBox_Floor(std::max(a.top, b.top) + 0.49999f) != PlainBox_Floor(std::min(a.bottom, b.bottom) + 0.5f);
}

// Real bounds: an overlap of two pixels or more on both axes, which holds a pixel centre on each
// whatever the rounding (a comparison with NaN fails, which leaves such boxes to the full test).
inline bool PlainBox_DeepOverlap(const PlainBox& a, const PlainBox& b) {
  return a.right - b.left >= 2.0f && b.right - a.left >= 2.0f && a.right - a.left >= 2.0f &&
         b.right - b.left >= 2.0f && a.bottom - b.top >= 2.0f && b.bottom - a.top >= 2.0f &&
         a.bottom - a.top >= 2.0f && b.bottom - b.top >= 2.0f;
}

// Whether two plain boxes collide: `a` is the instance tested, `b` the one tested against it. A
// deep overlap (a pair being pushed apart, pass after pass) is answered without the rounding.
inline bool PlainBox_Meet(const PlainBox& a, const PlainBox& b, bool whole) {
  if (whole) return PlainBox_Overlap(a, b, 1.0f);
  return PlainBox_DeepOverlap(a, b) || (PlainBox_Overlap(a, b, 0.0f) && PlainBox_OverlapHoldsCentres(a, b));
}

// How many steps from here two boxes are sure to go on meeting by PlainBox_Meet(a, b, whole):
// shape `as` at (ax, ay) and `bs` at (bx, by), each step moving a's position by (adx, ady) and b's
// by (bdx, bdy) and rounding each coordinate to a float, as a pair pushed apart pass by pass is
// moved. At most `most`; 0 when no step is sure (the boxes about to part, NaN, far-out positions).
//
// The bound: a step moves a coordinate by its delta and at most one rounding u; an edge computed
// from a coordinate adds two roundings to each end (four in all), and whole-number rounding at most
// 1 more. Each cross term (an edge of one box less the opposite edge of the other) therefore
// changes over k steps by at most k * (|da| + |db| + 2u) + 8u (+ 2 for whole bounds), and a width
// by at most 2u. Whole bounds meet while every cross term plus 1 is above 0; real bounds surely
// meet while every cross term and width is 2 or more (their deep overlap).
inline int PlainBox_SureMeetingSteps(const PlainBoxShape& as, float ax, float ay, double adx, double ady,
                                     const PlainBoxShape& bs, float bx, float by, double bdx, double bdy, bool whole,
                                     int most) {
  const PlainBox a = as.At(ax, ay), b = bs.At(bx, by);
  const double tx = std::min(double(a.right) - b.left, double(b.right) - a.left);
  const double ty = std::min(double(a.bottom) - b.top, double(b.bottom) - a.top);
  double magnitude = 0;
  for (const double v : {double(ax), double(ay), double(bx), double(by), double(a.left), double(a.top),
                         double(a.right), double(a.bottom), double(b.left), double(b.top), double(b.right),
                         double(b.bottom)})
    magnitude = std::max(magnitude, std::fabs(v));
  // Over the sure steps a coordinate travels no further than its axis's cross term allows.
  magnitude += std::max(std::fabs(tx), std::fabs(ty)) + 16;
  if (!(magnitude < 4194304.0) || !(tx == tx) || !(ty == ty)) return 0;  // also NaN
  const double u = magnitude * double(FLT_EPSILON);  // twice the most a rounding moves a value
  double roomX, roomY;
  if (whole) {
    roomX = tx - 1 - 10 * u;
    roomY = ty - 1 - 10 * u;
  } else {
    const double widths = std::min(std::min(double(a.right) - a.left, double(b.right) - b.left),
                                   std::min(double(a.bottom) - a.top, double(b.bottom) - b.top));
    if (!(widths >= 2 + 3 * u)) return 0;
    roomX = tx - 2 - 8 * u;
    roomY = ty - 2 - 8 * u;
  }
  if (!(roomX >= 0 && roomY >= 0)) return 0;
  const double rateX = std::fabs(adx) + std::fabs(bdx) + 2 * u, rateY = std::fabs(ady) + std::fabs(bdy) + 2 * u;
  const double steps = std::min(std::floor(roomX / rateX), std::floor(roomY / rateY));
  return steps < double(most) ? int(steps) : most;
}

// n steps of c = float(c + d) at once, as a pair pushed apart moves: while c and every step's sum
// keep inside c's binade (off its ends), where floats lie at one spacing q, and d is no tie at q,
// each step adds d rounded to a multiple of q, exactly. False where that does not hold (the steps
// are then taken one by one). `moves`: whether a step changes c.
inline bool PlainBox_StepsAtOneSpacing(float c, double d, int n, float* out, bool* moves) {
  uint32_t bits;
  __builtin_memcpy(&bits, &c, sizeof bits);
  const int32_t e = int32_t((bits >> 23) & 0xFF);  // |c| in [2^(e-127), 2^(e-126)) when normal
  if (e == 0 || e == 0xFF || n < 1) return false;   // zero, subnormal, infinite or NaN
  const auto power = [](int32_t p) {                // 2^p as a double, for -1022 <= p <= 1023
    const uint64_t b = uint64_t(p + 1023) << 52;
    double v;
    __builtin_memcpy(&v, &b, sizeof v);
    return v;
  };
  const double q = power(e - 150), r = d * power(150 - e);  // d in spacings, exactly
  if (!(std::fabs(r) < 1073741824.0)) return false;          // far out of the binade (or NaN)
  double below = double(int64_t(r));
  if (below > r) below -= 1;
  const double part = r - below;
  // A sum's rounding in double before its rounding to float moves it by far less than this.
  if (!(std::fabs(part - 0.5) > 1e-6)) return false;  // a tie
  const double sign = c < 0 ? -1.0 : 1.0;
  const double from = std::fabs(double(c)), by = sign * d, step = sign * (part < 0.5 ? below : below + 1) * q;
  const double lo = power(e - 127) + q, hi = power(e - 126) - q;
  const double ends[4] = {from + by, from + (n - 1) * step + by, from + step, from + n * step};
  for (const double v : ends)
    if (!(v >= lo && v <= hi)) return false;
  *out = float(sign * (from + n * step));
  *moves = step != 0;
  return true;
}
