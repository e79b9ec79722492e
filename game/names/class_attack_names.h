// The names of the class attacks (the projectile scripts, the player bullets and the gun levels),
// listed apart from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_CLASS_ATTACK_VARIABLES(X)                                                           \
  /* scripts */                                                                                  \
  X(scr_bulletini) X(scr_homing) X(scr_proj_disperse) X(scr_gun1) X(scr_gun2) X(scr_gun3)        \
  X(scr_gun4) X(scr_gun5) X(scr_gun6) X(scr_gun7) X(scr_gun8) X(scr_gun9) X(scr_gun10)           \
  X(scr_sharpspecial0) X(scr_sharpspecial1) X(scr_sharpspecial2) X(scr_sharpspecial3)           \
  X(scr_sharpspecial4)                                                                           \
  /* the projectile record */                                                                    \
  X(home) X(pierce) X(piercelife) X(dfxscale) X(dfyscale) X(df_factor) X(df_growtime)            \
  X(playshootsound) X(sizeMax)                                                                  \
  /* the gunman's step */                                                                        \
  X(mdf)

#define GAME_CLASS_ATTACK_BUILTINS(X)
// clang-format on
