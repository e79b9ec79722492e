// Plain geometry of the game builtins: points and rectangles against rectangles, triangles and
// circles (single precision, as the builtins read their arguments), the gap between instance
// boxes, grid alignment, and the per-instance test of region activation. No collision tree and
// no masks.
#pragma once
#include <cstdint>

class CInstance;

// Corners are taken as given: x1 > x2 contains nothing.
bool Geometry_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2);
// Points on the edges from the first vertex are inside, points on the opposite edge are not.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
bool Geometry_PointInCircle(float px, float py, float cx, float cy, float r);
// 0 apart, 1 the source wholly inside (edges included), 2 overlapping (touching included).
int32_t Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                      float dy2);
int32_t Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2,
                                     float y2, float x3, float y3);
int32_t Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r);

// The distance from the instance's box to a point (0 inside it).
double Instance_DistanceToPoint(CInstance* inst, double x, double y);
// The gap between two instances' boxes; 1000000 for the instance itself and for a missing,
// deleted, deactivated or destroy-pending other.
float Instance_BoxDistance(CInstance* inst, CInstance* other);
// The smallest box gap from the instance to the target's instances; 1000000 when none qualifies.
float Instance_DistanceToObject(CInstance* inst, int32_t target);
// The position lies on the grid (an axis whose snap is not positive is not tested).
bool Instance_PlaceSnapped(const CInstance* inst, double hsnap, double vsnap);

// The region of instance_activate_region / instance_deactivate_region and which side it keeps.
struct ActivationRegion {
  float left, top, width, height;
  bool inside;
};
// Activates the deactivated instance when it lies on the side of the region the region wants
// (inside when `inside`, outside otherwise); the box decides when the instance has a sprite or
// a mask, else its position.
void Instance_InRegionTest(CInstance* inst, const ActivationRegion& region);
