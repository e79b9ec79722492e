// Vavu & Ridudor's shots through the driver: the musket ball's pierce, muzzle effects, growth, wall
// and enemy contacts; the rolling cannonball's friction, growth, smoke, fade and bounces off walls
// and other balls; the falling cannonball's fall, fade and its hits on the enemies under it.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

class PirateShotsTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("gunlvl", 1.0);
    game.SetGlobal("homing", GameValue::Bool(false));
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "difficulty"})
      game.SetGlobal(g, 1.0);
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  // A shot held still where it is made.
  int32_t Still(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    game.SetInstanceVar(id, "speed", 0.0);
    return id;
  }
  // An enemy that stands where it is put and survives what the tests throw at it.
  int32_t Enemy(double x, double y, double hp = 1000) {
    const int32_t id = game.Create("obj_enemy", x, y);
    game.SetInstanceVar(id, "hp", hp);
    game.SetInstanceVar(id, "maxhp", hp);
    return id;
  }
  void Clear() {
    for (const char* object : {"obj_musketball", "obj_big_bullet", "obj_cannon_rain", "obj_enemy", "obj_mwall",
                               "obj_solid", "obj_playersolid", "obj_proj_disperse"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
};

TEST_F(PirateShotsTest, AMusketBallPiercesTwicePerLevelAndOnceMoreLosesOneInItsTenthStep) {
  struct Case {
    double penlvl, pierce;
  } const kCases[] = {{1, 3}, {2, 5}, {0, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.penlvl);
    game.SetGlobal("penlvl", c.penlvl);
    const int32_t ball = Still("obj_musketball", 400, 300);
    EXPECT_EQ(Var(ball, "pierce"), c.pierce);
    EXPECT_EQ(Var(ball, "piercelife"), 10);
    EXPECT_EQ(Var(ball, "life"), 60);
    EXPECT_EQ(Var(ball, "damage"), 1);
    EXPECT_EQ(Var(ball, "sprite_index"), 530);
    EXPECT_NEAR(Var(ball, "image_xscale"), 0.25 / 7, 1e-6);
    Step(9);
    EXPECT_EQ(Var(ball, "pierce"), c.pierce);
    EXPECT_NEAR(Var(ball, "image_xscale"), 0.25 * 8 / 7, 1e-6);  // full size from the 7th step
    Step();
    if (c.pierce > 1) {
      EXPECT_EQ(Var(ball, "pierce"), c.pierce - 1);
      Step(10);
      EXPECT_EQ(Var(ball, "pierce"), c.pierce - 1);
    } else {
      EXPECT_EQ(Var(ball, "pierce"), 0);  // nothing ends the ball for its pierce but a contact
    }
    Clear();
  }
}

TEST_F(PirateShotsTest, AMusketBallFlaresTwiceInItsSecondStepAndSmokesInItsFourth) {
  const int32_t ball = Still("obj_musketball", 400, 300);
  BuiltinSpy effects("effect_create_above");
  std::vector<std::vector<BuiltinSpy::Call>> byStep;
  for (int step = 1; step <= 12; ++step) {
    const size_t before = effects.calls.size();
    Step();
    byStep.emplace_back(effects.calls.begin() + long(before), effects.calls.end());
  }
  for (int step = 1; step <= 12; ++step) {
    SCOPED_TRACE(step);
    const std::vector<BuiltinSpy::Call>& calls = byStep[step - 1];
    if (step == 2) {
      ASSERT_EQ(calls.size(), 2u);
      const double colours[2] = {65535, 4235519};
      for (int n = 0; n < 2; ++n) {
        const std::vector<double>& a = calls[n].args;
        ASSERT_EQ(a.size(), 5u);
        EXPECT_EQ(a[0], 8);
        const double s = a[1] - 400;
        EXPECT_EQ(a[2] - 300, s);  // one offset on both axes
        EXPECT_TRUE(s >= -2 && s <= 2 && s == std::round(s)) << s;
        EXPECT_EQ(a[3], 0.25);
        EXPECT_EQ(a[4], colours[n]);
      }
    } else if (step == 4) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].args, (std::vector<double>{5, 400, 300, 0.25, 0}));
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
  EXPECT_TRUE(Alive(ball));
  Clear();
}

TEST_F(PirateShotsTest, AMusketBallEndsOnAWallOrWithItsPierceAndEnemiesTakeItsDamage) {
  // a wall ends it at once, whatever its pierce
  const int32_t wall = game.Create("obj_mwall", 400, 300);
  const int32_t walled = Still("obj_musketball", 404, 300);
  game.SetInstanceVar(walled, "image_xscale", 0.25 * 8 / 7);  // a ball at its full size
  game.SetInstanceVar(walled, "image_yscale", 0.25 * 8 / 7);
  Step();
  EXPECT_FALSE(Alive(walled));
  game.Call("instance_destroy", {double(wall), GameValue::Bool(false)});
  // an enemy under it pays a pierce a step and takes the damage as from any bullet
  const int32_t enemy = Enemy(600, 300);
  const int32_t ball = Still("obj_musketball", 600, 310);  // below the enemy's origin: no headshot
  game.SetInstanceVar(ball, "damage", 7.0);
  game.SetInstanceVar(ball, "sprite_index", 62.0);  // a full 32 x 32 box over the enemy
  game.SetInstanceVar(ball, "image_xscale", 1.0);
  game.SetInstanceVar(ball, "image_yscale", 1.0);
  game.SetInstanceVar(ball, "df_growtime", 0.0);
  std::vector<double> hps;
  for (int step = 0; step < 4; ++step) {
    Step();
    hps.push_back(Var(enemy, "hp"));
  }
  // pierce 3: in its third step of contact the ball spends the last before the enemy looks for it
  EXPECT_EQ(hps, (std::vector<double>{993, 986, 986, 986}));
  EXPECT_FALSE(Alive(ball));
  Clear();
}

TEST_F(PirateShotsTest, ARollingBallLosesATwentiethOfItsSpeedEachStepUntilItRests) {
  const int32_t ball = game.Create("obj_big_bullet", 100, 300);
  EXPECT_EQ(Var(ball, "speed"), 12);
  EXPECT_EQ(Var(ball, "pierce"), 2);
  EXPECT_EQ(Var(ball, "life"), 600);
  EXPECT_NEAR(Var(ball, "image_xscale"), 1.0 / 7, 1e-6);
  const double kFirstSpeeds[3] = {11.4, 10.83, 10.2885};
  double speed = 12;
  for (int step = 1; step <= 273; ++step) {
    Step();
    speed *= 0.95;
    if (step < 273) {
      ASSERT_NEAR(Var(ball, "speed"), speed, 1e-4 * speed) << step;
      ASSERT_GT(Var(ball, "speed"), 0) << step;
    }
    if (step <= 3) {
      EXPECT_NEAR(Var(ball, "speed"), kFirstSpeeds[step - 1], 1e-4);
    }
    if (step == 7) {
      EXPECT_NEAR(Var(ball, "image_xscale"), 8.0 / 7, 1e-5);  // grown by 1/7 a step, then no more
    }
  }
  EXPECT_EQ(Var(ball, "speed"), 0);  // at rest in its 273rd step
  EXPECT_NEAR(Var(ball, "image_xscale"), 8.0 / 7, 1e-5);
  EXPECT_NEAR(Var(ball, "life"), 600 - 273 * 0.2 - 0.8, 1e-6);
  Step();
  EXPECT_NEAR(Var(ball, "life"), 600 - 274 * 0.2 - 1.6, 1e-6);  // a whole point a step at rest
  EXPECT_EQ(Var(ball, "spin"), 0);
  Clear();
}

TEST_F(PirateShotsTest, ARollingBallSmokesAsItLeavesAndTenStepsLater) {
  BuiltinSpy effects("effect_create_above");
  const int32_t ball = game.Create("obj_big_bullet", 100, 300);
  ASSERT_EQ(effects.calls.size(), 1u);
  EXPECT_EQ(effects.calls[0].args, (std::vector<double>{4, 100, 300, 3, 8421504}));
  Step(9);
  EXPECT_EQ(effects.calls.size(), 1u);
  Step();
  ASSERT_EQ(effects.calls.size(), 2u);
  const std::vector<double>& a = effects.calls[1].args;
  EXPECT_EQ(a[0], 4);
  EXPECT_GT(a[1], 100);  // where the ball has rolled to by then
  EXPECT_LT(a[1], Var(ball, "x"));
  EXPECT_EQ(a[2], 300);
  EXPECT_EQ(a[3], 3);
  Step(20);
  EXPECT_EQ(effects.calls.size(), 2u);
  Clear();
}

TEST_F(PirateShotsTest, ACannonShotFadesFromItsHundredAndFiftyFirstStepAndGoesInItsTwoHundredAndThirtieth) {
  game.SetGlobal("cooldown_bonus", 0.0);
  const int32_t pirate = game.Create("walltest", 100, 300);
  game.SetInstanceVar(pirate, "direction", 0.0);
  game.CallScript("scr_cannonball", {}, pirate);
  const std::vector<int32_t> made = game.Instances("obj_big_bullet");
  ASSERT_EQ(made.size(), 1u);
  const int32_t ball = made[0];
  Step(150);
  EXPECT_EQ(Var(ball, "image_alpha"), 1);
  Step();
  EXPECT_NEAR(Var(ball, "image_alpha"), 1 - 0.0125, 1e-6);
  Step(78);
  ASSERT_TRUE(Alive(ball));
  EXPECT_GT(Var(ball, "speed"), 0);  // still rolling
  EXPECT_NEAR(Var(ball, "life"), 60 - 229 * 0.2, 1e-6);
  Step();
  EXPECT_FALSE(Alive(ball));
  Clear();
}

TEST_F(PirateShotsTest, ABallTouchingAnotherIsLiftedToThreeAndGetsANewLife) {
  struct Case {
    double speed, after;
    double timer;  // collisiontimer set before the step
  } const kCases[] = {{2, 2.85, 0}, {5, 4.75, 0}, {2, 1.9, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.speed << " timer " << c.timer);
    const int32_t ball = game.Create("obj_big_bullet", 400, 300);
    game.SetInstanceVar(ball, "speed", c.speed);
    game.SetInstanceVar(ball, "direction", 0.0);
    game.SetInstanceVar(ball, "life", 100.0);
    game.SetInstanceVar(ball, "collisiontimer", c.timer);
    const int32_t still = Still("obj_big_bullet", 404, 300);
    game.SetInstanceVar(still, "collisiontimer", 100.0);  // the other ball is not turned
    game.SetInstanceVar(still, "image_xscale", 1.0);
    game.SetInstanceVar(still, "image_yscale", 1.0);
    Step();
    EXPECT_NEAR(Var(ball, "speed"), c.after, 1e-5);
    const bool bounced = c.timer <= 1;
    EXPECT_NEAR(Var(ball, "life"), bounced ? 60 - 0 : 100 - 0.2, 1e-6);
    if (bounced) {
      EXPECT_GE(Var(ball, "direction"), 0);
      EXPECT_LT(Var(ball, "direction"), 5);
    } else {
      EXPECT_EQ(Var(ball, "direction"), 0);
    }
    Clear();
  }
}

TEST_F(PirateShotsTest, ABallBouncesOffWallsAndPlayerWalls) {
  for (const char* wall : {"obj_solid", "obj_playersolid"}) {
    SCOPED_TRACE(wall);
    game.Create(wall, 480, 300);
    const int32_t ball = game.Create("obj_big_bullet", 420, 300);
    game.SetInstanceVar(ball, "speed", 8.0);
    game.SetInstanceVar(ball, "direction", 0.0);
    game.SetInstanceVar(ball, "grows", 2.0);  // not true: no growth
    double nearest = 1e9;
    for (int step = 0; step < 30; ++step) {
      Step();
      nearest = std::fmin(nearest, 480 - Var(ball, "x"));
    }
    EXPECT_EQ(Var(ball, "direction"), 180);
    EXPECT_LT(Var(ball, "x"), 420);
    EXPECT_GT(nearest, 0);  // never inside the wall's centre
    EXPECT_EQ(Var(ball, "df_growtime"), 7);
    Clear();
  }
}

TEST_F(PirateShotsTest, AFallingBallReachesThePlayersHeightByItsFallRate) {
  const int32_t bare = game.Create("obj_cannon_rain", 200, 200);
  EXPECT_EQ(Var(bare, "life"), 600);
  EXPECT_EQ(Var(bare, "damage"), 3);
  EXPECT_EQ(Var(bare, "fallRate"), 8);
  EXPECT_NEAR(Var(bare, "image_xscale"), 0.8, 1e-6);
  const int32_t ball = game.Create("obj_cannon_rain", 400, 200);  // 400 pixels above a player at 600
  game.SetInstanceVar(ball, "fallRate", 10.0);
  game.SetInstanceVar(ball, "sideRate", -2.0);
  for (int step = 1; step <= 40; ++step) {
    Step();
    if (step == 39) {
      EXPECT_LT(Var(ball, "y"), 600);
    }
  }
  EXPECT_EQ(Var(ball, "y"), 600);
  EXPECT_EQ(Var(ball, "x"), 320);
  EXPECT_EQ(Var(ball, "image_angle"), 400);  // 10 degrees a step
  // left to itself a ball falls straight
  EXPECT_EQ(Var(bare, "y"), 200 + 40 * 8);
  EXPECT_EQ(Var(bare, "x"), 200);
  Clear();
}

TEST_F(PirateShotsTest, AFallingBallFadesOverItsLastThirtyStepsAndGoesInItsSixHundredth) {
  const int32_t ball = game.Create("obj_cannon_rain", 400, -100000);
  game.SetInstanceVar(ball, "fallRate", 0.0);
  game.SetInstanceVar(ball, "sideRate", 0.0);
  Step(570);
  EXPECT_EQ(Var(ball, "image_alpha"), 1);  // life was 31 at the start of this step
  Step();
  EXPECT_NEAR(Var(ball, "image_alpha"), 1 - 1.0 / 30, 1e-6);
  Step(28);
  ASSERT_TRUE(Alive(ball));
  Step();
  EXPECT_FALSE(Alive(ball));
  Clear();
}

TEST_F(PirateShotsTest, AnEnemyUnderAFallingBallLosesItsDamageInEveryStepOfContact) {
  const int32_t enemy = Enemy(400, 300);
  const int32_t ball = game.Create("obj_cannon_rain", 404, 290);
  game.SetInstanceVar(ball, "fallRate", 0.0);
  game.SetInstanceVar(ball, "sideRate", 0.0);
  game.SetInstanceVar(ball, "damage", 4.5);
  std::vector<double> hps;
  for (int step = 0; step < 3; ++step) {
    Step();
    hps.push_back(Var(enemy, "hp"));
    EXPECT_EQ(Var(enemy, "delay"), 5);
  }
  EXPECT_EQ(hps, (std::vector<double>{995.5, 991, 986.5}));
  EXPECT_LT(Var(enemy, "xnb"), 0);  // pushed away from the ball, to the left and down
  EXPECT_GT(Var(enemy, "ynb"), 0);
  EXPECT_TRUE(Alive(ball));  // the ball is never stopped by a hit
  game.SetInstanceVar(ball, "y", -1000.0);
  Step();
  EXPECT_EQ(Var(enemy, "hp"), 986.5);
  Clear();
}

}  // namespace
