// The body variables and the body builtins: positions, velocities and speeds in pixels, forces,
// impulses and torques, mass properties, materials by fixture id and the overlap test.
#include "runtime/core/objects/object_classes.h"
#include "tests/world/physics/physics_fixture.h"

namespace phystest {
namespace {

class PhysicsBodiesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    LoadObjects({{"obj_box", {}}, {"obj_wall", {}}});
    World();
    As(nullptr, "physics_world_gravity", {0, 0});
  }
};

TEST_F(PhysicsBodiesTest, VariablesReadAndWriteTheBodyInPixels) {
  CInstance* box = New(0, 100, 50);
  BindBox(box, 5, 5, 1);  // 1 x 1 m, 1 kg
  SetVar(box, "phy_position_x", 200);
  EXPECT_NEAR(Var(box, "phy_position_x"), 200, 1e-4);
  EXPECT_NEAR(Var(box, "phy_position_y"), 50, 1e-4);
  SetVar(box, "phy_linear_velocity_x", 60);  // pixels per second
  EXPECT_NEAR(Var(box, "phy_speed_x"), 1, 1e-5);  // per step at 60 steps a second
  SetVar(box, "phy_speed_y", 2);
  EXPECT_NEAR(Var(box, "phy_linear_velocity_y"), 120, 1e-4);
  EXPECT_NEAR(Var(box, "phy_speed"), std::sqrt(5.0), 1e-5);
  Step();
  EXPECT_NEAR(box->x, 201, 1e-3);  // x and y follow after the step
  EXPECT_NEAR(box->y, 52, 1e-3);
  EXPECT_NEAR(Var(box, "phy_com_x"), box->x, 1e-3);
  EXPECT_NEAR(Var(box, "phy_mass"), 1, 1e-5);
  EXPECT_NEAR(Var(box, "phy_inertia"), 1.0 / 6, 1e-5);
  SetVar(box, "phy_linear_damping", 0.5);
  SetVar(box, "phy_bullet", 1);
  EXPECT_NEAR(Var(box, "phy_linear_damping"), 0.5, 1e-6);
  EXPECT_EQ(Var(box, "phy_bullet"), 1);
  SetVar(box, "phy_active", 0);
  EXPECT_EQ(Var(box, "phy_active"), 0);
}

TEST_F(PhysicsBodiesTest, VelocityMakesAStaticBodyKinematicButForcesPassStaticBodiesBy) {
  CInstance* wall = New(1, 0, 0);
  BindBox(wall, 5, 5, 0);
  SetVar(wall, "phy_linear_velocity_x", 0);
  EXPECT_EQ(Var(wall, "phy_kinematic"), 0);
  As(wall, "physics_apply_impulse", {0, 0, 10, 0});
  As(wall, "physics_apply_torque", {10});
  Step();
  EXPECT_EQ(wall->x, 0);
  SetVar(wall, "phy_linear_velocity_x", 60);
  EXPECT_EQ(Var(wall, "phy_kinematic"), 1);
  Step();
  EXPECT_NEAR(wall->x, 1, 1e-4);
}

TEST_F(PhysicsBodiesTest, ImpulsesForcesAndTorquesAtPoints) {
  CInstance* box = New(0, 100, 100);
  BindBox(box, 5, 5, 1);
  // A central impulse of 1 N s on 1 kg: 1 m/s = 10 pixels per second.
  As(box, "physics_apply_impulse", {100, 100, 1, 0});
  EXPECT_NEAR(Var(box, "phy_linear_velocity_x"), 10, 1e-4);
  EXPECT_NEAR(Var(box, "phy_angular_velocity"), 0, 1e-5);
  // Off the centre it also turns: r x J / I = (0.5 * 1) / (1/6) rad/s.
  As(box, "physics_apply_impulse", {100, 105, 1, 0});
  EXPECT_NEAR(Var(box, "phy_angular_velocity"), -3 * 180 / 3.14159265, 1e-2);
  SetVar(box, "phy_angular_velocity", 0);
  SetVar(box, "phy_linear_velocity_x", 0);
  // A force acts for the first step of the update only: 60 N for 1/60 s on 1 kg.
  As(box, "physics_apply_force", {100, 100, 0, 60});
  Step();
  EXPECT_NEAR(Var(box, "phy_linear_velocity_y"), 10, 1e-3);
  Step();
  EXPECT_NEAR(Var(box, "phy_linear_velocity_y"), 10, 1e-3);
  // In the body's frame: turned 90 degrees, a local push along x moves it along y.
  SetVar(box, "phy_linear_velocity_y", 0);
  SetVar(box, "phy_rotation", 90);
  As(box, "physics_apply_local_impulse", {0, 0, 1, 0});
  EXPECT_NEAR(Var(box, "phy_linear_velocity_x"), 0, 1e-4);
  EXPECT_NEAR(Var(box, "phy_linear_velocity_y"), 10, 1e-4);
  As(box, "physics_apply_angular_impulse", {1.0 / 6});
  EXPECT_NEAR(Var(box, "phy_angular_velocity"), 180 / 3.14159265, 1e-2);
  As(box, "physics_mass_properties", {4, 0, 0, 2});
  EXPECT_NEAR(Var(box, "phy_mass"), 4, 1e-5);
  EXPECT_NEAR(Var(box, "phy_inertia"), 2, 1e-5);
}

TEST_F(PhysicsBodiesTest, MaterialsByTheBodysOwnFixtureIds) {
  CInstance* box = New(0, 0, 0);
  BindBox(box, 5, 5, 1);
  As(box, "physics_set_friction", {0, -3});
  EXPECT_EQ(As(box, "physics_get_friction", {0}).Real(), 0);
  As(box, "physics_set_density", {0, 3});
  EXPECT_NEAR(Var(box, "phy_mass"), 3, 1e-5);
  EXPECT_EQ(As(box, "physics_get_density", {7}).Real(), 0);  // no such fixture
  CInstance* plain = New(1, 0, 0);
  std::string raised;
  EXPECT_EQ(As(plain, "physics_get_density", {0}, &raised).Real(), -1);
  EXPECT_EQ(raised, "The instance does not have an associated physics representation");
  EXPECT_EQ(RaisedAs(plain, "physics_apply_force", {0, 0, 1, 1}),
            "The instance does not have an associated physics representation");
}

TEST_F(PhysicsBodiesTest, SettersNeedABodyAndAWorld) {
  CInstance* plain = New(1, 0, 0);
  EXPECT_TRUE(std::isnan(Var(plain, "phy_speed_x")));
  RValue v;
  v.ConstructFromDouble(1);
  v.flags = 0;
  std::string raised;
  try {
    BuiltinVariable_Set(plain, BuiltinVariable_Find("phy_speed_x"), -1, &v);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    raised = Error_LastReport();
  }
  EXPECT_EQ(raised,
            "Can not set the physics property for object \"obj_wall\", as physics have not been enabled for this "
            "object.");
  try {
    BuiltinVariable_Get(plain, BuiltinVariable_Find("phy_collision_x"), -1, &v);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    raised = Error_LastReport();
  }
  EXPECT_EQ(raised, "Invalid index passed to phy_collision_x -1");
}

TEST_F(PhysicsBodiesTest, OverlapTestPlacesSelfsFixturesAndLooksAtTheOthers) {
  CInstance* box = New(0, 0, 0);
  BindBox(box, 5, 5, 1);
  CInstance* wall = New(1, 100, 0);
  BindBox(wall, 5, 20, 0);
  New(1, 300, 0);  // an instance of the wall's object without physics is never hit
  EXPECT_EQ(As(box, "physics_test_overlap", {92, 0, 0, 1}).Real(), 1);
  EXPECT_EQ(As(box, "physics_test_overlap", {80, 0, 0, 1}).Real(), 0);
  // Turned 90 degrees the 10 x 10 box still misses at 89.
  EXPECT_EQ(As(box, "physics_test_overlap", {89, 0, 90, 1}).Real(), 0);
  // -1 tests against self's own body where it is.
  EXPECT_EQ(As(box, "physics_test_overlap", {3, 0, 0, -1}).Real(), 1);
  EXPECT_EQ(As(box, "physics_test_overlap", {30, 0, 0, -1}).Real(), 0);
}

// Self or other may be a struct (inside `with` over one, in a method bound to one), which has no
// body: the builtins of self's body report as for an instance without one, and -1 or -2 naming
// a struct (or -5, the global object) finds no instance to bind, test, unbind or join. Nothing reads past the struct (a far
// smaller object than an instance: the address sanitizer stops the run where one does).
TEST_F(PhysicsBodiesTest, AStructAsSelfOrOtherHasNoBody) {
  CInstance* box = New(0, 0, 0);
  const int32_t boxFixture = BindBox(box, 5, 5, 1);
  CInstance* wall = New(1, 8, 0);
  BindBox(wall, 5, 5, 0);
  auto* structSelf = reinterpret_cast<CInstance*>(Struct_Allocate(4, VALUE_UNSET, OBJECT_KIND_STRUCT));
  auto* structOther = reinterpret_cast<CInstance*>(Struct_Allocate(4, VALUE_UNSET, OBJECT_KIND_STRUCT));
  const std::string noBody = "The instance does not have an associated physics representation";
  const int32_t definition = BoxFixture(5, 5, 1);
  struct Call {
    CInstance* self;
    CInstance* other;
    const char* name;
    std::vector<Val> args;
    std::string raised;
    double result;  // NaN: not looked at
  } calls[] = {
      {structSelf, structOther, "physics_apply_force", {0, 0, 1, 1}, noBody, NAN},
      {structSelf, structOther, "physics_apply_local_impulse", {0, 0, 1, 1}, noBody, NAN},
      {structSelf, structOther, "physics_apply_torque", {1}, noBody, NAN},
      {structSelf, structOther, "physics_mass_properties", {1, 0, 0, 1}, noBody, NAN},
      {structSelf, structOther, "physics_get_friction", {boxFixture}, noBody, -1},
      {structSelf, structOther, "physics_set_density", {boxFixture, 2}, noBody, 0},
      {structSelf, structOther, "physics_test_overlap", {0, 0, 0, 1}, noBody, 0},
      {structSelf, structOther, "physics_draw_debug", {}, "", NAN},
      {structSelf, structOther, "physics_fixture_bind", {definition, -1}, "", -1},
      {structSelf, structOther, "physics_remove_fixture", {-1, boxFixture}, "", -1},
      {box, structOther, "physics_remove_fixture", {-2, boxFixture}, "", -1},
      {box, structOther, "physics_test_overlap", {0, 0, 0, -2}, "", 0},
      {box, structOther, "physics_fixture_bind", {definition, -5}, "", -1},  // the global object
      {structSelf, structOther, "physics_joint_distance_create", {-1, wall->id, 0, 0, 8, 0, 0},
       "Unable to find instance: -1", -1},
      {box, structOther, "physics_joint_distance_create", {-1, -2, 0, 0, 8, 0, 0}, "Unable to find instance: -2", -1},
  };
  for (const Call& c : calls) {
    std::string raised;
    const Val result = AsWith(c.self, c.other, c.name, c.args, &raised);
    EXPECT_EQ(raised, c.raised) << c.name;
    if (!std::isnan(c.result)) {
      EXPECT_EQ(result.Real(), c.result) << c.name;
    }
  }
  // The box kept its fixture and its material, and overlaps the wall as before.
  EXPECT_NEAR(As(box, "physics_get_density", {boxFixture}).Real(), 1, 1e-6);
  EXPECT_EQ(As(box, "physics_test_overlap", {0, 0, 0, 1}).Real(), 1);
  EXPECT_EQ(As(box, "physics_remove_fixture", {-1, boxFixture}).Real(), 1);
  As(nullptr, "physics_fixture_delete", {definition});
}

}  // namespace
}  // namespace phystest
