// The names of the bosses (the Zomboss, the Necro Master with its skulls, warnings and attacks,
// the shadow ball, the boss-end marker, the Boss Bomber, the Sphere Boss and its shots) and of the
// hit rule that bosses and heavy vehicles share, listed apart from the rest of game/names.h, which
// takes them into its two lists.
#pragma once

// clang-format off
#define GAME_BOSS_VARIABLES(X)                                                                   \
  /* scripts */                                                                                  \
  X(scr_enemyboss_ai) X(scr_enemyboss_chase) X(scr_bossbite) X(scr_necromaster) X(scr_necromove) \
  X(scr_shootnecroskull) X(scr_necrolightning) X(scr_necroball) X(scr_necrofire)                 \
  X(scr_spherehealth) X(scr_boss_bomberai) X(scr_boss_bomber_chase) X(scr_boss_bomberthrow)     \
  X(scr_sphereboss) X(scr_spheremove) X(scr_enemybullet) X(scr_spike) X(scr_sphere_proj)         \
  X(scr_sphere_lazer_shoot)                                                                      \
  /* the Boss Bomber and the Sphere Boss */                                                      \
  X(spawntimer) X(maxloops)                                                                      \
  /* the Necro Master */                                                                         \
  X(invtime) X(invtimemax) X(active) X(curveRadius) X(curveAlpha) X(startRadius) X(startSpeed)   \
  X(startAlpha) X(drawAngle) X(phasing) X(mcd) X(topspeed) X(acceleration) X(xdir)               \
  X(killedbycrit) X(killedbyknockback) X(launch) X(bomb) X(scaletimer) X(randomstart)            \
  /* warnings, attacks and skulls */                                                             \
  X(queuetime) X(queuetimemax) X(targetx) X(targety) X(dx1) X(dx2) X(dy1) X(dy2) X(speedfactor)  \
  X(growtimemax) X(growtime) X(lifeset) X(startuptimemax) X(rez) X(bobmax) X(bobphase)           \
  X(bobammount)

#define GAME_BOSS_BUILTINS(X)                                                                    \
  X(cos) X(sin) X(degtorad)
// clang-format on
