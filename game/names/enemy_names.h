// The names of the enemy units (statistics, the zombie, body collision, fire, the enemy parent's
// events, its hits by player projectiles, its bite hitbox) and of the hit-flash, layering and
// death-number helpers, listed apart from the rest of game/names.h, which takes them into its two
// lists.
#pragma once

// clang-format off
#define GAME_ENEMY_VARIABLES(X)                                                                  \
  /* scripts */                                                                                  \
  X(scr_enemy_ini) X(scr_BasicCollision_init) X(scr_offset) X(scr_defense) X(scr_enemy_macro)    \
  X(scr_enemy_ai) X(scr_enemy_chase) X(scr_enemybite) X(scr_enemy_ai_wander) X(scr_enemy_sprite) \
  X(scr_BasicCollision) X(scr_hitByFireObject) X(scr_sprite_layering) X(scr_deathdamage)         \
  X(scr_fade) X(scr_zuvudo_bodyparts) X(scr_item_drop_formula)                                   \
  /* the enemy record */                                                                         \
  X(defense) X(offsetx) X(offsety) X(countsaskill) X(isBounty) X(isOnFire) X(fireTimeMax)        \
  X(fireTime) X(canBurn) X(fireSubImage) X(fireImageSpeed) X(fireResistance) X(ww) X(dir)        \
  X(windup) X(o) X(fdamage) X(poison) X(combineId) X(k) X(isfire)                                \
  /* the layering script's own record */                                                         \
  X(object) X(spacing) X(no)

#define GAME_ENEMY_BUILTINS(X)
// clang-format on
