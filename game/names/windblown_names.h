// The names of the wind-blown layer effect: the members of its struct (parameters, gradients,
// run-time state and methods), of its particle, blower and trail records, and the builtins it
// calls, listed apart from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_WINDBLOWN_VARIABLES(X)                                                              \
  /* the constructor's global */                                                                 \
  X(_effect_windblown_particles)                                                                 \
  /* particle parameters */                                                                      \
  X(param_num_particles) X(param_particle_spawn_time) X(param_particle_spawn_all_at_start)       \
  X(param_warmup_frames) X(param_sprite) X(param_particle_mass_min) X(param_particle_mass_max)   \
  X(param_particle_start_sprite_scale) X(param_particle_end_sprite_scale)                        \
  X(param_particle_initial_velocity_range_x_min) X(param_particle_initial_velocity_range_x_max)  \
  X(param_particle_initial_velocity_range_y_min) X(param_particle_initial_velocity_range_y_max)  \
  X(param_particle_initial_rotation_min) X(param_particle_initial_rotation_max)                  \
  X(param_particle_rot_speed_min) X(param_particle_rot_speed_max) X(param_particle_lifetime_min) \
  X(param_particle_lifetime_max) X(param_particle_update_skip) X(param_particle_spawn_border_prop) \
  X(param_particle_src_blend) X(param_particle_dest_blend) X(param_particle_align_vel)           \
  /* particle colours */                                                                         \
  X(param_particle_col_1) X(param_particle_col_alt_1) X(param_particle_col_2)                    \
  X(param_particle_col_alt_2) X(param_particle_col_3) X(param_particle_col_alt_3)                \
  X(param_particle_col_4) X(param_particle_col_alt_4) X(param_particle_col_enabled_2)            \
  X(param_particle_col_enabled_3) X(param_particle_col_2_pos) X(param_particle_col_3_pos)        \
  /* trail parameters */                                                                         \
  X(param_trails_only) X(param_trail_chance) X(param_trail_lifetime_min)                         \
  X(param_trail_lifetime_max) X(param_trail_thickness_min) X(param_trail_thickness_max)          \
  X(param_trail_col_1) X(param_trail_col_alt_1) X(param_trail_col_2) X(param_trail_col_alt_2)    \
  X(param_trail_col_3) X(param_trail_col_alt_3) X(param_trail_col_4) X(param_trail_col_alt_4)    \
  X(param_trail_col_enabled_2) X(param_trail_col_enabled_3) X(param_trail_col_2_pos)             \
  X(param_trail_col_3_pos) X(param_trail_min_segment_length) X(param_trail_src_blend)            \
  X(param_trail_dest_blend)                                                                      \
  /* force field, blowers, physics, debugging */                                                 \
  X(param_force_grid_sizex) X(param_force_grid_sizey) X(param_wind_vector_x)                     \
  X(param_wind_vector_y) X(param_num_blowers) X(param_blower_size_min) X(param_blower_size_max)  \
  X(param_blower_speed_min) X(param_blower_speed_max) X(param_blower_rot_speed_min)              \
  X(param_blower_rot_speed_max) X(param_blower_force_min) X(param_blower_force_max)              \
  X(param_blower_camvec_scale) X(param_dragcoeff) X(param_grav_accel) X(param_debug_grid)        \
  /* constants and gradient tables */                                                            \
  X(air_density) X(debug_grid_alpha) X(debug_force_scale) X(particle_scale_compensation)         \
  X(time_since_last_particle) X(trails_use_trilists) X(particle_col) X(particle_alpha)           \
  X(particle_col_alt) X(particle_alpha_alt) X(particle_col_pos) X(particle_col_dist) X(trail_col) \
  X(trail_alpha) X(trail_col_alt) X(trail_alpha_alt) X(trail_col_pos) X(trail_col_dist)          \
  /* run-time state */                                                                           \
  X(frame) X(particles) X(num_particles) X(blowers) X(num_blowers) X(trails) X(num_trails)       \
  X(force_grid) X(force_grid_sizex) X(force_grid_sizey) X(force_grid_centrex)                    \
  X(force_grid_centrey) X(force_grid_offsetx) X(force_grid_offsety) X(grid_margin) X(views_minx) \
  X(views_maxx) X(views_miny) X(views_maxy) X(views_centrex) X(views_centrey)                    \
  X(last_view_centrex) X(last_view_centrey) X(sprwidth) X(sprheight)                             \
  X(trail_min_segment_length_sq)                                                                 \
  /* methods */                                                                                  \
  X(update_colours) X(reset) X(cleanup) X(spawn_blower) X(spawn_trail) X(add_trail_segment)      \
  X(update_trails) X(draw_trails) X(setup_particle) X(draw_particles) X(step) X(room_start)      \
  X(room_end) X(layer_begin) X(layer_end)                                                        \
  /* particle records (and subimage, mass) */                                                    \
  X(velx) X(vely) X(rot) X(rotspeed) X(lifetime) X(spawnframe) X(posx) X(posy) X(lastposx)       \
  X(lastposy) X(cols) X(alphas) X(trail)                                                         \
  /* blower records (and size) */                                                                \
  X(force) X(vecx) X(vecy)                                                                       \
  /* trail records */                                                                            \
  X(tail_segment) X(head_segment) X(total_num_segs) X(halfwidth) X(num_segs) X(pt1_posx)         \
  X(pt1_posy) X(pt2_posx) X(pt2_posy) X(alphascale)                                              \
  /* builtin variables */                                                                        \
  X(event_type) X(event_number)

// Like the variable list above, this expands to one X(name) per entry with no separator between
// them, so the macro passed as X has to supply any comma or semicolon itself. Names are handed
// over as bare tokens, which lets that macro paste them into identifiers or turn them into
// strings. Engine functions go here, while engine variables such as event_type sit in the variable
// list. Each line but the last must end in a backslash with nothing after it. A note between
// entries has to use the block form, because a line comment would run on through the backslashes
// and swallow the remaining names.
#define GAME_WINDBLOWN_BUILTINS(X)                                                               \
  X(game_get_speed) X(array_length) X(array_resize) X(merge_colour)                              \
  X(gpu_set_blendmode_ext) X(gpu_push_state) X(gpu_pop_state) X(draw_get_colour)                 \
  X(draw_get_alpha) X(draw_arrow) X(draw_primitive_begin) X(draw_vertex_colour)
// clang-format on
