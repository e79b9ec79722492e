// Builtin variables of the physics area, kept in this folder over its stand-in services
// (runtime/physics/physics_services.h) until that area lands: an instance's body and contacts.
#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/error_report.h"
#include "runtime/data/game_data_services.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/physics/physics_services.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/variables/standin_variables.h"
#include "runtime/variables/variables_hooks.h"

namespace {
using namespace bv;

// Exposes an instance's physics body and its contacts as phy_ variables, converting between the
// body's units (radians, scaled world lengths) and the degrees and pixels that games use. Getters
// give undefined when the body, or a world they need, is missing, while setters report the problem
// through BodyForSet and WorldForSet. Where the physics library has installed a service, most
// setters hand the change to it and otherwise write the body's fields directly. The table at the
// end ties each name to its getter and setter for registration.
constexpr float kRadToDeg = 180.0f / 3.1415927f;
CPhysicsWorld* RoomWorld() { return g_RunRoom ? g_RunRoom->physicsWorld : nullptr; }
double GameSpeed() {
  if (GameData_Services().frameTimerMode)
    if (auto f = Variables_Hooks().getFPS) return f();
  return g_RunRoom ? g_RunRoom->speed : 0;
}

// The world argument says whether expr uses w. If it is true, a missing room world gives
// undefined; if false, the body alone is enough, and the cast to void silences the unused
// variable. expr is evaluated only after these tests, so it may use b and, when world is true, w
// freely.
#define PHY_GET(Name, world, expr)                                                   \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) {                               \
    CPhysicsObject* b = s->physicsObject;                                            \
    CPhysicsWorld* w = RoomWorld();                                                  \
    if (!b || ((world) && !w)) return Undefined(out);                                \
    (void)w;                                                                         \
    return Real(out, (expr));                                                        \
  }
// An angle of 1.5708 radians reads as about 90 degrees. Further down, phy_inertia moves the
// inertia from the centre of mass to the body's origin by the parallel axis theorem: inertia 2,
// mass 3 and a local centre of (1, 2) give 2 + 3 * (1 + 4) = 17.
PHY_GET(PhyRotation, false, b->angle * kRadToDeg)
PHY_GET(PhyAngularVelocity, false, b->angularVelocity * kRadToDeg)
PHY_GET(PhyPositionX, true, b->x / w->scale)
PHY_GET(PhyPositionY, true, b->y / w->scale)
PHY_GET(PhyPositionXPrevious, true, b->previousX / w->scale)
PHY_GET(PhyPositionYPrevious, true, b->previousY / w->scale)
PHY_GET(PhyComX, true, b->worldCentreX / w->scale)
PHY_GET(PhyComY, true, b->worldCentreY / w->scale)
PHY_GET(PhyLinearVelocityX, true, b->vx / w->scale)
PHY_GET(PhyLinearVelocityY, true, b->vy / w->scale)
PHY_GET(PhySpeedX, true, b->vx / w->scale / GameSpeed())
PHY_GET(PhySpeedY, true, b->vy / w->scale / GameSpeed())
PHY_GET(PhySpeed, true, std::hypot(b->vx / w->scale / GameSpeed(), b->vy / w->scale / GameSpeed()))
PHY_GET(PhyAngularDamping, false, b->angularDamping)
PHY_GET(PhyLinearDamping, false, b->linearDamping)
PHY_GET(PhyMass, false, b->mass)
PHY_GET(PhyInertia, false,
        b->inertia + b->mass * (b->localCentreX * b->localCentreX + b->localCentreY * b->localCentreY))
PHY_GET(PhyBullet, false, (b->flags & PHYSICS_BODY_BULLET) ? 1 : 0)
PHY_GET(PhyFixedRotation, false, (b->flags & PHYSICS_BODY_FIXED_ROTATION) ? 1 : 0)
PHY_GET(PhyActive, false, (b->flags & PHYSICS_BODY_ACTIVE) ? 1 : 0)
PHY_GET(PhySleeping, false, (b->flags & PHYSICS_BODY_AWAKE) ? 0 : 1)
PHY_GET(PhyDynamic, false, b->type == 2 ? 1 : 0)
PHY_GET(PhyKinematic, false, b->type == 1 ? 1 : 0)

bool GV_PhyCollisionPoints(CInstance* s, int32_t, RValue* out) {
  // Needs only the world, not a body: the service is asked about the instance itself. Without the
  // service the count is 0, while without a world the result is undefined.
  CPhysicsWorld* w = RoomWorld();
  if (!w) return Undefined(out);
  auto f = Physics_Services().collisionPointCount;
  return Real(out, f ? f(w, s) : 0);
}
bool CollisionValue(CInstance* s, int32_t n, RValue* out, const char* name, bool normal, bool yAxis) {
  CPhysicsWorld* w = RoomWorld();
  if (!w) return Undefined(out);
  // A negative index is an error, but one past the last contact is not: the service then gives
  // false, and the read still succeeds with out left as the caller passed it.
  if (n < 0) {
    Error_Report("Invalid index passed to %s %d", name, n);
    return false;
  }
  auto f = normal ? Physics_Services().collisionNormal : Physics_Services().collisionPoint;
  float x = 0, y = 0;
  if (f && f(w, s, n, &x, &y)) Real(out, yAxis ? y : x);
  return true;
}
// The two flags choose normal or point and then the axis; the name is used only in the error text.
bool GV_PhyCollisionX(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_collision_x", false, false); }
bool GV_PhyCollisionY(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_collision_y", false, true); }
bool GV_PhyColNormalX(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_col_normal_x", true, false); }
bool GV_PhyColNormalY(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_col_normal_y", true, true); }

// The instance's body, or a report and null.
CPhysicsObject* BodyForSet(CInstance* s) {
  // The setters return false on the null this gives, so the message appears once and nothing is
  // written.
  if (!s->physicsObject)
    Error_Report(
        "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
        Object_GetName(s->objectIndex));
  return s->physicsObject;
}
// For the position, velocity and speed setters: the room's world; *done when nothing is to be
// written (no room), a report when the room has no world.
CPhysicsWorld* WorldForSet(bool* ok) {
  *ok = true;
  // A null result has two meanings, told apart by *ok. With no running room it stays true and the
  // caller drops the write quietly; with a room but no world it turns false and the caller fails.
  // The room has to be tested first because the next line reads through it.
  if (!g_RunRoom) return nullptr;
  if (!g_RunRoom->physicsWorld) {
    Error_Report("Can not set any physics properties as physics has not been in this room.");
    *ok = false;
  }
  return g_RunRoom->physicsWorld;
}
void SetBodyFlag(CPhysicsObject* b, uint32_t f, bool on) {
  if (on) b->flags |= f;
  else b->flags &= ~f;
}
// The body's active or fixed-rotation switch through the physics library, when installed.
bool SetBodySwitch(CInstance* s, RValue* v, void (*op)(CPhysicsObject*, bool), uint32_t flag) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  // Any number above 0.5 switches on, so 1 is on while 0.5 and 0 are off.
  bool on = Num(v) > 0.5;
  // With a service installed the flag is not touched here. The getters still read b->flags, so the
  // service has to keep that bit up to date.
  if (op) op(b, on);
  else SetBodyFlag(b, flag, on);
  return true;
}
bool SV_PhyActive(CInstance* s, int32_t, RValue* v) {
  return SetBodySwitch(s, v, Physics_Services().setActive, PHYSICS_BODY_ACTIVE);
}
bool SV_PhyFixedRotation(CInstance* s, int32_t, RValue* v) {
  return SetBodySwitch(s, v, Physics_Services().setFixedRotation, PHYSICS_BODY_FIXED_ROTATION);
}
bool SV_PhyBullet(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  // Unlike the active and fixed-rotation switches, this one has no service and always changes the
  // flag directly.
  SetBodyFlag(b, PHYSICS_BODY_BULLET, Num(v) > 0.5);
  return true;
}
bool SV_PhyAngularDamping(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  // Damping is stored as given, without scale or angle conversion, matching what the getter
  // returns. The linear one works the same way.
  b->angularDamping = Float(v);
  return true;
}
bool SV_PhyLinearDamping(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  b->linearDamping = Float(v);
  return true;
}
bool SV_PhyRotation(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  // The service receives degrees, while the field holds radians, so only the direct write divides:
  // 90 / 57.29578 is about 1.5708. Converting before the branch would convert the service's value
  // too.
  if (auto f = Physics_Services().setRotation) f(b, Float(v));
  else b->angle = Float(v) / kRadToDeg;
  return true;
}
bool SV_PhyAngularVelocity(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  // As for the rotation, the service is given the degree value and only the field write converts.
  if (auto f = Physics_Services().setAngularVelocity) f(b, Float(v));
  else b->angularVelocity = Float(v) / kRadToDeg;
  return true;
}
// Position (kind 0), linear velocity (1) or speed (2) on one axis, in pixels.
bool SetBodyVector(CInstance* s, RValue* v, int kind, bool yAxis) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  bool ok;
  // The body is checked before the world, so an instance without a body is reported even when no
  // room is running.
  CPhysicsWorld* w = WorldForSet(&ok);
  if (!ok) return false;
  if (!w) return true;
  // Undoes the getters' division: with a scale of 0.5, a position of 32 pixels becomes 16 in the
  // world and reads back as 16 / 0.5 = 32.
  double m = Num(v) * w->scale;
  if (kind == 2) m *= GameSpeed();
  if (kind == 0) {
    // The services and the fallback take both axes at once, so the axis not being set is filled
    // from the body's present value. Passing 0 for it would move the body on that axis.
    float x = yAxis ? b->x : float(m), y = yAxis ? float(m) : b->y;
    if (auto f = Physics_Services().setPosition) f(b, x, y);
    else b->x = x, b->y = y;
  } else {
    // Velocity and speed share this branch, since a speed has already been turned into a velocity
    // above.
    float x = yAxis ? b->vx : float(m), y = yAxis ? float(m) : b->vy;
    if (auto f = Physics_Services().setLinearVelocity) f(b, x, y);
    else b->vx = x, b->vy = y;
  }
  return true;
}
bool SV_PhyPositionX(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 0, false); }
bool SV_PhyPositionY(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 0, true); }
bool SV_PhyLinearVelocityX(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 1, false); }
bool SV_PhyLinearVelocityY(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 1, true); }
bool SV_PhySpeedX(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 2, false); }
bool SV_PhySpeedY(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 2, true); }

// A null setter makes the entry read-only, so a write is reported and refused. The order of the
// rows has no effect on ids, but each name must match its spelling in the ordered name list or it
// is left out of the registry.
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
