// The archer's specials and shields. scr_zivud_special: the arrow rain, 69
// arrows falling around the archer. scr_marks_shield: a shield disc set down,
// or slid in the facing when the archer is moving. scr_marks_special: one
// boomerang of the burst that runs while `loops` lasts. The rest are variants
// kept bound but unused: a slow boomerang, a shockwave drawn as the shield, a
// cross of four boomerangs, and the throw toggle of a held shield.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kZivudWaveObject = 33, kZivudShieldObject = 54, kZivudBoomerangObject = 57, kZivudRainObject = 428;
constexpr int32_t kZivudRainSprite = 568, kZivudShieldSprite = 567;
// The same values as kMarksShieldKey and kMarksFace3 in scr_marks_shoot.cpp, so the throw toggle
// answers to the input that sets a shield down.
constexpr double kZivudZKey = 90, kZivudFace3 = 32771;

// Draws a whole number, with both ends possible: -2 to 4 has seven outcomes.
bdl::Value ZivudRange(CInstance* self, CInstance* other, double low, double high) {
  const bdl::Ctx c{self, other};
  return c.Call(F::irandom_range, bdl::Value(low), bdl::Value(high));
}
// A new instance of the object at the caller's position, kept in the caller's
// variable `keep`.
bdl::Value ZivudMake(CInstance* self, CInstance* other, int32_t object, V keep) {
  const bdl::Ctx c{self, other};
  bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
  // Each call overwrites `keep`, so a caller that makes several instances must finish with one
  // before the next or give each its own variable.
  SetMy(self, keep, made);
  return My(self, keep);
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_zivud_special, 1) {
  BDL_SCRIPT("bdl_Script_scr_zivud_special", 1);
  for (int n = 0; n < 69; ++n) {
    const bdl::Value rain = ZivudMake(self, other, kZivudRainObject, V::i);
    Set(self, other, rain, V::x, Own(self, V::x) + ZivudRange(self, other, -80, 80));
    // y grows downward, so each arrow starts 370 to 420 px above the archer; its landing height is
    // drawn separately, up to 150 px above or below the archer.
    Set(self, other, rain, V::y, Own(self, V::y) - 360.0 + ZivudRange(self, other, -60, -10));
    SetOn(self, other, rain, V::landingY, Own(self, V::y) + ZivudRange(self, other, -150, 150));
    Set(self, other, rain, V::sprite_index, Sprite(kZivudRainSprite));
    SetOn(self, other, rain, V::maxlife, 600.0);
    SetOn(self, other, rain, V::life, GetOn(self, other, rain, V::maxlife));
    // The two levels multiply: gunlvl 3 with penlvl 2 gives 10 + 3 * 10 * 2 = 70, while penlvl 0
    // leaves 10 at any gunlvl.
    SetOn(self, other, rain, V::damage, 10.0 + GetGlobal(V::gunlvl) * 10.0 * GetGlobal(V::penlvl));
    // Comes to 6 to 12, so the arrows of one rain don't all fall together.
    SetOn(self, other, rain, V::fallRate, bdl::Add(ZivudRange(self, other, -2, 4), 8.0));
    SetOn(self, other, rain, V::sideRate, ZivudRange(self, other, -3, 3));
  }
  // `delay` is not touched here, so the rain by itself doesn't take control away from the archer.
  SetMy(self, V::cooldown, 30.0);
  return result;
}

GAME_BINDER(scr_zivud_special)

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_shield, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_shield", 1);
  const bdl::Value shield = ZivudMake(self, other, kZivudShieldObject, V::i);
  // MarksStep hands control back only once this has run down, which is what spaces out the shields
  // while the input is held; MarksAct never looks at `cooldown`. With `cause` at 1, MarksPose
  // shows the shot sprites meanwhile.
  SetMy(self, V::delay, 40.0);
  SetMy(self, V::cooldown, 70.0);
  SetMy(self, V::cause, 1.0);
  Set(self, other, shield, V::direction, Own(self, V::direction));
  // Compares with the position of the step before, so movement must already have been applied. An
  // archer standing still leaves the shield's own speed and `neutral` as they are.
  if (Own(self, V::x) != Own(self, V::xprevious) || Own(self, V::y) != Own(self, V::yprevious)) {
    Set(self, other, shield, V::speed, 10.0);
    SetOn(self, other, shield, V::neutral, Bool(false));
  }
  return result;
}

GAME_BINDER(scr_marks_shield)

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_special, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_special", 1);
  const bdl::Ctx c{self, other};
  // MarksStep calls this before it looks at `delay`, and returns straight after, so `loops` at 3
  // sends boomerangs on three steps running. The 60 set below holds the archer only once the burst
  // is over.
  SetMy(self, V::loops, My(self, V::loops) - 1.0);
  const bdl::Value boomerang = ZivudMake(self, other, kZivudBoomerangObject, V::bullet);
  SetMy(self, V::cause, 1.0);
  Set(self, other, boomerang, V::direction, Own(self, V::direction));
  Set(self, other, boomerang, V::speed, 9.0);
  SetOn(self, other, boomerang, V::damage, 3.0);
  SetOn(self, other, boomerang, V::dfcd, 1.0);
  SetOn(self, other, boomerang, V::playerid, My(self, V::playerid));
  // Turns only the picture; the flight follows `direction`.
  Set(self, other, boomerang, V::image_angle, c.Call(F::irandom, bdl::Value(360.0)));
  SetMy(self, V::delay, 60.0);
  return result;
}

GAME_BINDER(scr_marks_special)

BDL_DIRECT_SCRIPT(bdl_Script_scr_boomerang1, 1) {
  BDL_SCRIPT("bdl_Script_scr_boomerang1", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value boomerang = ZivudMake(self, other, kZivudBoomerangObject, V::bullet);
  Set(self, other, boomerang, V::direction, Own(self, V::direction));
  Set(self, other, boomerang, V::speed, 5.0);
  SetOn(self, other, boomerang, V::damage, 1.0);
  SetOn(self, other, boomerang, V::dfcd, 10.0);
  Set(self, other, boomerang, V::image_angle, c.Call(F::irandom, bdl::Value(360.0)));
  // Each level takes off 2.5 steps: level 4 gives 60 - 10 = 50.
  SetMy(self, V::delay, 60.0 - GetGlobal(V::cooldown_bonus) * 2.5);
  return result;
}

GAME_BINDER(scr_boomerang1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_shield_death, 1) {
  BDL_SCRIPT("bdl_Script_scr_shield_death", 1);
  const bdl::Value wave = ZivudMake(self, other, kZivudWaveObject, V::bullet);
  Set(self, other, wave, V::direction, Own(self, V::direction));
  Set(self, other, wave, V::image_angle, Own(self, V::direction));
  SetOn(self, other, wave, V::dfsprite, Sprite(kZivudShieldSprite));
  // Built as a 64-bit integer because a double can't hold this number exactly.
  bdl::Value pierce;
  pierce.ConstructFromInt64(99999999999999999LL);
  SetOn(self, other, wave, V::pierce, pierce);
  SetOn(self, other, wave, V::playerid, My(self, V::playerid));
  // The damage comes from the script's first argument, so the caller has to supply it.
  SetOn(self, other, wave, V::dfdamage, bdl::Arg(argc, argv, 0));
  return result;
}

GAME_BINDER(scr_shield_death)

BDL_DIRECT_SCRIPT(bdl_Script_scr_shield_death1, 1) {
  BDL_SCRIPT("bdl_Script_scr_shield_death1", 1);
  SetMy(self, V::bullet_direction, Own(self, V::direction));
  // The order matters: the index into this table also sets the heading, 90 degrees further for
  // each entry. With the caller facing 90, bullet1 gets 90, bullet2 180 and bullet3 270.
  static const V kCross[4] = {V::bullet1, V::bullet2, V::bullet3, V::bullet4};
  for (V keep : kCross) ZivudMake(self, other, kZivudBoomerangObject, keep);
  for (int n = 0; n < 4; ++n)
    Set(self, other, My(self, kCross[n]), V::direction, My(self, V::bullet_direction) + 90.0 * n);
  for (int n = 0; n < 4; ++n) {
    const bdl::Value boomerang = My(self, kCross[n]);
    Set(self, other, boomerang, V::speed, 15.0);
    SetOn(self, other, boomerang, V::life, 10.0);
    SetOn(self, other, boomerang, V::damage, 1.0);
    SetOn(self, other, boomerang, V::dfcd, 1.0);
    // Passes 2 and 3 write the same value, so `cause` ends at 1; `delay` stays as it was.
    if (n >= 2) SetMy(self, V::cause, 1.0);
  }
  return result;
}

GAME_BINDER(scr_shield_death1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_bshieldthrow, 1) {
  BDL_SCRIPT("bdl_Script_scr_bshieldthrow", 1);
  const bdl::Ctx c{self, other};
  static const V kPads[4] = {V::p1controller, V::p2controller, V::p3controller, V::p4controller};
  bool pressed = false;
  for (int slot = 1; slot <= 4; ++slot) {
    // `forp` picks the slot whose input counts; a value other than 1 to 4 leaves `pressed` false
    // and nothing toggles.
    if (My(self, V::forp) != double(slot)) continue;
    // Slot one may use the key or its pad. The pressed checks answer only on the step the input
    // goes down, so holding it doesn't flip `thrown` back and forth.
    if (slot == 1) pressed = bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(kZivudZKey)));
    pressed = pressed ||
              bdl::Truth(c.Call(F::gamepad_button_check_pressed, GetGlobal(kPads[slot - 1]), bdl::Value(kZivudFace3)));
  }
  // Comparing with false gives the opposite value: false becomes true, true becomes false.
  if (pressed) SetMy(self, V::thrown, Bool(My(self, V::thrown) == Bool(false)));
  return result;
}

GAME_BINDER(scr_bshieldthrow)
