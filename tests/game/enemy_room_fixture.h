// What the tests of the ghosts, the allied units and the Vaz's and the builder's scripts share: an
// empty room at difficulty 1, attack level 1 and round 1 with every enemy factor at 1, no money
// bonus, tax, gunman tower or class step, and kills, money and experience at 0.
#pragma once
#include <initializer_list>

#include "tests/game/game_fixture.h"

class EnemyRoomTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "difficulty",
                          "moneybonus", "spawnspeed", "gunlvl", "penlvl"})
      game.SetGlobal(g, 1.0);
    game.SetGlobal("gunmanlvl", 0.0);
    game.SetGlobal("isTaxOn", GameValue::Bool(false));
    game.SetGlobal("p1char", 0.0);
    ZeroEconomy();
  }
  void ZeroEconomy() {
    for (const char* g : {"kills", "money", "xp"}) game.SetGlobal(g, 0.0);
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // Every instance of the objects (of those objects only, not of their children) removed without
  // its Destroy event.
  void Clear(std::initializer_list<const char*> objects) {
    for (const char* object : objects)
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  bool Exists(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  // A player with a box to touch and the health given.
  int32_t Player(double x, double y, double hp = 1e9) {
    const int32_t p = game.Create("obj_player", x, y);
    game.SetInstanceVar(p, "player_maxhp", hp);
    game.SetInstanceVar(p, "hp", hp);
    if (Var(p, "sprite_index") < 0) game.SetInstanceVar(p, "sprite_index", 123.0);
    return p;
  }
};
