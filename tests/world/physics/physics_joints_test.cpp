// Joints between instances' bodies: the nine kinds, motors and limits, the value table, the
// registry's ids and what goes when a body goes.
#include "tests/world/each_refusal.h"
#include "tests/world/physics/physics_fixture.h"

namespace phystest {
namespace {

constexpr double kPi = 3.14159265358979;

class PhysicsJointsTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    LoadObjects({{"obj_anchor", {}}, {"obj_wheel", {}}, {"obj_plain", {}}});
    World();
    anchor = New(0, 100, 100);
    BindBox(anchor, 5, 5, 0);
    wheel = New(1, 200, 100);
    BindBox(wheel, 5, 5, 1);
  }
  double Get(int32_t joint, int32_t selector) {
    return As(nullptr, "physics_joint_get_value", {joint, selector}).Real();
  }
  void Set(int32_t joint, int32_t selector, double value) {
    As(nullptr, "physics_joint_set_value", {joint, selector, value});
  }
  int32_t Create(const char* name, std::vector<Val> rest) {
    std::vector<Val> args{anchor->id, wheel->id};
    args.insert(args.end(), rest.begin(), rest.end());
    return int32_t(As(nullptr, name, args).Real());
  }
  CInstance* anchor = nullptr;
  CInstance* wheel = nullptr;
};

TEST_F(PhysicsJointsTest, EveryKindIsMadeWithTheNextIdAndRead) {
  const int32_t first = Create("physics_joint_distance_create", {100, 100, 200, 100, 0});
  const struct {
    const char* name;
    std::vector<Val> args;
  } kinds[] = {
      {"physics_joint_rope_create", {100, 100, 200, 100, 150, 0}},
      {"physics_joint_revolute_create", {150, 100, 0, 90, 1, 10, 1, 0, 0}},
      {"physics_joint_prismatic_create", {150, 100, 1, 0, -10, 10, 1, 10, 1, 0, 0}},
      {"physics_joint_pulley_create", {100, 0, 200, 0, 0, 0, 0, 0, 1, 0}},
      {"physics_joint_wheel_create", {200, 100, 0, 1, 0, 10, 1, 4, 0.7, 0}},
      {"physics_joint_weld_create", {150, 100, 90, 0, 0, 0}},
      {"physics_joint_friction_create", {150, 100, 5, 6, 0}},
  };
  int32_t id = first;
  for (const auto& k : kinds) {
    EXPECT_EQ(Create(k.name, k.args), ++id) << k.name;
    EXPECT_NE(PhysicsJoint_Find(id), nullptr);
  }
  EXPECT_NEAR(Get(first, 15), 100, 1e-3);  // distance length in pixels
  EXPECT_NEAR(Get(first, 0), 100, 1e-3);
  EXPECT_NEAR(Get(first + 1, 22), 150, 1e-3);  // rope maximum length
  EXPECT_NEAR(Get(first + 2, 19), 0, 1e-4);
  EXPECT_NEAR(Get(first + 2, 20), 90, 1e-4);
  EXPECT_EQ(Get(first + 2, 21), 1);
  EXPECT_NEAR(Get(first + 4, 15), 100, 1e-3);  // pulley length A: (10, 10) m to (10, 0) m
  EXPECT_NEAR(Get(first + 5, 18), 4, 1e-6);
  EXPECT_NEAR(Get(first + 5, 17), 0.7, 1e-6);
  EXPECT_NEAR(Get(first + 6, 8), -kPi / 2, 1e-5);  // weld reference angle, negated radians
  EXPECT_EQ(Get(first + 7, 23), 6);
  EXPECT_EQ(Get(first + 7, 24), 5);
  // Selectors the kind has not, or outside the table: 0, and writes change nothing.
  EXPECT_EQ(Get(first, 25), 0);
  EXPECT_EQ(Get(first, -1), 0);
  EXPECT_EQ(Get(first, 19), 0);
  Set(first, 3, 500);
  EXPECT_NEAR(Get(first, 3), 100, 1e-3);
}

TEST_F(PhysicsJointsTest, ARevoluteMotorReachesItsSpeedAndLimitsReadInDegrees) {
  // The wheel turns about its own centre, driven against the static anchor.
  const int32_t j = Create("physics_joint_revolute_create", {200, 100, -45, 45, 0, 1000, 2, 1, 0});
  As(nullptr, "physics_world_gravity", {0, 0});
  Step(30);
  EXPECT_NEAR(Get(j, 7), 2, 1e-6);  // the motor speed as set
  EXPECT_NEAR(wheel->physicsObject->body->GetAngularVelocity(), 2, 1e-3);
  EXPECT_NEAR(Var(wheel, "phy_angular_velocity"), 2 * 180 / kPi, 0.1);
  EXPECT_NEAR(Get(j, 8), 2 * 0.5, 2e-2);  // half a second at 2 rad/s
  // Limits: writing one keeps the other; switching them on stops the turning at 45 degrees.
  Set(j, 19, -30);
  EXPECT_NEAR(Get(j, 19), -30, 1e-4);
  EXPECT_NEAR(Get(j, 20), 45, 1e-4);
  Set(j, 21, 1);
  Step(120);
  EXPECT_NEAR(Get(j, 8), 45 * kPi / 180, 0.05);
  // The motor off: it coasts.
  As(nullptr, "physics_joint_enable_motor", {j, 0});
  Set(j, 7, -5);
  EXPECT_EQ(Get(j, 7), -5);
}

TEST_F(PhysicsJointsTest, LengthsReadInPixelsButAreWrittenInMetres) {
  const int32_t d = Create("physics_joint_distance_create", {100, 100, 200, 100, 0});
  EXPECT_NEAR(Get(d, 15), 100, 1e-3);
  Set(d, 15, 100);
  EXPECT_NEAR(Get(d, 15), 1000, 1e-2);
  As(nullptr, "physics_world_gravity", {0, 0});
  SetVar(wheel, "phy_linear_velocity_x", 10);
  Step(600);
  // Rigid at its new length: the wheel has been pulled out to 1000 pixels from the anchor.
  EXPECT_NEAR(std::hypot(wheel->x - 100, wheel->y - 100), 1000, 5);
}

TEST_F(PhysicsJointsTest, ARopeHoldsTheBodyWithinItsLength) {
  const int32_t r = Create("physics_joint_rope_create", {100, 100, 200, 100, 120, 0});
  // It falls and swings under gravity, never further than the rope, which goes taut.
  double furthest = 0;
  for (int i = 0; i < 240; ++i) {
    Step();
    furthest = std::max(furthest, double(std::hypot(wheel->x - 100, wheel->y - 100)));
  }
  EXPECT_LE(furthest, 120.5);
  EXPECT_GT(furthest, 119);
  Set(r, 22, 20);  // metres: 200 pixels
  EXPECT_NEAR(Get(r, 22), 200, 1e-3);
}

TEST_F(PhysicsJointsTest, GearsNeedRevoluteOrPrismaticJoints) {
  const int32_t d1 = Create("physics_joint_distance_create", {100, 100, 200, 100, 0});
  const int32_t d2 = Create("physics_joint_distance_create", {100, 100, 200, 100, 0});
  EXPECT_EQ(Create("physics_joint_gear_create", {d1, d2, 1}), -1);
  EXPECT_EQ(RaisedAs(nullptr, "physics_joint_gear_create", {anchor->id, wheel->id, d1, 99999, 1}),
            "A joint does not exist");
  CInstance* other = New(1, 300, 100);
  BindBox(other, 5, 5, 1);
  const int32_t r1 = Create("physics_joint_revolute_create", {200, 100, 0, 0, 0, 0, 0, 0, 0});
  const int32_t r2 = int32_t(
      As(nullptr, "physics_joint_revolute_create", {anchor->id, other->id, 300, 100, 0, 0, 0, 0, 0, 0, 0}).Real());
  const int32_t g = int32_t(As(nullptr, "physics_joint_gear_create", {wheel->id, other->id, r1, r2, 2}).Real());
  EXPECT_EQ(g, r2 + 1);
  // Deleting a joint under the gear takes the gear first.
  As(nullptr, "physics_joint_delete", {r1});
  EXPECT_EQ(PhysicsJoint_Find(g), nullptr);
  Step(10);
}

TEST_F(PhysicsJointsTest, JointsGoWithTheirBodiesAndDeletingTwiceIsQuiet) {
  const int32_t j = Create("physics_joint_weld_create", {150, 100, 0, 0, 0, 0});
  const int32_t k = Create("physics_joint_friction_create", {150, 100, 1, 1, 0});
  As(nullptr, "physics_joint_delete", {k});
  As(nullptr, "physics_joint_delete", {k});
  EXPECT_EQ(PhysicsJoint_Find(k), nullptr);
  // The body goes at the next update after its instance is destroyed; its joints with it.
  wheel->instanceFlags |= INSTANCE_FLAG_DESTROYED;
  Step();
  EXPECT_EQ(PhysicsJoint_Find(j), nullptr);
  EXPECT_EQ(Room()->physicsWorld->world.GetJointCount(), 0);
  EXPECT_EQ(RaisedAs(nullptr, "physics_joint_get_value", {j, 0}), "A joint does not exist");
  EXPECT_EQ(RaisedAs(nullptr, "physics_joint_enable_motor", {j, 1}), "A joint does not exist");
}

TEST_F(PhysicsJointsTest, WithoutMemoryForItsRecordNoJointIsMade) {
  const int32_t joints = World()->world.GetJointCount();
  int32_t made = 0;
  EXPECT_GE(EachRefusal([&] { made = Create("physics_joint_distance_create", {100, 100, 200, 100, 0}); }, [&] {
              EXPECT_EQ(made, -1);
              EXPECT_EQ(World()->world.GetJointCount(), joints);
            }),
            1);
  EXPECT_GE(made, 0);
  EXPECT_EQ(World()->world.GetJointCount(), joints + 1);
}

TEST_F(PhysicsJointsTest, CreatesReportMissingInstancesBodiesAndWorlds) {
  std::string raised;
  EXPECT_EQ(As(nullptr, "physics_joint_distance_create", {anchor->id, 100050, 0, 0, 0, 0, 0}, &raised).Real(), -1);
  EXPECT_EQ(raised, "Unable to find instance: 100050");
  CInstance* plain = New(2, 0, 0);
  EXPECT_EQ(RaisedAs(nullptr, "physics_joint_weld_create", {anchor->id, plain->id, 0, 0, 0, 0, 0, 0}),
            "physics_joint_weld_create: An instance does not have an associated physics representation");
  EXPECT_EQ(RaisedAs(nullptr, "physics_joint_rope_create", {plain->id, anchor->id, 0, 0, 0, 0, 1, 0}),
            "physics_rope_distance_create: An instance does not have an associated physics representation");
  // An object index names the object's first instance.
  EXPECT_GT(As(nullptr, "physics_joint_distance_create", {0, 1, 100, 100, 200, 100, 0}).Real(), 0);
  Physics_FreeRoomWorld(Room());
  EXPECT_EQ(RaisedAs(nullptr, "physics_joint_weld_create", {anchor->id, plain->id, 0, 0, 0, 0, 0, 0}),
            "The current room does not have a physics world representation");
}

}  // namespace
}  // namespace phystest
