// scr_marks_shoot .. scr_marks_shoot4: the archer's bow, shield and special for
// slots 1 to 4. The four inputs are read first; then, in this order, a held
// draw pulls the bow (scr_charge), a held shield input sets a shield down, a
// release looses one volley per charge level and slackens the bow, and the
// special spends a stored charge on the arrow rain. None of the actions looks
// at cooldown or delay again. Slot one plays on the keyboard or on its pad with
// the keys still answering; slots 2 to 4 read only their pads. scr_calcFireOdds
// turns the fire perk level into the percent chance that an arrow burns.
#include <cmath>

#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr double kMarksDrawKey = 32, kMarksSpecialKey = 17, kMarksShieldKey = 90;
constexpr double kMarksFace1 = 32769, kMarksFace3 = 32771, kMarksFace4 = 32772;
constexpr int32_t kMarksReleaseSound = 12;

struct MarksInputs {
  bool draw, loose, special, shield;
};

bool MarksKey(CInstance* self, CInstance* other, F check, double key) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(check, bdl::Value(key)));
}
bool MarksPad(CInstance* self, CInstance* other, F check, const bdl::Value& pad, double button) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(check, pad, bdl::Value(button)));
}

MarksInputs MarksSlotOneInputs(CInstance* self, CInstance* other) {
  if (GetGlobal(V::p1keyboard) == 1.0)
    return {MarksKey(self, other, F::keyboard_check, kMarksDrawKey),
            MarksKey(self, other, F::keyboard_check_released, kMarksDrawKey),
            MarksKey(self, other, F::keyboard_check, kMarksSpecialKey),
            MarksKey(self, other, F::keyboard_check, kMarksShieldKey)};
  const bdl::Value pad = GetGlobal(V::p1controller);
  MarksInputs in;
  in.draw = MarksPad(self, other, F::gamepad_button_check, pad, kMarksFace1) ||
            MarksKey(self, other, F::keyboard_check, kMarksDrawKey);
  in.loose = MarksPad(self, other, F::gamepad_button_check_released, pad, kMarksFace1) ||
             MarksKey(self, other, F::keyboard_check_released, kMarksDrawKey);
  in.special = MarksPad(self, other, F::gamepad_button_check_pressed, pad, kMarksFace4) ||
               MarksKey(self, other, F::keyboard_check, kMarksSpecialKey);
  in.shield = MarksPad(self, other, F::gamepad_button_check, pad, kMarksFace3) ||
              MarksKey(self, other, F::keyboard_check, kMarksShieldKey);
  return in;
}

MarksInputs MarksPadInputs(CInstance* self, CInstance* other, V controller) {
  const bdl::Value pad = GetGlobal(controller);
  return {MarksPad(self, other, F::gamepad_button_check, pad, kMarksFace1),
          MarksPad(self, other, F::gamepad_button_check_released, pad, kMarksFace1),
          MarksPad(self, other, F::gamepad_button_check_pressed, pad, kMarksFace4),
          MarksPad(self, other, F::gamepad_button_check, pad, kMarksFace3)};
}

void MarksAct(CInstance* self, CInstance* other, const MarksInputs& in) {
  const bdl::Ctx c{self, other};
  if (in.draw) c.Run(bdl_Script_scr_charge);
  if (in.shield) c.Run(bdl_Script_scr_marks_shield);
  if (in.loose) {
    c.Call(F::audio_play_sound, Sound(kMarksReleaseSound), bdl::Value(1.0), Bool(false));
    // One volley per whole charge level; chargelvl stays as drawn until all
    // have flown.
    const double level = std::trunc(My(self, V::chargelvl).AsReal());
    for (double n = 0; n < level; ++n) c.Run(bdl_Script_scr_arrow_arked);
    SetMy(self, V::charge, 0.0);
    SetMy(self, V::chargelvl, 1.0);
  }
  if (in.special && My(self, V::grenades) >= 1.0) {
    SetMy(self, V::grenades, My(self, V::grenades) - 1.0);
    c.Run(bdl_Script_scr_zivud_special);
  }
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_shoot", 1);
  MarksAct(self, other, MarksSlotOneInputs(self, other));
  return result;
}

GAME_BINDER(scr_marks_shoot)

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_shoot2, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_shoot2", 1);
  MarksAct(self, other, MarksPadInputs(self, other, V::p2controller));
  return result;
}

GAME_BINDER(scr_marks_shoot2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_shoot3, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_shoot3", 1);
  MarksAct(self, other, MarksPadInputs(self, other, V::p3controller));
  return result;
}

GAME_BINDER(scr_marks_shoot3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_shoot4, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_shoot4", 1);
  MarksAct(self, other, MarksPadInputs(self, other, V::p4controller));
  return result;
}

GAME_BINDER(scr_marks_shoot4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_calcFireOdds, 1) {
  BDL_SCRIPT("bdl_Script_scr_calcFireOdds", 1);
  static const double kOdds[6] = {0, 10, 15, 30, 40, 60};
  // Six separate tests; a level outside 0 to 5 leaves the odds as they were.
  for (int level = 0; level < 6; ++level)
    if (GetGlobal(V::firechance) == double(level)) SetGlobal(V::fireodds, kOdds[level]);
  return result;
}

GAME_BINDER(scr_calcFireOdds)

// scr_charge: one draw step of the bow. The draw rate grows with the
// faster-shooting upgrade; the charge levels are marked where the charge lands
// exactly on 60, 120 and 180, and 360 is full.
BDL_DIRECT_SCRIPT(bdl_Script_scr_charge, 1) {
  BDL_SCRIPT("bdl_Script_scr_charge", 1);
  const bdl::Ctx c{self, other};
  static const double kRates[6] = {2, 3, 4, 5, 6, 10};
  double rate = 1;
  for (int level = 1; level <= 6; ++level)
    if (GetGlobal(V::cooldown_bonus) == double(level)) rate = kRates[level - 1];
  SetMy(self, V::charge, My(self, V::charge) + rate);
  struct Mark {
    double charge, size, colour, level;
  };
  static const Mark kMarks[4] = {
      {60, 0.25, 65535, 2}, {120, 0.3, 4235519, 3}, {180, 0.35, 255, 4}, {360, 0.5, 8388736, 0}};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  for (const Mark& m : kMarks) {
    if (My(self, V::charge) != m.charge) continue;
    c.Call(F::effect_create_above, bdl::Value(3.0), x, y, bdl::Value(m.size), bdl::Value(m.colour));
    if (m.level > 0) SetMy(self, V::chargelvl, m.level);
  }
  if (My(self, V::charge) >= 360.0) {
    SetMy(self, V::charge, 360.0);
    SetMy(self, V::chargelvl, 10.0);
  }
  return result;
}

GAME_BINDER(scr_charge)
