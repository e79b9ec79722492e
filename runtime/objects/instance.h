// An instance of an object: the object-base side (CInstanceHeader: id, object index, flags,
// physics body) and the game state the instance builtin variables read and write (position,
// motion, image, alarms, path and timeline block, room list link).
#pragma once
#include <cstdint>

#include "runtime/core/object_classes.h"

// Instance flags word.
enum : uint32_t {
  INSTANCE_FLAG_DESTROYED = 1,
  INSTANCE_FLAG_DEACTIVATED = 2,
  INSTANCE_FLAG_BBOX_DIRTY = 8,
  INSTANCE_FLAG_VISIBLE = 0x10,
  INSTANCE_FLAG_SOLID = 0x20,
  INSTANCE_FLAG_PERSISTENT = 0x40,
  INSTANCE_FLAG_ON_LAYER = 0x400,
  INSTANCE_FLAG_TIMELINE_RUNNING = 0x800,
  INSTANCE_FLAG_TIMELINE_LOOP = 0x1000,
  INSTANCE_FLAG_IN_COLLISION_TREE = 0x8000,
  INSTANCE_FLAG_IN_SEQUENCE = 0x20000,
  INSTANCE_FLAG_DESTROY_PENDING = 0x100000,
  INSTANCE_FLAG_MANAGED = 0x200000,
  INSTANCE_FLAG_DRAWN_BY_SEQUENCE = 0x1000000,
};
// Not active: destroyed, deactivated or destruction pending.
constexpr uint32_t INSTANCE_INACTIVE_MASK = 0x100003;
// Rejected by lookups by id: destroyed or destruction pending.
constexpr uint32_t INSTANCE_GONE_MASK = 0x100001;
constexpr int kInstanceAlarmCount = 12;

// The path and time-line block of an instance, made on first need.
struct CInstancePathBlock {
  int32_t pathIndex;
  float pathPosition;
  float pathPositionPrevious;
  float pathSpeed;
  float pathScale;
  float pathOrientation;
  int32_t pathEndAction;
  int32_t timelineIndex;
  float timelinePosition;
  float timelineSpeed;
};

class CInstance : public CInstanceHeader {
 public:
  TdObjectBase* attachedObject = nullptr;  // kept alive by the instance's mark

  // Game state read and written by the instance builtin variables.
  float x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
  float direction = 0, speed = 0, friction = 0, gravity_direction = 270, gravity = 0;
  float hspeed = 0, vspeed = 0;
  float image_index = 0, image_speed = 1, image_xscale = 1, image_yscale = 1, image_angle = 0;
  float image_alpha = 1;
  int32_t image_blend = 0xFFFFFF;
  int32_t spriteIndex = -1, maskIndex = -1, layerId = -1;
  float depth = 0;
  int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
  int32_t alarm[kInstanceAlarmCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  CInstancePathBlock* pathBlock = nullptr;
  TdObjectBase* sequenceInstance = nullptr;
  CInstance* nextActive = nullptr;  // the room's active list
  bool simpleDraw = true;           // untransformed drawing possible

  // Motion and state operations; they keep direction/speed and hspeed/vspeed consistent and
  // mark the bounding box out of date when the position changes.
  void SetPosition(float nx, float ny);
  void SetDirection(float d);
  void SetSpeed(float s);
  void SetHSpeed(float h);
  void SetVSpeed(float v);
  int32_t GetAlarm(int32_t i) const;
  void SetAlarm(int32_t i, int32_t value);
  float GetImageIndex() const;
  int32_t GetImageNumber() const;
  void SetSpriteIndex(int32_t sprite);
  void SetMaskIndex(int32_t sprite);
  void SetImageXScale(float s);
  void SetImageYScale(float s);
  void SetImageAngle(float a);
  void UpdateSimpleDrawFlag();
  CInstancePathBlock* GetOrCreatePathBlock();
  void SetPathPosition(float p);
  void SetPathPositionPrevious(float p);
  void ComputeBBox(bool force);
  void MarkCollisionDirty();
  void RemoveFromCollisionTree();

  CInstance(double x, double y, int32_t instanceId, int32_t objectIndex);
  ~CInstance() override;

  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
  void PreFree() override;
  // Stores the attached object (with the write barrier).
  void SetAttachedObject(TdObjectBase* obj);
};

// Not active: destroyed, deactivated or destruction pending.
inline bool Instance_IsActive(const CInstance* inst) {
  return inst && (inst->instanceFlags & INSTANCE_INACTIVE_MASK) == 0;
}
