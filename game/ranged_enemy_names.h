// The names of the ranged enemies (the archer, its shield-bot variant and the bomber), of their
// projectiles and of what the enemy's hit events read on their attackers, listed apart from the
// rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_RANGED_ENEMY_VARIABLES(X)                                                           \
  /* scripts */                                                                                  \
  X(scr_archerai) X(scr_archershoot) X(scr_archer_chase) X(scr_shieldbot_ai)                     \
  X(scr_bomberai) X(scr_bomberthrow) X(scr_bomber_chase)                                         \
  X(scr_archer_bodyparts) X(scr_bomber_bodyparts)                                                \
  /* the archer's record */                                                                      \
  X(stall) X(randoms) X(makebody) X(checked)                                                     \
  /* the arrow (its pierce is in the class attacks list) */                                   \
  /* the grenade and the explosion */                                                            \
  X(maxspeed) X(wavTimerMax) X(wavTimer) X(wavSize) X(imageIndex)                                \
  /* what the enemy's blast hits read on the attacker */                                         \
  X(impactdamage)

#define GAME_RANGED_ENEMY_BUILTINS(X)
// clang-format on
