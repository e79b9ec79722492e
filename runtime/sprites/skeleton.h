// The collision face of skeleton sprites: the per-instance pose state (CSkeletonInstance) and
// the shared skeleton data it is made from (CSkeletonSprite). The skeletal-animation module
// implements both; instance collision calls only what is declared here. Positions are room
// coordinates, angles degrees, frames the instance's collision frame.
#pragma once
#include <cstdint>

#include "runtime/core/memory.h"

class CInstance;
class CSprite;
class CSkeletonSprite;
struct SpriteBox;

struct SkeletonPose {
  float frame;
  float x, y;
  float xscale, yscale;
  float angle;
};

class CSkeletonInstance {
 public:
  SW_ENGINE_ALLOC
  virtual ~CSkeletonInstance() = default;
  // The skeleton data this state was made from.
  virtual const CSkeletonSprite* Data() const = 0;
  // A copy of this state (animation, pose, custom attachments) for a copied instance.
  virtual CSkeletonInstance* Clone() const = 0;
  // The frame count of the animation on a track, for the sprite's playback speed.
  virtual int32_t GetFrameCount(const CSprite* sprite, int32_t track) = 0;
  // Poses the skeleton and writes the box of its bounding-box attachments; false when it has
  // none. `sprite` drives the animation timing (null: none).
  virtual bool GetBoundingBox(SpriteBox* out, const SkeletonPose& pose, const CSprite* sprite) = 0;
  // Poses the skeleton; true when anything changed since the last pose.
  virtual bool UpdatePose(const SkeletonPose& pose, const CSprite* sprite) = 0;
  virtual bool CollidePoint(const SkeletonPose& pose, float px, float py) = 0;
  virtual bool CollideRectangle(const SkeletonPose& pose, float x1, float y1, float x2, float y2) = 0;
  virtual bool CollideEllipse(const SkeletonPose& pose, float x1, float y1, float x2, float y2) = 0;
  virtual bool CollideLine(const SkeletonPose& pose, float x1, float y1, float x2, float y2) = 0;
  virtual bool CollideSkeleton(const SkeletonPose& pose, CSkeletonInstance* other, const SkeletonPose& otherPose) = 0;
  // Against another sprite's mask: its box, frame and placement.
  virtual bool CollideMask(const SkeletonPose& pose, const CSprite* other, const SpriteBox& otherBox,
                           const SkeletonPose& otherPose) = 0;
};

class CSkeletonSprite {
 public:
  SW_ENGINE_ALLOC
  virtual ~CSkeletonSprite() = default;
  // A new pose state over this data (the caller owns it).
  virtual CSkeletonInstance* CreateInstance() const = 0;
  // Draws the skeleton at an animation position with the instance's transform, blend colour and
  // alpha; `state` is the pose state to animate (null: the data's own).
  virtual void DrawForInstance(CSkeletonInstance* /*state*/, float /*position*/, float /*x*/, float /*y*/,
                               float /*xscale*/, float /*yscale*/, float /*angle*/, uint32_t /*colour*/,
                               float /*alpha*/) const {}
  // The duration of the first animation in seconds (0 when there is none).
  virtual float FirstAnimationDuration() const { return 0; }
};

// The instance whose skeleton a skeleton draw uses, with its pose state (null: the draw follows
// the sprite's own playback): set by the instance drawing operations for the length of the draw,
// by draw_sprite_ext for the calling instance's own sprite, and by the frame's drawing for the
// length of an instance's Draw event. Whoever replaces the pose state of the marked instance puts
// the new one here.
struct SkeletonDrawMark {
  CInstance* instance = nullptr;
  CSkeletonInstance* state = nullptr;
};
SkeletonDrawMark& Skeleton_CurrentDraw();
