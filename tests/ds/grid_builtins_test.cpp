// The grid builtins, the release-mode routines and the direct entries.
#include <gtest/gtest.h>

#include <climits>

#include "runtime/core/console.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_hooks.h"
#include "tests/ds/builtin_fixture.h"

namespace {
class GridBuiltinsTest : public DsBuiltinTest {
 protected:
  void TearDown() override {
    DS_Hooks().mpGridFromDSGrid = nullptr;
    DsBuiltinTest::TearDown();
  }
  // A 3 x 3 grid with cell (x, y) = 10 x + y.
  static V Numbered() {
    V g = Call("ds_grid_create", {3, 3});
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) Call("ds_grid_set", {g, x, y, 10 * x + y});
    return g;
  }
  static std::string Get(const V& g, int x, int y) { return Show(Call("ds_grid_get", {g, x, y}).v); }
};

TEST_F(GridBuiltinsTest, SizesAndStrictCellAccess) {
  EXPECT_EQ(ErrorOf("ds_grid_create", {-1, 2}), "ds_grid_create :: invalid ds_grid size (-1, 2)");
  EXPECT_EQ(ErrorOf([] { DS_GridCreateDirect(2, -5); }), "ds_grid_create :: invalid ds_grid size (2, -5)");
  Error_SetSuppressed(true);  // the error returns: no grid
  EXPECT_EQ(DS_GridCreateDirect(2, -5), -1);
  Error_SetSuppressed(false);
  Error_TakeErrorWhileSuppressed();
  V empty = Call("ds_grid_create", {0, 5});
  EXPECT_EQ(Show(Call("ds_grid_height", {empty}).v), "5");
  EXPECT_EQ(Printed("ds_grid_get", {empty, 0, 0}), "Grid 0, index out of bounds reading [0,0] - size is [0,5]\n");

  V g = Numbered();
  EXPECT_EQ(Get(g, 2, 1), "21");
  EXPECT_EQ(Printed("ds_grid_get", {g, 3, 0}), "Grid 1, index out of bounds reading [3,0] - size is [3,3]\n");
  EXPECT_EQ(Get(g, 3, 0), "undefined");
  EXPECT_EQ(Printed("ds_grid_set", {g, 0, -1, 99}), "Grid 1, index out of bounds writing [0,-1] - size is [3,3]\n");
  EXPECT_EQ(Printed("ds_grid_add", {g, 5, 5, 1}), "Grid 1, index out of bounds writing [5,5] - size is [3,3]\n");
  EXPECT_EQ(Show(Call("ds_grid_get_sum", {g, 0, 0, 2, 2}).v), "99");  // nothing was written

  EXPECT_EQ(Show(Call("ds_grid_set_post", {g, 1, 1, 7}).v), "11");
  EXPECT_EQ(Show(Call("ds_grid_set_pre", {g, 1, 1, 8}).v), "8");
  EXPECT_EQ(Show(Call("ds_grid_set_post", {g, 9, 9, 7}).v), "undefined");
  Call("ds_grid_multiply", {g, 1, 1, 2});
  EXPECT_EQ(Get(g, 1, 1), "16");

  // A grid resized to a negative width keeps it but has no cells to reach.
  Call("ds_grid_resize", {g, -1, 2});
  EXPECT_EQ(Get(g, 1, 0), "undefined");
}

TEST_F(GridBuiltinsTest, RegionsStatisticsAndOrder) {
  V g = Numbered();
  Call("ds_grid_set_region", {g, 2, 2, 1, 1, 0});
  EXPECT_EQ(Show(Call("ds_grid_get_sum", {g, 0, 0, 2, 2}).v), "33");
  EXPECT_EQ(Show(Call("ds_grid_get_max", {g, 0, 0, 2, 2}).v), "20");
  EXPECT_EQ(Show(Call("ds_grid_value_x", {g, 0, 0, 2, 2, 20}).v), "2");
  EXPECT_EQ(Show(Call("ds_grid_value_disk_exists", {g, 0, 0, 1, 10}).v), "1");
  Call("ds_grid_add_disk", {g, 0, 0, 0, 5});
  EXPECT_EQ(Get(g, 0, 0), "5");
  V src = Numbered();
  Call("ds_grid_set_grid_region", {g, src, 0, 0, 0, 2, 2, 0});
  EXPECT_EQ(Get(g, 2, 1), "1");
  Call("ds_grid_sort", {g, 0, 0});  // column 0, descending
  EXPECT_EQ(Get(g, 0, 0), "5");
  EXPECT_EQ(Get(g, 0, 2), "1");
  V text = Call("ds_grid_write", {g});
  V copy = Call("ds_grid_create", {1, 1});
  Call("ds_grid_read", {copy, text});
  EXPECT_EQ(Show(Call("ds_grid_width", {copy}).v), "3");
  EXPECT_EQ(Get(copy, 2, 1), Get(g, 2, 1));
}

TEST_F(GridBuiltinsTest, StoringAStructMakesTheProxyOnce) {
  V g = Call("ds_grid_create", {2, 2});
  auto* grid = static_cast<CDS_Grid*>(DS_Find(DS_KIND_GRID, Index(g)));
  Call("ds_grid_set", {g, 0, 0, 4});
  EXPECT_EQ(grid->proxy, nullptr);
  Call("ds_grid_set", {g, 0, 0, V::Object(NewStruct())});
  DS_GCProxy* proxy = grid->proxy;
  EXPECT_NE(proxy, nullptr);
  Call("ds_grid_set", {g, 1, 1, V::Object(NewStruct())});
  EXPECT_EQ(grid->proxy, proxy);
}

// Release mode drops the messages, never the bounds test: coordinates from scripts reach no
// memory outside the cells, whatever their sign or size.
TEST_F(GridBuiltinsTest, ReleaseModeKeepsOneBoundsTest) {
  V g = Numbered();
  DS_SetGridAccessors(false);
  EXPECT_FALSE(DS_StrictMode());
  EXPECT_EQ(Get(g, 1, 2), "12");
  const int coords[][2] = {{3, 0}, {-1, 0}, {0, -1}, {INT_MIN, 0}, {0, INT_MAX}, {1 << 20, 1 << 20}, {-4, 1}};
  for (const auto& c : coords) {
    SCOPED_TRACE(std::to_string(c[0]) + "," + std::to_string(c[1]));
    EXPECT_EQ(Printed("ds_grid_get", {g, c[0], c[1]}), "");
    EXPECT_EQ(Get(g, c[0], c[1]), "undefined");
    EXPECT_EQ(Printed("ds_grid_set", {g, c[0], c[1], 99}), "");
    V r;
    EXPECT_EQ(Show(DS_GridGetDirect(r.v, Index(g), c[0], c[1])), "undefined");
    DS_GridSetDirect(Index(g), c[0], c[1], V(99));
  }
  EXPECT_EQ(Show(Call("ds_grid_get_sum", {g, 0, 0, 2, 2}).v), "99");
  // The fast routines still check the grid index like every builtin; the direct entries answer
  // a bad one with undefined and no error.
  EXPECT_NE(ErrorOf("ds_grid_get", {7, 0, 0}), "");
  V r;
  EXPECT_EQ(ErrorOf([&] { DS_GridGetDirect(r.v, 7, 0, 0); }), "");
  EXPECT_EQ(Show(r.v), "undefined");
  EXPECT_EQ(ErrorOf([&] { DS_GridSetDirect(-3, 0, 0, V(1)); }), "");
  DS_GridSetDirect(Index(g), 0, 0, V("direct"));
  EXPECT_EQ(Get(g, 0, 0), "\"direct\"");

  // Back to strict: the routines registered at start-up and the direct entries' messages.
  DS_SetGridAccessors(true);
  EXPECT_EQ(Printed("ds_grid_get", {g, 3, 0}), "Grid 0, index out of bounds reading [3,0] - size is [3,3]\n");
  EXPECT_EQ(ErrorOf([&] { DS_GridGetDirect(r.v, 7, 0, 0); }), "Data structure with index does not exist.");
  OutputConsole().StartCapture();
  DS_GridSetDirect(Index(g), -1, 0, V(1));
  EXPECT_EQ(OutputConsole().TakeCapture(), "Grid 0, index out of bounds writing [-1,0] - size is [3,3]\n");
}

TEST_F(GridBuiltinsTest, TheMotionPlanningGridsDoTheWork) {
  V g = Call("ds_grid_create", {2, 2});
  // The product's hook: there is no motion-planning grid 0.
  EXPECT_EQ(ErrorOf("ds_grid_to_mp_grid", {g, 0}), "ds_grid_to_mp_grid :: Invalid source or destination grid");
  // The call hands its arguments to the motion-planning code.
  static int32_t seen[2];
  DS_Hooks().mpGridFromDSGrid = [](int32_t mp, int32_t ds, RValue*, CInstance*, CInstance*) {
    seen[0] = mp;
    seen[1] = ds;
  };
  EXPECT_EQ(ErrorOf("ds_grid_to_mp_grid", {Index(g), 3.7}), "");
  EXPECT_EQ(seen[0], 3);
  EXPECT_EQ(seen[1], Index(g));
}
}  // namespace
