// A room's physics world and the bodies of its instances, over the solver's own world.
//
// Units: the solver works in metres, seconds and radians, the game in pixels, steps and degrees.
// A length in pixels times `scale` gives metres. The y axis points down in both, so a positive
// body angle turns clockwise on screen and an instance's image_angle is the body angle negated,
// in degrees; phy_rotation and the angle arguments of the builtins keep the body's sense.
//
// A body names its instance (its header) in its user data; the instance refers to its
// CPhysicsObject. The server half here sees instances through their headers only; the instance
// half (the frame update, collision categories and fixture binding, which read the instances'
// places, objects and collision pairs and raise their events) is the world's, defined in
// runtime/world/physics/physics_world_instances.cpp. Only
// objects that share a Collision event collide: each one that takes part holds one of 32
// category slots, and its mask collects the bits of its partners (physics_contacts.h carries the
// 32-bit filter). Main thread only; nothing here locks.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>

#include "runtime/core/memory/memory.h"
#include "runtime/physics/physics_contacts.h"
#include "runtime/physics/physics_debug_draw.h"
#include "runtime/physics/physics_takeback.h"
#include "runtime/physics/particle_system.h"

class CInstance;
class CInstanceHeader;
class CSprite;
class IBuffer;
class CPhysicsFixture;
class CPhysicsJoint;
class CPhysicsWorld;

// Pi in single precision, as the degree and radian conversions of the layer use it.
inline constexpr float kPhysicsPi = 3.1415927f;

// Every live body and world is listed (newest first) under a serial of its own, which a failed
// debugger run's take-back finds it by (an instance may lose its body and get another, at the
// same address, meanwhile) and the table counts walk.
template <class T>
class PhysicsListed {
 public:
  PhysicsListed(const PhysicsListed&) = delete;
  PhysicsListed& operator=(const PhysicsListed&) = delete;
  static T* FindBySerial(uint32_t serial) {
    for (PhysicsListed* e = s_first; e; e = e->m_next)
      if (e->serial == serial) return static_cast<T*>(e);
    return nullptr;
  }
  static T* First() { return static_cast<T*>(s_first); }
  T* Next() const { return static_cast<T*>(m_next); }
  const uint32_t serial;

 protected:
  PhysicsListed() : serial(++s_lastSerial) {
    m_next = s_first;
    if (s_first) s_first->m_previous = this;
    s_first = this;
  }
  ~PhysicsListed() {
    if (m_previous) m_previous->m_next = m_next;
    else s_first = m_next;
    if (m_next) m_next->m_previous = m_previous;
  }

 private:
  static inline PhysicsListed* s_first = nullptr;
  static inline uint32_t s_lastSerial = 0;
  PhysicsListed* m_previous = nullptr;
  PhysicsListed* m_next = nullptr;
};

class CPhysicsObject : public PhysicsListed<CPhysicsObject> {
 public:
  SW_ENGINE_ALLOC
  CPhysicsObject(CPhysicsWorld* world, b2Body* body) : world(world), body(body) {}

  // The next fixture id, from 0 up, never given twice; the fixture is recorded when it is the
  // body's. A fixture metered code (a debugger's watch) binds takes its id from the top of the
  // range down (physics_takeback.h says why), and the newest a failed watch bound and took back
  // give theirs again.
  int32_t AddFixture(b2Fixture* fixture, bool metered = false);
  bool RemoveFixture(int32_t id);
  b2Fixture* FindFixture(int32_t id) const;
  float GetDensity(int32_t id) const;
  float GetFriction(int32_t id) const;
  float GetRestitution(int32_t id) const;
  void SetDensity(int32_t id, float value);
  void SetFriction(int32_t id, float value);
  void SetRestitution(int32_t id, float value);

  // Metres, newtons, kilograms; dynamic bodies only for forces and impulses.
  void ApplyForce(float x, float y, float fx, float fy);
  void ApplyImpulse(float x, float y, float ix, float iy);
  void ApplyLocalForce(float x, float y, float fx, float fy);
  void ApplyLocalImpulse(float x, float y, float ix, float iy);
  void ApplyTorque(float torque);
  void ApplyAngularImpulse(float impulse);
  void SetLinearVelocity(float x, float y);
  void SetAngularVelocity(float degreesPerSecond);
  void SetPosition(float x, float y);
  void SetRotation(float degrees);
  void SetMassProperties(float mass, float centreX, float centreY, float inertia);
  // Deletes the body's joints through the joint registry, then the body with its fixtures.
  void Destroy();
  // The body's circles and polygons and its joints, in the current draw colour; k is pixels per
  // metre.
  void DrawDebug(float k) const;

  CPhysicsWorld* world;
  b2Body* body;
  float offsetX = 0, offsetY = 0;      // pixels, in the body's frame
  float previousX = 0, previousY = 0;  // metres, before the last step
  int32_t category = -1;
  int32_t nextFixtureId = 0;
  int32_t nextMeteredFixtureId = kMeteredBoundFixtureIdTop;
  std::unordered_map<int32_t, b2Fixture*> fixtures;
};

struct PhysicsCategorySlot {
  int32_t object = -1;  // -1: free
  uint32_t category = 0;
  uint32_t mask = 0;
};

class CPhysicsWorld : public PhysicsListed<CPhysicsWorld> {
 public:
  SW_ENGINE_ALLOC
  CPhysicsWorld(float scale, int32_t updateSpeed);
  // Scale, update speed, iterations and gravity; no bodies, joints or contacts.
  CPhysicsWorld(const CPhysicsWorld& source);
  ~CPhysicsWorld();
  CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

  // Metres per second squared; any gravity but (0, 0) wakes every dynamic body.
  void SetGravity(float x, float y);
  // One frame: paths, the steps that cover 1 / roomSpeed seconds in steps of 1 / updateSpeed,
  // the instances' positions and angles, then the Collision events of the recorded contacts
  // (the world's half).
  void Update(int32_t roomSpeed, bool anyInstanceOnPath);
  // The solver's steps that cover 1 / roomSpeed seconds in steps of 1 / updateSpeed (the
  // particles with them), then the forces cleared; nothing for a speed of 0 or less.
  void Step(int32_t roomSpeed);
  void DestroyBody(CPhysicsObject* object);

  // The category slot of an object (0-31), or -1 when it takes part in no collision pair or no
  // slot is left (a runtime error). The world's half, as BindFixture.
  int32_t AssignCollisionCategory(int32_t objectIndex);
  // Frees a category slot that no body holds (its bit leaves every other slot's mask); false,
  // with the slot kept, while a body holds it.
  bool ReleaseCollisionCategory(int32_t slot);
  // Puts the definition on the instance (making its body on first use) at the offset in pixels;
  // the fixture's id within the body, or -1. With offsetMovesBody the body is placed so that the
  // instance sits at the offset from the body's origin, otherwise the shape is shifted.
  int32_t BindFixture(CPhysicsFixture* fixture, CInstance* inst, float ox, float oy, bool offsetMovesBody);
  // Whether a's fixtures, placed at (x, y, angle) in metres and radians, overlap b's.
  bool TestOverlap(const CInstanceHeader* a, const CInstanceHeader* b, float x, float y, float angle) const;
  // The solver's debug drawing of the whole world: 1 shapes, 2 joints, 4 centres of mass,
  // 8 bounding boxes, 64 contact pairs.
  void DrawDebug(uint32_t flags);

  void RecordContact(b2Contact* contact) { contacts.Push(contact); }
  int32_t GetCollisionPointCount(const CInstanceHeader* inst) const;
  bool GetCollisionPoint(const CInstanceHeader* inst, int32_t n, float* x, float* y) const;
  bool GetCollisionNormal(const CInstanceHeader* inst, int32_t n, float* x, float* y) const;

  // Joints (physics_joints.cpp): positions in pixels, angles in radians; each returns the new
  // joint's id (the gear joint -1 over joints that are not revolute or prismatic).
  int32_t CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                              bool collide);
  int32_t CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                          float maxLength, bool collide);
  int32_t CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower, float upper,
                              bool enableLimit, float maxMotorTorque, float motorSpeed, bool enableMotor,
                              bool collide);
  int32_t CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                               float lower, float upper, bool enableLimit, float maxMotorForce, float motorSpeed,
                               bool enableMotor, bool collide);
  int32_t CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float gax, float gay, float gbx, float gby,
                            float lax, float lay, float lbx, float lby, float ratio, bool collide);
  int32_t CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                           bool enableMotor, float maxMotorTorque, float motorSpeed, float frequency,
                           float dampingRatio, bool collide);
  int32_t CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* j1, CPhysicsJoint* j2, float ratio);
  int32_t CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle,
                          float frequency, float dampingRatio, bool collide);
  int32_t CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                              float maxTorque, bool collide);
  bool DeleteJoint(int32_t id);

  // Particles (physics_particles.cpp): positions, speeds and sizes in pixels, colours as
  // red + 256 green + 65536 blue with alpha 0-1, categories kept in the particles' user data.
  int32_t CreateParticle(uint32_t flags, float x, float y, float xSpeed, float ySpeed, int32_t colour, float alpha,
                         int32_t category);
  void DeleteParticle(int32_t index);
  void DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight);
  void DeleteParticlesInCircle(float x, float y, float radius);
  // The first eight (x, y) pairs of room positions; fewer than three corners delete nothing.
  void DeleteParticlesInPolygon(const float* points, int32_t pointCount);
  void SetParticleFlags(int32_t index, uint32_t flags);
  // Every particle of the category, or every particle for category 0.
  void SetParticleFlagsByCategory(int32_t category, uint32_t flags);
  // Writes the fields of the mask (1 flags, 2 position, 4 velocity, 8 colour, 16 category) of
  // particles first .. end - 1 with the buffer's typed writes, then puts the buffer's position
  // back where it was; a range outside the particles writes nothing.
  void WriteParticleData(IBuffer* buffer, uint32_t mask, int32_t first, int32_t end);
  void WriteAllParticleData(IBuffer* buffer, uint32_t mask) { WriteParticleData(buffer, mask, 0, particles.GetParticleCount()); }
  void WriteOneParticleData(int32_t index, IBuffer* buffer, uint32_t mask) { WriteParticleData(buffer, mask, index, index + 1); }
  // A quad of the sprite's frame on each particle that passes the filter (flags 0 or sharing a
  // bit with the type mask; category 0 or equal), in its own colour.
  void DrawParticles(uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage);
  // The same with scaled, turned quads (angle in radians) all in one colour.
  void DrawParticlesExt(uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage, float xScale,
                        float yScale, float angle, int32_t colour, float alpha);
  float GetParticleRadius() const { return particles.GetRadius() / scale; }
  void SetParticleRadius(float pixels) { particles.SetRadius(pixels * scale); }

  // Particle groups: a begin (the pending settings), one shape, then the end that makes the
  // group and returns its slot in the group table. Angles in degrees.
  void SetParticleGroupDef(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float xSpeed,
                           float ySpeed, float angularSpeed, int32_t colour, float alpha, float strength,
                           int32_t category);
  void SetParticleGroupBox(float halfWidth, float halfHeight);
  void SetParticleGroupCircle(float radius);
  void SetParticleGroupPolygon();
  // A ninth point, or a point without a pending polygon, is ignored.
  void AddParticleGroupPoint(float x, float y);
  int32_t EndParticleGroup();
  void DeleteParticleGroup(int32_t slot);
  void JoinParticleGroups(int32_t slotA, int32_t slotB);
  // The group of a slot, or null for an empty slot or one outside the table.
  PhysicsParticleGroup* ParticleGroupAt(int32_t slot) const {
    return slot >= 0 && slot < m_groupCapacity ? m_groupTable[slot] : nullptr;
  }
  int32_t GetParticleGroupCount(int32_t slot) const;
  int32_t GetParticleGroupFlags(int32_t slot) const;
  void SetParticleGroupFlags(int32_t slot, uint32_t flags);
  void WriteGroupParticleData(int32_t slot, IBuffer* buffer, uint32_t mask);
  // Pixels, degrees (not negated), kilograms; an empty slot gives 0.
  float GetParticleGroupX(int32_t slot) const;
  float GetParticleGroupY(int32_t slot) const;
  float GetParticleGroupAngle(int32_t slot) const;
  float GetParticleGroupVelocityX(int32_t slot) const;
  float GetParticleGroupVelocityY(int32_t slot) const;
  float GetParticleGroupAngularVelocity(int32_t slot) const;
  float GetParticleGroupCentreX(int32_t slot) const;
  float GetParticleGroupCentreY(int32_t slot) const;
  float GetParticleGroupMass(int32_t slot) const;
  float GetParticleGroupInertia(int32_t slot) const;
  int32_t ParticleGroupCapacity() const { return m_groupCapacity; }

  // The instance of a body (its header), or null.
  static CInstanceHeader* OwnerOf(const b2Body* body) {
    return reinterpret_cast<CInstanceHeader*>(const_cast<b2Body*>(body)->GetUserData().pointer);
  }

  CPhysicsContactStack contacts;
  const PhysicsContactRecord* currentContact = nullptr;
  b2World world;
  CPhysicsDebugRender debugRender;
  CRunnerContactListener contactListener;
  CPhysicsContactFilter contactFilter;
  int32_t updateSpeed;
  int32_t iterations = 10;
  float scale;
  bool paused = false;
  PhysicsCategorySlot slots[32];
  PhysicsParticleSystem particles;

 private:
  // The pending group: its settings, and its shape (a circle, a box, or the points of a
  // polygon gathered until the end).
  PhysicsParticleGroupDef m_groupDef;
  b2CircleShape m_groupCircle;
  b2PolygonShape m_groupBox;
  enum class PendingShape { None, Circle, Box, Polygon } m_groupShape = PendingShape::None;
  b2Vec2 m_groupPoints[b2_maxPolygonVertices];
  int32_t m_groupPointCount = 0;
  // The slots scripts hold: a group, or null for an empty slot.
  PhysicsParticleGroup** m_groupTable = nullptr;
  int32_t m_groupCapacity = 0;
  static void ForgetGroup(void* world, PhysicsParticleGroup* group);

  // Set when a slot is handed out or a mask gains a bit: the bodies' filters are behind.
  bool m_filtersStale = false;
  void Initialise();
  void RefreshFilters();
  const PhysicsContactRecord* ContactOf(const CInstanceHeader* inst) const;
  bool ContactPoint(const CInstanceHeader* inst, int32_t n, int32_t* manifold, int32_t* point) const;
};

// The instance's physics object destroyed (joints, body) and freed; the reference cleared.
void Physics_ReleaseBody(CInstanceHeader* inst);
// The solver's argument checks that this layer makes become runtime errors ("-debug", the
// options file's Debug setting); off by default.
void Physics_EnableAsserts();
bool Physics_AssertsEnabled();
