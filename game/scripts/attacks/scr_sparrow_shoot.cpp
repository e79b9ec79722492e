// scr_sparrow_shoot_1 .. scr_sparrow_shoot_4: Vavu & Ridudor's attack input for slots 1 to 4.
// The three inputs are read first; then, in this order: a switch press steps to the next weapon
// (flintlock, cutlass, cannon, round again); fire while no wind-up runs starts the wind-up of the
// selected weapon and ends the step; a wind-up that has just run out fires its weapon, whatever
// the input now, and sets the held weapon's swing; and the special spends a whole charge on the
// cannonball rain. Slot one plays on the keyboard, or on its pad with Space and Ctrl still
// answering; its weapon switch is Z, and on the pad also face button 3, pressed as on the other
// slots. Slots 2 to 4 read only their pads, with the special on a new press.
#include <cmath>

#include "game/scripts/attacks/vavu_ridudor.h"

using namespace game;
using namespace game::pirate;

namespace {

struct PirateInputs {
  bool fire, special, weaponSwitch;
};

// One weapon: its number in `weapon`, its wind-up, what fires it, and the share of the weapon's
// delay that the held weapon's swing lasts.
struct PirateWeapon {
  double number, windUp;
  TScriptRoutine fire;
  double swingDivisor;
};
const PirateWeapon kPirateWeapons[] = {
    {1, 3, bdl_Script_scr_flintlock, 4},
    {2, 4, bdl_Script_scr_cutlass, 2},
    {3, 60, bdl_Script_scr_cannonball, 6},
};

bool PirateKey(CInstance* self, CInstance* other, F check, double key) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(check, bdl::Value(key)));
}
bool PiratePad(CInstance* self, CInstance* other, F check, const bdl::Value& pad, double button) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(check, pad, bdl::Value(button)));
}

PirateInputs PirateSlotOneInputs(CInstance* self, CInstance* other) {
  using namespace pirate_control;
  PirateInputs in{PirateKey(self, other, F::keyboard_check, kSpace), PirateKey(self, other, F::keyboard_check, kCtrl),
                  PirateKey(self, other, F::keyboard_check_pressed, kZ)};
  if (GetGlobal(V::p1keyboard) == 1.0) return in;
  const bdl::Value pad = GetGlobal(V::p1controller);
  in.fire = PiratePad(self, other, F::gamepad_button_check, pad, kFire) || in.fire;
  in.special = PiratePad(self, other, F::gamepad_button_check, pad, kSpecial) || in.special;
  in.weaponSwitch = in.weaponSwitch || PiratePad(self, other, F::gamepad_button_check_pressed, pad, kSwitch);
  return in;
}

PirateInputs PiratePadInputs(CInstance* self, CInstance* other, V controller) {
  using namespace pirate_control;
  const bdl::Value pad = GetGlobal(controller);
  return {PiratePad(self, other, F::gamepad_button_check, pad, kFire),
          PiratePad(self, other, F::gamepad_button_check_pressed, pad, kSpecial),
          PiratePad(self, other, F::gamepad_button_check_pressed, pad, kSwitch)};
}

void PirateAttack(CInstance* self, CInstance* other, const PirateInputs& in) {
  const bdl::Ctx c{self, other};
  if (in.weaponSwitch) {
    AddMy(self, V::weapon, 1.0);
    if (My(self, V::weapon) > My(self, V::maxweapon)) SetMy(self, V::weapon, 1.0);
  }
  // The wind-up: startup, delay and cooldown run out together, in the step that fires.
  if (in.fire && My(self, V::startup) < 0.0 && std::trunc(My(self, V::chargelvl).AsReal()) > 0) {
    SetMy(self, V::charge, 0.0);
    SetMy(self, V::chargelvl, 1.0);
    for (const PirateWeapon& w : kPirateWeapons) {
      if (My(self, V::weapon) != w.number) continue;
      SetMy(self, V::startuptime, w.windUp);
      SetMy(self, V::startup, My(self, V::startuptime));
      SetMy(self, V::delay, My(self, V::startup));
      SetMy(self, V::cooldown, My(self, V::startup));
      SetMy(self, V::cause, 1.0);
    }
    return;
  }
  if (My(self, V::startup) == 0.0) {
    for (const PirateWeapon& w : kPirateWeapons) {
      if (My(self, V::weapon) != w.number) continue;
      c.Run(w.fire);
      SetMy(self, V::maxweaponanimationtime, My(self, V::delay) / w.swingDivisor);
      SetMy(self, V::weaponanimationtime, My(self, V::maxweaponanimationtime));
    }
  }
  if (in.special && My(self, V::grenades) >= 1.0) {
    SetMy(self, V::loops, 0.0);
    SubMy(self, V::grenades, 1.0);
    c.Run(bdl_Script_scr_sparrow_special);
  }
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_shoot_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_shoot_1", 1);
  PirateAttack(self, other, PirateSlotOneInputs(self, other));
  return result;
}

GAME_BINDER(scr_sparrow_shoot_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_shoot_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_shoot_2", 1);
  PirateAttack(self, other, PiratePadInputs(self, other, V::p2controller));
  return result;
}

GAME_BINDER(scr_sparrow_shoot_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_shoot_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_shoot_3", 1);
  PirateAttack(self, other, PiratePadInputs(self, other, V::p3controller));
  return result;
}

GAME_BINDER(scr_sparrow_shoot_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_shoot_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_shoot_4", 1);
  PirateAttack(self, other, PiratePadInputs(self, other, V::p4controller));
  return result;
}

GAME_BINDER(scr_sparrow_shoot_4)
