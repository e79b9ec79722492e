// Items leaving the inventory. scr_itemgive_selected_amount(id, count, limit, has-durability,
// durability, full durability) makes one pickup at the caller, sliding at speed 4 in a random
// whole direction (0 to 360) and not collectable for 60 steps; the magic flag never travels.
// scr_throwdrop_selected() throws one item of the slot in hand out as such a pickup (1 when the
// slot held a count above 0), scr_item_drop_all() every hotbar stack whole (0), and
// scr_itemdrop_selected_amount(id, amount) and scr_itemdrop_selected(id) use up an amount of, or
// empty, the slot in hand when it holds the id (1), with no pickup made. A slot whose count falls
// to 0 or below becomes empty.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

// The slot in hand holds the id, in a hotbar of at least one slot.
bool InHand(const RValue& id) { return GetGlobal(V::maxItems) >= 1.0 && SlotGet(Slot::kId, Selected()) == id; }

// The slot's count lowered by the amount; the slot is empty once nothing is left.
void UseUp(int32_t slot, const RValue& amount) {
  SlotSet(Slot::kQuantity, slot, SlotGet(Slot::kQuantity, slot) - amount);
  if (SlotGet(Slot::kQuantity, slot) <= 0.0) SlotSet(Slot::kId, slot, kEmptySlot);
}

}  // namespace

RValue& bdl_Script_scr_itemgive_selected_amount(CInstance* self, CInstance* other, RValue& result, int argc,
                                                RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_itemgive_selected_amount", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value pickup = CreateHere(self, other, freeroam_asset::kItem);
  BDL_LINE(2);
  Set(self, other, pickup, V::speed, 4.0);
  Set(self, other, pickup, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
  BDL_LINE(3);
  static constexpr V kCarried[] = {V::item_id,        V::item_quantity, V::item_max_quantity,
                                   V::has_durability, V::durability,    V::max_durability};
  for (int n = 0; n < 6; ++n) SetOn(self, other, pickup, kCarried[n], bdl::Arg(argc, argv, n));
  BDL_LINE(4);
  SetOn(self, other, pickup, V::pickuptimer, 60.0);
  SetOn(self, other, pickup, V::canpickup, Bool(false));
  return result;
}

GAME_BINDER(scr_itemgive_selected_amount)

BDL_DIRECT_SCRIPT(bdl_Script_scr_throwdrop_selected, 1) {
  BDL_SCRIPT("bdl_Script_scr_throwdrop_selected", 1);
  const int32_t s = Selected();
  if (!(GetGlobal(V::maxItems) >= 1.0 && SlotGet(Slot::kQuantity, s) > 0.0)) return bdl::Return(result, 0.0);
  BDL_LINE(2);
  GiveStack(self, other, SlotStack(s, bdl::Value(1.0)));
  UseUp(s, bdl::Value(1.0));
  return bdl::Return(result, 1.0);
}

GAME_BINDER(scr_throwdrop_selected)

BDL_DIRECT_SCRIPT(bdl_Script_scr_item_drop_all, 1) {
  BDL_SCRIPT("bdl_Script_scr_item_drop_all", 1);
  const int32_t slots = HotbarSlots();
  for (int32_t i = 0; i < slots; ++i) {
    BDL_LINE(2);
    const bdl::Value quantity = SlotGet(Slot::kQuantity, i);
    if (SlotGet(Slot::kId, i) == kEmptySlot || !(quantity > 0.0)) continue;
    GiveStack(self, other, SlotStack(i, quantity));
    SlotSet(Slot::kQuantity, i, 0.0);
    SlotSet(Slot::kId, i, kEmptySlot);
  }
  return bdl::Return(result, 0.0);
}

GAME_BINDER(scr_item_drop_all)

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemdrop_selected_amount, 2) {
  BDL_SCRIPT("bdl_Script_scr_itemdrop_selected_amount", 1);
  if (!InHand(bdl::Arg(argc, argv, 0))) return bdl::Return(result, 0.0);
  UseUp(Selected(), bdl::Arg(argc, argv, 1));
  return bdl::Return(result, 1.0);
}

GAME_BINDER(scr_itemdrop_selected_amount)

BDL_DIRECT_SCRIPT(bdl_Script_scr_itemdrop_selected, 1) {
  BDL_SCRIPT("bdl_Script_scr_itemdrop_selected", 1);
  if (!InHand(bdl::Arg(argc, argv, 0))) return bdl::Return(result, 0.0);
  SlotSet(Slot::kId, Selected(), kEmptySlot);
  return bdl::Return(result, 1.0);
}

GAME_BINDER(scr_itemdrop_selected)
