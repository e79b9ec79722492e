// An instance's collision tests: a cheap box stage against the bounding box, then, where the
// collision sprite asks for it and the caller allows it, the turned box, the sprite's mask or the
// skeleton's shapes.
//
// Whole-number bounds: boxes are whole numbers with inclusive right and bottom edges (allowance 1).
// Real bounds: right and bottom are exclusive; a point on them misses (allowance -0.00001), and a
// box overlap must contain a pixel centre on both axes to count.
#include <algorithm>
#include <cmath>

#include "runtime/core/convert.h"
#include "runtime/core/plain_box.h"
#include "runtime/data/general_info.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/world_hooks.h"
#include "runtime/world/collision/oriented_box.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"

namespace {

inline bool WholeNumberBounds() { return Options_Get().integerBoundingBoxes; }
// The box-stage allowance of the point, ellipse and line tests.
inline float PointAllowance() { return WholeNumberBounds() ? 1.0f : -0.00001f; }
// Rounded to nearest (halves to even) and held to the int32 range, NaN 0.
inline int32_t NearestInt(float v) { return Real_ClampInt32(std::nearbyint(double(v))); }
inline float Floor(float v) { return PlainBox_Floor(v); }

bool Gone(const CInstance* i) { return (i->instanceFlags & INSTANCE_GONE_MASK) != 0; }

PlainBox PlainBoxOf(const CInstance* in) { return PlainBox{in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom}; }
// The box stage of two instances' test (whole-number bounds meet at the allowance e = 1).
bool BoxesMeet(const CInstance* a, const CInstance* b, float e) {
  return PlainBox_Overlap(PlainBoxOf(a), PlainBoxOf(b), e);
}
// Real bounds: two boxes' overlap must hold a pixel centre on both axes.
bool OverlapHoldsCentres(const CInstance* a, const CInstance* b) {
  return PlainBox_OverlapHoldsCentres(PlainBoxOf(a), PlainBoxOf(b));
}

// The rejection every shape test starts with: the box (with allowance e) against the shape's
// extent, then instances that are gone or have nothing to collide with.
bool BoxStage(CInstance* in, float xmin, float ymin, float xmax, float ymax, float e, CSprite** sprite) {
  in->RefreshBBox(true);
  if (xmin >= in->bboxRight + e || in->bboxLeft > xmax || ymin >= in->bboxBottom + e || in->bboxTop > ymax)
    return false;
  if (Gone(in)) return false;
  CSprite* s = in->CollisionSprite();
  if (!s || s->frameCount <= 0) return false;
  *sprite = s;
  return true;
}

// The frame is the image index truncated, held as the drawing path holds it (the mask lookup wraps it).
SpritePose PoseOf(const CInstance* in, bool roundPosition) {
  return SpritePose{Real_ClampInt32(in->image_index),
                    {in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom},
                    roundPosition ? Instance_Nearest(in->x) : in->x,
                    roundPosition ? Instance_Nearest(in->y) : in->y,
                    in->image_xscale,
                    in->image_yscale,
                    in->image_angle};
}

SkeletonPose SkeletonPoseOf(const CInstance* in, bool roundPosition) {
  return SkeletonPose{in->GetCollisionFrame(), roundPosition ? Instance_Nearest(in->x) : in->x,
                      roundPosition ? Instance_Nearest(in->y) : in->y, in->image_xscale, in->image_yscale, in->image_angle};
}

OrientedBox RectangleCorners(float x1, float y1, float x2, float y2) {
  return OrientedBox{{x1, x2, x2, x1}, {y1, y1, y2, y2}};
}

}  // namespace

bool CInstance::CollisionPoint(float px, float py, bool prec) {
  CSprite* s;
  if (!BoxStage(this, px, py, px, py, PointAllowance(), &s)) return false;
  if (s->collisionKind == COLLISION_KIND_ROTATED && !GetOrientedBox().ContainsPoint(px, py)) return false;
  if (prec && s->collisionKind == COLLISION_KIND_PRECISE) {
    if (CSkeletonInstance* skel = GetCollisionSkeleton()) return skel->CollidePoint(SkeletonPoseOf(this, true), px, py);
    return s->CollidePoint(PoseOf(this, true), NearestInt(px), NearestInt(py));
  }
  return true;
}

bool CInstance::CollideRectangle(float x1, float y1, float x2, float y2, bool prec) {
  const float xmin = std::min(x1, x2), xmax = std::max(x1, x2), ymin = std::min(y1, y2), ymax = std::max(y1, y2);
  const bool whole = WholeNumberBounds();
  CSprite* s;
  if (!BoxStage(this, xmin, ymin, xmax, ymax, whole ? 1.0f : 0.0f, &s)) return false;
  if (s->collisionKind == COLLISION_KIND_ROTATED &&
      !GetOrientedBox().OverlapsBox(RectangleCorners(x1, y1, x2, y2)))
    return false;
  if (prec && (instanceFlags & INSTANCE_FLAG_PRECISE)) {
    if (CSkeletonInstance* skel = GetCollisionSkeleton())
      return skel->CollideRectangle(SkeletonPoseOf(this, true), x1, y1, x2, y2);
    if (whole) return s->CollideRectangle(PoseOf(this, true), Instance_Nearest(xmin), Instance_Nearest(ymin), Instance_Nearest(xmax), Instance_Nearest(ymax));
    return s->CollideRectangle(PoseOf(this, true), xmin, ymin, xmax, ymax);
  }
  if (whole) return true;
  // The overlap must hold a pixel centre on both axes.
  return Floor(std::max(xmin, bboxLeft) + 0.5f) != Floor(std::min(xmax, bboxRight) + 0.5f) &&
         Floor(std::max(ymin, bboxTop) + 0.5f) != Floor(std::min(ymax, bboxBottom) + 0.5f);
}

bool CInstance::CollideEllipse(float x1, float y1, float x2, float y2, bool prec) {
  const float xmin = std::min(x1, x2), xmax = std::max(x1, x2), ymin = std::min(y1, y2), ymax = std::max(y1, y2);
  CSprite* s;
  if (!BoxStage(this, xmin, ymin, xmax, ymax, PointAllowance(), &s)) return false;
  if (NearestInt(x2) == NearestInt(x1) || NearestInt(y1) == NearestInt(y2)) return CollideRectangle(x1, y1, x2, y2, prec);
  const float xa = Instance_Nearest(xmin), ya = Instance_Nearest(ymin), xb = Instance_Nearest(xmax), yb = Instance_Nearest(ymax);
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  if (!(bboxLeft <= cx && cx <= bboxRight) && !(bboxTop <= cy && cy <= bboxBottom)) {
    // The shape lies off both of the box's middle bands: a corner of the box must be inside it.
    const double ecx = (double(xb) + xa) / 2, ecy = (double(yb) + ya) / 2;
    const double hw = (double(xb) - xa) / 2, hh = (double(yb) - ya) / 2;
    auto inside = [&](float px, float py) {
      const double u = (px - ecx) / hw, v = (py - ecy) / hh;
      return u * u + v * v <= 1;
    };
    if (!inside(bboxLeft, bboxTop) && !inside(bboxLeft, bboxBottom) && !inside(bboxRight, bboxTop) &&
        !inside(bboxRight, bboxBottom))
      return false;
  }
  if (s->collisionKind == COLLISION_KIND_ROTATED &&
      !GetOrientedBox().OverlapsEllipse(cx, cy, std::fabs(x1 - x2) / 2, std::fabs(y2 - y1) / 2))
    return false;
  if (!prec || !(instanceFlags & INSTANCE_FLAG_PRECISE)) return true;
  if (CSkeletonInstance* skel = GetCollisionSkeleton())
    return skel->CollideEllipse(SkeletonPoseOf(this, true), x1, y1, x2, y2);
  return s->CollideEllipse(PoseOf(this, true), xa, ya, xb, yb);
}

bool CInstance::CollideLine(float x1, float y1, float x2, float y2, bool prec) {
  const float e = PointAllowance();
  CSprite* s;
  if (!BoxStage(this, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), e, &s)) return false;
  const float r = bboxRight + e, b = bboxBottom + e;
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Clip to the box's columns; a vertical line lies inside them already (box stage) and is not
  // divided by its zero width.
  if (bboxLeft > x1) {
    y1 += (bboxLeft - x1) * (y2 - y1) / (x2 - x1);
    x1 = bboxLeft;
  }
  if (r < x2) {
    y2 = y2 + (r - x2) * (y2 - y1) / (x2 - x1);
    x2 = r;
  }
  if ((y1 < bboxTop && y2 < bboxTop) || (y1 >= b && y2 >= b)) return false;
  if (s->collisionKind == COLLISION_KIND_ROTATED && !GetOrientedBox().OverlapsSegment(x1, y1, x2, y2)) return false;
  if (!prec || !(instanceFlags & INSTANCE_FLAG_PRECISE)) return true;
  if (CSkeletonInstance* skel = GetCollisionSkeleton())
    return skel->CollideLine(SkeletonPoseOf(this, true), x1, y1, x2, y2);
  return s->CollideLine(PoseOf(this, true), NearestInt(x1), NearestInt(y1), NearestInt(x2), NearestInt(y2));
}

bool CInstance::CollidePlainBox(const CInstance* other, const CSprite* mine) {
  if (other == this || Gone(this) || Gone(other)) return false;
  if (instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) ComputePlainBox(mine, true);
  return PlainBox_Meet(PlainBoxOf(this), PlainBoxOf(other), WholeNumberBounds());
}

bool CInstance::CollideInstance(CInstance* other, bool refresh) {
  if (other == this || Gone(this) || Gone(other)) return false;
  if (UsesSkeletonCollision()) return CollideSkeleton(other, true);
  if (other->UsesSkeletonCollision()) return other->CollideSkeleton(this, true);
  if (refresh) {
    if (other->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) other->ComputeBBox(true);
    if (instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) ComputeBBox(true);
  }
  const bool whole = WholeNumberBounds();
  if (!BoxesMeet(this, other, whole ? 1.0f : 0.0f)) return false;
  CSprite* a = CollisionSprite();
  CSprite* b = other->CollisionSprite();
  if (!a || !b || a->frameCount <= 0 || b->frameCount <= 0) return false;
  const bool precise = a->collisionKind == COLLISION_KIND_PRECISE || b->collisionKind == COLLISION_KIND_PRECISE;
  const bool turned = !(image_angle == 0.0f) || !(other->image_angle == 0.0f);
  if (a->collisionKind == COLLISION_KIND_ROTATED || b->collisionKind == COLLISION_KIND_ROTATED || (precise && turned))
    if (!GetOrientedBox().OverlapsBox(other->GetOrientedBox())) return false;
  if (precise) {
    const SpritePose pa = PoseOf(this, false), pb = PoseOf(other, false);
    return whole ? a->CollideSpriteIntegerBounds(pa, b, pb) : a->CollideSprite(pa, b, pb);
  }
  return whole || OverlapHoldsCentres(this, other);
}

bool CInstance::CollideSkeleton(CInstance* other, bool prec) {
  RefreshBBox(true);
  other->RefreshBBox(true);
  const float e = PointAllowance();
  if (other->bboxLeft >= bboxRight + e || bboxLeft >= other->bboxRight + 1 || other->bboxTop >= bboxBottom + e ||
      bboxTop >= other->bboxBottom + 1)
    return false;
  CSprite* os = other->CollisionSprite();
  if (!os || os->frameCount <= 0) return false;
  if (!prec) return true;
  CSkeletonInstance* mine = GetCollisionSkeleton();
  if (!mine) return false;
  const SkeletonPose pose = SkeletonPoseOf(this, false);
  if (CSkeletonInstance* theirs = other->GetCollisionSkeleton())
    return mine->CollideSkeleton(pose, theirs, SkeletonPoseOf(other, false));
  if (os->collisionKind != COLLISION_KIND_PRECISE) return true;
  const SpriteBox box{other->bboxLeft, other->bboxTop, other->bboxRight, other->bboxBottom};
  return mine->CollideMask(pose, os, box,
                           SkeletonPose{other->image_index, other->x, other->y, other->image_xscale,
                                        other->image_yscale, other->image_angle});
}
