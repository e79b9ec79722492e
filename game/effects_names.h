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
  X(scr_charge_part)

#define GAME_EFFECTS_BUILTINS(X)
// clang-format on
