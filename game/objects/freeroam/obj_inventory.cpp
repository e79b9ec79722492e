// The free-roam inventory's owner. Create starts a fresh inventory (every instance does, so each
// room that holds one starts over): the hotbar of 8 slots at scale 0.45 with slot 0 in hand, all
// 32 entries of the seven slot arrays cleared (each array in a pass of its own), the highlight at
// rest and no name shown, and then the five starting stacks: the shooter (durability 60), the
// fire spray and the wand (both magic), 50 bombs and 40 stones. Step cleans every emptied entry
// of the 32 (count 0, no wear, not magic), leaving its stack limit. Draw GUI reads the hotbar's
// keys: I flips the row view; in the hotbar view the item's name and the slot switch are updated,
// numpad plus and minus grow and shrink the hotbar by a slot (within 1 ... 32, the selection kept
// inside it), and the selection's highlight grows.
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

bool Pressed(const bdl::Ctx& c, double key) { return bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(key))); }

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

void bdl_Object_obj_inventory_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_inventory_Draw_64");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (Pressed(c, key::kI)) SetGlobal(V::showInv, !bdl::Truth(GetGlobal(V::showInv)));
  if (bdl::Truth(GetGlobal(V::showInv))) return;
  BDL_LINE(2);
  c.Run(bdl_Script_scr_item_name);
  c.Run(bdl_Script_scr_itemswitch);
  BDL_LINE(3);
  if (Pressed(c, key::kNumpadPlus)) ResizeHotbar(1);
  if (Pressed(c, key::kNumpadMinus)) ResizeHotbar(-1);
  BDL_LINE(4);
  if (My(self, V::pulse) > 0.25) SetMy(self, V::pulse, 0.25);
  AddMy(self, V::pulse, My(self, V::pulsephase));
}
