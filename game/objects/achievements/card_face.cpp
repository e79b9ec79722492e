#include "game/objects/achievements/card_face.h"

#include "game/scripts/scripts.h"

namespace game::cards {

namespace {
constexpr int32_t kCursor = 228;
constexpr double kHalfWidth = 128, kWhite = 16777215;

// The ellipse's colour by rarity: 0 grey, 1 green, 2 orange, 3 blue, anything else white.
constexpr struct {
  double rarity, colour;
} kRarityColours[] = {{0, 8421504}, {1, 32768}, {2, 4235519}, {3, 16711680}};
}  // namespace

void BehindCursor(CInstance* self, CInstance* other) {
  SetOwn(self, V::depth, Get(self, other, Object(kCursor), V::depth) + 1.0);
}

bool Earned(V flag) { return GetGlobal(flag) == Bool(true); }

void SetFace(CInstance* self, double rarity, int32_t icon, double iconColour, const RValue& text) {
  SetMy(self, V::achievement_rarit, rarity);
  SetMy(self, V::icon_sprit, Sprite(icon));
  SetMy(self, V::icon_color, iconColour);
  SetMy(self, V::achievement_tex, text);
}

void DrawFace(CInstance* self, CInstance* other, double iconAngle, const RValue& iconAlpha, double textRise) {
  const bdl::Ctx c{self, other};
  const bdl::Value rarity = My(self, V::achievement_rarit);
  bdl::Value colour(kWhite);
  for (const auto& row : kRarityColours)
    if (rarity == row.rarity) colour = bdl::Value(row.colour);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  c.Call(F::draw_ellipse_color, x - kHalfWidth, y - kHalfWidth / 4, x + kHalfWidth, y + kHalfWidth / 4, colour,
         colour, bdl::Value(0.0));
  c.Call(F::draw_sprite_ext, My(self, V::icon_sprit), bdl::Value(0.0), x + (kHalfWidth - kHalfWidth / 8 - 12), y,
         bdl::Value(1.0), bdl::Value(1.0), bdl::Value(iconAngle), My(self, V::icon_color), iconAlpha);
  c.Run(bdl_Script_scr_outline_text_size, x - 72.0, y - textRise, My(self, V::achievement_tex), bdl::Value(0.0),
        bdl::Value(1.0));
}

}  // namespace game::cards
