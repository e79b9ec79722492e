// Joints between two instances' bodies, kept in one registry for the whole program under ids
// from 1 that keep counting across rooms and worlds, never given twice (metered code, a
// debugger's watch, takes its ids from the top of the range down, as fixture definitions do). Scripts read and change a joint through one
// selector number (PhysicsJointValue). A joint lives until it is deleted by id or one of its
// bodies or its world goes; the solver joint names its record in its user data. Main thread only.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>

#include "runtime/core/memory/memory.h"

class CPhysicsWorld;
class MeteredCensus;

// The script-facing kinds; a rope is the solver's distance joint held between 0 and its maximum
// length (this solver has no rope joint of its own).
enum class PhysicsJointKind : int32_t { Distance, Friction, Gear, Prismatic, Pulley, Revolute, Rope, Weld, Wheel };

enum PhysicsJointValue : int32_t {
  JOINT_ANCHOR_A_X = 0,
  JOINT_ANCHOR_A_Y = 1,
  JOINT_ANCHOR_B_X = 2,
  JOINT_ANCHOR_B_Y = 3,
  JOINT_REACTION_FORCE_X = 4,
  JOINT_REACTION_FORCE_Y = 5,
  JOINT_REACTION_TORQUE = 6,
  JOINT_MOTOR_SPEED = 7,
  JOINT_ANGLE = 8,
  JOINT_MOTOR_TORQUE = 9,
  JOINT_MAX_MOTOR_TORQUE = 10,
  JOINT_TRANSLATION = 11,
  JOINT_SPEED = 12,
  JOINT_MOTOR_FORCE = 13,
  JOINT_MAX_MOTOR_FORCE = 14,
  JOINT_LENGTH_1 = 15,
  JOINT_LENGTH_2 = 16,
  JOINT_DAMPING_RATIO = 17,
  JOINT_FREQUENCY = 18,
  JOINT_LOWER_ANGLE_LIMIT = 19,
  JOINT_UPPER_ANGLE_LIMIT = 20,
  JOINT_ANGLE_LIMITS = 21,
  JOINT_MAX_LENGTH = 22,
  JOINT_MAX_TORQUE = 23,
  JOINT_MAX_FORCE = 24,
};

class CPhysicsJoint {
 public:
  SW_ENGINE_ALLOC
  void EnableMotor(bool on);
  // A selector outside 0..24, or one the kind does not have, reads 0 and writes nothing.
  float GetValue(int32_t selector) const;
  void SetValue(int32_t selector, float value);

  CPhysicsWorld* world;
  b2Joint* joint;
  int32_t id;
  PhysicsJointKind kind;
  // The spring of distance, weld and wheel joints as scripts give it (the solver keeps a
  // stiffness and a damping made from these and the bodies' masses).
  float frequency = 0, dampingRatio = 0;

  void ApplySpring();
};

CPhysicsJoint* PhysicsJoint_Find(int32_t id);
CPhysicsJoint* PhysicsJoint_FindByB2Joint(const b2Joint* joint);
// Registers a new solver joint under the next id; null without memory for its record (the joint
// is then not registered).
CPhysicsJoint* PhysicsJoint_Add(CPhysicsWorld* world, b2Joint* joint, PhysicsJointKind kind);
// Unregisters the joint and destroys it in its world; false for an id not in the registry.
bool PhysicsJoint_Remove(int32_t id);
// Forgets every record without touching the solver (program end, tests); ids keep counting.
void PhysicsJoint_FreeAll();
int32_t PhysicsJoint_Count();
void PhysicsJoint_ForEach(const std::function<void(const CPhysicsJoint&)>& visit);
// What a joint names, for a failed debugger run's census: its two bodies and their instances,
// and a gear joint's two joints.
void PhysicsJoint_ReportNamed(const CPhysicsJoint& joint, MeteredCensus& census);
