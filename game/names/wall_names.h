// The names of the walls (the base wall, its material scripts and drawing, shadows and
// companions, debris, the wall fire, burning floors and the wall pieces), listed apart from the
// rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_WALL_VARIABLES(X)                                                                   \
  /* scripts */                                                                                  \
  X(scr_wood_walls) X(scr_wood_walls2) X(scr_stone_walls) X(scr_stone_walls2)                    \
  X(scr_brick_walls) X(scr_iron_walls) X(scr_iron_walls2) X(scr_obi_walls)                       \
  X(scr_diamond_walls) X(scr_wall_sprites) X(scr_wallini) X(scr_wallparticles)                   \
  X(scr_fire_shoot) X(scr_fire_shoot2) X(scr_fire_shoot3) X(scr_fire_shoot4) X(scr_fire_shoot5)  \
  X(scr_fire_shoot6) X(scr_fire_spread)                                                          \
  /* burning, debris and pieces */                                                               \
  X(burnHp) X(burnTimer) X(flying) X(shadowexists)

// clang-format on
