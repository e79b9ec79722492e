// The robot (a child of the zombie, whose Create, Begin Step, End Step and drawing it keeps): its
// Step counts its timers down and walks it at the nearest player, or lets it be pushed while it is
// stunned; in debug mode it only stands. Every step `damage` follows the tower level. It takes its
// own hits, simpler than the zombie's: fixed tables by the attacker's level, an oil splash and a
// copy of the hit sound on nearly every one, no cause of death, and a death check of its own. Its
// death pays 12 money and 2 experience outright, one time in 51 a gold piece, and throws twelve
// scrap pieces. An allied zombie wears it down as it does the zombie, through the parent's event.
#include "game/scripts/enemy/robot.h"
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

namespace {

// `damage` by a level from 1 up to the table's length; any other level leaves it as it was.
template <size_t N>
void DamageByLevel(CInstance* self, const bdl::Value& level, const double (&table)[N]) {
  for (size_t n = 1; n <= N; ++n)
    if (level == double(n)) SetMy(self, V::damage, table[n - 1]);
}
constexpr double kTowerLevels[8] = {1, 1.5, 2, 2.5, 3, 3.5, 4, 5};
constexpr double kShockLevels[7] = {1, 1.5, 2, 2.5, 3, 3.5, 4};
constexpr double kMachineLevels[8] = {0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4};
constexpr double kSmokeRingLevels[8] = {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45};

void Oil(CInstance* self, CInstance* other) { CreateHere(self, other, robot_asset::kOil); }

// `damage` taken off the hit points as it now stands.
void TakeDamage(CInstance* self) { SubMy(self, V::hp, My(self, V::damage)); }

// The blast deaths fling the body across the screen.
void DieFlung(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!(My(self, V::hp) <= 0.0)) return;
  FlingCorpse(self, other);
  c.Call(F::instance_destroy);
}

// The hits of the table rows that only count: a loss, the splash and the sound, the death check.
void PlainHit(CInstance* self, CInstance* other, double stun) {
  Oil(self, other);
  HurtSoundCopy(self, other);
  if (stun > 0) SetMy(self, V::delay, stun);
  DieIfSpent(self, other);
}

}  // namespace

void bdl_Object_obj_enemy_robot_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Step_0");
  const bdl::Ctx c{self, other};
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
  } else {
    BDL_LINE(2);
    SubMy(self, V::cooldown, 1.0);
    SubMy(self, V::delay, 1.0);
    if (My(self, V::delay) > 0.0) {
      c.Run(bdl_Script_scr_knockback);
    } else {
      c.Run(bdl_Script_scr_enemy_robot_ai);
      SetMy(self, V::xnb, 0.0);
      SetMy(self, V::ynb, 0.0);
    }
  }
  BDL_LINE(3);
  DamageByLevel(self, GetGlobal(V::gunmanlvl), kTowerLevels);
  BDL_LINE(4);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_robot_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Destroy_0");
  const bdl::Ctx c{self, other};
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  SetGlobal(V::money, GetGlobal(V::money) + 12.0);
  SetGlobal(V::xp, GetGlobal(V::xp) + 2.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_deathdamage);
  BDL_LINE(3);
  if (c.Call(F::irandom, bdl::Value(50.0)) == 50.0) {
    SetGlobal(V::gold, GetGlobal(V::gold) + 1.0);
    CreateHere(self, other, obj::kGoldGet);
  }
  BDL_LINE(4);
  for (int piece = 0; piece < 12; ++piece) CreateHere(self, other, robot_asset::kScraps);
}

// ---- its own hits ---------------------------------------------------------------------------------

// Lands only while `cooldown` is out; it leaves `cooldown` at 0, so a hitbox that stays hits again
// on every step.
void bdl_Object_obj_enemy_robot_Collision_obj_explosion_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_explosion_hitbox");
  if (!(My(self, V::cooldown) <= 0.0)) return;
  if (Exists(self, other, robot_asset::kExplosionHitbox))
    SetMy(self, V::target, Nearest(self, other, robot_asset::kExplosionHitbox));
  HurtSoundCopy(self, other);
  Oil(self, other);
  BDL_LINE(2);
  SetMy(self, V::damage, 1.0);
  TakeDamage(self);
  SetMy(self, V::i, Nearest(self, other, robot_asset::kExplosionHitbox));
  const bdl::Value blast = My(self, V::i);
  player::PushFrom(self, Get(self, other, blast, V::x), Get(self, other, blast, V::y), 3);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::delay, 60.0);
  BDL_LINE(3);
  DieFlung(self, other);
}

// No gate: a wave that stays hits, and stuns anew, on every step.
void bdl_Object_obj_enemy_robot_Collision_obj_waveofshock(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_waveofshock");
  if (Exists(self, other, robot_asset::kWaveOfShock))
    SetMy(self, V::target, Nearest(self, other, robot_asset::kWaveOfShock));
  HurtSoundCopy(self, other);
  Oil(self, other);
  BDL_LINE(2);
  SetMy(self, V::f, GetGlobal(V::shocklvl));
  if (My(self, V::f) <= 0.0) SetMy(self, V::f, 1.0);
  DamageByLevel(self, My(self, V::f), kShockLevels);
  TakeDamage(self);
  SetMy(self, V::cooldown, My(self, V::f) * 60.0);
  SetMy(self, V::delay, My(self, V::f) * 60.0);
  BDL_LINE(3);
  DieFlung(self, other);
}

// A killing ring still splashes and sounds after the Destroy has run.
void bdl_Object_obj_enemy_robot_Collision_obj_smokering(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_smokering");
  DamageByLevel(self, GetGlobal(V::gunlvl), kSmokeRingLevels);
  TakeDamage(self);
  DieIfSpent(self, other);
  Oil(self, other);
  HurtSoundCopy(self, other);
  SetMy(self, V::delay, 60.0);
}

void bdl_Object_obj_enemy_robot_Collision_obj_machinebullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_machinebullet");
  DamageByLevel(self, GetGlobal(V::machinelvl), kMachineLevels);
  TakeDamage(self);
  PlainHit(self, other, 0);
}

void bdl_Object_obj_enemy_robot_Collision_obj_towerbullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_towerbullet");
  DamageByLevel(self, GetGlobal(V::gunmanlvl), kTowerLevels);
  TakeDamage(self);
  PlainHit(self, other, 0);
}

// Twice the ball's damage; the push, away from where the ball was a step before, comes after the
// death check.
void bdl_Object_obj_enemy_robot_Collision_obj_big_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_big_bullet");
  SetMy(self, V::i, Nearest(self, other, robot_asset::kBigBullet));
  const bdl::Value ball = My(self, V::i);
  SubMy(self, V::hp, 2.0 * GetOn(self, other, ball, V::damage));
  const bdl::Value level = GetGlobal(V::gunmanlvl);
  SetMy(self, V::delay, 3.0 * level);
  AddMy(self, V::cooldown, level);
  PlainHit(self, other, 0);
  BDL_LINE(2);
  player::PushFrom(self, Get(self, other, ball, V::xprevious), Get(self, other, ball, V::yprevious), 2);
}

void bdl_Object_obj_enemy_robot_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_bullet");
  SubMy(self, V::hp, 1.0);
  PlainHit(self, other, 10);
}

void bdl_Object_obj_enemy_robot_Collision_obj_fire(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_fire");
  SubMy(self, V::hp, 1.0);
  PlainHit(self, other, 10);
}

// An allied zombie where the robot stood; the robot's Destroy pays its rewards.
void bdl_Object_obj_enemy_robot_Collision_obj_possession(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_possession");
  const bdl::Ctx c{self, other};
  Oil(self, other);
  HurtSoundCopy(self, other);
  CreateHere(self, other, robot_asset::kGoodEnemy);
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemy_robot_Collision_obj_boomerang_shield_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_boomerang_shield_hitbox");
  SetMy(self, V::i, Nearest(self, other, robot_asset::kBoomerangShieldHitbox));
  const bdl::Value hitbox = My(self, V::i);
  player::PushFrom(self, Get(self, other, hitbox, V::x), Get(self, other, hitbox, V::y), 20);
  SubMy(self, V::hp, GetOn(self, other, hitbox, V::damage));
  const bdl::Value level = GetGlobal(V::gunlvl);
  SetMy(self, V::delay, 3.0 * level);
  AddMy(self, V::cooldown, level);
  PlainHit(self, other, 0);
}

// The loss is the thrown boomerang's damage; while no boomerang is out there is none to read, and
// the hit takes no hit points (the stun, the splash and the sound come all the same).
void bdl_Object_obj_enemy_robot_Collision_obj_boomerang_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_robot_Collision_obj_boomerang_hitbox");
  SetMy(self, V::i, Nearest(self, other, robot_asset::kBoomerang));
  if (Exists(self, other, robot_asset::kBoomerang)) SubMy(self, V::hp, GetOn(self, other, My(self, V::i), V::damage));
  const bdl::Value level = GetGlobal(V::gunlvl);
  SetMy(self, V::delay, 10.0 * level);
  AddMy(self, V::cooldown, 10.0 * level);
  PlainHit(self, other, 0);
}
