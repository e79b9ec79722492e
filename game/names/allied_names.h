// The names of the ghosts, the allied units (the allied zombie, giant and ghosts) and of the Vaz's,
// the railway builder's and the robot's behaviour, with the track marker's building progress,
// listed apart from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_ALLIED_VARIABLES(X)                                                                 \
  /* scripts */                                                                                  \
  X(scr_good_enemy_ai) X(scr_good_enemy_chase) X(scr_noeai) X(scr_vaz_chase) X(scr_vaz_shoot)    \
  X(scr_builder_ai) X(scr_builder_walk) X(scr_builder_build)                                     \
  X(scr_enemy_robot_ai) X(scr_enemy_robot_chase)                                                 \
  /* the Vaz's single shot timer */                                                              \
  X(shoot)                                                                                       \
  /* the track marker */                                                                         \
  X(built) X(progress) X(maxprogress)

#define GAME_ALLIED_BUILTINS(X)
// clang-format on
