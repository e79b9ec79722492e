// The names of the heavier base defenses (the machine-gun turret, the rocket launcher, the
// shockwave turret, the EMP tower, the teleporter and the ghost heart) and of their shot scripts
// and projectiles, listed apart from the rest of game/names.h, which takes them into its lists.
#pragma once

// clang-format off
#define GAME_DEFENSES2_VARIABLES(X)                                                              \
  /* scripts */                                                                                  \
  X(scr_machine) X(scr_machine2) X(scr_machine3) X(scr_machine4) X(scr_machine5)                 \
  X(scr_machine6) X(scr_machine7) X(scr_turret1)                                                 \
  X(scr_rocket) X(scr_rocket2) X(scr_rocket3) X(scr_rocket4) X(scr_rocket5) X(scr_rocket6)       \
  X(scr_rocket7) X(scr_rocket9) X(scr_rocket10)                                                  \
  X(scr_shockwave) X(scr_shock_damage) X(scr_emp_damage) X(scr_teleport)                         \
  /* shot scripts and rockets */                                                                 \
  X(bb) X(startupTimeMax) X(startupTime) X(topSpeed) X(maxImageXscale) X(growRate)               \
  /* the teleport effect */                                                                      \
  X(telex) X(teley) X(tele)

#define GAME_DEFENSES2_BUILTINS(X)
// clang-format on
