// The names of the menus (splash, title, opening transition, cursors, the cards and the locks),
// listed apart from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_MENU_VARIABLES(X)                                                                   \
  /* splash, title and transition */                                                             \
  X(splashtime) X(bg_splash) X(bg_splash2) X(dfmovetime) X(movetime) X(b) X(fadetime)           \
  /* cards */                                                                                    \
  X(scr_shopSizeIni) X(scr_shopbuttons) X(scr_shop_shadow) X(scr_shopMessage) X(scr_growOnHover) \
  X(drawOverlay) X(dfSize) X(isSelected) X(morebuy) X(buy) X(reqlvl) X(maxlevel) X(price)        \
  X(realprice) X(descriptionLocationX) X(descriptionLocationY) X(priceLocationX)                 \
  X(priceLocationY) X(sprite_width) X(sprite_height) X(reqlvltext) X(dispSprite)               \
  /* menu cursor and lock cards */                                                               \
  X(xmove) X(ymove) X(scr_showreq)

#define GAME_MENU_BUILTINS(X)                                                                    \
  X(display_get_gui_width) X(game_end) X(draw_set_font) X(draw_get_font)
// clang-format on
