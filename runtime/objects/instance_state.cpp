// Motion, alarm, image and path state operations of an instance. Collision and sprite work goes
// to the services the collision and sprite code install.
#include <cmath>

#include "runtime/core/memory.h"
#include "runtime/objects/instance_lists.h"

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Screen y grows downwards, so an upward direction needs a negative vspeed: speed 10 at direction
// 30 gives about 8.66 and -5.
void MotionFromPolar(CInstance* in) {
  double r = double(in->direction) * kDegToRad;
  in->hspeed = float(double(in->speed) * std::cos(r));
  in->vspeed = float(-double(in->speed) * std::sin(r));
}

// For hspeed 3 and vspeed -4 the speed is 5 and the direction about 53.13.
void PolarFromMotion(CInstance* in) {
  double h = in->hspeed, v = in->vspeed;
  in->speed = float(std::sqrt(h * h + v * v));
  if (h == 0 && v == 0) return;  // no motion keeps the last direction
  double d = std::atan2(-v, h) / kDegToRad;
  // atan2 covers -180 to 180 degrees; the negative half is moved up to 180..360.
  if (d < 0) d += 360.0;
  in->direction = float(d);
}
}  // namespace

void CInstance::SetPosition(float nx, float ny) {
  x = nx;
  y = ny;
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
}
// The angle is brought to 0..360 before the components are derived: -450 leaves -90 after fmod and
// ends as 270.
void CInstance::SetDirection(float d) {
  direction = float(std::fmod(double(d), 360.0));
  if (direction < 0) direction += 360.0f;
  MotionFromPolar(this);
}
// Speed 0 clears both components but leaves direction, so a later speed moves the instance the
// same way again.
void CInstance::SetSpeed(float s) {
  speed = s;
  MotionFromPolar(this);
}
void CInstance::SetHSpeed(float h) {
  hspeed = h;
  PolarFromMotion(this);
}
// The horizontal part is kept. Setting this to 0 while hspeed is 0 stops the instance without
// turning it.
void CInstance::SetVSpeed(float v) {
  vspeed = v;
  PolarFromMotion(this);
}

int32_t CInstance::GetAlarm(int32_t i) const {
  return i >= 0 && i < kInstanceAlarmCount ? alarm[i] : -1;
}
// Writes outside the 12 alarms are dropped silently.
void CInstance::SetAlarm(int32_t i, int32_t value) {
  if (i >= 0 && i < kInstanceAlarmCount) alarm[i] = value;
}

float CInstance::GetImageIndex() const { return image_index; }
// Gives 0 frames while no sprite service is installed.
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
// Has to run after each change to scale, angle, alpha or blend; the scale and angle setters do so
// themselves.
void CInstance::UpdateSimpleDrawFlag() {
  simpleDraw = image_xscale == 1.0f && image_yscale == 1.0f && image_angle == 0.0f &&
               image_alpha == 1.0f && (image_blend & 0xFFFFFF) == 0xFFFFFF;
}

// The block is made once and then reused, so the starting values apply only to the first call.
CInstancePathBlock* CInstance::GetOrCreatePathBlock() {
  if (!pathBlock) {
    pathBlock = static_cast<CInstancePathBlock*>(MM_ALLOC(sizeof(CInstancePathBlock), true));
    pathBlock->pathIndex = -1;
    pathBlock->timelineIndex = -1;
    pathBlock->timelineSpeed = 1.0f;
  }
  return pathBlock;
}
// A position below 0 becomes 0 and one above 1 becomes 1; even a plain write creates the block.
void CInstance::SetPathPosition(float p) {
  GetOrCreatePathBlock()->pathPosition = p < 0 ? 0.0f : (p > 1 ? 1.0f : p);
}
void CInstance::SetPathPositionPrevious(float p) {
  GetOrCreatePathBlock()->pathPositionPrevious = p < 0 ? 0.0f : (p > 1 ? 1.0f : p);
}
