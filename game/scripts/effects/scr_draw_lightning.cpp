// scr_draw_lightning(x1, y1, x2, y2, main, maxWidth, colour): one frame of a jagged bolt from
// (x1, y1) towards (x2, y2). Every whole pixel of the line may be a break point (6 in 100); the
// joints between segments are pushed up to 7 px off the line, the start staying put. Each segment
// is a white core inside three faint glow lines, the outermost in the bolt's colour. A main bolt
// throws short plain side branches from 15 in 100 of its segments and gets a glowing dot at its
// start. Drawn afresh with new random numbers every call, so the bolt flickers.
#include <vector>

#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr double kWhite = 0xFFFFFF;

// The points along the line, from 0, where the bolt breaks, then its length.
std::vector<bdl::Value> BreakPoints(const bdl::Ctx& c, const bdl::Value& len) {
  std::vector<bdl::Value> breaks{bdl::Value(0.0)};
  bdl::Value i(0.0);
  do {
    i = i + 1.0;
    if (c.Call(F::random, bdl::Value(1.0)) < 0.06) breaks.push_back(i);
  } while (i < len);
  breaks.push_back(len);
  return breaks;
}

void GlowLine(const bdl::Ctx& c, const bdl::Value& x1, const bdl::Value& y1, const bdl::Value& x2, const bdl::Value& y2,
              const bdl::Value& width, const RValue& colour) {
  c.Call(F::draw_line_width_colour, x1, y1, x2, y2, width, colour, colour);
}

void FilledCircle(const bdl::Ctx& c, const RValue& x, const RValue& y, const bdl::Value& r, const RValue& colour) {
  c.Call(F::draw_circle_colour, x, y, r, colour, colour, Bool(false));
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_lightning, 7) {
  BDL_SCRIPT("bdl_Script_scr_draw_lightning", 1);
  const bdl::Ctx c{self, other};
  const RValue& x1 = bdl::Arg(argc, argv, 0);
  const RValue& y1 = bdl::Arg(argc, argv, 1);
  const RValue& x2 = bdl::Arg(argc, argv, 2);
  const RValue& y2 = bdl::Arg(argc, argv, 3);
  const bool main = bdl::Truth(bdl::Arg(argc, argv, 4));
  const RValue& maxWidth = bdl::Arg(argc, argv, 5);
  const RValue& colour = bdl::Arg(argc, argv, 6);
  const bdl::Value d = c.Call(F::point_direction, x1, y1, x2, y2);
  const bdl::Value len = c.Call(F::point_distance, x1, y1, x2, y2);
  BDL_LINE(2);
  const std::vector<bdl::Value> breaks = BreakPoints(c, len);
  BDL_LINE(3);
  bdl::Value sx(0.0), sy(0.0);
  const bdl::Value white(kWhite);
  for (size_t s = 1; s < breaks.size(); ++s) {
    BDL_LINE(4);
    const bdl::Value ex = c.Call(F::random_range, bdl::Value(-7.0), bdl::Value(7.0));
    const bdl::Value ey = c.Call(F::random_range, bdl::Value(-7.0), bdl::Value(7.0));
    const bdl::Value ax = bdl::Value(x1) + c.Call(F::lengthdir_x, breaks[s - 1], d) + sx;
    const bdl::Value ay = bdl::Value(y1) + c.Call(F::lengthdir_y, breaks[s - 1], d) + sy;
    const bdl::Value bx = bdl::Value(x1) + c.Call(F::lengthdir_x, breaks[s], d) + ex;
    const bdl::Value by = bdl::Value(y1) + c.Call(F::lengthdir_y, breaks[s], d) + ey;
    BDL_LINE(5);
    if (c.Call(F::random, bdl::Value(1.0)) < 0.15 && main) {
      const bdl::Value b1 = c.Call(F::random_range, bdl::Value(-45.0), bdl::Value(-25.0));
      const bdl::Value b2 = c.Call(F::random_range, bdl::Value(45.0), bdl::Value(25.0));
      const bdl::Value dir = d + c.Call(F::choose, b1, b2);
      const bdl::Value length = c.Call(F::random_range, bdl::Value(5.0), bdl::Value(30.0));
      c.Run(bdl_Script_scr_draw_lightning, ax, ay, ax + c.Call(F::lengthdir_x, length, dir),
            ay + c.Call(F::lengthdir_y, length, dir), Bool(false), maxWidth, colour);
    }
    BDL_LINE(6);
    const bdl::Value w = c.Call(F::random_range, bdl::Value(0.1), maxWidth);
    c.Call(F::draw_set_alpha, bdl::Value(0.1));
    GlowLine(c, ax, ay, bx, by, w + 5.0, colour);
    GlowLine(c, ax, ay, bx, by, w + 3.0, white);
    GlowLine(c, ax, ay, bx, by, w + 1.0, white);
    c.Call(F::draw_set_alpha, bdl::Value(1.0));
    GlowLine(c, ax, ay, bx, by, w, white);
    sx = ex, sy = ey;
  }
  BDL_LINE(7);
  if (main) {
    const bdl::Value w = c.Call(F::random_range, bdl::Value(1.0), maxWidth);
    c.Call(F::draw_set_alpha, bdl::Value(0.1));
    for (double grow : {2.5, 1.5, 0.5}) FilledCircle(c, x1, y1, w + grow, colour);
    c.Call(F::draw_set_alpha, bdl::Value(1.0));
    FilledCircle(c, x1, y1, w, white);
  }
  return result;
}

GAME_BINDER(scr_draw_lightning)
