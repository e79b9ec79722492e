// The ghost kit and the Polter step through the driver, run on a player instance as a class step:
// the hold while `delay` runs, the throw and the burst of possession orbs, the sprint's immunity,
// contact damage, and the Polter moving as a downed body.
#include <algorithm>
#include <cmath>
#include <set>

#include "tests/game/player_fixture.h"

namespace {

constexpr int32_t kGhostFire = 32, kGhostBomb = 17;

class GhostKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    EnterBlankRoom();
    game.SetGlobal("regenlvl", 0.0);
  }
  // A ghost at (x, y): the player record, free to act, with a bomb and stamina.
  int32_t MakeGhost(double x = 640, double y = 300) {
    const int32_t id = MakePlayer(1, x, y);
    for (const char* name : {"delay", "inv", "loops", "cd", "regen_cooldown"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "grenades", 1.0);
    game.SetInstanceVar(id, "stam", 10.0);
    return id;
  }
  // One frame with these keys held, then one ghost step.
  void GhostStep(int32_t id, std::vector<int32_t> keys, const char* script = "scr_player_ghost_1") {
    MoveStep(id, std::move(keys), script);
  }
  size_t Orbs() { return game.Instances("obj_possession").size(); }
};

TEST_F(GhostKitTest, WhileHeldItNeitherMovesAttacksNorDiesButStillTakesContact) {
  const int32_t g = MakeGhost();
  game.SetInstanceVar(g, "delay", 3.0);
  game.SetInstanceVar(g, "hp", 0.0);
  game.SetInstanceVar(g, "player_maxhp", 10.0);
  const int32_t bullet = game.Create("obj_enemy_bullet", 640, 300);
  game.SetInstanceVar(bullet, "sprite_index", 62.0);
  game.SetInstanceVar(bullet, "damage", 2.0);
  GhostStep(g, {kGhostFire, kRightKey});
  EXPECT_EQ(X(g), 640);
  EXPECT_EQ(Orbs(), 0u);
  ASSERT_EQ(game.Instances("walltest").size(), 1u);  // no death check while held
  EXPECT_EQ(Var(g, "hp"), -2);                        // the bullet still bites
  EXPECT_EQ(Var(g, "inv"), 30);
  EXPECT_EQ(Var(g, "regen_cooldown"), 10);
  Remove(bullet);
  game.SetInstanceVar(g, "hp", 20.0);
  GhostStep(g, {});
  EXPECT_EQ(Var(g, "hp"), 10);  // the cap holds while held too
}

TEST_F(GhostKitTest, ABurstHoldsItAHundredAndTwentyStepsAThrowSixtyLessFiveAGunLevel) {
  struct Case {
    int32_t key;
    double gunlvl;
    size_t orbs;
    int hold;  // steps from the attack to the next step it acts on
  } const kCases[] = {{kGhostBomb, 1, 300, 120},
                      {kGhostFire, 1, 1, 55},
                      {kGhostFire, 11, 1, 5},
                      {kGhostFire, 12, 1, 1},
                      {kGhostFire, 13, 1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " gunlvl " << c.gunlvl);
    game.SetGlobal("gunlvl", c.gunlvl);
    const int32_t g = MakeGhost();
    game.SetInstanceVar(g, "grenades", 2.0);
    GhostStep(g, {c.key, kRightKey});
    EXPECT_EQ(Orbs(), c.orbs);
    EXPECT_EQ(Var(g, "cause"), 2);
    EXPECT_EQ(X(g), 642);  // the attack step still walks
    for (int step = 1; step < c.hold; ++step) GhostStep(g, {c.key, kRightKey});
    EXPECT_EQ(X(g), 642);
    EXPECT_EQ(Var(g, "grenades"), c.key == kGhostBomb ? 1 : 2);
    GhostStep(g, {c.key, kRightKey});
    EXPECT_EQ(X(g), 644);
    EXPECT_EQ(Var(g, "grenades"), c.key == kGhostBomb ? 0 : 2);
    Remove({"walltest", "obj_possession"});
  }
}

TEST_F(GhostKitTest, SpaceAndControlTogetherOnlyThrowAndNoBombMeansNoBurst) {
  const int32_t g = MakeGhost();
  game.SetInstanceVar(g, "direction", 90.0);
  GhostStep(g, {kGhostFire, kGhostBomb});
  const std::vector<int32_t> orbs = game.Instances("obj_possession");
  ASSERT_EQ(orbs.size(), 1u);
  EXPECT_EQ(Var(g, "grenades"), 1);
  EXPECT_EQ(Var(orbs[0], "life"), 10);
  EXPECT_EQ(Var(orbs[0], "speed"), 8);
  EXPECT_EQ(Var(orbs[0], "direction"), 90);
  EXPECT_EQ(Var(orbs[0], "image_angle"), 90);
  EXPECT_NEAR(Var(orbs[0], "image_xscale"), 0.6, 1e-6);
  EXPECT_EQ(Var(orbs[0], "sprite_index"), 551);
  Remove({"obj_possession"});
  game.SetInstanceVar(g, "grenades", 0.5);
  game.SetInstanceVar(g, "delay", 0.0);
  GhostStep(g, {kGhostBomb});
  EXPECT_EQ(Orbs(), 0u);
}

TEST_F(GhostKitTest, TheBurstIsThreeHundredOrbsOfAHundredAndTwentyStepsEachTurnedItsOwnWay) {
  const int32_t g = MakeGhost();
  game.CallScript("scr_ghostbomb", {}, g);
  const std::vector<int32_t> orbs = game.Instances("obj_possession");
  ASSERT_EQ(orbs.size(), 300u);
  std::set<double> directions;
  size_t turnedApart = 0;
  for (int32_t o : orbs) {
    EXPECT_EQ(Var(o, "life"), 120);
    EXPECT_EQ(Var(o, "speed"), 8);
    EXPECT_EQ(Var(o, "heal"), 1);
    EXPECT_NEAR(Var(o, "image_yscale"), 0.6, 1e-6);
    const double direction = Var(o, "direction");
    EXPECT_TRUE(direction >= 0 && direction < 360) << direction;
    directions.insert(direction);
    turnedApart += Var(o, "image_angle") != direction;
  }
  EXPECT_GT(directions.size(), 290u);
  EXPECT_GT(turnedApart, 290u);  // the angle is a second draw, not the direction
  EXPECT_EQ(Var(g, "grenades"), 0);
  EXPECT_EQ(Var(g, "delay"), 120);
  ASSERT_TRUE(game.Step(1)) << game.Error();
  // They fly: 8 pixels out in the first step.
  double far = 0;
  for (int32_t o : orbs) far = std::max(far, std::hypot(X(o) - 640, Y(o) - 300));
  EXPECT_NEAR(far, 8, 1e-3);
}

TEST_F(GhostKitTest, ContactHurtsOncePerImmunityAndTheSprintKeepsItOff) {
  struct Case {
    bool enemy, bullet, sprint;
    double lost;
  } const kCases[] = {
      {true, false, false, 1}, {false, true, false, 7},  {true, true, false, 1},  // the enemy's hit comes first
      {true, false, true, 0},  {false, false, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.enemy << c.bullet << c.sprint);
    const int32_t g = MakeGhost();
    game.SetInstanceVar(g, "player_maxhp", 100.0);
    game.SetInstanceVar(g, "hp", 50.0);
    if (c.enemy) game.Create("obj_enemy", 640, 300);
    if (c.bullet) {
      const int32_t b = game.Create("obj_enemy_bullet", 640, 300);
      game.SetInstanceVar(b, "sprite_index", 62.0);
      game.SetInstanceVar(b, "damage", 7.0);
    }
    GhostStep(g, c.sprint ? std::vector<int32_t>{kShiftKey} : std::vector<int32_t>{});
    EXPECT_EQ(Var(g, "hp"), 50 - c.lost);
    EXPECT_EQ(Var(g, "inv"), c.lost > 0 ? 30 : (c.sprint ? 10 : -1));
    GhostStep(g, {});  // immune now, or still sprinting's 10
    EXPECT_EQ(Var(g, "hp"), 50 - c.lost);
    Remove({"walltest", "obj_enemy", "obj_enemy_bullet"});
  }
}

TEST_F(GhostKitTest, ItWalksAndSprintsThroughTheRoomOnStaminaWithoutBounds) {
  const int32_t g = MakeGhost();
  game.SetInstanceVar(g, "stam", 1.0);
  GhostStep(g, {kShiftKey, kUpKey, kLeftKey});
  EXPECT_EQ(X(g), 636);
  EXPECT_EQ(Y(g), 296);
  EXPECT_EQ(Var(g, "direction"), 180);
  EXPECT_EQ(Var(g, "stam"), 0);
  EXPECT_EQ(Var(g, "cd"), 60);
  EXPECT_EQ(Var(g, "sprite_index"), 418);
  EXPECT_NEAR(Var(g, "image_speed"), 0.8, 1e-6);
  EXPECT_EQ(Var(g, "image_xscale"), 1);  // moved left
  // Out of stamina the sprint walks at 2 and still spends it, below 0.
  GhostStep(g, {kShiftKey, kRightKey});
  EXPECT_EQ(X(g), 638);
  EXPECT_EQ(Var(g, "stam"), -1);
  EXPECT_EQ(Var(g, "image_xscale"), -1);
  // At rest stamina comes back one a step once 60 steps have gone by.
  for (int step = 0; step < 59; ++step) GhostStep(g, {});
  EXPECT_EQ(Var(g, "stam"), -1);
  EXPECT_EQ(Var(g, "sprite_index"), 417);
  EXPECT_EQ(Var(g, "image_speed"), 0);
  GhostStep(g, {});
  EXPECT_EQ(Var(g, "stam"), 0);
  EXPECT_NEAR(game.Call("gamepad_get_axis_deadzone", {0.0}).AsReal(), 0.7, 1e-6);
}

TEST_F(GhostKitTest, InTheLevelUpParadesRoomItsHealthStaysFull) {
  Enter("rm_shop");
  const int32_t g = MakeGhost();
  game.SetInstanceVar(g, "player_maxhp", 40.0);
  game.SetInstanceVar(g, "hp", 3.0);
  game.SetInstanceVar(g, "delay", 10.0);  // held: the rule applies all the same
  GhostStep(g, {});
  EXPECT_EQ(Var(g, "hp"), 40);
}

TEST_F(GhostKitTest, ThePolterMovesAndLooksAsADownedBody) {
  const int32_t p = MakePlayer(11, 640, 300);
  game.SetGlobal("revives", 0.0);
  GhostStep(p, {kRightKey}, "scr_polter_1");
  EXPECT_EQ(X(p), 642);
  EXPECT_EQ(Var(p, "image_xscale"), -1);
  EXPECT_EQ(Var(p, "sprite_index"), 429);
  EXPECT_NEAR(Var(p, "image_speed"), 0.4, 1e-6);
  GhostStep(p, {}, "scr_polter_1");
  EXPECT_EQ(X(p), 642);
  EXPECT_EQ(Var(p, "image_xscale"), -1);  // kept
  EXPECT_EQ(Var(p, "image_speed"), 0);
  EXPECT_EQ(Var(p, "image_alpha"), 1);
}

}  // namespace
