// _effect_windblown_particles(): the effect's constructor, run by `new` with the new struct as
// self. It gives every parameter its default (the effects manager then writes the layer's stored
// values over them), sets the other members, stores the fifteen methods bound to the struct and
// last calls reset(). The script's binder stores the constructor, bound to nothing, in the global
// _effect_windblown_particles, where `new` finds it.
//
// Also here the three hooks that do almost nothing: room_start and layer_begin do nothing,
// room_end resets the simulation (the next step starts again at frame 0).
#include "game/scripts/effects/windblown/windblown.h"

namespace game::windblown {
namespace {

struct Scalar {
  V name;
  double value;
};
const Scalar kScalars[] = {
    // particles
    {V::param_num_particles, 100},
    {V::param_particle_spawn_time, 100},
    {V::param_particle_spawn_all_at_start, 0},
    {V::param_warmup_frames, 0},
    {V::param_particle_mass_min, 0.005},
    {V::param_particle_mass_max, 0.01},
    {V::param_particle_start_sprite_scale, 0.25},
    {V::param_particle_end_sprite_scale, 0.25},
    {V::param_particle_initial_velocity_range_x_min, -100},
    {V::param_particle_initial_velocity_range_x_max, 100},
    {V::param_particle_initial_velocity_range_y_min, -100},
    {V::param_particle_initial_velocity_range_y_max, 100},
    {V::param_particle_initial_rotation_min, 0},
    {V::param_particle_initial_rotation_max, 360},
    {V::param_particle_rot_speed_min, -360},
    {V::param_particle_rot_speed_max, 360},
    {V::param_particle_lifetime_min, 100},
    {V::param_particle_lifetime_max, 100},
    {V::param_particle_update_skip, 1},
    {V::param_particle_spawn_border_prop, 0.25},
    {V::param_particle_src_blend, 5},  // source alpha
    {V::param_particle_dest_blend, 6},  // inverse source alpha
    {V::param_particle_align_vel, 1},
    // particle gradient stops 2 and 3
    {V::param_particle_col_enabled_2, 0},
    {V::param_particle_col_enabled_3, 0},
    {V::param_particle_col_2_pos, 0.33},
    {V::param_particle_col_3_pos, 0.66},
    // trails
    {V::param_trails_only, 0},
    {V::param_trail_chance, 20},
    {V::param_trail_lifetime_min, 0.1},
    {V::param_trail_lifetime_max, 0.5},
    {V::param_trail_thickness_min, 0.25},
    {V::param_trail_thickness_max, 1},
    {V::param_trail_col_enabled_2, 1},
    {V::param_trail_col_enabled_3, 0},
    {V::param_trail_col_2_pos, 0.5},
    {V::param_trail_col_3_pos, 0.66},
    {V::param_trail_min_segment_length, 20},
    {V::param_trail_src_blend, 5},
    {V::param_trail_dest_blend, 6},
    // force field and blowers
    {V::param_force_grid_sizex, 8},
    {V::param_force_grid_sizey, 8},
    {V::param_wind_vector_x, -4},
    {V::param_wind_vector_y, -1},
    {V::param_num_blowers, 3},
    {V::param_blower_size_min, 0.2},
    {V::param_blower_size_max, 0.6},
    {V::param_blower_speed_min, 0.2},
    {V::param_blower_speed_max, 0.5},
    {V::param_blower_rot_speed_min, -180},
    {V::param_blower_rot_speed_max, 180},
    {V::param_blower_force_min, 5},
    {V::param_blower_force_max, 15},
    {V::param_blower_camvec_scale, -1},
    // physics and debugging
    {V::param_dragcoeff, 1},
    {V::param_grav_accel, 100},
    {V::param_debug_grid, 0},
    // other members
    {V::air_density, 0.01},
    {V::debug_grid_alpha, 0.25},
    {V::debug_force_scale, 10},
    {V::particle_scale_compensation, 1},
    {V::time_since_last_particle, 0},
    {V::trails_use_trilists, 0},
};

// Colour parameters: [red, green, blue, alpha], each 0 to 1.
struct Colour {
  V name;
  double rgba[4];
};
const Colour kColours[] = {
    {V::param_particle_col_1, {1, 1, 1, 1}},     {V::param_particle_col_alt_1, {1, 1, 1, 1}},
    {V::param_particle_col_2, {1, 1, 1, 1}},     {V::param_particle_col_alt_2, {1, 1, 1, 1}},
    {V::param_particle_col_3, {1, 1, 1, 1}},     {V::param_particle_col_alt_3, {1, 1, 1, 1}},
    {V::param_particle_col_4, {1, 1, 1, 1}},     {V::param_particle_col_alt_4, {1, 1, 1, 1}},
    {V::param_trail_col_1, {1, 1, 1, 0.1}},      {V::param_trail_col_alt_1, {1, 1, 1, 0.25}},
    {V::param_trail_col_2, {1, 1, 1, 0.1}},      {V::param_trail_col_alt_2, {1, 1, 1, 0.25}},
    {V::param_trail_col_3, {1, 1, 1, 0.1}},      {V::param_trail_col_alt_3, {1, 1, 1, 0.25}},
    {V::param_trail_col_4, {1, 1, 1, 0}},        {V::param_trail_col_alt_4, {1, 1, 1, 0}},
};

// The gradients in drawing form, filled by update_colours: four stops each, three widths.
struct Table {
  V name;
  int32_t length;
};
const Table kTables[] = {
    {V::particle_col, 4},     {V::particle_alpha, 4},     {V::particle_col_alt, 4}, {V::particle_alpha_alt, 4},
    {V::particle_col_pos, 4}, {V::particle_col_dist, 3},  {V::trail_col, 4},        {V::trail_alpha, 4},
    {V::trail_col_alt, 4},    {V::trail_alpha_alt, 4},    {V::trail_col_pos, 4},    {V::trail_col_dist, 3},
};

struct Method {
  V name;
  TScriptRoutine routine;
};
const Method kMethods[] = {
    {V::update_colours, UpdateColours},
    {V::reset, Reset},
    {V::cleanup, Cleanup},
    {V::spawn_blower, SpawnBlower},
    {V::spawn_trail, SpawnTrail},
    {V::add_trail_segment, AddTrailSegment},
    {V::update_trails, UpdateTrails},
    {V::draw_trails, DrawTrails},
    {V::setup_particle, SetupParticle},
    {V::draw_particles, DrawParticles},
    {V::step, Simulate},
    {V::room_start, RoomStart},
    {V::room_end, RoomEnd},
    {V::layer_begin, LayerBegin},
    {V::layer_end, LayerEnd},
};

// The constructor's body, with self the new struct.
void Construct(CInstance* self, CInstance* other, bdl::Frame& frame) {
  const bdl::Ctx c{self, other};
  for (const Scalar& p : kScalars) Put(self, p.name, p.value);
  frame.Line(2);
  Put(self, V::param_sprite, game::Sprite(kDefaultSprite));
  frame.Line(3);
  for (const Colour& p : kColours) {
    bdl::Value rgba = bdl::NewArray(4);
    for (int32_t k = 0; k < 4; ++k) PutAt(rgba, k, p.rgba[k]);
    Put(self, p.name, rgba);
  }
  frame.Line(4);
  for (const Table& t : kTables) Put(self, t.name, c.Call(F::array_create, bdl::Value(double(t.length))));
  frame.Line(5);
  for (const Method& m : kMethods) Put(self, m.name, bdl::NewMethod(m.routine, self));
  frame.Line(6);
  Invoke(self, other, V::reset);
}

}  // namespace

RValue& RoomStart(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.room_start", 1);
  return result;
}

RValue& RoomEnd(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.room_end", 1);
  Invoke(self, other, V::reset);
  return result;
}

RValue& LayerBegin(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.layer_begin", 1);
  return result;
}

}  // namespace game::windblown

BDL_DIRECT_SCRIPT(bdl_Script__effect_windblown_particles, 1) {
  BDL_SCRIPT("bdl_Script__effect_windblown_particles", 1);
  game::windblown::Construct(self, other, bdl_frame_);
  return result;
}

// The script's binder: global._effect_windblown_particles = the constructor, bound to nothing.
RValue& bdl_GlobalScript__effect_windblown_particles_script(CInstance* self, CInstance* other, RValue& result,
                                                             int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript__effect_windblown_particles_script", 0);
  bdl::SetVar(self, game::Var(game::V::_effect_windblown_particles),
              bdl::NewMethod(bdl_Script__effect_windblown_particles, nullptr));
  return result;
}
