// Dodize's attack input for the other player slots: scr_shoot2, scr_shoot3 and
// scr_shoot4 read only their slot's gamepad (fire face1 held, special face4
// pressed); scr_dodize_shoot(slot) reads the keyboard for slot one on the
// keyboard and otherwise the pad of index slot - 1 with the keys still accepted
// (fire and special both held). All of them fire on a cooldown of 17 - 2 x
// cooldown_bonus; slot 2 repeats its fire block chargelvl times and slots 3 and
// 4 leave the charge alone. The callers test the cooldown; fire and special are
// independent, fire first.
#include <cmath>

#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr double kSlotSpaceKey = 32, kSlotCtrlKey = 17, kSlotFace1 = 32769, kSlotFace4 = 32772;

struct SlotShootInput {
  bool fire, special;
};

bool SlotShootKey(CInstance* self, CInstance* other, double key) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key)));
}
bool SlotShootPad(CInstance* self, CInstance* other, const bdl::Value& device, double button) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::gamepad_button_check, device, bdl::Value(button)));
}
bool SlotShootPadPressed(CInstance* self, CInstance* other, const bdl::Value& device, double button) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::gamepad_button_check_pressed, device, bdl::Value(button)));
}

// The fire block: the charge reset where the member has one, the cooldown, the
// gun of the level.
void SlotShootFire(CInstance* self, CInstance* other, bool resetsCharge) {
  const bdl::Ctx c{self, other};
  if (resetsCharge) {
    SetMy(self, V::charge, 0.0);
    SetMy(self, V::chargelvl, 1.0);
  }
  SetMy(self, V::cooldown, 17.0 - 2.0 * GetGlobal(V::cooldown_bonus));
  static const TScriptRoutine kSlotGuns[10] = {
      bdl_Script_scr_gun1, bdl_Script_scr_gun2, bdl_Script_scr_gun3, bdl_Script_scr_gun4, bdl_Script_scr_gun5,
      bdl_Script_scr_gun6, bdl_Script_scr_gun7, bdl_Script_scr_gun8, bdl_Script_scr_gun9, bdl_Script_scr_gun10};
  // Ten tests against gunlvl, one after another; a level outside 1-10 fires
  // nothing.
  for (int level = 1; level <= 10; ++level)
    if (GetGlobal(V::gunlvl) == double(level)) c.Run(kSlotGuns[level - 1]);
}

// A stored special starts the barrage: 60 bursts, one charge, the first burst
// now.
void SlotShootSpecial(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!(My(self, V::grenades) >= 1.0)) return;
  SetMy(self, V::loops, 60.0);
  SetMy(self, V::grenades, My(self, V::grenades) - 1.0);
  c.Run(bdl_Script_scr_sharpspecial0);
}

// A slot 2-4 pad: fire face1 held, special face4 pressed.
SlotShootInput SlotShootPadInput(CInstance* self, CInstance* other, V controller) {
  const bdl::Value pad = GetGlobal(controller);
  return {SlotShootPad(self, other, pad, kSlotFace1), SlotShootPadPressed(self, other, pad, kSlotFace4)};
}

void SlotShootOnce(CInstance* self, CInstance* other, V controller, bool resetsCharge) {
  const SlotShootInput input = SlotShootPadInput(self, other, controller);
  if (input.fire) SlotShootFire(self, other, resetsCharge);
  if (input.special) SlotShootSpecial(self, other);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_shoot2, 1) {
  BDL_SCRIPT("bdl_Script_scr_shoot2", 1);
  const SlotShootInput input = SlotShootPadInput(self, other, V::p2controller);
  if (input.fire) {
    // chargelvl is read once, whole, before the first pass; the block sets it
    // back to 1.
    const double passes = std::trunc(My(self, V::chargelvl).AsReal());
    for (double pass = 0; pass < passes; ++pass) SlotShootFire(self, other, true);
  }
  if (input.special) SlotShootSpecial(self, other);
  return result;
}

GAME_BINDER(scr_shoot2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_shoot3, 1) {
  BDL_SCRIPT("bdl_Script_scr_shoot3", 1);
  SlotShootOnce(self, other, V::p3controller, false);
  return result;
}

GAME_BINDER(scr_shoot3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_shoot4, 1) {
  BDL_SCRIPT("bdl_Script_scr_shoot4", 1);
  SlotShootOnce(self, other, V::p4controller, false);
  return result;
}

GAME_BINDER(scr_shoot4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_dodize_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_dodize_shoot", 1);
  const RValue& slot = bdl::Arg(argc, argv, 0);
  SlotShootInput input;
  if (bdl::Truth(GetGlobal(V::p1keyboard)) && bdl::Equal(slot, 1.0)) {
    input = {SlotShootKey(self, other, kSlotSpaceKey), SlotShootKey(self, other, kSlotCtrlKey)};
  } else {
    const bdl::Value pad = bdl::Sub(slot, 1.0);
    input = {SlotShootPad(self, other, pad, kSlotFace1) || SlotShootKey(self, other, kSlotSpaceKey),
             SlotShootPad(self, other, pad, kSlotFace4) || SlotShootKey(self, other, kSlotCtrlKey)};
  }
  SetMy(self, V::guarding, false);
  if (input.fire) SlotShootFire(self, other, true);
  if (input.special) SlotShootSpecial(self, other);
  return result;
}

GAME_BINDER(scr_dodize_shoot)
