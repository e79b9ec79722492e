#include "runtime/physics/physics_contacts.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/core/console.h"
#include "runtime/core/memory.h"
#include "runtime/physics/physics_world.h"

CPhysicsContactStack::CPhysicsContactStack() {
  m_records = static_cast<PhysicsContactRecord*>(MM_ALLOC(sizeof(PhysicsContactRecord) * 10, true));
  m_capacity = 10;
}

CPhysicsContactStack::~CPhysicsContactStack() { MM_FREE(m_records); }

void CPhysicsContactStack::Push(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  const b2Manifold* m = contact->GetManifold();
  b2WorldManifold wm;
  wm.Initialize(m, a->GetBody()->GetTransform(), a->GetShape()->m_radius, b->GetBody()->GetTransform(),
                b->GetShape()->m_radius);
  PhysicsWorldManifold entry;
  entry.normal = wm.normal;
  for (int32_t i = 0; i < b2_maxManifoldPoints; ++i) entry.points[i] = wm.points[i];

  if (const int32_t i = Find(a, b); i >= 0) {
    PhysicsContactRecord& r = m_records[i];
    if (r.manifoldCount >= 8) {
      DebugConsole().Output("WARNING: Too many manifolds in collision\n");
      return;
    }
    r.manifolds[r.manifoldCount] = *m;
    r.worldManifolds[r.manifoldCount] = entry;
    ++r.manifoldCount;
    return;
  }
  if (m_count == m_capacity) {
    // Grows by half (at least 10 records): a record is close to a kilobyte, and a first frame
    // with thousands of contacts would otherwise copy the stack over and over.
    const int32_t grownCapacity = m_capacity + std::max(10, m_capacity / 2);
    auto* grown = static_cast<PhysicsContactRecord*>(
        MM_ALLOC(sizeof(PhysicsContactRecord) * size_t(grownCapacity), false));
    memcpy(static_cast<void*>(grown), m_records, sizeof(PhysicsContactRecord) * size_t(m_count));
    MM_FREE(m_records);
    m_records = grown;
    m_capacity = grownCapacity;
  }
  PhysicsContactRecord& r = m_records[m_count++];
  r.manifoldCount = 1;
  r.fixtureA = a;
  r.fixtureB = b;
  r.manifolds[0] = *m;
  r.worldManifolds[0] = entry;
  Index(m_count - 1);
}

PhysicsContactRecord* CPhysicsContactStack::Pop() {
  if (m_count == 0) return nullptr;
  m_indexValid = false;
  return &m_records[--m_count];
}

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
  if (x > y) std::swap(x, y);
  uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ (uint64_t(y) + 0x7F4A7C15ull + (uint64_t(x) << 6));
  return size_t(h ^ (h >> 29));
}
}  // namespace

int32_t CPhysicsContactStack::Find(const b2Fixture* a, const b2Fixture* b) {
  if (!m_indexValid) Reindex();
  if (m_index.empty()) return -1;
  const size_t mask = m_index.size() - 1;
  for (size_t i = PairHash(a, b) & mask;; i = (i + 1) & mask) {
    const int32_t r = m_index[i];
    if (r < 0) return -1;
    const PhysicsContactRecord& rec = m_records[r];
    if ((rec.fixtureA == a && rec.fixtureB == b) || (rec.fixtureA == b && rec.fixtureB == a)) return r;
  }
}

void CPhysicsContactStack::Index(int32_t record) {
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
  if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) m_world->RecordContact(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
  m_world->RecordContact(contact);
}

bool CPhysicsContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const int16_t ga = a->GetFilterData().groupIndex;
  if (ga != 0 && ga == b->GetFilterData().groupIndex) return ga > 0;
  return (PhysicsFilter_Category(a) & PhysicsFilter_Mask(b)) != 0 &&
         (PhysicsFilter_Category(b) & PhysicsFilter_Mask(a)) != 0;
}

void PhysicsFilter_Set(b2Fixture* fixture, uint32_t category, uint32_t mask, int16_t group) {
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
