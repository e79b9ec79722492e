// The geometry and distance builtins at their edges.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/world/collision/geometry.h"
#include "tests/world/game_builtins_fixture.h"

namespace {

using gametest::Num;

// Calls the geometry and distance builtins by name through the fixture and compares their results
// with worked numbers. The shape predicates are pure functions of their arguments, while the
// distance and snapping tests measure from a live instance passed as self. The region test skips
// the builtins, calls Instance_InRegionTest directly and reads the deactivated flag. Each test
// loads its objects first, because New takes an index into that list.
class GeometryTest : public gametest::GameBuiltinsTest {};

TEST_F(GeometryTest, ShapePredicatesAtTheirEdges) {
  LoadObjects({{"obj", {}, -1, 0}});
  // In the rectangle rows the expected value is 0 for no contact, 1 for the first rectangle wholly
  // inside the other shape and 2 for a partial overlap. For example, the rectangle from (3, 3) to
  // (10, 10) has its nearest corner 4.24 from the centre of a circle of radius 5 and its far
  // corner well outside, so it gives 2.
  struct Case {
    const char* builtin;
    std::vector<double> args;
    double expected;
  } cases[] = {
      {"point_in_rectangle", {5, 5, 10, 0, 0, 10}, 0},  // corners are not reordered
      {"point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
      {"point_in_rectangle", {10.01, 5, 0, 0, 10, 10}, 0},
      {"point_in_triangle", {0, 0, 0, 0, 10, 0, 0, 10}, 1},  // the first vertex
      {"point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1},  // an edge from the first vertex
      {"point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},  // the opposite edge's midpoint
      {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}, 1},
      {"point_in_circle", {3, 4, 0, 0, 5}, 1},  // on the circle
      {"point_in_circle", {3, 4.01, 0, 0, 5}, 0},
      {"rectangle_in_rectangle", {0, 0, 10, 10, 10, 0, 20, 10}, 2},  // sharing an edge
      {"rectangle_in_rectangle", {2, 2, 8, 8, 10, 10, 0, 0}, 1},     // destination corners reversed
      {"rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1},
      {"rectangle_in_rectangle", {0, 0, 10, 10, 11, 0, 20, 10}, 0},
      {"rectangle_in_circle", {-100, -100, 100, 100, 0, 0, 5}, 2},  // the circle inside the rectangle
      {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}, 1},
      {"rectangle_in_circle", {4, 4, 10, 10, 0, 0, 5}, 0},  // the nearest corner is 5.66 away
      {"rectangle_in_circle", {3, 3, 10, 10, 0, 0, 5}, 2},
      {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
      {"rectangle_in_triangle", {4, 4, 8, 8, 0, 0, 10, 0, 0, 10}, 2},       // a corner inside
      {"rectangle_in_triangle", {-50, -50, 50, 50, 0, 0, 10, 0, 0, 10}, 2},  // no corner inside
      {"rectangle_in_triangle", {6, 6, 9, 9, 0, 0, 10, 0, 0, 10}, 0},       // past the slanted edge
      {"rectangle_in_triangle", {-5, -5, -1, -1, 0, 0, 10, 0, 0, 10}, 0},
  };
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double v : c.args) args.push_back(Num(v));
    const RValue r = Call(c.builtin, nullptr, args);
    // The kind is checked apart from the value, so a result of another kind fails even when its
    // number matches.
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL)) << c.builtin;
    EXPECT_EQ(r.val, c.expected) << c.builtin << ::testing::PrintToString(c.args);
  }
}

TEST_F(GeometryTest, DistancesBetweenBoxesAndGridAlignment) {
  LoadObjects({{"obj", {}, -1, 0}, {"obj_other", {}, -1, 0}, {"obj_none", {}, -1, 0}});
  CInstance* a = New(0, 0, 0);     // box [0, 10]
  CInstance* b = New(1, 30, 40);   // box [30, 40] x [40, 50]
  New(1, 13, 0);                   // box [13, 23]: 3 away
  EXPECT_EQ(Call("distance_to_point", a, {Num(5), Num(5)}).val, 0.0);
  // The box ends at 10 on both axes, so the gaps are 3 and 4 and the distance is 5.
  EXPECT_EQ(Call("distance_to_point", a, {Num(13), Num(14)}).val, 5.0);
  // Object 1 has two instances, and the nearer one decides.
  EXPECT_EQ(Call("distance_to_object", a, {Num(1)}).val, 3.0);
  EXPECT_EQ(Call("distance_to_object", a, {Num(2)}).val, 1000000.0);  // no instances
  EXPECT_EQ(Call("distance_to_object", a, {Num(0)}).val, 1000000.0);  // only itself
  // An instance id measures to that instance alone, though another of object 1 is nearer. The gaps
  // are 30 - 10 = 20 and 40 - 10 = 30, about 36.06, an irrational result that needs a tolerance.
  EXPECT_NEAR(Call("distance_to_object", a, {Num(b->id)}).val, std::sqrt(20.0 * 20 + 30 * 30), 1e-4);
  EXPECT_EQ(Call("distance_to_object", a, {Num(a->id)}).val, 1000000.0);      // itself by id
  EXPECT_EQ(Call("distance_to_object", a, {Num(b->id + 50)}).val, 1000000.0);  // no such id
  b->SetDeactivated(true);
  EXPECT_EQ(Call("distance_to_object", a, {Num(b->id)}).val, 1000000.0);  // deactivated
  b->SetDeactivated(false);
  // Being 0.0005 off the grid still counts as snapped and 0.002 does not. A step of 0 leaves its
  // axis unchecked: x = 33 fails against 16 but passes when h is 0.
  struct Snap {
    float x, y;
    double h, v, expected;
  } snaps[] = {{32, 48.0005f, 16, 16, 1}, {32, 48.002f, 16, 16, 0}, {33, 48, 16, 0, 0}, {33, 48, 0, 16, 1}};
  for (const Snap& s : snaps) {
    a->SetPosition(s.x, s.y);
    EXPECT_EQ(Call("place_snapped", a, {Num(s.h), Num(s.v)}).val, s.expected) << s.x << "," << s.y;
  }
}

TEST_F(GeometryTest, RegionTestActivatesOnTheSideTheRegionKeeps) {
  LoadObjects({{"obj", {}, -1, 0}, {"obj_plain", {}, -1, -1}});
  CInstance* inBox = New(0, 10, 10);
  CInstance* outBox = New(0, 100, 100);
  CInstance* inPoint = New(1, 20, 20);  // no sprite: its position decides
  // All start deactivated, so a cleared flag can only come from the region test.
  for (CInstance* in : {inBox, outBox, inPoint}) in->SetDeactivated(true);
  // With true, an instance outside the region is left deactivated; the same instance is activated
  // further down once the last field is false.
  Instance_InRegionTest(outBox, {0, 0, 50, 50, true});
  EXPECT_TRUE(outBox->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  Instance_InRegionTest(inBox, {0, 0, 50, 50, true});
  Instance_InRegionTest(inPoint, {0, 0, 50, 50, true});
  EXPECT_FALSE(inBox->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  EXPECT_FALSE(inPoint->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  Instance_InRegionTest(outBox, {0, 0, 50, 50, false});
  EXPECT_FALSE(outBox->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
}

}  // namespace
