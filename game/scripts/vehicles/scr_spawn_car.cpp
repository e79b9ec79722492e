// scr_spawn_car(): a car at the caller's position, already driving at 8 toward the nearest player
// and marking that player, then nudged up to 30 px on each axis. Nothing happens without a player.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

BDL_DIRECT_SCRIPT(bdl_Script_scr_spawn_car, 1) {
  BDL_SCRIPT("bdl_Script_scr_spawn_car", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::target, NearestPlayer(self, other));
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) return result;
  BDL_LINE(2);
  SetMy(self, V::i, enemy::CreateHere(self, other, obj::kSpawnedCar));
  const bdl::Value car = My(self, V::i), target = My(self, V::target);
  BDL_LINE(3);
  Set(self, other, car, V::direction, BearingOf(self, other, target));
  Set(self, other, car, V::image_angle, Get(self, other, car, V::direction));
  Set(self, other, car, V::speed, 8.0);
  SetOn(self, other, car, V::tx, Get(self, other, target, V::x));
  SetOn(self, other, car, V::ty, Get(self, other, target, V::y));
  BDL_LINE(4);
  for (V axis : {V::x, V::y}) {
    const bdl::Value plus = c.Call(F::random, bdl::Value(30.0));
    const bdl::Value minus = c.Call(F::random, bdl::Value(30.0));
    Set(self, other, car, axis, Own(self, axis) + plus - minus);
  }
  return result;
}

GAME_BINDER(scr_spawn_car)
