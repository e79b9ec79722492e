// The Boss Bomber (kind 12): a bomber half as large again, tinted dark red, with boss health. It
// marches on the base's walls (the players once no wall stands) and throws grenades at them, calls
// in four bombers from its 1200th step and every 300 steps after (in debug mode too), and dies
// into the boss rewards, a gold piece and 150 bombers of one hit point scattered within 160 px. It
// stands outside the enemy family: its hits are its own, one point a step of bullet contact, ten a
// step under a car and a tenth of a player explosion's damage.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

namespace {

constexpr double kScale = 1.5, kDarkRed = 150, kFirstCall = 1200, kCallEvery = 300;
constexpr int kCalledIn = 4, kDeathBombers = 150;

// x + random(n) - random(n), the draws in that order.
bdl::Value Scatter(CInstance* self, CInstance* other, const bdl::Value& at, double n) {
  const bdl::Ctx c{self, other};
  bdl::Value near = at + c.Call(F::random, bdl::Value(n));
  return near - c.Call(F::random, bdl::Value(n));
}

}  // namespace

void bdl_Object_obj_boss_bomber_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_bomber_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::enemy_id, 12.0);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::delay, 0.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(3);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::dfscale, kScale);
  BDL_LINE(4);
  enemy::CreateHere(self, other, obj::kBossEnd);
  BDL_LINE(5);
  SetGlobal(V::prevrnd, GetGlobal(V::rnd));
  BDL_LINE(6);
  SetMy(self, V::spawntimer, kFirstCall);
  SetOwn(self, V::image_xscale, kScale);
  SetOwn(self, V::image_yscale, kScale);
  SetOwn(self, V::image_blend, kDarkRed);
  SetMy(self, V::cooldown, 120.0);
  SetMy(self, V::i, 0.0);
  BDL_LINE(7);
  SetMy(self, V::hp, 250.0 * GetGlobal(V::enemyHPMultiplier) * GetGlobal(V::players));
  SetMy(self, V::maxhp, 250.0 * GetGlobal(V::enemyHPMultiplier) * GetGlobal(V::players));
  BDL_LINE(8);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::inv, 0.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
}

void bdl_Object_obj_boss_bomber_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_bomber_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::delay, 1.0);
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
  } else {
    SubMy(self, V::delay, 50.0);
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
    SubMy(self, V::inv, 1.0);
    c.Run(bdl_Script_scr_boss_bomberai);
  }
  BDL_LINE(3);
  SubMy(self, V::spawntimer, 1.0);
  if (My(self, V::spawntimer) <= 0.0) {
    for (int n = 0; n < kCalledIn; ++n) {
      const bdl::Value x = Scatter(self, other, Own(self, V::x), 60);
      const bdl::Value y = Scatter(self, other, Own(self, V::y), 60);
      c.Run(bdl_Script_instance_create, x, y, Object(boss_asset::kBomber));
    }
    SetMy(self, V::spawntimer, kCallEvery);
  }
}

void bdl_Object_obj_boss_bomber_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_bomber_Destroy_0");
  BDL_LINE(1);
  PayBossRewards(self, other, 2500, 1);
  BDL_LINE(2);
  for (int n = 0; n < kDeathBombers; ++n) {
    SetMy(self, V::i, enemy::CreateHere(self, other, boss_asset::kBomber));
    const bdl::Value bomber = My(self, V::i);
    SetOn(self, other, bomber, V::maxhp, 1.0);
    SetOn(self, other, bomber, V::hp, 1.0);
    Set(self, other, bomber, V::x, Scatter(self, other, Own(self, V::x), 160));
    Set(self, other, bomber, V::y, Scatter(self, other, Own(self, V::y), 160));
  }
}

// One point a step of bullet contact, whatever the bullet's damage.
void bdl_Object_obj_boss_bomber_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_bomber_Collision_obj_bullet");
  SubMy(self, V::hp, 1.0);
  enemy::CreateHere(self, other, boss_asset::kBlood);
  RestartHitSound(self, other);
  SetMy(self, V::delay, 2.0);
  VictimDeathTest(self, other);
}

void bdl_Object_obj_boss_bomber_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_bomber_Collision_obj_spawned_car");
  RestartHitSound(self, other);
  SetMy(self, V::target, enemy::Nearest(self, other, obj::kSpawnedCar));
  enemy::CreateHere(self, other, boss_asset::kBlood);
  SubMy(self, V::hp, 10.0);
  VictimDeathTest(self, other);
}

void bdl_Object_obj_boss_bomber_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_bomber_Collision_obj_player_explosion");
  ExplosionIntake(self, other, 10.0, 0.0);
}
