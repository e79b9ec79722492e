// The allied ground units' Create, step, status display and death rewards, and the ghosts' hunt,
// drawing and the hits only ghosts take.
#include "game/scripts/enemy/allied.h"

namespace game::enemy {

namespace {

// The gunman tower's level sets the allied unit's damage rating; any other level keeps it.
constexpr double kGunmanDamage[8] = {1, 1.5, 2, 2.5, 3, 3.5, 4, 5};

// Colours are packed with red in the low byte, then green, then blue: 255 is pure red, 32768 (128
// * 256) is a half-bright green and 65280 (255 * 256) is full green.
constexpr double kBlack = 0, kGreen = 32768, kRed = 255, kLime = 65280, kWhite = 16777215;

}  // namespace

// Hit points and lifetime both grow with the gun level read here, once, so a later upgrade does
// not reach a unit already made. With lifeBase 300 and level 2 the unit lives 300 + 120 = 420
// steps, as AlliedStep takes one off per call.
void AlliedGroundCreate(CInstance* self, double hpFactor, double lifeBase, double scale) {
  const bdl::Value level = GetGlobal(V::gunlvl);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::hp, hpFactor * GetGlobal(V::difficulty) * level);
  // Copied only after hp is set: AlliedStatus divides by maxhp to get the bar's percentage.
  SetMy(self, V::maxhp, My(self, V::hp));
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::damage, 1.0);
  // Fifty, not a half: drawing clamps it, so the unit shows fully opaque.
  SetOwn(self, V::image_alpha, 50.0);
  SetMy(self, V::d, 1.0);
  SetMy(self, V::life, lifeBase + 60.0 * level);
  SetMy(self, V::maxlife, My(self, V::life));
  if (scale != 1.0) {
    SetOwn(self, V::image_xscale, scale);
    SetOwn(self, V::image_yscale, scale);
  }
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::bomb, 0.0);
  SetMy(self, V::delay, 0.0);
}

// A positive delay means the unit is being knocked back and its AI is off. The counter drops
// before it is tested, so a delay of 3 gives two knockback steps (2, 1) and the AI runs again on
// the third (0). ownBlock may be null; it runs in both cases, after the movement.
void AlliedStep(CInstance* self, CInstance* other, void (*ownBlock)(CInstance*, CInstance*)) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::delay, 1.0);
  if (My(self, V::delay) <= 0.0) {
    c.Run(bdl_Script_scr_good_enemy_ai);
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
  } else {
    c.Run(bdl_Script_scr_knockback);
  }
  if (ownBlock) ownBlock(self, other);
  SubMy(self, V::life, 1.0);
  // Destroying the instance does not leave this function: the damage update and DieIfSpent below
  // still run in the same call.
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  // Looked up on each step, so a tower upgrade reaches units already on the field. Level 3 reads
  // entry 2 and gives 2; level 8 gives 5, breaking the steps of a half.
  for (int level = 1; level <= 8; ++level)
    if (GetGlobal(V::gunmanlvl) == double(level)) SetMy(self, V::damage, kGunmanDamage[level - 1]);
  DieIfSpent(self, other);
}

void AlliedStatus(CInstance* self, CInstance* other, bool lifetimeBar) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  const bdl::Value back(kBlack), none(0.0), yes = Bool(true);
  // The two colours after the background are for an empty and a full bar, in that order, so the
  // bar is red at full hp and shifts to green as hp falls.
  c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0, My(self, V::hp) / My(self, V::maxhp) * 100.0, back,
         bdl::Value(kGreen), bdl::Value(kRed), none, yes, yes);
  c.Call(F::draw_text, x - 45.0, y - 30.0, c.Call(F::string_hash_to_newline, c.Call(F::string, My(self, V::hp))));
  if (!lifetimeBar) return;
  // Sits 15 pixels above the hp bar and uses one colour for both ends, so only its length changes.
  c.Call(F::draw_healthbar, x - 20.0, y - 35.0, x + 20.0, y - 45.0,
         My(self, V::life) / My(self, V::maxlife) * 100.0, back, bdl::Value(kLime), bdl::Value(kLime), none, yes, yes);
}

void AlliedDeathRewards(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  SetGlobal(V::money, GetGlobal(V::money) + 6.0);
  SetGlobal(V::xp, GetGlobal(V::xp) + 1.0);
  // irandom includes its upper bound, so 0 to 100 gives 101 outcomes and the chance of gold is 1
  // in 101.
  if (c.Call(F::irandom, bdl::Value(100.0)) == 100.0) {
    SetGlobal(V::gold, GetGlobal(V::gold) + 1.0);
    CreateHere(self, other, obj::kGoldGet);
  }
}

// Moves `made` to a point around self, not around its own position. Each axis adds one random draw
// and takes off another, so the offset stays within spread either way and small offsets are
// likelier: with spread 30, draws of 20 and 5 give +15.
void ScatterAround(CInstance* self, CInstance* other, const RValue& made, double spread) {
  const bdl::Ctx c{self, other};
  const bdl::Value range(spread);
  bdl::Value x = Own(self, V::x) + c.Call(F::random, range);
  Set(self, other, made, V::x, x - c.Call(F::random, range));
  bdl::Value y = Own(self, V::y) + c.Call(F::random, range);
  Set(self, other, made, V::y, y - c.Call(F::random, range));
}

// The kind and money are in place before scr_enemy_ini runs, while damage is written after it and
// so overrides any value the script gives it. Neither hp nor maxhp is set here, yet GhostHunt and
// GhostDraw divide one by the other, so both must exist by the first step.
void GhostCreate(CInstance* self, CInstance* other, double kind, double money, double scale, double damageFactor) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::killedby, 1.0);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::poison, 0.0);
  SetOwn(self, V::image_xscale, scale);
  SetOwn(self, V::image_yscale, scale);
  // Kept as the unmirrored scale, since GhostDraw flips the sign of image_xscale and needs the
  // original to return to.
  SetMy(self, V::dfscale, scale);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::df_money, money);
  SetMy(self, V::enemy_id, kind);
  c.Run(bdl_Script_scr_enemy_ini);
  SetMy(self, V::damage, damageFactor * GetGlobal(V::enemyDamageMultiplier));
  // What a base gun's bullet at a level outside its table deals, as for every other enemy.
  SetMy(self, V::fdamage, 1.0);
}

// The delay counts down even in debug mode. A held ghost keeps its knockback values, speed and
// direction untouched, and no knockback script runs here; the caller learns of it from the
// returned phase.
GhostPhase GhostStepStart(CInstance* self, CInstance* other) {
  SubMy(self, V::delay, 1.0);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
    return GhostPhase::kDebug;
  }
  if (!(My(self, V::delay) <= 0.0)) return GhostPhase::kHeld;
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  GhostHunt(self, other);
  return GhostPhase::kFree;
}

void GhostHunt(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  // With nothing to hunt, the last direction and speed stay set, so the ghost drifts on.
  if (!Exists(self, other, obj::kParent)) return;
  SetMy(self, V::target, Nearest(self, other, obj::kParent));
  const bdl::Value target = My(self, V::target);
  if (!bdl::Truth(c.Call(F::instance_exists, target))) return;
  const bdl::Value scatter(55.0);
  // The aim point is drawn anew on each call, up to 55 pixels off on either axis, so the heading
  // wavers around the target.
  bdl::Value aimX = Get(self, other, target, V::x) + c.Call(F::random, scatter);
  aimX = aimX - c.Call(F::random, scatter);
  bdl::Value aimY = Get(self, other, target, V::y) + c.Call(F::random, scatter);
  aimY = aimY - c.Call(F::random, scatter);
  SetOwn(self, V::direction, c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), aimX, aimY));
  // A ghost speeds up as it weakens: with a multiplier of 1 it moves at 1 with full hp and at 1.75
  // with a quarter left.
  SetOwn(self, V::speed, 2.0 * GetGlobal(V::enemySpeedMultiplier) - My(self, V::hp) / My(self, V::maxhp));
}

void AlliedGhostSteer(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, obj::kEnemy)) return;
  SetMy(self, V::target, Nearest(self, other, obj::kEnemy));
  const bdl::Value target = My(self, V::target);
  const bdl::Value scatter(55.0);
  // Here y draws its random numbers before x, the reverse of GhostHunt; swapping them would change
  // the aim obtained from a given random seed.
  bdl::Value aimY = Get(self, other, target, V::y) + c.Call(F::random, scatter);
  aimY = aimY - c.Call(F::random, scatter);
  bdl::Value aimX = Get(self, other, target, V::x) + c.Call(F::random, scatter);
  aimX = aimX - c.Call(F::random, scatter);
  SetOwn(self, V::direction, c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), aimX, aimY));
  SetOwn(self, V::speed, 2.0 - My(self, V::hp) / My(self, V::maxhp));
}

// True means the unit steered itself this step. While it is held, `i` does not count down either,
// so a knockback also prolongs whatever waits on `i`.
bool AlliedGhostStepStart(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::delay, 1.0);
  if (!(My(self, V::delay) <= 0.0)) {
    c.Run(bdl_Script_scr_knockback);
    return false;
  }
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SubMy(self, V::i, 1.0);
  AlliedGhostSteer(self, other);
  return true;
}

void GhostDraw(CInstance* self, CInstance* other, bool everyRoom) {
  const bdl::Ctx c{self, other};
  // Strictly above three quarters: at exactly 75 of 100 hp the weak sprite is already used.
  const bool strong = My(self, V::hp) / My(self, V::maxhp) > 0.75;
  SetOwn(self, V::sprite_index, Sprite(strong ? allied_asset::kGhost : allied_asset::kWeakGhost));
  c.Call(F::draw_self);
  if (everyRoom || Own(self, V::room) != double(enemy_asset::kMenuRoom)) {
    const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
    c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0, My(self, V::hp) / My(self, V::maxhp) * 100.0,
           bdl::Value(kBlack), bdl::Value(kGreen), bdl::Value(kRed), bdl::Value(0.0), Bool(true), Bool(true));
    c.Run(bdl_Script_scr_outline_text, x - 45.0, y - 30.0, c.Call(F::string, c.Call(F::round, My(self, V::hp))),
          bdl::Value(kWhite));
    if (Exists(self, other, obj::kParent)) {
      SetMy(self, V::f, Nearest(self, other, obj::kParent));
      const bdl::Value scale = My(self, V::dfscale);
      // A target to the right mirrors the sprite; one at the same x leaves it unmirrored. As
      // draw_self has already run, the turn shows from the next draw.
      SetOwn(self, V::image_xscale, Get(self, other, My(self, V::f), V::x) > x ? scale * -1.0 : scale);
    }
  }
  SetOwn(self, V::image_speed, 0.0);
}

void RareBlastHit(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!(c.Call(F::random, bdl::Value(5.0)) == 5.0)) return;
  if (My(self, V::i) <= 0.0) {
    SubMy(self, V::hp, 10.0);
    SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
    SetGlobal(V::money, GetGlobal(V::money) + 5.0);
  }
  DieIfSpent(self, other);
}

void GhostRocketHit(CInstance* self, CInstance* other, bool restartSound, RocketFloor floored) {
  if (floored == RocketFloor::kThree) {
    SetMy(self, V::f, 3.0 * GetGlobal(V::rocketlvl));
    // Only this variant has a floor: at rocket level 0 it still takes 3 hp, while the other branch
    // takes none. From level 1 up both take the same, 6 at level 2.
    if (My(self, V::f) <= 0.0) SetMy(self, V::f, 3.0);
    SubMy(self, V::hp, My(self, V::f));
  } else {
    SubMy(self, V::hp, 3.0 * GetGlobal(V::rocketlvl));
  }
  CreateHere(self, other, allied_asset::kBlood);
  if (restartSound)
    HurtSound(self, other);
  else
    HurtSoundCopy(self, other);
  DieIfSpent(self, other);
}

void GhostGrenadeHit(CInstance* self, CInstance* other) {
  SubMy(self, V::hp, 1.0);
  DieIfSpent(self, other);
}

void AlliedGhostRewards(CInstance* self, CInstance* other, double money, double xp) {
  const bdl::Ctx c{self, other};
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  SetGlobal(V::money, GetGlobal(V::money) + money);
  SetGlobal(V::xp, GetGlobal(V::xp) + xp);
  // As the upper bound is included, gold comes once in 76 deaths on average.
  if (c.Call(F::irandom, bdl::Value(75.0)) == 75.0) {
    CreateHere(self, other, obj::kGoldGet);
    SetGlobal(V::gold, GetGlobal(V::gold) + 1.0);
  }
}

// Makes up to four ghosts, and none while no kParent instance exists. `i` is overwritten on each
// pass and ends up holding the last ghost made.
void GhostBurst(CInstance* self, CInstance* other, int32_t ghost) {
  const bdl::Ctx c{self, other};
  for (int pass = 0; pass < 4; ++pass) {
    if (!Exists(self, other, obj::kParent)) continue;
    SetMy(self, V::target, Nearest(self, other, obj::kParent));
    const bdl::Value target = My(self, V::target);
    SetMy(self, V::i, CreateHere(self, other, ghost));
    const bdl::Value made = My(self, V::i);
    Set(self, other, made, V::direction,
        c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
               Get(self, other, target, V::y)));
    Set(self, other, made, V::speed, 1.0);
    // Scattered only after the heading was taken from self's position, so ghosts sent at the same
    // target start apart and fly parallel instead of converging on it.
    ScatterAround(self, other, made, 30);
  }
}

}  // namespace game::enemy
