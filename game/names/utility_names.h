// The names of the game's general helpers (view emulation, the legacy action and texture
// wrappers, chance, approach, list and sprite helpers) and of the extra spawners (the zone
// scripts, the robot spawner and the traffic lanes), listed apart from the rest of game/names.h,
// which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_UTILITY_VARIABLES(X)                                                                \
  /* scripts */                                                                                  \
  X(__view_get) X(action_kill_object) X(action_sound) X(action_draw_text) X(texture_set_repeat)  \
  X(percent_chance) X(probability) X(probability_scripts_Great_Asset_Pack) X(set_chance)         \
  X(round_chance) X(multi_chance) X(approach) X(angle_approach) X(smooth_approach) X(stick_to)   \
  X(stick_to_angle) X(within) X(scr_deg_to_rad) X(mouse_over) X(sleep)                           \
  X(sleep_scripts_Great_Asset_Pack) X(string_split) X(instance_nearest_list) X(ds_list_random)   \
  X(ds_list_reverse) X(instance_list_random) X(scr_nearest) X(ds_list_delete_all)                \
  X(draw_sprite_outlined) X(draw_sprite_shadow) X(scr_spawnememyZone1) X(scr_spawnememyZone2)    \
  X(scr_spawnememyZone3) X(scr_spawnememyZone4) X(scr_robot_spawnenemy)                          \
  /* multi_chance's candidates, kept on its caller */                                            \
  X(value) X(chance) X(rand)                                                                     \
  /* builtin variables */                                                                        \
  X(bbox_left) X(bbox_right) X(bbox_top) X(bbox_bottom)

#define GAME_UTILITY_BUILTINS(X)                                                                 \
  X(camera_get_view_angle) X(camera_get_view_border_x) X(camera_get_view_border_y)               \
  X(camera_get_view_speed_x) X(camera_get_view_speed_y) X(camera_get_view_target)                \
  X(view_get_visible) X(view_get_xport) X(view_get_yport) X(view_get_wport) X(view_get_hport)    \
  X(view_get_surface_id) X(randomize) X(sign) X(radtodeg) X(mouse_clear) X(string_count)         \
  X(ds_list_shuffle) X(ds_priority_create) X(ds_priority_add)                     \
  X(ds_priority_delete_min) X(ds_priority_destroy)
// clang-format on
