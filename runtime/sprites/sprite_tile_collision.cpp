// Collision tests against tiles: an instance's sprite against one tile, a shape against a tile's
// mask, and a shape against a whole cell (tilesets that are not precise).
#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/core/value_ops.h"
#include "runtime/sprites/collision_internal.h"
#include "runtime/sprites/sprite.h"

namespace {

// Whether the tile is solid at a room point: the point mapped into the tile's quad, inside it, and
// on a set bit of the tileset mask (read inside the tileset only).
bool TileSolidAt(const TileMask& m, const TileQuad& c, const TileQuad& q, double x, double y) {
  const float fx = Collision_Offset(x, c.x0) / (c.x1 - c.x0), fy = Collision_Offset(y, c.y0) / (c.y3 - c.y0);
  const float u = q.x0 + fx * (q.x1 - q.x0) + fy * (q.x3 - q.x0);
  const float v = q.y0 + fx * (q.y1 - q.y0) + fy * (q.y3 - q.y0);
  const float uMin = std::min({q.x0, q.x1, q.x2}), uMax = std::max({q.x0, q.x1, q.x2});
  const float vMin = std::min({q.y0, q.y1, q.y2}), vMax = std::max({q.y0, q.y1, q.y2});
  if (!(u >= uMin && u < uMax && v >= vMin && v < vMax)) return false;
  if (!m.bits) return true;
  const int32_t tu = int32_t(u), tv = int32_t(v);
  if (tu < 0 || tv < 0 || tu >= m.width || tv >= m.height) return false;
  const int32_t stride = (m.width + 7) / 8;
  return (m.bits[size_t(tv) * size_t(stride) + size_t(tu >> 3)] & (0x80 >> (tu & 7))) != 0;
}

// The ellipse tests' samples along one axis: the whole numbers from trunc(floor(lo) + 0.5) up to
// ceil(hi), held to the int32 range and counted in 64 bits; `centre` is floor(lo) + 0.5, where the
// tile test reads its rows.
struct CellSamples {
  int64_t first, last;
  double centre;
  CellSamples(float lo, float hi) {
    const float floorLo = Collision_FloorEdge(lo), ceilHi = Collision_CeilEdge(hi);
    centre = double(floorLo) + 0.5;
    first = Real_ClampInt32(centre);
    last = Real_ClampInt32(ceilHi);
    if (lo != lo || hi != hi) first = 1, last = 0;
  }
};

bool InEllipse(float x, float y, float x1, float y1, float x2, float y2) {
  const float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f, rx = (x2 - x1) * 0.5f, ry = (y2 - y1) * 0.5f;
  const float ex = (x - cx) / rx, ey = (y - cy) / ry;
  return ex * ex + ey * ey <= 1.0f;
}

// Walks a segment (x1 <= x2) one unit at a time along its longer axis over the cell's span, the
// other coordinate stepped by the slope; `at(x, y, alongX, first)` gets each point with the run's
// first stepping coordinate. True at the first point `at` accepts. A steep segment given bottom to
// top is turned round and its new first end truncated toward zero.
template <class At>
bool StepAlong(const TileQuad& c, float x1, float y1, float x2, float y2, At at) {
  if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) {
    const Collision_Whole xs(std::max(c.x0, x1), std::min(c.x1, x2));
    const int32_t first = int32_t(xs.first);
    float y = (float(first) - x1) / (x2 - x1) * (y2 - y1) + y1;
    const float step = (y1 - y2) / (x1 - x2);
    for (int64_t x = xs.first; x <= xs.last; ++x, y += step)
      if (at(float(x), y, true, first)) return true;
    return false;
  }
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    x1 = std::trunc(x1);
    y1 = std::trunc(y1);
  }
  const Collision_Whole ys(std::max(c.y0, y1), std::min(c.y2, y2));
  const int32_t first = int32_t(ys.first);
  float x = (float(first) - y1) / (y2 - y1) * (x2 - x1) + x1;
  const float step = (x2 - x1) / (y2 - y1);
  for (int64_t y = ys.first; y <= ys.last; ++y, x += step)
    if (at(x, float(y), false, first)) return true;
  return false;
}

}  // namespace

bool CSprite::CollideTile(const SpritePose& p, const TileQuad& c, const TileQuad& q, const TileMask& tm) const {
  const Collision_Centres xs(std::max(p.box.left, c.x0), std::min(p.box.right, c.x2));
  const Collision_Centres ys(std::max(p.box.top, c.y0), std::min(p.box.bottom, c.y2));
  float wl = bboxLeft, wt = bboxTop, wr = bboxRight + 1, wb = bboxBottom + 1;
  if (collisionKind == COLLISION_KIND_PRECISE) {
    wl = std::max(wl, 0.0f);
    wt = std::max(wt, 0.0f);
    wr = std::min(wr, float(width));
    wb = std::min(wb, float(height));
  }
  const double eps = Math_GetEpsilon();
  const bool rotated = !(p.angle >= float(-eps) && p.angle <= float(eps));
  const uint8_t* m = GetMaskBits(p.frame);
  const float ox = float(xorigin), oy = float(yorigin);
  const float a = -p.angle * 3.1415927f / 180.0f, s = std::sin(a), co = std::cos(a);
  for (int64_t i = 0; i < xs.count; ++i) {
    const double x = xs.At(i);
    const float dx = Collision_Offset(x, p.x), uColumn = dx / p.xscale + ox;
    if (!rotated && !(uColumn >= wl && uColumn < wr)) continue;
    for (int64_t k = 0; k < ys.count; ++k) {
      const double y = ys.At(k);
      const float dy = Collision_Offset(y, p.y);
      // Only pixels inside the window are read, so the truncations below stay in range.
      if (rotated) {
        const float u = (dy * s + dx * co) / p.xscale + ox, v = (dy * co - dx * s) / p.yscale + oy;
        if (!(u >= wl && u < wr && v >= wt && v < wb)) continue;
        if (m && !SolidAt(int32_t(u), int32_t(v), m)) continue;
      } else if (m) {
        const float v = dy / p.yscale + oy;
        if (!(v >= wt && v < wb) || !SolidAt(int32_t(uColumn), int32_t(v), m)) continue;
      }
      if (!tm.bits || TileSolidAt(tm, c, q, x, y)) return true;
    }
  }
  return false;
}

bool Sprite_TileCollideRectangle(const TileMask& m, const TileQuad& c, const TileQuad& q, float x1, float y1, float x2,
                                 float y2) {
  const Collision_Centres xs(std::max(x1, c.x0), std::min(x2, c.x2));
  const Collision_Centres ys(std::max(y1, c.y0), std::min(y2, c.y2));
  for (int64_t i = 0; i < xs.count; ++i)
    for (int64_t k = 0; k < ys.count; ++k)
      if (!m.bits || TileSolidAt(m, c, q, xs.At(i), ys.At(k))) return true;
  return false;
}

bool Sprite_TileCollideEllipse(const TileMask& m, const TileQuad& c, const TileQuad& q, float x1, float y1, float x2,
                               float y2) {
  const CellSamples xs(std::max(x1, c.x0), std::min(x2, c.x2)), ys(std::max(y1, c.y0), std::min(y2, c.y2));
  for (int64_t x = xs.first; x <= xs.last; ++x)
    for (int64_t y = ys.first; y <= ys.last; ++y)
      if (InEllipse(float(x), float(y), x1, y1, x2, y2) && TileSolidAt(m, c, q, float(x), ys.centre + double(y - ys.first)))
        return true;
  return false;
}

bool Sprite_TileCollideLine(const TileMask& m, const TileQuad& c, const TileQuad& q, float x1, float y1, float x2,
                            float y2) {
  if (x1 == x2 && y1 == y2) return TileSolidAt(m, c, q, x1, y1);
  return StepAlong(c, x1, y1, x2, y2, [&](float x, float y, bool, int32_t) { return TileSolidAt(m, c, q, x, y); });
}

bool Sprite_CellCollideEllipse(const TileQuad& c, float x1, float y1, float x2, float y2) {
  const CellSamples xs(std::max(x1, c.x0), std::min(x2, c.x2)), ys(std::max(y1, c.y0), std::min(y2, c.y2));
  for (int64_t x = xs.first; x <= xs.last; ++x)
    for (int64_t y = ys.first; y <= ys.last; ++y)
      if (InEllipse(float(x), float(y), x1, y1, x2, y2)) return true;
  return false;
}

bool Sprite_CellCollideLine(const TileQuad& c, float x1, float y1, float x2, float y2) {
  if (x1 == x2 && y1 == y2) return c.x0 <= x1 && x1 < c.x1 && c.y0 <= y1 && y1 < c.y2;
  // Only the run's first stepping coordinate is checked against the cell.
  return StepAlong(c, x1, y1, x2, y2, [&](float x, float y, bool alongX, int32_t first) {
    if (alongX) return c.x0 <= float(first) && float(first) < c.x1 && c.y0 <= y && y < c.y2;
    return c.y0 <= float(first) && float(first) < c.y2 && c.x0 <= x && x < c.x1;
  });
}
