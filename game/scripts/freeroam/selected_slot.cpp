// The slot in hand. scr_itemcheckselected(id) is 1 when the selected slot holds the id (0 with no
// hotbar slots). scr_itemswitch() steps the selection back on Control and on to the next slot on
// left Alt, each restarting the caller's highlight (`pulse` 0), wrapping at both ends; the
// selection is then brought inside the hotbar, which may have shrunk under it since the last
// switch. scr_decrease_durability(amount) wears a durable item in hand by the amount and empties
// its slot once nothing is left; it gives 1 in every case.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemcheckselected, 1) {
  BDL_SCRIPT("bdl_Script_scr_itemcheckselected", 1);
  if (GetGlobal(V::maxItems) <= 0.0) return bdl::Return(result, 0.0);
  BDL_LINE(2);
  return bdl::Return(result, SlotGet(Slot::kId, Selected()) == bdl::Arg(argc, argv, 0) ? 1.0 : 0.0);
}

GAME_BINDER(scr_itemcheckselected)

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemswitch, 1) {
  BDL_SCRIPT("bdl_Script_scr_itemswitch", 1);
  const bdl::Ctx c{self, other};
  struct Step {
    double key, by;
  } constexpr kSteps[] = {{key::kControl, -1}, {key::kLeftAlt, 1}};
  for (const Step& step : kSteps) {
    if (!bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(step.key)))) continue;
    SetGlobal(V::slotselected, GetGlobal(V::slotselected) + step.by);
    SetMy(self, V::pulse, 0.0);
  }
  BDL_LINE(3);
  const bdl::Value slots = GetGlobal(V::maxItems);
  if (GetGlobal(V::slotselected) == slots) SetGlobal(V::slotselected, 0.0);
  if (GetGlobal(V::slotselected) < 0.0) SetGlobal(V::slotselected, slots - 1.0);
  KeepSelectionInRange();
  return result;
}

GAME_BINDER(scr_itemswitch)

BDL_DIRECT_SCRIPT(bdl_Script_scr_decrease_durability, 1) {
  BDL_SCRIPT("bdl_Script_scr_decrease_durability", 1);
  const int32_t s = Selected();
  if (bdl::Truth(SlotGet(Slot::kHasDurability, s))) {
    BDL_LINE(2);
    SlotSet(Slot::kDurability, s, SlotGet(Slot::kDurability, s) - bdl::Arg(argc, argv, 0));
    if (SlotGet(Slot::kDurability, s) <= 0.0) SlotSet(Slot::kId, s, kEmptySlot);
  }
  return bdl::Return(result, 1.0);
}

GAME_BINDER(scr_decrease_durability)
