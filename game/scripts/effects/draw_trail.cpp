// draw_trail(maxPoints, trailWidth, trailColour, trailSprite, taper, alphaScale): records the
// caller's position as the newest point of its trail (the array `ArrayTrail`, one row of x, y and
// path length per point), draws the trail and ages the points, all in one call a frame. The array
// keeps maxPoints + 1 rows; the oldest only gives the direction of the last drawn point.
#include <algorithm>

#include "game/scripts/effects/trails.h"

using namespace game;

namespace {
bdl::Value Cell(CInstance* self, int32_t row, int32_t column) {
  bdl::Value r, v;
  bdl::GetVarElement(self, Var(V::ArrayTrail), row, r);
  bdl::GetElement(r, column, v);
  return v;
}
// ArrayTrail[row][column] = value: a row that is no array yet becomes one.
void SetCell(CInstance* self, int32_t row, int32_t column, const RValue& value, int32_t rows) {
  bdl::Value r;
  if (row < rows) bdl::GetVarElement(self, Var(V::ArrayTrail), row, r);
  if (r.Kind() != VALUE_ARRAY) r = bdl::NewArray(0);
  bdl::SetElement(r, column, value);
  bdl::SetVarElement(self, Var(V::ArrayTrail), row, r);
}
int32_t Rows(CInstance* self, const bdl::Ctx& c) {
  if (My(self, V::ArrayTrail).Kind() != VALUE_ARRAY) return 0;
  return c.Call(F::array_height_2d, My(self, V::ArrayTrail)).AsInt32();
}
}  // namespace

RValue& bdl_Script_draw_trail(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_draw_trail", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value maxPoints = bdl::Arg(argc, argv, 0);
  SetCell(self, 0, 0, Own(self, V::x), Rows(self, c));
  SetCell(self, 0, 1, Own(self, V::y), Rows(self, c));
  BDL_LINE(2);
  const int32_t n = Rows(self, c);
  BDL_LINE(3);
  const bdl::Value length =
      n > 1 ? c.Call(F::point_distance, Cell(self, 0, 0), Cell(self, 0, 1), Cell(self, 1, 0), Cell(self, 1, 1)) +
                  Cell(self, 1, 2)
            : bdl::Value(0.0);
  SetCell(self, 0, 2, length, n);
  BDL_LINE(4);
  const int32_t limit = maxPoints > 0.0 ? maxPoints.AsInt32() : 0;
  const int32_t count = std::min(n - 1, limit);
  trails::DrawStrip(
      c, count,
      [&](int32_t i) {
        return trails::Point{Cell(self, i, 0), Cell(self, i, 1), Cell(self, i, 2)};
      },
      bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2), bdl::Arg(argc, argv, 3), bdl::Arg(argc, argv, 4),
      bdl::Arg(argc, argv, 5));
  BDL_LINE(11);
  for (int32_t i = std::min(n, limit); i >= 1; --i) {
    bdl::Value row = bdl::NewArray(3);
    for (int32_t k = 0; k < 3; ++k) bdl::SetElement(row, k, Cell(self, i - 1, k));
    bdl::SetVarElement(self, Var(V::ArrayTrail), i, row);
  }
  return result;
}

GAME_BINDER(draw_trail)
