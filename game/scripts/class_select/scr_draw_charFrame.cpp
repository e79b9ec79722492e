// scr_draw_charFrame(): a class card's frame in the class's colour and over it
// the class portrait, white while the class is open and black (a silhouette)
// while its unlock flag is false.
#include "game/scripts/class_select/class_select.h"

using namespace game;

namespace {
constexpr int32_t kCharFrameSprite = 264;
struct CharFrameLook {
  double cls;
  int32_t portrait;
  double colour;
  V flag;  // V::kCount: no unlock flag
};
// In the order the classes are tested.
const CharFrameLook kCharFrameLooks[] = {
    {1, 367, 32768, V::kCount},       {3, 386, 16711680, V::kCount},    {2, 398, 8388736, V::kCount},
    {4, 391, 8421376, V::kCount},     {5, 407, 16777215, V::dunlocked}, {6, 422, 16711935, V::snunlocked},
    {7, 433, 65535, V::sunlocked},    {8, 458, 255, V::munlocked},      {9, 464, 128, V::spunlocked},
    {11, 480, 4235519, V::punlocked}, {10, 474, 8388608, V::nunlocked},
};
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_charFrame, 1) {
  BDL_SCRIPT("bdl_Script_scr_draw_charFrame", 1);
  const bdl::Ctx c{self, other};
  int32_t portrait = 367;
  double frameColour = classsel::kWhite;
  SetMy(self, V::color, classsel::kWhite);
  BDL_LINE(2);
  SetOwn(self, V::image_speed, 0.0);
  BDL_LINE(3);
  const bdl::Value charId = My(self, V::charId);
  for (const CharFrameLook& look : kCharFrameLooks) {
    if (charId != look.cls) continue;
    if (look.flag != V::kCount && !bdl::Truth(GetGlobal(look.flag))) SetMy(self, V::color, classsel::kBlack);
    portrait = look.portrait;
    frameColour = look.colour;
  }
  BDL_LINE(4);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  const bdl::Value zero(0.0), one(1.0);
  c.Call(F::draw_sprite_ext, Sprite(kCharFrameSprite), zero, x, y, one, one, zero, bdl::Value(frameColour), one);
  BDL_LINE(5);
  c.Call(F::draw_sprite_ext, Sprite(portrait), zero, x, y, one, one, zero, My(self, V::color), one);
  return result;
}

GAME_BINDER(scr_draw_charFrame)
