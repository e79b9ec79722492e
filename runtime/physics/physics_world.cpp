// The world's life, its solver steps, the bodies' filters, the overlap test, its debug drawing
// and the contact data the collision variables read. The bodies' instances are seen through
// their headers only (id, object, flags, body); what moves and raises events on them is the
// world's (runtime/world/physics/physics_world_instances.cpp).
#include "runtime/physics/physics_world.h"

#include <cmath>

#include "runtime/core/objects/object_classes.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_joint.h"

namespace {
bool g_assertsEnabled = false;
}  // namespace

bool Physics_AssertsEnabled() { return g_assertsEnabled; }
void Physics_EnableAsserts() { g_assertsEnabled = true; }

// ---- life ----

CPhysicsWorld::CPhysicsWorld(float scale, int32_t updateSpeed)
    : world(b2Vec2(0, 10)), debugRender(this), contactListener(this), updateSpeed(updateSpeed), scale(scale) {
  Initialise();
}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& source)
    : PhysicsListed(),
      world(source.world.GetGravity()),
      debugRender(this),
      contactListener(this),
      updateSpeed(source.updateSpeed),
      iterations(source.iterations),
      scale(source.scale) {
  Initialise();
}

void CPhysicsWorld::Initialise() {
  paused = false;
  currentContact = nullptr;
  world.SetContactListener(&contactListener);
  world.SetContactFilter(&contactFilter);
  world.SetDebugDraw(&debugRender);
  debugRender.SetFlags(0);
  for (PhysicsCategorySlot& s : slots) s = PhysicsCategorySlot{};
  particles.SetGroupGoneCallback(&CPhysicsWorld::ForgetGroup, this);
}

CPhysicsWorld::~CPhysicsWorld() {
  world.SetContactListener(nullptr);
  // Every instance with a body here loses its physics object (its joints leave the registry
  // with it), whichever room the instance is in; then the joints left between bodies.
  for (b2Body* b = world.GetBodyList(); b;) {
    b2Body* next = b->GetNext();
    if (CInstanceHeader* inst = OwnerOf(b); inst && inst->physicsObject && inst->physicsObject->body == b)
      Physics_ReleaseBody(inst);
    b = next;
  }
  for (b2Joint* j = world.GetJointList(); j;) {
    b2Joint* next = j->GetNext();
    if (CPhysicsJoint* rec = PhysicsJoint_FindByB2Joint(j)) PhysicsJoint_Remove(rec->id);
    j = next;
  }
  particles.SetGroupGoneCallback(nullptr, nullptr);
  MM_FREE(m_groupTable);
}

void CPhysicsWorld::SetGravity(float x, float y) {
  world.SetGravity(b2Vec2(x, y));
  if (x == 0 && y == 0) return;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* object) {
  if (!object->body) return;
  for (b2Fixture* f = object->body->GetFixtureList(); f; f = f->GetNext()) contacts.ForgetFixture(f);
  world.DestroyBody(object->body);
  object->body = nullptr;
}

// ---- the frame ----

void CPhysicsWorld::Step(int32_t roomSpeed) {
  if (roomSpeed <= 0) return;
  const float u = float(updateSpeed);
  const float dt = 1.0f / u;
  // The steps are counted in integers (past 2^24 a float less 1 is the same float); the part of a
  // step left at k is n - k, which below 2^24 is what subtracting 1 k times gives.
  const float n = u / float(roomSpeed);
  const int64_t steps = n > 0 ? int64_t(std::ceil(double(n))) : 0;
  for (int64_t k = 0; k < steps; ++k) {
    const float left = n - float(k);
    const float step = left > 1 ? dt : left * dt;
    world.Step(step, iterations, iterations);
    particles.Step(step, world);
  }
  world.ClearForces();
}

// Earlier bodies' masks catch up with the categories handed out since they were bound (only
// when something changed: binding many bodies of known objects stays linear).
void CPhysicsWorld::RefreshFilters() {
  if (!m_filtersStale) return;
  m_filtersStale = false;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    const CInstanceHeader* inst = OwnerOf(b);
    if (!inst || !inst->physicsObject || inst->physicsObject->category < 0) continue;
    const PhysicsCategorySlot& s = slots[inst->physicsObject->category];
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      if (PhysicsFilter_Category(f) == s.category && PhysicsFilter_Mask(f) == s.mask) continue;
      PhysicsFilter_Set(f, s.category, s.mask, f->GetFilterData().groupIndex);
    }
  }
}

// ---- queries ----

bool CPhysicsWorld::TestOverlap(const CInstanceHeader* a, const CInstanceHeader* b, float x, float y, float angle) const {
  if (!a->physicsObject || !b->physicsObject || !a->physicsObject->body || !b->physicsObject->body) return false;
  const b2Body* bodyA = a->physicsObject->body;
  const b2Body* bodyB = b->physicsObject->body;
  b2Transform xfA(b2Vec2(x, y), b2Rot(angle));
  const b2Transform& xfB = bodyB->GetTransform();
  for (const b2Fixture* fa = bodyA->GetFixtureList(); fa; fa = fa->GetNext())
    for (const b2Fixture* fb = bodyB->GetFixtureList(); fb; fb = fb->GetNext())
      if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xfA, xfB)) return true;
  return false;
}

void CPhysicsWorld::DrawDebug(uint32_t flags) {
  uint32_t bits = 0;
  if (flags & 1) bits |= b2Draw::e_shapeBit;
  if (flags & 2) bits |= b2Draw::e_jointBit;
  if (flags & 4) bits |= b2Draw::e_centerOfMassBit;
  if (flags & 8) bits |= b2Draw::e_aabbBit;
  if (flags & 64) bits |= b2Draw::e_pairBit;
  debugRender.SetFlags(bits);
  world.DebugDraw();
  debugRender.SetFlags(0);
}

// ---- contact data ----

const PhysicsContactRecord* CPhysicsWorld::ContactOf(const CInstanceHeader* inst) const {
  const PhysicsContactRecord* r = currentContact;
  if (!r || !inst) return nullptr;
  const bool ownsA = r->fixtureA && OwnerOf(r->fixtureA->GetBody()) == inst;
  const bool ownsB = r->fixtureB && OwnerOf(r->fixtureB->GetBody()) == inst;
  return ownsA || ownsB ? r : nullptr;
}

int32_t CPhysicsWorld::GetCollisionPointCount(const CInstanceHeader* inst) const {
  const PhysicsContactRecord* r = ContactOf(inst);
  if (!r) return 0;
  int32_t total = 0;
  for (int32_t i = 0; i < r->manifoldCount; ++i) total += contacts.Manifold(*r, i).pointCount;
  return total;
}

bool CPhysicsWorld::ContactPoint(const CInstanceHeader* inst, int32_t n, int32_t* manifold, int32_t* point) const {
  const PhysicsContactRecord* r = ContactOf(inst);
  if (!r || n < 0) return false;
  int32_t before = 0;
  for (int32_t i = 0; i < r->manifoldCount; ++i) {
    const int32_t c = contacts.Manifold(*r, i).pointCount;
    if (before + c > n) {
      *manifold = i;
      *point = n - before;
      return true;
    }
    before += c;
  }
  return false;
}

bool CPhysicsWorld::GetCollisionPoint(const CInstanceHeader* inst, int32_t n, float* x, float* y) const {
  int32_t m, p;
  if (!ContactPoint(inst, n, &m, &p)) return false;
  const b2Vec2 v = contacts.Manifold(*currentContact, m).points[p];
  *x = v.x / scale;
  *y = v.y / scale;
  return true;
}

bool CPhysicsWorld::GetCollisionNormal(const CInstanceHeader* inst, int32_t n, float* x, float* y) const {
  int32_t m, p;
  if (!ContactPoint(inst, n, &m, &p)) return false;
  const b2Vec2 normal = contacts.Manifold(*currentContact, m).normal;
  *x = normal.x;
  *y = normal.y;
  return true;
}

void Physics_ReleaseBody(CInstanceHeader* inst) {
  CPhysicsObject* o = inst ? inst->physicsObject : nullptr;
  if (!o) return;
  o->Destroy();
  delete o;
  inst->physicsObject = nullptr;
}
