// The player parent's collisions with the players' own attacks, which hurt other players in
// team-attack mode only (molotov fire marked hurtsPlayers burns in every mode). Each looks the
// attack up by the player's position, compares its owner (playerid) with the player's, and never
// writes to the attack: it passes through and hits again in every step of overlap.
#include "game/objects/player_events.h"

using namespace game;
using namespace game::player;

namespace {

constexpr int32_t kBullet = 30, kBullet4 = 50, kCounter = 68, kBoomerangShieldHitbox = 44, kBoomerangHitbox = 43,
                  kDemobomb = 80, kMageshock = 81, kMolotovFire = 46, kPlayerArrow = 49, kPlayerExplosion = 25,
                  kSmokering = 34, kSniperBullet = 31, kSword = 83, kSwardHitbox = 88;

bool TeamAttack() { return bdl::Truth(GetGlobal(V::teamattack)); }
bdl::Value GunLevel() { return GetGlobal(V::gunlvl); }

// ref = the nearest instance of the attack; false when it is the player's own (same owner).
bool Foreign(CInstance* self, CInstance* other, V ref, int32_t object) {
  // The reference is stored in the field the caller names even when the answer is false, and
  // callers read the attack back from that field. An attack with playerid 1 is foreign to player 2
  // and not to player 1.
  SetMy(self, ref, Nearest(self, other, object));
  return GetOn(self, other, My(self, ref), V::playerid) != My(self, V::playerid);
}
// The attack's origin at least 2 pixels above the player's.
bool Headshot(CInstance* self, CInstance* other, const RValue& attack) {
  // y grows downwards in GameMaker: with the player at 100, an attack at 98 counts and one at 99
  // does not. The horizontal distance plays no part.
  return Get(self, other, attack, V::y) <= Own(self, V::y) - 2.0;
}
// The critical-hit pop-up at a quarter size; the new instance.
bdl::Value CritPopup(CInstance* self, CInstance* other) {
  // The pop-up is kept in f on the player and also returned, so that the caller can scale or
  // colour it.
  SetMy(self, V::f, CreateHere(self, other, asset::kCrit));
  const bdl::Value f = My(self, V::f);
  return f;
}
void QuarterSize(CInstance* self, CInstance* other, const RValue& popup) {
  Set(self, other, popup, V::image_xscale, 0.25);
  Set(self, other, popup, V::image_yscale, 0.25);
}
void Burst(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(0.0), Own(self, V::x), Own(self, V::y), bdl::Value(0.25),
         bdl::Value(255.0));
}
void PushFromAttack(CInstance* self, CInstance* other, const RValue& attack) {
  PushFrom(self, Get(self, other, attack, V::x), Get(self, other, attack, V::y), 20.0);
}
void Cause4(CInstance* self) { SetMy(self, V::cause, 4.0); }

// The victim's gdamage from the shared gun level (unchanged outside 1..10).
void GunLevelDamage(CInstance* self, const double (&table)[10]) {
  // Levels are compared exactly: level 3 takes table[2], which is 1.5 for the smoke ring and 2 for
  // the sniper. A level matching none of the ten keeps the gdamage from before.
  const bdl::Value level = GunLevel();
  for (int n = 1; n <= 10; ++n)
    if (level == double(n)) SetMy(self, V::gdamage, table[n - 1]);
}
// The boomerang shield's and the sword's hit: pushed away, the attack's damage, held for
// 3 x gunlvl steps and the attack cooldown raised by gunlvl, with the splash and the hurt sound.
void BladeHit(CInstance* self, CInstance* other, const RValue& attack) {
  PushFromAttack(self, other, attack);
  // Taken without asking the shield filter. No death test follows either, so a caller that wants
  // one makes it after this returns.
  SubMy(self, V::hp, GetOn(self, other, attack, V::damage));
  SetMy(self, V::delay, bdl::Mul(3.0, GunLevel()));
  // The delay above is replaced but the cooldown piles up: at gun level 4 the hold stays at 12
  // steps while each step of overlap adds another 4 to the cooldown.
  AddMy(self, V::cooldown, GunLevel());
  Splash(self, other);
  HurtSound(self, other);
}

// One entry per gun level, the first for level 1. GunLevelDamage takes a reference to an array of
// exactly ten, so a table of another length does not compile.
constexpr double kSmokeringDamage[10] = {0.5, 1, 1.5, 2.5, 3, 5, 6, 7.5, 10, 20};
constexpr double kSniperDamage[10] = {1, 1.5, 2, 2.5, 3, 3.5, 4, 5, 10, 25};

}  // namespace

void bdl_Object_obj_parent_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_bullet");
  if (!TeamAttack() || !Exists(self, other, kBullet)) return;
  BDL_LINE(1);
  if (Foreign(self, other, V::g, kBullet)) {
    Cause4(self);
    // The body hit and the headshot extra each go to the filter with their own amount. At gun
    // level 5 an unblocked headshot costs 1 + 15 = 16 hp.
    if (PassesShield(self, other, 1.0)) SubMy(self, V::hp, 1.0);
    if (Headshot(self, other, My(self, V::g))) {
      const bdl::Value extra = bdl::Mul(3.0, GunLevel());
      if (PassesShield(self, other, extra)) {
        SubMy(self, V::hp, extra);
        const bdl::Value f = CritPopup(self, other);
        SetOn(self, other, f, V::color, 255.0);
        QuarterSize(self, other, f);
      }
    }
  }
  BDL_LINE(2);
  HurtSound(self, other);
  // Reached whoever owns the bullet: the hold and the death test do not depend on the owner test
  // above.
  SetMy(self, V::delay, 10.0);
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_bullet4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_bullet4");
  if (!TeamAttack() || !Exists(self, other, kBullet4)) return;
  BDL_LINE(1);
  // Unlike the plain bullet, the player's own shot leaves here before any effect, hold or death
  // test.
  if (!Foreign(self, other, V::g, kBullet4)) return;
  const bdl::Value g = My(self, V::g);
  const bdl::Value damage = GetOn(self, other, g, V::damage);
  Burst(self, other);
  Cause4(self);
  SetMy(self, V::delay, 10.0);
  if (PassesShield(self, other, damage)) SubMy(self, V::hp, damage);
  // The headshot comes on top of the body hit, so damage 5 costs 5 + 15 = 20 hp. The filter is
  // asked again with the plain damage, not with the tripled amount.
  if (Headshot(self, other, g) && PassesShield(self, other, damage)) {
    SubMy(self, V::hp, 3.0 * damage);
    QuarterSize(self, other, CritPopup(self, other));
  }
  BDL_LINE(2);
  Splash(self, other);
  HurtSound(self, other);
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_counter(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_counter");
  if (!TeamAttack() || !Foreign(self, other, V::i, kCounter)) return;
  BDL_LINE(1);
  Cause4(self);
  // A counter takes no hp, so no death test is needed. It only holds and pushes the victim: 6
  // steps at gun level 2.
  SetMy(self, V::delay, bdl::Mul(3.0, GunLevel()));
  PushFromAttack(self, other, My(self, V::i));
}

void bdl_Object_obj_parent_Collision_obj_boomerang_shield_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_boomerang_shield_hitbox");
  if (!TeamAttack() || !Foreign(self, other, V::i, kBoomerangShieldHitbox)) return;
  BDL_LINE(1);
  const bdl::Value i = My(self, V::i);
  Cause4(self);
  // BladeHit does the damage and the hold but leaves the death test to the next line.
  BladeHit(self, other, i);
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_boomerang_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_boomerang_hitbox");
  if (!TeamAttack() || !Foreign(self, other, V::i, kBoomerangHitbox)) return;
  BDL_LINE(1);
  Cause4(self);
  // The loss is a flat 1 hp per step of overlap, with no filter. The gun level lengthens only the
  // two timers: at level 3 the hold is 30 steps and the cooldown grows by 30.
  SubMy(self, V::hp, 1.0);
  SetMy(self, V::delay, bdl::Mul(10.0, GunLevel()));
  AddMy(self, V::cooldown, bdl::Mul(10.0, GunLevel()));
  Splash(self, other);
  HurtSound(self, other);
  DeathTest(self, other);
  Burst(self, other);
}

void bdl_Object_obj_parent_Collision_obj_demobomb(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_demobomb");
  if (!TeamAttack() || !Exists(self, other, kDemobomb)) return;
  BDL_LINE(1);
  // The owner test guards the damage, the burst and the pose; the splash, the 10-step hold and the
  // death test below run for the player's own bomb too.
  if (Foreign(self, other, V::p, kDemobomb)) {
    Burst(self, other);
    Cause4(self);
    const bdl::Value damage = GetOn(self, other, My(self, V::p), V::damage);
    if (PassesShield(self, other, damage)) SubMy(self, V::hp, damage);
  }
  BDL_LINE(2);
  Splash(self, other);
  SetMy(self, V::delay, 10.0);
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_mageshock(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_mageshock");
  if (!TeamAttack() || !Foreign(self, other, V::i, kMageshock)) return;
  BDL_LINE(1);
  Cause4(self);
  // The amount is the attack's own gdamage, not the player's field of the same name, which the
  // smoke ring and sniper events overwrite. There is no filter, hold or death test in this event.
  SubMy(self, V::hp, GetOn(self, other, My(self, V::i), V::gdamage));
  HurtSound(self, other);
}

void bdl_Object_obj_parent_Collision_obj_molitov_fire(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_molitov_fire");
  // The fire has to be found before the mode is tested, because the flag that lets it burn outside
  // team-attack mode is stored on the fire itself.
  SetMy(self, V::l, Nearest(self, other, kMolotovFire));
  const bdl::Value l = My(self, V::l);
  if (!TeamAttack() && !bdl::Truth(GetOn(self, other, l, V::hurtsPlayers))) return;
  BDL_LINE(1);
  if (GetOn(self, other, l, V::playerid) != My(self, V::playerid)) {
    Cause4(self);
    // A small loss repeated in every step: 60 steps in the fire cost 6 hp. delay is left alone, so
    // the player can walk out.
    SubMy(self, V::hp, 0.1);
  }
}

void bdl_Object_obj_parent_Collision_obj_player_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_player_arrow");
  if (!TeamAttack() || !Exists(self, other, kPlayerArrow)) return;
  BDL_LINE(1);
  if (!Foreign(self, other, V::g, kPlayerArrow)) return;
  const bdl::Value g = My(self, V::g);
  const bdl::Value damage = GetOn(self, other, g, V::damage);
  Cause4(self);
  // Arrows skip the shield filter, for the body hit as well as the headshot. With damage 10 a
  // headshot costs 10 + 30 = 40 hp.
  SubMy(self, V::hp, damage);
  if (Headshot(self, other, g)) {
    SubMy(self, V::hp, 3.0 * damage);
    QuarterSize(self, other, CritPopup(self, other));
  }
  BDL_LINE(2);
  HurtSound(self, other);
  // The hold grows with the gun level from a base of 60 steps: level 3 gives 90.
  SetMy(self, V::delay, bdl::Add(60.0, bdl::Mul(10.0, GunLevel())));
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_player_explosion");
  if (!TeamAttack()) return;
  // The splash and sound come before the owner test, so a player standing in its own explosion
  // gets them without damage, push or hold.
  Splash(self, other);
  HurtSound(self, other);
  BDL_LINE(1);
  if (!Foreign(self, other, V::i, kPlayerExplosion)) return;
  const bdl::Value i = My(self, V::i);
  Cause4(self);
  SubMy(self, V::hp, GetOn(self, other, i, V::damage));
  PushFromAttack(self, other, i);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::delay, 60.0);
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_smokering(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_smokering");
  if (!TeamAttack()) return;
  Cause4(self);
  // The victim's gdamage must be set before it is subtracted below. It can stand on the victim
  // because the gun level is one global shared by all players.
  GunLevelDamage(self, kSmokeringDamage);
  BDL_LINE(1);
  if (Foreign(self, other, V::i, kSmokering)) {
    SubMy(self, V::hp, My(self, V::gdamage));
    Splash(self, other);
    HurtSound(self, other);
    SetMy(self, V::delay, 20.0);
  }
  BDL_LINE(2);
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_sniperbullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_sniperbullet");
  if (!TeamAttack()) return;
  // The base damage comes before the owner test: it hurts the shooter too.
  GunLevelDamage(self, kSniperDamage);
  // Runs before any bullet is looked up, so it needs no living bullet: at gun level 6 it takes 3.5
  // hp, without asking the filter.
  SubMy(self, V::hp, My(self, V::gdamage));
  BDL_LINE(1);
  if (!Exists(self, other, kSniperBullet)) return;
  if (Foreign(self, other, V::g, kSniperBullet)) {
    Cause4(self);
    if (Headshot(self, other, My(self, V::g))) {
      // Added to the base damage already taken, so another player's headshot costs eight times
      // gdamage: at gun level 6, 3.5 + 24.5 = 28 hp.
      SubMy(self, V::hp, 7.0 * My(self, V::gdamage));
      QuarterSize(self, other, CritPopup(self, other));
    }
  }
  BDL_LINE(2);
  HurtSound(self, other);
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_sword(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_sword");
  if (!TeamAttack()) return;
  Cause4(self);
  BDL_LINE(1);
  if (!Exists(self, other, kSword)) return;
  SetMy(self, V::i, Nearest(self, other, kSword));
  const bdl::Value i = My(self, V::i);
  // No owner test: a sword lying along an axis only sets the pose, any other hurts anyone.
  const bdl::Value direction = Get(self, other, i, V::direction);
  // The comparison is exact: a sword at 90 degrees leaves here, one at 91 goes on to hit.
  for (double axis : {0.0, 90.0, 180.0, 270.0})
    if (direction == axis) return;
  BDL_LINE(2);
  BladeHit(self, other, i);
}

void bdl_Object_obj_parent_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_sward_hitbox");
  const bdl::Ctx c{self, other};
  if (!TeamAttack() || !Foreign(self, other, V::i, kSwardHitbox)) return;
  BDL_LINE(1);
  const bdl::Value level = GunLevel();
  bdl::Value m(1.0);
  // A critical hit multiplies by four times the bonus, so a critbonus of 1.5 makes m 6. The flag
  // has to be read now, because i is pointed at a player further down.
  if (bdl::Truth(GetOn(self, other, My(self, V::i), V::crit))) m = 4.0 * GetGlobal(V::critbonus);
  Burst(self, other);
  HurtSound(self, other);
  Cause4(self);
  // m scales only the second part. At level 4 with penlvl 2 a normal hit costs 3 + 20 = 23 hp, and
  // one with m at 4 costs 3 + 80 = 83. The filter is not asked.
  const bdl::Value damage = level - 1.0 + level * 2.5 * GetGlobal(V::penlvl) * m;
  SubMy(self, V::hp, damage);
  BDL_LINE(2);  // pushed away from the nearest player, which is the victim itself unless one shares its point
  SetMy(self, V::i, Nearest(self, other, obj::kParent));
  const bdl::Value i = My(self, V::i);
  const bdl::Value dx = Get(self, other, i, V::x) - Own(self, V::x);
  const bdl::Value dy = Get(self, other, i, V::y) - Own(self, V::y);
  const bdl::Value a = dx > 0.0 ? -0.01 * dx : 0.01 * dx;
  const bdl::Value b = dy > 0.0 ? 0.01 * dy : -0.01 * dy;
  // When the nearest player is the victim, both differences are 0, so this line and the next set
  // the push to 0 and also wipe out one left by an earlier hit.
  SetMy(self, V::ynb, (0.0 - dy) / 20.0 * b);
  SetMy(self, V::xnb, (0.0 - dx) / 20.0 * a);
  SetMy(self, V::delay, 20.0);
  BDL_LINE(3);
  const bdl::Value hp = My(self, V::hp);
  // Health that rounds to 0 counts as dead, so a player whose bar would read 0 does not live on:
  // 0.4 dies, 0.6 survives. Destroying the instance runs its Destroy event, which in this parent
  // creates the death timer.
  if (hp <= 0.0 || c.Call(F::round, hp) == 0.0) c.Call(F::instance_destroy);
}
