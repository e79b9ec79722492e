// The player parent's collisions with enemy attacks. Each looks its attacker up by the player's
// position (the nearest instance, not necessarily the one touching), takes the damage (through
// the guard and shield filter or directly), pushes the player away, holds the knocked-back pose
// and shows a splash and plays the hurt sound. Nothing gates a run of hits: an overlap that lasts
// hurts in every step of it.
#include "game/objects/player_events.h"

using namespace game;
using namespace game::player;

namespace {

constexpr int32_t kExplosion = 24, kEnemyBullet = 77, kCannonball = 71, kArrow = 59, kSphereBoss = 398,
                  kSphereProj = 399, kNecroSkull = 66, kShadowBall = 96, kEnemyHurtbox = 74;

// hp -= amount x factor when the filter lets the amount through; true when it did.
bool FilteredHit(CInstance* self, CInstance* other, const RValue& amount, double factor = 1.0) {
  // The filter is asked about the plain amount, while hp loses the scaled one: damage 10 with
  // factor 2 offers 10 to the filter and costs 20 hp.
  if (!PassesShield(self, other, amount)) return false;
  SubMy(self, V::hp, bdl::Mul(amount, factor));
  return true;
}

// Push along a projectile's path: from where it was at the start of the step.
void PushAlongPath(CInstance* self, const RValue& attacker, CInstance* other) {
  // A fast projectile may already be past the player's centre when the collision runs. Its
  // previous position still lies on the side it came from, so the push follows its flight.
  PushFrom(self, Get(self, other, attacker, V::xprevious), Get(self, other, attacker, V::yprevious), 2.0);
}
void PushFromInstance(CInstance* self, CInstance* other, const RValue& attacker, double k) {
  PushFrom(self, Get(self, other, attacker, V::x), Get(self, other, attacker, V::y), k);
}

// The necromancer's skull and the shadow ball: the same hit with their own push.
void SkullHit(CInstance* self, CInstance* other, int32_t object, double k) {
  SetMy(self, V::i, Nearest(self, other, object));
  const bdl::Value i = My(self, V::i);
  // The push does not wait for the filter: a blocked skull still shoves the player, holds the pose
  // for 3 steps and plays the sound. Only the hp loss depends on FilteredHit.
  PushFromInstance(self, other, i, k);
  SetMy(self, V::killedby, 4.0);
  SetMy(self, V::cause, 4.0);
  FilteredHit(self, other, GetOn(self, other, i, V::damage));
  SetMy(self, V::delay, 3.0);
  HurtSoundCopy(self, other);
}

}  // namespace

void bdl_Object_obj_parent_Collision_obj_rainbowcar(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_rainbowcar");
  // The regeneration cooldown is added to, not set, so each step of contact lengthens it: ten
  // steps of overlap add 600.
  AddMy(self, V::regen_cooldown, 60.0);
  // The loss skips the shield filter. A multiplier of 0.5 makes it 1000 hp per step of contact.
  SubMy(self, V::hp, 2000.0 * GetGlobal(V::enemyDamageMultiplier));
}

void bdl_Object_obj_parent_Collision_obj_omegadrill(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_omegadrill");
  SetMy(self, V::d, 1.0);
  AddMy(self, V::regen_cooldown, 60.0);
  // Taken directly, so no shield helps, unlike with the smaller drill below. Twenty steps of
  // contact cost 100 hp.
  SubMy(self, V::hp, 5.0);
}

void bdl_Object_obj_parent_Collision_obj_drill(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_drill");
  SetMy(self, V::cause, 4.0);
  SetMy(self, V::d, 1.0);
  AddMy(self, V::regen_cooldown, 60.0);
  // The filter can stop these 5 hp, but the pose and the longer regeneration cooldown above are
  // already set and stay.
  FilteredHit(self, other, bdl::Value(5.0));
}

void bdl_Object_obj_parent_Collision_obj_ghost(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_ghost");
  if (!Exists(self, other, obj::kGhost)) return;
  BDL_LINE(1);
  // When the drain reports false, the player keeps its current pose, delay and cooldown.
  if (!GhostDrain(self, other)) return;
  BDL_LINE(2);
  SetMy(self, V::cause, 4.0);
  // This parent's Step subtracts 1 before it tests delay, so a value of 1 is used up by the next
  // step and the player can still walk out of the ghost.
  SetMy(self, V::delay, 1.0);
  SetMy(self, V::cooldown, 1.0);
}

void bdl_Object_obj_parent_Collision_obj_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_explosion");
  SetMy(self, V::cause, 4.0);
  Splash(self, other);
  HurtSound(self, other);
  BDL_LINE(1);
  SetMy(self, V::i, Nearest(self, other, kExplosion));
  const bdl::Value i = My(self, V::i);
  // The returned bool is ignored: the push, the 60-step hold and the cleared cooldown apply even
  // when the filter stops the damage.
  FilteredHit(self, other, GetOn(self, other, i, V::damage));
  PushFromInstance(self, other, i, 20.0);
  SetMy(self, V::cooldown, 0.0);
  // Set again in every step of overlap, so the 60 steps count from the last contact, not from the
  // first.
  SetMy(self, V::delay, 60.0);
  BDL_LINE(2);
  // The death test has to follow the hp loss, or a fatal blast would be judged on the old health.
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_enemy_bullet");
  Splash(self, other);
  HurtSound(self, other);
  SetMy(self, V::cause, 4.0);
  BDL_LINE(1);
  // With no bullet left there is no damage or position to read, so just the pose, the effects and
  // the death test happen.
  if (Exists(self, other, kEnemyBullet)) {
    SetMy(self, V::i, Nearest(self, other, kEnemyBullet));
    const bdl::Value i = My(self, V::i);
    FilteredHit(self, other, GetOn(self, other, i, V::damage));
    SetMy(self, V::cooldown, 0.0);
    SetMy(self, V::delay, 60.0);
    PushAlongPath(self, i, other);
  }
  BDL_LINE(2);
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_cannonball(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_cannonball");
  SetMy(self, V::i, Nearest(self, other, kCannonball));
  const bdl::Value i = My(self, V::i);
  // A cannonball that has nearly stopped is harmless: speed 0.9 leaves here, speed 1 hits. The
  // lookup must come first, since the speed is read from the ball found.
  if (!(Get(self, other, i, V::speed) >= 1.0)) return;
  BDL_LINE(1);
  SetMy(self, V::cause, 4.0);
  // Here the hold, splash and sound depend on the filter, so a shielded player feels only the push
  // below. A ball with damage 10 costs 20 hp.
  if (FilteredHit(self, other, GetOn(self, other, i, V::damage), 2.0)) {
    SetMy(self, V::delay, 15.0);
    Splash(self, other);
    HurtSoundCopy(self, other);
  }
  PushAlongPath(self, i, other);
}

void bdl_Object_obj_parent_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_tank");
  SetMy(self, V::i, Nearest(self, other, obj::kTank));
  const bdl::Value i = My(self, V::i);
  PushFromInstance(self, other, i, 20.0);
  SetMy(self, V::cause, 4.0);
  // The damage counts double, as with the cannonball, but the hold, splash and sound below follow
  // even when the filter blocks it.
  FilteredHit(self, other, GetOn(self, other, i, V::damage), 2.0);
  SetMy(self, V::delay, 15.0);
  Splash(self, other);
  HurtSoundCopy(self, other);
}

void bdl_Object_obj_parent_Collision_obj_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_arrow");
  AddMy(self, V::regen_cooldown, 60.0);
  SetMy(self, V::delay, 15.0);
  // No arrow is looked up: the damage is a fixed 5 times the multiplier, so 10 at a multiplier of
  // 2, and there is no push because no position is known.
  FilteredHit(self, other, 5.0 * GetGlobal(V::enemyDamageMultiplier));
  SetMy(self, V::inv, 30.0);
}

void bdl_Object_obj_parent_Collision_obj_sphereboss(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_sphereboss");
  SetMy(self, V::cause, 4.0);
  Splash(self, other);
  HurtSound(self, other);
  BDL_LINE(1);
  SetMy(self, V::i, Nearest(self, other, kSphereBoss));
  const bdl::Value i = My(self, V::i);
  // Follows the explosion's pattern with doubled damage and a hold of 15 steps instead of 60.
  FilteredHit(self, other, GetOn(self, other, i, V::damage), 2.0);
  SetMy(self, V::delay, 15.0);
  PushFromInstance(self, other, i, 20.0);
  SetMy(self, V::cooldown, 0.0);
  BDL_LINE(2);
  DeathTest(self, other);
}

void bdl_Object_obj_parent_Collision_obj_sphereproj(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_sphereproj");
  SetMy(self, V::i, Nearest(self, other, kSphereProj));
  const bdl::Value i = My(self, V::i);
  // The same speed threshold as the cannonball's, but past it the effects and the hold come
  // whether or not the filter lets the damage through.
  if (!(Get(self, other, i, V::speed) >= 1.0)) return;
  BDL_LINE(1);
  SetMy(self, V::cause, 4.0);
  FilteredHit(self, other, GetOn(self, other, i, V::damage));
  SetMy(self, V::delay, 15.0);
  Splash(self, other);
  HurtSoundCopy(self, other);
  PushAlongPath(self, i, other);
}

void bdl_Object_obj_parent_Collision_obj_necrolightning(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_necrolightning");
  // killedby is set but cause is not, so the player keeps the pose of its last cause during the
  // 30-step hold.
  SetMy(self, V::killedby, 4.0);
  FilteredHit(self, other, bdl::Value(15.0));
  SetMy(self, V::delay, 30.0);
}

void bdl_Object_obj_parent_Collision_obj_necroskull(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_necroskull");
  SkullHit(self, other, kNecroSkull, 3.0);
}

void bdl_Object_obj_parent_Collision_obj_shadowball(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_shadowball");
  SkullHit(self, other, kShadowBall, 20.0);
}

void bdl_Object_obj_parent_Collision_obj_enemyhurtbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_enemyhurtbox");
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, kEnemyHurtbox)) return;
  BDL_LINE(1);
  SetMy(self, V::i, Nearest(self, other, kEnemyHurtbox));
  const bdl::Value i = My(self, V::i);
  // Any guard shield touching the bite stops it, whoever raised it.
  if (Exists(self, other, asset::kPlayerShield)) {
    bool blocked = false;
    BDL_WITH(i) {
      // Inside the block Own reads the hurtbox's x and y, so the overlap is tested where the bite
      // is, not where the player stands.
      blocked = bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(asset::kPlayerShield)));
    }
    // Leaving here drops the whole hit: no sound, no pose, no hold and no damage. The filter
    // further down stops only the damage and the push.
    if (blocked) return;
  }
  BDL_LINE(2);
  HurtSound(self, other);
  SetMy(self, V::cause, 4.0);
  const bdl::Value damage = GetOn(self, other, i, V::damage);
  if (FilteredHit(self, other, damage)) {
    // The push grows with both distance and damage and points away from the attacker. A player 30
    // pixels to the right of a bite with damage 20 gets xnb = 30 / 100 x 20 = 6; one 10 pixels
    // above it gets ynb = -2.
    SetMy(self, V::ynb, (Own(self, V::y) - Get(self, other, i, V::y)) / 100.0 * damage);
    SetMy(self, V::xnb, (Own(self, V::x) - Get(self, other, i, V::x)) / 100.0 * damage);
  }
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::delay, 20.0);
}
