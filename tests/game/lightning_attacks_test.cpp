// The ball lightning, the mage shock and the old lightning shot through the driver: the ball's
// strikes on the nearest enemy in reach every ten frames, its reach ring, wander and homing; the
// shock's pulse, its cost to enemies and (in team attack only) to players, and its end; the old
// shot's stamina, reach, damage by level and its sparks at most every fifth step.
#include <cmath>
#include <vector>

#include "tests/game/attack_objects_fixture.h"

namespace {

constexpr double kBoltBox = 62;  // a 32 x 32 sprite, origin at its centre
constexpr double kBoltSmokeKind = 4, kBoltCyan = 16776960, kBoltTabKey = 9;

class LightningAttacksTest : public AttackObjectsTest {
 protected:
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // The smoke puffs (kind 4) of one frame at a point.
  static int PuffsAt(const BuiltinSpy& spy, double x, double y) {
    int n = 0;
    for (const BuiltinSpy::Call& call : spy.calls)
      n += call.args[0] == kBoltSmokeKind && call.args[1] == x && call.args[2] == y;
    return n;
  }
  // A caster of the old shot: a 32 x 32 box with stamina and a lightning range.
  int32_t Caster(double x, double y, double stam, double range) {
    const int32_t id = game.Create("walltest", x, y);
    game.SetInstanceVar(id, "sprite_index", kBoltBox);
    game.SetInstanceVar(id, "stam", stam);
    game.SetInstanceVar(id, "ronrange", range);
    return id;
  }
  void Clear() {
    Remove({"obj_ball_lightning", "obj_mageshock", "obj_enemy", "obj_parent", "walltest"});
    game.SetGlobal("debug", GameValue::Bool(false));
    game.SetGlobal("homing", GameValue::Bool(false));
    game.SetGlobal("teamattack", GameValue::Bool(false));
  }
};

// ---- the ball lightning -------------------------------------------------------------------------

TEST_F(LightningAttacksTest, TheBallStrikesOnlyTheNearestEnemyInReachEveryTenFrames) {
  struct Case {
    double nearX, nearY, farX, farY;  // box to box from the ball: the distance less 20
    bool struck;
  } const kCases[] = {
      {400, 300, 300, 460, true},   // 80 and 140 px: only the nearer
      {300, 519, 300, 80, true},    // 199 and 200 px
      {300, 521, 700, 300, false},  // 201 px: out of reach
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nearX << " " << c.nearY);
    const int32_t ball = game.Create("obj_ball_lightning", 300, 300);
    EXPECT_EQ(Var(ball, "atck_distance"), 200);
    const int32_t nearer = StillEnemy(c.nearX, c.nearY, 100);
    const int32_t farther = StillEnemy(c.farX, c.farY, 100);
    std::vector<int> strikes;
    for (int frame = 1; frame <= 30; ++frame) {
      const double hp = Var(nearer, "hp");
      BuiltinSpy effects("effect_create_above");
      Frame();
      if (Var(nearer, "hp") != hp) {
        strikes.push_back(frame);
        EXPECT_NEAR(hp - Var(nearer, "hp"), 2.75, 1e-9);  // 0.25 + 2.5 % of its full 100
        EXPECT_EQ(Var(nearer, "delay"), 60);
        EXPECT_EQ(PuffsAt(effects, c.nearX, c.nearY), 1);
      }
    }
    EXPECT_EQ(strikes, c.struck ? (std::vector<int>{10, 20, 30}) : std::vector<int>{});
    EXPECT_EQ(Var(farther, "hp"), 100);
    EXPECT_EQ(Var(ball, "e"), nearer);
    Clear();
  }
}

TEST_F(LightningAttacksTest, AnEnemyComingIntoReachAfterAQuietSpellIsStruckAtOnce) {
  const int32_t ball = game.Create("obj_ball_lightning", 300, 300);
  for (int frame = 1; frame <= 25; ++frame) Frame();
  EXPECT_EQ(Var(ball, "cooldown"), -15);  // no floor while nothing is in reach
  const int32_t e = StillEnemy(400, 300, 100);
  Frame();
  EXPECT_NEAR(Var(e, "hp"), 97.25, 1e-9);
  EXPECT_EQ(Var(ball, "cooldown"), 10);
  Clear();
}

TEST_F(LightningAttacksTest, HoldingTabShowsTheReachAsARing) {
  const int32_t ball = game.Create("obj_ball_lightning", 300, 300);
  for (const bool held : {false, true}) {
    FrameInput input;
    if (held) input.keysDown = {int32_t(kBoltTabKey)};
    ASSERT_TRUE(game.SetInput(input));
    Step();
    BuiltinSpy rings("draw_circle");
    game.DrawEvents();
    ASSERT_EQ(rings.calls.size(), held ? 1u : 0u);
    if (held) {
      EXPECT_EQ(rings.calls[0].args, (std::vector<double>{300, 300, 235, 1}));  // outline, 35 past the reach
    }
  }
  EXPECT_NE(game.InstanceVar(ball, "show").AsReal(), 0);
  Clear();
}

TEST_F(LightningAttacksTest, TheBallWandersUpToThreeDegreesAStepAndHeadsStraightAtAnEnemyWhileHoming) {
  struct Case {
    bool homing;
    double speed;
  } const kCases[] = {{false, 0}, {false, 2}, {true, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.homing << " " << c.speed);
    game.SetGlobal("homing", GameValue::Bool(c.homing));
    StillEnemy(400, 200, 100);  // 100 px right and up: 45 degrees, within the homing's 150
    const int32_t ball = game.Create("obj_ball_lightning", 300, 300);
    game.SetInstanceVar(ball, "direction", 0.0);
    game.SetInstanceVar(ball, "speed", c.speed);
    double heading = 0, x = 300, y = 300;
    for (int step = 1; step <= 10; ++step) {
      Step();
      const double now = Var(ball, "direction");
      if (c.homing) {
        const double toEnemy = std::atan2(-(200 - y), 400 - x) * 180 / M_PI;
        EXPECT_NEAR(std::remainder(now - toEnemy, 360), 0, 1e-3) << step;
        EXPECT_NEAR(Var(ball, "image_angle"), now, 1e-3);
      } else {
        EXPECT_LE(std::fabs(std::remainder(now - heading, 360)), 3 + 1e-6) << step;
      }
      x += c.speed * std::cos(now * M_PI / 180);
      y -= c.speed * std::sin(now * M_PI / 180);
      EXPECT_NEAR(X(ball), x, 1e-2);
      EXPECT_NEAR(Y(ball), y, 1e-2);
      heading = now;
    }
    Clear();
  }
}

// ---- the mage shock -----------------------------------------------------------------------------

TEST_F(LightningAttacksTest, AShockCostsAnEnemyItsShareOfTheAttackLevelInEveryStepItLasts) {
  for (const double gunlvl : {1.0, 10.0}) {
    SCOPED_TRACE(gunlvl);
    game.SetGlobal("gunlvl", gunlvl);
    const int32_t e = StillEnemy(400, 300, 100);
    const int32_t shock = game.Create("obj_mageshock", 400, 300);
    EXPECT_NEAR(Var(shock, "gdamage"), 0.005 * gunlvl, 1e-12);
    int steps = 0;
    while (Alive(shock) && steps < 70) {
      const double hp = Var(e, "hp");
      Frame();
      ++steps;
      if (!Alive(shock)) break;
      ASSERT_NEAR(hp - Var(e, "hp"), 0.005 * gunlvl, 1e-9) << steps;  // not used up by the touch
      const int inCycle = (steps - 1) % 20 + 1;
      const double scale = inCycle <= 10 ? 0.5 + 0.05 * inCycle : 1.0 - 0.05 * (inCycle - 10);
      ASSERT_NEAR(Var(shock, "image_xscale"), scale, 1e-6) << steps;
    }
    // Gone in its 60th step, before that step's contacts: made between steps, as here, it touches
    // in 59 of them (0.295 at level 1, 2.95 at level 10).
    EXPECT_EQ(steps, 60);
    EXPECT_NEAR(100 - Var(e, "hp"), 59 * 0.005 * gunlvl, 1e-9);
    Clear();
  }
}

TEST_F(LightningAttacksTest, AShockHurtsPlayersOfAnotherOwnerOnlyInTeamAttack) {
  struct Case {
    bool teamattack;
    double owner;
    double lost;
  } const kCases[] = {{false, 0, 0}, {true, 0, 3 * 0.005}, {true, 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.teamattack << " " << c.owner);
    game.SetGlobal("teamattack", GameValue::Bool(c.teamattack));
    const int32_t p = game.Create("obj_parent", 400, 300);
    game.SetInstanceVar(p, "sprite_index", kBoltBox);
    game.SetInstanceVar(p, "player_maxhp", 100.0);
    game.SetInstanceVar(p, "hp", 100.0);
    game.SetInstanceVar(p, "playerid", 1.0);
    const int32_t shock = game.Create("obj_mageshock", 400, 300);
    game.SetInstanceVar(shock, "playerid", c.owner);
    Step(3);
    EXPECT_NEAR(100 - Var(p, "hp"), c.lost, 1e-9);
    EXPECT_EQ(Var(p, "cause") == 4, c.lost > 0);
    Clear();
  }
}

// ---- the old lightning shot ---------------------------------------------------------------------

TEST_F(LightningAttacksTest, TheOldShotNeedsStaminaAndStrikesNothingBeyondItsRange) {
  struct Case {
    double stam, enemyX, range;  // the enemy 100 px right of the caster: 68 px box to box
    bool struck;
    double stamAfter;
  } const kCases[] = {
      {10, 500, 68, true, 5.25},        // 4.75 at the first faster-shooting level
      {0.001, 500, 130, true, -4.749},  // any stamina at all allows one more
      {0, 500, 130, false, 0},
      {10, 500, 67, false, 10},  // out of range: no stamina spent
      {10, -1, 130, false, 10},  // no enemy: it only draws the caster
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.stam << " " << c.enemyX << " " << c.range);
    const int32_t caster = Caster(400, 300, c.stam, c.range);
    const int32_t e = c.enemyX > 0 ? StillEnemy(c.enemyX, 300, 100) : -1;
    if (e >= 0) game.SetInstanceVar(e, "depth", 7.0);
    BuiltinSpy draws("draw_self"), effects("effect_create_above");
    game.CallScript("scr_shoot_lightningOLD", {}, caster);
    EXPECT_EQ(draws.calls.size(), 1u);
    EXPECT_NEAR(Var(caster, "stam"), c.stamAfter, 1e-9);
    EXPECT_EQ(effects.calls.size(), c.struck ? 1u : 0u);
    const std::vector<int32_t> shocks = game.Instances("obj_mageshock");
    EXPECT_EQ(shocks.size(), c.struck ? 1u : 0u);
    if (c.struck) {
      EXPECT_NEAR(Var(e, "hp"), 99.5, 1e-9);
      EXPECT_EQ(Var(e, "lightningtimer"), 60);
      EXPECT_EQ(Var(e, "shockcd"), 5);
      EXPECT_EQ(Var(e, "i"), shocks[0]);
      EXPECT_EQ(Var(shocks[0], "depth"), 6);  // just in front of the enemy
      EXPECT_EQ(X(shocks[0]), c.enemyX);
      EXPECT_EQ(Var(caster, "e"), e);
      EXPECT_EQ(Var(caster, "cd"), 60);
      EXPECT_EQ(effects.calls[0].args, (std::vector<double>{kBoltSmokeKind, c.enemyX, 300, 0.5, kBoltCyan}));
    } else if (e >= 0) {
      EXPECT_EQ(Var(e, "hp"), 100);
    }
    Clear();
  }
}

TEST_F(LightningAttacksTest, TheOldShotsDamageAndCostFollowTheShootingAndPierceLevels) {
  struct Case {
    double bonus, penlvl, damage, cost;
  } const kCases[] = {{0, 1, 0.5, 4.75}, {6, 1, 3.5, 3.25}, {0, 3, 1, 4.75}, {2, 2, 2.25, 4.25}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.bonus << " " << c.penlvl);
    game.SetGlobal("cooldown_bonus", c.bonus);
    game.SetGlobal("penlvl", c.penlvl);
    const int32_t caster = Caster(400, 300, 50, 130);
    const int32_t nearer = StillEnemy(500, 300, 100), farther = StillEnemy(300, 390, 100);
    game.CallScript("scr_shoot_lightningOLD", {}, caster);
    EXPECT_NEAR(100 - Var(nearer, "hp"), c.damage, 1e-9);
    EXPECT_EQ(Var(farther, "hp"), 100);  // in range too, but only the nearest is struck
    EXPECT_NEAR(50 - Var(caster, "stam"), c.cost, 1e-9);
    Clear();
  }
  game.SetGlobal("cooldown_bonus", 0.0);
}

TEST_F(LightningAttacksTest, TheOldShotStrikesEveryStepButSparksOnlyEveryFifth) {
  const int32_t caster = Caster(400, 300, 1000, 130);
  const int32_t e = StillEnemy(500, 300, 100);
  std::vector<int> sparks;
  for (int call = 1; call <= 11; ++call) {
    const size_t before = game.Instances("obj_mageshock").size();
    const double hp = Var(e, "hp");
    game.CallScript("scr_shoot_lightningOLD", {}, caster);
    EXPECT_NEAR(hp - Var(e, "hp"), 0.5, 1e-9);
    if (game.Instances("obj_mageshock").size() > before) sparks.push_back(call);
    Step();  // the enemy's End Step counts the spacing down
  }
  EXPECT_EQ(sparks, (std::vector<int>{1, 6, 11}));
  Clear();
}

}  // namespace
