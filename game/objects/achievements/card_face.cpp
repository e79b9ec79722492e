#include "game/objects/achievements/card_face.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/scripts/scripts.h"

namespace game::cards {

namespace {
constexpr int32_t kCursor = 228;
constexpr double kHalfWidth = 128, kWhite = 16777215;
// The icon's middle stands this far right of the card's, fitted (turned as it is drawn) into a
// square of kIconBox; the text starts kTextLeft left of the card's middle and ends kTextGap short
// of the icon's square.
constexpr double kIconRight = kHalfWidth - kHalfWidth / 8 - 12, kIconBox = 32, kTextLeft = 88, kTextGap = 4;

// The scale that fits a sprite's frame, turned by `angle` degrees, into the icon's square; an
// icon that fits already keeps its size.
double IconScale(CInstance* self, CInstance* other, const RValue& icon, double angle) {
  const bdl::Ctx c{self, other};
  const double w = c.Call(F::sprite_get_width, icon).AsReal(), h = c.Call(F::sprite_get_height, icon).AsReal();
  const double a = angle * std::numbers::pi / 180, cs = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
  const double span = std::max(w * cs + h * sn, w * sn + h * cs);
  return span > kIconBox ? kIconBox / span : 1.0;
}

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
  const bdl::Value icon = My(self, V::icon_sprit);
  const double iconScale = IconScale(self, other, icon, iconAngle);
  c.Call(F::draw_sprite_ext, icon, bdl::Value(0.0), x + kIconRight, y, bdl::Value(iconScale), bdl::Value(iconScale),
         bdl::Value(iconAngle), My(self, V::icon_color), iconAlpha);
  // The text at its own size where it fits left of the icon, else narrowed to fit there.
  const bdl::Value text = My(self, V::achievement_tex);
  const double room = kTextLeft + kIconRight - kIconBox / 2 - kTextGap;
  const double width = c.Call(F::string_width, c.Call(F::string_hash_to_newline, text)).AsReal();
  const double textScale = width > room ? room / width : 1.0;
  c.Run(bdl_Script_scr_outline_text_size, x - kTextLeft, y - textRise, text, bdl::Value(0.0), bdl::Value(textScale));
}

}  // namespace game::cards
