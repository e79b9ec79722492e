// Fixture definitions: a shape with its points and the material, group, damping, sensor, awake
// and kinematic settings that binding (CPhysicsWorld::BindFixture) copies onto a body. Game code
// makes them with physics_fixture_create and may bind one to any number of instances; they live in
// one table for the whole program under ids from 1, independent of rooms, never given twice.
// (Metered code, a debugger's watch, takes its ids from the top of the range down, and the
// newest ones a failed watch made and took back, which nothing names, are given again.)
// Lengths are metres (the builtins convert from pixels). Main thread only.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>

#include "runtime/core/memory/memory.h"


enum PhysicsShapeKind : int32_t {
  PHYSICS_SHAPE_CIRCLE = 0,
  PHYSICS_SHAPE_EDGE = 1,
  PHYSICS_SHAPE_POLYGON = 2,  // also a box (no point list)
  PHYSICS_SHAPE_CHAIN = 3,
};

class CPhysicsFixture {
 public:
  SW_ENGINE_ALLOC
  CPhysicsFixture();
  ~CPhysicsFixture();
  CPhysicsFixture(const CPhysicsFixture&) = delete;
  CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

  void SetCircleShape(float radius);
  void SetBoxShape(float halfWidth, float halfHeight);
  // The shapes with a point list: false, with the fixture as it was, without memory for it.
  bool SetEdgeShape(float x1, float y1, float x2, float y2);
  bool SetPolygonShape();
  bool SetChainShape(bool closed);
  // Appends a point to a polygon (at most 8, kept convex and clockwise on screen) or a chain
  // (any number). False, with a runtime error where one applies, when the point is refused; a
  // point that breaks convexity stays in the list.
  bool AddPoint(float x, float y);
  // Builds the shape from the point list before a binding; false (after a runtime error naming
  // the instance's object, `objectName`) when the points make no shape.
  bool FinalizeShape(const char* objectName);
  // Shifts the shape in place by (dx, dy) metres (a polygon's centroid stays where it was).
  void TranslateShape(float dx, float dy);

  float linearDamping = 0, angularDamping = 0;
  bool awake = true;
  int32_t pointCount = 0, pointCapacity = 0;
  b2Vec2* points = nullptr;  // memory manager; none for circles and boxes
  bool kinematic = false;
  bool chainClosed = false;
  int32_t id = 0;
  // friction 0.2, restitution 0, density 0, not a sensor, group 0; the shape is owned.
  b2FixtureDef def;

 private:
  void FreeShape();
  // Takes `list` (made by the memory manager, `capacity` points) as the empty point list.
  void ResetPoints(b2Vec2* list, int32_t capacity);
};

// What goes to the physics library is checked first: the library asserts on values it cannot
// use, which ends the process. Each check answers null for usable values, else what is wrong.
// Lengths and positions are metres and must be finite within kPhysicsMaxCoordinate.
constexpr float kPhysicsMaxCoordinate = 1.0e7f;
bool Physics_UsableCoordinate(float v);
// A shape as it will be bound: every vertex and radius usable, a polygon with area.
const char* Physics_ShapeRefusal(const b2Shape* shape);
// Density, friction and damping: finite and not negative; restitution finite.
const char* Physics_MaterialRefusal(float density, float friction, float restitution, float linearDamping,
                                    float angularDamping);
// The mass the body would have with its fixtures (and `added` of `addedDensity`, when not null):
// finite, with a positive inertia about its centre when the body turns.
const char* Physics_MassRefusal(const b2Body* body, const b2Shape* added, float addedDensity);
// Mass data given by a script for the body (physics_mass_properties).
const char* Physics_MassDataRefusal(const b2Body* body, const b2MassData& data);

CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int32_t id);
bool PhysicsFixture_Delete(int32_t id);
// Definitions alive.
int32_t PhysicsFixture_Count();
// Frees every definition (program end, tests); the id counter keeps counting.
void PhysicsFixture_FreeAll();
