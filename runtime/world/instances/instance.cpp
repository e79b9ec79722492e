// Instances: making and freeing one (native attachments and skeleton poses released once, the
// attached object kept alive by the instance's mark) and the field setters behind the builtin
// variables and the instance commands (motion, alarms, image, path and timeline block).
#include "runtime/world/instances/instance.h"

#include <cmath>
#include <numbers>

#include "runtime/core/core_hooks.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/memory/memory.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/world_hooks.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"

CInstance::CInstance(double x, double y, int32_t instanceId, int32_t objIndex)
    : CInstanceHeader(instanceId, objIndex) {
  this->x = xstart = xprevious = float(x);
  this->y = ystart = yprevious = float(y);
  GC_RegisterNewObject(this);
  SetPrototype(Instance_SharedPrototype());
  GC_WriteBarrier(this, prototype);
}

CInstance::~CInstance() {
  PreFree();
  ReleaseSkeletons();
  attachedObject = nullptr;
  MM_FREE(pathBlock);
  pathBlock = nullptr;
}

void CInstance::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (attachedObject) visitor.Object(attachedObject);
  visitor.Ref(REFTYPE_SPRITE, spriteIndex);
  visitor.Ref(REFTYPE_SPRITE, maskIndex);
  if (pathBlock) {
    visitor.Ref(REFTYPE_PATH, pathBlock->pathIndex);
    visitor.Ref(REFTYPE_TIMELINE, pathBlock->timelineIndex);
  }
  // The layer it is on (its `layer` reads it; a dynamic layer is its depth's place).
  if (instanceFlags & INSTANCE_FLAG_ON_LAYER) visitor.Ref(METERED_LAYER, layerId);
}

bool CInstance::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (attachedObject) GC_PushMark(attachedObject, false);
  return true;
}

void CInstance::PreFree() {
  // Native attachments are released once, whichever free path comes first.
  if (!(instanceFlags & 0x80000000u)) {
    instanceFlags |= 0x80000000u;
    physicsObject = nullptr;
  }
  TdObjectBase::PreFree();
}

void CInstance::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  delete this;
}

void CInstance::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  delete this;
}

void CInstance::SetAttachedObject(TdObjectBase* obj) {
  attachedObject = obj;
  GC_WriteBarrier(this, obj);
}

namespace {

// The nearest whole number when within 0.0001 of it.
inline float Snap(float v) {
  float r = std::round(v);
  return std::fabs(v - r) < 0.0001f ? r : v;
}
inline bool Differs(float a, float b) { return !(a == b); }  // NaN always differs

bool IsSkeletonSprite(int32_t index) {
  const CSprite* s = Sprite_Get(index);
  return s && s->kind == SPRITE_KIND_SKELETON;
}
}  // namespace

void CInstance::SetPosition(float nx, float ny) {
  if (!Differs(nx, x) && !Differs(ny, y) && !IsSkeletonSprite(spriteIndex)) return;
  x = nx;
  y = ny;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
  NotePlaceChanged();
}

void CInstance::NotePlaceChanged() {
  CObject::PlacesChanged(object);
  // An instance changing object is in the lists of the one it leaves until the change is made.
  if (previousObject) CObject::PlacesChanged(previousObject);
}

void CInstance::SetDirection(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  direction = r;
  UpdateHVSpeed();
}

void CInstance::SetSpeed(float s) {
  if (!Differs(s, speed)) return;
  speed = s;
  UpdateHVSpeed();
}

void CInstance::SetHSpeed(float h) {
  if (!Differs(h, hspeed)) return;
  hspeed = h;
  UpdateDirectionSpeed();
}

void CInstance::SetVSpeed(float v) {
  if (!Differs(v, vspeed)) return;
  vspeed = v;
  UpdateDirectionSpeed();
}

void CInstance::UpdateDirectionSpeed() {
  float d;
  if (!(hspeed == 0.0f)) {
    const float a = std::atan2(vspeed, hspeed) * 180.0f / std::numbers::pi_v<float>;
    d = a <= 0 ? -a : 360.0f - a;
  } else {
    d = vspeed > 0 ? 270.0f : (vspeed < 0 ? 90.0f : 0.0f);
  }
  direction = std::fmod(Snap(d), 360.0f);
  speed = Snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
}

void CInstance::UpdateHVSpeed() {
  const float a = direction * std::numbers::pi_v<float> / 180.0f;
  hspeed = Snap(std::cos(a) * speed);
  vspeed = Snap(-std::sin(a) * speed);
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
}

int32_t CInstance::GetAlarm(int32_t i) const { return uint32_t(i) < uint32_t(kInstanceAlarmCount) ? alarm[i] : -1; }
void CInstance::SetAlarm(int32_t i, int32_t value) {
  if (uint32_t(i) < uint32_t(kInstanceAlarmCount)) alarm[i] = value;
}

float CInstance::GetImageIndex() {
  // A skeleton animation whose length changed keeps its place in proportion.
  if (skeleton && IsSkeletonSprite(spriteIndex)) {
    const float n = float(GetImageNumber());
    if (n > 0 && lastFrameCount > 0 && n != lastFrameCount) image_index = image_index * n / lastFrameCount;
    lastFrameCount = n;
  }
  return image_index;
}

int32_t CInstance::GetImageNumber() const {
  const CSprite* s = Sprite_Get(spriteIndex);
  if (!s) return 0;
  if (s->kind != SPRITE_KIND_SKELETON || !s->skeleton) return s->frameCount;
  // A skeleton sprite counts the frames of its track-0 animation, asked of the instance's pose
  // (or of a passing one).
  if (skeleton) return skeleton->GetFrameCount(s, 0);
  CSkeletonInstance* temporary = s->skeleton->CreateInstance();
  if (!temporary) return 0;  // no memory for a pose to ask
  int32_t n = temporary->GetFrameCount(s, 0);
  delete temporary;
  return n;
}

void CInstance::SetSpriteIndex(int32_t sprite) {
  if (sprite == spriteIndex) return;
  lastFrameCount = -1;
  spriteIndex = sprite;
  SetSpriteSkeleton(nullptr);
  const CSprite* s = Sprite_Get(sprite);
  if (s && s->kind == SPRITE_KIND_SKELETON) GetSkeletonInstance();
  const int32_t frames = s ? s->frameCount : 0;
  if (std::trunc(image_index) >= float(frames)) image_index = 0;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
}

void CInstance::SetMaskIndex(int32_t sprite) {
  if (sprite == maskIndex) return;
  maskIndex = sprite;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
}

namespace {
void SetShapeField(CInstance* in, float* field, float v) {
  if (!Differs(v, *field)) return;
  *field = v;
  in->UpdateSimpleDrawFlag();
  in->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  in->MarkCollisionDirty();
}
}  // namespace

void CInstance::SetImageXScale(float s) { SetShapeField(this, &image_xscale, s); }
void CInstance::SetImageYScale(float s) { SetShapeField(this, &image_yscale, s); }
void CInstance::SetImageAngle(float a) { SetShapeField(this, &image_angle, a); }

void CInstance::UpdateSimpleDrawFlag() {
  const bool simple = image_xscale == 1.0f && image_yscale == 1.0f && image_angle == 0.0f && image_alpha == 1.0f &&
                      uint32_t(image_blend) == 0xFFFFFFu;
  if (simple) instanceFlags |= INSTANCE_FLAG_SIMPLE_DRAW;
  else instanceFlags &= ~uint32_t(INSTANCE_FLAG_SIMPLE_DRAW);
}

CInstancePathBlock* CInstance::GetOrCreatePathBlock() {
  if (!pathBlock) {
    // One small block an instance, made on its first path or time line whatever bound the
    // allocation meter holds: its readers take it as there.
    MemoryMeterGrant grant;
    pathBlock = static_cast<CInstancePathBlock*>(MM_ALLOC(sizeof(CInstancePathBlock), true));
    pathBlock->pathIndex = -1;
    pathBlock->timelineIndex = -1;
    pathBlock->timelineSpeed = 1.0f;
  }
  return pathBlock;
}

namespace {
inline float Clamp01(float p) { return p < 0 ? 0.0f : (p > 1 ? 1.0f : p); }
}  // namespace

void CInstance::SetPathIndex(int32_t v) { GetOrCreatePathBlock()->pathIndex = v; }
void CInstance::SetPathPosition(float p) { GetOrCreatePathBlock()->pathPosition = Clamp01(p); }
void CInstance::SetPathPositionPrevious(float p) { GetOrCreatePathBlock()->pathPositionPrevious = Clamp01(p); }
void CInstance::SetPathSpeed(float v) { GetOrCreatePathBlock()->pathSpeed = v; }
void CInstance::SetPathScale(float v) { GetOrCreatePathBlock()->pathScale = v; }
void CInstance::SetPathOrientation(float v) { GetOrCreatePathBlock()->pathOrientation = v; }
void CInstance::SetPathEndAction(int32_t v) { GetOrCreatePathBlock()->pathEndAction = v; }
void CInstance::SetPathStartX(float v) { GetOrCreatePathBlock()->pathStartX = v; }
void CInstance::SetPathStartY(float v) { GetOrCreatePathBlock()->pathStartY = v; }
void CInstance::SetTimelineIndex(int32_t v) { GetOrCreatePathBlock()->timelineIndex = v; }
void CInstance::SetTimelinePrevPosition(float v) { GetOrCreatePathBlock()->timelinePrevPosition = v; }
void CInstance::SetTimelinePosition(float v) { GetOrCreatePathBlock()->timelinePosition = v; }
void CInstance::SetTimelineSpeed(float v) { GetOrCreatePathBlock()->timelineSpeed = v; }
