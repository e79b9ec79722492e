// layer_end(layer): the effect draws itself after its layer's elements, in the ordinary Draw event
// only (not in Draw Begin, Draw End, Pre- or Post-Draw or the GUI events): trails first, particles
// over them, then on request the debug view. It leaves the GPU state, draw colour and alpha as it
// found them.
//
// The debug view (param_debug_grid above 0) draws the force grid from what the last step left: one
// arrow per node, centred on its cell; above 1 also each blower's disc and push. Before the first
// step the grid's sizes are -1 and nothing is drawn.
//
// draw_trails(): each trail is its own untextured primitive, from its oldest point to its tip, the
// colour and alpha of each point from its age on the trail's gradient, faded with its particle: a
// strip of two vertices a point, or (trails_use_trilists) a list of two triangles a segment.
#include "game/scripts/effects/windblown/windblown.h"

namespace game::windblown {
namespace {

constexpr double kDrawEvent = 8, kArrowHead = 10;

void DebugGrid(const bdl::Ctx& c, CInstance* self) {
  const double sx = Num(self, V::force_grid_sizex), sy = Num(self, V::force_grid_sizey);
  const double margin = Num(self, V::grid_margin);
  const double cellw = (Num(self, V::views_maxx) - Num(self, V::views_minx)) / (sx - 2 * margin);
  const double cellh = (Num(self, V::views_maxy) - Num(self, V::views_miny)) / (sy - 2 * margin);
  const double gridx0 = Num(self, V::force_grid_centrex) - sx * cellw * 0.5;
  const double gridy0 = Num(self, V::force_grid_centrey) - sy * cellh * 0.5;
  const double offx = Num(self, V::force_grid_offsetx), offy = Num(self, V::force_grid_offsety);
  const double scale = Num(self, V::debug_force_scale);
  const bdl::Value grid = Get(self, V::force_grid), head(kArrowHead);
  for (double j = 0; Lt(j, sy); j += 1)
    for (double k = 0; Lt(k, sx); k += 1) {
      const double scol = Rem(k + offx, sx), srow = Rem(j + offy, sy);
      const double at = 2 * (srow * sx + scol);
      const double fx = At(grid, at) * scale, fy = At(grid, at + 1) * scale;
      const double x = gridx0 + (k + 0.5) * cellw - fx * 0.5, y = gridy0 + (j + 0.5) * cellh - fy * 0.5;
      c.Call(F::draw_arrow, bdl::Value(x), bdl::Value(y), bdl::Value(x + fx), bdl::Value(y + fy), head);
    }
}

void DebugBlowers(const bdl::Ctx& c, CInstance* self) {
  c.Call(F::draw_set_colour, bdl::Value(double(0x00FFFF)));  // yellow (0x00BBGGRR)
  const bdl::Value blowers = Get(self, V::blowers), head(kArrowHead);
  const double count = Num(self, V::num_blowers), scale = Num(self, V::debug_force_scale);
  for (double i = 0; Lt(i, count); i += 1) {
    CInstance* b = Rec(ValueAt(blowers, i));
    const double x = Num(b, V::posx), y = Num(b, V::posy);
    c.Call(F::draw_circle, bdl::Value(x), bdl::Value(y), Get(b, V::size), Bool(true));
    const double hx = Num(b, V::vecx) * scale * 0.5, hy = Num(b, V::vecy) * scale * 0.5;
    c.Call(F::draw_arrow, bdl::Value(x - hx), bdl::Value(y - hy), bdl::Value(x + hx), bdl::Value(y + hy), head);
  }
}

// One trail's point j: its colour and its alpha, faded with the trail.
struct TrailPoint {
  bdl::Value x1, y1, x2, y2, colour, alpha;
};

}  // namespace

RValue& LayerEnd(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.layer_end", 1);
  const bdl::Ctx c{self, other};
  if (Own(self, V::event_type) != kDrawEvent || Own(self, V::event_number) != 0.0) return result;
  BDL_LINE(2);
  c.Call(F::gpu_push_state);
  const bdl::Value colour = c.Call(F::draw_get_colour), alpha = c.Call(F::draw_get_alpha);
  BDL_LINE(3);
  Invoke(self, other, V::draw_trails);
  Invoke(self, other, V::draw_particles);
  BDL_LINE(4);
  const double debug = Num(self, V::param_debug_grid);
  if (Gt(debug, 0)) {
    c.Call(F::draw_set_colour, bdl::Value(double(0xFFFFFF)));
    c.Call(F::draw_set_alpha, Get(self, V::debug_grid_alpha));
    DebugGrid(c, self);
    if (Gt(debug, 1)) DebugBlowers(c, self);
  }
  BDL_LINE(5);
  c.Call(F::draw_set_colour, colour);
  c.Call(F::draw_set_alpha, alpha);
  c.Call(F::gpu_pop_state);
  return result;
}

RValue& DrawTrails(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.draw_trails", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::gpu_set_blendmode_ext, Get(self, V::param_trail_src_blend), Get(self, V::param_trail_dest_blend));
  BDL_LINE(2);
  const Stops stops = ReadStops(self, V::trail_col_pos, V::trail_col_dist);
  const bdl::Value trails = Get(self, V::trails);
  const double count = Num(self, V::num_trails), now = Num(self, V::frame);
  const bool lists = bdl::Truth(Get(self, V::trails_use_trilists));
  const bdl::Value triangleList(4.0), triangleStrip(5.0);
  for (double i = 0; Lt(i, count); i += 1) {
    const bdl::Value trail = ValueAt(trails, i);
    CInstance* t = Rec(trail);
    if (Lt(Num(t, V::num_segs), 2)) continue;
    const double total = Num(t, V::total_num_segs), head = Num(t, V::head_segment);
    const double lifetime = Num(t, V::lifetime), fade = Num(t, V::alphascale);
    const auto point = [&](double j) {
      const Shade s = Evaluate(c, stops, t, Clamp((now - NumAt(t, V::frame, j)) / lifetime, 0, 1));
      return TrailPoint{ValueAt(t, V::pt1_posx, j), ValueAt(t, V::pt1_posy, j), ValueAt(t, V::pt2_posx, j),
                        ValueAt(t, V::pt2_posy, j), s.colour, bdl::Value(s.alpha * fade)};
    };
    const auto vertex = [&](const RValue& x, const RValue& y, const TrailPoint& p) {
      c.Call(F::draw_vertex_colour, x, y, p.colour, p.alpha);
    };
    double j = Num(t, V::tail_segment);
    if (lists) {
      c.Call(F::draw_primitive_begin, triangleList);
      TrailPoint previous = point(j);
      for (j = Rem(j + 1, total); !Eq(j, head); j = Rem(j + 1, total)) {
        const TrailPoint next = point(j);
        vertex(previous.x1, previous.y1, previous);
        vertex(previous.x2, previous.y2, previous);
        vertex(next.x1, next.y1, next);
        vertex(next.x1, next.y1, next);
        vertex(previous.x2, previous.y2, previous);
        vertex(next.x2, next.y2, next);
        previous = next;
      }
    } else {
      c.Call(F::draw_primitive_begin, triangleStrip);
      for (; !Eq(j, head); j = Rem(j + 1, total)) {
        const TrailPoint p = point(j);
        vertex(p.x1, p.y1, p);
        vertex(p.x2, p.y2, p);
      }
    }
    c.Call(F::draw_primitive_end);
  }
  return result;
}

}  // namespace game::windblown
