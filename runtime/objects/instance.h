// The object-base side of an instance. The instance's game state (position, motion, image,
// alarms, lists) comes with the objects module; only what the runtime core touches is here.
#pragma once
#include <cstdint>

#include "runtime/core/object.h"

class CPhysicsObject;

// Instance flags word.
enum : uint32_t {
  INSTANCE_FLAG_DESTROYED = 1,
  INSTANCE_FLAG_DEACTIVATED = 2,
};

class CInstance : public TdObjectBase {
 public:
  int32_t id = 0;
  int32_t objectIndex = -1;
  uint32_t instanceFlags = 0;
  CPhysicsObject* physicsObject = nullptr;
  TdObjectBase* attachedObject = nullptr;  // kept alive by the instance's mark

  CInstance(double x, double y, int32_t instanceId, int32_t objectIndex);
  ~CInstance() override;

  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
  void PreFree() override;
  // Stores the attached object (with the write barrier).
  void SetAttachedObject(TdObjectBase* obj);
};

// The shared "[[Instance]]" prototype.
TdObjectBase* Instance_SharedPrototype();
// Releases native attachments before an instance is freed; installed by the objects module.
typedef void (*TInstanceReleaseHook)(CInstance* inst);
void Instance_SetReleaseHook(TInstanceReleaseHook hook);
// Destroys an instance's physics body (physics module); installed by that module.
typedef void (*TPhysicsDestroyHook)(CPhysicsObject* obj);
void Instance_SetPhysicsDestroyHook(TPhysicsDestroyHook hook);
TPhysicsDestroyHook Instance_GetPhysicsDestroyHook();
