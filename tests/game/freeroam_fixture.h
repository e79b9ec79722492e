// What the free-roam tests share: a blank room holding an inventory object (so the global
// inventory exists with its starting stacks), and the slot arrays read and written by slot.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tests/game/game_fixture.h"

class FreeRoamTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    inventory = game.Create("obj_inventory", 0, 0);
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // One frame with these keys held (pressed in it when they were not held before), then one with none.
  void Press(std::vector<int32_t> keys, bool drawGui = false) {
    FrameInput in;
    in.keysDown = std::move(keys);
    game.SetInput(in);
    Step();
    if (drawGui) game.DrawEvents();
    game.SetInput(FrameInput{});
    Step();
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  void Destroy(int32_t id) { game.CallAs(id, "instance_destroy"); }
  void DestroyAll(const char* object) {
    for (int32_t id : game.Instances(object)) Destroy(id);
  }

  // global.<array>[slot] of the slot arrays, by the array's name without its prefix: "" for the
  // ids ("inventory"), "quantity" for "inventory_quantity", "slot_durability" and so on.
  GameValue Slot(const std::string& field, int slot) {
    return game.Call("array_get", {game.Global(Array(field).c_str()), double(slot)});
  }
  double SlotReal(const std::string& field, int slot) { return Slot(field, slot).AsReal(); }
  void SetSlot(const std::string& field, int slot, const GameValue& value) {
    game.Call("array_set", {game.Global(Array(field).c_str()), double(slot), value});
  }
  // A stack put straight into a slot: id, count and limit, with wear when `durability` > 0.
  void PutStack(int slot, double id, double count, double limit, double durability = 0, double full = 0) {
    SetSlot("", slot, id);
    SetSlot("quantity", slot, count);
    SetSlot("slot_max_quantity", slot, limit);
    SetSlot("slot_has_durability", slot, GameValue::Bool(durability > 0));
    SetSlot("slot_durability", slot, durability > 0 ? durability : 1.0);
    SetSlot("slot_max_durability", slot, durability > 0 ? full : 1.0);
  }
  // Every hotbar slot emptied, with its fields cleaned as the inventory's Step leaves them.
  void EmptyInventory() {
    for (int i = 0; i < 32; ++i) SetSlot("", i, -1.0);
    Step();
  }
  void Select(int slot) { game.SetGlobal("slotselected", double(slot)); }
  // scr_itempickup with the seven values; its result.
  double Pickup(double id, double count, double limit, bool durable = false, double durability = 1, double full = 1,
                bool magic = false) {
    return game.CallScript("scr_itempickup", {id, count, limit, GameValue::Bool(durable), durability, full,
                                              GameValue::Bool(magic)})
        .AsReal();
  }

  int32_t inventory = -1;

 private:
  static std::string Array(const std::string& field) { return field.empty() ? "inventory" : "inventory_" + field; }
};
