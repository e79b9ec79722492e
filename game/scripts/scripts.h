// The game's scripts, called directly from other routines.
#pragma once
#include "runtime/code/routine.h"

#define GAME_SCRIPT(name) \
  RValue& bdl_Script_##name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv)

GAME_SCRIPT(instance_create);
GAME_SCRIPT(object_get_depth);
GAME_SCRIPT(__global_object_depths);
GAME_SCRIPT(__init_action);
GAME_SCRIPT(__init_global);
GAME_SCRIPT(scr_difficultyStatsApply);
GAME_SCRIPT(scr_spawnememyGOOD);
GAME_SCRIPT(scr_spawntheorum);
GAME_SCRIPT(scr_xpfromenemy);
GAME_SCRIPT(scr_essenceFromEnemy);
GAME_SCRIPT(scr_money_drop);
GAME_SCRIPT(scr_getGold);
GAME_SCRIPT(scr_addEnemyDeathCount);
GAME_SCRIPT(scr_dropEssence);
GAME_SCRIPT(scr_survivalroom);
GAME_SCRIPT(scr_levelup);
GAME_SCRIPT(scr_levelup_perks);
GAME_SCRIPT(scr_addcommas);
GAME_SCRIPT(draw_text_shadow);
GAME_SCRIPT(draw_text_shadow_ext);
GAME_SCRIPT(draw_text_outlined);
GAME_SCRIPT(scr_outline_text);
GAME_SCRIPT(scr_outline_text_size);
GAME_SCRIPT(scr_outline_text_size_rainbow);
GAME_SCRIPT(scr_outline_text_size_dd);
GAME_SCRIPT(scr_hurtsound);
GAME_SCRIPT(draw_partial_circle_outline);
GAME_SCRIPT(scr_achievement);
GAME_SCRIPT(scr_music);
GAME_SCRIPT(__background_get);
GAME_SCRIPT(__background_set);
GAME_SCRIPT(__background_get_element);
GAME_SCRIPT(__background_get_internal);
GAME_SCRIPT(__background_set_internal);
GAME_SCRIPT(__background_set_element);
// Player objects: knockback, regeneration, held items, the hit flash and the class steps.
GAME_SCRIPT(scr_knockback);
GAME_SCRIPT(scr_regen);
GAME_SCRIPT(scr_regenShield);
GAME_SCRIPT(scr_specialRegen);
GAME_SCRIPT(scr_holdingitem);
GAME_SCRIPT(scr_draw_gun_in_hand);
GAME_SCRIPT(scr_holdingshield);
GAME_SCRIPT(scr_draw_shield_in_hand);
GAME_SCRIPT(scr_hitFlash);
GAME_SCRIPT(scr_dcalc);
GAME_SCRIPT(d3d_set_fog);
GAME_SCRIPT(scr_checkforMed);
GAME_SCRIPT(scr_shoot);
GAME_SCRIPT(scr_draw_playerstats);
GAME_SCRIPT(scr_draw_playerstatsOLD);
GAME_SCRIPT(scr_draw_lightning);
GAME_SCRIPT(scr_ronTrail);
GAME_SCRIPT(scr_sharp_1);
GAME_SCRIPT(scr_rad_1);
GAME_SCRIPT(scr_demo_1);
GAME_SCRIPT(scr_marks_1);
GAME_SCRIPT(scr_medic_1);
GAME_SCRIPT(scr_sniper_1);
GAME_SCRIPT(scr_swordfighter_1);
GAME_SCRIPT(scr_magicboi_1);
GAME_SCRIPT(scr_sparrow_1);
GAME_SCRIPT(scr_ninja_1);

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
GAME_SCRIPT(uc_error_message);
GAME_SCRIPT(uc_time);
GAME_SCRIPT(uc_set_mode);
GAME_SCRIPT(uc_get_mode_name);
GAME_SCRIPT(uc_init_static);
GAME_SCRIPT(uc_init_mouse_borders);
GAME_SCRIPT(uc_init_mouse_drag);
GAME_SCRIPT(uc_set_mouse_drag_button);
GAME_SCRIPT(uc_init_object_following);
GAME_SCRIPT(uc_init_object_borders);
GAME_SCRIPT(uc_init_mouse_shooter);
GAME_SCRIPT(uc_macros);
GAME_SCRIPT(uc_set_target_x);
GAME_SCRIPT(uc_set_target_y);
GAME_SCRIPT(uc_set_x);
GAME_SCRIPT(uc_set_y);
GAME_SCRIPT(uc_set_target_position);
GAME_SCRIPT(uc_set_position);
GAME_SCRIPT(uc_set_instance_following_list);
GAME_SCRIPT(uc_add_instance_following_list);
GAME_SCRIPT(uc_delete_instance_following_list);
GAME_SCRIPT(uc_get_instance_following_list);
GAME_SCRIPT(uc_enable_room_bounds_enabled);
GAME_SCRIPT(uc_set_debug_mode);
GAME_SCRIPT(uc_set_scale_relative_to_mouse_enabled);
GAME_SCRIPT(uc_window_center);
GAME_SCRIPT(uc_set_view_size);
GAME_SCRIPT(uc_set_view_inclination);
GAME_SCRIPT(uc_set_view_scale);
GAME_SCRIPT(uc_set_auto_scale_enabled);
GAME_SCRIPT(uc_set_window_size);
GAME_SCRIPT(uc_fixed_lerp);
GAME_SCRIPT(uc_wrap);
GAME_SCRIPT(scr_objectCam);
GAME_SCRIPT(scr_camera_control);
GAME_SCRIPT(scr_GUI_Size);
GAME_SCRIPT(scr_set_resolution);

// The binder of a script: global `name` = a method value of the script bound to the global object.
#define GAME_BINDER(name)                                                                               \
  RValue& bdl_GlobalScript_##name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) { \
    BDL_SCRIPT("bdl_GlobalScript_" #name, 0);                                                           \
    ::bdl::BindGlobalScript(self, ::game::Var(::game::V::name), bdl_Script_##name);                     \
    return result;                                                                                      \
  }

// The shared player scripts.
GAME_SCRIPT(scr_player_initialize);
GAME_SCRIPT(scr_shieldIni);
GAME_SCRIPT(scr_gun_initialize);
GAME_SCRIPT(scr_powerup_check);
GAME_SCRIPT(scr_player_macro);
GAME_SCRIPT(scr_death_macros);
GAME_SCRIPT(scr_movement);
GAME_SCRIPT(scr_movement2);
GAME_SCRIPT(scr_movement3);
GAME_SCRIPT(scr_movement4);
GAME_SCRIPT(scr_movement_forall);
GAME_SCRIPT(scr_movement_test);
GAME_SCRIPT(scr_dash);
GAME_SCRIPT(scr_dashimpact);
GAME_SCRIPT(scr_dodgeRoll);
GAME_SCRIPT(scr_playerBlocking);
GAME_SCRIPT(scr_guard);
GAME_SCRIPT(scr_regenGuard);
GAME_SCRIPT(scr_checkshield);
GAME_SCRIPT(scr_checkdeath);
GAME_SCRIPT(scr_death);
GAME_SCRIPT(scr_playerDeathLogic);
GAME_SCRIPT(scr_hitplayer);
GAME_SCRIPT(scr_hitplayer2);
GAME_SCRIPT(scr_hitplayer3);
GAME_SCRIPT(scr_hitplayer4);
GAME_SCRIPT(scr_sprite_control);
GAME_SCRIPT(scr_zuvudo_body);
GAME_SCRIPT(scr_player_bodyparts);
GAME_SCRIPT(scr_akbahboom);
GAME_SCRIPT(scr_dust);

// The enemy units: statistics, the zombie, body collision, fire, and the hit-flash, layering,
// fade and death-number helpers.
GAME_SCRIPT(scr_enemy_ini);
GAME_SCRIPT(scr_BasicCollision_init);
GAME_SCRIPT(scr_offset);
GAME_SCRIPT(scr_defense);
GAME_SCRIPT(scr_enemy_macro);
GAME_SCRIPT(scr_enemy_ai);
GAME_SCRIPT(scr_enemy_chase);
GAME_SCRIPT(scr_enemybite);
GAME_SCRIPT(scr_enemy_ai_wander);
GAME_SCRIPT(scr_enemy_sprite);
GAME_SCRIPT(scr_BasicCollision);
GAME_SCRIPT(scr_hitByFireObject);
GAME_SCRIPT(scr_sprite_layering);
GAME_SCRIPT(scr_deathdamage);
GAME_SCRIPT(scr_fade);
GAME_SCRIPT(scr_zuvudo_bodyparts);
GAME_SCRIPT(scr_archerai);
GAME_SCRIPT(scr_archershoot);
GAME_SCRIPT(scr_archer_chase);
GAME_SCRIPT(scr_shieldbot_ai);
GAME_SCRIPT(scr_bomberai);
GAME_SCRIPT(scr_bomberthrow);
GAME_SCRIPT(scr_bomber_chase);
GAME_SCRIPT(scr_archer_bodyparts);
GAME_SCRIPT(scr_bomber_bodyparts);
GAME_SCRIPT(scr_item_drop_formula);
GAME_SCRIPT(scr_bulletini);
GAME_SCRIPT(scr_homing);
GAME_SCRIPT(scr_proj_disperse);
GAME_SCRIPT(scr_gun1);
GAME_SCRIPT(scr_gun2);
GAME_SCRIPT(scr_gun3);
GAME_SCRIPT(scr_gun4);
GAME_SCRIPT(scr_gun5);
GAME_SCRIPT(scr_gun6);
GAME_SCRIPT(scr_gun7);
GAME_SCRIPT(scr_gun8);
GAME_SCRIPT(scr_gun9);
GAME_SCRIPT(scr_gun10);
GAME_SCRIPT(scr_sharpspecial0);
GAME_SCRIPT(scr_sharpspecial1);
GAME_SCRIPT(scr_sharpspecial2);
GAME_SCRIPT(scr_sharpspecial3);
GAME_SCRIPT(scr_sharpspecial4);

// Dodize's class steps and shooting scripts of slots 2 to 4 and of the slot-independent player.
GAME_SCRIPT(scr_sharp_2);
GAME_SCRIPT(scr_sharp_3);
GAME_SCRIPT(scr_sharp_4);
GAME_SCRIPT(scr_sharp_forall);
GAME_SCRIPT(scr_shoot2);
GAME_SCRIPT(scr_shoot3);
GAME_SCRIPT(scr_shoot4);
GAME_SCRIPT(scr_dodize_shoot);

// The other classes' class steps of slots 2 to 4 (stand-ins until each kit lands), a class a block.
GAME_SCRIPT(scr_marks_2);
GAME_SCRIPT(scr_marks_3);
GAME_SCRIPT(scr_marks_4);

GAME_SCRIPT(scr_sniper_2);
GAME_SCRIPT(scr_sniper_3);
GAME_SCRIPT(scr_sniper_4);

GAME_SCRIPT(scr_magicboi_2);
GAME_SCRIPT(scr_magicboi_3);
GAME_SCRIPT(scr_magicboi_4);

GAME_SCRIPT(scr_sparrow_2);
GAME_SCRIPT(scr_sparrow_3);
GAME_SCRIPT(scr_sparrow_4);

// The blast classes: Rodez's and Rez's step and attack scripts, the drones, the rocket the
// second drone fires, and the camera's shake and flash.
GAME_SCRIPT(scr_rad_2);
GAME_SCRIPT(scr_rad_3);
GAME_SCRIPT(scr_rad_4);
GAME_SCRIPT(scr_rad_sprite_control);
GAME_SCRIPT(scr_det_countdown);
GAME_SCRIPT(scr_det);
GAME_SCRIPT(scr_det2);
GAME_SCRIPT(scr_det3);
GAME_SCRIPT(scr_det4);
GAME_SCRIPT(scr_smokeshoot);
GAME_SCRIPT(scr_rad_det);
GAME_SCRIPT(scr_drone);
GAME_SCRIPT(scr_dronestats1);
GAME_SCRIPT(scr_dronestats2);
GAME_SCRIPT(scr_dronestats3);
GAME_SCRIPT(scr_droneai);
GAME_SCRIPT(scr_droneai2);
GAME_SCRIPT(scr_droneai3);
GAME_SCRIPT(scr_rocket8);
GAME_SCRIPT(scr_demo_2);
GAME_SCRIPT(scr_demo_3);
GAME_SCRIPT(scr_demo_4);
GAME_SCRIPT(scr_demo_sprite_control);
GAME_SCRIPT(scr_demo_shoot);
GAME_SCRIPT(scr_demo_shoot2);
GAME_SCRIPT(scr_demo_shoot3);
GAME_SCRIPT(scr_demo_shoot4);
GAME_SCRIPT(scr_demothrow);
GAME_SCRIPT(scr_place_mine);
GAME_SCRIPT(scr_demo_special);
GAME_SCRIPT(uc_shake);
GAME_SCRIPT(uc_flash);
// Rur's and S. Ravu's kits.
GAME_SCRIPT(scr_medic_2);
GAME_SCRIPT(scr_medic_3);
GAME_SCRIPT(scr_medic_4);
GAME_SCRIPT(scr_medic_sprite_control);
GAME_SCRIPT(scr_medic_shoot);
GAME_SCRIPT(scr_medic_shoot2);
GAME_SCRIPT(scr_medic_shoot3);
GAME_SCRIPT(scr_medic_shoot4);
GAME_SCRIPT(scr_medic_throw);
GAME_SCRIPT(scr_medic_throw2);
GAME_SCRIPT(scr_medic_throw3);
GAME_SCRIPT(scr_medic_throw4);
GAME_SCRIPT(scr_medic_throw5);
GAME_SCRIPT(scr_medic_throw6);
GAME_SCRIPT(scr_medic_throw7);
GAME_SCRIPT(scr_medic_throw8);
GAME_SCRIPT(scr_medic_throw9);
GAME_SCRIPT(scr_medic_throw10);
GAME_SCRIPT(scr_medicbomb);
GAME_SCRIPT(scr_medic_shot);
GAME_SCRIPT(scr_swordfighter_2);
GAME_SCRIPT(scr_swordfighter_3);
GAME_SCRIPT(scr_swordfighter_4);
GAME_SCRIPT(scr_sword_sprite_control);
GAME_SCRIPT(scr_swordfighter_stab);
GAME_SCRIPT(scr_swordfighter_stab2);
GAME_SCRIPT(scr_swordfighter_stab3);
GAME_SCRIPT(scr_swordfighter_stab4);
GAME_SCRIPT(scr_swordfighter_shot);
GAME_SCRIPT(scr_swordcounter);
GAME_SCRIPT(scr_sword_sprites);
GAME_SCRIPT(scr_sward_special);
GAME_SCRIPT(scr_swardspin_fire);
GAME_SCRIPT(scr_swordspin);
GAME_SCRIPT(scr_emp);
