// The L.E.O.'s behaviour: scr_leoai lowers its counters, forgets its target and runs the attack
// cycle against the nearest player only, from under 175 px, turning to face it on every AI step:
// a charge spark at the attack start, pauses of 50 frames and a burst of twelve missiles, one a
// frame; scr_leo_chase walks one step toward the nearest player at the L.E.O.'s own speed `dfspd`,
// which no difficulty scales; scr_leo_shoot launches one missile from the L.E.O. at the player
// nearest to the point 5 px below it, up to 90 degrees off the line to them.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

namespace {

const ShooterKind kLeo = {
    .range = 175, .pause = 50, .shots = 12, .wallsFirst = false, .facing = AimFacing::kUnit,
    .spriteOnShot = false, .waitsForBurst = false, .charges = true,
    .attackSprite = shooter_asset::kLeo, .standSprite = shooter_asset::kLeo,
    .shoot = bdl_Script_scr_leo_shoot, .chase = bdl_Script_scr_leo_chase};

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_leoai, 1) {
  BDL_SCRIPT("bdl_Script_scr_leoai", 1);
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::windup, 1.0);
  SubMy(self, V::loops, 1.0);
  SetMy(self, V::target, -1.0);
  BDL_LINE(2);
  ShooterCycle(self, other, kLeo);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_leo_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_leo_chase", 1);
  ChaseNearestPlayer(self, other, My(self, V::dfspd), shooter_asset::kLeo);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_leo_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_leo_shoot", 1);
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, obj::kParent)) return result;
  SetMy(self, V::target,
        c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y) + 5.0, Object(obj::kParent)));
  const bdl::Value target = My(self, V::target);
  BDL_LINE(2);
  SetMy(self, V::i, CreateHere(self, other, shooter_asset::kEnemyMissile));
  const bdl::Value missile = My(self, V::i);
  Set(self, other, missile, V::speed, GetOn(self, other, missile, V::dfSpeed) / 20.0);
  BDL_LINE(3);
  const bdl::Value line = c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                                 Get(self, other, target, V::y));
  Set(self, other, missile, V::image_angle, line + c.Call(F::irandom_range, bdl::Value(-90.0), bdl::Value(90.0)));
  Set(self, other, missile, V::direction, Get(self, other, missile, V::image_angle));
  SetOn(self, other, missile, V::life, 240.0);
  BDL_LINE(4);
  SetMy(self, V::cooldown, 300.0);
  SetMy(self, V::delay, 1.0);
  return result;
}

GAME_BINDER(scr_leoai)
GAME_BINDER(scr_leo_chase)
GAME_BINDER(scr_leo_shoot)
