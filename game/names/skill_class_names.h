// The names of Zivud's kit (the bow, its arrows, the arrow rain, the boomerangs
// and the shields), listed apart from the rest of game/names.h, which takes
// them into its two lists.
#pragma once

// clang-format off
#define GAME_SKILL_CLASS_VARIABLES(X)                                                            \
  /* scripts */                                                                                  \
  X(scr_marks_2) X(scr_marks_3) X(scr_marks_4) X(scr_marks_sprite_control) X(scr_marks_shoot)    \
  X(scr_marks_shoot2) X(scr_marks_shoot3) X(scr_marks_shoot4) X(scr_calcFireOdds) X(scr_charge)  \
  X(scr_arrow_arked) X(scr_arrow1) X(scr_zivud_special) X(scr_marks_shield) X(scr_marks_special) \
  X(scr_boomerang1) X(scr_shield_death) X(scr_shield_death1) X(scr_bshieldthrow)                 \
  /* the shooter's record */                                                                     \
  X(bullet1) X(bullet2) X(bullet3) X(bullet4)                      \
  /* arrows */                                                                                   \
  X(grav) X(dfdir) X(dshift) X(maxheight) X(height) X(tol) X(shoty) X(inenemy) X(sizedraw)       \
  X(shadowalpha) X(toldistance) X(ontimer) X(wall) X(landingY) X(fallRate) X(sideRate)           \
  /* boomerangs and shields */                                                                   \
  X(growframes) X(neutral) X(thrown) X(throwdir) X(dfsprite) X(dfdamage) \
  X(fire)

#define GAME_SKILL_CLASS_BUILTINS(X)                                                             \
  X(keyboard_check_released) X(gamepad_button_check_released) X(event_inherited)
// clang-format on
