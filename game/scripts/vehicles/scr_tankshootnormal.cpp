// scr_tankshootnormal(): the tank's shell, fired by the caller (self) when a player exists: one
// heavy enemy bullet from the caller's position at the nearest player (speed 10, 60 steps of
// life, damage 25, scale 6); the caller's reload restarts.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

BDL_DIRECT_SCRIPT(bdl_Script_scr_tankshootnormal, 1) {
  BDL_SCRIPT("bdl_Script_scr_tankshootnormal", 1);
  if (!PlayerExists(self, other)) return result;
  BDL_LINE(2);
  SetMy(self, V::target, NearestPlayer(self, other));
  BDL_LINE(3);
  SetMy(self, V::i, enemy::CreateHere(self, other, vehicle_asset::kEnemyBullet));
  const bdl::Value shell = My(self, V::i), target = My(self, V::target);
  BDL_LINE(4);
  Set(self, other, shell, V::speed, 10.0);
  Set(self, other, shell, V::image_angle, BearingOf(self, other, target));
  Set(self, other, shell, V::direction, Get(self, other, shell, V::image_angle));
  SetOn(self, other, shell, V::life, 60.0);
  SetOn(self, other, shell, V::damage, 25.0);
  Set(self, other, shell, V::image_xscale, 6.0);
  Set(self, other, shell, V::image_yscale, 6.0);
  BDL_LINE(5);
  SetMy(self, V::cooldown, 0.0);
  return result;
}

GAME_BINDER(scr_tankshootnormal)
