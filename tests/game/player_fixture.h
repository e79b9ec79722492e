// What the player-control tests share: a player made from its class by the record script, and
// steps of a movement script with keys held.
#pragma once
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

// Virtual keys of the player controls.
constexpr int32_t kRightKey = 39, kLeftKey = 37, kUpKey = 38, kDownKey = 40, kShiftKey = 16, kDashKey = 90,
                  kGuardKey = 88;

class PlayerTest : public RoundLoopTest {
 protected:
  // Booted to the 1280 x 720 profile room with the upgrade globals of a fresh run and player 1
  // on the keyboard.
  void SetUp() override {
    RoundLoopTest::SetUp();
    game.SetGlobal("global_maxhp", 10.0);
    game.SetGlobal("global_maxstam", 100.0);
    game.SetGlobal("playerspeedlevel", 0.0);
    game.SetGlobal("gunlvl", 1.0);
    game.SetGlobal("p1keyboard", GameValue::Bool(true));
    for (const char* slot : {"p1char", "p2char", "p3char", "p4char"}) game.SetGlobal(slot, 1.0);
  }
  // The start the class kits' tests share: the first attack and cooldown upgrades, and one class in
  // every slot (0: the slot objects' own steps run no class script, each test calls it itself).
  void KitStart(double classInEverySlot) {
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("cooldown_bonus", 0.0);
    for (const char* slot : {"p1char", "p2char", "p3char", "p4char"}) game.SetGlobal(slot, classInEverySlot);
  }
  // Each slot N on gamepad N - 1.
  void EachSlotOnItsPad() {
    for (int slot = 1; slot <= 4; ++slot)
      game.SetGlobal(("p" + std::to_string(slot) + "controller").c_str(), double(slot - 1));
  }
  // A player of the class at (x, y) on an object with no events of its own, so that only the
  // scripts under test act on it: a 32 x 32 mask centred on it, a walking speed `dfspd` of 1.5,
  // facing right, and the record filled by scr_player_initialize.
  int32_t MakePlayer(double character, double x, double y, const char* object = "walltest") {
    const int32_t id = game.Create(object, x, y);
    game.SetInstanceVar(id, "sprite_index", 367.0);
    game.SetInstanceVar(id, "direction", 0.0);
    game.SetInstanceVar(id, "character", character);
    game.SetInstanceVar(id, "dfspd", 1.5);
    game.CallScript("scr_player_initialize", {}, id);
    return id;
  }
  // One frame with these keys held (a key not held in the previous frame goes down in it), then
  // one step of the movement script on the player.
  void MoveStep(int32_t id, std::vector<int32_t> keys, const char* script = "scr_movement",
                std::vector<GameValue> args = {}) {
    FrameInput input;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript(script, std::move(args), id);
  }
  // One frame with the input, then the script on the player (none: the frame alone).
  void PadFrame(int32_t id, const char* script, const FrameInput& input) {
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    if (script) game.CallScript(script, {}, id);
  }
  void KeysFrame(int32_t id, const char* script, std::vector<int32_t> keys) {
    FrameInput input;
    input.keysDown = std::move(keys);
    PadFrame(id, script, input);
  }
  // Every pad connected, the one at `pad` (none: -1) holding `buttons`.
  static FrameInput Pads(int pad = -1, uint32_t buttons = 0) {
    FrameInput input;
    for (FrameInput::Pad& p : input.pads) p.connected = true;
    if (pad >= 0) input.pads[pad].buttons = buttons;
    return input;
  }
  // The instances of the object that no call has returned before (Forget starts over).
  std::vector<int32_t> Fresh(const char* object) {
    std::vector<int32_t> fresh;
    for (int32_t id : game.Instances(object))
      if (seenInstances.insert(id).second) fresh.push_back(id);
    return fresh;
  }
  void Forget() { seenInstances.clear(); }
  // Removes every instance of the objects without their Destroy events, between the cases of a table.
  void Remove(std::initializer_list<const char*> objects) {
    for (const char* object : objects)
      for (int32_t id : game.Instances(object)) Remove(id);
  }
  void Remove(int32_t id) { game.Call("instance_destroy", {double(id), GameValue::Bool(false)}); }
  double X(int32_t id) { return Var(id, "x"); }
  double Y(int32_t id) { return Var(id, "y"); }
  std::set<int32_t> seenInstances;
};
