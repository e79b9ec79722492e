// The instance half of a room's physics world: the frame update that moves the instances with
// their bodies and raises their Collision events, the collision categories made from the
// objects' collision pairs, and the binding of a fixture to an instance.
#include <cmath>
#include <vector>

#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_takeback.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/collision/collision_events.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/rooms/running_room.h"

namespace {
// Instance coordinates become body coordinates when multiplied by scale, and angles change both
// sign and unit on the way. BindFixture checks a fixture, has AssignCollisionCategory choose one
// of 32 slots, and makes the body or adds to the one the instance has. From then on Update copies
// each body's place back to its instance after the step, adding the offset that binding stored.
// The slots are shared state: a change to their owners or masks raises m_filtersStale, and a slot
// stays taken while a body of an undestroyed instance carries its number.
constexpr int32_t kOtherEndOfPath = 8;

// The angle is in radians: (1, 0) turned by pi/2 gives (0, 1).
b2Vec2 Turned(b2Vec2 v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return b2Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}
// Inline for the common zero offset, which every body of the frame update passes.
inline b2Vec2 Rotated(b2Vec2 v, float a) { return v.x == 0 && v.y == 0 ? v : Turned(v, a); }

// The instance of a body, or null.
inline CInstance* InstanceOf(const b2Body* body) { return static_cast<CInstance*>(CPhysicsWorld::OwnerOf(body)); }

// Whether what a binding adds to the instance is noted for a failed debugger run's take-back:
// not for an instance the run made, whose body and fixtures go or stay with it.
bool NotedFor(const CInstance* inst) { return MemoryManager_MeterOn() && !Metered_BornInRun(inst->slot); }
}  // namespace

// ---- the frame ----

void CPhysicsWorld::Update(int32_t roomSpeed, bool anyInstanceOnPath) {
  // A room speed of zero or less skips the whole frame, path movement included; a pause, tested
  // further down, stops only what follows the paths.
  if (roomSpeed <= 0) return;
  if (anyInstanceOnPath && g_RunRoom) {
    for (CInstance* in = g_RunRoom->activeHead; in; in = in->nextActive) {
      if (!in->pathBlock) continue;
      if (in->AdvancePath()) Perform_Event(in, in, EVENT_OTHER, kOtherEndOfPath);
      CPhysicsObject* o = in->physicsObject;
      // Static and kinematic bodies are carried along by the path. A dynamic body is left to the
      // solver, and the copy after the step overwrites the position the path gave its instance.
      if (o && o->body && o->body->GetType() != b2_dynamicBody) o->SetPosition(in->x * scale, in->y * scale);
    }
  }
  if (paused) return;

  for (b2Body* b = world.GetBodyList(); b;) {
    // The next body is read first because releasing this one can take it out of the world's list.
    b2Body* next = b->GetNext();
    if (CInstance* inst = InstanceOf(b)) {
      if ((inst->instanceFlags & INSTANCE_FLAG_DESTROYED) && inst->physicsObject) {
        Physics_ReleaseBody(inst);
      } else if (inst->physicsObject) {
        // The position before the step is kept in body units, not instance units.
        inst->physicsObject->previousX = b->GetPosition().x;
        inst->physicsObject->previousY = b->GetPosition().y;
      }
    }
    b = next;
  }

  Step(roomSpeed);

  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    CInstance* inst = InstanceOf(b);
    if (!inst || !inst->physicsObject) continue;
    const CPhysicsObject* o = inst->physicsObject;
    const float a = b->GetAngle();
    const b2Vec2 off = Rotated(b2Vec2(o->offsetX, o->offsetY), a);
    // The offset is in instance units, so it is added after the division. With scale 0.1, a body
    // at (10, 5) and offset (16, 0), angle 0 gives (116, 50) and angle pi/2 gives (100, 66).
    inst->x = b->GetPosition().x / scale + off.x;
    inst->y = b->GetPosition().y / scale + off.y;
    inst->NotePlaceChanged();
    // Inverse of the conversion in BindFixture: a body angle of -pi/2 becomes an image angle of
    // 90.
    inst->SetImageAngle(-a * 180.0f / kPhysicsPi);
    inst->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    inst->MarkCollisionDirty();
  }

  // Contacts are drained only after the step has ended and every instance has been moved. Event
  // code therefore sees final positions, and runs while Box2D's world is no longer locked against
  // making or destroying bodies.
  while (PhysicsContactRecord* r = contacts.Pop()) {
    if (!r->fixtureA || !r->fixtureB || !r->fixtureA->GetBody() || !r->fixtureB->GetBody()) continue;
    CInstance* a = InstanceOf(r->fixtureA->GetBody());
    CInstance* b = InstanceOf(r->fixtureB->GetBody());
    currentContact = r;
    constexpr uint32_t kGone = INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DESTROY_PENDING;
    if (a && b && !(a->instanceFlags & kGone) && !(b->instanceFlags & kGone)) {
      // Both indices are read before either event runs, so the second event is still chosen by the
      // object a had at the contact if the first one changes it.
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
  // A pair key holds one object index in each half: 0x0000000500000003 is objects 3 and 5. A half
  // of -1 names no object, and such pairs are ignored.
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
  // The search for a slot the owner already has must come before the search for a free one, or an
  // object could end up holding two.
  for (int32_t j = 0; j < 32 && slot < 0; ++j)
    if (slots[j].object == owner) slot = j;
  for (int32_t j = 0; j < 32 && slot < 0; ++j)
    if (slots[j].object == -1) {
      // The category is a single bit, 1 for slot 0 and 4 for slot 2, which is why 32 slots fill a
      // 32-bit mask.
      slots[j] = PhysicsCategorySlot{owner, 1u << j, 0};
      slot = j;
      m_filtersStale = true;
      PhysicsTakeBack_NoteCategory(this, j);
    }
  if (slot < 0) {
    Error_Report(
        "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision "
        "overheads where possible.",
        Object_GetName(owner));
    return -1;
  }
  // Masks are set on both sides because Box2D's filtering wants each to accept the other: slots 0
  // and 2 get 4 and 1 added. A partner without a slot is passed over. Pairs already linked both
  // ways leave the stale flag alone.
  for (int32_t p : partners)
    for (PhysicsCategorySlot& other : slots)
      if (other.object == p && ((slots[slot].mask & other.category) == 0 || (other.mask & slots[slot].category) == 0)) {
        slots[slot].mask |= other.category;
        other.mask |= slots[slot].category;
        m_filtersStale = true;
      }
  return slot;
}

// True when the slot is free afterwards, which includes a number out of range or a slot already
// empty; false while a body still uses it.
bool CPhysicsWorld::ReleaseCollisionCategory(int32_t slot) {
  if (slot < 0 || slot >= 32 || slots[slot].object == -1) return true;
  // (A destroyed instance's body goes with it.)
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    const CInstance* inst = InstanceOf(b);
    if (inst && inst->physicsObject && inst->physicsObject->category == slot &&
        !(inst->instanceFlags & INSTANCE_FLAG_DESTROYED))
      return false;
  }
  const uint32_t bit = slots[slot].category;
  slots[slot] = PhysicsCategorySlot{};
  // The bit must leave every other mask too, or the slot's next owner would inherit the old
  // owner's collisions.
  for (PhysicsCategorySlot& other : slots) other.mask &= ~bit;
  m_filtersStale = true;
  return true;
}

// Returns the new fixture's id, or -1 after a refusal. The refusals for material, position and
// shape all come before a category is assigned or a body touched.
int32_t CPhysicsWorld::BindFixture(CPhysicsFixture* f, CInstance* inst, float ox, float oy, bool offsetMovesBody) {
  if (!f->FinalizeShape(Object_GetName(inst->objectIndex))) return -1;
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
  // Degrees to radians with the sign turned: an image angle of 90 becomes -pi/2.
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
    // The shape is shifted by the offset unless a new body is to be moved instead; in that case it
    // stays centred on the body and v is zero.
    if (inst->physicsObject || !offsetMovesBody) v = Rotated(b2Vec2(scale * ox, scale * oy), angle);
    f->TranslateShape(v.x, v.y);
    const char* why = Physics_ShapeRefusal(f->def.shape);
    if (!why && f->def.density > 0)
      why = Physics_MassRefusal(inst->physicsObject ? inst->physicsObject->body : nullptr, f->def.shape, f->def.density);
    // The trial shift is undone on success and refusal alike, since the real binding below applies
    // its own.
    f->TranslateShape(-v.x, -v.y);
    if (why) {
      Error_Report("Physics fixture for %s: %s", name, why);
      return -1;
    }
  }
  const int32_t slot = AssignCollisionCategory(inst->objectIndex);
  const uint32_t category = slot >= 0 ? slots[slot].category : 0;
  const uint32_t mask = slot >= 0 ? slots[slot].mask : 0;
  // The category goes in the low 32 bits and the mask in the high 32: category 4 with mask 3 packs
  // as 0x0000000300000004. This needs a 64-bit uintptr_t.
  f->def.userData.pointer = uintptr_t(category) | (uintptr_t(mask) << 32);
  // Density wins over the kinematic flag: 0.5 gives a dynamic body even with the flag set.
  const b2BodyType type = f->def.density > 0 ? b2_dynamicBody : f->kinematic ? b2_kinematicBody : b2_staticBody;
  const float a = angle;

  if (CPhysicsObject* o = inst->physicsObject) {
    // Only a body without fixtures takes its type from this one; later fixtures leave the type as
    // it is.
    if (!o->body->GetFixtureList()) o->body->SetType(type);
    const b2Vec2 v = Rotated(b2Vec2(scale * ox, scale * oy), a);
    f->TranslateShape(v.x, v.y);
    b2Fixture* fixture = o->body->CreateFixture(&f->def);
    const bool noted = NotedFor(inst);
    const int32_t id = o->AddFixture(fixture, noted);
    // CreateFixture clones the shape, so shifting the definition back leaves the bound fixture in
    // place and lets the definition be bound again.
    f->TranslateShape(-v.x, -v.y);
    if (noted) PhysicsTakeBack_NoteBoundFixture(o, id);
    return id;
  }

  // The instance's record of its body first: without memory for it no body is made.
  auto* o = new CPhysicsObject(this, nullptr);
  if (!o) {
    Error_Report("Physics fixture for %s: no memory for its body", name);
    return -1;
  }
  b2BodyDef bd;
  bd.type = type;
  bd.angle = a;
  bd.linearDamping = f->linearDamping;
  bd.angularDamping = f->angularDamping;
  bd.allowSleep = true;
  bd.awake = f->awake;
  // The pointer is stored as the CInstanceHeader base, whose address may differ from the CInstance
  // one, so it must be read back as that type.
  bd.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<CInstanceHeader*>(inst));
  const b2Vec2 r = offsetMovesBody ? Rotated(b2Vec2(ox, oy), a) : b2Vec2(0, 0);
  // With x 116, offset 16, scale 0.1 and angle 0, a moved body stands at 10. Otherwise it stands
  // at 11.6 and the shape is shifted by 1.6 instead.
  bd.position.Set((inst->x - r.x) * scale, (inst->y - r.y) * scale);
  b2Body* body = world.CreateBody(&bd);
  b2Vec2 v(0, 0);
  if (!offsetMovesBody) {
    v = Rotated(b2Vec2(scale * ox, scale * oy), a);
    f->TranslateShape(v.x, v.y);
  }
  b2Fixture* fixture = body->CreateFixture(&f->def);
  o->body = body;
  // Stored only when the body was moved, so that Update can add it back; a shifted shape already
  // carries the offset, and storing it too would displace the instance.
  if (offsetMovesBody) {
    o->offsetX = ox;
    o->offsetY = oy;
  }
  o->previousX = body->GetPosition().x;
  o->previousY = body->GetPosition().y;
  // ReleaseCollisionCategory looks for this number to tell whether the slot is still in use.
  o->category = slot;
  inst->physicsObject = o;
  const bool noted = NotedFor(inst);
  const int32_t id = o->AddFixture(fixture, noted);
  if (!offsetMovesBody) f->TranslateShape(-v.x, -v.y);
  RefreshFilters();
  if (noted) {
    PhysicsTakeBack_NoteBody(o, inst->id);
    PhysicsTakeBack_NoteBoundFixture(o, id);
  }
  return id;
}
