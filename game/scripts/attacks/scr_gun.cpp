// scr_gun1() ... scr_gun10(): one shot of Dodize's gun at each attack level.
// The caller's level script creates one bullet of the level's tier at the
// caller, gives it the level's speed, life and damage, the caller's owner and
// facing (the flight with a spread of up to 5 whole degrees, the drawn angle
// without), and puts the caller in its shot pose. Any instance may call them.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

struct GunLevel {
  int32_t object;
  double speed, life, damage, delay;
};
constexpr int32_t kBullet = 30, kBullet2 = 433, kBullet3 = 434, kBullet4 = 50;
constexpr GunLevel kGunLevels[10] = {
    {kBullet, 14, 20, 1.75, 5},  {kBullet, 14, 20, 2.25, 5}, {kBullet, 14, 20, 2.75, 5}, {kBullet2, 13, 25, 3, 5},
    {kBullet2, 13, 25, 3.25, 5}, {kBullet2, 13, 25, 4, 5},   {kBullet3, 20, 20, 5, 5},   {kBullet3, 20, 20, 5.75, 5},
    {kBullet3, 20, 20, 7.5, 5},  {kBullet4, 20, 30, 10, 2},
};

void FireGun(CInstance* self, CInstance* other, const GunLevel& level) {
  const bdl::Ctx c{self, other};
  bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(level.object));
  SetMy(self, V::i, made);
  const bdl::Value shot = My(self, V::i);
  Set(self, other, shot, V::speed, level.speed);
  SetOn(self, other, shot, V::life, level.life);
  SetOn(self, other, shot, V::damage, level.damage);
  SetOn(self, other, shot, V::playerid, My(self, V::playerid));
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, shot, V::direction, facing + c.Call(F::irandom_range, bdl::Value(-5.0), bdl::Value(5.0)));
  Set(self, other, shot, V::image_angle, facing);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::delay, level.delay);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun1, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun1", 1);
  FireGun(self, other, kGunLevels[0]);
  return result;
}

GAME_BINDER(scr_gun1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun2, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun2", 1);
  FireGun(self, other, kGunLevels[1]);
  return result;
}

GAME_BINDER(scr_gun2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun3, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun3", 1);
  FireGun(self, other, kGunLevels[2]);
  return result;
}

GAME_BINDER(scr_gun3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun4, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun4", 1);
  FireGun(self, other, kGunLevels[3]);
  return result;
}

GAME_BINDER(scr_gun4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun5, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun5", 1);
  FireGun(self, other, kGunLevels[4]);
  return result;
}

GAME_BINDER(scr_gun5)

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun6, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun6", 1);
  FireGun(self, other, kGunLevels[5]);
  return result;
}

GAME_BINDER(scr_gun6)

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun7, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun7", 1);
  FireGun(self, other, kGunLevels[6]);
  return result;
}

GAME_BINDER(scr_gun7)

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun8, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun8", 1);
  FireGun(self, other, kGunLevels[7]);
  return result;
}

GAME_BINDER(scr_gun8)

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun9, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun9", 1);
  FireGun(self, other, kGunLevels[8]);
  return result;
}

GAME_BINDER(scr_gun9)

BDL_DIRECT_SCRIPT(bdl_Script_scr_gun10, 1) {
  BDL_SCRIPT("bdl_Script_scr_gun10", 1);
  FireGun(self, other, kGunLevels[9]);
  return result;
}

GAME_BINDER(scr_gun10)
