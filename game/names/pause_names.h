// The names of the pause screens, their option menu, the options, controls and credits screens, the
// class pages and the menu scripts they use, listed apart from the rest of game/names.h, which
// takes them into its two lists.
#pragma once

// clang-format off
#define GAME_PAUSE_VARIABLES(X)                                                                  \
  X(pause) X(menunumber) X(maxmenunumber) X(listnumber) X(options) X(sizemod)                    \
  X(scr_menucontrols) X(scr_draw_button) X(scr_controls) X(htme_rom_menu) X(text)                \
  /* class pages */                                                                              \
  X(scr_char_stats) X(scr_char_stats2) X(scr_char_stats3) X(scr_char_stats4) X(scr_sharpstats)   \
  X(scr_akbahstats) X(scr_bobstats) X(scr_archystats) X(scr_docstats) X(scr_snipestats)          \
  X(scr_swardstats) X(scr_ronstats) X(scr_sparrowstats) X(scr_ninjastats) X(scr_polterstats)     \
  /* the input helpers nothing calls */                                                          \
  X(scr_tapdashing) X(gca_init) X(__gca_initialized) X(__gca_detach_on_error)                    \
  X(__gca_one_indexed) X(__gca_force_enable_rumble) X(__gca_calibration_time)                    \
  X(__gca_last_frame) X(__gca_bits) X(__gca_controllers)

#define GAME_PAUSE_BUILTINS(X)                                                                   \
  X(instance_activate_all) X(instance_deactivate_all) X(window_set_fullscreen)                   \
  X(draw_get_halign) X(draw_get_valign) X(variable_global_exists) X(ds_map_create) X(ds_map_set)
// clang-format on
