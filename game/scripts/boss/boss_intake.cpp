// The hit rule of bosses and heavy vehicles, shared by their Collision events with the players'
// attacks; and the set-up, rewards, phase changes, health bar, damage number and End Step settling
// that several bosses share.
#include "game/scripts/boss/boss.h"

namespace game::boss {

void RestartHitSound(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_hurtsound, Sound(boss_asset::kHitSound));
}

void PlayHitSound(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::audio_play_sound, Sound(boss_asset::kHitSound), bdl::Value(1.0), Bool(false));
}

void VictimDeathTest(CInstance* self, CInstance* other, bool roundedToo) {
  const bdl::Ctx c{self, other};
  // Reading hp once keeps both tests on the same value. With `roundedToo`, a victim left at 0.4
  // dies because 0.4 rounds to 0; without it, that victim lives on until hp reaches 0 or less.
  const bdl::Value hp = My(self, V::hp);
  if (hp <= 0.0 || (roundedToo && c.Call(F::round, hp) == 0.0)) c.Call(F::instance_destroy);
}

void ShotIntake(CInstance* self, CInstance* other, int32_t attacker, V holder, AttackerGuard guard,
                std::optional<bdl::Value> delay) {
  // kNone skips the existence test, so its caller must be sure that an attacker of this kind is in
  // the room.
  const bool any = guard == AttackerGuard::kNone || enemy::Exists(self, other, attacker);
  if (!any && guard == AttackerGuard::kWholeHit) return;
  if (any) {
    SetMy(self, holder, enemy::Nearest(self, other, attacker));
    // The damage is read from the instance just stored in `holder`, the nearest of the kind, and
    // not from `other`.
    SubMy(self, V::hp, GetOn(self, other, My(self, holder), V::damage));
  }
  RestartHitSound(self, other);
  if (delay) SetMy(self, V::delay, *delay);
  // The death test comes last because Destroy runs at once and must find the lowered hp, the
  // holder and the delay already in place.
  VictimDeathTest(self, other);
}

void ExplosionIntake(CInstance* self, CInstance* other, double divisor, std::optional<double> cooldown) {
  SetMy(self, V::i, enemy::Nearest(self, other, boss_asset::kPlayerExplosion));
  // A divisor of 5 turns 50 damage into 10. Nothing here tests that an explosion exists, and the
  // divisor must not be 0.
  SubMy(self, V::hp, GetOn(self, other, My(self, V::i), V::damage) / divisor);
  RestartHitSound(self, other);
  if (cooldown) {
    SetMy(self, V::cooldown, *cooldown);
    SetMy(self, V::delay, 60.0);
  }
  VictimDeathTest(self, other);
}

void SwordIntake(CInstance* self, CInstance* other, double factor, bool crits) {
  bdl::Value c(1.0);
  RestartHitSound(self, other);
  SetMy(self, V::i, enemy::Nearest(self, other, boss_asset::kSwardHitbox));
  // `crit` is read only when `crits` is set, so other callers never depend on that field of the
  // hitbox.
  if (crits && bdl::Truth(GetOn(self, other, My(self, V::i), V::crit))) c = 4.0 * GetGlobal(V::critbonus);
  const bdl::Value gunlvl = GetGlobal(V::gunlvl);
  // The critical factor multiplies only the second term. With gunlvl 3, factor 0.5 and penlvl 2 a
  // plain swing costs 2 + 3 = 5; a critbonus of 1.5 makes c 6, and the swing costs 2 + 18 = 20.
  SubMy(self, V::hp, (gunlvl - 1.0) + gunlvl * factor * GetGlobal(V::penlvl) * c);
  SetMy(self, V::delay, 20.0);
  VictimDeathTest(self, other, true);
}

void SmallHealthBar(CInstance* self, CInstance* other, bool rounded) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), hp = My(self, V::hp);
  // The bar takes a percentage, so 150 of 600 hp gives 25, and maxhp must not be 0. Only the text
  // below is rounded; the bar keeps the exact hp.
  c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0, hp / My(self, V::maxhp) * 100.0,
         bdl::Value(0.0), bdl::Value(32768.0), bdl::Value(255.0), bdl::Value(0.0), Bool(true), Bool(true));
  c.Run(bdl_Script_scr_outline_text, x - 45.0, y - 30.0, c.Call(F::string, rounded ? c.Call(F::round, hp) : hp),
        bdl::Value(16777215.0));
}

void DamageNumber(CInstance* self, CInstance* other) {
  // Unchanged or raised hp shows nothing. Several hits between two updates of prevhp merge into
  // one number: 100 down to 88 shows 12.
  if (!(My(self, V::hp) < My(self, V::prevhp))) return;
  SetMy(self, V::a, enemy::CreateHere(self, other, boss_asset::kDamageDisplay));
  SetOn(self, other, My(self, V::a), V::damage, My(self, V::prevhp) - My(self, V::hp));
  SetOn(self, other, My(self, V::a), V::iscrit, Bool(false));
}

void AdvancePhases(CInstance* self, const bdl::Value& pause) {
  const bdl::Value maxhp = My(self, V::maxhp);
  if (My(self, V::hp) <= maxhp && My(self, V::phase) < 1.0) SetMy(self, V::phase, 1.0);
  // With maxhp 400 the thresholds are 300, 200 and 100.
  const bdl::Value thresholds[] = {maxhp - maxhp / 4.0, maxhp - maxhp / 2.0, maxhp / 4.0};
  for (int n = 0; n < 3; ++n) {
    const double phase = n + 2;
    // The phase only climbs, so healing never brings an earlier one back. A drop from phase 1
    // straight to 90 of 400 hp passes all three tests in one call and ends in phase 4 with a
    // single pause, since invtime is assigned and not added up.
    if (My(self, V::hp) <= thresholds[n] && My(self, V::phase) < phase) {
      SetMy(self, V::active, false);
      SetMy(self, V::invtime, pause);
      SetMy(self, V::phase, phase);
    }
  }
}

// hp, maxhp, prevhp and enemy_id are not set here, though other functions of this file read them;
// a boss needs them from elsewhere.
void EnemyModelDefaults(CInstance* self) {
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::killedbycrit, false);
  SetMy(self, V::killedbyknockback, false);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::launch, false);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::fdamage, 1.0);
  SetMy(self, V::gdamage, 1.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::bomb, 0.0);
  SetMy(self, V::dfscale, 1.0);
  SetMy(self, V::o, -1.0);
  SetMy(self, V::poison, 0.0);
}

// Nothing records that the reward was paid, so each call pays in full: call it once per death,
// with enemy_id set.
void PayBossRewards(CInstance* self, CInstance* other, double money, double gold) {
  const bdl::Ctx c{self, other};
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  c.Run(bdl_Script_scr_money_drop, bdl::Value(money));
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_deathdamage);
  c.Run(bdl_Script_scr_addEnemyDeathCount);
  SetMy(self, V::g, enemy::CreateHere(self, other, obj::kGoldGet));
  SetOn(self, other, My(self, V::g), V::amount, gold);
}

void DeathAndPoison(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  // Rounding first lets the next test also catch a remainder such as 0.4.
  if (c.Call(F::round, My(self, V::hp)) == 0.0) SetMy(self, V::hp, 0.0);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  SubMy(self, V::shockcd, 1.0);
  SubMy(self, V::poison, 1.0);
  // The timer falls before this test, so a poison of 3 costs hp on two calls, at 2 and at 1. The
  // loss follows the death test, so a fatal dose destroys the victim only on the next call. At
  // gunlvl 3 a call costs 0.05.
  if (My(self, V::poison) >= 1.0) SubMy(self, V::hp, (2.0 + GetGlobal(V::gunlvl)) / 100.0);
}

}  // namespace game::boss
