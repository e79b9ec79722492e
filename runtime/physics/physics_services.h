// The least of the physics area that the instance builtin variables read and write: an
// instance's body state and the room's world, and the operations on them.
#pragma once
#include <cstdint>

class CInstance;

enum : uint32_t {
  PHYSICS_BODY_AWAKE = 2,
  PHYSICS_BODY_BULLET = 8,
  PHYSICS_BODY_FIXED_ROTATION = 0x10,
  PHYSICS_BODY_ACTIVE = 0x20,
};

class CPhysicsObject {
 public:
  float angle = 0;  // radians
  float x = 0, y = 0;
  float vx = 0, vy = 0;
  float angularVelocity = 0;  // radians per second
  float angularDamping = 0, linearDamping = 0;
  float mass = 0, inertia = 0;  // inertia about the centre of mass
  float localCentreX = 0, localCentreY = 0;
  float worldCentreX = 0, worldCentreY = 0;
  int32_t type = 0;  // 1 kinematic, 2 dynamic
  uint32_t flags = 0;
  float previousX = 0, previousY = 0;
};

class CPhysicsWorld {
 public:
  float scale = 1;  // pixels to metres
};

// Body operations: they store the state on the body. Angles are in degrees.
void PhysicsBody_SetRotation(CPhysicsObject* body, float degrees);
void PhysicsBody_SetAngularVelocity(CPhysicsObject* body, float degrees);
void PhysicsBody_SetPosition(CPhysicsObject* body, float x, float y);
void PhysicsBody_SetLinearVelocity(CPhysicsObject* body, float x, float y);
void PhysicsBody_SetFlag(CPhysicsObject* body, uint32_t flag, bool on);
// The contact being dispatched for the instance: its point count, and its n-th point or normal
// (false when there is none). No contacts are kept, so there are none to read.
int32_t PhysicsWorld_CollisionPointCount(CPhysicsWorld* world, CInstance* inst);
bool PhysicsWorld_CollisionPoint(CPhysicsWorld* world, CInstance* inst, int32_t n, bool normal, float* x, float* y);

// The running room's physics world's pixel-to-metre scale; false when the room has none (the
// world's physicsScale hook).
bool Physics_RoomScale(float* scale);
