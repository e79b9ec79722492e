// The names of Doz's, Snipe's and Quest's kits (their step, attack and special
// scripts, the bolts, the bubble shield and its rings, the sniper bullets, the
// fire bottle and the throwing star), listed apart from the rest of
// game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_CASTER_SNIPER_NINJA_VARIABLES(X)                                                    \
  /* Doz's scripts */                                                                            \
  X(scr_magic_sprite_control) X(scr_mage_shoot_1) X(scr_mage_shoot_2) X(scr_mage_shoot_3)        \
  X(scr_mage_shoot_4) X(scr_shoot_bolt) X(scr_mage_special) X(scr_mageShieldAn)                  \
  X(scr_shoot_lightning)                                                                         \
  /* Snipe's scripts */                                                                          \
  X(scr_sniper_sprite_control) X(scr_sniper_shoot) X(scr_sniper_shoot2) X(scr_sniper_shoot3)     \
  X(scr_sniper_shoot4) X(scr_sniper_shot) X(scr_sniper_damage) X(scr_sniper_special)             \
  X(scr_snipe_special) X(scr_molitov)                                                            \
  /* Quest's scripts */                                                                          \
  X(scr_ninja_throw) X(scr_ninjastar) X(scr_ninja_sprite_control)                                \
  /* the special's record, the bubble and its rings */                                           \
  X(perktime) X(anCD) X(distmax) X(dist) X(ydiff)                                                \
  /* the fire bottle */                                                                          \
  X(shotx) X(hasgravity) X(phasetimer)

#define GAME_CASTER_SNIPER_NINJA_BUILTINS(X)
// clang-format on
