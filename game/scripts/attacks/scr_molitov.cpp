// scr_molitov(): one throw of the rifleman's fire bottle, along the facing at 4
// px a step (the facing also picks the bottle's flight); the thrower holds the
// throw pose for 30 - 3 steps per faster-shooting level and can attack again
// once the 100 - 3 per level cooldown has run below 0.
#include "game/scripts/attacks/sniper.h"

using namespace game;
using namespace game::sniper;

namespace {
constexpr int32_t kThrownBottle = 432, kThrownBottleSprite = 565;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_molitov, 1) {
  BDL_SCRIPT("bdl_Script_scr_molitov", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kThrownBottle)));
  const bdl::Value bottle = My(self, V::i);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, bottle, V::sprite_index, Sprite(kThrownBottleSprite));
  Set(self, other, bottle, V::speed, 4.0);
  Set(self, other, bottle, V::direction, facing);
  Set(self, other, bottle, V::image_angle, facing);
  SetOn(self, other, bottle, V::playerid, My(self, V::playerid));
  SetOn(self, other, bottle, V::dfdir, facing);
  BDL_LINE(3);
  SniperHold(self, 2.0, 100.0, 30.0);
  return result;
}

GAME_BINDER(scr_molitov)
