// The skeletal-animation kit's hit shapes and clipping: the posed polygons of a skeleton's
// bounding-box attachments with their box, and the clipping of triangles by a clipping
// attachment's polygon.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/sprites/skeleton/skel_data.h"

namespace skel {

class Skeleton;
class Slot;

class SkeletonBounds {
 public:
  SW_ENGINE_ALLOC
  struct Polygon {
    const BoundingBoxAttachment* attachment;
    std::vector<float> vertices;  // x, y pairs in room coordinates
  };
  std::vector<Polygon> polygons;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;

  // The polygons of every slot that shows a bounding box, in slot order, and their box (all 0
  // without polygons).
  void Update(const Skeleton& skeleton);
  void RecomputeBox();
  // Inside by the even-odd rule.
  static bool PolygonContains(const std::vector<float>& polygon, float x, float y);
  static bool PolygonIntersectsSegment(const std::vector<float>& polygon, float x1, float y1, float x2, float y2);
  bool ContainsPoint(float x, float y) const;
  bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
  // Some edge of the polygon crosses a polygon of these bounds.
  bool IntersectsPolygon(const std::vector<float>& polygon) const;
};

// Clipping by one clipping attachment at a time. The polygon is taken as convex: a concave one
// clips to the region every one of its edges keeps.
class SkeletonClipping {
 public:
  SW_ENGINE_ALLOC
  void ClipStart(const Slot& slot, const ClippingAttachment& clip);
  // Ends the clip when `slot` is its end slot.
  void ClipEnd(const Slot& slot);
  void ClipEnd();
  bool IsClipping() const { return clipping_ != nullptr; }
  // Clips the triangles (indices into x, y pairs with texture coordinates beside them) into
  // ClippedVertices, ClippedUVs and ClippedTriangles.
  void ClipTriangles(const float* vertices, const uint16_t* triangles, int32_t triangleIndexCount, const float* uvs);
  std::vector<float> clippedVertices, clippedUVs;
  std::vector<uint16_t> clippedTriangles;

 private:
  const ClippingAttachment* clipping_ = nullptr;
  std::vector<float> polygon_;  // counter-clockwise in room coordinates
  std::vector<float> scratchA_, scratchB_;
};

}  // namespace skel
