// Instances: making and freeing one (native attachments released once, the attached object kept
// alive by the instance's mark) and the motion, alarm, image and path state operations.
// Collision and sprite work goes to the services the collision and sprite code install.
#include "runtime/objects/instance.h"

#include <cmath>

#include "runtime/core/core_hooks.h"
#include "runtime/core/gc.h"
#include "runtime/core/memory.h"
#include "runtime/objects/instance_services.h"
#include "runtime/objects/objects_hooks.h"

// The double arguments are narrowed to float, and the start and previous positions begin equal to
// the current one.
CInstance::CInstance(double x, double y, int32_t instanceId, int32_t objIndex)
    : CInstanceHeader(instanceId, objIndex) {
  this->x = xstart = xprevious = float(x);
  this->y = ystart = yprevious = float(y);
  // Registration comes before the prototype is stored, and the write barrier follows that store,
  // as it does in SetAttachedObject.
  GC_RegisterNewObject(this);
  prototype = Instance_SharedPrototype();
  GC_WriteBarrier(this, prototype);
}

// PreFree runs here too, so a plain delete still releases the native attachments; after Free its
// flag turns that part into a no-op. The path block is owned and freed, while the attached object
// is only let go.
CInstance::~CInstance() {
  PreFree();
  attachedObject = nullptr;
  MM_FREE(pathBlock);
  pathBlock = nullptr;
}

// When the base mark returns false, the attached object is not pushed either.
bool CInstance::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (attachedObject) GC_PushMark(attachedObject, false);
  return true;
}

void CInstance::PreFree() {
  // Native attachments are released once, whichever free path comes first.
  if (!(instanceFlags & 0x80000000u)) {
    // The bit is set before any hook runs, so a hook that leads back into PreFree can't release
    // the attachments twice.
    instanceFlags |= 0x80000000u;
    if (auto release = Objects_Hooks().releaseInstance) release(this);
    if (physicsObject && Core_Hooks().destroyPhysicsBody) Core_Hooks().destroyPhysicsBody(physicsObject);
    physicsObject = nullptr;
  }
  // The base step sits outside the guard and runs on every call.
  TdObjectBase::PreFree();
}

// The native release comes first, while the members still exist. The instance is gone when this
// returns.
void CInstance::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  delete this;
}

// PreFree is not called directly here; it runs from the destructor, after the members have been
// freed.
void CInstance::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  delete this;
}

void CInstance::SetAttachedObject(TdObjectBase* obj) {
  attachedObject = obj;
  GC_WriteBarrier(this, obj);
}

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The y axis points down, hence the minus sign: speed 2 at direction 90 gives hspeed about 0 and
// vspeed -2.
void MotionFromPolar(CInstance* in) {
  double r = double(in->direction) * kDegToRad;
  in->hspeed = float(double(in->speed) * std::cos(r));
  in->vspeed = float(-double(in->speed) * std::sin(r));
}

// The reverse of MotionFromPolar. With hspeed 0 and vspeed 3, speed is 3 and atan2 gives -90
// degrees, which is stored as 270.
void PolarFromMotion(CInstance* in) {
  double h = in->hspeed, v = in->vspeed;
  in->speed = float(std::sqrt(h * h + v * v));
  if (h == 0 && v == 0) return;  // no motion keeps the last direction
  double d = std::atan2(-v, h) / kDegToRad;
  if (d < 0) d += 360.0;
  in->direction = float(d);
}
}  // namespace

// The previous and start positions are left alone; only the bounds are marked stale and the
// collision service told.
void CInstance::SetPosition(float nx, float ny) {
  x = nx;
  y = ny;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
}
void CInstance::SetDirection(float d) {
  direction = float(std::fmod(double(d), 360.0));
  // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270,
  // while 450 is already 90.
  if (direction < 0) direction += 360.0f;
  MotionFromPolar(this);
}
// A negative speed is kept as given and makes the components point against direction.
void CInstance::SetSpeed(float s) {
  speed = s;
  MotionFromPolar(this);
}
// Speed and direction are recomputed from the new hspeed and the present vspeed, so speed comes
// out non-negative.
void CInstance::SetHSpeed(float h) {
  hspeed = h;
  PolarFromMotion(this);
}
void CInstance::SetVSpeed(float v) {
  vspeed = v;
  PolarFromMotion(this);
}

// An index out of range reads as -1, the value alarms start with.
int32_t CInstance::GetAlarm(int32_t i) const {
  return i >= 0 && i < kInstanceAlarmCount ? alarm[i] : -1;
}
void CInstance::SetAlarm(int32_t i, int32_t value) {
  if (i >= 0 && i < kInstanceAlarmCount) alarm[i] = value;
}

float CInstance::GetImageIndex() const { return image_index; }
int32_t CInstance::GetImageNumber() const {
  auto f = Instance_Services().spriteFrameCount;
  return f ? f(spriteIndex) : 0;
}
void CInstance::SetSpriteIndex(int32_t sprite) {
  spriteIndex = sprite;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
}
void CInstance::SetMaskIndex(int32_t sprite) {
  maskIndex = sprite;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
}
void CInstance::SetImageXScale(float s) {
  image_xscale = s;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  UpdateSimpleDrawFlag();
}
void CInstance::SetImageYScale(float s) {
  image_yscale = s;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  UpdateSimpleDrawFlag();
}
void CInstance::SetImageAngle(float a) {
  image_angle = a;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  UpdateSimpleDrawFlag();
}
// The comparisons are exact, and the top byte of the blend is ignored. Code that writes
// image_alpha or image_blend directly has to call this afterwards.
void CInstance::UpdateSimpleDrawFlag() {
  simpleDraw = image_xscale == 1.0f && image_yscale == 1.0f && image_angle == 0.0f &&
               image_alpha == 1.0f && (image_blend & 0xFFFFFF) == 0xFFFFFF;
}

CInstancePathBlock* CInstance::GetOrCreatePathBlock() {
  if (!pathBlock) {
    pathBlock = static_cast<CInstancePathBlock*>(MM_ALLOC(sizeof(CInstancePathBlock), true));
    pathBlock->pathIndex = -1;
    pathBlock->timelineIndex = -1;
    pathBlock->timelineSpeed = 1.0f;
  }
  return pathBlock;
}
// Values are clamped to 0..1, so 1.5 is stored as 1; the path block is made if there is none yet.
void CInstance::SetPathPosition(float p) {
  GetOrCreatePathBlock()->pathPosition = p < 0 ? 0.0f : (p > 1 ? 1.0f : p);
}
void CInstance::SetPathPositionPrevious(float p) {
  GetOrCreatePathBlock()->pathPositionPrevious = p < 0 ? 0.0f : (p > 1 ? 1.0f : p);
}

// Without a service the stored bounds stay as they are, and the flag is cleared so that they count
// as current.
void CInstance::ComputeBBox(bool force) {
  if (auto f = Instance_Services().computeBBox) f(this, force);
  else instanceFlags &= ~uint32_t(INSTANCE_FLAG_BBOX_DIRTY);
}
void CInstance::MarkCollisionDirty() {
  if (auto f = Instance_Services().markCollisionDirty) f(this);
}
void CInstance::RemoveFromCollisionTree() {
  if (auto f = Instance_Services().removeFromCollisionTree) f(this);
}
