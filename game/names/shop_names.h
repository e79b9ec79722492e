// The names of the shop (the buy cards, the coin effects and the merchant's stand), listed apart
// from the rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_SHOP_VARIABLES(X)                                                                   \
  /* buy cards */                                                                                \
  X(bonusprice) X(purchased) X(created)                                                          \
  /* coin effects */                                                                             \
  X(isEarned) X(startX) X(startY) X(percent) X(curveX) X(curveY) X(curveSize)                    \
  X(curveSizeFluctuate) X(lifeMax) X(position)                                                   \
  /* the merchant's stand */                                                                     \
  X(hoverYMax) X(hoverY) X(hoverTime) X(hoverDir) X(animPlaying) X(blinkTimeMax)                 \
  X(blinkTimeMin) X(blinkTime) X(state) X(prevMoney) X(prevGold)

#define GAME_SHOP_BUILTINS(X)                                                                    \
  X(ceil) X(abs) X(sprite_get_number) X(string_replace) X(sprite_get_xoffset) X(sprite_get_yoffset)
// clang-format on
