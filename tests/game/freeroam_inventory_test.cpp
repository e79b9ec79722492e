// The free-roam inventory through the driver: the inventory object's fresh start and its clean-up
// of emptied slots, stacks taken in (same-id stacks with room, else the first empty slot, never
// split), found and taken out by id, the catalogue's names, the slot in hand (its test, the
// switch keys with the hotbar's size keys, and wear), stacks thrown out as pickups, and the list
// form of the inventory.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/freeroam_fixture.h"

namespace {

class FreeRoamInventoryTest : public FreeRoamTest {
 protected:
  // An instance standing at (x, y) with no events of its own, to call the throw scripts as.
  int32_t Thrower(double x, double y) { return game.Create("AI_avoid", x, y); }
  std::vector<int32_t> Pickups() { return game.Instances("obj_item"); }
};

// ---- set-up and upkeep --------------------------------------------------------------------------

TEST_F(FreeRoamInventoryTest, TheInventoryObjectStartsAFreshInventoryWithTheFiveStartingStacks) {
  for (int round = 0; round < 2; ++round) {  // a second inventory object starts over
    SCOPED_TRACE(round);
    struct Start {
      double id, count, limit;
      bool durable;
      double durability;
      bool magic;
    } const kStart[] = {{4, 1, 1, true, 60, false},  {7, 1, 1, false, 1, true},    {16, 1, 1, false, 1, true},
                        {5, 50, 50, false, 1, false}, {17, 40, 99, false, 1, false}};
    for (int i = 0; i < 5; ++i) {
      const Start& s = kStart[i];
      EXPECT_EQ(SlotReal("", i), s.id) << i;
      EXPECT_EQ(SlotReal("quantity", i), s.count) << i;
      EXPECT_EQ(SlotReal("slot_max_quantity", i), s.limit) << i;
      EXPECT_EQ(Slot("slot_has_durability", i).AsReal() > 0.5, s.durable) << i;
      EXPECT_EQ(SlotReal("slot_durability", i), s.durability) << i;
      EXPECT_EQ(SlotReal("slot_max_durability", i), s.durability) << i;
      EXPECT_EQ(Slot("slot_is_magic", i).AsReal() > 0.5, s.magic) << i;
    }
    for (int i = 5; i < 32; ++i) {
      EXPECT_EQ(SlotReal("", i), -1) << i;
      EXPECT_EQ(SlotReal("quantity", i), 0) << i;
      EXPECT_EQ(SlotReal("slot_max_quantity", i), 1) << i;
      EXPECT_EQ(SlotReal("slot_is_magic", i), 1) << i;  // the number one until the first Step
    }
    EXPECT_EQ(game.Call("array_length", {game.Global("inventory")}).AsReal(), 32);
    EXPECT_EQ(Global("slotselected"), 0);
    EXPECT_EQ(Global("maxItems"), 8);
    EXPECT_EQ(Global("maxInvItems"), 32);
    EXPECT_NEAR(Global("slotsize"), 0.45, 1e-12);
    EXPECT_FALSE(Global("showInv") > 0.5);
    EXPECT_EQ(game.InstanceVar(inventory, "itemName").AsText(), "");
    EXPECT_NEAR(Var(inventory, "pulsephase"), 0.025, 1e-12);
    // What the next inventory object starts over from.
    PutStack(0, 9, 1, 1, 5, 60);
    PutStack(6, 13, 20, 99);
    game.SetGlobal("slotselected", 3.0);
    game.SetGlobal("maxItems", 5.0);
    Destroy(inventory);
    inventory = game.Create("obj_inventory", 0, 0);
  }
}

TEST_F(FreeRoamInventoryTest, TheStepCleansEveryEmptiedEntryButLeavesItsStackLimit) {
  SetSlot("", 3, -1.0);  // 50 bombs, limit 50, emptied with their count still there
  SetSlot("slot_has_durability", 3, GameValue::Bool(true));
  SetSlot("slot_durability", 3, 7.0);
  SetSlot("slot_is_magic", 3, GameValue::Bool(true));
  PutStack(20, 8, 3, 5, 9, 60);  // beyond the hotbar
  SetSlot("", 20, -1.0);
  EXPECT_EQ(SlotReal("quantity", 3), 50);  // nothing is cleaned before the Step
  Step();
  for (int slot : {3, 20}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(SlotReal("quantity", slot), 0);
    EXPECT_FALSE(Slot("slot_has_durability", slot).AsReal() > 0.5);
    EXPECT_EQ(SlotReal("slot_durability", slot), 1);
    EXPECT_EQ(SlotReal("slot_max_durability", slot), 1);
    EXPECT_FALSE(Slot("slot_is_magic", slot).AsReal() > 0.5);
  }
  EXPECT_EQ(SlotReal("slot_max_quantity", 3), 50);
  EXPECT_EQ(SlotReal("slot_max_quantity", 20), 5);
  // Slots that hold an item are left alone; the starting magic items stay magic.
  EXPECT_EQ(SlotReal("slot_durability", 0), 60);
  EXPECT_TRUE(Slot("slot_is_magic", 1).AsReal() > 0.5);
  EXPECT_EQ(SlotReal("quantity", 4), 40);
}

// ---- the model ------------------------------------------------------------------------------------

TEST_F(FreeRoamInventoryTest, AStackGoesWholeIntoTheFirstSameIdStackWithRoomOrEmptySlot) {
  struct Held {
    int slot;
    double id, count, limit, durability, full;
  };
  struct Case {
    const char* what;
    std::vector<Held> before;  // on an empty inventory
    double id, count, limit;
    bool durable;
    double durability;
    double result;
    int slot;  // where the stack ends (-1: nowhere)
    double count_after, limit_after, durability_after;
  } const kCases[] = {
      {"a stack too big for its kind starts a new one", {{0, 5, 45, 50, 0, 0}, {1, 7, 1, 1, 0, 0}}, 5, 10, 50, false, 1,
       1, 2, 10, 50, 1},
      {"an empty slot comes before a same-id stack", {{1, 5, 10, 50, 0, 0}}, 5, 3, 50, false, 1, 1, 0, 3, 50, 1},
      {"a stack filled up to its limit", {{0, 7, 1, 1, 0, 0}, {1, 7, 1, 1, 0, 0}, {2, 7, 1, 1, 0, 0}, {3, 5, 49, 50, 0, 0}},
       5, 1, 50, false, 1, 1, 3, 50, 50, 1},
      {"only the limit passed in counts", {{0, 5, 45, 50, 0, 0}}, 5, 10, 99, false, 1, 1, 0, 55, 50, 1},
      {"a durable stack added keeps the slot's wear", {{0, 8, 1, 5, 10, 60}}, 8, 1, 5, true, 33, 1, 0, 2, 5, 10},
      {"a durable stack in an empty slot brings its wear", {}, 8, 1, 1, true, 33, 1, 0, 1, 1, 33},
      {"a plain stack in a cleaned slot has no wear", {}, 13, 4, 99, false, 77, 1, 0, 4, 99, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EmptyInventory();
    for (const Held& h : c.before) PutStack(h.slot, h.id, h.count, h.limit, h.durability, h.full);
    EXPECT_EQ(Pickup(c.id, c.count, c.limit, c.durable, c.durability, 60), c.result);
    ASSERT_GE(c.slot, 0);
    EXPECT_EQ(SlotReal("", c.slot), c.id);
    EXPECT_EQ(SlotReal("quantity", c.slot), c.count_after);
    EXPECT_EQ(SlotReal("slot_max_quantity", c.slot), c.limit_after);
    EXPECT_EQ(SlotReal("slot_durability", c.slot), c.durability_after);
    EXPECT_EQ(Slot("slot_has_durability", c.slot).AsReal() > 0.5, c.durable || c.durability_after != 1);
    // Every stack that was there before is as it was, apart from the one taken into.
    for (const Held& h : c.before)
      if (h.slot != c.slot) { EXPECT_EQ(SlotReal("quantity", h.slot), h.count) << h.slot; }
  }
}

TEST_F(FreeRoamInventoryTest, AFullHotbarTakesNothingAndAnEmptiedSlotAddsToItsOldCountUntilCleaned) {
  EmptyInventory();
  for (int i = 0; i < 8; ++i) PutStack(i, i == 3 ? 5 : 13, 50, 50);
  PutStack(8, 6, 1, 50);  // beyond the hotbar: not reached
  EXPECT_EQ(Pickup(6, 1, 50), 0);
  EXPECT_EQ(Pickup(5, 1, 50), 0);  // the bombs are at their limit
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SlotReal("quantity", i), 50) << i;
  // Taken in between the removal and the clean-up, the stack joins the old count.
  SetSlot("", 2, -1.0);
  EXPECT_EQ(Pickup(7, 1, 1), 1);
  EXPECT_EQ(SlotReal("quantity", 2), 51);
  EXPECT_EQ(SlotReal("slot_max_quantity", 2), 1);
}

TEST_F(FreeRoamInventoryTest, ItemsAreFoundAndTakenOutByIdWithinTheHotbarOnly) {
  EmptyInventory();
  PutStack(1, 9, 1, 1);
  PutStack(4, 9, 1, 1);
  PutStack(7, 6, 12, 50);
  for (const char* script : {"scr_itemdrop", "scr_itemuse"}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(game.CallScript("scr_itemcheck", {9.0}).AsReal(), 1);
    EXPECT_EQ(game.CallScript(script, {9.0}).AsReal(), 1);
    EXPECT_EQ(SlotReal("", 1), -1);
    EXPECT_EQ(SlotReal("", 4), 9);
    EXPECT_EQ(SlotReal("quantity", 1), 1);  // only the id is written
    EXPECT_EQ(game.CallScript(script, {9.0}).AsReal(), 1);
    EXPECT_EQ(SlotReal("", 4), -1);
    EXPECT_EQ(game.CallScript(script, {9.0}).AsReal(), 0);
    EXPECT_EQ(game.CallScript("scr_itemcheck", {9.0}).AsReal(), 0);
    EXPECT_EQ(game.CallScript("scr_itemcheck", {-1.0}).AsReal(), 1);  // an empty slot is there
    PutStack(1, 9, 1, 1);
    PutStack(4, 9, 1, 1);
  }
  // With the hotbar shrunk to 7 the stack in slot 7 is out of reach, and back when it grows again.
  game.SetGlobal("maxItems", 7.0);
  EXPECT_EQ(game.CallScript("scr_itemcheck", {6.0}).AsReal(), 0);
  EXPECT_EQ(game.CallScript("scr_itemdrop", {6.0}).AsReal(), 0);
  game.CallScript("scr_item_drop_all", {}, Thrower(300, 200));
  EXPECT_EQ(SlotReal("", 7), 6);
  game.SetGlobal("maxItems", 8.0);
  EXPECT_EQ(game.CallScript("scr_itemcheck", {6.0}).AsReal(), 1);
  EXPECT_EQ(SlotReal("quantity", 7), 12);
}

// ---- the catalogue ---------------------------------------------------------------------------------

TEST_F(FreeRoamInventoryTest, TheItemInHandIsNamedAndAnUnnamedOneKeepsTheLastName) {
  const char* const kNames[18] = {"HP Increase", nullptr,     nullptr,        nullptr,         "Dodize's Shooter",
                                  "5",           "Arrow",     "FIAHHHHH!!!",  "Wooden Sword",  "Stone Sword",
                                  "Iron Sword",  "Gold Sword", "Diamond Sword", "Wood",        "Wooden Wall",
                                  "Wooden Floor", "Wand of Zapping", "Stone"};
  Select(5);
  for (int id = 17; id >= -1; --id) {
    SCOPED_TRACE(id);
    game.SetInstanceVar(inventory, "itemName", GameValue::Text("before"));
    SetSlot("", 5, double(id));
    game.CallScript("scr_item_name", {}, inventory);
    const char* name = id >= 0 ? kNames[id] : nullptr;
    EXPECT_EQ(game.InstanceVar(inventory, "itemName").AsText(), name ? name : "before");
  }
  for (const char* script : {"scr_itemmacro", "scr_item_durability_macro", "scr_item_name_macro", "scr_open_inventory"})
    EXPECT_EQ(game.CallScript(script, {}).Kind(), VALUE_UNDEFINED) << script;
}

// ---- the slot in hand -------------------------------------------------------------------------------

TEST_F(FreeRoamInventoryTest, TheSelectedSlotTestLooksAtTheSlotInHandOnly) {
  PutStack(3, 9, 1, 1);
  Select(3);
  EXPECT_EQ(game.CallScript("scr_itemcheckselected", {9.0}).AsReal(), 1);
  EXPECT_EQ(game.CallScript("scr_itemcheckselected", {8.0}).AsReal(), 0);
  EXPECT_EQ(game.CallScript("scr_itemcheckselected", {4.0}).AsReal(), 0);  // in slot 0, not in hand
  SetSlot("", 3, -1.0);
  Step();
  for (double id : {0.0, 9.0}) EXPECT_EQ(game.CallScript("scr_itemcheckselected", {id}).AsReal(), 0) << id;
  game.SetGlobal("maxItems", 0.0);
  EXPECT_EQ(game.CallScript("scr_itemcheckselected", {-1.0}).AsReal(), 0);
}

TEST_F(FreeRoamInventoryTest, ControlAndLeftAltStepThroughTheHotbarAndTheSelectionStaysInsideIt) {
  constexpr int32_t kControl = 17, kLeftAlt = 164, kPlus = 107, kMinus = 109, kI = 73;
  struct Case {
    double maxItems, from;
    std::vector<int32_t> keys;
    double to, maxItemsAfter;
  } const kCases[] = {
      {8, 7, {kLeftAlt}, 0, 8},           {8, 0, {kControl}, 7, 8},          {8, 3, {kLeftAlt}, 4, 8},
      {8, 4, {kControl, kLeftAlt}, 4, 8}, {8, 0, {kControl, kLeftAlt}, 0, 8}, {8, 5, {}, 5, 8},
      // The hotbar shrinks under the selection: it comes back onto the new last slot.
      {8, 7, {kMinus}, 6, 7},             {1, 0, {kMinus}, 0, 1},             {32, 31, {kPlus}, 31, 32},
      {8, 7, {kPlus}, 7, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.maxItems << " " << c.from << " " << c.keys.size());
    game.SetGlobal("maxItems", c.maxItems);
    Select(int(c.from));
    game.SetInstanceVar(inventory, "pulse", 0.2);
    Press(c.keys, true);
    EXPECT_EQ(Global("slotselected"), c.to);
    EXPECT_EQ(Global("maxItems"), c.maxItemsAfter);
    const bool switched = !c.keys.empty() && (c.keys[0] == kControl || c.keys[0] == kLeftAlt);
    EXPECT_NEAR(Var(inventory, "pulse"), switched ? 0.025 : 0.225, 1e-9);
  }
  // Shrinking the hotbar well below the selection and switching on never leaves it.
  game.SetGlobal("maxItems", 8.0);
  Select(7);
  for (int32_t key : {kMinus, kMinus, kMinus, kLeftAlt, kLeftAlt, kLeftAlt, kLeftAlt, kControl}) {
    Press({key}, true);
    EXPECT_GE(Global("slotselected"), 0);
    EXPECT_LT(Global("slotselected"), Global("maxItems"));
  }
  EXPECT_EQ(Global("maxItems"), 5);
  EXPECT_EQ(Global("slotselected"), 2);  // 6, 5, 4 as the hotbar shrinks, then 0, 1, 2, 3 and back to 2
  // At the full 32 slots a selection left at 31 would step on to 32, past the arrays' end.
  game.SetGlobal("maxItems", 32.0);
  Select(31);
  for (int32_t key : {kMinus, kLeftAlt, kLeftAlt}) Press({key}, true);
  EXPECT_EQ(Global("maxItems"), 31);
  EXPECT_EQ(Global("slotselected"), 1);
  game.SetGlobal("maxItems", 5.0);
  Select(2);
  // I hides the hotbar: the keys then do nothing; I again brings it back.
  Press({kI}, true);
  EXPECT_TRUE(Global("showInv") > 0.5);
  Press({kLeftAlt}, true);
  Press({kMinus}, true);
  EXPECT_EQ(Global("maxItems"), 5);
  Press({kI}, true);
  EXPECT_FALSE(Global("showInv") > 0.5);
  EXPECT_TRUE(game.Error().empty()) << game.Error();
}

TEST_F(FreeRoamInventoryTest, WearEmptiesADurableSlotOnceNothingIsLeft) {
  Select(0);  // the shooter, 60 of 60
  for (int shot = 1; shot <= 60; ++shot) {
    EXPECT_EQ(game.CallScript("scr_decrease_durability", {1.0}).AsReal(), 1);
    ASSERT_EQ(SlotReal("", 0), shot < 60 ? 4 : -1) << shot;
  }
  PutStack(0, 10, 1, 1, 0.5, 60);
  game.CallScript("scr_decrease_durability", {1.0});
  EXPECT_EQ(SlotReal("", 0), -1);
  EXPECT_EQ(SlotReal("slot_durability", 0), -0.5);  // the rest waits for the clean-up
  Select(3);  // bombs do not wear
  EXPECT_EQ(game.CallScript("scr_decrease_durability", {5.0}).AsReal(), 1);
  EXPECT_EQ(SlotReal("", 3), 5);
  EXPECT_EQ(SlotReal("slot_durability", 3), 1);
}

// ---- throwing, dropping and using up -----------------------------------------------------------------

TEST_F(FreeRoamInventoryTest, AThrowMakesAMovingPickupOfOneAndEmptiesASlotOfOne) {
  struct Case {
    double id, count, limit, durability;
    double countAfter, idAfter;
  } const kCases[] = {{6, 3, 50, 0, 2, 6}, {13, 1, 99, 0, 0, -1}, {9, 1, 1, 33, 0, -1}};
  const int32_t thrower = Thrower(300, 200);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    PutStack(2, c.id, c.count, c.limit, c.durability, 60);
    Select(2);
    EXPECT_EQ(game.CallScript("scr_throwdrop_selected", {}, thrower).AsReal(), 1);
    EXPECT_EQ(SlotReal("quantity", 2), c.countAfter);
    EXPECT_EQ(SlotReal("", 2), c.idAfter);
    ASSERT_EQ(Pickups().size(), 1u);
    const int32_t p = Pickups()[0];
    EXPECT_EQ(Var(p, "x"), 300);
    EXPECT_EQ(Var(p, "y"), 200);
    EXPECT_EQ(Var(p, "speed"), 4);
    const double direction = Var(p, "direction");
    EXPECT_TRUE(direction >= 0 && direction <= 360 && direction == std::floor(direction)) << direction;
    EXPECT_EQ(Var(p, "item_id"), c.id);
    EXPECT_EQ(Var(p, "item_quantity"), 1);
    EXPECT_EQ(Var(p, "item_max_quantity"), c.limit);
    EXPECT_EQ(game.InstanceVar(p, "has_durability").AsReal() > 0.5, c.durability > 0);
    EXPECT_EQ(Var(p, "durability"), c.durability > 0 ? c.durability : 1);
    EXPECT_EQ(Var(p, "max_durability"), c.durability > 0 ? 60 : 1);
    EXPECT_EQ(Var(p, "pickuptimer"), 60);
    EXPECT_FALSE(game.InstanceVar(p, "canpickup").AsReal() > 0.5);
    Destroy(p);
  }
  // A magic item is thrown as a plain one.
  Select(1);
  game.CallScript("scr_throwdrop_selected", {}, thrower);
  ASSERT_EQ(Pickups().size(), 1u);
  EXPECT_FALSE(game.InstanceVar(Pickups()[0], "is_magic").AsReal() > 0.5);
  Destroy(Pickups()[0]);
  // An empty slot, cleaned, throws nothing.
  Step();
  EXPECT_EQ(game.CallScript("scr_throwdrop_selected", {}, thrower).AsReal(), 0);
  EXPECT_TRUE(Pickups().empty());
}

TEST_F(FreeRoamInventoryTest, DroppingEverythingThrowsEveryHotbarStackWhole) {
  EmptyInventory();
  PutStack(0, 5, 40, 50);
  PutStack(2, 4, 1, 1, 33, 60);
  PutStack(9, 13, 7, 99);  // beyond the hotbar
  EXPECT_EQ(game.CallScript("scr_item_drop_all", {}, Thrower(300, 200)).AsReal(), 0);
  const std::vector<int32_t> made = Pickups();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(Var(made[0], "item_id"), 5);
  EXPECT_EQ(Var(made[0], "item_quantity"), 40);
  EXPECT_EQ(Var(made[0], "item_max_quantity"), 50);
  EXPECT_EQ(Var(made[1], "item_id"), 4);
  EXPECT_EQ(Var(made[1], "durability"), 33);
  EXPECT_EQ(Var(made[1], "max_durability"), 60);
  for (int32_t p : made) EXPECT_EQ(Var(p, "x"), 300);
  for (int slot : {0, 2}) {
    EXPECT_EQ(SlotReal("", slot), -1);
    EXPECT_EQ(SlotReal("quantity", slot), 0);
  }
  EXPECT_EQ(SlotReal("", 9), 13);
}

TEST_F(FreeRoamInventoryTest, UsingUpTakesFromTheSlotInHandWhenItHoldsTheId) {
  struct Case {
    double count, amount;
    double countAfter, idAfter;
  } const kCases[] = {{1, 1, 0, -1}, {5, 1, 4, 14}, {2, 3, -1, -1}};
  Select(6);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.count);
    PutStack(6, 14, c.count, 99);
    EXPECT_EQ(game.CallScript("scr_itemdrop_selected_amount", {15.0, c.amount}).AsReal(), 0);  // another id
    EXPECT_EQ(game.CallScript("scr_itemdrop_selected_amount", {14.0, c.amount}).AsReal(), 1);
    EXPECT_EQ(SlotReal("quantity", 6), c.countAfter);
    EXPECT_EQ(SlotReal("", 6), c.idAfter);
  }
  Step();
  EXPECT_EQ(SlotReal("quantity", 6), 0);  // the clean-up after an overdraw
  PutStack(6, 14, 5, 99);
  EXPECT_EQ(game.CallScript("scr_itemdrop_selected", {14.0}).AsReal(), 1);
  EXPECT_EQ(SlotReal("", 6), -1);
  EXPECT_EQ(SlotReal("quantity", 6), 5);
  EXPECT_EQ(game.CallScript("scr_itemdrop_selected", {14.0}).AsReal(), 0);
  EXPECT_TRUE(Pickups().empty());
}

// ---- the list form ------------------------------------------------------------------------------

TEST_F(FreeRoamInventoryTest, TheListFormCountsOneItemACallIntoOneRecordPerItem) {
  // The records of global.inv, each as "id:count".
  auto records = [&] {
    std::vector<std::string> out;
    const GameValue list = game.Global("inv");
    const int size = int(game.Call("ds_list_size", {list}).AsReal());
    for (int k = 0; k < size; ++k) {
      const GameValue record = game.Call("ds_list_find_value", {list, double(k)});
      out.push_back(std::to_string(int(game.Call("array_get", {record, 0.0}).AsReal())) + ":" +
                    std::to_string(int(game.Call("array_get", {record, 1.0}).AsReal())));
    }
    return out;
  };
  // The first use makes the list.
  EXPECT_EQ(game.CallScript("scr_itemcheckNEW", {13.0}).AsReal(), -1);
  EXPECT_TRUE(records().empty());
  struct Count {
    double id, amount;
    std::vector<std::string> after;
  } const kCounts[] = {{13, 1, {"13:1"}}, {13, 20, {"13:2"}}, {6, 1, {"13:2", "6:1"}}};
  for (const Count& k : kCounts) {
    game.CallScript("scr_itempickupNEW", {k.id, k.amount});
    EXPECT_EQ(records(), k.after) << k.id;
  }
  const GameValue found = game.CallScript("scr_itemcheckNEW", {6.0});
  ASSERT_EQ(found.Kind(), VALUE_ARRAY);
  EXPECT_EQ(game.Call("array_length", {found}).AsReal(), 1);
  EXPECT_EQ(game.Call("array_get", {found, 0.0}).AsReal(), 1);
  EXPECT_EQ(game.CallScript("scr_itemcheckNEW", {4.0}).AsReal(), -1);
  // The selected-slot test over the list: the record at the selected position.
  struct Selected {
    double slot, id, position;  // -1: not held there
  } const kSelected[] = {{1, 6, 1}, {1, 13, -1}, {0, 13, 0}, {5, 13, -1}};
  for (const Selected& k : kSelected) {
    Select(int(k.slot));
    const GameValue held = game.CallScript("scr_itemcheckselectedNEW", {k.id});
    if (k.position < 0) {
      EXPECT_EQ(held.AsReal(), -1) << k.slot << ":" << k.id;
    } else {
      ASSERT_EQ(held.Kind(), VALUE_ARRAY) << k.slot << ":" << k.id;
      EXPECT_EQ(game.Call("array_get", {held, 0.0}).AsReal(), k.position);
    }
  }
  ASSERT_TRUE(game.Running()) << game.Error();
}

}  // namespace
