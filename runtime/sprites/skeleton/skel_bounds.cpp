// The kit's hit polygons (bounding boxes of a pose) and triangle clipping.
#include "runtime/sprites/skeleton/skel_bounds.h"

#include <algorithm>

#include "runtime/sprites/skeleton/skel_pose.h"

namespace skel {

namespace {

// Whether segments p1-p2 and p3-p4 meet (touching counts).
bool SegmentsMeet(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  // The sign of the cross product of a-b and a-p: 1 when p lies left of the line with y up, -1
  // right, 0 on it.
  const auto side = [](float ax, float ay, float bx, float by, float px, float py) {
    const float v = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  const auto within = [](float a, float b, float v) { return v >= std::min(a, b) && v <= std::max(a, b); };
  const int d1 = side(x3, y3, x4, y4, x1, y1), d2 = side(x3, y3, x4, y4, x2, y2);
  const int d3 = side(x1, y1, x2, y2, x3, y3), d4 = side(x1, y1, x2, y2, x4, y4);
  // A plain crossing has each segment's ends strictly on opposite sides of the other. An end on
  // the other's line gives 0 and falls to the tests below, where `within` rejects collinear
  // segments that lie apart, such as (0,0)-(1,0) and (2,0)-(3,0).
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  if (d1 == 0 && within(x3, x4, x1) && within(y3, y4, y1)) return true;
  if (d2 == 0 && within(x3, x4, x2) && within(y3, y4, y2)) return true;
  if (d3 == 0 && within(x1, x2, x3) && within(y1, y2, y3)) return true;
  if (d4 == 0 && within(x1, x2, x4) && within(y1, y2, y4)) return true;
  return false;
}

// The shoelace sum, positive when the points run counter-clockwise with y up. (0,0), (1,0), (1,1),
// (0,1) sums to 2 and gives 1.
float SignedArea(const std::vector<float>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i + 1 < n; i += 2) {
    const size_t j = (i + 2) % n;
    a += p[i] * p[j + 1] - p[j] * p[i + 1];
  }
  return a / 2;
}

}  // namespace

// ---- bounds ----
void SkeletonBounds::Update(const Skeleton& skeleton) {
  polygons.clear();
  for (const Slot& slot : skeleton.slots) {
    if (!slot.attachment || slot.attachment->type != AttachmentType::BoundingBox) continue;
    const auto* box = static_cast<const BoundingBoxAttachment*>(slot.attachment);
    // Sized first, since ComputeWorldVertices writes through the bare pointer. The attachment is
    // held without a reference.
    Polygon p{box, std::vector<float>(size_t(box->worldVerticesLength))};
    box->ComputeWorldVertices(slot, p.vertices.data());
    polygons.push_back(std::move(p));
  }
  RecomputeBox();
}

void SkeletonBounds::RecomputeBox() {
  bool first = true;
  minX = minY = maxX = maxY = 0;
  for (const Polygon& p : polygons)
    for (size_t i = 0; i + 1 < p.vertices.size(); i += 2) {
      const float x = p.vertices[i], y = p.vertices[i + 1];
      // The first point seeds all four limits; starting from 0 would stretch the box to the
      // origin, so x 5 and 8 would give 0..8 instead of 5..8.
      if (first) {
        minX = maxX = x, minY = maxY = y;
        first = false;
        continue;
      }
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
}

bool SkeletonBounds::PolygonContains(const std::vector<float>& v, float x, float y) {
  bool inside = false;
  const size_t n = v.size() / 2;
  for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
    const float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
    // With one end strictly below y and the other at or above it, a corner that the outline passes
    // through at height y counts once. Level edges are skipped, so yj - yi is not 0 below.
    if ((yi < y && yj >= y) || (yj < y && yi >= y))
      if (xi + (y - yi) / (yj - yi) * (xj - xi) < x) inside = !inside;
  }
  return inside;
}

// Tests the outline alone: a segment wholly inside touches no edge and gives false.
bool SkeletonBounds::PolygonIntersectsSegment(const std::vector<float>& v, float x1, float y1, float x2, float y2) {
  const size_t n = v.size() / 2;
  for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++)
    if (SegmentsMeet(v[2 * j], v[2 * j + 1], v[2 * i], v[2 * i + 1], x1, y1, x2, y2)) return true;
  return false;
}

bool SkeletonBounds::ContainsPoint(float x, float y) const {
  for (const Polygon& p : polygons)
    if (PolygonContains(p.vertices, x, y)) return true;
  return false;
}

bool SkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
  for (const Polygon& p : polygons)
    if (PolygonIntersectsSegment(p.vertices, x1, y1, x2, y2)) return true;
  return false;
}

bool SkeletonBounds::IntersectsPolygon(const std::vector<float>& v) const {
  const size_t n = v.size() / 2;
  for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++)
    if (IntersectsSegment(v[2 * j], v[2 * j + 1], v[2 * i], v[2 * i + 1])) return true;
  return false;
}

// ---- clipping ----
void SkeletonClipping::ClipStart(const Slot& slot, const ClippingAttachment& clip) {
  // Clips do not nest: a second one is ignored until the running one ends.
  if (clipping_) return;
  polygon_.assign(size_t(clip.worldVerticesLength), 0.0f);
  clip.ComputeWorldVertices(slot, polygon_.data());
  // Fewer than three points enclose nothing, so no clip starts and IsClipping stays false.
  if (polygon_.size() < 6) {
    polygon_.clear();
    return;
  }
  if (SignedArea(polygon_) < 0)  // make it counter-clockwise: inside lies left of each edge
    for (size_t i = 0, j = polygon_.size() - 2; i < j; i += 2, j -= 2) {
      std::swap(polygon_[i], polygon_[j]);
      std::swap(polygon_[i + 1], polygon_[j + 1]);
    }
  clipping_ = &clip;
}

void SkeletonClipping::ClipEnd(const Slot& slot) {
  // An endSlot of -1 matches no slot index, so that clip runs until ClipEnd is called without a
  // slot.
  if (clipping_ && clipping_->endSlot == slot.data->index) ClipEnd();
}

void SkeletonClipping::ClipEnd() {
  clipping_ = nullptr;
  polygon_.clear();
}

// Replaces the results of the previous call. With no clip polygon there are no edges to cut by,
// and the triangles pass through whole.
void SkeletonClipping::ClipTriangles(const float* vertices, const uint16_t* triangles, int32_t count,
                                     const float* uvs) {
  clippedVertices.clear();
  clippedUVs.clear();
  clippedTriangles.clear();
  const size_t edges = polygon_.size() / 2;
  for (int32_t t = 0; t + 2 < count; t += 3) {
    // A polygon of (x, y, u, v) points, cut by each edge of the clip polygon in turn.
    std::vector<float>* in = &scratchA_;
    std::vector<float>* out = &scratchB_;
    in->clear();
    for (int k = 0; k < 3; ++k) {
      const size_t i = triangles[t + k];
      in->insert(in->end(), {vertices[2 * i], vertices[2 * i + 1], uvs[2 * i], uvs[2 * i + 1]});
    }
    for (size_t e = 0; e < edges && !in->empty(); ++e) {
      const float ax = polygon_[2 * e], ay = polygon_[2 * e + 1];
      const float bx = polygon_[(2 * e + 2) % polygon_.size()], by = polygon_[(2 * e + 3) % polygon_.size()];
      const auto side = [&](const float* p) { return (bx - ax) * (p[1] - ay) - (by - ay) * (p[0] - ax); };
      out->clear();
      const size_t n = in->size() / 4;
      for (size_t i = 0; i < n; ++i) {
        const float* p = &(*in)[4 * i];
        const float* q = &(*in)[4 * ((i + 1) % n)];
        const float sp = side(p), sq = side(q);
        if (sp >= 0) out->insert(out->end(), p, p + 4);
        if ((sp >= 0) != (sq >= 0)) {
          // The fraction of the way from p to q where the edge is met: sides 3 and -1 give 0.75.
          // The sides differ in sign, so the divisor is not 0. Texture coordinates move by the
          // same fraction and stay in place on the image.
          const float f = sp / (sp - sq);
          for (int c = 0; c < 4; ++c) out->push_back(p[c] + (q[c] - p[c]) * f);
        }
      }
      // After the swap `in` holds the latest result, for the next edge and for the code after the
      // loop.
      std::swap(in, out);
    }
    const size_t n = in->size() / 4;
    // A triangle cut away is skipped, and so is one whose points would take the count past what
    // 16-bit indices are allowed here.
    if (n < 3 || clippedVertices.size() / 2 + n > 65535) continue;
    const uint16_t base = uint16_t(clippedVertices.size() / 2);
    for (size_t i = 0; i < n; ++i) {
      clippedVertices.push_back((*in)[4 * i]);
      clippedVertices.push_back((*in)[4 * i + 1]);
      clippedUVs.push_back((*in)[4 * i + 2]);
      clippedUVs.push_back((*in)[4 * i + 3]);
    }
    // A fan from the first point, which works because a triangle cut by straight lines stays
    // convex: five points give (0,1,2), (0,2,3), (0,3,4).
    for (size_t i = 1; i + 1 < n; ++i)
      clippedTriangles.insert(clippedTriangles.end(), {base, uint16_t(base + i), uint16_t(base + i + 1)});
  }
}

}  // namespace skel
