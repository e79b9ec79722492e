// scr_re_bomber1(): the bomber's step. Its timers run down and its speed is 1. While free it walks,
// picks its sprite and throws (both only while not dashing, the throw only once its cooldown is
// over), may die, is held to its maximum health and faces its motion. While stunned it shows the
// pose of what stunned it: the walking bomber after an attack of its own, slowed after a throw,
// blinking after a hit; a hit also knocks it back, and any other stun ends with it upright, opaque
// and still. In the shop room its health stays full.
#include "game/scripts/blast/blast.h"
#include "game/scripts/player/reborn/reborn.h"

using namespace game;
using namespace game::reborn;

namespace {

void BomberFree(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_re_movement);
  if (My(self, V::dashtime) <= 0.0) {
    c.Run(bdl_Script_scr_re_bomber_sprites);
    if (My(self, V::cooldown) <= 0.0) c.Run(bdl_Script_scr_re_bomber_shoot);
  }
  KitStepEnd(self, other);
}

void BomberStunned(CInstance* self) {
  const bdl::Value cause = My(self, V::cause);
  if (cause == 1.0) {
    SetOwn(self, V::sprite_index, Sprite(reborn_asset::kBomberWalking));
    return;
  }
  if (cause == 2.0) {
    SetOwn(self, V::sprite_index, Sprite(reborn_asset::kBomberWalking));
    SetOwn(self, V::image_speed, 0.1);
  }
  HoldBlinkOrUpright(self, cause);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_re_bomber1, 1) {
  BDL_SCRIPT("bdl_Script_scr_re_bomber1", 1);
  for (V timer : {V::delay, V::inv, V::cooldown}) SubMy(self, timer, 1.0);
  SetMy(self, V::dfspd, 1.0);
  BDL_LINE(2);
  if (My(self, V::delay) <= 0.0)
    BomberFree(self, other);
  else
    BomberStunned(self);
  BDL_LINE(3);
  KitStepClose(self, other);
  return result;
}

GAME_BINDER(scr_re_bomber1)
