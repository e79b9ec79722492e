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
