// The shooters' attack cycle, their lobbed grenade, their Step and facing, the enemy shots'
// defaults, their death rewards and the car that runs them over.
#include "game/scripts/enemy/shooter.h"

namespace game::enemy {

// The callers lower windup, loops and cooldown by 1 before each call, and the cycle reads them in
// a fixed order: facing, firing, pause, then range. Without a player or a living target, it
// returns before any of this.
void ShooterCycle(CInstance* self, CInstance* other, const ShooterKind& kind) {
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, obj::kParent)) return;
  SetMy(self, V::target, kind.wallsFirst ? WallElsePlayer(self, other) : Nearest(self, other, obj::kParent));
  const bdl::Value target = My(self, V::target);
  if (!bdl::Truth(c.Call(F::instance_exists, target))) return;
  // A positive scale faces left. kUnit writes plain 1 or -1, while the other facings keep the
  // unit's size: dfscale 2 with the target to the right gives -2. At equal x the old facing stays.
  if (kind.facing != AimFacing::kNone) {
    const bdl::Value scale = kind.facing == AimFacing::kUnit ? bdl::Value(1.0) : My(self, V::dfscale);
    if (Get(self, other, target, V::x) > Own(self, V::x))
      SetOwn(self, V::image_xscale, scale * -1.0);
    else if (Get(self, other, target, V::x) < Own(self, V::x))
      SetOwn(self, V::image_xscale, scale);
  }
  // Only an exact 0 loads the burst, so a windup counting on below 0 does not reload it. With 12
  // shots, loops reads 12 down to 1 on successive calls, one shot each.
  if (My(self, V::windup) == 0.0) SetMy(self, V::loops, kind.shots);
  if (My(self, V::loops) > 0.0) {
    if (kind.spriteOnShot) SetOwn(self, V::sprite_index, Sprite(kind.attackSprite));
    c.Run(kind.shoot);
  }
  // True on the call after the last shot; below 0 the pause is not renewed.
  if (My(self, V::loops) == 0.0) SetMy(self, V::delay, kind.pause);
  // The shot may have chosen a target of its own: the range is measured to that one.
  if (!(c.Call(F::distance_to_object, My(self, V::target)) < kind.range)) {
    c.Run(kind.chase);
    SetOwn(self, V::speed, 0.0);
  } else if (My(self, V::cooldown) <= 0.0 && !(kind.waitsForBurst && bdl::Truth(My(self, V::loops)))) {
    // With waitsForBurst, loops must read as false first. GameMaker takes only numbers above 0.5
    // as true, so a negative count does not block the next attack.
    if (kind.charges) c.Run(bdl_Script_scr_charge_part);
    StartWindup(self, other, kind.attackSprite, 1.0, kind.pause);
  } else {
    SetOwn(self, V::sprite_index, Sprite(kind.standSprite));
  }
}

// The target must exist, since its position is read without a test.
void LobGrenade(CInstance* self, CInstance* other, const bdl::Value& target, double spread, bool jitterSpeed) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::randoms, c.Call(F::irandom_range, bdl::Value(-spread), bdl::Value(spread)));
  SetMy(self, V::lifer, c.Call(F::irandom_range, bdl::Value(-10.0), bdl::Value(10.0)));
  SetMy(self, V::i, CreateHere(self, other, shooter_asset::kGrenade));
  const bdl::Value grenade = My(self, V::i);
  bdl::Value speed(14.0);
  if (jitterSpeed) speed = speed + c.Call(F::irandom_range, bdl::Value(-2.0), bdl::Value(2.0));
  Set(self, other, grenade, V::speed, speed);
  SetOn(self, other, grenade, V::maxspeed, Get(self, other, grenade, V::speed));
  SetOn(self, other, grenade, V::maxlife, 60.0 + My(self, V::lifer));
  SetOn(self, other, grenade, V::life, GetOn(self, other, grenade, V::maxlife));
  // One draw shifts both coordinates, so the aim moves along a diagonal: r = 20 turns (100, 50)
  // into (120, 70). Keeping it in randoms makes both calls below agree.
  const auto aim = [&] {
    const bdl::Value r = My(self, V::randoms);
    return c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x) + r,
                  Get(self, other, target, V::y) + r);
  };
  Set(self, other, grenade, V::image_angle, aim());
  Set(self, other, grenade, V::direction, aim());
}

// The delay drops before its test: a delay of 1 lets the AI run on the next step, and 50 gives 49
// knockback steps first.
void ShooterStep(CInstance* self, CInstance* other, TScriptRoutine ai, const RValue& facing) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::delay, 1.0);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
    return;
  }
  if (My(self, V::delay) <= 0.0) {
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
    c.Run(ai);
  } else {
    c.Run(bdl_Script_scr_knockback);
  }
  // Runs after the AI, so horizontal movement in this step overrides the facing ShooterCycle
  // chose.
  FaceMotion(self, facing);
}

void FaceMotion(CInstance* self, const RValue& scale) {
  if (Own(self, V::x) > Own(self, V::xprevious))
    SetOwn(self, V::image_xscale, bdl::Value(scale) * -1.0);
  else if (Own(self, V::x) < Own(self, V::xprevious))
    SetOwn(self, V::image_xscale, scale);
}

void EnemyShotDefaults(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::damage, 4.0 * GetGlobal(V::enemyDamageMultiplier));
  SetMy(self, V::f, false);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  c.Run(bdl_Script_scr_hurtsound, Sound(shooter_asset::kShotSound));
  SetMy(self, V::playerid, 0.0);
}

void PayDeathRewards(CInstance* self, CInstance* other, bool essence) {
  const bdl::Ctx c{self, other};
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  c.Run(bdl_Script_scr_money_drop, My(self, V::df_money));
  c.Run(bdl_Script_scr_deathdamage);
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  if (essence) c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_addEnemyDeathCount);
}

// irandom includes its upper bound, so the chance is 1 in odds + 1: 99 gives 1 in 100. The odds
// must be whole to match.
void MaybeGold(CInstance* self, CInstance* other, double odds, V holder) {
  const bdl::Ctx c{self, other};
  if (!(c.Call(F::irandom, bdl::Value(odds)) == odds)) return;
  SetMy(self, holder, CreateHere(self, other, obj::kGoldGet));
  SetOn(self, other, My(self, holder), V::amount, 1.0);
}

void ThrowScraps(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  for (int piece = 0; piece < 2; ++piece) {
    SetMy(self, V::f, CreateHere(self, other, shooter_asset::kScraps));
    Set(self, other, My(self, V::f), V::speed, 10.0 + c.Call(F::irandom_range, bdl::Value(-2.0), bdl::Value(7.0)));
  }
}

// The hit ignores defense. The death check comes last because it may destroy the unit at once.
void RunOverByCar(CInstance* self, CInstance* other, bool restartSound) {
  if (restartSound)
    HurtSound(self, other);
  else
    HurtSoundCopy(self, other);
  SetMy(self, V::target, Nearest(self, other, obj::kSpawnedCar));
  CreateHere(self, other, shooter_asset::kBlood);
  SetMy(self, V::hp, My(self, V::hp) - 10.0);
  DieIfSpent(self, other);
}

}  // namespace game::enemy
