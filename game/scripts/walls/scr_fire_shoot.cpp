// The wall fire's shooting scripts, one per wall fire level: each makes a new fire at the
// caller, sends it straight at where the nearest enemy stands now at 8 + random(2) - random(2)
// pixels a step (two draws), with a pierce and damage of 1, and restarts the caller's cooldown:
// 240, 180, 120, 90, 60 and 25 steps for levels 1 to 6. The caller keeps the shot in `bullet`.
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

namespace {

void FireShot(CInstance* self, CInstance* other, double cooldown) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  SetMy(self, V::bullet, c.Run(bdl_Script_instance_create, x, y, Object(wall_asset::kFire)));
  const bdl::Value bullet = My(self, V::bullet);
  const bdl::Value enemy = c.Call(F::instance_nearest, x, y, Object(obj::kEnemy));
  Set(self, other, bullet, V::direction,
      c.Call(F::point_direction, x, y, Get(self, other, enemy, V::x), Get(self, other, enemy, V::y)));
  const bdl::Value plus = c.Call(F::random, bdl::Value(2.0));
  const bdl::Value minus = c.Call(F::random, bdl::Value(2.0));
  Set(self, other, bullet, V::speed, 8.0 + plus - minus);
  SetOn(self, other, bullet, V::pierce, 1.0);
  SetOn(self, other, bullet, V::damage, 1.0);
  SetMy(self, V::cooldown, cooldown);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_fire_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_fire_shoot", 1);
  FireShot(self, other, 240.0);
  return result;
}

GAME_BINDER(scr_fire_shoot)

BDL_DIRECT_SCRIPT(bdl_Script_scr_fire_shoot2, 1) {
  BDL_SCRIPT("bdl_Script_scr_fire_shoot2", 1);
  FireShot(self, other, 180.0);
  return result;
}

GAME_BINDER(scr_fire_shoot2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_fire_shoot3, 1) {
  BDL_SCRIPT("bdl_Script_scr_fire_shoot3", 1);
  FireShot(self, other, 120.0);
  return result;
}

GAME_BINDER(scr_fire_shoot3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_fire_shoot4, 1) {
  BDL_SCRIPT("bdl_Script_scr_fire_shoot4", 1);
  FireShot(self, other, 90.0);
  return result;
}

GAME_BINDER(scr_fire_shoot4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_fire_shoot5, 1) {
  BDL_SCRIPT("bdl_Script_scr_fire_shoot5", 1);
  FireShot(self, other, 60.0);
  return result;
}

GAME_BINDER(scr_fire_shoot5)

BDL_DIRECT_SCRIPT(bdl_Script_scr_fire_shoot6, 1) {
  BDL_SCRIPT("bdl_Script_scr_fire_shoot6", 1);
  FireShot(self, other, 25.0);
  return result;
}

GAME_BINDER(scr_fire_shoot6)
