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
// Row 0 made anew each call: the row the last call left there has moved down to row 1 by now
// (rows move down as they age, each keeping its own array), so no older point is ever written.
void SetRow0(CInstance* self, const RValue& x, const RValue& y, const RValue& length) {
  bdl::Value row = bdl::NewArray(3);
  bdl::SetElement(row, 0, x);
  bdl::SetElement(row, 1, y);
  bdl::SetElement(row, 2, length);
  bdl::SetVarElement(self, Var(V::ArrayTrail), 0, row);
}
int32_t Rows(CInstance* self, const bdl::Ctx& c) {
  if (My(self, V::ArrayTrail).Kind() != VALUE_ARRAY) return 0;
  return c.Call(F::array_height_2d, My(self, V::ArrayTrail)).AsInt32();
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_draw_trail, 6) {
  BDL_SCRIPT("bdl_Script_draw_trail", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value maxPoints = bdl::Arg(argc, argv, 0);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  BDL_LINE(2);
  const int32_t n = std::max(Rows(self, c), 1);
  BDL_LINE(3);
  const bdl::Value length =
      n > 1 ? c.Call(F::point_distance, x, y, Cell(self, 1, 0), Cell(self, 1, 1)) + Cell(self, 1, 2) : bdl::Value(0.0);
  SetRow0(self, x, y, length);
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
  // Row i takes row i - 1's values: the row itself moves down, the next call making row 0 anew.
  for (int32_t i = std::min(n, limit); i >= 1; --i) {
    bdl::Value row;
    bdl::GetVarElement(self, Var(V::ArrayTrail), i - 1, row);
    bdl::SetVarElement(self, Var(V::ArrayTrail), i, row);
  }
  return result;
}

GAME_BINDER(draw_trail)
