/*
 * Decides which fixture pairs may collide and gathers the solver's contacts into a stack with one
 * record per pair. The listener hands contacts to the world for recording; Push then finds the
 * pair's record through a hash index and chains the solve's manifold to it, or starts a new
 * record. Pop and ForgetFixture only mark the index stale, and the next push that needs it
 * rebuilds it, so a run of pops costs one rebuild.
 */
#include "runtime/physics/physics_contacts.h"

#include <utility>

#include "runtime/core/console.h"
#include "runtime/physics/physics_world.h"

void CPhysicsContactStack::Push(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  int32_t record = m_count > 0 ? Find(a, b) : -1;
  // A pair keeps its first eight manifolds; a ninth solve is dropped before anything has changed.
  if (record >= 0 && m_records[size_t(record)].manifoldCount >= 8) {
    DebugConsole().Output("WARNING: Too many manifolds in collision\n");
    return;
  }
  if (m_count == 0) {
    // Nothing waits any more: the manifolds and the index start over.
    m_manifoldCount = 0;
    // Find() was skipped for the empty stack and Index() does not check validity, so entries left
    // by popped records must be cleared here.
    if (!m_indexValid) Reindex();
  }

  const b2Manifold* m = contact->GetManifold();
  b2WorldManifold wm;
  wm.Initialize(m, a->GetBody()->GetTransform(), a->GetShape()->m_radius, b->GetBody()->GetTransform(),
                b->GetShape()->m_radius);
  if (size_t(m_manifoldCount) == m_manifolds.size()) m_manifolds.emplace_back();
  const int32_t entry = m_manifoldCount++;
  PhysicsContactManifold& e = m_manifolds[size_t(entry)];
  e.normal = wm.normal;
  for (int32_t i = 0; i < b2_maxManifoldPoints; ++i) e.points[i] = wm.points[i];
  e.pointCount = m->pointCount;
  // Slots are reused, so a link left from an earlier chain has to be cut.
  e.next = -1;

  if (record >= 0) {
    PhysicsContactRecord& r = m_records[size_t(record)];
    m_manifolds[size_t(r.lastManifold)].next = entry;
    r.lastManifold = entry;
    ++r.manifoldCount;
    return;
  }
  if (size_t(m_count) == m_records.size()) m_records.emplace_back();
  record = m_count++;
  PhysicsContactRecord& r = m_records[size_t(record)];
  r.fixtureA = a;
  r.fixtureB = b;
  r.manifoldCount = 1;
  r.firstManifold = r.lastManifold = entry;
  Index(record);
}

PhysicsContactRecord* CPhysicsContactStack::Pop() {
  if (m_count == 0) return nullptr;
  m_indexValid = false;
  return &m_records[size_t(--m_count)];
}

// Follows the chain i links from the first manifold without a bounds check, so i must stay below
// manifoldCount.
const PhysicsContactManifold& CPhysicsContactStack::Manifold(const PhysicsContactRecord& record, int32_t i) const {
  int32_t k = record.firstManifold;
  while (i-- > 0) k = m_manifolds[size_t(k)].next;
  return m_manifolds[size_t(k)];
}

// The record stays on the stack with a null in place of the fixture, so whoever pops it must
// check. Nulling also keeps a later fixture at the same address from matching the old record.
void CPhysicsContactStack::ForgetFixture(b2Fixture* fixture) {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_records[i].fixtureA == fixture) m_records[i].fixtureA = nullptr;
    if (m_records[i].fixtureB == fixture) m_records[i].fixtureB = nullptr;
  }
  m_indexValid = false;
}

namespace {
size_t PairHash(const b2Fixture* a, const b2Fixture* b) {
  uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  // Ordering the addresses gives (a, b) and (b, a) the same hash, as Find() accepts either order.
  if (x > y) std::swap(x, y);
  uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ (uint64_t(y) + 0x7F4A7C15ull + (uint64_t(x) << 6));
  return size_t(h ^ (h >> 29));
}
}  // namespace

int32_t CPhysicsContactStack::Find(const b2Fixture* a, const b2Fixture* b) {
  if (!m_indexValid) Reindex();
  if (m_index.empty()) return -1;
  const size_t mask = m_index.size() - 1;
  // Linear probing ends at an empty slot, which exists because the table is kept at least twice as
  // large as the record count.
  for (size_t i = PairHash(a, b) & mask;; i = (i + 1) & mask) {
    const int32_t r = m_index[i];
    if (r < 0) return -1;
    const PhysicsContactRecord& rec = m_records[r];
    if ((rec.fixtureA == a && rec.fixtureB == b) || (rec.fixtureA == b && rec.fixtureB == a)) return r;
  }
}

void CPhysicsContactStack::Index(int32_t record) {
  // The caller has already counted the new record, so Reindex() includes it. With 64 slots, 32
  // records fit; the 33rd doubles the table to 128.
  if (size_t(m_count) * 2 > m_index.size()) {
    Reindex();
    return;
  }
  const size_t mask = m_index.size() - 1;
  const PhysicsContactRecord& r = m_records[record];
  size_t i = PairHash(r.fixtureA, r.fixtureB) & mask;
  while (m_index[i] >= 0) i = (i + 1) & mask;
  m_index[i] = record;
}

void CPhysicsContactStack::Reindex() {
  // The size stays a power of two, which the masks rely on.
  size_t size = m_index.empty() ? 64 : m_index.size();
  while (size_t(m_count) * 2 > size) size *= 2;
  m_index.assign(size, -1);
  m_indexValid = true;
  const size_t mask = size - 1;
  for (int32_t k = 0; k < m_count; ++k) {
    size_t i = PairHash(m_records[k].fixtureA, m_records[k].fixtureB) & mask;
    while (m_index[i] >= 0) i = (i + 1) & mask;
    m_index[i] = k;
  }
}

void CRunnerContactListener::BeginContact(b2Contact* contact) {
  // Sensors get no PostSolve, so they are recorded here; recording solid contacts too would count
  // them twice.
  if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) m_world->RecordContact(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
  m_world->RecordContact(contact);
}

bool CPhysicsContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const int16_t ga = a->GetFilterData().groupIndex;
  // A shared non-zero group decides alone: positive collides, negative never does. Otherwise each
  // mask must accept the other's category.
  if (ga != 0 && ga == b->GetFilterData().groupIndex) return ga > 0;
  return (PhysicsFilter_Category(a) & PhysicsFilter_Mask(b)) != 0 &&
         (PhysicsFilter_Category(b) & PhysicsFilter_Mask(a)) != 0;
}

void PhysicsFilter_Set(b2Fixture* fixture, uint32_t category, uint32_t mask, int16_t group) {
  // Category 1 with mask 3 is stored as 0x300000001. This takes the whole user data pointer, so
  // nothing else may be kept there.
  fixture->GetUserData().pointer = uintptr_t(category) | (uintptr_t(mask) << 32);
  b2Filter f = fixture->GetFilterData();
  f.groupIndex = group;
  fixture->SetFilterData(f);  // also marks the fixture's contacts for filtering again
}
uint32_t PhysicsFilter_Category(const b2Fixture* fixture) {
  return uint32_t(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}
uint32_t PhysicsFilter_Mask(const b2Fixture* fixture) {
  return uint32_t(const_cast<b2Fixture*>(fixture)->GetUserData().pointer >> 32);
}
