// An instance's bounding box: its collision sprite (or skeleton) turned, scaled and placed, kept
// lazily through the dirty flag; the turned box of rotated-rectangle sprites; the skeleton poses
// collision uses.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/core/plain_box.h"
#include "runtime/data/general_info.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/world_hooks.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/collision/oriented_box.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"

namespace {

CSprite* CollisionKindSprite(int32_t index, int32_t kind) {
  CSprite* s = Sprite_Get(index);
  return s && s->collisionKind == kind ? s : nullptr;
}
// The sprite's box relative to the origin, scaled (signed) and before any turn; right and bottom
// one past the last pixel. A nine-slice sprite's box comes from its slices, its right and bottom
// moved by `nineSliceExtra`.
void ScaledExtents(const CSprite* s, float xs, float ys, float nineSliceExtra, float* L, float* T, float* R,
                   float* B) {
  if (s->HasNineSlice()) {
    SpriteBox b;
    s->ComputeInstanceBBox(&b, xs, ys);
    *L = b.left;
    *T = b.top;
    *R = b.right + nineSliceExtra;
    *B = b.bottom + nineSliceExtra;
    return;
  }
  const float ox = float(s->xorigin), oy = float(s->yorigin);
  *L = (std::min(s->bboxLeft, s->bboxRight) - ox) * xs;
  *R = (std::max(s->bboxLeft, s->bboxRight) - ox + 1) * xs;
  *T = (std::min(s->bboxTop, s->bboxBottom) - oy) * ys;
  *B = (std::max(s->bboxTop, s->bboxBottom) - oy + 1) * ys;
}
}  // namespace

CSprite* CInstance::CollisionSprite() const { return Sprite_Get(maskIndex >= 0 ? maskIndex : spriteIndex); }

// ---- skeleton poses ----
void CInstance::SetSpriteSkeleton(CSkeletonInstance* state) {
  if (state == skeleton) return;
  delete skeleton;
  skeleton = state;
  // A skeleton draw that marks this instance (its Draw event) draws with the new pose.
  SkeletonDrawMark& mark = Skeleton_CurrentDraw();
  if (mark.instance == this) mark.state = state;
}

CSkeletonInstance* CInstance::GetSkeletonInstance() {
  CSprite* s = Sprite_Get(spriteIndex);
  const bool skeletal = s && s->kind == SPRITE_KIND_SKELETON && s->skeleton;
  // A pose over other skeleton data (the sprite was replaced) goes too.
  if (skeleton && (!skeletal || skeleton->Data() != s->skeleton)) SetSpriteSkeleton(nullptr);
  if (!skeleton && skeletal) SetSpriteSkeleton(s->skeleton->CreateInstance());
  return skeleton;
}

bool CInstance::ReleaseSpriteSkeleton() {
  if (!skeleton) return false;
  CSprite* s = Sprite_Get(spriteIndex);
  if (s && s->kind == SPRITE_KIND_SKELETON) return true;
  SetSpriteSkeleton(nullptr);
  return false;
}

CSkeletonInstance* CInstance::GetMaskSkeleton() {
  CSprite* mask = maskIndex >= 0 ? CollisionKindSprite(maskIndex, COLLISION_KIND_SKELETON) : nullptr;
  const CSkeletonSprite* data = mask ? mask->skeleton : nullptr;
  if (maskSkeleton && (!data || maskSkeleton->Data() != data)) {
    delete maskSkeleton;
    maskSkeleton = nullptr;
    instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    MarkCollisionDirty();
  }
  if (!maskSkeleton && data) {
    maskSkeleton = data->CreateInstance();
    instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    MarkCollisionDirty();
  }
  return maskSkeleton;
}

CSkeletonInstance* CInstance::GetCollisionSkeleton() {
  if (maskIndex >= 0) return GetMaskSkeleton();
  return CollisionKindSprite(spriteIndex, COLLISION_KIND_SKELETON) ? GetSkeletonInstance() : nullptr;
}

bool CInstance::UsesSkeletonCollisionOutOfLine() {
  if (maskIndex >= 0) return CollisionKindSprite(maskIndex, COLLISION_KIND_SKELETON) != nullptr;
  return ReleaseSpriteSkeleton() && CollisionKindSprite(spriteIndex, COLLISION_KIND_SKELETON) != nullptr;
}

float CInstance::GetCollisionFrame() const {
  if (maskIndex >= 0 && CollisionKindSprite(maskIndex, COLLISION_KIND_SKELETON)) return 0;
  return image_index;
}

void CInstance::ReleaseSkeletons() {
  SetSpriteSkeleton(nullptr);
  delete maskSkeleton;
  maskSkeleton = nullptr;
}

// ---- the box ----
namespace {

// The box of an unturned sprite mask without slices (most instances): a few float operations,
// in the order the general form below takes them.
[[gnu::always_inline]] inline PlainBoxShape UnturnedShape(const CInstance* in, const CSprite* s, bool whole) {
  return PlainBoxShape::Of(s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom, float(s->xorigin), float(s->yorigin),
                           in->image_xscale, in->image_yscale, whole);
}
[[gnu::always_inline]] inline void SetUnturnedBox(CInstance* in, const CSprite* s, bool whole) {
  const PlainBox box = UnturnedShape(in, s, whole).At(in->x, in->y);
  in->bboxLeft = box.left;
  in->bboxTop = box.top;
  in->bboxRight = box.right;
  in->bboxBottom = box.bottom;
}

void SetPreciseFlag(CInstance* in, const CSprite* s) {
  if (s->collisionKind == COLLISION_KIND_PRECISE) in->instanceFlags |= INSTANCE_FLAG_PRECISE;
  else in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_PRECISE);
}

// Every other box: a mask or sprite skeleton's, a turned or sliced sprite's, the point box of no
// sprite. False when there is no collision sprite (the box is the point and is not filed).
[[gnu::noinline]] bool ComputeShapedBox(CInstance* in) {
  const bool whole = Options_Get().integerBoundingBoxes;
  // Without a mask and a mask pose there is no mask skeleton to make or drop.
  CSkeletonInstance* skel = in->maskIndex >= 0 || in->maskSkeleton ? in->GetMaskSkeleton() : nullptr;
  // The collision sprite: the mask, else the sprite, whose skeleton (if it collides by one) times
  // the pose.
  CSprite* s = in->CollisionSprite();
  const CSprite* timing = nullptr;
  if (!skel && in->maskIndex < 0 && s && s->collisionKind == COLLISION_KIND_SKELETON) {
    skel = in->GetSkeletonInstance();
    timing = s;
  }
  const float x = in->x, y = in->y;
  if (skel) {
    SpriteBox b;
    // The instance is the one posed for while its box is computed (its skeleton's events go to it).
    SkeletonDrawMark& mark = Skeleton_CurrentDraw();
    const SkeletonDrawMark outer = mark;
    mark = SkeletonDrawMark{in, in->skeleton};
    const SkeletonPose pose{in->GetCollisionFrame(), x, y, in->image_xscale, in->image_yscale, in->image_angle};
    const bool boxed = skel->GetBoundingBox(&b, pose, timing);
    mark = outer;
    if (boxed) {
      in->bboxLeft = b.left;
      in->bboxTop = b.top;
      in->bboxRight = b.right;
      in->bboxBottom = b.bottom;
      in->instanceFlags |= INSTANCE_FLAG_PRECISE;
    } else {
      // No bounding-box attachments: the point box. The tree still follows it, so the entry
      // always lies under the box it will be removed with.
      in->bboxLeft = in->bboxRight = x;
      in->bboxTop = in->bboxBottom = y;
      in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_PRECISE);
    }
    return true;
  }
  if (!s) {
    in->bboxLeft = in->bboxRight = x;
    in->bboxTop = in->bboxBottom = y;
    in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE);
    return false;
  }
  if (!(in->image_angle == 0.0f)) {  // NaN counts as turned
    float L, T, R, B;
    ScaledExtents(s, in->image_xscale, in->image_yscale, whole ? 1.0f : 0.0f, &L, &T, &R, &B);
    const float a = in->image_angle * std::numbers::pi_v<float> / 180.0f, c = std::cos(a), sn = std::sin(a);
    float left = x + std::min(c * L, c * R) + std::min(sn * T, sn * B);
    float right = x + std::max(c * L, c * R) + std::max(sn * T, sn * B);
    float top = y + std::min(c * T, c * B) - std::max(sn * L, sn * R);
    float bottom = y + std::max(c * T, c * B) - std::min(sn * L, sn * R);
    if (whole) {
      left = Instance_Nearest(left);
      right = Instance_Nearest(right) - 1;
      top = Instance_Nearest(top);
      bottom = Instance_Nearest(bottom) - 1;
    }
    in->bboxLeft = left;
    in->bboxTop = top;
    in->bboxRight = right;
    in->bboxBottom = bottom;
  } else if (s->HasNineSlice()) {
    SpriteBox b;
    s->ComputeInstanceBBox(&b, in->image_xscale, in->image_yscale);
    in->bboxLeft = b.left + x;
    in->bboxTop = b.top + y;
    in->bboxRight = b.right + x;
    in->bboxBottom = b.bottom + y;
  } else {
    SetUnturnedBox(in, s, whole);
  }
  SetPreciseFlag(in, s);
  return true;
}

}  // namespace

const CSprite* CInstance::PlainBoxSprite() const {
  if (maskIndex >= 0 || maskSkeleton || skeleton || !(image_angle == 0.0f)) return nullptr;
  const CSprite* s = Sprite_Get(spriteIndex);
  if (!s || s->frameCount <= 0 || s->kind == SPRITE_KIND_SKELETON || s->HasNineSlice()) return nullptr;
  return s->collisionKind == COLLISION_KIND_PRECISE || s->collisionKind == COLLISION_KIND_ROTATED ||
                 s->collisionKind == COLLISION_KIND_SKELETON
             ? nullptr
             : s;
}

PlainBoxShape CInstance::PlainShape(const CSprite* s) const {
  return UnturnedShape(this, s, Options_Get().integerBoundingBoxes);
}

namespace {
// What every box computation ends with: the dirty flag cleared and, with updateTree, the
// instance refiled from its `previous` box.
void FinishBox(CInstance* in, const float previous[4], bool updateTree) {
  in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_BBOX_DIRTY);
  // A filed instance waiting on the refresh list is refiled when the list is worked off, which
  // every read of the tree does first: the boxes of a push apart or of pixel-step probes in
  // between leave the tree alone.
  const bool refiledLater =
      (in->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE) && CollisionTree_RefreshList().Contains(in);
  if (updateTree && !refiledLater) in->UpdateCollisionTree(previous);
}
}  // namespace

// A plain box's sprite is one the general computation below takes the unturned way for.
void CInstance::ComputePlainBox(const CSprite* s, bool updateTree) {
  const float previous[4] = {bboxLeft, bboxTop, bboxRight, bboxBottom};
  SetUnturnedBox(this, s, Options_Get().integerBoundingBoxes);
  SetPreciseFlag(this, s);
  FinishBox(this, previous, updateTree);
}

void CInstance::ComputeBBox(bool updateTree) {
  const CSprite* plain = maskIndex < 0 && !maskSkeleton ? Sprite_Get(spriteIndex) : nullptr;
  if (plain && plain->collisionKind != COLLISION_KIND_SKELETON && image_angle == 0.0f && !plain->HasNineSlice())
      [[likely]] {
    ComputePlainBox(plain, updateTree);
    return;
  }
  const float previous[4] = {bboxLeft, bboxTop, bboxRight, bboxBottom};
  if (ComputeShapedBox(this)) FinishBox(this, previous, updateTree);
}

void CInstance::RefreshBBox(bool updateTree) {
  if (maskIndex >= 0 || maskSkeleton) GetMaskSkeleton();
  if (!(instanceFlags & INSTANCE_FLAG_BBOX_DIRTY)) {
    if (!UsesSkeletonCollision()) return;
    CSkeletonInstance* skel = GetCollisionSkeleton();
    if (!skel || !skel->UpdatePose(SkeletonPose{GetCollisionFrame(), x, y, image_xscale, image_yscale, image_angle},
                                   Sprite_Get(spriteIndex)))
      return;
  }
  ComputeBBox(updateTree);
}

OrientedBox CInstance::GetOrientedBox() const {
  OrientedBox o{};
  const CSprite* s = CollisionSprite();
  if (!s) {
    for (int i = 0; i < 4; ++i) o.x[i] = x - 0.5f, o.y[i] = y - 0.5f;
    return o;
  }
  float L, T, R, B;
  ScaledExtents(s, image_xscale, image_yscale, 0, &L, &T, &R, &B);
  const float a = -image_angle * std::numbers::pi_v<float> / 180.0f, c = std::cos(a), sn = std::sin(a);
  const float us[4] = {L, R, R, L}, vs[4] = {T, T, B, B};
  for (int i = 0; i < 4; ++i) {
    o.x[i] = x - 0.5f + c * us[i] - sn * vs[i];
    o.y[i] = y - 0.5f + sn * us[i] + c * vs[i];
  }
  return o;
}

void Sprite_RefreshInstanceBBoxes(int32_t sprite) {
  auto refresh = [sprite](CInstance* in) {
    if (in->spriteIndex != sprite && in->maskIndex != sprite) return;
    in->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    in->MarkCollisionDirty();
  };
  CInstanceIterator it;
  for (it.Begin(TARGET_ALL, nullptr, nullptr, 0); CInstance* in = it.Current(); it.Next()) refresh(in);
  const InstanceList& deactivated = Instance_Deactivated();
  for (int32_t i = 0; i < deactivated.count; ++i) refresh(deactivated.items[i]);
}
