// scr_tankshoot(): the Boss Tank's cannon shot, fired by the caller (self): one cannonball from the
// caller's position at the nearest player, at the ball's own launch speed and spinning fast; the
// caller's reload restarts. With nothing to aim at (no player now and no living earlier target)
// there is no shot.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

BDL_DIRECT_SCRIPT(bdl_Script_scr_tankshoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_tankshoot", 1);
  const bdl::Ctx c{self, other};
  if (PlayerExists(self, other)) SetMy(self, V::target, NearestPlayer(self, other));
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) return result;
  BDL_LINE(2);
  SetMy(self, V::i, enemy::CreateHere(self, other, vehicle_asset::kCannonball));
  const bdl::Value ball = My(self, V::i), target = My(self, V::target);
  BDL_LINE(3);
  Set(self, other, ball, V::speed, GetOn(self, other, ball, V::dfspeed));
  BDL_LINE(4);
  Set(self, other, ball, V::image_angle, BearingOf(self, other, target));
  Set(self, other, ball, V::direction, BearingOf(self, other, target));
  BDL_LINE(5);
  SetOn(self, other, ball, V::spin, 24.0);
  BDL_LINE(6);
  SetMy(self, V::cooldown, 0.0);
  return result;
}

GAME_BINDER(scr_tankshoot)
