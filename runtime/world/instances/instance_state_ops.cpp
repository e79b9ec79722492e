// Instance state operations other areas call: deactivation, unlinking before an instance is
// freed, destroying the instances of a target, and making an instance's physics body.
#include <cmath>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/net/rollback_services.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/world_hooks.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/physics/physics.h"

void CInstance::Deactivate() {
  // An instance on the room's inactive list needs no activation change, and one already
  // deactivated was queued when it was.
  const bool was = (instanceFlags & INSTANCE_FLAG_DEACTIVATED) != 0;
  // The flush finds the flag without the queue; queued, an instance activated again before the
  // flush also moves to the end of the active list, which one the queue had no memory for does
  // not.
  if (!was && !(instanceFlags & INSTANCE_FLAG_ACTIVATION_PENDING)) Instance_ActivationQueue().Add(this);
  instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  if (!was) Room_NoteListsChanged();
}

void CInstance::Unlink() {
  Instance_ObjectChanges().Remove(this);
  Instance_ActivationQueue().Remove(this);
  Instance_CreatedThisPhase().Remove(this);
  Room_UnqueueDepthChange(this);
  RemoveFromCollisionTree();
  if (previousObject) CObject::RemoveInstance(previousObject, this);
  if (object) CObject::RemoveInstance(object, this);
  previousObject = nullptr;
  object = nullptr;
}

void Instance_DestroyTarget(CInstance* self, CInstance* other, int32_t target, bool runDestroyEvent, bool immediate) {
  // Collected first: Destroy events may create and destroy instances of the same target.
  std::vector<CInstance*> found;
  CInstanceIterator it;
  for (it.Begin(target, self, other, WALK_CREATED | WALK_ACTIVATIONS); CInstance* in = it.Current(); it.Next())
    if (reinterpret_cast<TdObjectBase*>(in)->objectKind == OBJECT_KIND_INSTANCE) found.push_back(in);
  RollbackState& rollback = Rollback_State();
  for (CInstance* in : found) {
    const bool managed = (in->instanceFlags & INSTANCE_FLAG_MANAGED) != 0;
    if (managed && rollback.destroyGuard > 0)
      Error_Report("Unable to destroy managed object during draw or destroy event and before the rollback start event.");
    if (in->instanceFlags & (INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DEACTIVATED)) continue;
    if (!immediate && managed && g_RollbackActive) {
      // Carried out when the rollback frame is confirmed.
      if (in->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING) continue;
      in->instanceFlags |= INSTANCE_FLAG_DESTROY_PENDING;
      if (runDestroyEvent) in->instanceFlags |= INSTANCE_FLAG_DESTROY_RUNS_EVENT;
      else in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_DESTROY_RUNS_EVENT);
      in->destroyFrame = rollback.currentFrame;
      ++rollback.pendingDestroyCount;
      continue;
    }
    if (runDestroyEvent) {
      in->Destroy();
      continue;
    }
    Perform_Event(in, in, EVENT_CLEANUP, 0);
    in->instanceFlags |= INSTANCE_FLAG_DESTROYED;
    Room_NoteInstanceDeleted();
  }
}

void CInstance::CreatePhysicsBody() {
  float scale = 0;
  if (!object || !object->usesPhysics || !Sprite_Exists(spriteIndex) || !Physics_RoomScale(&scale)) return;
  const CObject* o = object;
  if (o->physicsPointCount <= 0 || !o->physicsPoints) {
    DebugConsole().Output("Physics data with no vertices found, ignoring\n");
    return;
  }
  PhysicsFixtureSpec fixture;
  std::vector<float> points;
  if (o->shape == 0) {
    if (o->physicsPointCount < 2) {
      Error_Report("Corrupt shape data for %s\n", o->name ? o->name : "");
      return;
    }
    if (std::fabs(image_xscale - image_yscale) >= 0.0001f) {
      Error_Report("Image scale for physics object using circle collision should not vary across axes: %s\n",
                   o->name ? o->name : "");
      return;
    }
    fixture.circle = true;
    fixture.radius = scale * o->physicsPoints[1].x * image_xscale;
    fixture.offsetX = -o->physicsPoints[0].x * image_xscale;
    fixture.offsetY = -o->physicsPoints[0].y * image_xscale;
  } else {
    // A mirrored instance keeps its winding.
    const bool reverse = image_xscale * image_yscale < 0;
    const int32_t n = o->physicsPointCount;
    for (int32_t i = 0; i < n; ++i) {
      const PhysicsPoint& p = o->physicsPoints[reverse ? n - 1 - i : i];
      points.push_back(scale * p.x * image_xscale);
      points.push_back(scale * p.y * image_yscale);
    }
    fixture.points = points.data();
    fixture.pointCount = n;
  }
  fixture.linearDamping = o->linearDamping;
  fixture.angularDamping = o->angularDamping;
  fixture.sensor = o->sensor;
  fixture.group = o->group;
  fixture.density = o->density;
  fixture.restitution = o->restitution;
  fixture.friction = o->friction;
  fixture.awake = o->awake;
  fixture.kinematic = o->kinematic;
  Physics_BindObjectFixture(this, fixture);
}
