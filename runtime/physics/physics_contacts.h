// The contacts of one update: the solver reports them to the world's listener during the steps,
// the stack gathers them (one record per pair of fixtures, with up to 8 manifolds, one per solve)
// and the world pops them after the steps to perform the instances' Collision events. Solid
// contacts are recorded at every solve, sensor contacts once when they begin. Main thread only.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

class CPhysicsWorld;

// One solve's view of a contact, in world coordinates (metres).
struct PhysicsContactManifold {
  b2Vec2 normal;
  b2Vec2 points[b2_maxManifoldPoints];
  int32_t pointCount = 0;
  int32_t next = -1;  // the record's next manifold, -1 after its last
};

struct PhysicsContactRecord {
  b2Fixture* fixtureA = nullptr;  // null once the fixture was removed while the record waited
  b2Fixture* fixtureB = nullptr;
  int32_t manifoldCount = 0;  // 1-8
  int32_t firstManifold = -1;
  int32_t lastManifold = -1;
};

class CPhysicsContactStack {
 public:
  void Push(b2Contact* contact);
  // The top record (valid, with its manifolds, until the next push), or null when the stack is
  // empty.
  PhysicsContactRecord* Pop();
  // The record's manifold i (0 to manifoldCount - 1), in the order of the solves.
  const PhysicsContactManifold& Manifold(const PhysicsContactRecord& record, int32_t i) const;
  void ForgetFixture(b2Fixture* fixture);
  int32_t Count() const { return m_count; }

 private:
  int32_t Find(const b2Fixture* a, const b2Fixture* b);
  void Index(int32_t record);
  void Reindex();

  // The first m_count records and m_manifoldCount manifolds are in use; both arrays keep their
  // size between updates, so that a steady frame allocates nothing. The records stay small (the
  // manifolds of all of them share one array, chained per record): a frame with thousands of
  // contacts writes only what its solves produced.
  std::vector<PhysicsContactRecord> m_records;
  std::vector<PhysicsContactManifold> m_manifolds;
  int32_t m_count = 0;
  int32_t m_manifoldCount = 0;  // back to 0 when a push finds no record left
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
