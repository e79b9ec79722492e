// The names of the attacks that no class of the game uses (the grenade throws, the playable Vaz,
// the old lightning shot, the ball lightning), listed apart from the rest of game/names.h, which
// takes them into its two lists.
#pragma once

// clang-format off
#define GAME_UNCALLED_ATTACK_VARIABLES(X)                                                        \
  /* scripts */                                                                                  \
  X(scr_grenade) X(scr_grenade_gun) X(scr_vaz_1) X(scr_vaz_sprite_control) X(scr_playernoe_shoot) \
  X(scr_vaz) X(scr_shoot_lightningOLD)                                                           \
  /* the ball lightning's and the old lightning shot's chosen enemy */                           \
  X(e)

#define GAME_UNCALLED_ATTACK_BUILTINS(X)                                                         \
  X(motion_set)
// clang-format on
