// The world's life, its frame update, its collision categories and fixture binding, the overlap
// test, its debug drawing and the contact data the collision variables read.
#include "runtime/physics/physics_world.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/core/error_report.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_joint.h"
#include "runtime/world/collision/collision_events.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/world_hooks.h"

namespace {
constexpr int32_t kOtherEndOfPath = 8;

b2Vec2 Turned(b2Vec2 v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return b2Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}
// Inline for the common zero offset, which every body of the frame update passes.
inline b2Vec2 Rotated(b2Vec2 v, float a) { return v.x == 0 && v.y == 0 ? v : Turned(v, a); }
}  // namespace

// ---- life ----

CPhysicsWorld::CPhysicsWorld(float scale, int32_t updateSpeed)
    : world(b2Vec2(0, 10)), debugRender(this), contactListener(this), updateSpeed(updateSpeed), scale(scale) {
  Initialise();
}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& source)
    : world(source.world.GetGravity()),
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
    if (CInstance* inst = InstanceOf(b); inst && inst->physicsObject && inst->physicsObject->body == b)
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

void CPhysicsWorld::Update(int32_t roomSpeed, bool anyInstanceOnPath) {
  if (roomSpeed <= 0) return;
  if (anyInstanceOnPath && g_RunRoom) {
    for (CInstance* in = g_RunRoom->activeHead; in; in = in->nextActive) {
      if (!in->pathBlock) continue;
      if (in->AdvancePath()) Perform_Event(in, in, EVENT_OTHER, kOtherEndOfPath);
      CPhysicsObject* o = in->physicsObject;
      if (o && o->body && o->body->GetType() != b2_dynamicBody) o->SetPosition(in->x * scale, in->y * scale);
    }
  }
  if (paused) return;

  for (b2Body* b = world.GetBodyList(); b;) {
    b2Body* next = b->GetNext();
    if (CInstance* inst = InstanceOf(b)) {
      if ((inst->instanceFlags & INSTANCE_FLAG_DESTROYED) && inst->physicsObject) {
        Physics_ReleaseBody(inst);
      } else if (inst->physicsObject) {
        inst->physicsObject->previousX = b->GetPosition().x;
        inst->physicsObject->previousY = b->GetPosition().y;
      }
    }
    b = next;
  }

  const float u = float(updateSpeed);
  const float dt = 1.0f / u;
  for (float n = u / float(roomSpeed); n > 0; n -= 1) {
    const float step = n > 1 ? dt : n * dt;
    world.Step(step, iterations, iterations);
    particles.Step(step, world);
  }
  world.ClearForces();

  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    CInstance* inst = InstanceOf(b);
    if (!inst || !inst->physicsObject) continue;
    const CPhysicsObject* o = inst->physicsObject;
    const float a = b->GetAngle();
    const b2Vec2 off = Rotated(b2Vec2(o->offsetX, o->offsetY), a);
    inst->x = b->GetPosition().x / scale + off.x;
    inst->y = b->GetPosition().y / scale + off.y;
    inst->NotePlaceChanged();
    inst->SetImageAngle(-a * 180.0f / kPhysicsPi);
    inst->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    inst->MarkCollisionDirty();
  }

  while (PhysicsContactRecord* r = contacts.Pop()) {
    if (!r->fixtureA || !r->fixtureB || !r->fixtureA->GetBody() || !r->fixtureB->GetBody()) continue;
    CInstance* a = InstanceOf(r->fixtureA->GetBody());
    CInstance* b = InstanceOf(r->fixtureB->GetBody());
    currentContact = r;
    constexpr uint32_t kGone = INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DESTROY_PENDING;
    if (a && b && !(a->instanceFlags & kGone) && !(b->instanceFlags & kGone)) {
      const int32_t objectA = a->objectIndex, objectB = b->objectIndex;
      Perform_Event(a, b, EVENT_COLLISION, objectB);
      Perform_Event(b, a, EVENT_COLLISION, objectA);
    }
    currentContact = nullptr;
  }
}

// ---- categories and binding ----

int32_t CPhysicsWorld::AssignCollisionCategory(int32_t objectIndex) {
  std::vector<int32_t> partners;
  const int32_t pairs = Collision_PairCount();
  auto sides = [](int64_t key, int32_t* lo, int32_t* hi) {
    *lo = int32_t(uint32_t(uint64_t(key)));
    *hi = int32_t(uint32_t(uint64_t(key) >> 32));
  };
  for (int32_t i = 0; i < pairs; ++i) {
    int32_t lo, hi;
    sides(Collision_PairKey(i), &lo, &hi);
    if (lo == objectIndex && hi != -1) partners.push_back(hi);
    else if (hi == objectIndex && lo != -1) partners.push_back(lo);
  }
  if (partners.empty()) return -1;

  // Children that share their parent's collisions share its category.
  int32_t owner = objectIndex;
  for (;;) {
    const CObject* o = Object_FindByIndex(owner);
    if (!o || o->parentIndex < 0 || !Object_Exists(o->parentIndex)) break;
    const int32_t parent = o->parentIndex;
    size_t count = 0;
    for (int32_t i = 0; i < pairs; ++i) {
      int32_t lo, hi;
      sides(Collision_PairKey(i), &lo, &hi);
      if ((lo == parent && hi != -1) || (hi == parent && lo != -1)) ++count;
    }
    if (count != partners.size()) break;
    owner = parent;
  }

  int32_t slot = -1;
  for (int32_t j = 0; j < 32 && slot < 0; ++j)
    if (slots[j].object == owner) slot = j;
  for (int32_t j = 0; j < 32 && slot < 0; ++j)
    if (slots[j].object == -1) {
      slots[j] = PhysicsCategorySlot{owner, 1u << j, 0};
      slot = j;
      m_filtersStale = true;
    }
  if (slot < 0) {
    Error_Report(
        "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision "
        "overheads where possible.",
        Object_GetName(owner));
    return -1;
  }
  for (int32_t p : partners)
    for (PhysicsCategorySlot& other : slots)
      if (other.object == p && ((slots[slot].mask & other.category) == 0 || (other.mask & slots[slot].category) == 0)) {
        slots[slot].mask |= other.category;
        other.mask |= slots[slot].category;
        m_filtersStale = true;
      }
  return slot;
}

int32_t CPhysicsWorld::BindFixture(CPhysicsFixture* f, CInstance* inst, float ox, float oy, bool offsetMovesBody) {
  if (!f->FinalizeShape(inst)) return -1;
  if (!f->def.shape) {
    Error_Report("No fixture shape data present for %s\n", Object_GetName(inst->objectIndex));
    return -1;
  }
  const char* name = Object_GetName(inst->objectIndex);
  if (const char* why = Physics_MaterialRefusal(f->def.density, f->def.friction, f->def.restitution, f->linearDamping,
                                                f->angularDamping)) {
    Error_Report("Physics fixture for %s: %s", name, why);
    return -1;
  }
  const float angle = -inst->image_angle * kPhysicsPi / 180.0f;
  // Where a new body would stand: the instance, less the offset when the offset moves the body.
  const b2Vec2 moved = offsetMovesBody ? Rotated(b2Vec2(ox, oy), angle) : b2Vec2(0, 0);
  if (!std::isfinite(angle) || !Physics_UsableCoordinate(scale * ox) || !Physics_UsableCoordinate(scale * oy) ||
      !Physics_UsableCoordinate(inst->x * scale) || !Physics_UsableCoordinate(inst->y * scale) ||
      !Physics_UsableCoordinate((inst->x - moved.x) * scale) || !Physics_UsableCoordinate((inst->y - moved.y) * scale)) {
    Error_Report("Physics fixture for %s: the instance's position, angle or offset is not a finite number within range",
                 name);
    return -1;
  }
  // The shape is checked where the body will hold it, and with the body's other fixtures.
  {
    b2Vec2 v(0, 0);
    if (inst->physicsObject || !offsetMovesBody) v = Rotated(b2Vec2(scale * ox, scale * oy), angle);
    f->TranslateShape(v.x, v.y);
    const char* why = Physics_ShapeRefusal(f->def.shape);
    if (!why && f->def.density > 0)
      why = Physics_MassRefusal(inst->physicsObject ? inst->physicsObject->body : nullptr, f->def.shape, f->def.density);
    f->TranslateShape(-v.x, -v.y);
    if (why) {
      Error_Report("Physics fixture for %s: %s", name, why);
      return -1;
    }
  }
  const int32_t slot = AssignCollisionCategory(inst->objectIndex);
  const uint32_t category = slot >= 0 ? slots[slot].category : 0;
  const uint32_t mask = slot >= 0 ? slots[slot].mask : 0;
  f->def.userData.pointer = uintptr_t(category) | (uintptr_t(mask) << 32);
  const b2BodyType type = f->def.density > 0 ? b2_dynamicBody : f->kinematic ? b2_kinematicBody : b2_staticBody;
  const float a = angle;

  if (CPhysicsObject* o = inst->physicsObject) {
    if (!o->body->GetFixtureList()) o->body->SetType(type);
    const b2Vec2 v = Rotated(b2Vec2(scale * ox, scale * oy), a);
    f->TranslateShape(v.x, v.y);
    b2Fixture* fixture = o->body->CreateFixture(&f->def);
    const int32_t id = o->AddFixture(fixture);
    f->TranslateShape(-v.x, -v.y);
    return id;
  }

  b2BodyDef bd;
  bd.type = type;
  bd.angle = a;
  bd.linearDamping = f->linearDamping;
  bd.angularDamping = f->angularDamping;
  bd.allowSleep = true;
  bd.awake = f->awake;
  bd.userData.pointer = reinterpret_cast<uintptr_t>(inst);
  const b2Vec2 r = offsetMovesBody ? Rotated(b2Vec2(ox, oy), a) : b2Vec2(0, 0);
  bd.position.Set((inst->x - r.x) * scale, (inst->y - r.y) * scale);
  b2Body* body = world.CreateBody(&bd);
  b2Vec2 v(0, 0);
  if (!offsetMovesBody) {
    v = Rotated(b2Vec2(scale * ox, scale * oy), a);
    f->TranslateShape(v.x, v.y);
  }
  b2Fixture* fixture = body->CreateFixture(&f->def);
  auto* o = new CPhysicsObject(this, body);
  if (offsetMovesBody) {
    o->offsetX = ox;
    o->offsetY = oy;
  }
  o->previousX = body->GetPosition().x;
  o->previousY = body->GetPosition().y;
  o->category = slot;
  inst->physicsObject = o;
  const int32_t id = o->AddFixture(fixture);
  if (!offsetMovesBody) f->TranslateShape(-v.x, -v.y);
  RefreshFilters();
  return id;
}

// Earlier bodies' masks catch up with the categories handed out since they were bound (only
// when something changed: binding many bodies of known objects stays linear).
void CPhysicsWorld::RefreshFilters() {
  if (!m_filtersStale) return;
  m_filtersStale = false;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    const CInstance* inst = InstanceOf(b);
    if (!inst || !inst->physicsObject || inst->physicsObject->category < 0) continue;
    const PhysicsCategorySlot& s = slots[inst->physicsObject->category];
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      if (PhysicsFilter_Category(f) == s.category && PhysicsFilter_Mask(f) == s.mask) continue;
      PhysicsFilter_Set(f, s.category, s.mask, f->GetFilterData().groupIndex);
    }
  }
}

// ---- queries ----

bool CPhysicsWorld::TestOverlap(CInstance* a, CInstance* b, float x, float y, float angle) const {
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

const PhysicsContactRecord* CPhysicsWorld::ContactOf(const CInstance* inst) const {
  const PhysicsContactRecord* r = currentContact;
  if (!r || !inst) return nullptr;
  const bool ownsA = r->fixtureA && InstanceOf(r->fixtureA->GetBody()) == inst;
  const bool ownsB = r->fixtureB && InstanceOf(r->fixtureB->GetBody()) == inst;
  return ownsA || ownsB ? r : nullptr;
}

int32_t CPhysicsWorld::GetCollisionPointCount(const CInstance* inst) const {
  const PhysicsContactRecord* r = ContactOf(inst);
  if (!r) return 0;
  int32_t total = 0;
  for (int32_t i = 0; i < r->manifoldCount; ++i) total += contacts.Manifold(*r, i).pointCount;
  return total;
}

bool CPhysicsWorld::ContactPoint(const CInstance* inst, int32_t n, int32_t* manifold, int32_t* point) const {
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

bool CPhysicsWorld::GetCollisionPoint(const CInstance* inst, int32_t n, float* x, float* y) const {
  int32_t m, p;
  if (!ContactPoint(inst, n, &m, &p)) return false;
  const b2Vec2 v = contacts.Manifold(*currentContact, m).points[p];
  *x = v.x / scale;
  *y = v.y / scale;
  return true;
}

bool CPhysicsWorld::GetCollisionNormal(const CInstance* inst, int32_t n, float* x, float* y) const {
  int32_t m, p;
  if (!ContactPoint(inst, n, &m, &p)) return false;
  const b2Vec2 normal = contacts.Manifold(*currentContact, m).normal;
  *x = normal.x;
  *y = normal.y;
  return true;
}

void Physics_ReleaseBody(CInstance* inst) {
  CPhysicsObject* o = inst ? inst->physicsObject : nullptr;
  if (!o) return;
  o->Destroy();
  delete o;
  inst->physicsObject = nullptr;
}
