// The game's scripts, called directly from other routines.
#pragma once
#include "runtime/code/routine_direct.h"

// Declares the scripts under one calling convention, so that any routine including this header can
// call a script by its bdl_Script_ name. A script's body receives the calling instance, the other
// instance, a result slot and the argument array, and returns the result slot by reference. The
// script files shown define that body and end with GAME_BINDER, which emits a second function
// storing the body in the global variable of the same name. One token therefore has to agree in
// the declaration, the definition, the binder and the V enumeration. A declaration must come
// before its binder, because the binder refers to the body.
#define GAME_SCRIPT(name) \
  RValue& bdl_Script_##name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv)
// A script with a direct entry for calls from routines (see bdl::DirectScript), whose body reads
// its first `arity` arguments.
#define GAME_DIRECT_SCRIPT(name, arity) BDL_DECLARE_DIRECT_SCRIPT(bdl_Script_##name, arity)

// Callers pass x, y and the object, in that order, and use the returned instance to set fields on
// what was made, as scr_xpfromenemy does with its display. Both enemy choosers also store it in
// their own variable i, so the next creation by the same caller replaces what i holds.
GAME_DIRECT_SCRIPT(instance_create, 3);
GAME_DIRECT_SCRIPT(object_get_depth, 1);
GAME_DIRECT_SCRIPT(__global_object_depths, 1);
GAME_DIRECT_SCRIPT(__init_action, 1);
GAME_DIRECT_SCRIPT(__init_global, 1);
GAME_DIRECT_SCRIPT(scr_difficultyStatsApply, 1);
// The caller must hold x, y and maxenemies. The result is 0 when a cap stops the call; a call that
// runs to the end leaves result as it was passed in. One call can create several enemies, since
// the kinds are drawn one after another. L.E.O. and the Necro Master have no cap check between
// them, so with req 10 and spawned 9 both can succeed and leave spawned at 11.
GAME_DIRECT_SCRIPT(scr_spawnememyGOOD, 1);
// Because it leaves spawned alone, its enemies don't bring scr_spawnememyGOOD closer to the req
// cap. The vehicle's odds improve with rnd: at 20 the draw is over 83000 - 60000 = 23000, one
// chance in 23001, and from 25 on the floor of 10000 holds. A lucky draw still creates nothing
// when no player is found to face.
GAME_DIRECT_SCRIPT(scr_spawnememy, 1);
// Must run with the new enemy as self, which is why PlaceLast enters the instance in i before
// calling it. The jump comes before the test, so even an enemy created far from the players moves
// at least once. Only the distance to the players ends the loop, not the room's bounds: in a room
// 1000 wide each jump is 1300 long and can end outside it.
GAME_DIRECT_SCRIPT(scr_spawntheorum, 1);
GAME_DIRECT_SCRIPT(scr_xpfromenemy, 1);
GAME_DIRECT_SCRIPT(scr_essenceFromEnemy, 1);
// With a moneybonus of 1 and a spawnspeed of 1, a base of 100 pays 100 * 1 * 0.25 * 2 = 50. At
// spawnspeed 2 the multiplier becomes 1 + 1 * 0.2 = 1.2 and the pay 60. Tax is not withheld: money
// receives the full 60, and at a taxRate of 0.1 owedTax grows by 6 beside it.
GAME_DIRECT_SCRIPT(scr_money_drop, 1);
GAME_DIRECT_SCRIPT(scr_getGold, 1);
GAME_DIRECT_SCRIPT(scr_addEnemyDeathCount, 1);
GAME_DIRECT_SCRIPT(scr_dropEssence, 2);
// The base is compared with each whole number from 1 to 7, so any other value matches nothing and
// the current room stays.
GAME_DIRECT_SCRIPT(scr_survivalroom, 1);
// The caller decides whether a level is due, as the body never compares xp with maxxp. Each call
// grants one level and carries the surplus over: with 2 players at level 3, maxxp 90 and xp 100,
// the call leaves level 4, xp 10 and maxxp 4 * 4 * 5 * 2 = 160. The subtraction has to come before
// maxxp is overwritten, or the new price would be charged.
GAME_DIRECT_SCRIPT(scr_levelup, 1);
GAME_DIRECT_SCRIPT(scr_levelup_perks, 1);
GAME_DIRECT_SCRIPT(scr_addcommas, 3);
GAME_DIRECT_SCRIPT(draw_text_shadow, 6);
GAME_DIRECT_SCRIPT(draw_text_shadow_ext, 8);
GAME_DIRECT_SCRIPT(draw_text_outlined, 5);
// Overwrites the caller's c1 with 0 on each call, unlike the three sized variants below, which
// pass the outline colour straight to DrawOutlined.
GAME_DIRECT_SCRIPT(scr_outline_text, 3);
// The scale is the fifth argument and the fourth is skipped, so a call must still fill the fourth
// place.
GAME_DIRECT_SCRIPT(scr_outline_text_size, 5);
// Keeps the scale in fifth place, as scr_outline_text_size does, and adds the text colour as the
// sixth.
GAME_DIRECT_SCRIPT(scr_outline_text_size_rainbow, 6);
// The order differs from the two variants above: here the scale is the fourth argument, followed
// by the outline and then the text colour. A call moved over from one of them would have its scale
// read as the outline colour. The arity is 6, yet argc is tested for the last two, so a call with
// four arguments is valid and draws black on black.
GAME_DIRECT_SCRIPT(scr_outline_text_size_dd, 6);
// The playing voice is stopped before the new one starts; in the opposite order the stop would
// silence the new voice too.
GAME_DIRECT_SCRIPT(scr_hurtsound, 1);
GAME_DIRECT_SCRIPT(draw_partial_circle_outline, 7);
GAME_DIRECT_SCRIPT(scr_achievement, 1);
// The stop comes before the mute test, so a muted call still silences everything, and a repeated
// call starts the music afresh. An arity of 1 doesn't mean that an argument is needed: this body
// reads none, nor do those of scr_knockback, scr_levelup and scr_survivalroom.
GAME_DIRECT_SCRIPT(scr_music, 1);
GAME_DIRECT_SCRIPT(__background_get, 2);
GAME_DIRECT_SCRIPT(__background_set, 3);
GAME_DIRECT_SCRIPT(__background_get_element, 1);
// The internal forms take one argument more than their namesakes, 3 against 2 here and 4 against 3
// for the set pair, so an argument list can't be passed from one to the other unchanged.
GAME_DIRECT_SCRIPT(__background_get_internal, 3);
GAME_DIRECT_SCRIPT(__background_set_internal, 4);
// Declared without a direct entry, unlike its neighbours, so no argument count is stated here.
GAME_SCRIPT(__background_set_element);
// Player objects: knockback, regeneration, held items, the hit flash and the class steps.
GAME_DIRECT_SCRIPT(scr_knockback, 1);
// Meant to be called once per step, since each call takes 1 off regen_cooldown. With a maximum of
// 200 and level 3, a tick restores 200 * 3 * 2 / 100 = 12. At level 0 the tick restores nothing
// but still restarts the 300-step wait. The final clamp matters when something else has pushed the
// cooldown above 300.
GAME_DIRECT_SCRIPT(scr_regen, 1);
// A full shield of 100 at rate 2 gains 100 * 2 * 2 / 400 = 1 per tick. From a cooldown of 20, a
// shield with charge left ticks after 20 calls and an empty one after 40, because it counts down
// by 0.5.
GAME_DIRECT_SCRIPT(scr_regenShield, 1);
// The price is chosen from the charges held before the purchase. Holding 2 makes it 130, so 150
// essence buys the third charge and leaves 20. If specialsMax is 3, the last step then clears
// those 20 as well, so nothing is saved up while the caller is full.
GAME_DIRECT_SCRIPT(scr_specialRegen, 1);
GAME_DIRECT_SCRIPT(scr_holdingitem, 1);
GAME_DIRECT_SCRIPT(scr_draw_gun_in_hand, 7);
GAME_DIRECT_SCRIPT(scr_holdingshield, 1);
GAME_DIRECT_SCRIPT(scr_draw_shield_in_hand, 1);
GAME_DIRECT_SCRIPT(scr_hitFlash, 1);
GAME_DIRECT_SCRIPT(scr_dcalc, 1);
GAME_DIRECT_SCRIPT(d3d_set_fog, 4);
GAME_DIRECT_SCRIPT(scr_checkforMed, 1);
// The body hands result back untouched, so a caller reads whatever it put there beforehand. The
// same holds for scr_ronTrail, scr_objectCam, scr_zuvudo_body, scr_player_bodyparts and
// scr_item_drop_formula.
GAME_DIRECT_SCRIPT(scr_shoot, 1);
GAME_DIRECT_SCRIPT(scr_draw_playerstats, 3);
// Declared with one argument fewer than scr_draw_playerstats, so the two can't be exchanged by
// changing the name alone.
GAME_DIRECT_SCRIPT(scr_draw_playerstatsOLD, 2);
GAME_DIRECT_SCRIPT(scr_draw_lightning, 7);
GAME_DIRECT_SCRIPT(scr_ronTrail, 1);
GAME_DIRECT_SCRIPT(scr_sharp_1, 1);
GAME_DIRECT_SCRIPT(scr_rad_1, 1);
GAME_DIRECT_SCRIPT(scr_demo_1, 1);
GAME_DIRECT_SCRIPT(scr_marks_1, 1);
GAME_DIRECT_SCRIPT(scr_medic_1, 1);
GAME_DIRECT_SCRIPT(scr_sniper_1, 1);
GAME_DIRECT_SCRIPT(scr_swordfighter_1, 1);
GAME_DIRECT_SCRIPT(scr_magicboi_1, 1);
GAME_DIRECT_SCRIPT(scr_sparrow_1, 1);
GAME_DIRECT_SCRIPT(scr_ninja_1, 1);

// The camera system (its interface scripts and the game's camera scripts).
GAME_SCRIPT(uc_get_aspect_ratio);
GAME_SCRIPT(uc_get_bars_acceleration);
GAME_SCRIPT(uc_get_bars_color);
GAME_SCRIPT(uc_get_bars_enabled);
GAME_SCRIPT(uc_get_bars_percentage);
GAME_SCRIPT(uc_get_debug_mode);
GAME_SCRIPT(uc_get_flash_alpha);
GAME_SCRIPT(uc_get_hit_recovery);
GAME_SCRIPT(uc_get_mouse_borders_acceleration);
GAME_SCRIPT(uc_get_mouse_borders_maxspeed);
GAME_SCRIPT(uc_get_mouse_borders_size);
GAME_SCRIPT(uc_get_mouse_drag_acceleration);
GAME_SCRIPT(uc_get_mouse_drag_button);
GAME_SCRIPT(uc_get_mouse_shooter_acceleration);
GAME_SCRIPT(uc_get_mouse_shooter_percentage);
GAME_SCRIPT(uc_get_object_borders_acceleration);
GAME_SCRIPT(uc_get_object_borders_horizontal_size);
GAME_SCRIPT(uc_get_object_borders_vertical_size);
GAME_SCRIPT(uc_get_object_following_acceleration);
GAME_SCRIPT(uc_get_port_height);
GAME_SCRIPT(uc_get_port_width);
GAME_SCRIPT(uc_get_room_bounds_enabled);
GAME_SCRIPT(uc_get_scale_relative_to_mouse_enabled);
GAME_SCRIPT(uc_get_static_acceleration);
GAME_SCRIPT(uc_get_target_x);
GAME_SCRIPT(uc_get_target_y);
GAME_SCRIPT(uc_get_view_auto_scale_enabled);
GAME_SCRIPT(uc_get_view_inclination);
GAME_SCRIPT(uc_get_view_scale);
GAME_SCRIPT(uc_get_view_scale_acceleration);
GAME_SCRIPT(uc_get_view_x);
GAME_SCRIPT(uc_get_view_y);
GAME_SCRIPT(uc_get_mode);
GAME_SCRIPT(uc_get_view_width);
GAME_SCRIPT(uc_get_view_height);
GAME_SCRIPT(uc_get_shake_intensity);
GAME_SCRIPT(uc_get_shake_acceleration);
GAME_SCRIPT(uc_get_flash_color);
GAME_SCRIPT(uc_get_view_inclination_acceleration);
GAME_SCRIPT(uc_get_view_auto_scale_factor);
GAME_SCRIPT(uc_get_x);
GAME_SCRIPT(uc_get_y);
GAME_SCRIPT(uc_get_flash_speed);
GAME_DIRECT_SCRIPT(uc_error_message, 1);
GAME_SCRIPT(uc_time);
GAME_DIRECT_SCRIPT(uc_set_mode, 1);
GAME_SCRIPT(uc_get_mode_name);
GAME_DIRECT_SCRIPT(uc_init_static, 1);
GAME_DIRECT_SCRIPT(uc_init_mouse_borders, 3);
GAME_DIRECT_SCRIPT(uc_init_mouse_drag, 1);
GAME_DIRECT_SCRIPT(uc_set_mouse_drag_button, 1);
GAME_DIRECT_SCRIPT(uc_init_object_following, 1);
GAME_DIRECT_SCRIPT(uc_init_object_borders, 3);
GAME_DIRECT_SCRIPT(uc_init_mouse_shooter, 2);
GAME_SCRIPT(uc_macros);
GAME_DIRECT_SCRIPT(uc_set_target_x, 1);
GAME_DIRECT_SCRIPT(uc_set_target_y, 1);
GAME_DIRECT_SCRIPT(uc_set_x, 1);
GAME_DIRECT_SCRIPT(uc_set_y, 1);
GAME_DIRECT_SCRIPT(uc_set_target_position, 2);
GAME_DIRECT_SCRIPT(uc_set_position, 2);
GAME_DIRECT_SCRIPT(uc_set_instance_following_list, 1);
GAME_DIRECT_SCRIPT(uc_add_instance_following_list, 1);
GAME_DIRECT_SCRIPT(uc_delete_instance_following_list, 1);
GAME_DIRECT_SCRIPT(uc_get_instance_following_list, 1);
// These four setters have no direct entry, while the ones around them do; keep the macro in step
// with the definition when changing either.
GAME_SCRIPT(uc_enable_room_bounds_enabled);
GAME_SCRIPT(uc_set_debug_mode);
GAME_SCRIPT(uc_set_scale_relative_to_mouse_enabled);
GAME_SCRIPT(uc_window_center);
GAME_DIRECT_SCRIPT(uc_set_view_size, 2);
GAME_DIRECT_SCRIPT(uc_set_view_inclination, 2);
GAME_DIRECT_SCRIPT(uc_set_view_scale, 2);
GAME_DIRECT_SCRIPT(uc_set_auto_scale_enabled, 2);
GAME_DIRECT_SCRIPT(uc_set_window_size, 2);
GAME_DIRECT_SCRIPT(uc_fixed_lerp, 3);
GAME_DIRECT_SCRIPT(uc_wrap, 3);
GAME_DIRECT_SCRIPT(uc_shake, 2);
GAME_DIRECT_SCRIPT(uc_flash, 3);
GAME_DIRECT_SCRIPT(uc_hit, 3);
GAME_DIRECT_SCRIPT(uc_set_hit_recovery, 1);
GAME_DIRECT_SCRIPT(uc_bars, 4);
GAME_DIRECT_SCRIPT(uc_wave, 4);
GAME_SCRIPT(scr_objectCam);
GAME_SCRIPT(scr_camera_control);
GAME_SCRIPT(scr_GUI_Size);
GAME_SCRIPT(scr_set_resolution);
// The older view-camera scripts and camera-target script (nothing in play calls them).
GAME_SCRIPT(scr_p1cam);
GAME_SCRIPT(scr_p1camsingle);
GAME_SCRIPT(scr_camdist);
GAME_SCRIPT(scr_distancecalc);
GAME_SCRIPT(scr_zoomcam);
GAME_SCRIPT(scr_camzoombyplayers);
GAME_SCRIPT(scr_camlogic);

// The binder of a script: global `name` = a method value of the script bound to the global object.
#define GAME_BINDER(name)                                                                               \
  RValue& bdl_GlobalScript_##name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) { \
    BDL_SCRIPT("bdl_GlobalScript_" #name, 0);                                                           \
    ::bdl::BindGlobalScript(self, ::game::Var(::game::V::name), bdl_Script_##name);                     \
    return result;                                                                                      \
  }

// The shared player scripts.
GAME_DIRECT_SCRIPT(scr_player_initialize, 1);
GAME_DIRECT_SCRIPT(scr_shieldIni, 1);
GAME_DIRECT_SCRIPT(scr_gun_initialize, 1);
GAME_DIRECT_SCRIPT(scr_powerup_check, 1);
GAME_DIRECT_SCRIPT(scr_player_macro, 1);
GAME_DIRECT_SCRIPT(scr_death_macros, 1);
GAME_DIRECT_SCRIPT(scr_movement, 1);
GAME_DIRECT_SCRIPT(scr_movement2, 1);
GAME_DIRECT_SCRIPT(scr_movement3, 1);
GAME_DIRECT_SCRIPT(scr_movement4, 1);
GAME_DIRECT_SCRIPT(scr_movement_forall, 1);
GAME_DIRECT_SCRIPT(scr_movement_test, 1);
GAME_DIRECT_SCRIPT(scr_dash, 1);
GAME_DIRECT_SCRIPT(scr_dashimpact, 1);
GAME_SCRIPT(scr_enemyCatMove);
GAME_DIRECT_SCRIPT(scr_dodgeRoll, 1);
GAME_DIRECT_SCRIPT(scr_playerBlocking, 2);
GAME_DIRECT_SCRIPT(scr_guard, 1);
GAME_DIRECT_SCRIPT(scr_regenGuard, 1);
GAME_DIRECT_SCRIPT(scr_checkshield, 1);
GAME_DIRECT_SCRIPT(scr_checkdeath, 1);
GAME_DIRECT_SCRIPT(scr_death, 1);
GAME_DIRECT_SCRIPT(scr_playerDeathLogic, 2);
GAME_DIRECT_SCRIPT(scr_hitplayer, 1);
GAME_DIRECT_SCRIPT(scr_hitplayer2, 1);
GAME_DIRECT_SCRIPT(scr_hitplayer3, 1);
GAME_DIRECT_SCRIPT(scr_hitplayer4, 1);
GAME_DIRECT_SCRIPT(scr_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_zuvudo_body, 1);
GAME_DIRECT_SCRIPT(scr_player_bodyparts, 1);
GAME_DIRECT_SCRIPT(scr_akbahboom, 1);
GAME_DIRECT_SCRIPT(scr_dust, 1);
GAME_DIRECT_SCRIPT(scr_charge_part, 1);
GAME_DIRECT_SCRIPT(scr_shakydraw, 5);
GAME_DIRECT_SCRIPT(scr_grass_animation, 1);
GAME_DIRECT_SCRIPT(draw_trail, 6);
GAME_DIRECT_SCRIPT(trail_init, 1);
GAME_DIRECT_SCRIPT(trail_calculate, 1);
GAME_DIRECT_SCRIPT(draw_trail_ext, 5);
GAME_DIRECT_SCRIPT(trail_destroy, 1);
GAME_DIRECT_SCRIPT(scr_bullettrailcreate, 1);

// The enemy units: statistics, the zombie, body collision, fire, and the hit-flash, layering,
// fade and death-number helpers.
GAME_DIRECT_SCRIPT(scr_enemy_ini, 1);
GAME_DIRECT_SCRIPT(scr_BasicCollision_init, 1);
GAME_DIRECT_SCRIPT(scr_offset, 1);
GAME_DIRECT_SCRIPT(scr_defense, 1);
GAME_DIRECT_SCRIPT(scr_enemy_macro, 1);
GAME_DIRECT_SCRIPT(scr_enemy_ai, 1);
GAME_DIRECT_SCRIPT(scr_enemy_chase, 1);
GAME_DIRECT_SCRIPT(scr_enemybite, 1);
GAME_DIRECT_SCRIPT(scr_enemy_ai_wander, 1);
GAME_DIRECT_SCRIPT(scr_enemy_sprite, 1);
GAME_DIRECT_SCRIPT(scr_BasicCollision, 1);
GAME_DIRECT_SCRIPT(scr_hitByFireObject, 1);
// The caller's object and spacing are written even when no instance exists and depth stays as it
// was. A larger depth is drawn further back. With the nearest instance at y 200 and depth 50, a
// spacing of 10 and the caller at y 205, 210 > 205 puts the caller at depth 51, behind it. At y
// 210 the two are equal, the test fails and the caller goes to 49, in front.
GAME_DIRECT_SCRIPT(scr_sprite_layering, 2);
GAME_DIRECT_SCRIPT(scr_deathdamage, 1);
GAME_DIRECT_SCRIPT(scr_fade, 3);
GAME_DIRECT_SCRIPT(scr_zuvudo_bodyparts, 1);
GAME_DIRECT_SCRIPT(scr_archerai, 1);
GAME_DIRECT_SCRIPT(scr_archershoot, 1);
GAME_DIRECT_SCRIPT(scr_archer_chase, 1);
GAME_DIRECT_SCRIPT(scr_shieldbot_ai, 1);
GAME_DIRECT_SCRIPT(scr_bomberai, 1);
GAME_DIRECT_SCRIPT(scr_bomberthrow, 1);
GAME_DIRECT_SCRIPT(scr_bomber_chase, 1);
GAME_DIRECT_SCRIPT(scr_archer_bodyparts, 1);
GAME_DIRECT_SCRIPT(scr_bomber_bodyparts, 1);
GAME_DIRECT_SCRIPT(scr_item_drop_formula, 1);
// Nine is the highest arity declared here, and arguments are matched by position alone, so check
// the order against the body when adding a call.
GAME_DIRECT_SCRIPT(scr_bulletini, 9);
GAME_DIRECT_SCRIPT(scr_homing, 1);
GAME_DIRECT_SCRIPT(scr_proj_disperse, 1);
GAME_DIRECT_SCRIPT(scr_gun1, 1);
GAME_DIRECT_SCRIPT(scr_gun2, 1);
GAME_DIRECT_SCRIPT(scr_gun3, 1);
GAME_DIRECT_SCRIPT(scr_gun4, 1);
GAME_DIRECT_SCRIPT(scr_gun5, 1);
GAME_DIRECT_SCRIPT(scr_gun6, 1);
GAME_DIRECT_SCRIPT(scr_gun7, 1);
GAME_DIRECT_SCRIPT(scr_gun8, 1);
GAME_DIRECT_SCRIPT(scr_gun9, 1);
GAME_DIRECT_SCRIPT(scr_gun10, 1);
GAME_DIRECT_SCRIPT(scr_sharpspecial0, 1);
GAME_DIRECT_SCRIPT(scr_sharpspecial1, 1);
GAME_DIRECT_SCRIPT(scr_sharpspecial2, 1);
GAME_DIRECT_SCRIPT(scr_sharpspecial3, 1);
GAME_DIRECT_SCRIPT(scr_sharpspecial4, 1);

// Dodize's class steps and shooting scripts of slots 2 to 4 and of the slot-independent player.
GAME_DIRECT_SCRIPT(scr_sharp_2, 1);
GAME_DIRECT_SCRIPT(scr_sharp_3, 1);
GAME_DIRECT_SCRIPT(scr_sharp_4, 1);
GAME_DIRECT_SCRIPT(scr_sharp_forall, 1);
GAME_DIRECT_SCRIPT(scr_shoot2, 1);
GAME_DIRECT_SCRIPT(scr_shoot3, 1);
GAME_DIRECT_SCRIPT(scr_shoot4, 1);
GAME_DIRECT_SCRIPT(scr_dodize_shoot, 1);

// The class steps of slots 2 to 4 of Snipe, Doz and Vavu & Ridudor, a class a block.
GAME_DIRECT_SCRIPT(scr_sniper_2, 1);
GAME_DIRECT_SCRIPT(scr_sniper_3, 1);
GAME_DIRECT_SCRIPT(scr_sniper_4, 1);

GAME_DIRECT_SCRIPT(scr_magicboi_2, 1);
GAME_DIRECT_SCRIPT(scr_magicboi_3, 1);
GAME_DIRECT_SCRIPT(scr_magicboi_4, 1);

GAME_DIRECT_SCRIPT(scr_sparrow_2, 1);
GAME_DIRECT_SCRIPT(scr_sparrow_3, 1);
GAME_DIRECT_SCRIPT(scr_sparrow_4, 1);

// The blast classes: Rodez's and Rez's step and attack scripts, the drones, the rocket the
// second drone fires.
GAME_DIRECT_SCRIPT(scr_rad_2, 1);
GAME_DIRECT_SCRIPT(scr_rad_3, 1);
GAME_DIRECT_SCRIPT(scr_rad_4, 1);
GAME_DIRECT_SCRIPT(scr_rad_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_det_countdown, 1);
GAME_DIRECT_SCRIPT(scr_det, 1);
GAME_DIRECT_SCRIPT(scr_det2, 1);
GAME_DIRECT_SCRIPT(scr_det3, 1);
GAME_DIRECT_SCRIPT(scr_det4, 1);
GAME_DIRECT_SCRIPT(scr_smokeshoot, 1);
GAME_DIRECT_SCRIPT(scr_rad_det, 1);
GAME_DIRECT_SCRIPT(scr_drone, 1);
GAME_DIRECT_SCRIPT(scr_dronestats1, 1);
GAME_DIRECT_SCRIPT(scr_dronestats2, 1);
GAME_DIRECT_SCRIPT(scr_dronestats3, 1);
GAME_DIRECT_SCRIPT(scr_droneai, 1);
GAME_DIRECT_SCRIPT(scr_droneai2, 1);
GAME_DIRECT_SCRIPT(scr_droneai3, 1);
GAME_DIRECT_SCRIPT(scr_rocket8, 1);
GAME_DIRECT_SCRIPT(scr_demo_2, 1);
GAME_DIRECT_SCRIPT(scr_demo_3, 1);
GAME_DIRECT_SCRIPT(scr_demo_4, 1);
GAME_DIRECT_SCRIPT(scr_demo_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_demo_shoot, 1);
GAME_DIRECT_SCRIPT(scr_demo_shoot2, 1);
GAME_DIRECT_SCRIPT(scr_demo_shoot3, 1);
GAME_DIRECT_SCRIPT(scr_demo_shoot4, 1);
GAME_DIRECT_SCRIPT(scr_demothrow, 1);
GAME_DIRECT_SCRIPT(scr_place_mine, 1);
GAME_DIRECT_SCRIPT(scr_demo_special, 1);
// Rur's and S. Ravu's kits.
GAME_DIRECT_SCRIPT(scr_medic_2, 1);
GAME_DIRECT_SCRIPT(scr_medic_3, 1);
GAME_DIRECT_SCRIPT(scr_medic_4, 1);
GAME_DIRECT_SCRIPT(scr_medic_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_medic_shoot, 1);
GAME_DIRECT_SCRIPT(scr_medic_shoot2, 1);
GAME_DIRECT_SCRIPT(scr_medic_shoot3, 1);
GAME_DIRECT_SCRIPT(scr_medic_shoot4, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw2, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw3, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw4, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw5, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw6, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw7, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw8, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw9, 1);
GAME_DIRECT_SCRIPT(scr_medic_throw10, 1);
GAME_DIRECT_SCRIPT(scr_medicbomb, 1);
GAME_DIRECT_SCRIPT(scr_medic_shot, 1);
GAME_DIRECT_SCRIPT(scr_swordfighter_2, 1);
GAME_DIRECT_SCRIPT(scr_swordfighter_3, 1);
GAME_DIRECT_SCRIPT(scr_swordfighter_4, 1);
GAME_DIRECT_SCRIPT(scr_sword_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_swordfighter_stab, 1);
GAME_DIRECT_SCRIPT(scr_swordfighter_stab2, 1);
GAME_DIRECT_SCRIPT(scr_swordfighter_stab3, 1);
GAME_DIRECT_SCRIPT(scr_swordfighter_stab4, 1);
GAME_DIRECT_SCRIPT(scr_swordfighter_shot, 1);
GAME_DIRECT_SCRIPT(scr_swordcounter, 1);
GAME_DIRECT_SCRIPT(scr_sword_sprites, 1);
GAME_DIRECT_SCRIPT(scr_sward_special, 1);
GAME_DIRECT_SCRIPT(scr_swardspin_fire, 1);
GAME_DIRECT_SCRIPT(scr_swordspin, 1);
// Doz's bolt, also the free-roam wand's.
GAME_DIRECT_SCRIPT(scr_shoot_bolt, 1);
GAME_DIRECT_SCRIPT(scr_emp, 1);
// Zivud's kit: the class steps, the bow, the arrows, the arrow rain, the boomerangs and the shields.
GAME_DIRECT_SCRIPT(scr_marks_2, 1);
GAME_DIRECT_SCRIPT(scr_marks_3, 1);
GAME_DIRECT_SCRIPT(scr_marks_4, 1);
GAME_DIRECT_SCRIPT(scr_marks_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_marks_shoot, 1);
GAME_DIRECT_SCRIPT(scr_marks_shoot2, 1);
GAME_DIRECT_SCRIPT(scr_marks_shoot3, 1);
GAME_DIRECT_SCRIPT(scr_marks_shoot4, 1);
GAME_DIRECT_SCRIPT(scr_calcFireOdds, 1);
GAME_DIRECT_SCRIPT(scr_charge, 1);
GAME_DIRECT_SCRIPT(scr_arrow_arked, 1);
GAME_DIRECT_SCRIPT(scr_arrow1, 1);
GAME_DIRECT_SCRIPT(scr_zivud_special, 1);
GAME_DIRECT_SCRIPT(scr_marks_shield, 1);
GAME_DIRECT_SCRIPT(scr_marks_special, 1);
GAME_DIRECT_SCRIPT(scr_boomerang1, 1);
GAME_DIRECT_SCRIPT(scr_shield_death, 1);
GAME_DIRECT_SCRIPT(scr_shield_death1, 1);
GAME_DIRECT_SCRIPT(scr_bshieldthrow, 1);
// The downed body: its per-slot steps, revives, shot, movement and sprites.
GAME_SCRIPT(scr_dead_1);
// The scripts of this group are declared in the plain form, so the number of arguments each one
// reads has to be taken from its body.
GAME_SCRIPT(scr_dead_2);
GAME_SCRIPT(scr_dead_3);
GAME_SCRIPT(scr_dead_4);
GAME_SCRIPT(scr_dead_revive);
GAME_SCRIPT(scr_dead_revive2);
GAME_SCRIPT(scr_dead_revive3);
GAME_SCRIPT(scr_dead_revive4);
GAME_SCRIPT(scr_rodez_dead_revive);
GAME_SCRIPT(scr_rodez_dead_revive2);
GAME_SCRIPT(scr_rodez_dead_revive3);
GAME_SCRIPT(scr_rodez_dead_revive4);
GAME_SCRIPT(scr_deadshot);
GAME_SCRIPT(scr_dead_movement);
GAME_SCRIPT(scr_dead_movement2);
GAME_SCRIPT(scr_dead_movement3);
GAME_SCRIPT(scr_dead_movement4);
GAME_SCRIPT(scr_rodez_dead_movement);
GAME_SCRIPT(scr_dead_sprite_control);
GAME_SCRIPT(scr_rodez_dead_sprite_control);
GAME_SCRIPT(scr_dodize_dead_sprite_control);
GAME_SCRIPT(scr_zivud_dead_sprite_control);

// Vavu & Ridudor's kit.
GAME_DIRECT_SCRIPT(scr_sparrow_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_sparrow_shoot_1, 1);
GAME_DIRECT_SCRIPT(scr_sparrow_shoot_2, 1);
GAME_DIRECT_SCRIPT(scr_sparrow_shoot_3, 1);
GAME_DIRECT_SCRIPT(scr_sparrow_shoot_4, 1);
GAME_DIRECT_SCRIPT(scr_flintlock, 1);
GAME_DIRECT_SCRIPT(scr_cutlass, 1);
GAME_DIRECT_SCRIPT(scr_cannonball, 1);
GAME_DIRECT_SCRIPT(scr_sparrow_special, 1);
// Has an arity of 2 against 1 for scr_sparrow_special, so calls can't be switched between them by
// name alone.
GAME_DIRECT_SCRIPT(scr_sparrow_specialOLD, 2);

// Doz's, Snipe's and Quest's kits: the attack and special scripts, the bolt, the bubble and its
// rings, the rifle, the burst, the fire bottle and the throwing stars.
GAME_DIRECT_SCRIPT(scr_magic_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_mage_shoot_1, 1);
GAME_DIRECT_SCRIPT(scr_mage_shoot_2, 1);
GAME_DIRECT_SCRIPT(scr_mage_shoot_3, 1);
GAME_DIRECT_SCRIPT(scr_mage_shoot_4, 1);
GAME_DIRECT_SCRIPT(scr_mage_special, 1);
GAME_DIRECT_SCRIPT(scr_mageShieldAn, 1);
GAME_DIRECT_SCRIPT(scr_shoot_lightning, 1);
GAME_DIRECT_SCRIPT(scr_sniper_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_sniper_shoot, 1);
GAME_DIRECT_SCRIPT(scr_sniper_shoot2, 1);
GAME_DIRECT_SCRIPT(scr_sniper_shoot3, 1);
GAME_DIRECT_SCRIPT(scr_sniper_shoot4, 1);
GAME_DIRECT_SCRIPT(scr_sniper_shot, 1);
GAME_DIRECT_SCRIPT(scr_sniper_damage, 1);
GAME_DIRECT_SCRIPT(scr_sniper_special, 1);
GAME_DIRECT_SCRIPT(scr_snipe_special, 1);
GAME_DIRECT_SCRIPT(scr_molitov, 1);
GAME_DIRECT_SCRIPT(scr_ninja_throw, 1);
GAME_DIRECT_SCRIPT(scr_ninjastar, 1);
GAME_DIRECT_SCRIPT(scr_ninja_sprite_control, 1);
