// The world's frame: units, substeps, pausing, the instances following their bodies, room
// set-up and the end of bodies.
#include <unistd.h>

#include "tests/support/test_waits.h"
#include "tests/world/each_refusal.h"
#include "tests/world/physics/physics_fixture.h"

namespace phystest {
namespace {

class PhysicsWorldTest : public PhysicsTest {};

// One body falling from rest: after n steps of dt the semi-implicit Euler integrator of the solver
// has moved it g dt^2 n (n + 1) / 2 metres.
TEST_F(PhysicsWorldTest, ABodyFallsTheIntegratorsDistanceInPixelsAfterSixtySteps) {
  LoadObjects({{"obj_box", {}}});
  World();
  CInstance* box = New(0, 100, 0);
  BindBox(box, 8, 8, 1);
  Step(60);
  const double dt = 1.0 / 60, metres = 10 * dt * dt * 60 * 61 / 2;
  EXPECT_NEAR(box->y, metres / 0.1, metres / 0.1 * 0.01);
  EXPECT_NEAR(Var(box, "phy_position_y"), box->y, 1e-3);
  EXPECT_FLOAT_EQ(box->x, 100);
  // Previous position is the one before the last step, in pixels.
  EXPECT_LT(Var(box, "phy_position_yprevious"), box->y);
}

// U steps per second of simulation at R frames per second: 1 / R seconds per frame in steps of
// 1 / U and one shorter last one.
TEST_F(PhysicsWorldTest, SubstepsCoverOneFrameWhateverTheUpdateSpeed) {
  LoadObjects({{"obj_box", {}}});
  struct Case {
    int32_t update, room, frames;
  } cases[] = {{60, 30, 30}, {120, 60, 60}, {100, 60, 60}, {30, 60, 60}};
  for (const Case& c : cases) {
    Physics_FreeRoomWorld(Room());
    World(0.1f, c.update);
    Room()->speed = c.room;
    CInstance* box = New(0, 0, 0);
    BindBox(box, 4, 4, 1);
    Step(c.frames);
    // One second of free fall from rest: 5 m, to within the integrator's step error.
    EXPECT_NEAR(box->y * 0.1, 5.0, 0.2) << c.update << " / " << c.room;
  }
}

// More than 2^24 solver steps in a frame (an update speed past 2^24 at one frame a second): the
// steps are counted to their end, where a float less 1 would have stayed the same float for ever.
// The frame runs in a child process that an alarm ends (a bound far past the few seconds the
// steps take anywhere, Test_EndIfHung), so a count that never ends fails here.
TEST_F(PhysicsWorldTest, AFrameOfMoreThan2To24StepsEnds) {
  LoadObjects({{"obj_box", {}}});
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [this] {
    Test_EndIfHung();
    World(0.1f, 16777220);
    Room()->speed = 1;
    Step(1);
    _exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST_F(PhysicsWorldTest, PausedOrWithoutSpeedNothingSteps) {
  LoadObjects({{"obj_box", {}}});
  World();
  CInstance* box = New(0, 50, 50);
  BindBox(box, 4, 4, 1);
  As(box, "physics_pause_enable", {1});
  Step(10);
  EXPECT_FLOAT_EQ(Var(box, "phy_position_y"), 50);
  As(box, "physics_pause_enable", {0});
  // Update speed 0: no step, yet the instance takes its body's place (moved by hand here).
  As(box, "physics_world_update_speed", {0});
  SetVar(box, "phy_position_x", 70);
  Step();
  EXPECT_FLOAT_EQ(box->x, 70);
  EXPECT_FLOAT_EQ(box->y, 50);
  // A room speed of 0 does nothing at all.
  SetVar(box, "phy_position_x", 20);
  Physics_Update(Room(), 0, false);
  EXPECT_FLOAT_EQ(box->x, 70);
}

TEST_F(PhysicsWorldTest, InstancesTakeTheirBodiesAngleNegatedAndItsOffset) {
  LoadObjects({{"obj_box", {}}});
  World();
  As(nullptr, "physics_world_gravity", {0, 0});
  CInstance* box = New(0, 100, 100);
  BindBox(box, 10, 10, 1);
  SetVar(box, "phy_rotation", 30);
  SetVar(box, "phy_angular_velocity", 60);
  Step();
  EXPECT_NEAR(box->image_angle, -Var(box, "phy_rotation"), 1e-3);
  EXPECT_NEAR(Var(box, "phy_rotation"), 31, 1e-3);
  // Fixed rotation stops the turning.
  SetVar(box, "phy_fixed_rotation", 1);
  EXPECT_EQ(Var(box, "phy_fixed_rotation"), 1);
  const double angle = Var(box, "phy_rotation");
  Step(5);
  EXPECT_NEAR(Var(box, "phy_rotation"), angle, 1e-3);
}

TEST_F(PhysicsWorldTest, AnInstanceDestroyedKeepsItsBodyUntilTheNextUpdate) {
  LoadObjects({{"obj_box", {}}});
  CPhysicsWorld* w = World();
  CInstance* box = New(0, 0, 0);
  BindBox(box, 4, 4, 1);
  EXPECT_EQ(w->world.GetBodyCount(), 1);
  box->instanceFlags |= INSTANCE_FLAG_DESTROYED;
  EXPECT_EQ(w->world.GetBodyCount(), 1);
  Step();
  EXPECT_EQ(w->world.GetBodyCount(), 0);
  EXPECT_EQ(box->physicsObject, nullptr);
}

TEST_F(PhysicsWorldTest, GravityWakesDynamicBodiesUnlessItIsZero) {
  LoadObjects({{"obj_box", {}}});
  World();
  CInstance* box = New(0, 0, 0);
  BindBox(box, 4, 4, 1);
  box->physicsObject->body->SetAwake(false);
  As(box, "physics_world_gravity", {0, 0});
  EXPECT_EQ(Var(box, "phy_sleeping"), 1);
  As(box, "physics_world_gravity", {1, 0});
  EXPECT_EQ(Var(box, "phy_sleeping"), 0);
}

TEST_F(PhysicsWorldTest, TheRoomsSettingsMakeItsWorldAndAnotherCreateOnlyRescales) {
  LoadObjects({{"obj_box", {}}});
  Room()->physicsEnabled = true;
  Room()->gravityX = 0;
  Room()->gravityY = 9;  // the data file's 9.8, truncated by the reader
  Room()->pixelsToMetres = 0.05f;
  Physics_CreateRoomWorld(Room());
  CPhysicsWorld* w = Room()->physicsWorld;
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->scale, 0.05f);
  EXPECT_EQ(w->updateSpeed, 60);
  EXPECT_FLOAT_EQ(w->world.GetGravity().y, 9);
  As(nullptr, "physics_world_update_iterations", {4});
  As(nullptr, "physics_world_create", {0.2});
  EXPECT_EQ(Room()->physicsWorld, w);
  EXPECT_FLOAT_EQ(w->scale, 0.2f);
  EXPECT_EQ(w->iterations, 4);
  EXPECT_FLOAT_EQ(w->world.GetGravity().y, 9);
  // A copy keeps the settings, not the bodies.
  CInstance* box = New(0, 0, 0);
  BindBox(box, 4, 4, 1);
  CPhysicsWorld copy(*w);
  EXPECT_EQ(copy.world.GetBodyCount(), 0);
  EXPECT_EQ(copy.iterations, 4);
  EXPECT_FLOAT_EQ(copy.world.GetGravity().y, 9);
  // Freeing the world takes the bodies from their instances.
  Physics_FreeRoomWorld(Room());
  EXPECT_EQ(box->physicsObject, nullptr);
}

TEST_F(PhysicsWorldTest, WorldBuiltinsNeedARoomAndAWorld) {
  LoadObjects({{"obj_box", {}}});
  const std::string noWorld = "The current room does not have a physics world representation";
  EXPECT_EQ(RaisedAs(nullptr, "physics_world_gravity", {0, 10}), noWorld);
  EXPECT_EQ(RaisedAs(nullptr, "physics_world_update_speed", {30}), noWorld);
  EXPECT_EQ(RaisedAs(nullptr, "physics_world_draw_debug", {1}), noWorld);
  EXPECT_EQ(RaisedAs(nullptr, "physics_pause_enable", {1}), "physics_pause_enable() " + noWorld);
  EXPECT_EQ(RaisedAs(nullptr, "physics_joint_delete", {1}), noWorld);
  const int32_t f = int32_t(As(nullptr, "physics_fixture_create").Real());
  EXPECT_EQ(RaisedAs(nullptr, "physics_fixture_set_box_shape", {f, 1, 1}), noWorld);
  EXPECT_EQ(RaisedAs(nullptr, "physics_fixture_bind", {f, -1}),
            "Cannot bind a fixture if no physics world exists for the current room");
  EXPECT_EQ(RaisedAs(nullptr, "physics_fixture_bind", {f + 1000, -1}), "The physics fixture does not exist");
  As(nullptr, "physics_fixture_delete", {f});
  CRoom* room = Room();
  Room_SetCurrent(nullptr, -1);
  EXPECT_EQ(RaisedAs(nullptr, "physics_world_create", {0.1}), "No room is available to create a physics world for");
  EXPECT_EQ(RaisedAs(nullptr, "physics_world_gravity", {0, 10}), "No room is available to create a physics world for");
  Room_SetCurrent(room, 0);
  // Each request of the making refused in turn: the room has a world, or none and the error.
  std::string raised;
  EXPECT_GT(EachRefusal([&] { raised = RaisedAs(nullptr, "physics_world_create", {0.1}); },
                        [&] {
                          if (Room()->physicsWorld) EXPECT_EQ(raised, "");
                          else EXPECT_EQ(raised, "physics_world_create() - no memory for the world");
                          Physics_FreeRoomWorld(Room());
                        }),
            0);
  As(nullptr, "physics_world_create", {0.1});
  EXPECT_NE(Room()->physicsWorld, nullptr);
}

TEST_F(PhysicsWorldTest, RegistersTheFamilyWithItsArgumentCounts) {
  LoadObjects({{"obj_box", {}}});
  const struct {
    const char* name;
    int argc;
  } cases[] = {{"physics_world_create", 1},         {"physics_pause_enable", 1},
               {"physics_fixture_create", 0},       {"physics_fixture_set_edge_shape", 5},
               {"physics_fixture_bind_ext", 4},     {"physics_test_overlap", 4},
               {"physics_set_restitution", 2},      {"physics_joint_distance_create", 7},
               {"physics_joint_prismatic_create", 13}, {"physics_joint_revolute_create", 11},
               {"physics_joint_delete", 1}};
  for (const auto& c : cases) {
    int id = -1;
    ASSERT_TRUE(BuiltinFunction_Find(c.name, &id)) << c.name;
    const char* name;
    TRoutine routine;
    int argc;
    BuiltinFunction_Get(id, &name, &routine, &argc);
    EXPECT_EQ(argc, c.argc) << c.name;
  }
  // The body and joint tables follow each other in the registry.
  int first = -1, last = -1;
  BuiltinFunction_Find("physics_world_create", &first);
  BuiltinFunction_Find("physics_joint_delete", &last);
  EXPECT_EQ(last - first, 53);
}

}  // namespace
}  // namespace phystest
