// The names of the achievements (the controller's rules, the feat and milestone cards, the enemy
// statistics cards and the lifetime totals), listed apart from the rest of game/names.h, which
// takes them into its two lists.
#pragma once

// clang-format off
#define GAME_ACHIEVEMENTS_VARIABLES(X)                                                           \
  /* the milestone no rule earns */                                                              \
  X(A_tenMillionaire)                                                                            \
  /* a card's face */                                                                            \
  X(achievement_rarit) X(icon_sprit) X(icon_color) X(achievement_tex) X(icon_alpha)              \
  /* enemy statistics cards */                                                                   \
  X(enemyName) X(prevTimerMax) X(prevTimer) X(sprdrawx) X(sprdrawy)

#define GAME_ACHIEVEMENTS_BUILTINS(X)
// clang-format on
