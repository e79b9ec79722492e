// The names of the blast classes (Rodez's and Rez's kits, the drones, Rez's
// bomb and mine, the player explosion and the fire patch), listed apart from
// the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_BLAST_CLASS_VARIABLES(X)                                                            \
  /* Rodez's scripts */                                                                          \
  X(scr_rad_2) X(scr_rad_3) X(scr_rad_4) X(scr_rad_sprite_control) X(scr_det_countdown)          \
  X(scr_det) X(scr_det2) X(scr_det3) X(scr_det4) X(scr_smokeshoot) X(scr_rad_det) X(scr_drone)   \
  X(scr_dronestats1) X(scr_dronestats2) X(scr_dronestats3) X(scr_droneai) X(scr_droneai2)        \
  X(scr_droneai3) X(scr_rocket8)                                                                 \
  /* Rez's scripts */                                                                            \
  X(scr_demo_2) X(scr_demo_3) X(scr_demo_4) X(scr_demo_sprite_control) X(scr_demo_shoot)         \
  X(scr_demo_shoot2) X(scr_demo_shoot3) X(scr_demo_shoot4) X(scr_demothrow) X(scr_place_mine)    \
  X(scr_demo_special)                                                                            \
  /* the blast and its shrapnel; the sound a detonation paused */                                \
  X(pieces) X(spacingMax) X(detpaused)                                                           \
  /* the drone */                                                                                \
  X(followdist) X(contimemax) X(contime) X(maxcooldown) X(range) X(dietime) X(forcetime)         \
  X(type) X(init) X(enemy) X(maxinv) X(bullet) X(bullet_direction) X(CoolDown)                   \
  /* Rez's bomb and mine */                                                                      \
  X(triggered) X(maxtriggertime) X(triggertime) X(obj) X(steppedonbyplayer)

#define GAME_BLAST_CLASS_BUILTINS(X)                                                             \
  X(audio_resume_all)
// clang-format on
