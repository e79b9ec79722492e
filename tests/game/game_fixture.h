// What the round-loop tests share: a game booted to the profile room, and spies on builtins that
// record their calls before the real builtin runs.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "tests/support/game_driver.h"

// Replaces a registered builtin's routine by a recorder that calls the real one after it; the
// real routine is back when the spy goes. One spy per builtin at a time.
class BuiltinSpy {
 public:
  struct Call {
    std::vector<double> args;  // numbers (0 for other kinds)
    std::vector<std::string> texts;
    std::vector<int32_t> kinds;  // each argument's value kind (VALUE_REAL, VALUE_UNDEFINED, ...)
    double result = 0;
    uint64_t order = 0;  // rises with every call any spy records, so spies can be read together
  };
  explicit BuiltinSpy(const char* name);
  ~BuiltinSpy();
  BuiltinSpy(const BuiltinSpy&) = delete;
  BuiltinSpy& operator=(const BuiltinSpy&) = delete;
  std::vector<Call> calls;
  // Each call's arguments as "a:b:c" (texts as they are).
  std::vector<std::string> Lines() const;

 private:
  int m_index = -1;
  TRoutine m_real = nullptr;
  TRealForm m_realForm = nullptr;
};

namespace pack {
struct Manifest;
}

class RoundLoopTest : public testing::Test {
 protected:
  // The rooms play music: the game runs with its sounds (on the silent output device).
  void SetUp() override { BootTo("rm_profilemaker", true); }
  void BootTo(const char* room, bool audio = false) {
    ASSERT_TRUE(game.Boot("", audio)) << game.Error();
    ASSERT_TRUE(game.StepUntilRoom(room, 5)) << game.Error() << game.Console();
  }
  // Goes to the room (the change is made at the end of the next frame).
  void Enter(const char* room) {
    game.GotoRoom(room);
    ASSERT_TRUE(game.StepUntilRoom(room, 2)) << game.Error() << game.Console();
  }
  // A blank room: a copy of the perk shop's room (the window's size, 60 steps a second, no code of
  // its own) without its instances, made while the game runs. Tests of single objects run in it.
  void EnterBlankRoom() {
    if (blankRoom.empty()) {
      const GameValue room = game.Call("room_duplicate", {double(RoomIndex("rm_pshop"))});
      game.Call("room_instance_clear", {room});
      blankRoom = game.Call("room_get_name", {room}).AsText();
      ASSERT_FALSE(blankRoom.empty()) << game.Error();
    }
    Enter(blankRoom.c_str());
  }
  // Each key pressed in a frame of its own, with a frame of release after it.
  void Press(std::initializer_list<int32_t> keys) {
    for (int32_t key : keys) {
      FrameInput input;
      input.keysDown = {key};
      for (bool down : {true, false}) {
        if (!down) input.keysDown.clear();
        ASSERT_TRUE(game.SetInput(input));
        ASSERT_TRUE(game.Step(1)) << game.Error();
      }
    }
  }
  // Every enemy of the room (obj_enemy and its descendants, the bosses among them) at 0 health,
  // as a player's shots leave it: each falls in its next step and pays as a kill.
  void DownEveryEnemy() {
    const double enemy = ObjectIndex("obj_enemy");
    for (int32_t id : game.AllInstances()) {
      const double object = Var(id, "object_index");
      if (object == enemy || game.Call("object_is_ancestor", {object, enemy}).v.AsBool())
        game.SetInstanceVar(id, "hp", 0.0);
    }
  }
  int32_t Count(const char* object) { return game.Call("instance_number", {double(ObjectIndex(object))}).v.AsInt32(); }
  static int32_t ObjectIndex(const char* object);
  static int32_t RoomIndex(const char* room);
  static int32_t Sprite(const char* sprite);  // a sprite's index by its name, -1 when none has it
  // The manifest the data file was packed from (content/), and the label of the placeholder the
  // packer draws a sprite's frame from: what the frame says to the player.
  static const pack::Manifest& Content();
  static std::string FrameLabel(int32_t sprite, int32_t frame);
  double Var(int32_t id, const char* name) { return game.InstanceVar(id, name).AsReal(); }
  double Global(const char* name) { return game.Global(name).AsReal(); }
  GameDriver game;
  std::string blankRoom;  // the name of the blank room, once it is made
};
