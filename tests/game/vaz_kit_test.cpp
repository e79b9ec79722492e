// The playable Vaz through the driver: its fast-running hold, its free step (the picture turned
// from the heading, the camera flag, the health cap), the contact costs of enemies and enemy
// bullets that share one 30-step immunity, its keyboard shots by attack level and its shockwaves,
// and the shop room's refill.
#include <cmath>
#include <vector>

#include "tests/game/player_fixture.h"

namespace {

constexpr int32_t kVazSpace = 32, kVazCtrl = 17;
constexpr double kVazSprite = 414, kVazShotSprite = 550, kVazBox = 62;

class VazKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    KitStart(0.0);
    game.SetGlobal("playerspeed", 1.0);
    game.SetGlobal("regenlvl", 0.0);
  }
  void TearDown() override {
    game.SetGlobal("debug", GameValue::Bool(false));
    PlayerTest::TearDown();
  }
  // A Vaz at (400, 300) facing up, free, with health to spare.
  int32_t MakeVaz() {
    const int32_t id = MakePlayer(0, 400, 300);
    game.SetInstanceVar(id, "direction", 90.0);
    for (const char* name : {"delay", "inv", "regen_cooldown"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "player_maxhp", 100.0);
    game.SetInstanceVar(id, "hp", 100.0);
    return id;
  }
  // An enemy holding still (enemies do nothing in their step while debugging) with a 32 x 32 box.
  int32_t StillEnemy(double x, double y) {
    game.SetGlobal("debug", GameValue::Bool(true));
    const int32_t id = game.Create("obj_enemy", x, y);
    game.SetInstanceVar(id, "sprite_index", kVazBox);
    game.SetInstanceVar(id, "hp", 1000.0);
    return id;
  }
  int32_t StillBullet(double x, double y, double damage) {
    const int32_t id = game.Create("obj_enemy_bullet", x, y);
    game.SetInstanceVar(id, "speed", 0.0);
    game.SetInstanceVar(id, "damage", damage);
    return id;
  }
  void Clear() {
    Remove({"walltest", "obj_enemy", "obj_enemy_bullet", "obj_boomerang", "obj_waveofshock", "obj_explosion"});
    Forget();
  }
};

TEST_F(VazKitTest, TheHoldRunsOutTenTimesAsFastSoADelayOf60EndsOnTheSixthStep) {
  struct Case {
    double delay;
    int firstFree;
  } const kCases[] = {{60, 6}, {55, 6}, {50, 5}, {11, 2}, {1, 1}, {0, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.delay);
    const int32_t vaz = MakeVaz();
    game.SetInstanceVar(vaz, "delay", c.delay);
    int firstFree = 0;
    for (int step = 1; step <= 8 && firstFree == 0; ++step) {
      game.SetGlobal("camera", 0.0);
      KeysFrame(vaz, "scr_vaz_1", {});
      EXPECT_EQ(Var(vaz, "sprite_index"), kVazSprite);  // whatever the hold
      if (Global("camera") == 1) firstFree = step;
    }
    EXPECT_EQ(firstFree, c.firstFree);
    EXPECT_EQ(Var(vaz, "image_angle"), 270);  // turned away from its heading (up) once free
    Clear();
  }
}

TEST_F(VazKitTest, AFreeVazWalksAndKeepsItsHealthUnderTheCap) {
  const int32_t vaz = MakeVaz();
  game.SetInstanceVar(vaz, "hp", 150.0);
  KeysFrame(vaz, "scr_vaz_1", {kRightKey});
  EXPECT_GT(X(vaz), 400);
  EXPECT_EQ(Var(vaz, "direction"), 0);
  EXPECT_EQ(Var(vaz, "image_angle"), 180);
  EXPECT_EQ(Var(vaz, "hp"), 100);
  Clear();
}

TEST_F(VazKitTest, TouchingAnEnemyOrAnEnemyBulletCostsItsShareAtMostOnceInThirtySteps) {
  struct Case {
    bool enemy, bullet;  // touching the Vaz's 64 x 64 box (edge to edge within 1 px)
    double inv;          // immunity left before the step
    double lost;
  } const kCases[] = {
      {true, false, 0, 1},  {false, true, 0, 7},
      {true, true, 0, 1},  // the enemy first: its immunity spares the bullet's 7
      {true, true, 2, 0},   {false, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.enemy << " " << c.bullet << " " << c.inv);
    const int32_t vaz = MakeVaz();
    game.SetInstanceVar(vaz, "inv", c.inv);
    game.SetInstanceVar(vaz, "d", 5.0);
    StillEnemy(c.enemy ? 449 : 560, 300);     // 449: 1 px apart box to box
    StillBullet(400, c.bullet ? 261 : 100, 7);  // 261: the bullet's 12 x 12 box 1 px above
    KeysFrame(vaz, "scr_vaz_1", {});
    EXPECT_EQ(100 - Var(vaz, "hp"), c.lost);
    const bool hit = c.lost > 0;
    EXPECT_EQ(Var(vaz, "inv"), hit ? 30 : c.inv - 1);
    EXPECT_EQ(Var(vaz, "regen_cooldown"), hit ? 310 : 300);  // its regeneration tick came first
    EXPECT_EQ(Var(vaz, "d"), hit ? 0 : 5);
    EXPECT_EQ(game.Instances("obj_enemy_bullet").size(), 1u);  // not used up
    if (c.enemy && c.bullet && c.inv == 0) {
      // Both held on: the next cost falls 30 steps later, the enemy's again.
      for (int step = 2; step <= 30; ++step) KeysFrame(vaz, "scr_vaz_1", {});
      EXPECT_EQ(Var(vaz, "hp"), 99);
      KeysFrame(vaz, "scr_vaz_1", {});
      EXPECT_EQ(Var(vaz, "hp"), 98);
    }
    Clear();
  }
}

TEST_F(VazKitTest, SpaceFiresABoomerangEveryStepAtAttackLevelsOneToEightAndCtrlAShockwave) {
  struct Case {
    double gunlvl;
    std::vector<int32_t> keys;
    size_t shots, waves;  // over three steps
  } const kCases[] = {
      {1, {kVazSpace}, 3, 0},
      {8, {kVazSpace}, 3, 0},
      {9, {kVazSpace}, 0, 0},
      {10, {kVazSpace, kVazCtrl}, 0, 3},
      {4, {kVazSpace, kVazCtrl}, 3, 3},
      {4, {kVazCtrl}, 0, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.gunlvl << " " << c.keys.size() << " " << c.keys[0]);
    game.SetGlobal("gunlvl", c.gunlvl);
    const int32_t vaz = MakeVaz();
    for (int step = 1; step <= 3; ++step) KeysFrame(vaz, "scr_vaz_1", c.keys);
    const std::vector<int32_t> shots = game.Instances("obj_boomerang");
    EXPECT_EQ(shots.size(), c.shots);
    EXPECT_EQ(game.Instances("obj_waveofshock").size(), c.waves);
    if (!shots.empty()) {
      const int32_t shot = shots.back();
      if (c.waves == 0) {
        EXPECT_EQ(Var(vaz, "bullet"), shot);  // a shockwave after it takes its place
      }
      EXPECT_EQ(Var(shot, "sprite_index"), kVazShotSprite);
      EXPECT_EQ(Var(shot, "direction"), 90);
      EXPECT_EQ(Var(shot, "image_angle"), 90);
      EXPECT_EQ(Var(shot, "speed"), 20);
      EXPECT_EQ(Var(shot, "damage"), 10);
      EXPECT_EQ(Var(shot, "playerid"), 0);  // the boomerang's own
      EXPECT_EQ(Var(shot, "dfcd"), 8);
      EXPECT_EQ(Var(vaz, "delay"), 1);
    }
    Clear();
  }
  game.SetGlobal("gunlvl", 1.0);
}

TEST_F(VazKitTest, TheShopRoomKeepsTheVazAtFullHealthWhateverItsHold) {
  Enter("rm_shop");
  const int32_t vaz = MakeVaz();
  game.SetInstanceVar(vaz, "hp", 3.0);
  game.SetInstanceVar(vaz, "delay", 40.0);
  KeysFrame(vaz, "scr_vaz_1", {});
  EXPECT_EQ(Var(vaz, "hp"), 100);
  EXPECT_EQ(Var(vaz, "delay"), 30);
  Clear();
}

}  // namespace
