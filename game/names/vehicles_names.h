// The names of the vehicles (the traffic car, the tank with its gun and wreck, the Boss Tank with
// its gun and wreck, the cannonball, the enemy missile, the railway, the drills and the rainbow
// car), listed apart from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_VEHICLE_VARIABLES(X)                                                                \
  /* scripts */                                                                                  \
  X(scr_tankshoot) X(scr_tankshootnormal) X(scr_spawn_car) X(scr_train)                          \
  /* the car and the missile */                                                                  \
  X(t) X(hitcd) X(spawntime) X(tracktime) X(dftracktime) X(playercounter) X(cs) X(tx) X(ty)           \
  /* the tanks' firing cycle and driving */                                                      \
  X(windupmax) X(gunscale) X(dfgunscale) X(df_cooldown) X(smokecd) X(goto_)                       \
  /* the cannonball */                                                                           \
  X(dfspeed) X(grows) X(collisiontimer)                                                          \
  /* the railway and the omega drill */                                                          \
  X(trainlength) X(maxtrainlength) X(trainspeed) X(trainside) X(trainx) X(trainy) X(tar)

#define GAME_VEHICLE_BUILTINS(X)                                                                 \
  X(move_bounce_solid)
// clang-format on
