// The grid trail: its recording and drawing are separate calls on the owner. trail_init() gives
// the owner an empty grid `GridTrail` (3 rows: x, y, path length; column 0 the newest point);
// trail_calculate(maxLength) adds the owner's position once a step, keeping maxLength + 1 points;
// draw_trail_ext(width, colour, sprite, taper, alpha) draws the strip; trail_destroy() frees the grid.
#include <algorithm>

#include "game/scripts/effects/trails.h"

using namespace game;

namespace {
bdl::Value GridCell(const bdl::Ctx& c, const RValue& grid, int32_t column, int32_t row) {
  return c.Call(F::ds_grid_get, grid, bdl::Value(double(column)), bdl::Value(double(row)));
}
void SetGridCell(const bdl::Ctx& c, const RValue& grid, int32_t column, int32_t row, const RValue& value) {
  c.Call(F::ds_grid_set, grid, bdl::Value(double(column)), bdl::Value(double(row)), value);
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_trail_init, 1) {
  BDL_SCRIPT("bdl_Script_trail_init", 1);
  SetMy(self, V::GridTrail, bdl::Ctx{self, other}.Call(F::ds_grid_create, bdl::Value(0.0), bdl::Value(3.0)));
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_trail_calculate, 1) {
  BDL_SCRIPT("bdl_Script_trail_calculate", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value grid = My(self, V::GridTrail);
  const bdl::Value w = c.Call(F::ds_grid_width, grid);
  const bdl::Value n = c.Call(F::min, w, bdl::Arg(argc, argv, 0));
  BDL_LINE(3);
  if (n == w) c.Call(F::ds_grid_resize, grid, w + 1.0, bdl::Value(3.0));
  BDL_LINE(4);
  for (int32_t i = n.AsInt32(); i > 0; --i)
    for (int32_t row = 0; row < 3; ++row) SetGridCell(c, grid, i, row, GridCell(c, grid, i - 1, row));
  BDL_LINE(5);
  SetGridCell(c, grid, 0, 0, Own(self, V::x));
  SetGridCell(c, grid, 0, 1, Own(self, V::y));
  BDL_LINE(6);
  const bdl::Value length = w > 1.0 ? c.Call(F::point_distance, GridCell(c, grid, 0, 0), GridCell(c, grid, 0, 1),
                                             GridCell(c, grid, 1, 0), GridCell(c, grid, 1, 1)) +
                                          GridCell(c, grid, 1, 2)
                                    : bdl::Value(0.0);
  SetGridCell(c, grid, 0, 2, length);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_draw_trail_ext, 5) {
  BDL_SCRIPT("bdl_Script_draw_trail_ext", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value grid = My(self, V::GridTrail);
  const int32_t n = c.Call(F::ds_grid_width, grid).AsInt32() - 1;
  trails::DrawStrip(
      c, std::max(n, 0),
      [&](int32_t i) {
        return trails::Point{GridCell(c, grid, i, 0), GridCell(c, grid, i, 1), GridCell(c, grid, i, 2)};
      },
      bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2), bdl::Arg(argc, argv, 3),
      bdl::Arg(argc, argv, 4));
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_trail_destroy, 1) {
  BDL_SCRIPT("bdl_Script_trail_destroy", 1);
  bdl::Ctx{self, other}.Call(F::ds_grid_destroy, My(self, V::GridTrail));
  return result;
}

GAME_BINDER(trail_init)
GAME_BINDER(trail_calculate)
GAME_BINDER(draw_trail_ext)
GAME_BINDER(trail_destroy)
