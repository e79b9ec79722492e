// Motion planning through the registered builtins: grid paths (straight and diagonal, blocked
// rectangles, cells left clean), grid refusals and cell operations, grids to and from data-structure
// grids, and the linear and potential planners around solid instances.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/world/motion/motion_planning.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/paths/path.h"
#include "tests/support/meter_refusal.h"
#include "tests/support/test_waits.h"
#include "tests/world/game_builtins_fixture.h"

namespace {

using gametest::Num;
using Points = std::vector<std::pair<float, float>>;

class MotionPlanningTest : public gametest::GameBuiltinsTest {
 protected:
  void SetUp() override {
    GameBuiltinsTest::SetUp();
    Motion_PotentialSettings() = MotionPotentialSettings{};
  }
  void TearDown() override {
    MPGrid_FreeAll();
    Motion_PotentialSettings() = MotionPotentialSettings{};
    GameBuiltinsTest::TearDown();
  }
  // obj_mover (0) and the solid obj_wall (1), 10x10 boxes with the origin at the top left.
  void SetUpWorld() {
    auto solid = [](datafile::ObjectSpec& s) { s.solid = true; };
    LoadObjects({{"obj_mover", {}, -1, 0}, {"obj_wall", {}, -1, 0, false, {}, solid}});
  }
  static Points PointsOf(int32_t path) {
    Points out;
    const CPath* p = Path_Get(path);
    for (int32_t i = 0; i < p->GetNumberOfPoints(); ++i) out.push_back({p->GetPoint(i).x, p->GetPoint(i).y});
    return out;
  }
  // Every cell is free or blocked again (no search distances left behind).
  static bool CellsClean(int32_t grid) {
    const CGrid* g = MPGrid_Get(grid);
    for (int32_t i = 0; i < g->columns * g->rows; ++i)
      if (g->cells[i] != 0 && g->cells[i] != -1) return false;
    return true;
  }
  static int32_t Grid(int32_t columns, int32_t rows, int32_t left = 0) {
    return int32_t(Call("mp_grid_create", nullptr, {Num(left), Num(0), Num(columns), Num(rows), Num(32), Num(32)}).val);
  }
  static bool GridPath(int32_t grid, int32_t path, float xs, float ys, float xg, float yg, bool diagonal) {
    return Flag(Call("mp_grid_path", nullptr, {Num(grid), Num(path), Num(xs), Num(ys), Num(xg), Num(yg), Num(diagonal)}));
  }
};

TEST_F(MotionPlanningTest, GridPathsRunThroughCellCentresAndLeaveTheCellsClean) {
  SetUpWorld();
  const int32_t path = Path_Add();
  struct Case {
    const char* what;
    int32_t columns, rows;
    std::vector<std::pair<int32_t, int32_t>> blocked;
    float xs, ys, xg, yg;
    bool diagonal, found;
    Points points;
  } cases[] = {
      {"same cell", 3, 1, {}, 5, 6, 20, 21, false, true, {{5, 6}, {20, 21}}},
      {"a row", 3, 1, {}, 16, 16, 80, 16, false, true, {{16, 16}, {48, 16}, {80, 16}}},
      {"a corner without diagonals: left before up on the way back", 2, 2, {}, 16, 16, 48, 48, false, true,
       {{16, 16}, {16, 48}, {48, 48}}},
      {"a corner with diagonals", 2, 2, {}, 16, 16, 48, 48, true, true, {{16, 16}, {48, 48}}},
      {"never between two blocked sides", 2, 2, {{1, 0}, {0, 1}}, 16, 16, 48, 48, true, false, {}},
      {"round a wall", 3, 3, {{1, 0}, {1, 1}}, 16, 16, 80, 16, true, true,
       {{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}, {80, 48}, {80, 16}}},
      {"into a blocked cell", 3, 1, {{2, 0}}, 16, 16, 80, 16, false, false, {}},
      {"outside the grid", 3, 1, {}, 16, 16, 100, 16, false, false, {}},
  };
  for (const Case& c : cases) {
    const int32_t grid = Grid(c.columns, c.rows);
    for (auto [h, v] : c.blocked) Call("mp_grid_add_cell", nullptr, {Num(grid), Num(h), Num(v)});
    Path_Get(path)->Clear();
    EXPECT_EQ(GridPath(grid, path, c.xs, c.ys, c.xg, c.yg, c.diagonal), c.found) << c.what;
    EXPECT_EQ(PointsOf(path), c.points) << c.what;
    EXPECT_TRUE(CellsClean(grid)) << c.what;
    const CPath* p = Path_Get(path);
    if (c.found) {
      EXPECT_TRUE(p->GetKind() == PATH_STRAIGHT && !p->GetClosed() && p->GetPoint(0).speed == 100) << c.what;
    }
    Call("mp_grid_destroy", nullptr, {Num(grid)});
  }
  // A start 10 units left of the grid's edge counts as column 0 (the division truncates).
  const int32_t grid = Grid(3, 1);
  EXPECT_TRUE(GridPath(grid, path, -10, 16, 80, 16, false));
  EXPECT_EQ(PointsOf(path), (Points{{-10, 16}, {48, 16}, {80, 16}}));
  // A missing path is an error before anything is searched.
  EXPECT_EQ(Raised([&] { GridPath(grid, 99, 16, 16, 80, 16, false); }), "Trying to assign to a non-existing path.");
}

TEST_F(MotionPlanningTest, GridCellsRectanglesInstancesAndRefusals) {
  SetUpWorld();
  const int32_t a = Grid(8, 8);
  // Rectangle corners in any order; cells past the grid are not touched.
  Call("mp_grid_add_rectangle", nullptr, {Num(a), Num(100), Num(100), Num(0), Num(0)});
  auto cell = [&](int32_t grid, int32_t h, int32_t v) {
    return int32_t(Call("mp_grid_get_cell", nullptr, {Num(grid), Num(h), Num(v)}).val);
  };
  for (int32_t h = 0; h < 8; ++h)
    for (int32_t v = 0; v < 8; ++v) EXPECT_EQ(cell(a, h, v), h <= 3 && v <= 3 ? -1 : 0) << h << "," << v;
  Call("mp_grid_clear_rectangle", nullptr, {Num(a), Num(40), Num(40), Num(-500), Num(-500)});
  EXPECT_EQ(cell(a, 0, 0), 0);
  EXPECT_EQ(cell(a, 2, 2), -1);
  EXPECT_EQ(cell(a, 8, 0), -1);  // outside the grid
  Call("mp_grid_clear_all", nullptr, {Num(a)});
  EXPECT_EQ(cell(a, 3, 3), 0);

  // Instances block the cells under their boxes; deactivated ones are skipped.
  CInstance* wall = New(1, 40, 40);  // box [40, 50): cells 1 in both directions
  CInstance* hidden = New(1, 200, 200);
  hidden->Deactivate();
  Call("mp_grid_add_instances", nullptr, {Num(a), Num(1), Num(0)});
  EXPECT_EQ(cell(a, 1, 1), -1);
  EXPECT_EQ(cell(a, 2, 1), 0);
  EXPECT_EQ(cell(a, 6, 6), 0);
  (void)wall;

  // A destroyed grid answers -1 and its id is taken again.
  const int32_t b = Grid(2, 2);
  Call("mp_grid_destroy", nullptr, {Num(a)});
  EXPECT_EQ(cell(a, 0, 0), -1);
  EXPECT_EQ(Grid(4, 4), a);
  EXPECT_NE(b, a);

  // Sizes that cannot make a grid are refused before anything is allocated.
  for (auto [columns, rows, size] : {std::tuple{0, 4, 32}, {4, -1, 32}, {4, 4, 0}, {65536, 65536, 32}}) {
    const std::string message = Raised([&] {
      Call("mp_grid_create", nullptr, {Num(0), Num(0), Num(columns), Num(rows), Num(size), Num(size)});
    });
    EXPECT_EQ(message.rfind("mp_grid_create :: ", 0), 0u) << columns << " x " << rows << " of " << size << ": " << message;
  }
}

TEST_F(MotionPlanningTest, GridsGoToAndComeFromDataStructureGrids) {
  SetUpWorld();
  const int32_t grid = Grid(3, 2);
  Call("mp_grid_add_cell", nullptr, {Num(grid), Num(2), Num(1)});
  const RValue ds = Call("ds_grid_create", nullptr, {Num(3), Num(2)});
  Call("mp_grid_to_ds_grid", nullptr, {Num(grid), ds});
  auto dsCell = [&](int32_t x, int32_t y) { return Call("ds_grid_get", nullptr, {ds, Num(x), Num(y)}).val; };
  EXPECT_EQ(dsCell(2, 1), -1);
  EXPECT_EQ(dsCell(1, 1), 0);
  // Back the other way (the data-structure builtin calls the grid through its hook): non-zero blocks.
  Call("ds_grid_set", nullptr, {ds, Num(0), Num(0), Num(7)});
  Call("ds_grid_set", nullptr, {ds, Num(2), Num(1), Num(0)});
  Call("ds_grid_to_mp_grid", nullptr, {ds, Num(grid)});
  EXPECT_EQ(MPGrid_GetCell(grid, 0, 0), -1);
  EXPECT_EQ(MPGrid_GetCell(grid, 2, 1), 0);
  // Sizes must match.
  const RValue small = Call("ds_grid_create", nullptr, {Num(2), Num(2)});
  EXPECT_EQ(Raised([&] { Call("mp_grid_to_ds_grid", nullptr, {Num(grid), small}); }),
            "Error, grid sizes do not match (mp_grid_to_ds_grid) ");
  EXPECT_EQ(Raised([&] { Call("ds_grid_to_mp_grid", nullptr, {small, Num(grid)}); }),
            "ds_grid_to_mp_grid :: Error, grid sizes do not match");
  EXPECT_EQ(Raised([&] { Call("mp_grid_to_ds_grid", nullptr, {Num(grid + 5), ds}); }),
            "Invalid source or destination grid");
}

// A planner without memory for the path's points (or the grid search without memory for its
// queue) finds no path and leaves the path as it was; with memory the same call finds it.
TEST_F(MotionPlanningTest, PlannersWithoutMemoryFindNoPathAndLeaveThePathAsItWas) {
  SetUpWorld();
  CInstance* m = New(0, 0, 0);
  const int32_t grid = Grid(20, 1);
  const int32_t path = Path_Add();
  struct Case {
    const char* what;
    std::function<bool()> plan;
  } cases[] = {
      {"mp_grid_path", [&] { return GridPath(grid, path, 16, 16, 624, 16, false); }},
      {"mp_linear_path", [&] { return Flag(Call("mp_linear_path", m, {Num(path), Num(200), Num(0), Num(4), Num(0)})); }},
      {"mp_potential_path",
       [&] { return Flag(Call("mp_potential_path", m, {Num(path), Num(200), Num(0), Num(4), Num(4), Num(0)})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Path_Get(path)->Clear();
    Path_Get(path)->AddPoint(1, 2, 100);
    {
      MeterRefusal refusing;
      EXPECT_FALSE(c.plan());
      EXPECT_GT(MeterRefusal::Refusals(), 0u);
    }
    EXPECT_EQ(PointsOf(path), (Points{{1, 2}}));
    EXPECT_TRUE(CellsClean(grid));
    EXPECT_EQ(m->x, 0);
    EXPECT_TRUE(c.plan());
    EXPECT_GT(PointsOf(path).size(), 10u);
  }
}

TEST_F(MotionPlanningTest, LinearStepsAndPaths) {
  SetUpWorld();
  CInstance* m = New(0, 0, 0);
  auto step = [&](float x, float y, float s, bool all) {
    return Flag(Call("mp_linear_step", m, {Num(x), Num(y), Num(s), Num(all)}));
  };
  // At the goal: true, nothing moves.
  EXPECT_TRUE(step(0, 0, 5, false));
  EXPECT_EQ(m->x, 0);
  // One step along the way, facing the goal.
  EXPECT_FALSE(step(0, 20, 5, false));
  EXPECT_FLOAT_EQ(m->y, 5);
  EXPECT_FLOAT_EQ(m->direction, 270);
  // Within a step: true, on the goal.
  EXPECT_TRUE(step(0, 8, 5, false));
  EXPECT_FLOAT_EQ(m->y, 8);
  // A goal within a step whose spot is blocked: still true, the caller stays.
  New(1, 0, 15);  // solid wall, box [0, 10) x [15, 25)
  EXPECT_TRUE(step(0, 11, 5, false));
  EXPECT_FLOAT_EQ(m->y, 8);

  // A path stops at the wall with the points so far and puts the caller back.
  const int32_t path = Path_Add();
  m->SetPosition(0, -12);
  EXPECT_FALSE(Flag(Call("mp_linear_path", m, {Num(path), Num(0), Num(40), Num(4), Num(0)})));
  EXPECT_EQ(PointsOf(path), (Points{{0, -12}, {0, -8}, {0, -4}, {0, 0}, {0, 4}}));
  EXPECT_FLOAT_EQ(m->y, -12);
  // Sideways it reaches the goal; the object form ignores objects other than the one named.
  EXPECT_TRUE(Flag(Call("mp_linear_path_object", m, {Num(path), Num(0), Num(40), Num(4), Num(0)})));
  EXPECT_EQ(PointsOf(path).back(), (std::pair<float, float>{0, 40}));
  // A step size of 0 leaves the path alone.
  EXPECT_FALSE(Flag(Call("mp_linear_path", m, {Num(path), Num(30), Num(30), Num(0), Num(0)})));
  EXPECT_EQ(PointsOf(path).back(), (std::pair<float, float>{0, 40}));
}

TEST_F(MotionPlanningTest, PotentialStepsSteerRoundObstaclesWithinTheirSettings) {
  SetUpWorld();
  Call("mp_potential_settings", nullptr, {Num(0), Num(0), Num(0), Num(0)});
  const MotionPotentialSettings& p = Motion_PotentialSettings();
  EXPECT_EQ((std::vector<float>{p.maxRotation, p.rotationStep, p.ahead}), (std::vector<float>{1, 1, 1}));
  EXPECT_FALSE(p.onSpot);
  Call("mp_potential_settings", nullptr, {Num(30), Num(10), Num(3), Num(1)});

  // A wall straight ahead: the caller turns off the straight line by at most 30 degrees a step and
  // still gets to the goal round it.
  New(1, 40, -5);
  New(1, 40, 5);
  CInstance* m = New(0, 0, 0);
  m->SetDirection(0);
  const int32_t path = Path_Add();
  EXPECT_TRUE(Flag(Call("mp_potential_path", m, {Num(path), Num(100), Num(0), Num(4), Num(4), Num(0)})));
  const Points route = PointsOf(path);
  EXPECT_EQ(route.front(), (std::pair<float, float>{0, 0}));
  EXPECT_EQ(route.back(), (std::pair<float, float>{100, 0}));
  bool detoured = false;
  for (const auto& [x, y] : route) {
    EXPECT_TRUE(Flag(Call("place_free", m, {Num(x), Num(y)}))) << x << "," << y;
    detoured = detoured || y != 0;
  }
  EXPECT_TRUE(detoured);
  EXPECT_EQ(m->x, 0);  // put back
  // A factor below 1 refuses at once.
  EXPECT_FALSE(Flag(Call("mp_potential_path", m, {Num(path), Num(100), Num(0), Num(4), Num(0.5), Num(0)})));
  EXPECT_EQ(PointsOf(path), route);
  // Boxed in, with no direction free, a step turns on the spot by the maximum turn.
  m->SetPosition(60, 60);
  New(1, 70, 60);
  New(1, 50, 60);
  New(1, 60, 70);
  New(1, 60, 50);
  m->SetDirection(0);
  EXPECT_FALSE(Flag(Call("mp_potential_step", m, {Num(200), Num(60), Num(3), Num(0)})));
  EXPECT_FLOAT_EQ(m->direction, 30);
  EXPECT_EQ(m->x, 60);
}

// Instances far off a grid, past the int32 range or scaled to cover it all: their cells are held
// to the grid, not converted out of range.
TEST_F(MotionPlanningTest, GridCellsOfInstancesPastTheInt32RangeAreHeldToTheGrid) {
  SetUpWorld();
  const int32_t grid = Grid(8, 8);
  auto blocked = [&] {
    int32_t n = 0;
    for (int32_t h = 0; h < 8; ++h)
      for (int32_t v = 0; v < 8; ++v) n += Call("mp_grid_get_cell", nullptr, {Num(grid), Num(h), Num(v)}).val == -1;
    return n;
  };
  CInstance* far = New(1, 3e9f, 3e9f);
  CInstance* before = New(1, -3e9f, 40);
  Call("mp_grid_add_instances", nullptr, {Num(grid), Num(1), Num(0)});
  EXPECT_EQ(blocked(), 0);
  far->image_xscale = far->image_yscale = 1e30f;
  far->SetPosition(0, 0);
  before->image_xscale = std::numeric_limits<float>::quiet_NaN();
  Call("mp_grid_add_instances", nullptr, {Num(grid), Num(1), Num(0)});
  EXPECT_EQ(blocked(), 64);
}

// A direction that never went through the setter (restored from a save) can be huge or infinite:
// the potential step's turn wraps it and ends, where adding or taking 360 would change nothing.
// The steps run in a child process that an alarm ends (a bound far past the child's time
// anywhere, Test_EndIfHung), so a step that never ends fails here.
TEST_F(MotionPlanningTest, APotentialStepFromAHugeOrInfiniteDirectionEnds) {
  SetUpWorld();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [this] {
    Test_EndIfHung();
    CInstance* m = New(0, 0, 0);
    bool placed = true;
    for (float d : {1e30f, -1e30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
      m->SetPosition(0, 0);
      m->direction = d;
      Call("mp_potential_step", m, {Num(100), Num(0), Num(4), Num(0)});
      placed = placed && std::isfinite(m->x) && std::isfinite(m->y);
    }
    _exit(placed ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

}  // namespace
