// The pieces of the base defenses' End Step and Draw that several defenses share (see defense.h).
#include "game/scripts/defense/defense.h"

namespace game::defense {

using namespace def_asset;

// Returns false only when a shield covers the hurtbox; with no hurtbox about, or none touched, the
// result is true just as after a hit that took health.
bool HurtboxHit(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value hurtbox = Object(kEnemyHurtbox);
  if (!bdl::Truth(c.Call(F::instance_exists, hurtbox)) ||
      !bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), hurtbox)))
    return true;
  // The nearest hurtbox is kept in the instance's own i, so any earlier value there is
  // overwritten.
  SetMy(self, V::i, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), hurtbox));
  const bdl::Value i = My(self, V::i);
  bool shielded = false;
  BDL_WITH(i) {
    const bdl::Value shield = Object(kPlayerShield);
    if (bdl::Truth(c.Call(F::instance_exists, shield)) &&
        bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), shield))) {
      shielded = true;
      break;
    }
  }
  // A shielded hit leaves before the sound and the subtraction, so hp stays as it was.
  if (shielded) return false;
  c.Run(bdl_Script_scr_hurtsound, Sound(kHitSound));
  SubMy(self, V::hp, GetOn(self, other, i, V::damage));
  return true;
}

namespace {
// The amount comes in positive for loss and gain alike; fromheal alone tells the two apart. The
// new display is left in the instance's a.
void ShowNumber(CInstance* self, CInstance* other, const bdl::Value& amount, bool heal) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::a, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kDamageDisplay)));
  const bdl::Value a = My(self, V::a);
  SetOn(self, other, a, V::damage, amount);
  SetOn(self, other, a, V::fromheal, Bool(heal));
  SetOn(self, other, a, V::iscrit, Bool(false));
}
}  // namespace

void DamageNumbers(CInstance* self, CInstance* other) {
  const bdl::Value hp = My(self, V::hp), prevhp = My(self, V::prevhp);
  // A loss that ends above dfmaxhp shows nothing: with dfmaxhp 100, a fall from 120 to 110 is
  // silent, while 105 to 95 shows 10. Gains have no such limit, and prevhp is only read here.
  if (hp <= My(self, V::dfmaxhp) && hp < prevhp) ShowNumber(self, other, prevhp - hp, false);
  if (hp > prevhp) ShowNumber(self, other, hp - prevhp, true);
}

void DrawRangeRing(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  // Written afresh on each draw, so the ring lasts only while the key is held.
  SetMy(self, V::show, c.Call(F::keyboard_check, bdl::Value(kTabKey)));
  if (bdl::Truth(My(self, V::show)))
    c.Call(F::draw_circle, Own(self, V::x), Own(self, V::y), My(self, V::atck_distance) + 35.0, Bool(true));
}

void DrawDefense(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  DrawRangeRing(self, other);
  c.Call(F::draw_self);
  DrawHealth(self, other);
}

void DrawHealth(CInstance* self, CInstance* other, bool rounded) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kPlus("+ ");
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), hp = My(self, V::hp), maxhp = My(self, V::maxhp);
  // Room y grows downwards, so bottom (y - 30) is the bar's upper edge on screen, and the text is
  // placed from it.
  const bdl::Value left = x - 20.0, right = x + 20.0, top = y - 20.0, bottom = y - 30.0;
  bdl::Value text;
  if (hp > maxhp) {
    // (hp - maxhp / maxhp) x 100 is (hp - 1) x 100: any surplus of 2 or more fills the bar.
    c.Call(F::draw_healthbar, left, top, right, bottom, (hp - maxhp / maxhp) * 100.0, bdl::Value(kBlack),
           bdl::Value(kYellow), bdl::Value(kYellow), bdl::Value(0.0), Bool(true), Bool(true));
    // With hp 130 and maxhp 100 the text is "+ 30".
    text = kPlus + c.Call(F::string, rounded ? c.Call(F::round, hp - maxhp) : hp - maxhp);
  } else {
    c.Call(F::draw_healthbar, left, top, right, bottom, hp / maxhp * 100.0, bdl::Value(kBlack), bdl::Value(kDarkGreen),
           bdl::Value(kRed), bdl::Value(0.0), Bool(true), Bool(true));
    // Rounding touches the text alone: 41.6 reads 42 while the bar is still filled from 41.6.
    text = c.Call(F::string, rounded ? c.Call(F::round, hp) : hp);
  }
  c.Run(bdl_Script_scr_outline_text, x - 45.0, bottom, text);
}

// Sits 5 pixels above the health bar; a CoolDown of 30 with maxcooldown 120 fills a quarter.
void DrawChargeBar(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  c.Call(F::draw_healthbar, x - 20.0, y - 35.0, x + 20.0, y - 45.0, My(self, V::CoolDown) / My(self, V::maxcooldown) * 100.0,
         bdl::Value(kBlack), bdl::Value(kGreen), bdl::Value(kGreen), bdl::Value(0.0), Bool(true), Bool(true));
}

// The ring goes first so that the sprite and both bars are drawn over it.
void DrawChargingDefense(CInstance* self, CInstance* other, bool roundedHealth) {
  const bdl::Ctx c{self, other};
  DrawRangeRing(self, other);
  c.Call(F::draw_self);
  DrawChargeBar(self, other);
  DrawHealth(self, other, roundedHealth);
}

}  // namespace game::defense
