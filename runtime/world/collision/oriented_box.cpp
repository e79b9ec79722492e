/*
 * Projects shapes onto edge normals and reports them apart as soon as their spans on one axis do
 * not overlap. A box's opposite edges are parallel, so edges 0 and 1 supply its axes. The tests
 * share no state and derive their axes from the corners on each call.
 */
#include "runtime/world/collision/oriented_box.h"

#include <cmath>

namespace {

// The unit normal of the edge from corner i to corner i + 1.
void EdgeNormal(const OrientedBox& b, int i, float* nx, float* ny) {
  const int j = (i + 1) & 3;
  float ex = b.x[j] - b.x[i], ey = b.y[j] - b.y[i];
  float len = std::sqrt(ex * ex + ey * ey);
  // An edge of zero length keeps the normal (0, 0): every projection on it is 0, so the callers'
  // <= and >= tests answer false.
  if (len > 0) {
    ex /= len;
    ey /= len;
  }
  *nx = -ey;
  *ny = ex;
}

void Project(const float* xs, const float* ys, int n, float nx, float ny, float* lo, float* hi) {
  *lo = *hi = xs[0] * nx + ys[0] * ny;
  for (int i = 1; i < n; ++i) {
    float p = xs[i] * nx + ys[i] * ny;
    if (p < *lo) *lo = p;
    if (p > *hi) *hi = p;
  }
}

}  // namespace

bool OrientedBox::OverlapsBox(const OrientedBox& o) const {
  const OrientedBox* boxes[2] = {this, &o};
  // Both boxes supply axes, as a gap may show only along the other one's normals.
  for (const OrientedBox* b : boxes)
    for (int e = 0; e < 2; ++e) {
      float nx, ny, aLo, aHi, bLo, bHi;
      EdgeNormal(*b, e, &nx, &ny);
      Project(x, y, 4, nx, ny, &aLo, &aHi);
      Project(o.x, o.y, 4, nx, ny, &bLo, &bHi);
      if (aHi <= bLo || aLo >= bHi) return false;
    }
  return true;
}

bool OrientedBox::ContainsPoint(float px, float py) const {
  for (int e = 0; e < 2; ++e) {
    float nx, ny, lo, hi;
    EdgeNormal(*this, e, &nx, &ny);
    Project(x, y, 4, nx, ny, &lo, &hi);
    float p = px * nx + py * ny;
    if (p >= hi || p <= lo) return false;
  }
  return true;
}

bool OrientedBox::OverlapsSegment(float x1, float y1, float x2, float y2) const {
  const float sx[2] = {x1, x2}, sy[2] = {y1, y2};
  float axes[3][2];
  for (int e = 0; e < 2; ++e) EdgeNormal(*this, e, &axes[e][0], &axes[e][1]);
  float ex = x2 - x1, ey = y2 - y1, len = std::sqrt(ex * ex + ey * ey);
  if (len > 0) {
    ex /= len;
    ey /= len;
  }
  // The segment's own normal; without it a slanted segment passing just outside a corner could
  // count as overlapping.
  axes[2][0] = -ey;
  axes[2][1] = ex;
  for (const auto& a : axes) {
    float bLo, bHi, sLo, sHi;
    Project(x, y, 4, a[0], a[1], &bLo, &bHi);
    Project(sx, sy, 2, a[0], a[1], &sLo, &sHi);
    if (bHi <= sLo || sHi <= bLo) return false;
  }
  return true;
}

bool OrientedBox::OverlapsEllipse(float cx, float cy, float rx, float ry) const {
  // Squash x so that the ellipse becomes a circle of radius |ry|.
  const float k = std::fabs(ry / rx), r = std::fabs(ry);
  OrientedBox s = *this;
  for (int i = 0; i < 4; ++i) s.x[i] *= k;
  const float scx = cx * k;
  for (int e = 0; e < 2; ++e) {
    float nx, ny, lo, hi;
    // Taken from the squashed corners, since scaling x alone turns the normals. With rx 4 and ry
    // 2, k is 0.5 and r is 2.
    EdgeNormal(s, e, &nx, &ny);
    Project(s.x, s.y, 4, nx, ny, &lo, &hi);
    float c = scx * nx + cy * ny;
    if (c - r >= hi || c + r <= lo) return false;
  }
  return true;
}
