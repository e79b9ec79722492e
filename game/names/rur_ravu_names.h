// The names of Rur's and S. Ravu's kits (their step, attack and throw scripts,
// the healing ring, the sword hitboxes, the spin and the special), listed apart
// from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_RUR_RAVU_VARIABLES(X)                                                               \
  /* Rur's scripts */                                                                            \
  X(scr_medic_2) X(scr_medic_3) X(scr_medic_4) X(scr_medic_sprite_control) X(scr_medic_shoot)    \
  X(scr_medic_shoot2) X(scr_medic_shoot3) X(scr_medic_shoot4) X(scr_medic_throw)                 \
  X(scr_medic_throw2) X(scr_medic_throw3) X(scr_medic_throw4) X(scr_medic_throw5)                \
  X(scr_medic_throw6) X(scr_medic_throw7) X(scr_medic_throw8) X(scr_medic_throw9)                \
  X(scr_medic_throw10) X(scr_medicbomb) X(scr_medic_shot)                                        \
  /* S. Ravu's scripts and the EMP wave's launcher */                                            \
  X(scr_swordfighter_2) X(scr_swordfighter_3) X(scr_swordfighter_4) X(scr_sword_sprite_control)  \
  X(scr_swordfighter_stab) X(scr_swordfighter_stab2) X(scr_swordfighter_stab3)                   \
  X(scr_swordfighter_stab4) X(scr_swordfighter_shot) X(scr_swordcounter) X(scr_sword_sprites)    \
  X(scr_sward_special) X(scr_swardspin_fire) X(scr_swordspin) X(scr_emp)                         \
  /* the healing ring, the slashes, the beam and the special */                                  \
  X(maxsize) X(minsize) X(shutdowntime) X(shutdown) X(mhp) X(iimage_xscale) X(iimage_yscale)     \
  X(inc) X(efcreate) X(functionGun) X(spcountdown)                                     \
  /* builtin variables */                                                                        \
  X(mask_index)

#define GAME_RUR_RAVU_BUILTINS(X)                                                                \
  X(frac)
// clang-format on
