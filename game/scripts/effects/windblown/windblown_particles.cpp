// Particles: one sprite frame each, with a position, velocity, spin, mass, lifetime in frames and
// its own fixed blend of the plain and alternative particle gradient, some trailing a ribbon.
//
// setup_particle(x0, x1, y0, y1, weights, cx, cy, camvx, camvy, fps, whole) makes one just outside
// the view: in one of the eight regions of the spawn ring around it (x0..y1 are then arrays of the
// regions' bounds and weights their shares of the ring's area), or, when whole is true, anywhere in
// the one rectangle x0..x1 × y0..y1. A particle born on a side of the view and moving away from it
// (relative to the camera) is moved to the mirror position on the far side, where it drifts in.
//
// draw_particles() draws them in order: the colour and alpha of their age, the sprite turned also
// to the direction of the last move, and lighter particles drawn proportionally smaller. A trail
// fades with its particle (its alphascale is the particle's alpha).
#include "game/scripts/effects/windblown/windblown.h"

namespace game::windblown {

RValue& SetupParticle(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.setup_particle", 1);
  const bdl::Ctx c{self, other};
  const RValue& x0 = bdl::Arg(argc, argv, 0);
  const RValue& x1 = bdl::Arg(argc, argv, 1);
  const RValue& y0 = bdl::Arg(argc, argv, 2);
  const RValue& y1 = bdl::Arg(argc, argv, 3);
  const RValue& weights = bdl::Arg(argc, argv, 4);
  const double cx = Real(bdl::Arg(argc, argv, 5)), cy = Real(bdl::Arg(argc, argv, 6));
  const double camvx = Real(bdl::Arg(argc, argv, 7)), camvy = Real(bdl::Arg(argc, argv, 8));
  const bdl::Value fps = bdl::Arg(argc, argv, 9);
  const bool whole = bdl::Truth(bdl::Arg(argc, argv, 10));
  const auto range = [&](const RValue& lo, const RValue& hi) { return c.Call(F::random_range, lo, hi); };
  const auto param = [&](V lo, V hi) { return range(Get(self, lo), Get(self, hi)); };
  const bdl::Value sprite = Get(self, V::param_sprite);

  bdl::Value particle = bdl::NewStruct();
  CInstance* p = Rec(particle);
  Put(p, V::velx, param(V::param_particle_initial_velocity_range_x_min, V::param_particle_initial_velocity_range_x_max));
  Put(p, V::vely, param(V::param_particle_initial_velocity_range_y_min, V::param_particle_initial_velocity_range_y_max));
  Put(p, V::rot, param(V::param_particle_initial_rotation_min, V::param_particle_initial_rotation_max));
  Put(p, V::rotspeed, param(V::param_particle_rot_speed_min, V::param_particle_rot_speed_max));
  Put(p, V::subimage, c.Call(F::irandom_range, bdl::Value(0.0), c.Call(F::sprite_get_number, sprite) - 1.0));
  Put(p, V::mass, std::max(Real(param(V::param_particle_mass_min, V::param_particle_mass_max)), 0.00001));
  Put(p, V::lifetime, param(V::param_particle_lifetime_min, V::param_particle_lifetime_max) * fps);
  Put(p, V::spawnframe, Get(self, V::frame));
  BDL_LINE(2);
  double x, y;
  if (whole) {
    x = Real(range(x0, x1));
    y = Real(range(y0, y1));
  } else {
    // A region by weight; the bound 0.9999 keeps the walk inside the eight weights.
    double r = Real(c.Call(F::random_range, bdl::Value(0.0), bdl::Value(0.9999)));
    int32_t i = 0;
    r -= At(weights, 0);
    while (Gt(r, 0) && i < 7) {
      ++i;
      r -= At(weights, i);
    }
    x = Real(range(ValueAt(x0, i), ValueAt(x1, i)));
    y = Real(range(ValueAt(y0, i), ValueAt(y1, i)));
  }
  Put(p, V::posx, x);
  Put(p, V::posy, y);
  Put(p, V::lastposx, x);
  Put(p, V::lastposy, y);
  if (!whole) {
    // x1[0], x0[2], y1[0] and y0[5] are the edges of the view box widened by the particle size.
    const double rvx = Num(p, V::velx) - camvx, rvy = Num(p, V::vely) - camvy;
    if ((Lt(x, At(x1, 0)) && Lt(rvx, 0)) || (Gt(x, At(x0, 2)) && Gt(rvx, 0))) Put(p, V::posx, 2 * cx - x);
    if ((Lt(y, At(y1, 0)) && Lt(rvy, 0)) || (Gt(y, At(y0, 5)) && Gt(rvy, 0))) Put(p, V::posy, 2 * cy - y);
  }
  BDL_LINE(3);
  OwnStops(c, self, kParticleGradient, p, c.Call(F::random_range, bdl::Value(0.0), bdl::Value(1.0)));
  BDL_LINE(4);
  if (c.Call(F::random, bdl::Value(100.0)) < Get(self, V::param_trail_chance)) {
    const double width = std::min(Num(self, V::sprwidth), Num(self, V::sprheight)) * Num(p, V::mass) *
                         Num(self, V::param_particle_start_sprite_scale) * Num(self, V::particle_scale_compensation);
    const bdl::Value lifetime = param(V::param_trail_lifetime_min, V::param_trail_lifetime_max);
    const bdl::Value trail = Invoke(self, other, V::spawn_trail, lifetime, bdl::Value(width));
    Put(p, V::trail, trail);
    Invoke(self, other, V::add_trail_segment, trail, Get(p, V::posx), Get(p, V::posy));
  } else {
    Put(p, V::trail, bdl::Value());
  }
  return bdl::Return(result, particle);
}

RValue& DrawParticles(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.draw_particles", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::gpu_set_blendmode_ext, Get(self, V::param_particle_src_blend), Get(self, V::param_particle_dest_blend));
  BDL_LINE(2);
  const Stops stops = ReadStops(self, V::particle_col_pos, V::particle_col_dist);
  const bdl::Value particles = Get(self, V::particles), sprite = Get(self, V::param_sprite);
  const double count = Num(self, V::num_particles), now = Num(self, V::frame);
  const bool trailsOnly = !Eq(Num(self, V::param_trails_only), 0);
  const bool align = Gt(Num(self, V::param_particle_align_vel), 0);
  const double compensation = Num(self, V::particle_scale_compensation);
  const double startScale = Num(self, V::param_particle_start_sprite_scale);
  const double endScale = Num(self, V::param_particle_end_sprite_scale);
  for (double i = 0; Lt(i, count); i += 1) {
    const bdl::Value particle = ValueAt(particles, i);
    CInstance* p = Rec(particle);
    const double life = Clamp((now - Num(p, V::spawnframe)) / Num(p, V::lifetime), 0, 1);
    const Shade shade = Evaluate(c, stops, p, life);
    const bdl::Value trail = Get(p, V::trail);
    if (trail.Kind() != VALUE_UNDEFINED) Put(Rec(trail), V::alphascale, shade.alpha);
    if (trailsOnly) continue;
    const double x = Num(p, V::posx), y = Num(p, V::posy);
    const double lastx = Num(p, V::lastposx), lasty = Num(p, V::lastposy);
    // Turned from straight up toward the last move, when it moved along both axes.
    double angle = 0;
    if (align && !Eq(lastx, x) && !Eq(lasty, y)) {
      const double dx = x - lastx, dy = y - lasty, len = std::sqrt(dy * dy + dx * dx);
      angle = std::acos(Clamp(-dy / len, -1, 1)) / kPi * 180;
      if (Gt(dx, 0)) angle = -angle;
    }
    const bdl::Value scale(Num(p, V::mass) * compensation * Lerp(startScale, endScale, life));
    c.Call(F::draw_sprite_ext, sprite, Get(p, V::subimage), bdl::Value(x), bdl::Value(y), scale, scale,
           bdl::Value(Num(p, V::rot) + angle), shade.colour, bdl::Value(shade.alpha));
  }
  return result;
}

}  // namespace game::windblown
