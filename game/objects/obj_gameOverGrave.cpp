// The grave on the game-over screen, with its upper image pulsing in size 120 pixels above it.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kGraveSprite = 23;
}

void bdl_Object_obj_gameOverGrave_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gameOverGrave_Create_0");
  BDL_LINE(1);
  SetMy(self, V::growTimeMax, 80.0);
  SetMy(self, V::growTime, My(self, V::growTimeMax));
  SetMy(self, V::isGrowing, true);
  SetMy(self, V::sizeDif, 0.2);
  SetMy(self, V::maxSize, 1.2);
  // The pulse starts from this size and grows first, so `maxSize` is its starting point and not a
  // limit: the size climbs to about 1.4 before it turns back.
  SetMy(self, V::size, My(self, V::maxSize));
  SetMy(self, V::alpha, 1.0);
  BDL_LINE(2);
  // Copied once, so the grave itself stays at 1.2 while Draw changes `size` for the upper image.
  SetOwn(self, V::image_xscale, My(self, V::size));
  SetOwn(self, V::image_yscale, My(self, V::size));
  SetOwn(self, V::sprite_index, Sprite(kGraveSprite));
  SetOwn(self, V::image_index, 0.0);
  // Holds the grave on image 0; the upper image is image 1 of the same sprite.
  SetOwn(self, V::image_speed, 0.0);
}

void bdl_Object_obj_gameOverGrave_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gameOverGrave_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::draw_self);
  BDL_LINE(2);
  // Counted in Draw, so the pulse turns around every 80 draws.
  SetMy(self, V::growTime, My(self, V::growTime) - 1.0);
  if (My(self, V::growTime) <= 0.0) {
    SetMy(self, V::growTime, My(self, V::growTimeMax));
    // Negation of the flag: true becomes -1, -1 becomes 1.
    SetMy(self, V::isGrowing, 0.0 - My(self, V::isGrowing));
  }
  BDL_LINE(3);
  // 0.2 / 80 is 0.0025 a draw, so a full run of 80 changes the size by 0.2.
  const bdl::Value change = My(self, V::sizeDif) / My(self, V::growTimeMax);
  // A value counts as true only above 0.5, so the flag's -1 selects shrinking.
  if (bdl::Truth(My(self, V::isGrowing)))
    SetMy(self, V::size, My(self, V::size) + change);
  else
    SetMy(self, V::size, My(self, V::size) - change);
  BDL_LINE(4);
  SetMy(self, V::alpha, 0.6 + 0.4 * My(self, V::size) / My(self, V::maxSize));
  BDL_LINE(5);
  c.Call(F::draw_sprite_ext, Sprite(kGraveSprite), bdl::Value(1.0), Own(self, V::x), Own(self, V::y) - 120.0,
         My(self, V::size), My(self, V::size), bdl::Value(0.0), bdl::Value(16777215.0), My(self, V::alpha));
}
