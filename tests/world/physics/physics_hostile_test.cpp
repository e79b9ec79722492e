// Values the physics library cannot use (it asserts, which ends the process) are refused before
// they reach it: from scripts, with the runtime error of the binding or setter; from the data
// file, with the load refusing the object or room that holds them.
#include <limits>

#include "tests/world/physics/physics_fixture.h"
#include "tests/world/room_game_fixture.h"

namespace phystest {
namespace {

// Feeds NaN, infinite, huge and degenerate values to the physics code by two routes and checks
// that each is turned away with its own message. The first tests go through the builtins, where
// definitions accept the values and binding, or a setter on a live body, refuses them. The last
// test writes a whole data file per case and expects the load to fail. The cases sit in tables, so
// a new one is mostly a new row.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PhysicsHostileValues : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    LoadObjects({{"obj_box", {}}});
    // The world must exist beforehand, so that a binding gets as far as checking the values.
    World();
  }
};

TEST_F(PhysicsHostileValues, BindingRefusesWhatTheLibraryWouldAssertOn) {
  struct Case {
    const char* what;
    const char* shape;                   // "polygon", "chain", "loop", "circle" or "box"
    // For a box the first pair holds both half sizes. For a circle its first number is the radius
    // and the second is ignored.
    std::vector<std::pair<double, double>> points;  // points, or (radius or half sizes, _)
    double density, damping;
    const char* raised;
  };
  const char* kBadVertex = "A vertex of the polygon shape fixture for obj_box is not a finite number within range";
  // Lengths here are pixels, a tenth of a metre each. In "welded to a line" the points lie 0.0001
  // pixels, or 0.00001 metres, apart, far below the library's tolerance of 0.005 metres, so three
  // points count as fewer. The loop's last point is 0.0001 metres from its first, and a loop joins
  // those two, so they coincide although they aren't neighbours in the list.
  const Case cases[] = {
      {"NaN vertex", "polygon", {{0, 0}, {10, 0}, {kNaN, 10}}, 1, 0, kBadVertex},
      {"infinite vertex", "polygon", {{0, 0}, {kInf, 0}, {0, 10}}, 1, 0, kBadVertex},
      {"huge vertices", "polygon", {{0, 0}, {1e30, 0}, {1e30, 1e30}}, 1, 0, kBadVertex},
      {"welded to a line", "polygon", {{0, 0}, {0.0001, 0}, {0, 0.0001}}, 1, 0,
       "Too few vertices in polygon shape fixture for obj_box"},
      {"NaN density", "box", {{8, 8}}, kNaN, 0,
       "Physics fixture for obj_box: its density is not a finite number of at least 0"},
      {"negative damping", "box", {{8, 8}}, 1, -1,
       "Physics fixture for obj_box: its linear damping is not a finite number of at least 0"},
      {"flat box", "box", {{8, 0}}, 1, 0, "Physics fixture for obj_box: it has no area"},
      {"huge density", "box", {{8, 8}}, 1e38, 0, "Physics fixture for obj_box: its mass is not a finite number"},
      {"infinite radius", "circle", {{kInf, 0}}, 1, 0,
       "Physics fixture for obj_box: its radius is not a finite number of at least 0"},
      {"chain points that coincide", "chain", {{0, 0}, {0, 0}, {10, 0}}, 0, 0,
       "Vertices of the chain shape fixture for obj_box coincide or are not finite numbers within range"},
      {"a loop closing on its first point", "loop", {{0, 0}, {10, 0}, {10, 10}, {0, 0.001}}, 0, 0,
       "Vertices of the chain shape fixture for obj_box coincide or are not finite numbers within range"},
  };
  for (const Case& c : cases) {
    // A new instance for each case, so the check for a missing body below can't be affected by an
    // earlier row.
    CInstance* in = New(0, 10, 10);
    const int32_t f = int32_t(As(nullptr, "physics_fixture_create").Real());
    const std::string shape = c.shape;
    if (shape == "box") {
      As(nullptr, "physics_fixture_set_box_shape", {f, c.points[0].first, c.points[0].second});
    } else if (shape == "circle") {
      As(nullptr, "physics_fixture_set_circle_shape", {f, c.points[0].first});
    } else {
      const bool chain = shape == "chain" || shape == "loop";
      As(nullptr, chain ? "physics_fixture_set_chain_shape" : "physics_fixture_set_polygon_shape",
         chain ? std::vector<Val>{f, shape == "loop" ? 1 : 0} : std::vector<Val>{f});
      // With nullptr for the error string, a point that raised an error would fail the test. Even
      // NaN and infinite points must therefore be taken here and left for the binding to refuse.
      for (auto [x, y] : c.points) As(nullptr, "physics_fixture_add_point", {f, x, y}, nullptr);
    }
    As(nullptr, "physics_fixture_set_density", {f, c.density});
    // Set in all cases; rows that are about something else pass 0, which is valid.
    As(nullptr, "physics_fixture_set_linear_damping", {f, c.damping});
    EXPECT_EQ(RaisedAs(in, "physics_fixture_bind", {f, -1}), c.raised) << c.what;
    EXPECT_EQ(in->physicsObject, nullptr) << c.what;
    As(nullptr, "physics_fixture_delete", {f});
  }
  // A placed instance turned by a non-finite angle has no body either.
  CInstance* turned = New(0, 10, 10);
  turned->image_angle = kInf;
  // The box itself is sound, so the refusal can come only from the instance's angle.
  const int32_t box = BoxFixture(8, 8, 1);
  EXPECT_EQ(RaisedAs(turned, "physics_fixture_bind", {box, -1}),
            "Physics fixture for obj_box: the instance's position, angle or offset is not a finite number within range");
  As(nullptr, "physics_fixture_delete", {box});
}

TEST_F(PhysicsHostileValues, SettersOnABodyRefuseDensityAndMassTheLibraryWouldAssertOn) {
  CInstance* in = New(0, 10, 10);
  // The first fixture of a body has id 0, which the density calls below pass as their first
  // argument.
  ASSERT_EQ(BindBox(in, 8, 8, 1), 0);
  EXPECT_EQ(RaisedAs(in, "physics_set_density", {0, kNaN}),
            "physics_set_density: the density is not a finite number of at least 0");
  EXPECT_EQ(RaisedAs(in, "physics_set_density", {0, -2}),
            "physics_set_density: the density is not a finite number of at least 0");
  // 1e38 is finite and passes the check on density itself; it is the mass worked out from it that
  // fails.
  EXPECT_EQ(RaisedAs(in, "physics_set_density", {0, 1e38}), "physics_set_density: its mass is not a finite number");
  // The three refused calls have left the density of 1 from the binding in place.
  EXPECT_FLOAT_EQ(float(As(in, "physics_get_density", {0}).Real()), 1);
  // A centre far from a small inertia leaves none about the centre.
  EXPECT_EQ(RaisedAs(in, "physics_mass_properties", {4, 1000, 0, 2}),
            "physics_mass_properties: its inertia about its centre is not positive");
  EXPECT_EQ(RaisedAs(in, "physics_mass_properties", {kNaN, 0, 0, 2}),
            "physics_mass_properties: its mass is not a finite number");
  // After all the refusals the body must still take a valid density and simulate: gravity points
  // down the screen, so y grows past 10.
  As(in, "physics_set_density", {0, 3});
  Step(2);
  EXPECT_GT(in->y, 10);
}

// Loads complete games from written data files, so it builds on the room game fixture and not on
// PhysicsTest.
class PhysicsHostileRecords : public roomtest::RoomGameTest {};

TEST_F(PhysicsHostileRecords, TheLoadRefusesObjectsAndRoomsWithUnusablePhysicsValues) {
  struct Case {
    const char* what;
    // Changes one value in an otherwise valid object and room. A plain function pointer suffices
    // because the lambdas capture nothing; kNaN and kInf are constants at namespace scope.
    void (*spoil)(datafile::ObjectSpec& o, datafile::RoomSpec& r);
    const char* message;  // part of the load error
  };
  // Point numbers in the messages count from 0, so spoiling points[1] is reported as point 1.
  // Messages that would go on to state a limit are cut short before it.
  const Case cases[] = {
      {"NaN density", [](datafile::ObjectSpec& o, datafile::RoomSpec&) { o.density = kNaN; },
       "its physics density nan is not a finite number of at least 0"},
      {"negative angular damping", [](datafile::ObjectSpec& o, datafile::RoomSpec&) { o.angularDamping = -1; },
       "its physics angular damping -1 is not a finite number of at least 0"},
      {"infinite shape point", [](datafile::ObjectSpec& o, datafile::RoomSpec&) { o.points[1].first = kInf; },
       "physics shape point 1 is not a finite number within"},
      {"huge shape point", [](datafile::ObjectSpec& o, datafile::RoomSpec&) { o.points[2].second = 1e30f; },
       "physics shape point 2 is not a finite number within"},
      {"zero scale", [](datafile::ObjectSpec&, datafile::RoomSpec& r) { r.pixelsToMetres = 0; },
       "its pixels-to-metres scale is not a positive finite number"},
      {"NaN scale", [](datafile::ObjectSpec&, datafile::RoomSpec& r) { r.pixelsToMetres = kNaN; },
       "its pixels-to-metres scale is not a positive finite number"},
      {"gravity past int", [](datafile::ObjectSpec&, datafile::RoomSpec& r) { r.gravityY = 1e30f; },
       "its gravity is not a number within the range of whole numbers"},
      {"NaN gravity", [](datafile::ObjectSpec&, datafile::RoomSpec& r) { r.gravityX = kNaN; },
       "its gravity is not a number within the range of whole numbers"},
      {"NaN placed angle", [](datafile::ObjectSpec&, datafile::RoomSpec& r) { r.instances[0].angle = kNaN; },
       "a placed instance's scale or angle is not a finite number"},
      {"infinite placed scale", [](datafile::ObjectSpec&, datafile::RoomSpec& r) { r.instances[0].xscale = -kInf; },
       "a placed instance's scale or angle is not a finite number"},
  };
  for (const Case& c : cases) {
    datafile::DataFileWriter w;
    datafile::ObjectSpec box = Recorder(w, "obj_ball", {});
    box.usesPhysics = true;
    // Four points and one placed instance are needed before spoil runs, since rows index
    // points[1], points[2] and instances[0] without checking.
    box.points = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    datafile::RoomSpec room;
    room.name = "rm_physics";
    room.physics = 1;
    datafile::PlacedInstanceSpec p;
    p.id = 100001;
    room.instances = {p};
    // Must come after the specs are filled in and before they are added to the writer, so that the
    // spoiled value is what gets written.
    c.spoil(box, room);
    datafile::AddObjects(w, {box});
    datafile::AddRooms(w, {room});
    // Matches the id of the placed instance, so the file is consistent apart from the spoiled
    // value.
    w.GeneralInfo().lastInstanceId = 100001;
    EXPECT_FALSE(LoadGame(w)) << c.what;
    // The load must fail for the expected reason: a search for part of the text tells the intended
    // refusal from a failure over something else in the file.
    EXPECT_NE(std::string(LoadGame_LastError()).find(c.message), std::string::npos)
        << c.what << ": " << LoadGame_LastError();
  }
}

}  // namespace
}  // namespace phystest
