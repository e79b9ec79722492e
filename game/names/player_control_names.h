// The names of the shared player scripts (the player record, movement, dash, guard, damage filter,
// death, throw-out and sprite choice) and of the guard's shield, listed apart from the rest of
// game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_PLAYER_CONTROL_VARIABLES(X)                                                         \
  /* scripts */                                                                                  \
  X(scr_player_initialize) X(scr_shieldIni) X(scr_gun_initialize) X(scr_powerup_check)           \
  X(scr_player_macro) X(scr_death_macros) X(scr_movement) X(scr_movement2) X(scr_movement3)      \
  X(scr_movement4) X(scr_movement_forall) X(scr_movement_test) X(scr_dash) X(scr_dashimpact)     \
  X(scr_dodgeRoll) X(scr_playerBlocking) X(scr_guard) X(scr_regenGuard) X(scr_checkshield)       \
  X(scr_checkdeath) X(scr_death) X(scr_playerDeathLogic) X(scr_hitplayer) X(scr_hitplayer2)      \
  X(scr_hitplayer3) X(scr_hitplayer4) X(scr_sprite_control) X(scr_zuvudo_body)                   \
  X(scr_player_bodyparts) X(scr_akbahboom) X(scr_dust)                                           \
  /* the player record */                                                                        \
  X(character) X(player_maxhp) X(maxstam) X(stam) X(prevhp) X(frameDamage) X(totalDamage)        \
  X(hpTimerMax) X(hpTimer) X(invulnTimeMax) X(invulnTime) X(hpFlashTimeMax) X(hpFlashTime)       \
  X(hpIsFlash) X(d) X(killedby) X(cd) X(spd) X(delay) X(cause) X(inv) X(loops) X(startuptime)    \
  X(forp) X(abilitycooldown) X(maxabilitycooldown) X(perkcd) X(grenades) X(keys) X(dfdashtime)   \
  X(dashtime) X(dashcooldown) X(dfdoubletaptimer) X(doubletaptimer) X(guardHpMax) X(guardHp)     \
  X(guarding) X(guardBroken) X(canparry) X(parrytime) X(reduction) X(guardRegenCoolDown)         \
  X(guardRegenCoolDownMax) X(guardRegenRate) X(guardFlashRate) X(guardFlashTimer)                \
  X(guardDispGrowThickness) X(guardDispGrowTimeMax) X(guardDispGrowTime)                         \
  X(guardDispShrinkTimeMax) X(guardDispShrinkTime) X(guardDispGrowRate) X(guardDispShrinkRate)   \
  X(hasShield) X(shieldOnTimer) X(shieldTimer) X(shieldhpmax) X(shieldhp) X(shieldRegenCoolDown) \
  X(shieldRegenCoolDownMax) X(shieldRegenRate) X(specialEarnNumber) X(specialRegenLvl)           \
  X(weapon) X(maxweapon) X(weaponanimationtime) X(maxweaponanimationtime) X(lightningDrawX)      \
  X(lightningDrawY) X(lightningDrawTimeMax) X(lightningDrawTime) X(drawdirx) X(drawdiry)         \
  X(playerSize)                                                                                  \
  /* movement, dash, guard, death and throw-out */                                               \
  X(dfspd) X(dash) X(righttap) X(lefttap) X(uptap) X(downtap) X(dashdir) X(v) X(backcol)         \
  X(shield) X(deflects) X(drawColor) X(dirOffset) X(player) X(spin) X(rf) X(dirx) X(diry)        \
  /* the guard's shield and the plasma ring */                                                   \
  X(playerid) X(crit) X(mass) X(grow)                                                            \
  /* builtin variables */                                                                        \
  X(object_index)

#define GAME_PLAYER_CONTROL_BUILTINS(X)                                                          \
  X(keyboard_check) X(gamepad_axis_value) X(gamepad_button_check)      \
  X(gamepad_button_check_pressed) X(instance_deactivate_object)
// clang-format on
