// The contacts of one update: the solver reports them to the world's listener during the steps,
// the stack gathers them (one record per pair of fixtures, with up to 8 manifolds, one per solve)
// and the world pops them after the steps to perform the instances' Collision events. Solid
// contacts are recorded at every solve, sensor contacts once when they begin. Main thread only.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

class CPhysicsWorld;

struct PhysicsWorldManifold {
  b2Vec2 normal;
  b2Vec2 points[b2_maxManifoldPoints];
};

struct PhysicsContactRecord {
  int32_t manifoldCount = 0;  // 1-8
  b2Fixture* fixtureA = nullptr;  // null once the fixture was removed while the record waited
  b2Fixture* fixtureB = nullptr;
  b2Manifold manifolds[8];
  PhysicsWorldManifold worldManifolds[8];
};

class CPhysicsContactStack {
 public:
  CPhysicsContactStack();
  ~CPhysicsContactStack();
  CPhysicsContactStack(const CPhysicsContactStack&) = delete;
  CPhysicsContactStack& operator=(const CPhysicsContactStack&) = delete;

  void Push(b2Contact* contact);
  // The top record (valid until the next push), or null when the stack is empty.
  PhysicsContactRecord* Pop();
  void ForgetFixture(b2Fixture* fixture);
  int32_t Count() const { return m_count; }
  int32_t Capacity() const { return m_capacity; }

 private:
  int32_t Find(const b2Fixture* a, const b2Fixture* b);
  void Index(int32_t record);
  void Reindex();

  PhysicsContactRecord* m_records = nullptr;  // memory manager; room for 10 at first
  int32_t m_count = 0;
  int32_t m_capacity = 0;
  // Record indices by unordered fixture pair (open addressing, -1 empty), so that a frame with
  // thousands of contacts does not search the records for every solve. Rebuilt after pops and
  // forgotten fixtures, which change what the records hold.
  std::vector<int32_t> m_index;
  bool m_indexValid = true;
};

// Records into its world: begin contact for sensors, post-solve for everything.
class CRunnerContactListener : public b2ContactListener {
 public:
  explicit CRunnerContactListener(CPhysicsWorld* world) : m_world(world) {}
  void BeginContact(b2Contact* contact) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

 private:
  CPhysicsWorld* m_world;
};

// The 32-bit category and mask filter of the world's fixtures (the solver's own filter is 16 bits
// wide): each fixture carries its category bits in the low and its mask bits in the high half of
// its user data; the group index stays in the solver's filter and decides first, as usual.
class CPhysicsContactFilter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};
void PhysicsFilter_Set(b2Fixture* fixture, uint32_t category, uint32_t mask, int16_t group);
uint32_t PhysicsFilter_Category(const b2Fixture* fixture);
uint32_t PhysicsFilter_Mask(const b2Fixture* fixture);
