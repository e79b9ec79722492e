/*
 * Draws the banner at the caller's current position and then moves and fades the caller by one
 * step, so a change shows on the next call. The phase comes from the ratio of life to lifemax,
 * which are only read here; lifemax must not be zero.
 */
#include "game/scripts/achievement_banner.h"

#include "game/scripts/scripts.h"

namespace game {

void DrawAchievementBanner(CInstance* self, CInstance* other, double textScale) {
  const bdl::Ctx c{self, other};
  const bdl::Value rarity = GetGlobal(V::achievement_rarity);
  const bdl::Value icon = GetGlobal(V::icon_sprite);
  const bdl::Value text = GetGlobal(V::achievement_text);
  constexpr double kSize = 128;
  // A rarity other than 1, 2 or 3 keeps this colour.
  double colour = 16777215;
  if (rarity == 1.0) colour = 32768;
  if (rarity == 2.0) colour = 4235519;
  if (rarity == 3.0) colour = 16711680;
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  c.Call(F::draw_ellipse_color, x - kSize, bdl::Sub(y, kSize / 4), x + kSize, bdl::Add(y, kSize / 4),
         bdl::Value(colour), bdl::Value(colour), Bool(false));
  c.Call(F::draw_sprite, icon, bdl::Value(0.0), x + (kSize - kSize / 8), y);
  c.Run(bdl_Script_scr_outline_text_size, x - 72.0, bdl::Sub(y, 16.0), text, bdl::Value(0.0), bdl::Value(textScale));
  // Entering above three quarters of the life, resting down to a quarter,
  // leaving below it.
  const bdl::Value r = My(self, V::life) / My(self, V::lifemax);
  auto slide = [&](double dy, double dalpha) {
    SetOwn(self, V::y, Own(self, V::y) + dy);
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) + dalpha);
  };
  if (r >= 0.75) {
    slide(1, 0.033);
  } else {
    // Sets full opacity outright, because steps of 0.033 need not add up to exactly 1: thirty of
    // them give 0.99.
    if (r >= 0.25) SetOwn(self, V::image_alpha, 1.0);
    if (r < 0.25) slide(-1, -0.033);
  }
}

}  // namespace game
