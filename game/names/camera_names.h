// The names of the camera system: the Camera object's variables, the camera interface's scripts
// (their globals) and the builtins they call. game/names.h folds them into its tables.
#pragma once

// clang-format off
#define GAME_CAMERA_VARIABLES(X)                                                                 \
  /* settings (variable definitions) */                                                          \
  X(view_width) X(view_height) X(port_height) X(cam_mode) X(view_scale) X(view_scale_min_limit)  \
  X(view_scale_max_limit) X(view_scale_acceleration) X(view_auto_scale_enabled)                  \
  X(view_auto_scale_factor) X(view_inclination) X(view_inclination_acceleration)                 \
  X(shake_intensity) X(shake_acceleration) X(hit_recovery) X(bars_enabled) X(bars_percentage)    \
  X(bars_acceleration) X(bars_color) X(flash_in_speed) X(flash_out_speed) X(flash_max_alpha)     \
  X(flash_color) X(cam_static_acceleration) X(cam_object_following_acceleration)                 \
  X(cam_object_borders_horizontal_size) X(cam_object_borders_vertical_size)                      \
  X(cam_object_borders_acceleration) X(cam_mouse_borders_size) X(cam_mouse_borders_maxspeed)     \
  X(cam_mouse_borders_acceleration) X(cam_mouse_shooter_percentage)                              \
  X(cam_mouse_shooter_acceleration) X(cam_mouse_drag_acceleration) X(room_bounds_enabled)        \
  X(camera_debug_mode) X(scale_relative_to_mouse_enabled)                                        \
  /* state */                                                                                    \
  X(aspect_ratio) X(port_width) X(primitive_view_x) X(primitive_view_y) X(view_x) X(view_y)      \
  X(time_factor) X(cam_mode_string_list) X(target_x) X(target_y) X(cam_following_list)           \
  X(cam_object_borders_rx) X(cam_object_borders_ry) X(cam_mouse_borders_movdir)                  \
  X(cam_mouse_borders_hspd) X(cam_mouse_borders_vspd) X(cam_mouse_drag_mx) X(cam_mouse_drag_my)  \
  X(cam_mouse_drag_cx) X(cam_mouse_drag_cy) X(cam_mouse_drag_hspd) X(cam_mouse_drag_vspd)        \
  X(cam_mouse_drag_button) X(view_scale_target) X(avg_dis_to_center) X(view_auto_scale)          \
  X(view_total_scale) X(view_inclination_target) X(shake_current) X(shake_enable) X(hit_length)  \
  X(hit_intensity) X(hit_direction) X(bars_position) X(flash_alpha) X(flash_threshold)           \
  X(flash_enable) X(error_list) X(debug_color) X(view) X(cam) X(distance)                        \
  /* the menu-room walker's track; the older camera scripts' variables of their caller */        \
  X(lowbounds) X(highbounds) X(halfViewWidth) X(halfViewHeight) X(activecam) X(t1) X(t2) X(t3)   \
  X(t4) X(newx) X(newy)                                                                          \
  /* builtin variables */                                                                        \
  X(delta_time) X(mouse_x) X(mouse_y) X(view_enabled) X(fps) X(room_speed) X(current_time)       \
  X(application_surface) X(current_hour) X(current_minute) X(current_second)                     \
  /* scripts */                                                                                  \
  X(uc_error_message) X(uc_time) X(uc_fixed_lerp) X(uc_wrap) X(uc_macros) X(uc_get_mode_name)    \
  X(uc_init_static) X(uc_init_mouse_borders) X(uc_init_mouse_drag) X(uc_set_mouse_drag_button)   \
  X(uc_init_object_following) X(uc_init_object_borders) X(uc_init_mouse_shooter)                 \
  X(uc_set_target_x) X(uc_set_target_y) X(uc_set_target_position) X(uc_set_x) X(uc_set_y)        \
  X(uc_set_position) X(uc_set_instance_following_list) X(uc_add_instance_following_list)         \
  X(uc_get_instance_following_list) X(uc_delete_instance_following_list)                         \
  X(uc_enable_room_bounds_enabled) X(uc_set_view_size) X(uc_set_view_inclination)                \
  X(uc_set_auto_scale_enabled) X(uc_set_window_size) X(uc_set_debug_mode)                        \
  X(uc_set_scale_relative_to_mouse_enabled) X(uc_window_center) X(scr_camera_control)            \
  X(scr_GUI_Size) X(scr_set_resolution) X(uc_shake) X(uc_flash) X(uc_hit) X(uc_set_hit_recovery) \
  X(uc_bars) X(uc_wave) X(scr_enemyCatMove) X(scr_p1cam) X(scr_p1camsingle) X(scr_camdist)       \
  X(scr_distancecalc) X(scr_zoomcam) X(scr_camzoombyplayers) X(scr_camlogic)                     \
  X(uc_get_aspect_ratio) X(uc_get_bars_acceleration) X(uc_get_bars_color) X(uc_get_bars_enabled) \
  X(uc_get_bars_percentage) X(uc_get_debug_mode) X(uc_get_flash_alpha) X(uc_get_flash_speed)     \
  X(uc_get_hit_recovery) X(uc_get_mouse_borders_acceleration) X(uc_get_mouse_borders_maxspeed)   \
  X(uc_get_mouse_borders_size) X(uc_get_mouse_drag_acceleration) X(uc_get_mouse_drag_button)     \
  X(uc_get_mouse_shooter_acceleration) X(uc_get_mouse_shooter_percentage)                        \
  X(uc_get_object_borders_acceleration) X(uc_get_object_borders_horizontal_size)                 \
  X(uc_get_object_borders_vertical_size) X(uc_get_object_following_acceleration)                 \
  X(uc_get_port_height) X(uc_get_port_width) X(uc_get_room_bounds_enabled)                       \
  X(uc_get_scale_relative_to_mouse_enabled) X(uc_get_static_acceleration) X(uc_get_target_x)     \
  X(uc_get_target_y) X(uc_get_view_auto_scale_enabled) X(uc_get_view_inclination)                \
  X(uc_get_view_scale) X(uc_get_view_scale_acceleration) X(uc_get_view_x) X(uc_get_view_y)       \
  X(uc_get_y) X(uc_get_x) X(uc_get_mode) X(uc_get_view_width) X(uc_get_view_height)              \
  X(uc_get_shake_intensity) X(uc_get_shake_acceleration) X(uc_get_flash_color)                   \
  X(uc_get_view_inclination_acceleration) X(uc_get_view_auto_scale_factor)

// Holds the engine functions the camera scripts call; builtin variables such as mouse_x and the
// scripts themselves belong in the list above. The macro only applies X to each name in order, so
// the includer decides what an entry becomes: with X(n) defined as #n, the list opens with
// "show_debug_message" and "debug_get_callstack". Nothing separates the entries, so X must supply
// any comma or semicolon itself. A name listed twice expands twice, which would redefine it if X
// declares something. Every line but the last needs its trailing backslash, and a note inside must
// use the block form, since a line comment would swallow the entries after it.
#define GAME_CAMERA_BUILTINS(X)                                                                  \
  X(show_debug_message) X(debug_get_callstack) X(string_copy) X(is_array) X(array_create)        \
  X(array_set) X(ds_list_create) X(ds_list_destroy) X(ds_list_size) X(ds_list_find_value)        \
  X(ds_list_find_index) X(ds_list_set) X(ds_list_delete) X(ds_list_clear) X(window_set_size)     \
  X(window_center) X(window_get_fullscreen) X(window_get_width) X(window_get_height)              \
  X(window_mouse_get_x) X(window_mouse_get_y) X(surface_resize) X(display_get_gui_height)         \
  X(display_set_gui_size) X(display_set_gui_maximize) X(view_set_visible) X(view_get_camera)     \
  X(view_set_camera) X(camera_create_view) X(camera_set_view_pos) X(camera_set_view_size)        \
  X(camera_set_view_angle) X(point_distance) X(dcos) X(dsin) X(angle_difference)                 \
  X(mouse_check_button) X(mouse_check_button_pressed)                                            \
  X(mouse_check_button_released) X(camera_get_view_x) X(camera_get_view_y)                       \
  X(camera_set_view_speed) X(object_get_name) X(lerp)
// clang-format on
