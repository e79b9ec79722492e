// The machine-gun shot scripts. scr_machine: the turret's shot, a machine-gun bullet along the aim
// within 10 whole degrees, 9 to 15 pixels a step, drawn along the aim. scr_machine2 to
// scr_machine7: a player bullet along the drawn angle within about 20 degrees, 10 to 14 pixels a
// step, leaving the caller a cooldown of 7 down to 2 less its bonus `bb` (none counts as 0).
// scr_turret1: a large enemy bullet straight along the drawn angle, with a cooldown of 120.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::heavy_asset;

BDL_DIRECT_SCRIPT(bdl_Script_scr_machine, 1) {
  BDL_SCRIPT("bdl_Script_scr_machine", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kMachineBullet)));
  BDL_LINE(2);
  const bdl::Value bullet = My(self, V::bullet);
  Set(self, other, bullet, V::direction, Own(self, V::direction) + c.Call(F::irandom_range, bdl::Value(-10.0), bdl::Value(10.0)));
  Set(self, other, bullet, V::image_angle, Own(self, V::direction));
  Set(self, other, bullet, V::speed, c.Call(F::irandom_range, bdl::Value(-3.0), bdl::Value(3.0)) + 12.0);
  SetOn(self, other, bullet, V::pierce, 1.0);
  SetOn(self, other, bullet, V::damage, 1.0);
  BDL_LINE(3);
  SetMy(self, V::CoolDown, 7.0);
  SetOn(self, other, bullet, V::functionGun, Bool(false));
  return result;
}

namespace {
// One player bullet from the caller; the caller waits `wait` steps less its bonus.
void PlayerBulletShot(CInstance* self, CInstance* other, double wait) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kBullet)));
  const bdl::Value bullet = My(self, V::bullet);
  // The draws are taken one statement at a time, in the order they are written.
  bdl::Value spread = Own(self, V::image_angle) + c.Call(F::random, bdl::Value(20.0));
  Set(self, other, bullet, V::direction, spread - c.Call(F::random, bdl::Value(20.0)));
  Set(self, other, bullet, V::image_angle, Own(self, V::direction));
  bdl::Value speed = 12.0 + c.Call(F::random, bdl::Value(2.0));
  Set(self, other, bullet, V::speed, speed - c.Call(F::random, bdl::Value(2.0)));
  SetOn(self, other, bullet, V::pierce, 1.0);
  SetOn(self, other, bullet, V::damage, 1.0);
  // No code gives any caller a bonus: a caller without one waits the full time.
  const bdl::Value bb = My(self, V::bb);
  SetMy(self, V::CoolDown, bb.Kind() == VALUE_UNDEFINED ? bdl::Value(wait) : wait - bb);
  SetOn(self, other, bullet, V::functionGun, Bool(false));
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_machine2, 1) {
  BDL_SCRIPT("bdl_Script_scr_machine2", 1);
  PlayerBulletShot(self, other, 7.0);
  return result;
}
GAME_BINDER(scr_machine2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_machine3, 1) {
  BDL_SCRIPT("bdl_Script_scr_machine3", 1);
  PlayerBulletShot(self, other, 6.0);
  return result;
}
GAME_BINDER(scr_machine3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_machine4, 1) {
  BDL_SCRIPT("bdl_Script_scr_machine4", 1);
  PlayerBulletShot(self, other, 5.0);
  return result;
}
GAME_BINDER(scr_machine4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_machine5, 1) {
  BDL_SCRIPT("bdl_Script_scr_machine5", 1);
  PlayerBulletShot(self, other, 4.0);
  return result;
}
GAME_BINDER(scr_machine5)

BDL_DIRECT_SCRIPT(bdl_Script_scr_machine6, 1) {
  BDL_SCRIPT("bdl_Script_scr_machine6", 1);
  PlayerBulletShot(self, other, 3.0);
  return result;
}
GAME_BINDER(scr_machine6)

BDL_DIRECT_SCRIPT(bdl_Script_scr_machine7, 1) {
  BDL_SCRIPT("bdl_Script_scr_machine7", 1);
  PlayerBulletShot(self, other, 2.0);
  return result;
}
GAME_BINDER(scr_machine7)


BDL_DIRECT_SCRIPT(bdl_Script_scr_turret1, 1) {
  BDL_SCRIPT("bdl_Script_scr_turret1", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kEnemyBullet)));
  BDL_LINE(2);
  const bdl::Value i = My(self, V::i);
  Set(self, other, i, V::direction, Own(self, V::image_angle));
  Set(self, other, i, V::speed, 12.0);
  Set(self, other, i, V::image_xscale, 3.0);
  Set(self, other, i, V::image_yscale, 3.0);
  SetOn(self, other, i, V::damage, 2.0);
  BDL_LINE(3);
  SetMy(self, V::cooldown, 120.0);
  return result;
}

GAME_BINDER(scr_machine)
GAME_BINDER(scr_turret1)
