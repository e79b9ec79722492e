// The names of players two to four's own events, the thrown player, the downed body with its
// scripts and revive ring, and the death timer, listed apart from the rest of game/names.h, which
// takes them into its two lists.
#pragma once

// clang-format off
#define GAME_EXTRA_PLAYER_VARIABLES(X)                                                           \
  /* the downed body's scripts */                                                                \
  X(scr_dead_1) X(scr_dead_2) X(scr_dead_3) X(scr_dead_4) X(scr_dead_revive) X(scr_dead_revive2) \
  X(scr_dead_revive3) X(scr_dead_revive4) X(scr_rodez_dead_revive) X(scr_rodez_dead_revive2)     \
  X(scr_rodez_dead_revive3) X(scr_rodez_dead_revive4) X(scr_deadshot) X(scr_dead_movement)       \
  X(scr_dead_movement2) X(scr_dead_movement3) X(scr_dead_movement4) X(scr_rodez_dead_movement)    \
  X(scr_dead_sprite_control) X(scr_rodez_dead_sprite_control) X(scr_dodize_dead_sprite_control)  \
  X(scr_zivud_dead_sprite_control)                                                               \
  /* the thrown player, the downed body and the death timer */                                   \
  X(cycle) X(cycletime) X(sc) X(maxsc) X(respawntier) X(deathtimemax)

#define GAME_EXTRA_PLAYER_BUILTINS(X)                                                            \
  X(instance_activate_object)
// clang-format on
