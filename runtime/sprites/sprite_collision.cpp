// Pixel-exact collision tests of sprites: sprite against sprite (whole-number and real bounds),
// against a point, rectangle, ellipse and line, and against tiles. Each test touches only the
// overlap of the boxes (or of the box and the shape) and stops at the first hit. Every mask read
// is kept inside the image: a pixel outside it is never solid, whatever box the sprite was given.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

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

// The whole-pixel samples of the box within the shape's rectangle, rows first, true at the first
// hit. Where the map is `separable` (a column's pixel does not depend on the row, nor a row's on
// the column) and a mask pixel spans many samples, each axis is walked by runs that read the same
// pixel. `hit(x0, x1, y0, y1)` gets a run of columns and a run of rows, both included; without
// runs each run is one sample. A turned map with more samples than can be walked is sampled at
// the mask's resolution (`pixel`, the room extent of a mask pixel), each sample a run of one.
template <class XKey, class YKey, class Hit>
bool AnyRun(const SpriteBox& box, float x1, float y1, float x2, float y2, bool separable, int32_t w, int32_t h,
            double pixel, XKey xKey, YKey yKey, Hit hit) {
  const Collision_Whole xs(std::max(box.left, x1), std::min(box.right, x2));
  const Collision_Whole ys(std::max(box.top, y1), std::min(box.bottom, y2));
  const int64_t nx = xs.last - xs.first + 1, ny = ys.last - ys.first + 1;
  if (!separable && nx > 0 && ny > 0 && Collision_StepsPay(nx, w, ny, h))
    return Collision_EachSample(nx, w, ny, h, pixel, [&](int64_t i, int64_t k) {
      const int64_t x = xs.first + i, y = ys.first + k;
      return hit(x, x, y, y);
    });
  const bool xRuns = separable && Collision_RunsPay(nx, w), yRuns = separable && Collision_RunsPay(ny, h);
  return Collision_EachRun(ny, yRuns, [&](int64_t k) { return yKey(ys.first + k); }, [&](int64_t k0, int64_t k1) {
    return Collision_EachRun(nx, xRuns, [&](int64_t i) { return xKey(xs.first + i); }, [&](int64_t i0, int64_t i1) {
      return hit(xs.first + i0, xs.first + i1, ys.first + k0, ys.first + k1);
    });
  });
}

// Whether a shape test's map from room to mask pixels is separable and monotone along each axis:
// no turn at all. A zero angle's sine is a signed zero, so a column's pixel is the same on every
// row; the samples are whole numbers in the int32 range, so an offset from the position is finite
// for all or none, and its quotient by the scale (finite, infinite, zero or NaN) floored is
// monotone.
bool Separable(const SpritePose& p) { return p.angle == 0; }

// The whole number in [lo, hi] nearest below and above c (each held to the range): where
// |float(x) - c| is least along the range, as float(x) - c grows with x.
void NearestTo(float c, int64_t lo, int64_t hi, int64_t out[2]) {
  const double f = std::floor(double(c));
  const int64_t t = f == f ? int64_t(std::clamp(f, double(lo) - 1, double(hi))) : lo;
  out[0] = std::clamp(t, lo, hi);
  out[1] = std::clamp(t + 1, lo, hi);
}

// The real-bounds test of two unturned sprites by runs of samples on the same pixels of both masks,
// for overlaps where a mask pixel spans many samples (kept apart from the plain walk, which is the
// hot one). The samples and their test are the plain walk's.
bool UnturnedByRuns(const CSprite* sa, const SpritePose& a, const CSprite* sb, const SpritePose& b,
                    const Collision_Centres xs, const Collision_Centres ys) {
  if (xs.count == 0 || ys.count == 0) return false;
  const Window wa(sa), wb(sb);
  const float ia = 1.0f / a.xscale, ja = 1.0f / a.yscale, ib = 1.0f / b.xscale, jb = 1.0f / b.yscale;
  const float oxa = float(sa->xorigin), oya = float(sa->yorigin), oxb = float(sb->xorigin), oyb = float(sb->yorigin);
  const uint8_t* ma = sa->GetMaskBits(a.frame);
  const uint8_t* mb = sb->GetMaskBits(b.frame);
  // A mask bit, or solid for a sprite without a mask (the plain walk's test).
  auto solid = [](const CSprite* s, const uint8_t* m, float u, float v) { return !m || s->SolidAt(Trunc(u), Trunc(v), m); };
  const auto ua = [&](int64_t i) { return Collision_Offset(xs.At(i), a.x) * ia + oxa; };
  const auto ub = [&](int64_t i) { return Collision_Offset(xs.At(i), b.x) * ib + oxb; };
  const auto va = [&](int64_t k) { return Collision_Offset(ys.At(k), a.y) * ja + oya; };
  const auto vb = [&](int64_t k) { return Collision_Offset(ys.At(k), b.y) * jb + oyb; };
  const auto monotone = [](float factor, const Collision_Centres& c, float at) {
    return Collision_Monotone(factor, Collision_Offset(c.At(0), at), Collision_Offset(c.At(c.count - 1), at));
  };
  const bool xRuns = Collision_RunsPay(xs.count, int64_t(sa->width) + sb->width) && monotone(ia, xs, a.x) &&
                     monotone(ib, xs, b.x);
  const bool yRuns = Collision_RunsPay(ys.count, int64_t(sa->height) + sb->height) && monotone(ja, ys, a.y) &&
                     monotone(jb, ys, b.y);
  const auto xKey = [&](int64_t i) {
    return Collision_Key{Collision_WindowClass(ua(i), wa.left, wa.right), Collision_WindowClass(ub(i), wb.left, wb.right)};
  };
  const auto yKey = [&](int64_t k) {
    return Collision_Key{Collision_WindowClass(va(k), wa.top, wa.bottom), Collision_WindowClass(vb(k), wb.top, wb.bottom)};
  };
  return Collision_EachRun(xs.count, xRuns, xKey, [&](int64_t i, int64_t) {
    const float uA = ua(i), uB = ub(i);
    if (!wa.InX(uA) || !wb.InX(uB)) return false;
    return Collision_EachRun(ys.count, yRuns, yKey, [&](int64_t k, int64_t) {
      if (ma) {
        const float vA = va(k);
        if (!wa.InY(vA) || !solid(sa, ma, uA, vA)) return false;
      }
      if (!mb) return true;
      const float vB = vb(k);
      return wb.InY(vB) && solid(sb, mb, uB, vB);
    });
  });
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
    // Each axis walked by runs of samples on the same pixels where a mask pixel spans many.
    const auto ua = [&](int64_t x) { return Trunc(Collision_Offset(double(x), axp) * ia + oxa); };
    const auto ub = [&](int64_t x) { return Trunc(Collision_Offset(double(x), bxp) * ib + oxb); };
    const auto va = [&](int64_t y) { return Trunc(Collision_Offset(double(y), ayp) * ja + oya); };
    const auto vb = [&](int64_t y) { return Trunc(Collision_Offset(double(y), byp) * jb + oyb); };
    const int64_t nx = xs.last - xs.first + 1, ny = ys.last - ys.first + 1;
    if (nx <= 0 || ny <= 0) return false;
    const auto monotone = [](float factor, double from, float at, double to) {
      return Collision_Monotone(factor, Collision_Offset(from, at), Collision_Offset(to, at));
    };
    const double x0 = double(xs.first), x1 = double(xs.last), y0 = double(ys.first), y1 = double(ys.last);
    const bool xRuns = Collision_RunsPay(nx, int64_t(width) + other->width) && monotone(ia, x0, axp, x1) &&
                       monotone(ib, x0, bxp, x1);
    const bool yRuns = Collision_RunsPay(ny, int64_t(height) + other->height) && monotone(ja, y0, ayp, y1) &&
                       monotone(jb, y0, byp, y1);
    const auto xKey = [&](int64_t i) {
      const int64_t x = xs.first + i;
      return Collision_Key{Collision_CellClass(ua(x), width), Collision_CellClass(ub(x), other->width)};
    };
    const auto yKey = [&](int64_t k) {
      const int64_t y = ys.first + k;
      return Collision_Key{Collision_CellClass(va(y), height), Collision_CellClass(vb(y), other->height)};
    };
    return Collision_EachRun(nx, xRuns, xKey, [&](int64_t i, int64_t) {
      const int32_t uA = ua(xs.first + i), uB = ub(xs.first + i);
      return Collision_EachRun(ny, yRuns, yKey, [&](int64_t k, int64_t) {
        const int64_t y = ys.first + k;
        return SolidAt(uA, va(y), ma) && other->SolidAt(uB, vb(y), mb);
      });
    });
  }
  const Rotation ra(a.angle), rb(b.angle);
  auto sample = [&](int64_t x, int64_t y) {
    float dx = Collision_Offset(double(x), axp), dy = Collision_Offset(double(y), ayp);
    float u = (dy * ra.s + dx * ra.c) * ia + oxa, v = (dy * ra.c - dx * ra.s) * ja + oya;
    if (!(u >= 0 && u < float(width) && v >= 0 && v < float(height)) || !MaskPixel(Trunc(u), Trunc(v), ma)) return false;
    dx = Collision_Offset(double(x), bxp);
    dy = Collision_Offset(double(y), byp);
    u = (dy * rb.s + dx * rb.c) * ib + oxb;
    v = (dy * rb.c - dx * rb.s) * jb + oyb;
    return u >= 0 && u < float(other->width) && v >= 0 && v < float(other->height) &&
           other->MaskPixel(Trunc(u), Trunc(v), mb);
  };
  const int64_t nx = xs.last - xs.first + 1, ny = ys.last - ys.first + 1;
  const int64_t cellsX = int64_t(width) + other->width, cellsY = int64_t(height) + other->height;
  if (nx > 0 && ny > 0 && Collision_StepsPay(nx, cellsX, ny, cellsY)) {
    // Too many samples to walk (a pair scaled hugely): the finer mask's resolution instead.
    const double pixel = Collision_Finer(Collision_PixelExtent(a.xscale, a.yscale), Collision_PixelExtent(b.xscale, b.yscale));
    return Collision_EachSample(nx, cellsX, ny, cellsY, pixel,
                                [&](int64_t i, int64_t k) { return sample(xs.first + i, ys.first + k); });
  }
  for (int64_t x = xs.first; x <= xs.last; ++x)
    for (int64_t y = ys.first; y <= ys.last; ++y)
      if (sample(x, y)) return true;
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
    if (Collision_RunsPay(xs.count, int64_t(width) + other->width) ||
        Collision_RunsPay(ys.count, int64_t(height) + other->height) || xs.spread || ys.spread)
      return UnturnedByRuns(this, a, other, b, xs, ys);
    // Every sample, in plain loops (the usual case, and the hot one); no spread centres here.
    for (int64_t i = 0; i < xs.count; ++i) {
      const double x = xs.first + double(i);
      const float ua = Collision_Offset(x, a.x) * ia + oxa, ub = Collision_Offset(x, b.x) * ib + oxb;
      if (!wa.InX(ua) || !wb.InX(ub)) continue;
      for (int64_t k = 0; k < ys.count; ++k) {
        const double y = ys.first + double(k);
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

  if (xs.count == 0 || ys.count == 0) return false;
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
  // Columns `xIndex(0 .. nx - 1)` of the overlap's centres, rows `yIndex(0 .. ny - 1)`.
  auto walk = [&](int64_t nx, int64_t ny, const auto& xIndex, const auto& yIndex) {
    for (int64_t n = 0; n < nx; ++n) {
      const double x = xs.At(xIndex(n));
      const float ua = Collision_Offset(x, a.x) * ia + oxa, ub = Collision_Offset(x, b.x) * ib + oxb;
      if ((!rotA && !wa.InX(ua)) || (!rotB && !wb.InX(ub))) continue;
      for (int64_t k = 0; k < ny; ++k) {
        const double y = ys.At(yIndex(k));
        if (passes(this, ma, wa, ra, rotA, a, ia, ja, oxa, oya, ua, x, y) &&
            passes(other, mb, wb, rb, rotB, b, ib, jb, oxb, oyb, ub, x, y))
          return true;
      }
    }
    return false;
  };
  const int64_t cellsX = int64_t(width) + other->width, cellsY = int64_t(height) + other->height;
  const auto every = [](int64_t k) { return k; };
  if (!Collision_StepsPay(xs.count, cellsX, ys.count, cellsY)) return walk(xs.count, ys.count, every, every);
  // Too many samples to walk (a pair scaled hugely): the finer mask's resolution instead.
  const double pixel = Collision_Finer(Collision_PixelExtent(a.xscale, a.yscale), Collision_PixelExtent(b.xscale, b.yscale));
  const Collision_Steps sx(xs.count, double(xs.count) * xs.step, cellsX, pixel);
  const Collision_Steps sy(ys.count, double(ys.count) * ys.step, cellsY, pixel);
  return walk(sx.count, sy.count, [&](int64_t j) { return sx.Index(j); }, [&](int64_t j) { return sy.Index(j); });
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
  auto pixel = [&](int64_t x, int64_t y, int32_t* u, int32_t* v) {
    if (map.plain) {
      // Truncated toward zero: the column and row just before the image read as 0.
      *u = Trunc(float(x) - (p.x - 0.5f) + map.ox);
      *v = Trunc(float(y) - (p.y - 0.5f) + map.oy);
    } else {
      map.Transformed(float(x), float(y), u, v);
    }
  };
  // Unturned, a column's pixel is the same on every row (and a row's on every column).
  auto xKey = [&](int64_t x) {
    int32_t u, v;
    pixel(x, 0, &u, &v);
    return Collision_CellClass(u, width);
  };
  auto yKey = [&](int64_t y) {
    int32_t u, v;
    pixel(0, y, &u, &v);
    return Collision_CellClass(v, height);
  };
  return AnyRun(p.box, x1, y1, x2, y2, Separable(p), width, height, Collision_PixelExtent(p.xscale, p.yscale), xKey, yKey,
                [&](int64_t x, int64_t, int64_t y, int64_t) {
                  int32_t u, v;
                  pixel(x, y, &u, &v);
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
  auto solid = [&](int64_t x, int64_t y) {
    if (map.plain) return SolidAtWide(this, x - px + xorigin, y - py + yorigin, m);
    int32_t u, v;
    map.Transformed(float(x), float(y), &u, &v);
    return SolidAt(u, v, m);
  };
  auto inside = [&](int64_t x, int64_t y) {
    const float ex = (float(x) - cx) / rx, ey = (float(y) - cy) / ry;
    return ex * ex + ey * ey <= 1.0f;
  };
  // Runs only off the plain map, whose box is the mask's own size.
  auto xKey = [&](int64_t x) {
    int32_t u, v;
    map.Transformed(float(x), 0.0f, &u, &v);
    return Collision_CellClass(u, width);
  };
  auto yKey = [&](int64_t y) {
    int32_t u, v;
    map.Transformed(0.0f, float(y), &u, &v);
    return Collision_CellClass(v, height);
  };
  return AnyRun(p.box, x1, y1, x2, y2, !map.plain && Separable(p), width, height,
                Collision_PixelExtent(p.xscale, p.yscale), xKey, yKey,
                [&](int64_t xa, int64_t xb, int64_t ya, int64_t yb) {
                  if (xa == xb && ya == yb) return inside(xa, ya) && solid(xa, ya);
                  // One pixel over the whole block: the ellipse's sum is least at the columns
                  // and rows nearest its centre, so the block holds a sample inside it if one
                  // of those does.
                  if (!solid(xa, ya)) return false;
                  int64_t xn[2], yn[2];
                  NearestTo(cx, xa, xb, xn);
                  NearestTo(cy, ya, yb, yn);
                  for (int64_t x : xn)
                    for (int64_t y : yn)
                      if (inside(x, y)) return true;
                  return false;
                });
}

bool CSprite::CollideLine(const SpritePose& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  const uint8_t* m = GetMaskBits(p.frame);
  if (!m) return true;
  if (frameCount <= 0) return false;
  if (x1 == x2 || y1 == y2)
    return CollideRectangle(p, float(x1), float(std::min(y1, y2)), float(x2), float(std::max(y1, y2)));
  const ShapeMap map(this, p);
  // The pixel of one sample along the line (a row of a steep line, else a column).
  // In 64 bits: the ends may lie a whole int32 range apart.
  const bool steep = std::llabs(int64_t(x2) - x1) < std::llabs(int64_t(y2) - y1);
  float xa = float(x1), ya = float(y1), xb = float(x2), yb = float(y2);
  if (steep ? y2 < y1 : x2 < x1) std::swap(xa, xb), std::swap(ya, yb);
  auto pixel = [&](int64_t t) {
    const float wx = steep ? (float(t) - ya) * (xb - xa) / (yb - ya) + xa : float(t);
    const float wy = steep ? float(t) : (float(t) - xa) * (yb - ya) / (xb - xa) + ya;
    int32_t u, v;
    map.Transformed(wx, wy, &u, &v);
    return Collision_Key{u, v};
  };
  const Collision_Whole ts = steep ? Collision_Whole(std::max(p.box.top, ya), std::min(p.box.bottom, yb))
                                   : Collision_Whole(std::max(p.box.left, xa), std::min(p.box.right, xb));
  // Unturned, both coordinates of the line grow or fall with the sample, and so does each pixel
  // coordinate: runs on one pixel where a mask pixel spans many samples.
  const int64_t n = ts.last - ts.first + 1;
  const bool runs = Separable(p) && Collision_RunsPay(n, int64_t(width) + height);
  auto key = [&](int64_t k) {
    const Collision_Key c = pixel(ts.first + k);
    return Collision_Key{Collision_CellClass(int32_t(c.a), width), Collision_CellClass(int32_t(c.b), height)};
  };
  auto solid = [&](int64_t k) {
    const Collision_Key c = pixel(ts.first + k);
    return SolidAt(int32_t(c.a), int32_t(c.b), m);
  };
  const int64_t cells = int64_t(width) + height;
  if (!runs && n > 0 && Collision_StepsPay(n, cells, 1, 0)) {
    // Turned and too long to walk (a sprite scaled hugely): the mask's resolution along the line.
    const Collision_Steps st(n, double(n), cells, Collision_PixelExtent(p.xscale, p.yscale));
    for (int64_t j = 0; j < st.count; ++j)
      if (solid(st.Index(j))) return true;
    return false;
  }
  return Collision_EachRun(n, runs, key, [&](int64_t k, int64_t) { return solid(k); });
}
