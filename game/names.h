// The names the game's routines use, resolved once per loaded game (Game_ResolveNames): every
// variable (globals, instance and scope variables) and every builtin the routines call. A routine
// reaches them as Var(V::name) and Fn(F::name).
#pragma once
#include "runtime/code/routine.h"

// clang-format off
#define GAME_VARIABLES(X)                                                                        \
  /* start-up scripts */                                                                         \
  X(instance_create) X(object_get_depth) X(__global_object_depths) X(__init_action)              \
  X(__init_global) X(scr_difficultyStatsApply)                                                   \
  X(__objectDepths) X(__objectNames) X(__objectID2Depth) X(__argument_relative)                  \
  /* room creation code's own scope */                                                           \
  X(i)                                                                                           \
  /* version */                                                                                  \
  X(versionNumber) X(version)                                                                    \
  /* options and display */                                                                      \
  X(Option_showbodyparts) X(Option_showdamage) X(Option_showxp) X(Option_showtargets)            \
  X(Option_showtiremarks) X(Option_showshake) X(Option_showflash) X(RES_W) X(RES_H)              \
  X(Option_resolution) X(drawguimethod) X(mute) X(vol)                                           \
  /* economy and experience */                                                                   \
  X(taxRate) X(owedTax) X(isTaxOn) X(lastRoundPayedTaxes) X(leoChance) X(money) X(gold)          \
  X(moneyEarned) X(goldEarned) X(moneybonus) X(purchasedOnRound) X(stam_price) X(xp) X(maxxp)    \
  X(playerlvl)                                                                                   \
  /* set-up and players */                                                                       \
  X(players) X(p1keyboard) X(p1controller) X(p2controller) X(p3controller) X(p4controller)       \
  X(incontrol) X(p1char) X(p2char) X(p3char) X(p4char) X(p1confirmed) X(p2confirmed)             \
  X(p3confirmed) X(p4confirmed) X(p1x) X(p1y) X(p2x) X(p2y) X(p3x) X(p3y) X(p4x) X(p4y)          \
  X(p1grenades) X(p2grenades) X(p3grenades) X(p4grenades) X(revives) X(p1revive) X(p2revive)     \
  X(p3revive) X(p4revive) X(deathtime) X(checkpoint) X(checkpointx) X(checkpointy)               \
  X(checkpointR)                                                                                 \
  /* rounds and spawning */                                                                      \
  X(prevrnd) X(traincomp) X(req) X(spawnspeed) X(spawned) X(rnd) X(maxrnd) X(kills) X(base)     \
  X(bossprog)                                                                                    \
  /* difficulty and modes */                                                                     \
  X(difficulty) X(enemyDamageMultiplier) X(enemyHPMultiplier) X(maxEnemiesOnScreenMultiplier)    \
  X(enemySpeedMultiplier) X(carmode) X(teamattack) X(enemies_drop_items) X(grenadegun) X(edit)   \
  X(sandbox) X(freeRoamMode) X(ZiegeMode) X(bombermode) X(bigenemymode) X(walls) X(hardcore)     \
  X(mechmode) X(autosave) X(debug)                                                               \
  /* player upgrades and class perks */                                                          \
  X(global_maxhp) X(specialsMax) X(gunlvl) X(penlvl) X(regenlvl) X(global_maxstam)               \
  X(cooldown_bonus) X(playerspeed) X(playerspeedlevel) X(critbonus) X(mperklvl) X(bperklvl)      \
  X(akbahlvl) X(firechance) X(fireodds) X(medlvl) X(homing)                                      \
  /* defenses and base */                                                                        \
  X(rocket) X(rocketlvl) X(wall_hp) X(wall_level) X(gunman) X(gunmanlvl)                         \
  X(defensePriceMultiplier) X(defenseHpMultiplier) X(defenseDamageeMultiplier) X(gen) X(genlvl)  \
  X(gentype) X(genalive) X(rangebonus) X(towermod) X(modbought) X(baselvl) X(machine)            \
  X(machinelvl) X(wallfire) X(wallfirelvl) X(shocklvl) X(shockwave) X(emp) X(emplvl)             \
  X(teleporter) X(teleporterlvl) X(maxtelecooldown) X(telecooldown)                              \
  /* class unlocks */                                                                            \
  X(munlocked) X(aunlocked) X(sunlocked) X(spunlocked) X(punlocked) X(dunlocked) X(snunlocked)   \
  X(nunlocked)                                                                                   \
  /* statistics, feats and achievements */                                                       \
  X(enemyAmount) X(enenmyKilledAmount) X(beatgame) X(beatdonteven) X(beatnoeway) X(headshots)    \
  X(goodtrick) X(almostcar) X(almostdead) X(nutarrow) X(A_pocketChange) X(A_spendingCash)        \
  X(A_banker) X(A_cashCow) X(A_entrepeneur) X(A_millionaire) X(A_multiMillionaire)               \
  X(A_billionaire) X(A_forGoodLuck) X(A_smallTimeCrime) X(A_pickPocket) X(A_moneyBags)           \
  X(A_goldHoarder) X(A_bankVault) X(A_theGoldenTouch) X(A_tooMuchGoldOnMyHands)                  \
  /* profile and other state */                                                                  \
  X(globalprofile) X(globalusername) X(combineCount) X(camera) X(prevRoom) X(prevRoom2)          \
  X(prevRoom3) X(maxpoints) X(points)

#define GAME_BUILTINS(X)                                                                         \
  X(string) X(room_goto_next) X(gamepad_set_axis_deadzone) X(asset_get_index)                    \
  X(array_length_1d) X(instance_create_depth) X(layer_force_draw_depth) X(draw_set_colour)
// clang-format on

namespace game {

enum class V : int {
#define GAME_ENUM(n) n,
  GAME_VARIABLES(GAME_ENUM)
#undef GAME_ENUM
  kCount
};
enum class F : int {
#define GAME_ENUM(n) n,
  GAME_BUILTINS(GAME_ENUM)
#undef GAME_ENUM
  kCount
};

extern bdl::VarCell g_Variables[];
extern bdl::BuiltinCell g_Builtins[];
inline const bdl::VarCell& Var(V v) { return g_Variables[int(v)]; }
inline const bdl::BuiltinCell& Fn(F f) { return g_Builtins[int(f)]; }

// The global object (`global`), which holds every game global.
inline CInstance* Global() { return Code_Hooks().globalObject(); }

// Constants as the game's code writes them.
inline bdl::Value Bool(bool b) {
  bdl::Value v;
  v.SetUndefined();
  v.ConstructFromBool(b);
  return v;
}
// An asset constant: a reference of the asset kind (REFTYPE_ROOM, ...) to the pinned index.
inline bdl::Value AssetRef(int32_t index, int32_t refType) {
  bdl::Value v;
  v.SetUndefined();
  v.ConstructRefTyped(index, refType);
  return v;
}

// global.name = value
inline void SetGlobal(V v, const RValue& value) { bdl::SetVar(Global(), Var(v), value); }
inline void SetGlobal(V v, double value) { bdl::SetVar(Global(), Var(v), value); }
inline void SetGlobal(V v, bool value) { bdl::SetVar(Global(), Var(v), Bool(value)); }
inline void SetGlobal(V v, int value) = delete;  // write 1.0 or true: reals and booleans differ
inline bdl::Value GetGlobal(V v) { return bdl::GetVar(Global(), Var(v)); }

}  // namespace game
