// Fixture for the physics tests: the dispatch fixture's objects (every event logs through one
// routine) with a physics world in the running room (scale 0.1 metres per pixel, room and update
// speed 60), builtins called as a given instance, and boxes bound through the builtins.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/core/variable_ids.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_joint.h"
#include "runtime/physics/physics_world.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/world/physics/physics.h"
#include "tests/world/dispatch_fixture.h"
#include "tests/support/builtin_call.h"

namespace phystest {

using testcall::Val;

class PhysicsTest : public dispatchtest::DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    Room()->speed = 60;
  }
  void TearDown() override {
    Physics_FreeRoomWorld(Room());
    DispatchTest::TearDown();
  }
  static CRoom* Room() { return collisiontest::TheRoom(); }
  // The room's world (made on first use), with gravity (0, 10).
  static CPhysicsWorld* World(float scale = 0.1f, int32_t updateSpeed = 60) {
    if (!Room()->physicsWorld) Room()->physicsWorld = new CPhysicsWorld(scale, updateSpeed);
    return Room()->physicsWorld;
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Physics_Update(Room(), Room()->speed, false);
  }
  // Calls a builtin with self = other = `self`; the runtime error it raised goes to *raised.
  static Val As(CInstance* self, const char* name, std::vector<Val> args = {}, std::string* raised = nullptr) {
    return AsWith(self, self, name, std::move(args), raised);
  }
  // The same with an other of its own.
  static Val AsWith(CInstance* self, CInstance* other, const char* name, std::vector<Val> args = {},
                    std::string* raised = nullptr) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    Val result;
    if (raised) raised->clear();
    if (id < 0) return result;
    std::vector<RValue> argv;
    for (Val& a : args) argv.push_back(a.v);
    const char* n;
    TRoutine routine;
    int argc;
    BuiltinFunction_Get(id, &n, &routine, &argc);
    g_CurrentBuiltin = BuiltinFunction_Entry(id);
    try {
      routine(result.v, self, other, int(argv.size()), argv.data());
    } catch (TdBDLException& e) {
      RValue::FreeIfOwning(e.value);
      if (raised) *raised = Error_LastReport();
      else ADD_FAILURE() << name << " raised " << Error_LastReport();
    }
    g_CurrentBuiltin = nullptr;
    return result;
  }
  static std::string RaisedAs(CInstance* self, const char* name, std::vector<Val> args = {}) {
    return RaisedAsWith(self, self, name, std::move(args));
  }
  static std::string RaisedAsWith(CInstance* self, CInstance* other, const char* name, std::vector<Val> args = {}) {
    std::string raised;
    AsWith(self, other, name, std::move(args), &raised);
    return raised.empty() ? "(nothing raised)" : raised;
  }
  // A box definition of the given half extents in pixels and density (0: static).
  static int32_t BoxFixture(float hw, float hh, float density) {
    const int32_t f = int32_t(As(nullptr, "physics_fixture_create").Real());
    As(nullptr, "physics_fixture_set_box_shape", {f, hw, hh});
    As(nullptr, "physics_fixture_set_density", {f, density});
    return f;
  }
  // Binds a new box definition to the instance (and deletes the definition); the fixture id.
  static int32_t BindBox(CInstance* in, float hw, float hh, float density) {
    const int32_t f = BoxFixture(hw, hh, density);
    const int32_t id = int32_t(As(in, "physics_fixture_bind", {f, -1}).Real());
    As(nullptr, "physics_fixture_delete", {f});
    return id;
  }
  static double Var(CInstance* in, const char* name) {
    RValue out;
    out.ConstructUndefined();
    int32_t id = BuiltinVariable_Find(name);
    EXPECT_GE(id, 0) << name;
    BuiltinVariable_Get(in, id, -1, &out);
    return out.Kind() == VALUE_UNDEFINED ? std::nan("") : RValue_ToReal(&out);
  }
  static void SetVar(CInstance* in, const char* name, double value) {
    RValue v;
    v.ConstructFromDouble(value);
    v.flags = 0;
    BuiltinVariable_Set(in, BuiltinVariable_Find(name), -1, &v);
  }
};

}  // namespace phystest
