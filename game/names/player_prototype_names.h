// The names of the player code that the normal game reaches only in edit mode or not at all: the
// slot-independent player, the ghost kit and the Polter step, the reborn bomber, listed apart from
// the rest of game/names.h, which takes them into its variable list.
#pragma once

// clang-format off
#define GAME_PLAYER_PROTOTYPE_VARIABLES(X)                                                       \
  /* scripts */                                                                                  \
  X(scr_player_ghost_1) X(scr_ghost_shoot) X(scr_ghostthrow) X(scr_ghostbomb)                    \
  X(scr_ghost_movement) X(scr_ghost_sprite_control) X(scr_polter_1) X(scr_reincarnate1)          \
  X(scr_re_bomber1) X(scr_re_movement) X(scr_re_bomber_shoot) X(scr_re_bomber_sprites)           \
  /* the slot-independent player's and the reborn's record */                                    \
  X(maxcharge) X(spcooldown) X(team) X(hitby)
// clang-format on
