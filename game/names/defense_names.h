// The names of the base defenses (the gunman tower and its cannon-man form, the generator, the
// tower bullets, the wrecks, damage intake, regeneration and dragging in edit mode), listed apart
// from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_DEFENSE_VARIABLES(X)                                                                \
  /* scripts */                                                                                  \
  X(scr_tower) X(scr_tower2) X(scr_tower3) X(scr_tower4) X(scr_tower5) X(scr_tower6)             \
  X(scr_tower7) X(scr_tower8) X(scr_tower_sprites) X(scr_tower_regen) X(scr_towermod)            \
  /* edit mode and the places the players gave the base's pieces */                              \
  X(canselect) X(baselayout)                                                                     \
  /* the defense record */                                                                       \
  X(dfmaxhp) X(df_atck_distance) X(atck_distance) X(atck_spd) X(level) X(show)

#define GAME_DEFENSE_BUILTINS(X)                                                                 \
  X(draw_circle) X(place_snapped) X(move_snap) X(ds_map_clear)
// clang-format on
