// The gunman tower's shot scripts: each makes one tower bullet at the caller, aims it, gives it
// speed, a pierce of 1 (whatever the players' pierce level made of it) and damage, and restarts
// the caller's CoolDown; the caller keeps the bullet in `bullet`.
//
// scr_tower5, the one the tower fires with, aims along the caller's `direction`: the flight
// within two whole degrees of it, the drawn angle exactly on it, 10 to 14 pixels a step, the
// caller's `gdamage`; two draws (direction, then speed). The other members, which nothing calls,
// aim along the caller's `image_angle` with a wider spread, each of direction, angle and speed
// the difference of two draws (six draws, the added one of each pair first), carry the caller's
// `damage` and differ only in the CoolDown they set.
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

namespace {

bdl::Value NewBullet(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet,
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(def_asset::kTowerBullet)));
  return My(self, V::bullet);
}

// random(n) - random(n), the added draw first.
bdl::Value Spread(CInstance* self, CInstance* other, double n) {
  const bdl::Ctx c{self, other};
  const bdl::Value plus = c.Call(F::random, bdl::Value(n));
  const bdl::Value minus = c.Call(F::random, bdl::Value(n));
  return plus - minus;
}

void WideShot(CInstance* self, CInstance* other, double cooldown) {
  const bdl::Value bullet = NewBullet(self, other);
  Set(self, other, bullet, V::direction, Own(self, V::image_angle) + Spread(self, other, 15.0));
  Set(self, other, bullet, V::image_angle, Own(self, V::image_angle) + Spread(self, other, 15.0));
  Set(self, other, bullet, V::speed, 12.0 + Spread(self, other, 2.0));
  SetOn(self, other, bullet, V::pierce, 1.0);
  SetOn(self, other, bullet, V::damage, My(self, V::damage));
  SetMy(self, V::CoolDown, cooldown);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower5, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower5", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value bullet = NewBullet(self, other);
  BDL_LINE(2);
  const bdl::Value two(2.0), minusTwo(-2.0);
  Set(self, other, bullet, V::direction, Own(self, V::direction) + c.Call(F::irandom_range, minusTwo, two));
  Set(self, other, bullet, V::image_angle, Own(self, V::direction));
  Set(self, other, bullet, V::speed, 12.0 + c.Call(F::irandom_range, minusTwo, two));
  BDL_LINE(3);
  SetOn(self, other, bullet, V::pierce, 1.0);
  SetOn(self, other, bullet, V::damage, My(self, V::gdamage));
  SetMy(self, V::CoolDown, 35.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower", 1);
  WideShot(self, other, 75.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower2, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower2", 1);
  WideShot(self, other, 60.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower3, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower3", 1);
  WideShot(self, other, 50.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower4, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower4", 1);
  WideShot(self, other, 45.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower6, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower6", 1);
  WideShot(self, other, 30.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower7, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower7", 1);
  WideShot(self, other, 10.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower8, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower8", 1);
  WideShot(self, other, 3.0);
  return result;
}

GAME_BINDER(scr_tower)
GAME_BINDER(scr_tower2)
GAME_BINDER(scr_tower3)
GAME_BINDER(scr_tower4)
GAME_BINDER(scr_tower5)
GAME_BINDER(scr_tower6)
GAME_BINDER(scr_tower7)
GAME_BINDER(scr_tower8)
