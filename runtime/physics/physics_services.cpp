#include "runtime/physics/physics_services.h"

#include "runtime/world/rooms/running_room.h"

namespace {
constexpr float kRadToDeg = 180.0f / 3.1415927f;
}  // namespace

void PhysicsBody_SetRotation(CPhysicsObject* body, float degrees) { body->angle = degrees / kRadToDeg; }
void PhysicsBody_SetAngularVelocity(CPhysicsObject* body, float degrees) {
  body->angularVelocity = degrees / kRadToDeg;
}
void PhysicsBody_SetPosition(CPhysicsObject* body, float x, float y) { body->x = x, body->y = y; }
void PhysicsBody_SetLinearVelocity(CPhysicsObject* body, float x, float y) { body->vx = x, body->vy = y; }
void PhysicsBody_SetFlag(CPhysicsObject* body, uint32_t flag, bool on) {
  if (on) body->flags |= flag;
  else body->flags &= ~flag;
}

int32_t PhysicsWorld_CollisionPointCount(CPhysicsWorld*, CInstance*) { return 0; }
bool PhysicsWorld_CollisionPoint(CPhysicsWorld*, CInstance*, int32_t, bool, float*, float*) { return false; }

bool Physics_RoomScale(float* scale) {
  if (!g_RunRoom || !g_RunRoom->physicsWorld) return false;
  *scale = g_RunRoom->physicsWorld->scale;
  return true;
}
