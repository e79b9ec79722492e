// The physics builtin family's tables: world, fixtures and bodies (physics_builtins.cpp),
// joints (joint_builtins.cpp) and particles (particle_builtins.cpp), registered in that order by
// Physics_RegisterBuiltins.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"

class CInstance;

inline constexpr const char* kPhysicsNoWorld = "The current room does not have a physics world representation";

// The result as a real.
inline void Physics_SetReal(RValue& r, double d) {
  RValue::FreeIfOwning(r);
  r.val = d;
  r.flags = 0;
  r.kind = VALUE_REAL;
}

BuiltinTable Physics_BodyBuiltinTable();
BuiltinTable Physics_JointBuiltinTable();
BuiltinTable Physics_ParticleBuiltinTable();
// -1 self, -2 other, below 100000 the first instance of that object, else the instance with that
// id; null when there is none (a struct as self or other is none).
CInstance* Physics_FindInstance(int32_t id, CInstance* self, CInstance* other);
