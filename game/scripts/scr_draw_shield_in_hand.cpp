// scr_draw_shield_in_hand(): draws a carried shield at the hand, turned to the facing, whether or
// not the player moved (nothing calls it).
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kShieldInHandSprite = 169;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_shield_in_hand, 1) {
  BDL_SCRIPT("bdl_Script_scr_draw_shield_in_hand", 1);
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(My(self, V::hasShield))) return result;
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  const bdl::Value direction = Own(self, V::direction);
  // Each row names the one sign field it writes, so a sideways facing leaves drawdiry as it was
  // and a vertical one leaves drawdirx.
  struct Placement {
    double facing, dx, dy;
    V sign;
    double value;
  };
  static const Placement kShieldPlacements[] = {{0, 16, 7, V::drawdirx, -1},
                                                {90, 6, -7, V::drawdiry, 1},
                                                {180, -16, 7, V::drawdirx, 1},
                                                {270, 0, 16, V::drawdiry, 1}};
  // At x 100, y 50, facing 180 gives drawx 84 and drawy 57. A facing off the four axes matches no
  // row and keeps the last placement.
  for (const Placement& p : kShieldPlacements) {
    if (direction != p.facing) continue;
    SetMy(self, V::drawx, x + p.dx);
    SetMy(self, V::drawy, bdl::Add(y, p.dy));
    SetMy(self, p.sign, p.value);
  }
  BDL_LINE(2);
  // Set for every facing, so off the axes the angle still follows while the position stays.
  SetMy(self, V::l, direction);
  // drawx is undefined until a first placement, which scr_draw_gun_in_hand can also make, since it
  // writes the same fields.
  if (My(self, V::drawx).Kind() == VALUE_UNDEFINED) return result;
  c.Call(F::draw_sprite_ext, Sprite(kShieldInHandSprite), bdl::Value(0.0), My(self, V::drawx), My(self, V::drawy),
         bdl::Value(1.0), bdl::Value(1.0), My(self, V::l), bdl::Value(16777215.0), Own(self, V::image_alpha));
  return result;
}

GAME_BINDER(scr_draw_shield_in_hand)
