// An instance's body: fixtures by id, forces and impulses, the setters of the body variables,
// destruction with the body's joints, and drawing one body for debugging.
#include <cmath>

#include "runtime/core/error_report.h"
#include "runtime/graphics/primitives.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_joint.h"
#include "runtime/physics/physics_world.h"

namespace {
// Every force, impulse and torque method below passes through this test, so a call on a missing,
// static or kinematic body does nothing.
bool Dynamic(const b2Body* b) { return b && b->GetType() == b2_dynamicBody; }
}  // namespace

// Ordinary ids count up and metered ids count down from the top. Once the two counters meet, a
// metered request takes the ordinary counter instead: with both at 5 it gets 5 and the next id is
// 6. The id is used up even when the fixture is null or sits on another body; looking it up then
// finds nothing.
int32_t CPhysicsObject::AddFixture(b2Fixture* fixture, bool metered) {
  const int32_t id = metered && nextMeteredFixtureId > nextFixtureId ? nextMeteredFixtureId-- : nextFixtureId++;
  if (fixture && fixture->GetBody() == body) fixtures[id] = fixture;
  return id;
}

b2Fixture* CPhysicsObject::FindFixture(int32_t id) const {
  auto it = fixtures.find(id);
  return it == fixtures.end() ? nullptr : it->second;
}

bool CPhysicsObject::RemoveFixture(int32_t id) {
  auto it = fixtures.find(id);
  if (it == fixtures.end()) return false;
  // The contacts must drop the fixture while its pointer is still valid, because DestroyFixture
  // frees it. The map entry goes last, since both calls read the pointer through it.
  world->contacts.ForgetFixture(it->second);
  body->DestroyFixture(it->second);
  fixtures.erase(it);
  return true;
}

// The three getters read 0 for an unknown id, which a caller cannot tell from a fixture whose
// value is 0.
float CPhysicsObject::GetDensity(int32_t id) const {
  const b2Fixture* f = FindFixture(id);
  return f ? f->GetDensity() : 0;
}
float CPhysicsObject::GetFriction(int32_t id) const {
  const b2Fixture* f = FindFixture(id);
  return f ? f->GetFriction() : 0;
}
float CPhysicsObject::GetRestitution(int32_t id) const {
  const b2Fixture* f = FindFixture(id);
  return f ? f->GetRestitution() : 0;
}
void CPhysicsObject::SetDensity(int32_t id, float value) {
  if (b2Fixture* f = FindFixture(id)) {
    // The library asserts on a density or a resulting mass it cannot use: those are refused.
    const char* why = std::isfinite(value) && value >= 0 ? nullptr : "the density is not a finite number of at least 0";
    const float old = f->GetDensity();
    if (!why) {
      // The new density is put in place first so that the mass check sees the body as it would
      // become. Box2D leaves the body's mass alone until ResetMassData, so on a refusal restoring
      // the old density is enough to undo everything.
      f->SetDensity(value);
      why = Physics_MassRefusal(body, nullptr, 0);
      if (why) f->SetDensity(old);
    }
    if (why) {
      Error_Report("physics_set_density: %s", why);
      return;
    }
    // This recomputes the mass from all fixtures, and so replaces any mass given earlier through
    // SetMassProperties.
    body->ResetMassData();
  }
}
// Box2D mixes friction and restitution into a contact when the contact is made, so a new value
// does not reach contacts that already exist.
void CPhysicsObject::SetFriction(int32_t id, float value) {
  if (b2Fixture* f = FindFixture(id)) f->SetFriction(value);
}
void CPhysicsObject::SetRestitution(int32_t id, float value) {
  if (b2Fixture* f = FindFixture(id)) f->SetRestitution(value);
}

void CPhysicsObject::ApplyForce(float x, float y, float fx, float fy) {
  if (Dynamic(body)) body->ApplyForce(b2Vec2(fx, fy), b2Vec2(x, y), true);
}
void CPhysicsObject::ApplyImpulse(float x, float y, float ix, float iy) {
  if (Dynamic(body)) body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(x, y), true);
}
void CPhysicsObject::ApplyLocalForce(float x, float y, float fx, float fy) {
  // The force is only rotated, while the point is rotated and moved. For a body at (10, 0) turned
  // by 90 degrees, local force (1, 0) becomes (0, 1) and local point (1, 0) becomes (10, 1).
  if (Dynamic(body)) body->ApplyForce(body->GetWorldVector(b2Vec2(fx, fy)), body->GetWorldPoint(b2Vec2(x, y)), true);
}
void CPhysicsObject::ApplyLocalImpulse(float x, float y, float ix, float iy) {
  if (Dynamic(body))
    body->ApplyLinearImpulse(body->GetWorldVector(b2Vec2(ix, iy)), body->GetWorldPoint(b2Vec2(x, y)), true);
}
void CPhysicsObject::ApplyTorque(float torque) {
  if (Dynamic(body)) body->ApplyTorque(torque, true);
}
void CPhysicsObject::ApplyAngularImpulse(float impulse) {
  if (Dynamic(body)) body->ApplyAngularImpulse(impulse, true);
}

void CPhysicsObject::SetLinearVelocity(float x, float y) {
  const bool moving = x * x + y * y > 0;
  // Box2D ignores a velocity on a static body, so a nonzero one first makes the body kinematic,
  // and it stays so afterwards. A zero velocity leaves it static.
  if (moving && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
  if (body->GetType() != b2_staticBody) {
    if (moving) body->SetAwake(true);
    body->SetLinearVelocity(b2Vec2(x, y));
  }
  body->SetAwake(true);
}

// Unlike SetLinearVelocity, this never changes the body's type: a static body keeps still. 180
// degrees per second becomes about 3.14 radians per second.
void CPhysicsObject::SetAngularVelocity(float degreesPerSecond) {
  if (body->GetType() != b2_staticBody) {
    const float w = degreesPerSecond * kPhysicsPi / 180.0f;
    if (w * w > 0) body->SetAwake(true);
    body->SetAngularVelocity(w);
  }
  body->SetAwake(true);
}

// Moves the body at once, keeping its angle and its velocities.
void CPhysicsObject::SetPosition(float x, float y) {
  body->SetTransform(b2Vec2(x, y), body->GetAngle());
  body->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees) {
  body->SetTransform(body->GetPosition(), degrees * kPhysicsPi / 180.0f);
  body->SetAwake(true);
}

void CPhysicsObject::SetMassProperties(float mass, float centreX, float centreY, float inertia) {
  b2MassData m;
  m.mass = mass;
  m.center.Set(centreX, centreY);
  // Box2D takes this inertia about the body's local origin, not about the centre of mass.
  m.I = inertia;
  if (const char* why = Physics_MassDataRefusal(body, m)) {
    Error_Report("physics_mass_properties: %s", why);
    return;
  }
  body->SetMassData(&m);
}

void CPhysicsObject::Destroy() {
  if (body) {
    for (b2JointEdge* e = body->GetJointList(); e;) {
      // The edge is part of its joint's memory, so the next one is read before the joint can be
      // deleted.
      b2JointEdge* next = e->next;
      if (CPhysicsJoint* rec = PhysicsJoint_FindByB2Joint(e->joint)) {
        // Deleting a joint may take gear joints of this body with it: start again from the head.
        world->DeleteJoint(rec->id);
        next = body->GetJointList();
      }
      e = next;
    }
    world->DestroyBody(this);
  }
  // The stored pointers died with the body; with the map empty, later lookups by id find nothing.
  fixtures.clear();
}

// k turns metres into pixels. Only circles and polygons are drawn, so fixtures of other shapes do
// not show.
void CPhysicsObject::DrawDebug(float k) const {
  if (!body) return;
  const b2Transform& xf = body->GetTransform();
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    const b2Shape* s = f->GetShape();
    if (s->GetType() == b2Shape::e_circle) {
      const auto* c = static_cast<const b2CircleShape*>(s);
      const b2Vec2 p = b2Mul(xf, c->m_p);
      const float r = c->m_radius;
      Graphics_DrawEllipse((p.x - r) * k, (p.y - r) * k, (p.x + r) * k, (p.y + r) * k, true);
    } else if (s->GetType() == b2Shape::e_polygon) {
      const auto* poly = static_cast<const b2PolygonShape*>(s);
      for (int32_t i = 0; i < poly->m_count; ++i) {
        const b2Vec2 p = b2Mul(xf, poly->m_vertices[i]);
        // The remainder closes the outline: with four corners the last line runs from 3 back to 0.
        const b2Vec2 q = b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]);
        Graphics_DrawLine(p.x * k, p.y * k, q.x * k, q.y * k);
      }
    }
  }
  for (const b2JointEdge* e = body->GetJointList(); e; e = e->next) {
    b2Joint* j = e->joint;
    const b2Vec2 a = j->GetAnchorA(), b = j->GetAnchorB();
    switch (j->GetType()) {
      case e_revoluteJoint:
        // The two lines cross on the anchor and reach 2 pixels to each side whatever k is, as the
        // offset is added after scaling.
        Graphics_DrawLine(a.x * k - 2, a.y * k - 2, a.x * k + 2, a.y * k + 2);
        Graphics_DrawLine(a.x * k - 2, a.y * k + 2, a.x * k + 2, a.y * k - 2);
        break;
      case e_prismaticJoint: {
        const b2Vec2 o = body->GetPosition();
        Graphics_DrawLine(a.x * k, a.y * k, o.x * k, o.y * k);
        break;
      }
      // Ropes appear here too, being distance joints in the solver.
      case e_distanceJoint: Graphics_DrawLine(a.x * k, a.y * k, b.x * k, b.y * k); break;
      case e_pulleyJoint: {
        const auto* p = static_cast<const b2PulleyJoint*>(j);
        const b2Vec2 ga = p->GetGroundAnchorA(), gb = p->GetGroundAnchorB();
        // Only this body's side of the pulley is drawn, so both bodies must be drawn to show the
        // whole rope.
        if (j->GetBodyA() == body) Graphics_DrawLine(a.x * k, a.y * k, ga.x * k, ga.y * k);
        else Graphics_DrawLine(b.x * k, b.y * k, gb.x * k, gb.y * k);
        Graphics_DrawLine(ga.x * k, ga.y * k, gb.x * k, gb.y * k);
        break;
      }
      default: break;
    }
  }
}
