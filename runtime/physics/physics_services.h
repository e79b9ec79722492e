// The least of the physics area that the instance builtin variables read and write: an
// instance's body state and the room's world. The physics area owns both and installs the
// operations over its library.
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

// Body operations (they set the state and wake the body); unset entries store the field.
struct PhysicsServices {
  void (*setRotation)(CPhysicsObject* body, float degrees) = nullptr;
  void (*setAngularVelocity)(CPhysicsObject* body, float degrees) = nullptr;
  void (*setPosition)(CPhysicsObject* body, float x, float y) = nullptr;
  void (*setLinearVelocity)(CPhysicsObject* body, float x, float y) = nullptr;
  void (*setActive)(CPhysicsObject* body, bool on) = nullptr;
  void (*setFixedRotation)(CPhysicsObject* body, bool on) = nullptr;
  // The n-th point or normal of the contact being dispatched for the instance.
  bool (*collisionPoint)(CPhysicsWorld* w, CInstance* inst, int32_t n, float* x, float* y) = nullptr;
  bool (*collisionNormal)(CPhysicsWorld* w, CInstance* inst, int32_t n, float* x, float* y) = nullptr;
  int32_t (*collisionPointCount)(CPhysicsWorld* w, CInstance* inst) = nullptr;
};
PhysicsServices& Physics_Services();

// The running room's physics world's pixel-to-metre scale; false when the room has none (the
// world's physicsScale hook).
bool Physics_RoomScale(float* scale);
