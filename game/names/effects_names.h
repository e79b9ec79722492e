// The names of the fight's effects (remains of the dead, decals, shadows, trails, lightning,
// water and grass), listed apart from the rest of game/names.h, which takes them into its two lists.
// (sleep is not among the builtins: the game's own script of that name, which it runs directly,
// hides the builtin.)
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
  X(pulseTimeMax) X(pulseTime) X(pulseDif)                           \
  /* projectile fragments */                                                                     \
  X(disperseTimeMax) X(disperseTime)                                                            \
  /* trails */                                                                                   \
  X(ArrayTrail) X(GridTrail) X(slim) X(draw_trail) X(trail_init) X(trail_calculate)              \
  X(draw_trail_ext) X(trail_destroy) X(hspeed) X(vspeed) X(scr_bullettrailcreate)                 \
  X(particleSystem2) X(particleType_bullet_fade)

#define GAME_EFFECTS_BUILTINS(X)                                                                 \
  X(random_range) X(choose) X(draw_line_width_colour) X(draw_circle_colour) X(instance_furthest)   \
  X(sprite_get_texture) X(gpu_set_texrepeat) X(draw_primitive_begin_texture)                      \
  X(draw_vertex_texture_colour) X(draw_primitive_end) X(array_height_2d) X(ds_grid_create)         \
  X(ds_grid_resize) X(ds_grid_width) X(ds_grid_get) X(ds_grid_set) X(ds_grid_destroy) X(string_width) \
  X(string_height) X(floor) X(part_system_create) X(part_type_create) X(part_type_sprite)           \
  X(part_type_size) X(part_type_life) X(part_type_alpha3) X(part_type_color1)
// clang-format on
