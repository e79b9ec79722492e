// Pixel-exact collision tests of sprites: sprite against sprite (whole-number and real bounds),
// against a point, rectangle, ellipse and line, and against tiles. Each test touches only the
// overlap of the boxes (or of the box and the shape) and stops at the first hit. Every mask read
// is kept inside the image: a pixel outside it is never solid, whatever box the sprite was given.
#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/core/value_ops.h"
#include "runtime/sprites/collision_internal.h"
#include "runtime/sprites/sprite.h"

namespace {

constexpr float kPi = 3.1415927f;

// Truncated toward zero and held to the int32 range (NaN 0): a pixel coordinate past the range is
// outside every image, as the one it stands for.
inline int32_t Trunc(float v) { return Real_ClampInt32(v); }
inline int32_t Floor(float v) { return Real_ClampInt32(std::floor(v)); }

// The pixel's bit for coordinates worked out in 64 bits: outside the image never solid.
bool SolidAtWide(const CSprite* s, int64_t x, int64_t y, const uint8_t* m) {
  return x >= 0 && y >= 0 && x < s->width && y < s->height && s->MaskPixel(int32_t(x), int32_t(y), m);
}

// Offsets from the instance position to sprite pixels, turned back by the angle.
struct Rotation {
  float s, c;
  explicit Rotation(float angle) {
    float a = -angle * kPi / 180.0f;
    s = std::sin(a);
    c = std::cos(a);
  }
  float U(float dx, float dy, float xscale, float ox) const { return (dy * s + dx * c) / xscale + ox; }
  float V(float dx, float dy, float yscale, float oy) const { return (dy * c - dx * s) / yscale + oy; }
};

// [1 - eps, 1 + eps] and [-eps, eps], the bounds worked out in double and compared in single.
bool NearOne(float v, double eps) { return v >= float(1.0 - eps) && v <= float(1.0 + eps); }
bool NearZero(float v, double eps) { return v >= float(-eps) && v <= float(eps); }

// The window of a sprite for the real-bounds tests: its box plus one pixel on the right and
// bottom; a precise sprite's window is clamped to the image.
struct Window {
  float left, top, right, bottom;  // right and bottom exclusive
  Window(const CSprite* s) {
    left = s->bboxLeft;
    top = s->bboxTop;
    right = s->bboxRight + 1;
    bottom = s->bboxBottom + 1;
    if (s->collisionKind == COLLISION_KIND_PRECISE) {
      left = std::max(left, 0.0f);
      top = std::max(top, 0.0f);
      right = std::min(right, float(s->width));
      bottom = std::min(bottom, float(s->height));
    }
  }
  bool InX(float u) const { return u >= left && u < right; }
  bool InY(float v) const { return v >= top && v < bottom; }
};

// The shape tests' way from room pixels to sprite pixels: unit scale without a turn ("plain") is
// left to each test; otherwise the inverse transform about (x - 0.5, y - 0.5), floored.
struct ShapeMap {
  const SpritePose& p;
  float ox, oy;
  bool plain;
  Rotation r;
  ShapeMap(const CSprite* s, const SpritePose& pose)
      : p(pose),
        ox(float(s->xorigin)),
        oy(float(s->yorigin)),
        plain(pose.xscale == 1.0f && pose.yscale == 1.0f && std::fabs(pose.angle) < 0.0001f),
        r(pose.angle) {}
  void Transformed(float wx, float wy, int32_t* u, int32_t* v) const {
    const float dx = wx - (p.x - 0.5f), dy = wy - (p.y - 0.5f);
    *u = Floor(r.U(dx, dy, p.xscale, ox));
    *v = Floor(r.V(dx, dy, p.yscale, oy));
  }
};

// Calls `hit` for the whole-pixel samples of the box within the shape's rectangle, rows first;
// true at the first hit.
template <class Hit>
bool AnySample(const SpriteBox& box, float x1, float y1, float x2, float y2, Hit hit) {
  const Collision_Whole xs(std::max(box.left, x1), std::min(box.right, x2));
  const Collision_Whole ys(std::max(box.top, y1), std::min(box.bottom, y2));
  for (int64_t y = ys.first; y <= ys.last; ++y)
    for (int64_t x = xs.first; x <= xs.last; ++x)
      if (hit(int32_t(x), int32_t(y))) return true;
  return false;
}

}  // namespace

bool CSprite::CollideSpriteIntegerBounds(const SpritePose& a, const CSprite* other, const SpritePose& b) const {
  if (!other || frameCount <= 0 || other->frameCount <= 0) return false;
  if (a.xscale == 0 || a.yscale == 0 || b.xscale == 0 || b.yscale == 0) return false;
  const Collision_Whole xs(std::max(a.box.left, b.box.left), std::min(a.box.right, b.box.right));
  const Collision_Whole ys(std::max(a.box.top, b.box.top), std::min(a.box.bottom, b.box.bottom));
  const uint8_t* ma = GetMaskBits(a.frame);
  const uint8_t* mb = other->GetMaskBits(b.frame);
  const double eps = Math_GetEpsilon();
  const bool unit = NearOne(a.xscale, eps) && NearOne(a.yscale, eps) && NearOne(b.xscale, eps) && NearOne(b.yscale, eps);
  const bool rotated = !NearZero(a.angle, eps) || !NearZero(b.angle, eps);

  if (unit && !rotated) {
    // Whole-pixel offsets: positions rounded to nearest, halves to even (held to the int32 range,
    // as the samples are), and the pixels worked out in 64 bits.
    auto whole = [](float v) { return int64_t(Real_ClampInt32(std::nearbyint(double(v)))); };
    const int64_t ax = whole(a.x) - xorigin, ay = whole(a.y) - yorigin;
    const int64_t bx = whole(b.x) - other->xorigin, by = whole(b.y) - other->yorigin;
    for (int64_t x = xs.first; x <= xs.last; ++x)
      for (int64_t y = ys.first; y <= ys.last; ++y)
        if (SolidAtWide(this, x - ax, y - ay, ma) && SolidAtWide(other, x - bx, y - by, mb)) return true;
    return false;
  }

  const float ia = 1.0f / a.xscale, ja = 1.0f / a.yscale, ib = 1.0f / b.xscale, jb = 1.0f / b.yscale;
  // A mirrored axis takes the position one pixel back before the inverse transform.
  const float axp = ia < 0 ? a.x - 1 : a.x, ayp = ja < 0 ? a.y - 1 : a.y;
  const float bxp = ib < 0 ? b.x - 1 : b.x, byp = jb < 0 ? b.y - 1 : b.y;
  const float oxa = float(xorigin), oya = float(yorigin), oxb = float(other->xorigin), oyb = float(other->yorigin);
  if (!rotated) {
    for (int64_t x = xs.first; x <= xs.last; ++x)
      for (int64_t y = ys.first; y <= ys.last; ++y) {
        int32_t ua = Trunc(Collision_Offset(double(x), axp) * ia + oxa), va = Trunc(Collision_Offset(double(y), ayp) * ja + oya);
        if (!SolidAt(ua, va, ma)) continue;
        int32_t ub = Trunc(Collision_Offset(double(x), bxp) * ib + oxb), vb = Trunc(Collision_Offset(double(y), byp) * jb + oyb);
        if (other->SolidAt(ub, vb, mb)) return true;
      }
    return false;
  }
  const Rotation ra(a.angle), rb(b.angle);
  for (int64_t x = xs.first; x <= xs.last; ++x)
    for (int64_t y = ys.first; y <= ys.last; ++y) {
      float dx = Collision_Offset(double(x), axp), dy = Collision_Offset(double(y), ayp);
      float u = (dy * ra.s + dx * ra.c) * ia + oxa, v = (dy * ra.c - dx * ra.s) * ja + oya;
      if (!(u >= 0 && u < float(width) && v >= 0 && v < float(height)) || !MaskPixel(Trunc(u), Trunc(v), ma)) continue;
      dx = Collision_Offset(double(x), bxp);
      dy = Collision_Offset(double(y), byp);
      u = (dy * rb.s + dx * rb.c) * ib + oxb;
      v = (dy * rb.c - dx * rb.s) * jb + oyb;
      if (u >= 0 && u < float(other->width) && v >= 0 && v < float(other->height) &&
          other->MaskPixel(Trunc(u), Trunc(v), mb))
        return true;
    }
  return false;
}

bool CSprite::CollideSprite(const SpritePose& a, const CSprite* other, const SpritePose& b) const {
  if (!other) return false;
  if (a.xscale == 0 || a.yscale == 0 || b.xscale == 0 || b.yscale == 0) return false;
  const Collision_Centres xs(std::max(a.box.left, b.box.left), std::min(a.box.right, b.box.right));
  const Collision_Centres ys(std::max(a.box.top, b.box.top), std::min(a.box.bottom, b.box.bottom));
  const Window wa(this), wb(other);
  const double eps = Math_GetEpsilon();
  const bool rotA = !NearZero(a.angle, eps), rotB = !NearZero(b.angle, eps);
  const float ia = 1.0f / a.xscale, ja = 1.0f / a.yscale, ib = 1.0f / b.xscale, jb = 1.0f / b.yscale;
  const float oxa = float(xorigin), oya = float(yorigin), oxb = float(other->xorigin), oyb = float(other->yorigin);
  const uint8_t* ma = GetMaskBits(a.frame);
  const uint8_t* mb = other->GetMaskBits(b.frame);
  // A mask bit, or solid for a sprite without a mask; outside the image never solid.
  auto solid = [](const CSprite* s, const uint8_t* m, float u, float v) {
    return !m || s->SolidAt(Trunc(u), Trunc(v), m);
  };

  if (!rotA && !rotB) {
    for (int64_t i = 0; i < xs.count; ++i) {
      const double x = xs.At(i);
      const float ua = Collision_Offset(x, a.x) * ia + oxa, ub = Collision_Offset(x, b.x) * ib + oxb;
      if (!wa.InX(ua) || !wb.InX(ub)) continue;
      for (int64_t k = 0; k < ys.count; ++k) {
        const double y = ys.At(k);
        if (ma) {
          const float va = Collision_Offset(y, a.y) * ja + oya;
          if (!wa.InY(va) || !solid(this, ma, ua, va)) continue;
        }
        if (!mb) return true;
        const float vb = Collision_Offset(y, b.y) * jb + oyb;
        if (wb.InY(vb) && solid(other, mb, ub, vb)) return true;
      }
    }
    return false;
  }

  const Rotation ra(a.angle), rb(b.angle);
  // One sprite's test at a sample; `u` holds the column's value for an unturned sprite.
  auto passes = [&](const CSprite* s, const uint8_t* m, const Window& w, const Rotation& r, bool rot, const SpritePose& p,
                    float i, float j, float ox, float oy, float uColumn, double x, double y) {
    const float dx = Collision_Offset(x, p.x), dy = Collision_Offset(y, p.y);
    float u = uColumn;
    if (rot) {
      u = (dy * r.s + dx * r.c) * i + ox;
      if (!w.InX(u)) return false;
    }
    const float v = rot ? (dy * r.c - dx * r.s) * j + oy : dy * j + oy;
    if (!w.InY(v)) return false;
    return solid(s, m, u, v);
  };
  for (int64_t n = 0; n < xs.count; ++n) {
    const double x = xs.At(n);
    const float ua = Collision_Offset(x, a.x) * ia + oxa, ub = Collision_Offset(x, b.x) * ib + oxb;
    if ((!rotA && !wa.InX(ua)) || (!rotB && !wb.InX(ub))) continue;
    for (int64_t k = 0; k < ys.count; ++k) {
      const double y = ys.At(k);
      if (passes(this, ma, wa, ra, rotA, a, ia, ja, oxa, oya, ua, x, y) &&
          passes(other, mb, wb, rb, rotB, b, ib, jb, oxb, oyb, ub, x, y))
        return true;
    }
  }
  return false;
}

bool CSprite::CollidePoint(const SpritePose& p, int32_t px, int32_t py) const {
  if (frameCount <= 0) return false;
  const float dx = float(px) - (p.x - 0.5f), dy = float(py) - (p.y - 0.5f);
  float u, v;
  if (std::fabs(p.angle) < 0.0001f) {
    u = dx / p.xscale + float(xorigin);
    v = dy / p.yscale + float(yorigin);
  } else {
    const Rotation r(p.angle);
    u = r.U(dx, dy, p.xscale, float(xorigin));
    v = r.V(dx, dy, p.yscale, float(yorigin));
  }
  return SolidAt(Floor(u), Floor(v), GetMaskBits(p.frame));
}

bool CSprite::CollideRectangle(const SpritePose& p, float x1, float y1, float x2, float y2) const {
  const uint8_t* m = GetMaskBits(p.frame);
  if (!m) return true;
  if (frameCount <= 0) return false;
  const ShapeMap map(this, p);
  return AnySample(p.box, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
    int32_t u, v;
    if (map.plain) {
      // Truncated toward zero: the column and row just before the image read as 0.
      u = Trunc(float(x) - (p.x - 0.5f) + map.ox);
      v = Trunc(float(y) - (p.y - 0.5f) + map.oy);
    } else {
      map.Transformed(float(x), float(y), &u, &v);
    }
    return SolidAt(u, v, m);
  });
}

bool CSprite::CollideEllipse(const SpritePose& p, float x1, float y1, float x2, float y2) const {
  const uint8_t* m = GetMaskBits(p.frame);
  if (!m) return true;
  if (frameCount <= 0) return false;
  const float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f, rx = (x2 - x1) * 0.5f, ry = (y2 - y1) * 0.5f;
  const ShapeMap map(this, p);
  const int64_t px = Trunc(p.x), py = Trunc(p.y);
  return AnySample(p.box, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
    const float ex = (float(x) - cx) / rx, ey = (float(y) - cy) / ry;
    if (!(ex * ex + ey * ey <= 1.0f)) return false;
    if (map.plain) return SolidAtWide(this, x - px + xorigin, y - py + yorigin, m);
    int32_t u, v;
    map.Transformed(float(x), float(y), &u, &v);
    return SolidAt(u, v, m);
  });
}

bool CSprite::CollideLine(const SpritePose& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  const uint8_t* m = GetMaskBits(p.frame);
  if (!m) return true;
  if (frameCount <= 0) return false;
  if (x1 == x2 || y1 == y2)
    return CollideRectangle(p, float(x1), float(std::min(y1, y2)), float(x2), float(std::max(y1, y2)));
  const ShapeMap map(this, p);
  auto hit = [&](float wx, float wy) {
    int32_t u, v;
    map.Transformed(wx, wy, &u, &v);
    return SolidAt(u, v, m);
  };
  if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
    // Steep: one sample per row.
    float xa = float(x1), ya = float(y1), xb = float(x2), yb = float(y2);
    if (y2 < y1) std::swap(xa, xb), std::swap(ya, yb);
    const Collision_Whole ys(std::max(p.box.top, ya), std::min(p.box.bottom, yb));
    for (int64_t y = ys.first; y <= ys.last; ++y)
      if (hit((float(y) - ya) * (xb - xa) / (yb - ya) + xa, float(y))) return true;
  } else {
    float xa = float(x1), ya = float(y1), xb = float(x2), yb = float(y2);
    if (x2 < x1) std::swap(xa, xb), std::swap(ya, yb);
    const Collision_Whole xs(std::max(p.box.left, xa), std::min(p.box.right, xb));
    for (int64_t x = xs.first; x <= xs.last; ++x)
      if (hit(float(x), (float(x) - xa) * (yb - ya) / (xb - xa) + ya)) return true;
  }
  return false;
}
