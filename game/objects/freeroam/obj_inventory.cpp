// The free-roam inventory's owner. Create starts a fresh inventory (every instance does, so each
// room that holds one starts over): the hotbar of 8 slots at scale 0.45 with slot 0 in hand, all
// 32 entries of the seven slot arrays cleared (each array in a pass of its own), the highlight at
// rest and no name shown, and then the five starting stacks: the shooter (durability 60), the
// fire spray and the wand (both magic), 50 bombs and 40 stones. Step cleans every emptied entry
// of the 32 (count 0, no wear, not magic), leaving its stack limit. Its Draw GUI, the hotbar, is
// in obj_inventory_hotbar.cpp.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

struct Entry {
  Slot field;
  double value;  // written as the boolean false for has-durability
};
// What Create writes into every entry, array by array.
constexpr Entry kCleared[] = {{Slot::kId, kEmptySlot}, {Slot::kQuantity, 0},   {Slot::kMaxQuantity, 1},
                              {Slot::kHasDurability, 0}, {Slot::kDurability, 1}, {Slot::kMaxDurability, 1},
                              {Slot::kIsMagic, 1}};

struct Start {
  double id, quantity, limit;
  bool durable;
  double durability;
  bool magic;
};
constexpr Start kStartingItems[] = {
    {item::kShooter, 1, 1, true, 60, false}, {item::kFire, 1, 1, false, 1, true}, {item::kWand, 1, 1, false, 1, true},
    {item::kBomb, 50, 50, false, 1, false},  {item::kStone, 40, 99, false, 1, false},
};

}  // namespace

void bdl_Object_obj_inventory_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_inventory_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetGlobal(V::showInv, false);
  SetGlobal(V::slotsize, 0.45);
  SetGlobal(V::slotselected, 0.0);
  SetGlobal(V::maxInvItems, 32.0);
  SetGlobal(V::maxItems, 8.0);
  BDL_LINE(2);
  const int32_t entries = GetGlobal(V::maxInvItems).AsInt32();
  for (const Entry& e : kCleared)
    for (int32_t i = 0; i < entries; ++i)
      if (e.field == Slot::kHasDurability) SlotSet(e.field, i, false);
      else SlotSet(e.field, i, e.value);
  BDL_LINE(3);
  SetMy(self, V::pulsephase, 0.025);
  SetMy(self, V::pulse, 0.0);
  SetMy(self, V::itemName, TableText(""));
  BDL_LINE(4);
  for (const Start& s : kStartingItems)
    c.Run(bdl_Script_scr_itempickup, bdl::Value(s.id), bdl::Value(s.quantity), bdl::Value(s.limit), Bool(s.durable),
          bdl::Value(s.durability), bdl::Value(s.durability), Bool(s.magic));
}

void bdl_Object_obj_inventory_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_inventory_Step_0");
  BDL_LINE(1);
  const int32_t entries = GetGlobal(V::maxInvItems).AsInt32();
  for (int32_t i = 0; i < entries; ++i) {
    if (SlotGet(Slot::kId, i) != kEmptySlot) continue;
    SlotSet(Slot::kId, i, kEmptySlot);
    SlotSet(Slot::kQuantity, i, 0.0);
    SlotSet(Slot::kHasDurability, i, false);
    SlotSet(Slot::kDurability, i, 1.0);
    SlotSet(Slot::kMaxDurability, i, 1.0);
    SlotSet(Slot::kIsMagic, i, false);
  }
}
