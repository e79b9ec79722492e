// The enemy parent's hits by the players' shots and the base's guns. Each run of an event looks
// its projectile up as the one nearest to the enemy (not necessarily the one touching), takes its
// damage, maybe a headshot (a shot whose origin is 2 pixels or more above the enemy's: a multiple
// of the damage more, the pop-up and the burst-apart death), stuns, pushes, plays the hit sound
// and destroys the enemy on the spot when hp is spent. Nothing records a hit: an overlap that
// lasts hits in every step of it.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

namespace {

constexpr int32_t kShotBullet = 30, kShotSniper = 31, kShotBig = 40, kShotArrow = 49, kShotBullet4 = 50, kShotHeal = 82,
                  kShotCannonRain = 86;

// The headshot: shot's y <= y - 2 takes `extra` x damage more, with the pop-up at quarter scale.
void EnemyHeadshot(CInstance* self, CInstance* other, const bdl::Value& shot, double extra) {
  if (!(Get(self, other, shot, V::y) <= Own(self, V::y) - 2.0)) return;
  SubMy(self, V::hp, extra * GetOn(self, other, shot, V::damage));
  SetMy(self, V::f, CreateHere(self, other, enemy_asset::kCrit));
  const bdl::Value f = My(self, V::f);
  Set(self, other, f, V::image_xscale, 0.25);
  Set(self, other, f, V::image_yscale, 0.25);
  SetMy(self, V::killedby, 3.0);
}
// g = the nearest shot of the object; its damage, then the headshot test (as the bullets order it).
void ShotDamage(CInstance* self, CInstance* other, int32_t object, double headshot, bool damageFirst) {
  SetMy(self, V::g, Nearest(self, other, object));
  const bdl::Value g = My(self, V::g);
  if (damageFirst) SubMy(self, V::hp, GetOn(self, other, g, V::damage));
  EnemyHeadshot(self, other, g, headshot);
  if (!damageFirst) SubMy(self, V::hp, GetOn(self, other, g, V::damage));
}

// The base's guns: the level's factor x the defenses' multiplier, and a fifth more per level of a
// living damage generator.
void DefenseDamage(CInstance* self, V level, const double (&factors)[9]) {
  DefenseBulletDamage(self, level, factors, GetGlobal(V::defenseDamageeMultiplier), 0.2);
}

// The push away from a projectile's origin, a tenth of the distance (ynb first).
void PushFromShot(CInstance* self, CInstance* other, const bdl::Value& shot) {
  SetMy(self, V::ynb, (Own(self, V::y) - Get(self, other, shot, V::y)) / 10.0);
  SetMy(self, V::xnb, (Own(self, V::x) - Get(self, other, shot, V::x)) / 10.0);
}

}  // namespace

void bdl_Object_obj_enemy_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_bullet");
  if (Exists(self, other, kShotBullet)) ShotDamage(self, other, kShotBullet, 3, false);
  BDL_LINE(2);
  HurtSound(self, other);
  SetMy(self, V::delay, 10.0);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_sniperbullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_sniperbullet");
  if (Exists(self, other, kShotSniper)) ShotDamage(self, other, kShotSniper, 6, true);
  BDL_LINE(2);
  HurtSound(self, other);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_player_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_player_arrow");
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, kShotArrow)) return;
  ShotDamage(self, other, kShotArrow, 3, true);
  BDL_LINE(2);
  if (bdl::Truth(GetOn(self, other, My(self, V::g), V::isfire))) c.Run(bdl_Script_scr_hitByFireObject);
  HurtSound(self, other);
  SetMy(self, V::delay, 60.0 + 10.0 * GetGlobal(V::gunlvl));
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_bullet4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_bullet4");
  if (!Exists(self, other, kShotBullet4)) return;
  ShotDamage(self, other, kShotBullet4, 3, true);
  BDL_LINE(2);
  HurtSound(self, other);
  SetMy(self, V::delay, 10.0);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_machinebullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_machinebullet");
  DefenseDamage(self, V::machinelvl, kMachineGunFactors);
  SubMy(self, V::hp, My(self, V::gdamage));
  HurtSound(self, other);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_towerbullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_towerbullet");
  DefenseDamage(self, V::gunmanlvl, kGunmanFactors);
  BDL_LINE(2);
  DieIfSpent(self, other);
  SubMy(self, V::hp, My(self, V::gdamage));
  HurtSoundCopy(self, other);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_big_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_big_bullet");
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, Nearest(self, other, kShotBig));
  const bdl::Value i = My(self, V::i);
  const bdl::Value speed = Get(self, other, i, V::speed);
  if (!(speed > 1.0)) return;
  BDL_LINE(2);
  PushFromShot(self, other, i);
  SubMy(self, V::hp, GetOn(self, other, i, V::damage) * (speed / 2.0));
  SetMy(self, V::delay, 5.0);
  AddMy(self, V::cooldown, 5.0);
  HurtSoundCopy(self, other);
  BDL_LINE(3);
  SetMy(self, V::p, c.Call(F::irandom, bdl::Value(2.0)));
  const bool one = My(self, V::p) == 1.0;
  if (speed >= 10.0)
    SetMy(self, V::killedby, one ? 3.0 : 2.0);
  else if (one)
    SetMy(self, V::killedby, 1.0);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_star(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_star");
  HurtSound(self, other);
  SubMy(self, V::hp, GetGlobal(V::gunlvl) / 2.0);
  SetMy(self, V::delay, 10.0);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_heal_shot(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_heal_shot");
  const bdl::Ctx c{self, other};
  if (Exists(self, other, kShotHeal)) {
    SetMy(self, V::k, Nearest(self, other, kShotHeal));
    SubMy(self, V::hp, GetOn(self, other, My(self, V::k), V::heal) * 5.0);
  }
  BDL_LINE(2);
  HurtSound(self, other);
  c.Call(F::effect_create_above, bdl::Value(0.0), Own(self, V::x), Own(self, V::y), bdl::Value(0.25),
         bdl::Value(32768.0));
  SetMy(self, V::poison, 1200.0);
  SetMy(self, V::delay, 10.0);
  SetMy(self, V::killedby, 1.0);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_cannon_rain(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_cannon_rain");
  if (!Exists(self, other, kShotCannonRain)) return;
  SetMy(self, V::i, Nearest(self, other, kShotCannonRain));
  const bdl::Value i = My(self, V::i);
  PushFromShot(self, other, i);
  SubMy(self, V::hp, GetOn(self, other, i, V::damage));
  SetMy(self, V::delay, 5.0);
  AddMy(self, V::cooldown, 5.0);
  HurtSoundCopy(self, other);
  SetMy(self, V::killedby, 3.0);
  DieIfSpent(self, other);
}
