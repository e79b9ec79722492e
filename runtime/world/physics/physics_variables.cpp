// The instances' physics builtin variables: their body's state read and written in pixels and
// degrees, and the contact data of the Collision event being performed.
#include <cmath>

#include "runtime/clock/game_clock.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/error_report.h"
#include "runtime/data/game_data_services.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/physics/physics.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/world_hooks.h"

namespace {
using namespace bv;

// Box2D keeps angles in radians, so an angle of pi / 2 reads as 90.
constexpr float kRadToDeg = 180.0f / 3.1415927f;
// Says nothing when there is no room or world: reading a variable then gives undefined, not an
// error.
CPhysicsWorld* RunRoomWorld() { return g_RunRoom ? g_RunRoom->physicsWorld : nullptr; }
// Steps per second: the frame timer's rate on a game run by it, else the room's speed.
double VariableStepsPerSecond() {
  // The rate stays a double, so a fractional one is not cut before the speed getters divide by it.
  if (Clock_FrameTimerMode()) return FrameTimer_FPS();
  return g_RunRoom ? g_RunRoom->speed : 0;
}

// Makes a getter that gives undefined when the instance has no body, or when `world` is true and
// the room has no world. The expression may use o, b and w, but any expression that reads w->scale
// must pass true, or it would go through a null world.
#define PHY_GET(Name, world, expr)                                                   \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) {                               \
    CPhysicsObject* o = s->physicsObject;                                            \
    CPhysicsWorld* w = RunRoomWorld();                                                  \
    if (!o || !o->body || ((world) && !w)) return Undefined(out);                    \
    const b2Body* b = o->body;                                                       \
    (void)w;                                                                         \
    (void)b;                                                                         \
    return Real(out, (expr));                                                        \
  }
// Dividing by the scale turns metres into pixels, and the speed variables divide by the steps per
// second as well. A body moving at 6 metres per second, at scale 0.1 and 60 steps, has a
// phy_linear_velocity_x of 60 and a phy_speed_x of 1. phy_speed is the length of the vector, so it
// carries no direction.
PHY_GET(PhyRotation, false, b->GetAngle() * kRadToDeg)
PHY_GET(PhyAngularVelocity, false, b->GetAngularVelocity() * kRadToDeg)
PHY_GET(PhyPositionX, true, b->GetPosition().x / w->scale)
PHY_GET(PhyPositionY, true, b->GetPosition().y / w->scale)
PHY_GET(PhyPositionXPrevious, true, o->previousX / w->scale)
PHY_GET(PhyPositionYPrevious, true, o->previousY / w->scale)
PHY_GET(PhyComX, true, b->GetWorldCenter().x / w->scale)
PHY_GET(PhyComY, true, b->GetWorldCenter().y / w->scale)
PHY_GET(PhyLinearVelocityX, true, b->GetLinearVelocity().x / w->scale)
PHY_GET(PhyLinearVelocityY, true, b->GetLinearVelocity().y / w->scale)
PHY_GET(PhySpeedX, true, b->GetLinearVelocity().x / w->scale / VariableStepsPerSecond())
PHY_GET(PhySpeedY, true, b->GetLinearVelocity().y / w->scale / VariableStepsPerSecond())
PHY_GET(PhySpeed, true, b->GetLinearVelocity().Length() / w->scale / VariableStepsPerSecond())
PHY_GET(PhyAngularDamping, false, b->GetAngularDamping())
PHY_GET(PhyLinearDamping, false, b->GetLinearDamping())
PHY_GET(PhyMass, false, b->GetMass())
// The solver's inertia is about the body's origin already (I + mass * |local centre|^2).
PHY_GET(PhyInertia, false, b->GetInertia())
PHY_GET(PhyBullet, false, b->IsBullet() ? 1 : 0)
PHY_GET(PhyFixedRotation, false, b->IsFixedRotation() ? 1 : 0)
PHY_GET(PhyActive, false, b->IsEnabled() ? 1 : 0)
PHY_GET(PhySleeping, false, b->IsAwake() ? 0 : 1)
PHY_GET(PhyDynamic, false, b->GetType() == b2_dynamicBody ? 1 : 0)
PHY_GET(PhyKinematic, false, b->GetType() == b2_kinematicBody ? 1 : 0)

bool GV_PhyCollisionPoints(CInstance* s, int32_t, RValue* out) {
  // Only the world is needed here: it is asked for the contacts of this instance, and an instance
  // without a body is not turned away first.
  CPhysicsWorld* w = RunRoomWorld();
  if (!w) return Undefined(out);
  return Real(out, w->GetCollisionPointCount(s));
}
// Serves the four contact variables: `normal` chooses between contact normal and contact point,
// `yAxis` the component, and `name` is used only in the report. The component is returned as the
// world gives it, without a division by the scale here.
bool CollisionValue(CInstance* s, int32_t n, RValue* out, const char* name, bool normal, bool yAxis) {
  CPhysicsWorld* w = RunRoomWorld();
  if (!w) return Undefined(out);
  // A negative index is an error and fails the read, unlike one past the last contact.
  if (n < 0) {
    Error_Report("Invalid index passed to %s %d", name, n);
    return false;
  }
  float x = 0, y = 0;
  const bool found = normal ? w->GetCollisionNormal(s, n, &x, &y) : w->GetCollisionPoint(s, n, &x, &y);
  // When the world has no contact n, out is not written and the read still succeeds, so the caller
  // keeps whatever value out held before.
  if (found) Real(out, yAxis ? y : x);
  return true;
}
bool GV_PhyCollisionX(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_collision_x", false, false); }
bool GV_PhyCollisionY(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_collision_y", false, true); }
bool GV_PhyColNormalX(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_col_normal_x", true, false); }
bool GV_PhyColNormalY(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_col_normal_y", true, true); }

// The instance's body, or a report and null.
CPhysicsObject* BodyForSet(CInstance* s) {
  // Writing is stricter than reading: where the getters give undefined for an instance without a
  // body, the setters report and fail.
  if (!s->physicsObject || !s->physicsObject->body) {
    Error_Report(
        "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
        Object_GetName(s->objectIndex));
    return nullptr;
  }
  return s->physicsObject;
}
// For the position, velocity and speed setters: the room's world; *ok false after a report when
// the room has none (with no room at all there is nothing to write).
CPhysicsWorld* WorldForSet(bool* ok) {
  *ok = true;
  // Null with *ok still true means there is no room, so the caller must test both: ok for failure,
  // then the pointer before using the scale.
  if (!g_RunRoom) return nullptr;
  if (!g_RunRoom->physicsWorld) {
    Error_Report("Can not set any physics properties as physics has not been in this room.");
    *ok = false;
  }
  return g_RunRoom->physicsWorld;
}
// The value is converted only after the body is found. The statement gets o and b but no world, so
// it suits only properties that need no scale; position, velocity and speed go through
// SetBodyVector.
#define PHY_SET(Name, stmt)                                \
  bool SV_##Name(CInstance* s, int32_t, RValue* v) {       \
    CPhysicsObject* o = BodyForSet(s);                     \
    if (!o) return false;                                  \
    b2Body* b = o->body;                                   \
    (void)b;                                               \
    stmt;                                                  \
    return true;                                           \
  }
// The switches turn on above 0.5, so 0.5 itself is off and 1 is on. Rotation and angular velocity
// are passed as given to the physics object's own setters, not to the Box2D body, and no
// conversion to radians happens here.
PHY_SET(PhyActive, b->SetEnabled(Num(v) > 0.5))
PHY_SET(PhyFixedRotation, b->SetFixedRotation(Num(v) > 0.5))
PHY_SET(PhyBullet, b->SetBullet(Num(v) > 0.5))
PHY_SET(PhyAngularDamping, b->SetAngularDamping(Float(v)))
PHY_SET(PhyLinearDamping, b->SetLinearDamping(Float(v)))
PHY_SET(PhyRotation, o->SetRotation(Float(v)))
PHY_SET(PhyAngularVelocity, o->SetAngularVelocity(Float(v)))

// Position (kind 0), linear velocity (1) or speed (2) on one axis, in pixels.
bool SetBodyVector(CInstance* s, RValue* v, int kind, bool yAxis) {
  // The body is tested before the world, so an instance lacking both gets the report about its
  // object.
  CPhysicsObject* o = BodyForSet(s);
  if (!o) return false;
  bool ok;
  CPhysicsWorld* w = WorldForSet(&ok);
  if (!ok) return false;
  // With no room the write counts as done, though nothing changed.
  if (!w) return true;
  // This is the reverse of the getters. A speed of 2 pixels per step at scale 0.1 and 60 steps is
  // 2 * 0.1 * 60 = 12 metres per second, which phy_speed_x reads back as 2.
  double m = Num(v) * w->scale;
  if (kind == 2) m *= VariableStepsPerSecond();
  // The setters below take both axes at once, so the present vector is read first and its other
  // component written back unchanged. Speed shares the velocity branch, since only its unit
  // differs.
  const b2Vec2 now = kind == 0 ? o->body->GetPosition() : o->body->GetLinearVelocity();
  const float x = yAxis ? now.x : float(m), y = yAxis ? float(m) : now.y;
  if (kind == 0) o->SetPosition(x, y);
  else o->SetLinearVelocity(x, y);
  return true;
}
bool SV_PhyPositionX(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 0, false); }
bool SV_PhyPositionY(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 0, true); }
bool SV_PhyLinearVelocityX(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 1, false); }
bool SV_PhyLinearVelocityY(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 1, true); }
bool SV_PhySpeedX(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 2, false); }
bool SV_PhySpeedY(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 2, true); }

// Each row is a name, its getter and its setter. Those with nullptr have no setter here: they are
// worked out from the body, such as mass, centre and type, or come from the previous position or
// the contacts. phy_speed is among them, as a length alone gives no direction to write.
const BuiltinVariableDef kPhysicsVariables[] = {
    {"phy_rotation", GV_PhyRotation, SV_PhyRotation},
    {"phy_position_x", GV_PhyPositionX, SV_PhyPositionX},
    {"phy_position_y", GV_PhyPositionY, SV_PhyPositionY},
    {"phy_angular_velocity", GV_PhyAngularVelocity, SV_PhyAngularVelocity},
    {"phy_linear_velocity_x", GV_PhyLinearVelocityX, SV_PhyLinearVelocityX},
    {"phy_linear_velocity_y", GV_PhyLinearVelocityY, SV_PhyLinearVelocityY},
    {"phy_speed_x", GV_PhySpeedX, SV_PhySpeedX},
    {"phy_speed_y", GV_PhySpeedY, SV_PhySpeedY},
    {"phy_angular_damping", GV_PhyAngularDamping, SV_PhyAngularDamping},
    {"phy_linear_damping", GV_PhyLinearDamping, SV_PhyLinearDamping},
    {"phy_bullet", GV_PhyBullet, SV_PhyBullet},
    {"phy_fixed_rotation", GV_PhyFixedRotation, SV_PhyFixedRotation},
    {"phy_active", GV_PhyActive, SV_PhyActive},
    {"phy_mass", GV_PhyMass, nullptr},
    {"phy_inertia", GV_PhyInertia, nullptr},
    {"phy_com_x", GV_PhyComX, nullptr},
    {"phy_com_y", GV_PhyComY, nullptr},
    {"phy_speed", GV_PhySpeed, nullptr},
    {"phy_dynamic", GV_PhyDynamic, nullptr},
    {"phy_kinematic", GV_PhyKinematic, nullptr},
    {"phy_sleeping", GV_PhySleeping, nullptr},
    {"phy_position_xprevious", GV_PhyPositionXPrevious, nullptr},
    {"phy_position_yprevious", GV_PhyPositionYPrevious, nullptr},
    {"phy_collision_points", GV_PhyCollisionPoints, nullptr},
    {"phy_collision_x", GV_PhyCollisionX, nullptr},
    {"phy_collision_y", GV_PhyCollisionY, nullptr},
    {"phy_col_normal_x", GV_PhyColNormalX, nullptr},
    {"phy_col_normal_y", GV_PhyColNormalY, nullptr},
};

}  // namespace

BuiltinVariableTable Physics_BuiltinVariables() { return BuiltinVariable_Table(kPhysicsVariables); }
