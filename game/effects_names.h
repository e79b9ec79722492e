// The names of the fight's effects (remains of the dead, decals, shadows, trails, lightning,
// water and grass), listed apart from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_EFFECTS_VARIABLES(X)                                                                \
  /* remains: corpses and their smoke */                                                         \
  X(dd) X(smoke) X(smoketimer)                                                                   \
  /* tire marks */                                                                               \
  X(maxdrawtime) X(drawtime) X(dies)                                                             \
  /* scripts */                                                                                  \
  X(scr_charge_part) X(scr_shakydraw) X(scr_grass_animation)                                    \
  /* shaky drawing and water */                                                                  \
  X(dx1) X(dx2) X(dy1) X(dy2) X(pulseTimeMax) X(pulseTime) X(pulseDif)                           \
  /* projectile fragments */                                                                     \
  X(disperseTimeMax) X(disperseTime)                                                            \
  /* trails */                                                                                   \
  X(ArrayTrail) X(GridTrail) X(slim) X(draw_trail) X(trail_init) X(trail_calculate)              \
  X(draw_trail_ext) X(trail_destroy) X(hspeed) X(vspeed)

#define GAME_EFFECTS_BUILTINS(X)                                                                 \
  X(random_range) X(choose) X(draw_line_width_colour) X(draw_circle_colour) X(instance_furthest)   \
  X(sleep) X(sprite_get_texture) X(gpu_set_texrepeat) X(draw_primitive_begin_texture)             \
  X(draw_vertex_texture_colour) X(draw_primitive_end) X(array_height_2d) X(ds_grid_create)         \
  X(ds_grid_resize) X(ds_grid_width) X(ds_grid_get) X(ds_grid_set) X(ds_grid_destroy) X(string_width) \
  X(string_height) X(floor)
// clang-format on
