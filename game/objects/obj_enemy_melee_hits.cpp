// The enemy parent's hits by close attacks: the sword swing and the prototype's sword, the thrown
// sword, the boomerang's shield and blade, the counter, the mage shock and lightning. Each takes
// its damage, stuns, may push the enemy away from the attacker (the nearest of its object) and may
// end the enemy at once.
#include <cmath>

#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kSwardHitbox = 88, kSwordHitbox = 84, kSwordObject = 83, kBoomerangShieldHitbox = 44,
                  kCounterObject = 68, kMageshock = 81;
constexpr int32_t kGoodTrickIcon = 436;

// The push away from the attacker's origin, the offset divided by k; none when k is about 0, where
// the division would give an infinite or undefined push.
void MeleePush(CInstance* self, CInstance* other, const bdl::Value& attacker, double k) {
  if (std::fabs(k) < 0.00001) return;
  SetMy(self, V::ynb, (Own(self, V::y) - Get(self, other, attacker, V::y)) / k);
  SetMy(self, V::xnb, (Own(self, V::x) - Get(self, other, attacker, V::x)) / k);
}

// A swing of one of the two sword hitboxes: the sound, the nearest hitbox of the object and its
// crit, the damage the caller works out from the crit factor, a stun of 20; an enemy left at half a
// hit point or less (round takes 0.5 to 0) is flung dead at once.
template <typename Damage>
void MeleeSwing(CInstance* self, CInstance* other, int32_t object, Damage damage) {
  const bdl::Ctx c{self, other};
  double crit = 1;
  HurtSound(self, other);
  SetMy(self, V::i, Nearest(self, other, object));
  if (bdl::Truth(GetOn(self, other, My(self, V::i), V::crit))) crit = (4.0 * GetGlobal(V::critbonus)).AsReal();
  SetMy(self, V::hp, My(self, V::hp) - damage(crit));
  SetMy(self, V::delay, 20.0);
  if (My(self, V::hp) <= 0.0 || c.Call(F::round, My(self, V::hp)) == 0.0) {
    SetMy(self, V::killedby, 2.0);
    c.Call(F::instance_destroy);
  }
}
}  // namespace

void bdl_Object_obj_enemy_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_sward_hitbox");
  MeleeSwing(self, other, kSwardHitbox, [](double crit) {
    const bdl::Value gunlvl = GetGlobal(V::gunlvl);
    return 10.0 * gunlvl * GetGlobal(V::penlvl) * crit + (gunlvl - 1.0);
  });
}

// The prototype's sword: its damage grows with the struck enemy's own damage.
void bdl_Object_obj_enemy_Collision_obj_sword_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_sword_hitbox");
  MeleeSwing(self, other, kSwordHitbox, [self](double crit) {
    const bdl::Value own = My(self, V::damage);
    return 0.5 * own * GetGlobal(V::penlvl) * crit + (own - 1.0);
  });
}

void bdl_Object_obj_enemy_Collision_obj_sword(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_sword");
  const bdl::Ctx c{self, other};
  if (bdl::Truth(c.Call(F::instance_exists, Object(kSwordObject))))
    SetMy(self, V::i, Nearest(self, other, kSwordObject));
  const bdl::Value sword = My(self, V::i);
  const bdl::Value dir = Get(self, other, sword, V::direction);
  for (double axis : {0.0, 90.0, 180.0, 270.0})
    if (dir == axis) return;
  BDL_LINE(2);
  MeleePush(self, other, sword, 20.0);
  SetMy(self, V::killedby, 2.0);
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, sword, V::damage));
  SetMy(self, V::delay, 3.0 * GetGlobal(V::gunlvl));
  AddMy(self, V::cooldown, 1.0 * GetGlobal(V::gunlvl));
  HurtSound(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_boomerang_shield_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_boomerang_shield_hitbox");
  SetMy(self, V::i, Nearest(self, other, kBoomerangShieldHitbox));
  const bdl::Value shield = My(self, V::i);
  MeleePush(self, other, shield, (20.0 - 2.3 * Get(self, other, shield, V::speed)).AsReal());
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, shield, V::damage));
  SetMy(self, V::delay, 3.0 * GetGlobal(V::gunlvl));
  AddMy(self, V::cooldown, 1.0 * GetGlobal(V::gunlvl));
  HurtSound(self, other);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_boomerang_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_boomerang_hitbox");
  SetMy(self, V::hp, My(self, V::hp) - 1.0);
  SetMy(self, V::delay, 10.0 * GetGlobal(V::gunlvl));
  AddMy(self, V::cooldown, 10.0 * GetGlobal(V::gunlvl));
  HurtSound(self, other);
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_lightning(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_lightning");
  const bdl::Ctx c{self, other};
  SetMy(self, V::killedby, 4.0);
  c.Run(bdl_Script_scr_dcalc);
  SetMy(self, V::hp, My(self, V::hp) - My(self, V::d) * 3.0);
  SetMy(self, V::delay, 30.0);
}

// S. Ravu's counter and spin: a short stun growing with the attack level, a push away, body parts
// on death, and the Good Trick feat on the first counter hit outside the sandbox.
void bdl_Object_obj_enemy_Collision_obj_counter(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_counter");
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, Nearest(self, other, kCounterObject));
  const bdl::Value gunlvl = GetGlobal(V::gunlvl);
  SetMy(self, V::delay, 15.0 + 0.5 * gunlvl);
  SetMy(self, V::hp, My(self, V::hp) - gunlvl * 0.5);
  BDL_LINE(2);
  MeleePush(self, other, My(self, V::i), 20.0);
  SetMy(self, V::killedby, 3.0);
  BDL_LINE(3);
  if (GetGlobal(V::goodtrick) == 0.0 && !bdl::Truth(GetGlobal(V::sandbox))) {
    SetGlobal(V::goodtrick, true);
    SetGlobal(V::achievement_start, true);
    SetGlobal(V::achievement_rarity, 1.0);
    SetGlobal(V::icon_sprite, Sprite(kGoodTrickIcon));
    static const bdl::ConstString kGoodTrick("Spinning?# It's a great trick!");
    SetGlobal(V::achievement_text, c.Call(F::string, kGoodTrick));
  }
}

void bdl_Object_obj_enemy_Collision_obj_mageshock(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_mageshock");
  SetMy(self, V::i, Nearest(self, other, kMageshock));
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, My(self, V::i), V::gdamage));
  HurtSound(self, other);
}
