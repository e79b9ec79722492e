// The names the game's routines use, resolved once per loaded game (Game_ResolveNames): every
// variable (globals, instance and scope variables) and every builtin the routines call. A routine
// reaches them as Var(V::name) and Fn(F::name).
#pragma once
#include "game/names/achievements_names.h"
#include "game/names/allied_names.h"
#include "game/names/blast_class_names.h"
#include "game/names/boss_names.h"
#include "game/names/camera_names.h"
#include "game/names/caster_sniper_ninja_names.h"
#include "game/names/class_attack_names.h"
#include "game/names/class_select_names.h"
#include "game/names/class_slot_names.h"
#include "game/names/defense_names.h"
#include "game/names/defenses2_names.h"
#include "game/names/effects_names.h"
#include "game/names/enemy_names.h"
#include "game/names/extra_player_names.h"
#include "game/names/freeroam_names.h"
#include "game/names/hud_names.h"
#include "game/names/menu_names.h"
#include "game/names/pause_names.h"
#include "game/names/player_control_names.h"
#include "game/names/player_prototype_names.h"
#include "game/names/profile_names.h"
#include "game/names/ranged_enemy_names.h"
#include "game/names/rur_ravu_names.h"
#include "game/names/shop_names.h"
#include "game/names/skill_class_names.h"
#include "game/names/uncalled_attack_names.h"
#include "game/names/utility_names.h"
#include "game/names/vavu_ridudor_names.h"
#include "game/names/vehicles_names.h"
#include "game/names/wall_names.h"
#include "game/names/windblown_names.h"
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
  X(mechmode) X(autosave) X(debug) X(runLeftShop) X(runReplaceTold)                              \
  X(menuNotice) X(menuNoticeColour) X(menuNoticeTime)                                            \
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
  X(prevRoom3) X(maxpoints) X(points) X(shopmodifier)                                           \
  /* scripts of the round loop and the helpers */                                                \
  X(scr_spawnememyGOOD) X(scr_spawnememy) X(scr_spawntheorum) X(scr_xpfromenemy)                \
  X(scr_essenceFromEnemy)                                                                        \
  X(scr_money_drop) X(scr_getGold) X(scr_addEnemyDeathCount) X(scr_dropEssence)                  \
  X(scr_survivalroom) X(scr_levelup) X(scr_levelup_perks) X(scr_addcommas) X(draw_text_shadow)   \
  X(draw_text_shadow_ext) X(draw_text_outlined) X(scr_outline_text) X(scr_outline_text_size)     \
  X(scr_outline_text_size_rainbow) X(scr_outline_text_size_dd) X(scr_hurtsound) X(scr_music)     \
  X(scr_objectCam) X(uc_set_view_scale) X(uc_set_mode) X(__background_get) X(__background_set) X(__background_get_element)           \
  X(__background_get_internal) X(__background_set_internal) X(__background_set_element)         \
  /* instance variables */                                                                       \
  X(cooldown) X(maxenemies) X(target) X(f) X(a) X(s) X(essence) X(enemy_id) X(df_money)          \
  X(essenceCount) X(life) X(moveSpeed) X(xRez) X(yRez) X(xRezRange) X(yRezRange) X(size)         \
  X(sprite) X(imageTilt) X(color) X(amount) X(damage) X(falldir) X(isxp) X(iscrit) X(initsize)   \
  X(essenceObtained) X(slowtime) X(startup) X(dfscale) X(scale) X(fromdeath) X(growTimeMax)      \
  X(growTime) X(isGrowing) X(sizeDif) X(maxSize) X(alpha) X(timer) X(phase) X(rotate)            \
  X(forenemy) X(playsound) X(c1) X(maxhp) X(hp) X(df_gold) X(fadeout) X(profile) X(enemyId)                                      \
  /* player objects: lifecycle, hits, heals, regeneration, held items, drawing */                \
  X(healcd) X(regen_cooldown) X(lightningtimer) X(r) X(regenscale) X(xnb) X(ynb) X(heldsprite)   \
  X(subimage) X(tilt) X(drawx) X(drawy) X(l) X(fromheal) X(revivetime) X(revivetimemax) X(c)     \
  X(g) X(p) X(gdamage) X(hurtsPlayers) X(heal) X(charge) X(chargelvl) X(changespeed) X(change)   \
  X(maxswingtime) X(swingtime) X(ronrange) X(dfdelay) X(shockcd) X(zoom_level)                   \
  X(default_zoom_width) X(default_zoom_height) X(forplayer) X(dfSpeed) X(scr_knockback)          \
  X(scr_regen) X(scr_regenShield) X(scr_specialRegen) X(scr_holdingitem)                         \
  X(scr_draw_gun_in_hand) X(scr_holdingshield) X(scr_draw_shield_in_hand) X(scr_hitFlash)        \
  X(scr_dcalc) X(d3d_set_fog) X(scr_checkforMed) X(scr_shoot) X(scr_draw_playerstats)            \
  X(scr_draw_playerstatsOLD) X(scr_draw_lightning) X(scr_ronTrail) X(scr_sharp_1) X(scr_rad_1)   \
  X(scr_demo_1) X(scr_marks_1) X(scr_medic_1) X(scr_sniper_1) X(scr_swordfighter_1)              \
  X(scr_magicboi_1) X(scr_sparrow_1) X(scr_ninja_1) X(view_camera)                               \
  /* builtin variables */                                                                        \
  X(x) X(y) X(direction) X(speed) X(image_angle) X(image_xscale) X(image_yscale) X(image_speed)  \
  X(image_index) X(image_alpha) X(sprite_index) X(depth) X(id) X(room) X(room_width)             \
  X(room_height) X(xprevious) X(yprevious)                                                       \
  GAME_ACHIEVEMENTS_VARIABLES(X)                                                                 \
  GAME_ALLIED_VARIABLES(X)                                                                       \
  GAME_BLAST_CLASS_VARIABLES(X)                                                                  \
  GAME_BOSS_VARIABLES(X)                                                                         \
  GAME_CAMERA_VARIABLES(X)                                                                       \
  GAME_CASTER_SNIPER_NINJA_VARIABLES(X)                                                          \
  GAME_CLASS_ATTACK_VARIABLES(X)                                                                 \
  GAME_CLASS_SELECT_VARIABLES(X)                                                                 \
  GAME_CLASS_SLOT_VARIABLES(X)                                                                   \
  GAME_DEFENSE_VARIABLES(X)                                                                      \
  GAME_DEFENSES2_VARIABLES(X)                                                                    \
  GAME_EFFECTS_VARIABLES(X)                                                                      \
  GAME_ENEMY_VARIABLES(X)                                                                        \
  GAME_EXTRA_PLAYER_VARIABLES(X)                                                                 \
  GAME_FREEROAM_VARIABLES(X)                                                                     \
  GAME_RANGED_ENEMY_VARIABLES(X)                                                                 \
  GAME_HUD_VARIABLES(X)                                                                          \
  GAME_MENU_VARIABLES(X)                                                                         \
  GAME_PAUSE_VARIABLES(X)                                                                        \
  GAME_PLAYER_CONTROL_VARIABLES(X)                                                               \
  GAME_PLAYER_PROTOTYPE_VARIABLES(X)                                                             \
  GAME_PROFILE_VARIABLES(X)                                                                      \
  GAME_RUR_RAVU_VARIABLES(X)                                                                     \
  GAME_SHOP_VARIABLES(X)                                                                         \
  GAME_SKILL_CLASS_VARIABLES(X)                                                                  \
  GAME_UNCALLED_ATTACK_VARIABLES(X)                                                              \
  GAME_UTILITY_VARIABLES(X)                                                                      \
  GAME_VAVU_RIDUDOR_VARIABLES(X)                                                                 \
  GAME_VEHICLE_VARIABLES(X)                                                                      \
  GAME_WALL_VARIABLES(X)                                                                         \
  GAME_WINDBLOWN_VARIABLES(X)

#define GAME_BUILTINS(X)                                                                         \
  X(string) X(room_goto_next) X(gamepad_set_axis_deadzone) X(asset_get_index)                    \
  X(array_length_1d) X(instance_create_depth) X(layer_force_draw_depth) X(draw_set_colour)       \
  X(variable_instance_get) X(variable_instance_set) X(irandom) X(irandom_range) X(random)        \
  X(instance_number) X(instance_nearest) X(instance_exists) X(instance_find) X(instance_destroy)  \
  X(distance_to_object) X(point_direction) X(lengthdir_x) X(lengthdir_y) X(room_goto)            \
  X(room_restart) X(place_meeting) X(audio_play_sound) X(audio_stop_sound) X(audio_exists)       \
  X(audio_stop_all) X(audio_pause_all) X(draw_text) X(draw_text_transformed) X(draw_set_alpha)   \
  X(string_hash_to_newline) X(string_length) X(string_char_at) X(string_pos) X(round) X(min)     \
  X(max) X(real) X(move_towards_point) X(motion_add) X(draw_sprite_ext) X(draw_self)             \
  X(display_get_width) X(display_get_height) X(effect_create_above) X(path_start) X(alarm_set)   \
  X(layer_get_all) X(layer_get_name) X(layer_get_all_elements) X(layer_get_element_type)         \
  X(layer_background_exists) X(layer_background_get_visible) X(layer_background_get_sprite)      \
  X(layer_background_get_htiled) X(layer_background_get_vtiled) X(layer_background_get_xscale)   \
  X(layer_background_get_yscale) X(layer_background_get_blend) X(layer_background_get_alpha)     \
  X(layer_background_get_stretch) X(layer_get_x) X(layer_get_y) X(layer_get_hspeed)              \
  X(layer_get_vspeed) X(layer_background_visible) X(layer_background_change)                     \
  X(layer_background_htiled) X(layer_background_vtiled) X(layer_background_xscale)               \
  X(layer_background_yscale) X(layer_background_blend) X(layer_background_alpha)                 \
  X(layer_background_stretch) X(layer_x) X(layer_y) X(layer_hspeed) X(layer_vspeed)              \
  X(sprite_get_width) X(sprite_get_height) X(layer_get_depth) X(layer_depth) X(layer_destroy)    \
  X(layer_create) X(layer_background_create) X(keyboard_check_pressed)                           \
  /* player objects */                                                                           \
  X(draw_healthbar) X(draw_sprite) X(distance_to_point) X(camera_get_view_width)                 \
  X(camera_get_view_height) X(gpu_set_fog)                                                       \
  GAME_ACHIEVEMENTS_BUILTINS(X)                                                                  \
  GAME_ALLIED_BUILTINS(X)                                                                        \
  GAME_BLAST_CLASS_BUILTINS(X)                                                                   \
  GAME_BOSS_BUILTINS(X)                                                                          \
  GAME_CAMERA_BUILTINS(X)                                                                        \
  GAME_CASTER_SNIPER_NINJA_BUILTINS(X)                                                           \
  GAME_CLASS_ATTACK_BUILTINS(X)                                                                  \
  GAME_CLASS_SELECT_BUILTINS(X)                                                                  \
  GAME_CLASS_SLOT_BUILTINS(X)                                                                    \
  GAME_DEFENSE_BUILTINS(X)                                                                       \
  GAME_DEFENSES2_BUILTINS(X)                                                                     \
  GAME_EFFECTS_BUILTINS(X)                                                                       \
  GAME_ENEMY_BUILTINS(X)                                                                         \
  GAME_EXTRA_PLAYER_BUILTINS(X)                                                                  \
  GAME_FREEROAM_BUILTINS(X)                                                                      \
  GAME_RANGED_ENEMY_BUILTINS(X)                                                                  \
  GAME_HUD_BUILTINS(X)                                                                           \
  GAME_MENU_BUILTINS(X)                                                                          \
  GAME_PAUSE_BUILTINS(X)                                                                         \
  GAME_PLAYER_CONTROL_BUILTINS(X)                                                                \
  GAME_PROFILE_BUILTINS(X)                                                                       \
  GAME_RUR_RAVU_BUILTINS(X)                                                                      \
  GAME_SHOP_BUILTINS(X)                                                                          \
  GAME_SKILL_CLASS_BUILTINS(X)                                                                   \
  GAME_UNCALLED_ATTACK_BUILTINS(X)                                                               \
  GAME_UTILITY_BUILTINS(X)                                                                       \
  GAME_VAVU_RIDUDOR_BUILTINS(X)                                                                  \
  GAME_VEHICLE_BUILTINS(X)                                                                       \
  GAME_WINDBLOWN_BUILTINS(X)
// clang-format on

namespace game {

// Numbers the variables from 0 in list order: instance_create is 0, object_get_depth is 1,
// __global_object_depths is 2. The number is the variable's index in g_Variables and not the id
// the runtime gives it, which is looked up by name. The enum is scoped because the list holds
// names as short as x, i and id, which would otherwise fill the namespace and clash with locals
// and parameters. kCount follows the last name and so equals the number of variables; ResolveNames
// passes it as the length of the table.
enum class V : int {
// Turns one list entry into an enumerator. The comma belongs to the macro, so the last name is
// already separated from kCount and an empty feature list adds nothing, not even a stray comma. A
// C++ keyword cannot be an enumerator, which is why such a variable is listed as goto_: routines
// write V::goto_, while its cell in game/names.cpp carries the text "goto".
#define GAME_ENUM(n) n,
  // The feature lists named inside GAME_VARIABLES are expanded here, not where that macro is
  // defined, so their headers have to be included above this point. Adding or moving a name shifts
  // the number of each name after it. The table shifts along with it, since it is built from the
  // same list, but every source using these enumerators must be rebuilt together, and the numbers
  // are no good as ids in saved data.
  GAME_VARIABLES(GAME_ENUM)
#undef GAME_ENUM
  kCount
};
// The same scheme for builtins: string is 0, room_goto_next is 1. As a type apart from V, it makes
// the compiler reject a mix-up: Var(F::round) does not compile, since scoped enums do not convert
// to each other or to int by themselves. It also lets one name stand in both lists without a
// clash. Here kCount is the number of builtins, though ResolveNames walks the table itself and
// does not need it.
enum class F : int {
// GAME_ENUM is defined again because it was dropped after the variables. The list only mentions
// its parameter X, so the helper has to exist when the list is expanded and can go right after.
#define GAME_ENUM(n) n,
  // A feature without builtins of its own still has its line in the list if it defines an empty
  // macro: GAME_ACHIEVEMENTS_BUILTINS expands to nothing, so the enumerators of
  // GAME_ALLIED_BUILTINS follow directly on the shared ones.
  GAME_BUILTINS(GAME_ENUM)
#undef GAME_ENUM
  kCount
};

// Defined in game/names.cpp, one cell per enumerator of V and in the same order. Each cell starts
// as the variable's text and -1, and ResolveNames has to run against the loaded game before a
// routine uses it. The array is not const because resolving works on these cells in place. Its
// length is not part of this declaration, so sizeof and range-based loops do not work on it from
// here; int(V::kCount) gives the length.
extern bdl::VarCell g_Variables[];
// Cells for the builtins, in the order of F. ResolveNames resolves them one at a time, unlike the
// variables, so that it can tell which ones failed and go on with the rest: if just sleep and
// floor were absent, it would return false with both names in `missing`, joined by a comma and a
// space in table order. A cell that fails keeps its place, so the indexes of the others do not
// move.
extern bdl::BuiltinCell g_Builtins[];
// Only an array access: no lookup by name happens here, which keeps it cheap enough for each read
// and write of a variable. The index is not checked, and V::kCount lies one past the last cell, so
// it must not be passed. The reference is const because routines use the cells and leave filling
// them to ResolveNames. It points into a global array and therefore stays valid for the whole run.
BDL_INLINE const bdl::VarCell& Var(V v) { return g_Variables[int(v)]; }
// Hands out the cell whether or not the builtin was resolved. Naming an absent builtin is
// therefore harmless in itself, and the error described in game/game.h comes when the routine
// calls it. As with Var, F::kCount is not a valid argument.
BDL_INLINE const bdl::BuiltinCell& Fn(F f) { return g_Builtins[int(f)]; }

// The global object (`global`), which holds every game global.
BDL_INLINE CInstance* Global() { return bdl::GlobalObject(); }

// Constants as the game's code writes them.
BDL_INLINE bdl::Value Bool(bool b) {
  // Gives a value of the boolean kind, which the game tells apart from the reals 1.0 and 0.0. Use
  // it where a routine needs true or false as a value; SetGlobal with a bool goes through it as
  // well.
  bdl::Value v;
  // Has to come before the construct call. In the other order the value would be returned
  // undefined and the boolean lost. AssetRef keeps the same order.
  v.SetUndefined();
  v.ConstructFromBool(b);
  return v;
}
// An asset constant: a reference of the asset kind (REFTYPE_ROOM, ...) to the pinned index.
inline bdl::Value AssetRef(int32_t index, int32_t refType) {
  // Both parameters are int32_t, so swapping them compiles without complaint: the index comes
  // first, the kind second. Nothing here checks that an asset with that index exists.
  bdl::Value v;
  v.SetUndefined();
  // The kind is stored along with the index, because an index alone does not say which asset is
  // meant: room 3 and sprite 3 share the number 3. A plain real would lose that difference.
  v.ConstructRefTyped(index, refType);
  return v;
}

// Operators on two plain values (RValue) are the core's, whose owning result nothing releases;
// the game holds one side in a bdl::Value, whose operators are the routine layer's.
#define GAME_NO_PLAIN_OPERATOR(op, Result)                  \
  Result operator op(const RValue&, const RValue&) = delete; \
  Result operator op(const RValue&, double) = delete;        \
  Result operator op(double, const RValue&) = delete;        \
  Result operator op(const RValue&, int) = delete;           \
  Result operator op(int, const RValue&) = delete;
// Each use deletes five overloads: two plain values, and a plain value with a double or an int on
// either side. Deleting them, instead of leaving them out, is what stops the mistake: a deleted
// function still takes part in overload resolution, so for two RValues a and b, a + b fails to
// compile in this namespace and does not quietly reach the core's operator. Arithmetic is listed
// with RValue as its result and comparisons with bool. The macro brings its own semicolons, so
// none follows a use.
GAME_NO_PLAIN_OPERATOR(+, RValue)
GAME_NO_PLAIN_OPERATOR(-, RValue)
GAME_NO_PLAIN_OPERATOR(*, RValue)
GAME_NO_PLAIN_OPERATOR(/, RValue)
GAME_NO_PLAIN_OPERATOR(%, RValue)
GAME_NO_PLAIN_OPERATOR(<, bool)
GAME_NO_PLAIN_OPERATOR(<=, bool)
GAME_NO_PLAIN_OPERATOR(>, bool)
GAME_NO_PLAIN_OPERATOR(>=, bool)
GAME_NO_PLAIN_OPERATOR(==, bool)
GAME_NO_PLAIN_OPERATOR(!=, bool)
#undef GAME_NO_PLAIN_OPERATOR

// global.name = value
BDL_INLINE void SetGlobal(V v, const RValue& value) { bdl::SetVar(Global(), Var(v), value); }
// The argument's C++ type decides the kind that is stored: SetGlobal(V::money, 0.0) lands here and
// writes a real. A float is promoted to double and takes this overload too.
BDL_INLINE void SetGlobal(V v, double value) { bdl::SetVar(Global(), Var(v), value); }
// Wraps the bool first, so that the global receives a boolean and not a number: SetGlobal(V::mute,
// true) stores true, while 1.0 would store a real.
BDL_INLINE void SetGlobal(V v, bool value) { bdl::SetVar(Global(), Var(v), Bool(value)); }
// An int matches this overload exactly, so SetGlobal(V::rnd, 1) is refused with a clear error.
// Without it the call would fail as ambiguous, since int converts equally well to double and to
// bool. Types that promote to int, such as short and char, are refused as well. A count held in an
// int has to be written as double(n), a flag as n != 0.
inline void SetGlobal(V v, int value) = delete;  // write 1.0 or true: reals and booleans differ
// Returns a bdl::Value and not a plain RValue, so the result can be used directly as an operand:
// GetGlobal(V::kills) + 1.0 takes the routine layer's operator and not one of those deleted above.
// Like SetGlobal, it needs the cells resolved first.
BDL_INLINE bdl::Value GetGlobal(V v) { return bdl::GetVar(Global(), Var(v)); }

}  // namespace game
