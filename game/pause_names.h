// The names of the pause controller, its option menu and the menu scripts they use, listed apart
// from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_PAUSE_VARIABLES(X)                                                                  \
  X(pause) X(menunumber) X(maxmenunumber) X(listnumber) X(options) X(sizemod)                    \
  X(scr_menucontrols) X(scr_draw_button)

#define GAME_PAUSE_BUILTINS(X)                                                                   \
  X(instance_activate_all) X(instance_deactivate_all) X(window_set_fullscreen)                   \
  X(draw_get_halign) X(draw_get_valign)
// clang-format on
