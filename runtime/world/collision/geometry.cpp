/*
 * Answers containment, overlap and distance questions by direct arithmetic on coordinates and
 * instance boxes, without searching the collision tree. The rectangle tests grade their answer: 0
 * for apart, 1 for the first shape wholly inside the second, 2 for partial contact. The distance
 * functions refresh a box before reading it; the search over a target keeps the smallest
 * box-to-box distance. The region test at the end is the one that acts on its answer, by
 * activating an instance.
 */
#include "runtime/world/collision/geometry.h"

#include <algorithm>
#include <cmath>

#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/sprites/sprite.h"

namespace {

// Both the answer for "nothing to measure" and the starting minimum of the target search, which
// therefore never returns more than this.
constexpr float kFarAway = 1000000.0f;

struct Span {
  float min, max;
};
// The projection of points (x, y pairs) on an axis.
Span ProjectOnAxis(const float* points, int count, float ax, float ay) {
  // Seeded from the first point, so count must be at least 1. The axis is not normalised: spans
  // compare only with spans on the same axis.
  Span s{points[0] * ax + points[1] * ay, points[0] * ax + points[1] * ay};
  for (int i = 1; i < count; ++i) {
    const float d = points[2 * i] * ax + points[2 * i + 1] * ay;
    s.min = std::min(s.min, d);
    s.max = std::max(s.max, d);
  }
  return s;
}

}  // namespace

// Edges count as inside. The corners must come sorted; with x1 > x2 no point passes.
bool Geometry_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2) {
  return px >= x1 && px <= x2 && py >= y1 && py <= y2;
}

// Solves q = u * d1 + v * d2 from the first corner. The edges through that corner count as inside,
// the opposite edge (u + v = 1) does not. Collinear corners make den 0, and the resulting NaN
// fails the comparisons.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float d1x = x2 - x1, d1y = y2 - y1, d2x = x3 - x1, d2y = y3 - y1;
  const float qx = px - x1, qy = py - y1;
  const float dd1 = d1x * d1x + d1y * d1y, dd2 = d2x * d2x + d2y * d2y, d12 = d1x * d2x + d1y * d2y;
  const float pd1 = qx * d1x + qy * d1y, pd2 = qx * d2x + qy * d2y;
  const float den = dd1 * dd2 - d12 * d12;
  const float v = (dd1 * pd2 - pd1 * d12) / den;
  const float u = (pd1 * dd2 - pd2 * d12) / den;
  return v >= 0 && u >= 0 && u + v < 1;
}

bool Geometry_PointInCircle(float px, float py, float cx, float cy, float r) {
  const float dx = px - cx, dy = py - cy;
  return std::sqrt(dx * dx + dy * dy) <= r;
}

// Corners may come in either order. Touching is contact: 0..10 against 10..20 on both axes gives
// 2. A source that encloses the destination also gives 2, not 1.
int32_t Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                      float dy2) {
  const float sl = std::min(sx1, sx2), sr = std::max(sx1, sx2), st = std::min(sy1, sy2), sb = std::max(sy1, sy2);
  const float dl = std::min(dx1, dx2), dr = std::max(dx1, dx2), dt = std::min(dy1, dy2), db = std::max(dy1, dy2);
  if (sl >= dl && sr <= dr && st >= dt && sb <= db) return 1;
  if (sl <= dr && sr >= dl && st <= db && sb >= dt) return 2;
  return 0;
}

int32_t Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2,
                                     float y2, float x3, float y3) {
  const float rect[8] = {sx1, sy1, sx2, sy1, sx2, sy2, sx1, sy2};
  int inside = 0;
  for (int i = 0; i < 4; ++i) inside += Geometry_PointInTriangle(rect[2 * i], rect[2 * i + 1], x1, y1, x2, y2, x3, y3);
  // A triangle is convex, so four corners inside put the whole rectangle inside.
  if (inside == 4) return 1;
  if (inside > 0) return 2;
  const float tri[6] = {x1, y1, x2, y2, x3, y3};
  // Separating axes: the rectangle's two normals, then one normal for each triangle edge. They
  // catch overlaps where no rectangle corner lies inside, such as a triangle within the rectangle.
  const float axes[10] = {0, 1, 1, 0, y1 - y2, x2 - x1, y2 - y3, x3 - x2, y3 - y1, x1 - x3};
  for (int a = 0; a < 5; ++a) {
    const Span t = ProjectOnAxis(tri, 3, axes[2 * a], axes[2 * a + 1]);
    const Span r = ProjectOnAxis(rect, 4, axes[2 * a], axes[2 * a + 1]);
    if (t.min >= r.max || r.min >= t.max) return 0;
  }
  return 2;
}

int32_t Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r) {
  // The rectangle's point nearest the centre; the clamp needs sx1 <= sx2 and sy1 <= sy2. For 0..10
  // on both axes, centre (13, 5) and r 3 it is (10, 5): 9 > 9 fails, so touching counts.
  const float nx = std::min(sx2, std::max(sx1, cx)), ny = std::min(sy2, std::max(sy1, cy));
  const float r2 = r * r;
  auto d2 = [&](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy); };
  if (d2(nx, ny) > r2) return 0;
  if (d2(sx1, sy1) <= r2 && d2(sx2, sy1) <= r2 && d2(sx2, sy2) <= r2 && d2(sx1, sy2) <= r2) return 1;
  return 2;
}

// Zero inside the box or on its edge. For a box 0..10 on both axes, (13, 14) gives dx 3, dy 4 and
// distance 5.
double Instance_DistanceToPoint(CInstance* inst, double x, double y) {
  inst->RefreshBBox(true);
  const double l = inst->bboxLeft, r = inst->bboxRight, t = inst->bboxTop, b = inst->bboxBottom;
  const double dx = x < l ? x - l : (x > r ? x - r : 0.0);
  const double dy = y < t ? y - t : (y > b ? y - b : 0.0);
  return std::sqrt(dx * dx + dy * dy);
}

float Instance_BoxDistance(CInstance* inst, CInstance* other) {
  if (!other || other == inst || !Instance_IsActive(other)) return kFarAway;
  inst->RefreshBBox(true);
  other->RefreshBBox(true);
  // An axis on which the boxes overlap or touch keeps 0, so overlapping boxes are at distance 0.
  float dx = 0, dy = 0;
  if (other->bboxLeft > inst->bboxRight) dx = other->bboxLeft - inst->bboxRight;
  else if (inst->bboxLeft > other->bboxRight) dx = other->bboxRight - inst->bboxLeft;
  if (other->bboxTop > inst->bboxBottom) dy = other->bboxTop - inst->bboxBottom;
  else if (inst->bboxTop > other->bboxBottom) dy = other->bboxBottom - inst->bboxTop;
  return std::sqrt(dx * dx + dy * dy);
}

float Instance_DistanceToObject(CInstance* inst, int32_t target) {
  float best = kFarAway;
  auto consider = [&](CInstance* in) {
    if (reinterpret_cast<TdObjectBase*>(in)->objectKind != OBJECT_KIND_INSTANCE || !Instance_IsActive(in)) return;
    const float d = Instance_BoxDistance(inst, in);
    // The instance itself may be met in the walk; it measures kFarAway and so cannot lower the
    // minimum.
    if (d <= best) best = d;
  };
  // An instance id, the common case, is looked up directly rather than walked.
  if (target >= 100000) {
    if (CInstance* in = CInstance_FindById(target)) consider(in);
    return best;
  }
  CInstanceIterator it;
  for (it.Begin(target, inst, nullptr, 0); CInstance* in = it.Current(); it.Next()) consider(in);
  return best;
}

bool Instance_PlaceSnapped(const CInstance* inst, double hsnap, double vsnap) {
  // Distance to the nearest grid multiple: with snap 16, 47.9995 is 0.0005 from 48 and passes, 40
  // is 8 off and fails. A snap of 0 or less leaves its axis unchecked.
  auto off = [](double v, double snap) { return std::fabs(v - std::nearbyint(v / snap) * snap) >= 0.001; };
  if (hsnap > 0 && off(inst->x, hsnap)) return false;
  if (vsnap > 0 && off(inst->y, vsnap)) return false;
  return true;
}

void Instance_InRegionTest(CInstance* inst, const ActivationRegion& region) {
  const float left = region.left, top = region.top;
  const float right = left + region.width, bottom = top + region.height;
  bool outside;
  // Without a sprite or mask the position stands in for the box. Touching the region's edge is not
  // outside in either case.
  if (Sprite_Exists(inst->spriteIndex) || Sprite_Exists(inst->maskIndex)) {
    inst->RefreshBBox(true);
    outside = inst->bboxTop > bottom || top > inst->bboxBottom || inst->bboxLeft > right || left > inst->bboxRight;
  } else {
    outside = inst->y > bottom || top > inst->y || inst->x > right || inst->x < left;
  }
  // With region.inside set, instances touching the region qualify; otherwise those wholly outside
  // do. Only deactivated ones are woken, and none is deactivated here.
  if (outside != region.inside && !(inst->instanceFlags & INSTANCE_GONE_MASK) &&
      (inst->instanceFlags & INSTANCE_FLAG_DEACTIVATED))
    inst->Activate();
}
