// What the tests of the class kits' attack objects share: a blank room, the first attack and
// pierce levels, frames with their Draw events (which arm some objects' collision shapes and
// make others), and enemies that hold still.
#pragma once
#include "tests/game/game_fixture.h"

class AttackObjectsTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    game.SetGlobal("gunlvl", 1.0);
    game.SetGlobal("penlvl", 1.0);
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "difficulty"})
      game.SetGlobal(g, 1.0);
  }
  void TearDown() override {
    game.SetGlobal("debug", GameValue::Bool(false));
    RoundLoopTest::TearDown();
  }
  // One frame, then its Draw events.
  void Frame() {
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    game.DrawEvents();
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  double X(int32_t id) { return Var(id, "x"); }
  double Y(int32_t id) { return Var(id, "y"); }
  // An enemy with a 32 x 32 box centred on it that holds still (enemies do nothing in their step
  // while debugging) and survives what the tests throw at it.
  int32_t StillEnemy(double x, double y, double hp, const char* object = "obj_enemy") {
    constexpr double kBox = 62;
    game.SetGlobal("debug", GameValue::Bool(true));
    const int32_t id = game.Create(object, x, y);
    game.SetInstanceVar(id, "sprite_index", kBox);
    game.SetInstanceVar(id, "hp", hp);
    game.SetInstanceVar(id, "maxhp", hp);
    return id;
  }
  // Removes every instance of the objects without their Destroy events.
  void Remove(std::initializer_list<const char*> objects) {
    for (const char* object : objects)
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
};
