// draw_partial_circle_outline(x, y, radius, start, end, colour, width): an arc
// of the circle from the start angle to the end angle (degrees,
// counter-clockwise on the screen), one straight segment per degree, the last
// one passing the end by less than a degree. Leaves the draw colour white.
#include <cmath>

#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_draw_partial_circle_outline, 7) {
  BDL_SCRIPT("bdl_Script_draw_partial_circle_outline", 1);
  const bdl::Ctx c{self, other};
  const RValue& cx = bdl::Arg(argc, argv, 0);
  const RValue& cy = bdl::Arg(argc, argv, 1);
  const RValue& radius = bdl::Arg(argc, argv, 2);
  const RValue& start = bdl::Arg(argc, argv, 3);
  c.Call(F::draw_set_colour, bdl::Arg(argc, argv, 5));
  BDL_LINE(2);
  const double span = bdl::Sub(bdl::Arg(argc, argv, 4), start).AsReal();
  const double segments = span > 0 ? std::ceil(span) : 0;
  auto point = [&](const bdl::Value& angle, F axis, const RValue& centre) {
    return centre + c.Call(axis, radius, angle);
  };
  for (double k = 0; k < segments; ++k) {
    const bdl::Value a0 = bdl::Add(start, k), a1 = bdl::Add(start, k + 1);
    c.Call(F::draw_line_width, point(a0, F::lengthdir_x, cx), point(a0, F::lengthdir_y, cy),
           point(a1, F::lengthdir_x, cx), point(a1, F::lengthdir_y, cy), bdl::Arg(argc, argv, 6));
  }
  BDL_LINE(3);
  c.Call(F::draw_set_colour, bdl::Value(16777215.0));
  return result;
}

GAME_BINDER(draw_partial_circle_outline)
