// The joint builtins: creation between two instances' bodies, motors, values and deletion.
// Instance arguments go through Physics_FindInstance; positions are room pixels (the pulley's
// local anchors are metres), the revolute's limits degrees.
#include <cstdio>

#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/physics/physics_joint.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/physics/physics_builtins.h"
#include "runtime/world/rooms/running_room.h"

namespace {



// Steps 1-6 of a create: the two bodies and the world, or a report and false (result -1).
bool Prepare(RValue& r, CInstance* self, CInstance* other, RValue* args, const char* name, CPhysicsObject** a,
             CPhysicsObject** b, CPhysicsWorld** w) {
  // The -1 goes in before any check, so an early return here or in a caller leaves the script with
  // -1. Only a create that reaches the world overwrites it.
  Physics_SetReal(r, -1);
  CInstance* ia = nullptr;
  for (int i = 0; i < 2; ++i) {
    const int32_t id = TdGI32(args, i);
    CInstance* in = Physics_FindInstance(id, self, other);
    if (!in) {
      char text[256];
      snprintf(text, sizeof text, "Unable to find instance: %d", id);
      Error_Report("%s", text);
      return false;
    }
    // The first instance waits in ia until the second is found, so a and b stay unwritten when
    // either id fails. The caller's pointers are then still uninitialised and must not be read
    // after false.
    if (i == 0) ia = in;
    else {
      *a = ia->physicsObject;
      *b = in->physicsObject;
    }
  }
  *w = g_RunRoom ? g_RunRoom->physicsWorld : nullptr;
  // Each object is tested before its body, since || stops at the first true test. With two good
  // bodies and no world this check passes and the function returns true with *w null, so a caller
  // needs NeedWorld before it uses w.
  if (!*a || !*b || !(*a)->body || !(*b)->body) {
    if (!*w) Error_Report("%s", kPhysicsNoWorld);
    else Error_Report("%s: An instance does not have an associated physics representation", name);
    return false;
  }
  return true;
}
bool NeedWorld(CPhysicsWorld* w) {
  if (!w) Error_Report("%s", kPhysicsNoWorld);
  return w != nullptr;
}
CPhysicsJoint* Joint(int32_t id) {
  CPhysicsJoint* j = PhysicsJoint_Find(id);
  if (!j) Error_Report("A joint does not exist");
  return j;
}

// The trailing expression is expanded inside the handler, so it uses a, b, w and args by name and
// runs only after both checks pass. Renaming one of these here breaks the expansions below.
#define JOINT_CREATE(Fn, name, ...)                                               \
  void Fn(RValue& r, CInstance* self, CInstance* other, int, RValue* args) {      \
    CPhysicsObject *a, *b;                                                        \
    CPhysicsWorld* w;                                                             \
    if (!Prepare(r, self, other, args, name, &a, &b, &w) || !NeedWorld(w)) return; \
    Physics_SetReal(r, __VA_ARGS__);                                                      \
  }
#define F(i) TdGF(args, i)
#define B(i) TdGB(args, i)
// Arguments 0 and 1 are the instance ids Prepare reads, so a joint's own values start at 2. Among
// these creates only the revolute converts a value: limits of -90 and 90 degrees reach the world
// as about -1.5708 and 1.5708 radians.
JOINT_CREATE(F_Distance, "physics_joint_distance_create",
             w->CreateDistanceJoint(a, b, F(2), F(3), F(4), F(5), B(6)))
JOINT_CREATE(F_Rope, "physics_rope_distance_create", w->CreateRopeJoint(a, b, F(2), F(3), F(4), F(5), F(6), B(7)))
JOINT_CREATE(F_Revolute, "physics_joint_revolute_create",
             w->CreateRevoluteJoint(a, b, F(2), F(3), F(4) * kPhysicsPi / 180.0f, F(5) * kPhysicsPi / 180.0f, B(6), F(7), F(8),
                                    B(9), B(10)))
JOINT_CREATE(F_Prismatic, "physics_joint_prismatic_create",
             w->CreatePrismaticJoint(a, b, F(2), F(3), F(4), F(5), F(6), F(7), B(8), F(9), F(10), B(11), B(12)))
JOINT_CREATE(F_Pulley, "physics_joint_pulley_create",
             w->CreatePulleyJoint(a, b, F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10), B(11)))
JOINT_CREATE(F_Wheel, "physics_joint_wheel_create",
             w->CreateWheelJoint(a, b, F(2), F(3), F(4), F(5), B(6), F(7), F(8), F(9), F(10), B(11)))
JOINT_CREATE(F_Weld, "physics_joint_weld_create", w->CreateWeldJoint(a, b, F(2), F(3), F(4), F(5), F(6), B(7)))
JOINT_CREATE(F_Friction, "physics_joint_friction_create",
             w->CreateFrictionJoint(a, b, F(2), F(3), F(4), F(5), B(6)))

void F_Gear(RValue& r, CInstance* self, CInstance* other, int, RValue* args) {
  CPhysicsObject *a, *b;
  CPhysicsWorld* w;
  if (!Prepare(r, self, other, args, "physics_joint_gear_create", &a, &b, &w)) return;
  // PhysicsJoint_Find is used instead of Joint so that two missing joints give one report, not
  // two. The joints are checked before the world, so with both missing the joint error is the one
  // shown.
  CPhysicsJoint* j1 = PhysicsJoint_Find(TdGI32(args, 2));
  CPhysicsJoint* j2 = PhysicsJoint_Find(TdGI32(args, 3));
  if (!j1 || !j2) {
    Error_Report("A joint does not exist");
    return;
  }
  if (!NeedWorld(w)) return;
  Physics_SetReal(r, w->CreateGearJoint(a, b, j1, j2, F(4)));
}
#undef F
#undef B

void F_EnableMotor(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPhysicsJoint* j = Joint(TdGI32(args, 0))) j->EnableMotor(TdGB(args, 1));
}
void F_GetValue(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  // A missing joint reads as 0 after the report, not as the -1 of the creates.
  Physics_SetReal(r, 0);
  if (CPhysicsJoint* j = Joint(TdGI32(args, 0))) Physics_SetReal(r, double(j->GetValue(TdGI32(args, 1))));
}
void F_SetValue(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPhysicsJoint* j = Joint(TdGI32(args, 0))) j->SetValue(TdGI32(args, 1), TdGF(args, 2));
}
void F_Delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The id goes to the world without passing through Joint, so this handler itself makes no report
  // for an unknown one.
  const int32_t id = TdGI32(args, 0);
  CPhysicsWorld* w = g_RunRoom ? g_RunRoom->physicsWorld : nullptr;
  if (NeedWorld(w)) w->DeleteJoint(id);
}

// The number in an entry is one more than the highest argument index its handler reads: F_Distance
// reads up to B(6), hence 7. The handlers ignore their own count parameter, so a new argument must
// be added in both places.
const BuiltinFunctionEntry kJointBuiltins[] = {
    {"physics_joint_distance_create", F_Distance, 7},
    {"physics_joint_rope_create", F_Rope, 8},
    {"physics_joint_revolute_create", F_Revolute, 11},
    {"physics_joint_prismatic_create", F_Prismatic, 13},
    {"physics_joint_pulley_create", F_Pulley, 12},
    {"physics_joint_wheel_create", F_Wheel, 12},
    {"physics_joint_gear_create", F_Gear, 5},
    {"physics_joint_weld_create", F_Weld, 8},
    {"physics_joint_friction_create", F_Friction, 7},
    {"physics_joint_enable_motor", F_EnableMotor, 2},
    {"physics_joint_get_value", F_GetValue, 2},
    {"physics_joint_set_value", F_SetValue, 3},
    {"physics_joint_delete", F_Delete, 1},
};

}  // namespace

BuiltinTable Physics_JointBuiltinTable() { return BuiltinTable_Of(kJointBuiltins); }
