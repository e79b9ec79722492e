// The names of Vavu & Ridudor's kit (the class step and attack input of each slot, the flintlock,
// the cutlass, the cannon, the cannonball rain and its older fan, the musket ball, the rolling
// cannonball and the falling ones), listed apart from the rest of game/names.h, which takes them
// into its two lists.
#pragma once

// clang-format off
#define GAME_VAVU_RIDUDOR_VARIABLES(X)                                                           \
  /* scripts */                                                                                  \
  X(scr_sparrow_sprite_control) X(scr_sparrow_shoot_1) X(scr_sparrow_shoot_2)                    \
  X(scr_sparrow_shoot_3) X(scr_sparrow_shoot_4) X(scr_flintlock) X(scr_cutlass)                  \
  X(scr_cannonball) X(scr_sparrow_special) X(scr_sparrow_specialOLD)                             \
  /* the shooter's record and the musket ball */                                                 \
  X(snd) X(timealive)                                                                            \
  /* builtin variables */                                                                        \
  X(visible)

#define GAME_VAVU_RIDUDOR_BUILTINS(X)
// clang-format on
