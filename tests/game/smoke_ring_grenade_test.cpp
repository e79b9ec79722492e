// The smoke ring and the grenade throws through the driver: the ring's pulse, drift, fade and end,
// its smoke puffs only once its creator has set alarm 1; the two grenade scripts' rockets, their
// values (64-bit for the launcher) and the caller's hold, and a grenade's flight to its blast.
#include <cmath>
#include <vector>

#include "tests/game/attack_objects_fixture.h"

namespace {

constexpr double kRingSmokeKind = 5, kRingGrenadeSprite = 559;

class SmokeRingGrenadeTest : public AttackObjectsTest {
 protected:
  // The steps (from 1) in which a rising-smoke puff appeared at the ring, over `steps` steps.
  std::vector<int> PuffSteps(int steps) {
    std::vector<int> puffs;
    for (int step = 1; step <= steps; ++step) {
      BuiltinSpy effects("effect_create_above");
      Frame();
      for (const BuiltinSpy::Call& call : effects.calls)
        if (call.args[0] == kRingSmokeKind) {
          EXPECT_EQ(call.args[3], 3);  // the medium puff
          EXPECT_EQ(call.args[4], 0);  // black
          puffs.push_back(step);
        }
    }
    return puffs;
  }
};

TEST_F(SmokeRingGrenadeTest, ARingPulsesFadesAndEndsInItsHundredAndTwentiethStep) {
  const int32_t ring = game.Create("obj_smokering", 400, 300);
  EXPECT_EQ(Var(ring, "life"), 60);
  EXPECT_EQ(Var(ring, "playerid"), 0);
  EXPECT_EQ(Var(ring, "image_xscale"), 0.5);
  int gone = 0;
  for (int step = 1; step <= 125 && gone == 0; ++step) {
    Frame();
    if (!Alive(ring)) {
      gone = step;
      break;
    }
    // Ten steps growing by 0.05, ten shrinking, over again.
    const int inCycle = (step - 1) % 20 + 1;
    const double scale = inCycle <= 10 ? 0.5 + 0.05 * inCycle : 1.0 - 0.05 * (inCycle - 10);
    ASSERT_NEAR(Var(ring, "image_xscale"), scale, 1e-6) << step;
    ASSERT_NEAR(Var(ring, "image_yscale"), scale, 1e-6) << step;
    const double alpha = step < 80 ? 1 : 1 - 0.025 * (step - 79);
    ASSERT_NEAR(Var(ring, "image_alpha"), alpha, 1e-6) << step;
  }
  EXPECT_EQ(gone, 120);
}

TEST_F(SmokeRingGrenadeTest, ARingPuffsOnlyOnceItsCreatorHasSetAlarmOne) {
  struct Case {
    double alarm;  // what the creator writes into alarm 1 (negative: nothing)
    std::vector<int> puffs;
  } const kCases[] = {
      {-1, {}},                                                  // the Create's 0 fires nothing
      {0, {}},                                                   // nor a 0 written again
      {5, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 115}},    // then every 10 steps to the end
      {118, {118}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.alarm);
    const int32_t ring = game.Create("obj_smokering", 400, 300);
    if (c.alarm >= 0) game.CallAs(ring, "alarm_set", {1.0, c.alarm});
    EXPECT_EQ(PuffSteps(125), c.puffs);
    EXPECT_FALSE(Alive(ring));
  }
}

TEST_F(SmokeRingGrenadeTest, ARingSlowsByAStepOf015ToRestAndNeverBelow) {
  for (const double start : {0.1, 1.0, 4.0}) {
    SCOPED_TRACE(start);
    const int32_t ring = game.Create("obj_smokering", 400, 300);
    game.SetInstanceVar(ring, "direction", 0.0);
    game.SetInstanceVar(ring, "speed", start);
    double travelled = 0, previous = 400;
    for (int step = 1; step <= 40; ++step) {
      Frame();
      const double expected = std::max(0.0, start - 0.15 * step);
      ASSERT_NEAR(Var(ring, "speed"), expected, 1e-5) << step;
      travelled += X(ring) - previous;
      previous = X(ring);
    }
    double sum = 0;
    for (int step = 1; step <= 40; ++step) sum += std::max(0.0, start - 0.15 * step);
    EXPECT_NEAR(travelled, sum, 1e-3);  // it moves by each step's speed and comes to rest
    Remove({"obj_smokering"});
  }
}

TEST_F(SmokeRingGrenadeTest, TheGrenadeScriptsLaunchARocketDressedAsAGrenadeAndHoldTheCaller) {
  struct Case {
    const char* script;
    double grenadesBefore, grenadesAfter;
    double strength;
    bool integer64, turned;
    double cause;
  } const kCases[] = {
      {"scr_grenade", 0, -1, 100000000, false, true, 2},  // spent with no check of the count
      {"scr_grenade", 3, 2, 100000000, false, true, 2},
      {"scr_grenade_gun", 0, 0, 10000000000, true, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.script << " " << c.grenadesBefore);
    const int32_t thrower = game.Create("walltest", 400, 300);
    game.SetInstanceVar(thrower, "direction", 90.0);
    game.SetInstanceVar(thrower, "grenades", c.grenadesBefore);
    game.CallScript(c.script, {}, thrower);
    EXPECT_EQ(Var(thrower, "grenades"), c.grenadesAfter);
    EXPECT_EQ(Var(thrower, "cause"), c.cause);
    EXPECT_EQ(Var(thrower, "delay"), 45);
    const std::vector<int32_t> rockets = game.Instances("obj_rocket");
    ASSERT_EQ(rockets.size(), 1u);
    const int32_t g = rockets[0];
    EXPECT_EQ(Var(thrower, "i"), g);
    EXPECT_EQ(X(g), 400);
    EXPECT_EQ(Y(g), 300);
    EXPECT_EQ(Var(g, "sprite_index"), kRingGrenadeSprite);
    for (const char* value : {"damage", "pierce"}) {
      const GameValue v = game.InstanceVar(g, value);
      EXPECT_EQ(v.Kind() == VALUE_INT64, c.integer64) << value;
      if (c.integer64) {
        EXPECT_EQ(v.v.v64, int64_t(c.strength)) << value;
      } else {
        EXPECT_EQ(v.AsReal(), c.strength) << value;
      }
    }
    EXPECT_EQ(Var(g, "speed"), 8);
    EXPECT_EQ(Var(g, "life"), 45);
    EXPECT_NEAR(Var(g, "image_xscale"), 0.6, 1e-6);
    EXPECT_NEAR(Var(g, "image_yscale"), 0.6, 1e-6);
    EXPECT_EQ(Var(g, "direction"), 90);
    EXPECT_EQ(Var(g, "image_angle"), c.turned ? 90 : 0);  // the launcher's grenade stays unturned
    Remove({"obj_rocket", "walltest"});
  }
}

TEST_F(SmokeRingGrenadeTest, AGrenadeCreepsThroughTheRocketStartUpThenFliesItsFortyFiveStepsToABlast) {
  const int32_t thrower = game.Create("walltest", 200, 360);
  game.SetInstanceVar(thrower, "direction", 0.0);
  game.SetInstanceVar(thrower, "grenades", 1.0);
  game.CallScript("scr_grenade", {}, thrower);
  const int32_t g = game.Instances("obj_rocket")[0];
  Frame();
  EXPECT_NEAR(Var(g, "image_xscale"), 2.0 / 60, 1e-6);  // the rocket's own start-up overrides 0.6 ...
  EXPECT_NEAR(Var(g, "speed"), 0.25, 1e-6);             // ... and the speed of 8
  int gone = 0;
  for (int step = 2; step <= 103 && gone == 0; ++step) {
    Frame();
    if (!Alive(g)) gone = step;
  }
  ASSERT_EQ(gone, 0);
  EXPECT_TRUE(game.Instances("obj_player_explosion").empty());
  Frame();  // 60 start-up steps, the last of them the first of its 45 steps of flight
  EXPECT_FALSE(Alive(g));
  const std::vector<int32_t> blasts = game.Instances("obj_player_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_GT(Var(blasts[0], "damage"), 100000000);  // derived from the grenade's damage
}

}  // namespace
