// The names of the class-select screen (the controller, the class cards, the
// player cards, the highlights, the ready marker and their scripts), listed
// apart from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_CLASS_SELECT_VARIABLES(X)                                                           \
  /* scripts */                                                                                  \
  X(scr_p1select) X(scr_p2select) X(scr_p3select) X(scr_p4select)                                \
  X(scr_character_select_sound) X(scr_cursor_control_1) X(scr_cursor_control_2)                 \
  X(scr_cursor_control_3) X(scr_cursor_control_4) X(scr_characterCursorMove) X(scr_charId)       \
  X(scr_draw_charFrame)                                                                          \
  /* controller, cards, highlights and the ready marker */                                       \
  X(count) X(countdownmax) X(ready) X(charId) X(selected) X(dfcd) X(sizeDefault) X(time) X(sp)   \
  X(playercol)

#define GAME_CLASS_SELECT_BUILTINS(X)                                                            \
  X(gamepad_is_connected)
// clang-format on
