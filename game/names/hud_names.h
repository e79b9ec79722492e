// The names of the heads-up display (stat panels, counters, floating numbers,
// pop-ups, the achievement banner and the health bars), listed apart from the
// rest of game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_HUD_VARIABLES(X)                                                                    \
  /* scripts */                                                                                  \
  X(scr_achievement) X(scr_achievementOLD) X(scr_draw_boss_health) X(scr_health) X(scr_drawhp)   \
  X(draw_partial_circle_outline)                                                                 \
  /* achievement hand-over */                                                                    \
  X(achievement_start) X(achievement_rarity) X(icon_sprite) X(achievement_text)                  \
  /* panels, numbers and pop-ups */                                                              \
  X(pStatToDisp) X(color1) X(color2) X(sizeStart) X(curveAsset) X(curvePosition) X(curveSpeed)   \
  X(hasAnimation) X(damageDisp) X(sizetimer) X(upmomentum) X(upmomentum_max) X(rise) X(maxlife)  \
  X(played) X(lifemax)                                                                           \
  /* builtin variables */                                                                        \
  X(xstart) X(ystart)

#define GAME_HUD_BUILTINS(X)                                                                     \
  X(draw_rectangle) X(draw_rectangle_color) X(draw_ellipse_color) X(draw_line_width)             \
  X(make_colour_rgb) X(audio_sound_gain) X(animcurve_get) X(animcurve_get_channel)               \
  X(animcurve_channel_evaluate)
// clang-format on
