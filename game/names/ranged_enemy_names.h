// The names of the ranged enemies (the archer, its shield-bot variant, the bomber, the cannoneer,
// the laser gunner, the alpha bomber and the L.E.O.), of their projectiles and of what the
// enemy's hit events read on their attackers, listed apart from the rest of game/names.h, which
// takes them into its two lists.
#pragma once

// clang-format off
#define GAME_RANGED_ENEMY_VARIABLES(X)                                                           \
  /* scripts */                                                                                  \
  X(scr_archerai) X(scr_archershoot) X(scr_archer_chase) X(scr_shieldbot_ai)                     \
  X(scr_bomberai) X(scr_bomberthrow) X(scr_bomber_chase)                                         \
  X(scr_archer_bodyparts) X(scr_bomber_bodyparts)                                                \
  X(scr_cannoneerai) X(scr_cannoneer_chase) X(scr_cannoneer_throw)                               \
  X(scr_laserai) X(scr_laser_chase) X(scr_laser_shoot)                                           \
  X(scr_alpha_bomber_ai) X(scr_alpha_bomber_chase) X(scr_alphabomber_shoot)                      \
  X(scr_leoai) X(scr_leo_chase) X(scr_leo_shoot)                                                 \
  /* the archer's record */                                                                      \
  X(stall) X(randoms) X(makebody) X(checked)                                                     \
  /* the shooters' records: the grenade's fuse offset, the rage timer, the rage's tint */         \
  X(lifer) X(spdbuff) X(sht_cd) X(image_blend)                                                   \
  /* the arrow (its pierce is in the class attacks list) */                                   \
  /* the grenade and the explosion */                                                            \
  X(maxspeed) X(wavTimerMax) X(wavTimer) X(wavSize) X(imageIndex)                                \
  /* what the enemy's blast hits read on the attacker */                                         \
  X(impactdamage)

#define GAME_RANGED_ENEMY_BUILTINS(X)
// clang-format on
