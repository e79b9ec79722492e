// The colour gradients of particles and trails. Each has four stops over the age fraction 0 (just
// born) to 1 (end of life), every stop with a plain and an alternative colour and alpha; stops 2
// and 3 can be moved and switched off. update_colours() turns the parameters ([red, green, blue,
// alpha] arrays of 0..1) into the tables the drawing reads: engine colours, alphas, the stops'
// positions and the widths between them. A switched-off stop takes the values and position of
// the stop after it (stop 3 is settled first, so with both off stop 2 takes stop 4's), which
// leaves an empty interval that the evaluation skips.
#include "game/scripts/effects/windblown/windblown.h"

namespace game::windblown {
namespace {

struct GradientNames {
  V plain[4], alt[4];
  V pos2, pos3, enabled2, enabled3;
  V colours, altColours, alphas, altAlphas, positions, widths;
};
const GradientNames kGradients[] = {
    {{V::param_particle_col_1, V::param_particle_col_2, V::param_particle_col_3, V::param_particle_col_4},
     {V::param_particle_col_alt_1, V::param_particle_col_alt_2, V::param_particle_col_alt_3,
      V::param_particle_col_alt_4},
     V::param_particle_col_2_pos, V::param_particle_col_3_pos, V::param_particle_col_enabled_2,
     V::param_particle_col_enabled_3, V::particle_col, V::particle_col_alt, V::particle_alpha,
     V::particle_alpha_alt, V::particle_col_pos, V::particle_col_dist},
    {{V::param_trail_col_1, V::param_trail_col_2, V::param_trail_col_3, V::param_trail_col_4},
     {V::param_trail_col_alt_1, V::param_trail_col_alt_2, V::param_trail_col_alt_3, V::param_trail_col_alt_4},
     V::param_trail_col_2_pos, V::param_trail_col_3_pos, V::param_trail_col_enabled_2, V::param_trail_col_enabled_3,
     V::trail_col, V::trail_col_alt, V::trail_alpha, V::trail_alpha_alt, V::trail_col_pos, V::trail_col_dist},
};

// The engine colour of an [r, g, b, a] parameter: each channel × 255, truncated toward zero,
// packed by make_colour_rgb (which does not clamp).
bdl::Value EngineColour(const bdl::Ctx& c, const RValue& rgba) {
  bdl::Value channel[3];
  for (int32_t k = 0; k < 3; ++k) channel[k] = std::trunc(Real(ValueAt(rgba, k) * 255.0));
  return c.Call(F::make_colour_rgb, channel[0], channel[1], channel[2]);
}

// Stop `from` takes the values of stop `to` in all four tables.
void CopyStop(CInstance* self, const GradientNames& g, int32_t from, int32_t to) {
  for (V table : {g.colours, g.altColours, g.alphas, g.altAlphas}) {
    bdl::Value values = Get(self, table);
    PutAt(values, from, ValueAt(values, to));
  }
}

void Rebuild(const bdl::Ctx& c, CInstance* self, const GradientNames& g) {
  bdl::Value colours = Get(self, g.colours), altColours = Get(self, g.altColours);
  bdl::Value alphas = Get(self, g.alphas), altAlphas = Get(self, g.altAlphas);
  bdl::Value positions = Get(self, g.positions), widths = Get(self, g.widths);
  for (int32_t i = 0; i < 4; ++i) PutAt(colours, i, EngineColour(c, Get(self, g.plain[i])));
  for (int32_t i = 0; i < 4; ++i) PutAt(altColours, i, EngineColour(c, Get(self, g.alt[i])));
  for (int32_t i = 0; i < 4; ++i) {
    PutAt(alphas, i, ValueAt(Get(self, g.plain[i]), 3));
    PutAt(altAlphas, i, ValueAt(Get(self, g.alt[i]), 3));
  }
  PutAt(positions, 0, 0.0);
  PutAt(positions, 1, Get(self, g.pos2));
  PutAt(positions, 2, Get(self, g.pos3));
  PutAt(positions, 3, 1.0);
  if (Get(self, g.enabled3) == 0.0) {
    CopyStop(self, g, 2, 3);
    PutAt(positions, 2, 1.0);
  }
  if (Get(self, g.enabled2) == 0.0) {
    CopyStop(self, g, 1, 2);
    PutAt(positions, 1, ValueAt(positions, 2));
  }
  for (int32_t k = 0; k < 3; ++k) PutAt(widths, k, ValueAt(positions, k + 1) - ValueAt(positions, k));
}

}  // namespace

RValue& UpdateColours(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.update_colours", 1);
  const bdl::Ctx c{self, other};
  Rebuild(c, self, kGradients[kParticleGradient]);
  BDL_LINE(2);
  Rebuild(c, self, kGradients[kTrailGradient]);
  return result;
}

void OwnStops(const bdl::Ctx& c, CInstance* self, Gradient set, CInstance* record, const RValue& t) {
  const GradientNames& g = kGradients[set];
  bdl::Value cols = bdl::NewArray(4), alphas = bdl::NewArray(4);
  for (int32_t k = 0; k < 4; ++k) {
    PutAt(cols, k, c.Call(F::merge_colour, ValueAt(self, g.colours, k), ValueAt(self, g.altColours, k), t));
    PutAt(alphas, k, Lerp(NumAt(self, g.alphas, k), NumAt(self, g.altAlphas, k), Real(t)));
  }
  Put(record, V::cols, cols);
  Put(record, V::alphas, alphas);
}

Stops ReadStops(CInstance* self, V positions, V widths) {
  Stops s;
  const bdl::Value pos = Get(self, positions), dist = Get(self, widths);
  for (int32_t k = 0; k < 4; ++k) s.pos[k] = At(pos, k);
  for (int32_t k = 0; k < 3; ++k) s.dist[k] = At(dist, k);
  return s;
}

// The interval is found by taking the widths off t rather than comparing t with the positions:
// at most two steps, and a t exactly on a stop stays in the lower interval with w = 1.
Shade Evaluate(const bdl::Ctx& c, const Stops& stops, CInstance* record, double t) {
  double f = t - stops.dist[0];
  int32_t k = 0;
  while (Gt(f, 0) && k < 2) {
    ++k;
    f -= stops.dist[k];
  }
  const double w = Gt(stops.dist[k], 0) ? (t - stops.pos[k]) / stops.dist[k] : 0.0;
  Shade s;
  s.colour = c.Call(F::merge_colour, ValueAt(record, V::cols, k), ValueAt(record, V::cols, k + 1), bdl::Value(w));
  s.alpha = Lerp(NumAt(record, V::alphas, k), NumAt(record, V::alphas, k + 1), w);
  return s;
}

}  // namespace game::windblown
