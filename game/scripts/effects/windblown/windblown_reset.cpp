// reset() returns the effect to an empty state: no particles, blowers or trails, no force grid
// (its size -1 until the next step builds it), view bounds 0, the gradients rebuilt and the
// particle sprite's size read again. The old arrays are dropped, not emptied, so whatever was
// alive goes at once, without fading. cleanup() does nothing.
//
// spawn_blower(minx, maxx, miny, maxy) makes one blower: a turning source of wind that crosses
// the given area (the view box) horizontally at a random height, half of them right to left, each
// starting just beyond the edge it enters from.
#include "game/scripts/effects/windblown/windblown.h"

namespace game::windblown {
namespace {

struct ResetValue {
  V name;
  double value;
};
const ResetValue kResetScalars[] = {
    {V::force_grid_sizex, -1},   {V::force_grid_sizey, -1},   {V::force_grid, -1},
    {V::force_grid_centrex, 0},  {V::force_grid_centrey, 0},  {V::force_grid_offsetx, 0},
    {V::force_grid_offsety, 0},  {V::grid_margin, 1},         {V::last_view_centrex, 0},
    {V::last_view_centrey, 0},
};
const V kViewBounds[] = {V::views_minx, V::views_maxx, V::views_miny, V::views_maxy, V::views_centrex,
                         V::views_centrey};

}  // namespace

RValue& Reset(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.reset", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value none(0.0);
  Put(self, V::frame, 0.0);
  BDL_LINE(2);
  Put(self, V::particles, c.Call(F::array_create, none));
  Put(self, V::num_particles, 0.0);
  BDL_LINE(3);
  const bdl::Value length = Get(self, V::param_trail_min_segment_length);
  Put(self, V::trail_min_segment_length_sq, length * length);
  BDL_LINE(4);
  for (const ResetValue& r : kResetScalars) Put(self, r.name, r.value);
  BDL_LINE(6);
  Put(self, V::blowers, c.Call(F::array_create, none));
  Put(self, V::num_blowers, 0.0);
  BDL_LINE(7);
  Put(self, V::trails, c.Call(F::array_create, none));
  Put(self, V::num_trails, 0.0);
  BDL_LINE(8);
  for (V v : kViewBounds) Put(self, v, 0.0);
  BDL_LINE(9);
  Invoke(self, other, V::update_colours);
  BDL_LINE(10);
  const bdl::Value sprite = Get(self, V::param_sprite);
  Put(self, V::sprwidth, c.Call(F::sprite_get_width, sprite));
  Put(self, V::sprheight, c.Call(F::sprite_get_height, sprite));
  BDL_LINE(11);
  Put(self, V::particle_scale_compensation, 1.0);
  return result;
}

RValue& Cleanup(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.cleanup", 1);
  return result;
}

RValue& SpawnBlower(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.spawn_blower", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value minx = bdl::Arg(argc, argv, 0), maxx = bdl::Arg(argc, argv, 1);
  const bdl::Value miny = bdl::Arg(argc, argv, 2), maxy = bdl::Arg(argc, argv, 3);
  const bdl::Value width = maxx - minx;
  const auto range = [&](V lo, V hi) { return c.Call(F::random_range, Get(self, lo), Get(self, hi)); };
  const auto radians = [&](V degrees) { return Get(self, degrees) / 180.0 * kPi; };
  // The draws, in this order: speed, height, radius, turning speed, direction, force.
  bdl::Value blower = bdl::NewStruct();
  CInstance* b = Rec(blower);
  Put(b, V::velx, width * range(V::param_blower_speed_min, V::param_blower_speed_max));
  Put(b, V::posy, c.Call(F::random_range, miny, maxy));
  Put(b, V::size, range(V::param_blower_size_min, V::param_blower_size_max) * width);
  Put(b, V::rotspeed,
      c.Call(F::random_range, radians(V::param_blower_rot_speed_min), radians(V::param_blower_rot_speed_max)));
  Put(b, V::rot, c.Call(F::random_range, bdl::Value(0.0), bdl::Value(6.283185307179586)));
  Put(b, V::force, range(V::param_blower_force_min, V::param_blower_force_max));
  BDL_LINE(2);
  if (c.Call(F::random, bdl::Value(100.0)) < 50.0) Put(b, V::velx, 0.0 - Get(b, V::velx));
  BDL_LINE(3);
  const bdl::Value size = Get(b, V::size);
  Put(b, V::posx, Get(b, V::velx) < 0.0 ? maxx + size : minx - size);
  return bdl::Return(result, blower);
}

}  // namespace game::windblown
