// scr_sniper_shoot .. scr_sniper_shoot4: the rifleman's attack input for slots 1
// to 4. The three inputs are read first; then, in this order, the rifle fires,
// the bottle is thrown, and the special spends a stored charge on the burst, so
// that a later one's cooldown and delay (and the bottle's cause) replace an
// earlier one's. Slot one plays on the keyboard alone while p1keyboard is 1, or
// else on its pad with the keys still answering (a key is read only when its
// button is not down); slots 2 to 4 read only their pads, the bottle and the
// special on a press.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr double kSniperRifleKey = 32, kSniperSpecialKey = 17, kSniperBottleKey = 90;

struct SniperInputs {
  bool rifle, special, bottle;
};

bool SniperKey(CInstance* self, CInstance* other, double key) {
  return bdl::Truth(bdl::Ctx{self, other}.Call(F::keyboard_check, bdl::Value(key)));
}
bool SniperPad(CInstance* self, CInstance* other, F check, const bdl::Value& pad, double button) {
  return bdl::Truth(bdl::Ctx{self, other}.Call(check, pad, bdl::Value(button)));
}

SniperInputs SniperSlotOneInputs(CInstance* self, CInstance* other) {
  if (GetGlobal(V::p1keyboard) == 1.0)
    return {SniperKey(self, other, kSniperRifleKey), SniperKey(self, other, kSniperSpecialKey),
            SniperKey(self, other, kSniperBottleKey)};
  const bdl::Value pad = GetGlobal(V::p1controller);
  return {SniperPad(self, other, F::gamepad_button_check, pad, gp::kFace1) || SniperKey(self, other, kSniperRifleKey),
          SniperPad(self, other, F::gamepad_button_check_pressed, pad, gp::kFace4) ||
              SniperKey(self, other, kSniperSpecialKey),
          SniperPad(self, other, F::gamepad_button_check, pad, gp::kFace3) ||
              SniperKey(self, other, kSniperBottleKey)};
}

SniperInputs SniperPadInputs(CInstance* self, CInstance* other, V controller) {
  const bdl::Value pad = GetGlobal(controller);
  return {SniperPad(self, other, F::gamepad_button_check, pad, gp::kFace1),
          SniperPad(self, other, F::gamepad_button_check_pressed, pad, gp::kFace4),
          SniperPad(self, other, F::gamepad_button_check_pressed, pad, gp::kFace3)};
}

void SniperAct(CInstance* self, CInstance* other, const SniperInputs& in) {
  const bdl::Ctx c{self, other};
  if (in.rifle) c.Run(bdl_Script_scr_sniper_shot);
  if (in.bottle) c.Run(bdl_Script_scr_molitov);
  if (in.special && My(self, V::grenades) >= 1.0) {
    SubMy(self, V::grenades, 1.0);
    c.Run(bdl_Script_scr_sniper_special);
  }
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_shoot", 1);
  SniperAct(self, other, SniperSlotOneInputs(self, other));
  return result;
}

GAME_BINDER(scr_sniper_shoot)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_shoot2, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_shoot2", 1);
  SniperAct(self, other, SniperPadInputs(self, other, V::p2controller));
  return result;
}

GAME_BINDER(scr_sniper_shoot2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_shoot3, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_shoot3", 1);
  SniperAct(self, other, SniperPadInputs(self, other, V::p3controller));
  return result;
}

GAME_BINDER(scr_sniper_shoot3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_shoot4, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_shoot4", 1);
  SniperAct(self, other, SniperPadInputs(self, other, V::p4controller));
  return result;
}

GAME_BINDER(scr_sniper_shoot4)
