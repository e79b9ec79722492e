// The free-roam inventory's access: the slot arrays by field, the slot in hand, the hotbar's size
// with the selection kept inside it, and a slot's stack as the pickup scripts take it.
#include "game/scripts/freeroam/freeroam.h"

namespace game::freeroam {

namespace {

// Entries stand in the order of the Slot enumerators, because ArrayOf uses the enumerator's value
// as the index; reordering one without the other would send reads and writes to the wrong array.
constexpr V kArrays[] = {V::inventory,
                         V::inventory_quantity,
                         V::inventory_slot_max_quantity,
                         V::inventory_slot_has_durability,
                         V::inventory_slot_durability,
                         V::inventory_slot_max_durability,
                         V::inventory_slot_is_magic};

const bdl::VarCell& ArrayOf(Slot field) { return Var(kArrays[int(field)]); }

// A global read as a whole number; anything that is not a number (no inventory yet) reads 0.
int32_t WholeGlobal(V v) {
  const bdl::Value value = GetGlobal(v);
  // With 0 as the hotbar size, the loops over HotbarSlots() make no pass, so no slot array is
  // touched before the inventory exists.
  return value.Kind() == VALUE_REAL ? int32_t(value.AsReal()) : 0;
}

}  // namespace

bdl::Value SlotGet(Slot field, int32_t slot) {
  bdl::Value out;
  bdl::GetVarElement(Global(), ArrayOf(field), slot, out);
  return out;
}

void SlotSet(Slot field, int32_t slot, const RValue& value) {
  bdl::SetVarElement(Global(), ArrayOf(field), slot, value);
}

int32_t Selected() { return GetGlobal(V::slotselected).AsInt32(); }

int32_t HotbarSlots() { return WholeGlobal(V::maxItems); }

void KeepSelectionInRange() {
  const bdl::Value maxItems = GetGlobal(V::maxItems);
  const bdl::Value selected = GetGlobal(V::slotselected);
  if (selected > maxItems - 1.0) SetGlobal(V::slotselected, maxItems - 1.0);
  // Read afresh, since the line above may have just written it: with maxItems 5 a selection of 7
  // becomes 4 there and passes here.
  if (GetGlobal(V::slotselected) < 0.0) SetGlobal(V::slotselected, 0.0);
}

void ResizeHotbar(double change) {
  bdl::Value slots = GetGlobal(V::maxItems) + change;
  if (slots < 1.0) slots = 1.0;
  const bdl::Value most = GetGlobal(V::maxInvItems);
  // Growing by 1 from 32 with maxInvItems 32 gives 33, which comes back to 32.
  if (slots > most) slots = most;
  SetGlobal(V::maxItems, slots);
  // Must follow the write of maxItems, which it reads from the global. Slots cut off by shrinking
  // are not emptied here.
  KeepSelectionInRange();
}

Stack SlotStack(int32_t slot, const RValue& quantity) {
  // The count comes from the caller, so a throw can pass 1 while a full drop passes the whole
  // stack.
  return Stack{SlotGet(Slot::kId, slot),         bdl::Value(quantity),
               SlotGet(Slot::kMaxQuantity, slot), SlotGet(Slot::kHasDurability, slot),
               SlotGet(Slot::kDurability, slot),  SlotGet(Slot::kMaxDurability, slot)};
}

void GiveStack(CInstance* self, CInstance* other, const Stack& stack) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_itemgive_selected_amount, stack.id, stack.quantity, stack.maxQuantity, stack.hasDurability,
        stack.durability, stack.maxDurability);
}

bool HoldsInHand(CInstance* self, CInstance* other, double id) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::s, c.Run(bdl_Script_scr_itemcheckselected, bdl::Value(id)));
  return bdl::Truth(My(self, V::s));
}

bool SwordInHand(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  static constexpr V kHeld[item::kSwords] = {V::s, V::ss, V::sss, V::ssss, V::sssss};
  bool any = false;
  for (int n = 0; n < item::kSwords; ++n) {
    // There is no early exit, so all five variables are refreshed on every call; n = 2 tests id 10
    // into `sss`.
    SetMy(self, kHeld[n], c.Run(bdl_Script_scr_itemcheckselected, bdl::Value(item::kWoodenSword + n)));
    any = any || bdl::Truth(My(self, kHeld[n]));
  }
  return any;
}

}  // namespace game::freeroam
