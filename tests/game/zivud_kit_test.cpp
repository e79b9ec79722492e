// Zivud's kit through the driver: the bow drawn by the held fire input and
// loosed by its release, the draw rate of each upgrade level, the volleys and
// the arrows they set up, the fire odds, the arrow rain, the shield, the
// boomerang burst, and the class step's modes on every slot.
#include <cmath>
#include <set>
#include <string>

#include "tests/game/player_fixture.h"

namespace {

// Drives an archer in a running game room and checks what its scripts leave behind: instance
// variables, created arrows, boomerangs and shields, and builtin calls caught by spies. A test
// makes an archer, seeds its variables and feeds it frames, where the input is set, the game steps
// once and the script under test is called by hand. A release shows only against an earlier frame
// with the key down, so those tests run at least two frames. scr_marks_shoot is called directly to
// look at shooting alone, scr_marks_1 to see how lock, cooldown and burst decide whether shooting
// is reached.
constexpr int32_t kDrawKey = 32, kZivudSpecialKey = 17;
// One bit for each face button, counted from bit 0, so face button 4 is 1 << 3 = 8.
constexpr uint32_t kFace1 = 1u << 0, kFace4 = 1u << 3;

class ZivudKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    KitStart(4.0);
    // Set after KitStart so that these values stand whatever the start leaves there. With
    // playerspeed at 1 the walking speed is 2, which the later checks of dfspd 2 and image speed
    // 0.4 rest on.
    game.SetGlobal("fireodds", 0.0);
    game.SetGlobal("playerspeed", 1.0);
  }
  // A Zivud of the slot as the player objects' Create leaves the bow: slack, no
  // cooldown.
  int32_t MakeArcher(double x, double y, double slot = 1) {
    const int32_t id = MakePlayer(4, x, y);
    for (const char* name : {"cooldown", "grenades", "charge", "regen_cooldown"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "chargelvl", 1.0);
    // The slot goes into playerid, which the shots copy. It does not pick the input: the script
    // called does that, so the pad test can run scr_marks_2 to scr_marks_4 on archers of slot 1.
    game.SetInstanceVar(id, "playerid", slot);
    return id;
  }
  // One frame with the input, then the script on the archer (none: the frame
  // alone).
  void PadFrame(int32_t id, const char* script, FrameInput input) {
    // The input has to be in place before the step, and the script has to come after it, to see
    // this frame's keys and their change from the last frame. A failed ASSERT leaves only this
    // helper: the script is skipped and the calling test goes on.
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    if (script) game.CallScript(script, {}, id);
  }
  void Frame(int32_t id, const char* script, std::vector<int32_t> keys) {
    FrameInput input;
    input.keysDown = std::move(keys);
    PadFrame(id, script, input);
  }
  // a - b as the shortest turn (the runtime keeps direction within 0 to 360)
  static double Turn(double a, double b) { return std::remainder(a - b, 360.0); }
  // Returns the instances whose ids are not yet in seen and adds them to it. Calling it once a
  // step with the same set tells this step's new objects from older ones still in flight.
  std::vector<int32_t> Made(const char* object, std::set<int32_t>& seen) {
    std::vector<int32_t> fresh;
    for (int32_t id : game.Instances(object))
      if (seen.insert(id).second) fresh.push_back(id);
    return fresh;
  }
  // The tests count all instances of an object, so leftovers would add to the next case's count.
  // Objects not listed here, such as obj_waveofshock and obj_death_timer, are removed by the tests
  // that make them.
  void Clear() {
    Remove({"walltest", "obj_player_arrow", "obj_arrow_rain", "obj_arrow_stuck", "obj_boomerang",
            "obj_boomerang_shield", "obj_boomerang_shield_hitbox"});
  }
};

TEST_F(ZivudKitTest, HoldingTheDrawRaisesTheLevelOnTheStepsOfTheUpgradeRate) {
  // The charge gained in a step depends on the bonus: 1 at bonus 0, 4 at 3 and 10 at 6. Levels
  // come at set charges, so bonus 3 reaches 60, 120 and 180 on steps 15, 30 and 45 and ends at
  // level 4. At bonus 6 the charge stops at 360, reached on step 36, with level 10.
  struct Case {
    double bonus;
    int held;
    std::vector<int> bursts;  // held steps that showed a burst
    double charge, level;
  } const kCases[] = {
      {0, 59, {}, 59, 1},
      {0, 60, {60}, 60, 2},
      {6, 36, {6, 12, 18, 36}, 360, 10},
      {6, 50, {6, 12, 18, 36}, 360, 10},  // held past full: nothing more
      {3, 45, {15, 30, 45}, 180, 4},
      {7, 60, {60}, 60, 2},  // above 6 draws like no upgrade
  };
  // Size and colour of the bursts in the order the levels are reached. Both arrays are indexed by
  // burst number, so they must be as long as the longest burst list in the cases.
  const double kSizes[] = {0.25, 0.3, 0.35, 0.5}, kColours[] = {65535, 4235519, 255, 8388736};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "cooldown_bonus " << c.bonus << ", held " << c.held);
    game.SetGlobal("cooldown_bonus", c.bonus);
    const int32_t id = MakeArcher(400, 300);
    BuiltinSpy bursts("effect_create_above");
    std::vector<int> burstSteps;
    for (int step = 1; step <= c.held; ++step) {
      ASSERT_TRUE(game.SetInput({{kDrawKey}}));
      ASSERT_TRUE(game.Step(1));
      // Comparing the call count before and after the script ties a burst to its step, and also
      // shows that one run makes at most one.
      const size_t before = bursts.calls.size();
      game.CallScript("scr_marks_shoot", {}, id);
      if (bursts.calls.size() != before) burstSteps.push_back(step);
      EXPECT_LE(bursts.calls.size(), before + 1);
      // One step short of 60 the level must still be 1, which pins the change to the last step and
      // not to some earlier one.
      if (step == c.held - 1 && c.held == 60 && c.bonus == 0) {
        EXPECT_EQ(Var(id, "chargelvl"), 1);
      }
    }
    EXPECT_EQ(burstSteps, c.bursts);
    EXPECT_EQ(Var(id, "charge"), c.charge);
    EXPECT_EQ(Var(id, "chargelvl"), c.level);
    for (size_t n = 0; n < bursts.calls.size(); ++n) {
      // the levels come in order from a slack bow
      EXPECT_EQ(bursts.calls[n].args, (std::vector<double>{3, 400, 300, kSizes[n], kColours[n]}));
    }
    EXPECT_EQ(game.Instances("obj_player_arrow").size(),
              0u);  // nothing flies while held
    Clear();
  }
}

TEST_F(ZivudKitTest, AReleaseLoosesFiveArcedArrowsPerChargeLevelAndSlackensTheBow) {
  // Five arrows fly for each level, so level 4 gives 20 and level 10 gives 50. The two level 1
  // cases differ only in whether the script ran while the key was down.
  struct Case {
    double level, direction;
    bool drawn;  // the draw step before the release ran the script
    size_t arrows;
  } const kCases[] = {
      {1, 0, false, 5}, {1, 0, true, 5}, {4, 180, true, 20}, {10, 0, true, 50}, {2, 90, true, 10}, {3, 270, true, 15},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "chargelvl " << c.level << " facing " << c.direction);
    const int32_t id = MakeArcher(400, 300);
    game.SetInstanceVar(id, "chargelvl", c.level);
    game.SetInstanceVar(id, "direction", c.direction);
    // Puts the key down for one frame so that the next, empty frame counts as a release. With no
    // script the bow is not drawn at all, yet the release must still loose the volley.
    Frame(id, c.drawn ? "scr_marks_shoot" : nullptr, {kDrawKey});
    BuiltinSpy sounds("audio_play_sound");
    Frame(id, "scr_marks_shoot", {});
    const std::vector<int32_t> arrows = game.Instances("obj_player_arrow");
    ASSERT_EQ(arrows.size(), c.arrows);
    // One sound for the whole volley, however many arrows it holds.
    ASSERT_EQ(sounds.calls.size(), 1u);
    EXPECT_EQ(sounds.calls[0].args, (std::vector<double>{12, 1, 0}));
    EXPECT_EQ(Var(id, "charge"), 0);
    EXPECT_EQ(Var(id, "chargelvl"), 1);
    EXPECT_EQ(Var(id, "cooldown"), 40);
    EXPECT_EQ(Var(id, "delay"), 5);
    EXPECT_EQ(Var(id, "cause"), 1);
    // The archer's bullet ends up as the last arrow made, which relies on Instances listing them
    // in order of creation.
    EXPECT_EQ(Var(id, "bullet"), arrows.back());
    // Straight up and straight down take another path than sideways: launch speed and heading get
    // random parts of their own there.
    const bool upright = c.direction == 90 || c.direction == 270;
    for (int32_t a : arrows) {
      EXPECT_EQ(Var(a, "x"), 400);
      EXPECT_EQ(Var(a, "y"), 300);
      EXPECT_EQ(Var(a, "dfdir"), c.direction);
      EXPECT_EQ(Var(a, "playerid"), 1);
      EXPECT_EQ(Var(a, "speed"), Var(a, "maxspeed"));
      // image_angle is not wrapped here, so a plain difference from the facing gives the spread,
      // while direction needs Turn.
      const double spread = Var(a, "image_angle") - c.direction;
      EXPECT_GT(spread, -6);
      EXPECT_LT(spread, 6);
      // grav follows the level and the same spread as the heading
      EXPECT_NEAR(Var(a, "grav"), 4 - 0.2 * c.level + 0.25 * spread,
                  1e-4);  // angles are kept in floats
      if (!upright) {
        // Exact comparison works because quarters have an exact binary form: level 1 gives 6.25
        // and level 10 gives 8.5.
        EXPECT_EQ(Var(a, "maxspeed"), 6 + 0.25 * c.level);
        // A spread of -3 at facing 0 is stored as direction 357 but image_angle -3. The plain
        // difference is 360, and Turn makes it 0.
        EXPECT_NEAR(Turn(Var(a, "direction"), Var(a, "image_angle")), 0, 1e-4);
      } else {
        // Taking the level's share off leaves the random launch speed of 5, 6 or 7, so at level 2
        // the arrow flies at 5.5, 6.5 or 7.5.
        const double launch = Var(a, "maxspeed") - 0.25 * c.level;
        EXPECT_TRUE(launch == 5 || launch == 6 || launch == 7) << launch;
        // The heading leaves the drawn angle by a whole number of degrees, at most 10 either way.
        // The rounding check allows for the float error of stored angles.
        const double turn = Turn(Var(a, "direction"), Var(a, "image_angle"));
        EXPECT_NEAR(turn, std::round(turn), 1e-4);
        EXPECT_LE(std::fabs(turn), 10 + 1e-6);
      }
    }
    // randoms holds the spread drawn last, so it has to match the last arrow and not the first.
    EXPECT_NEAR(Var(id, "randoms"), Var(arrows.back(), "image_angle") - c.direction, 1e-4);
    Clear();
  }
}

TEST_F(ZivudKitTest, AVolleyHoldsTheArcherForTheCooldownOfTheUpgradeLevel) {
  // Three less for each level: 40 - 3 * 6 = 22 at bonus 6.
  const double kCooldowns[] = {40, 37, 34, 31, 28, 25, 22};
  for (int bonus = 0; bonus <= 6; ++bonus) {
    SCOPED_TRACE(bonus);
    game.SetGlobal("cooldown_bonus", double(bonus));
    const int32_t id = MakeArcher(400, 300);
    game.CallScript("scr_arrow_arked", {}, id);
    EXPECT_EQ(game.Instances("obj_player_arrow").size(), 5u);
    EXPECT_EQ(Var(id, "cooldown"), kCooldowns[bonus]);
    EXPECT_EQ(Var(id, "delay"), 5);
    EXPECT_EQ(Var(id, "cause"), 1);
    Clear();
  }
}

TEST_F(ZivudKitTest, TheSingleArrowFliesAtThirteenWithTheAttackLevelAsDamage) {
  game.SetGlobal("gunlvl", 4.0);
  const int32_t id = MakeArcher(400, 300);
  game.SetInstanceVar(id, "direction", 90.0);
  game.CallScript("scr_arrow1", {}, id);
  const std::vector<int32_t> arrows = game.Instances("obj_player_arrow");
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(Var(arrows[0], "speed"), 13);
  EXPECT_EQ(Var(arrows[0], "damage"), 4);
  // dfdir stays 0 although the archer faces 90, unlike the arrows of a volley, which get the
  // facing.
  EXPECT_EQ(Var(arrows[0], "dfdir"), 0);  // left at the arrow's own value
  EXPECT_NEAR(Var(arrows[0], "direction"), 90 + Var(id, "randoms"), 1e-4);
  EXPECT_EQ(Var(id, "cooldown"), 40);
  Clear();
}

TEST_F(ZivudKitTest, TheFirePerkLevelSetsTheOddsOfABurningArrow) {
  // Only whole levels from 0 to 5 set the odds. 2.5 and 6 match none, so the 99 put in before the
  // call stays. 5.000001 still counts as 5, so levels are compared with a small tolerance.
  struct Case {
    double firechance, fireodds;
  } const kCases[] = {{0, 0}, {1, 10}, {2, 15}, {3, 30}, {4, 40}, {5, 60}, {5.000001, 60}, {2.5, 99}, {6, 99}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.firechance);
    game.SetGlobal("fireodds", 99.0);
    game.SetGlobal("firechance", c.firechance);
    game.CallScript("scr_calcFireOdds");
    EXPECT_EQ(Global("fireodds"), c.fireodds);
  }
}

TEST_F(ZivudKitTest, TheSpecialSpendsAChargeOnSixtyNineArrowsAroundTheArcherInOneStep) {
  // In the last case the archer has no charge left: no arrows, no cooldown, and grenades stay at 0
  // instead of going below it. Its damage value is not compared, as the loop over the arrows has
  // nothing to visit.
  struct Case {
    double gunlvl, penlvl, grenades;
    size_t arrows;
    double damage;
  } const kCases[] = {{1, 1, 1, 69, 20}, {3, 2, 2, 69, 70}, {1, 1, 0, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "gunlvl " << c.gunlvl << " penlvl " << c.penlvl << " grenades " << c.grenades);
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("penlvl", c.penlvl);
    const int32_t id = MakeArcher(400, 600);
    game.SetInstanceVar(id, "grenades", c.grenades);
    Frame(id, "scr_marks_shoot", {kZivudSpecialKey});
    const std::vector<int32_t> rain = game.Instances("obj_arrow_rain");
    ASSERT_EQ(rain.size(), c.arrows);
    EXPECT_EQ(Var(id, "grenades"), std::max(0.0, c.grenades - 1));
    EXPECT_EQ(Var(id, "cooldown"), c.arrows ? 30 : 0);
    for (int32_t r : rain) {
      // With the archer at 400, 600 the arrows start at x 320 to 480 and y 180 to 230, and land at
      // y 450 to 750, so each one starts well above its landing height.
      EXPECT_LE(std::fabs(Var(r, "x") - 400), 80);
      EXPECT_GE(600 - Var(r, "y"), 370);
      EXPECT_LE(600 - Var(r, "y"), 420);
      EXPECT_LE(std::fabs(Var(r, "landingY") - 600), 150);
      EXPECT_EQ(Var(r, "damage"), c.damage);
      EXPECT_EQ(Var(r, "life"), 600);
      EXPECT_EQ(Var(r, "maxlife"), 600);
      const double fall = Var(r, "fallRate"), side = Var(r, "sideRate");
      EXPECT_TRUE(fall >= 6 && fall <= 12 && fall == std::round(fall)) << fall;
      EXPECT_TRUE(side >= -3 && side <= 3 && side == std::round(side)) << side;
      EXPECT_EQ(Var(r, "sprite_index"), 568);
    }
    Clear();
  }
}

TEST_F(ZivudKitTest, AShieldLiesWhereAStillArcherSetsItAndSlidesFromAMovingOne) {
  // The speed depends on whether the archer has moved since the last step, not on how far: both 2
  // to the right and 3 up give 10.
  struct Case {
    double dx, dy, speed;
  } const kCases[] = {{0, 0, 0}, {2, 0, 10}, {0, -3, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    const int32_t id = MakeArcher(400, 300);
    game.SetInstanceVar(id, "direction", 180.0);
    ASSERT_TRUE(game.Step(1));  // the previous position is the current one
    // Moving the archer by hand after the step makes its position differ from the previous one,
    // which the script reads as walking.
    game.SetInstanceVar(id, "x", 400 + c.dx);
    game.SetInstanceVar(id, "y", 300 + c.dy);
    game.CallScript("scr_marks_shield", {}, id);
    const std::vector<int32_t> shields = game.Instances("obj_boomerang_shield");
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_EQ(Var(shields[0], "speed"), c.speed);
    // The shield follows the facing of 180 even where the archer moved right or up.
    EXPECT_EQ(Var(shields[0], "direction"), 180);
    EXPECT_EQ(Var(shields[0], "x"), 400 + c.dx);
    EXPECT_EQ(Var(id, "delay"), 40);
    EXPECT_EQ(Var(id, "cooldown"), 70);
    EXPECT_EQ(Var(id, "cause"), 1);
    Clear();
  }
}

TEST_F(ZivudKitTest, AShieldAndAReleaseInOneStepBothHappen) {
  const int32_t id = MakeArcher(400, 300);
  // The first run sets a shield and its cooldown, yet the second run sets another and looses the
  // volley. scr_marks_shoot does not look at cooldown or delay itself; the class step does that
  // before calling it.
  Frame(id, "scr_marks_shoot", {kDrawKey, 90});
  EXPECT_EQ(game.Instances("obj_boomerang_shield").size(),
            1u);  // held: every run
  Frame(id, "scr_marks_shoot", {90});
  EXPECT_EQ(game.Instances("obj_boomerang_shield").size(), 2u);
  EXPECT_EQ(game.Instances("obj_player_arrow").size(), 5u);
  Clear();
}

TEST_F(ZivudKitTest, ARunningBurstFiresOneBoomerangAStepAndNothingElseRuns) {
  const int32_t id = MakeArcher(400, 300);
  game.SetInstanceVar(id, "loops", 5.0);
  game.SetInstanceVar(id, "direction", 90.0);
  game.SetInstanceVar(id, "playerid", 2.0);
  // With cause 4 and a push of 5 a normal step would knock the archer back. Both are seeded so
  // that the checks below can show the burst skips that part too.
  game.SetInstanceVar(id, "cause", 4.0);
  game.SetInstanceVar(id, "xnb", 5.0);
  std::set<int32_t> seen;
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    // Walking and drawing keys are both held, so an unchanged x and charge show that the step
    // stopped after the boomerang.
    Frame(id, "scr_marks_1", {kRightKey, kDrawKey});
    const std::vector<int32_t> fresh = Made("obj_boomerang", seen);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(Var(fresh[0], "speed"), 9);
    EXPECT_EQ(Var(fresh[0], "damage"), 3);
    EXPECT_EQ(Var(fresh[0], "dfcd"), 1);
    EXPECT_EQ(Var(fresh[0], "playerid"), 2);
    EXPECT_EQ(Var(fresh[0], "direction"), 90);
    const double spin = Var(fresh[0], "image_angle");
    EXPECT_TRUE(spin >= 0 && spin <= 360 && spin == std::round(spin)) << spin;
    EXPECT_EQ(Var(id, "loops"), 5 - step);
    EXPECT_EQ(Var(id, "x"), 400);     // no movement
    EXPECT_EQ(Var(id, "charge"), 0);  // no draw
    EXPECT_EQ(Var(id, "xnb"), 5);     // no knockback or reset
    EXPECT_EQ(Var(id, "dfspd"), 2);
  }
  // The lock of 60 is set by the last boomerang and only starts to count on the next step, which
  // shows 59.
  EXPECT_EQ(Var(id, "delay"), 60);
  EXPECT_EQ(Var(id, "cause"), 1);
  Frame(id, "scr_marks_1", {kRightKey});  // locked in the up shot pose by the last boomerang
  EXPECT_TRUE(Made("obj_boomerang", seen).empty());
  EXPECT_EQ(Var(id, "delay"), 59);
  EXPECT_EQ(Var(id, "sprite_index"), 394);
  EXPECT_EQ(Var(id, "x"), 400);
  Clear();
}

TEST_F(ZivudKitTest, WhileLockedTheStepShowsThePoseOfTheCause) {
  // The lock loses 1 a step before the pose is chosen. At cause 4 a delay of 3 leaves 2: the push
  // drops from 4 to 3 and moves x to 403. A delay of 1.5 leaves 0.5, too little for a push, so xnb
  // is cleared and x stays 400.
  struct Case {
    double cause, direction, delay;
    double sprite, alpha, xnb, x;
  } const kCases[] = {
      {1, 0, 3, 396, 1, 0, 400},   {1, 270, 3, 392, 1, 0, 400},
      {1, 90, 3, 394, 1, 0, 400},  {2, 0, 3, 395, 1, 0, 400},  // the pose of cause 2 at a tenth of the speed
      {4, 0, 3, 391, 0, 3, 403},                               // blinks and is knocked back
      {4, 0, 1.5, 391, 1, 0, 400},                             // locked at 0.5: no knockback, alpha and push reset
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "cause " << c.cause << " direction " << c.direction << " delay " << c.delay);
    const int32_t id = MakeArcher(400, 300);
    // The sprite starts as 391 because cause 4 picks none of its own. Alpha starts at 1 so that a
    // blink shows as 0.
    game.SetInstanceVar(id, "sprite_index", 391.0);
    game.SetInstanceVar(id, "image_alpha", 1.0);
    game.SetInstanceVar(id, "image_speed", 1.0);
    game.SetInstanceVar(id, "cause", c.cause);
    game.SetInstanceVar(id, "direction", c.direction);
    game.SetInstanceVar(id, "delay", c.delay);
    game.SetInstanceVar(id, "xnb", 4.0);
    game.SetInstanceVar(id, "ynb", 0.0);
    Frame(id, "scr_marks_1", {kRightKey, kDrawKey});
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(id, "image_alpha"), c.alpha);
    EXPECT_EQ(Var(id, "xnb"), c.xnb);
    EXPECT_EQ(Var(id, "x"), c.x);
    EXPECT_NEAR(Var(id, "image_speed"), c.cause == 2 ? 0.1 : 1, 1e-6);
    EXPECT_EQ(Var(id, "charge"), 0);  // no draw while locked
    Clear();
  }
}

TEST_F(ZivudKitTest, WhenFreeTheStepWalksPicksTheSpriteAndFacesTheWalk) {
  // Standing keeps the seeded xscale of -1 and stops the animation; only facing up has its own
  // still sprite. Left turns xscale to 1, while walking up leaves it as it was.
  struct Case {
    std::vector<int32_t> keys;
    double direction;
    double sprite, imageSpeed, xscale;
  } const kCases[] = {
      {{}, 90, 393, 0, -1},           {{}, 270, 391, 0, -1},        {{}, 0, 391, 0, -1},
      {{kRightKey}, 0, 395, 0.4, -1}, {{kLeftKey}, 0, 395, 0.4, 1}, {{kUpKey}, 0, 395, 0.4, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " " << c.direction);
    const int32_t id = MakeArcher(400, 300);
    game.SetInstanceVar(id, "image_xscale", -1.0);
    game.SetInstanceVar(id, "direction", c.direction);
    // Far above any maximum, so the check below sees the cut.
    game.SetInstanceVar(id, "hp", 1e6);
    Frame(id, "scr_marks_1", c.keys);
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_NEAR(Var(id, "image_speed"), c.imageSpeed,
                1e-6);  // spd 2 (twice playerspeed) / 5
    EXPECT_EQ(Var(id, "image_xscale"), c.xscale);
    EXPECT_EQ(Var(id, "hp"), Var(id, "player_maxhp"));  // cut to the maximum
    Clear();
  }
}

TEST_F(ZivudKitTest, AReleaseOnAStepThatDoesNotShootIsLostAndTheDrawWaits) {
  // Each of these alone must keep the step from reaching the shooting script. Charge 120 goes with
  // level 3, and both must come through the lost release unchanged.
  struct Case {
    const char* var;
    double value;
  } const kCases[] = {{"cooldown", 5}, {"delay", 5}, {"dashtime", 5}, {"loops", 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.var);
    const int32_t id = MakeArcher(400, 300);
    game.SetInstanceVar(id, "chargelvl", 3.0);
    game.SetInstanceVar(id, "charge", 120.0);
    // Without this held frame the next one would be no release, and the case would pass for the
    // wrong reason.
    Frame(id, nullptr, {kDrawKey});
    game.SetInstanceVar(id, c.var, c.value);
    Frame(id, "scr_marks_1", {});
    EXPECT_EQ(game.Instances("obj_player_arrow").size(), 0u);
    EXPECT_EQ(Var(id, "chargelvl"), 3);
    EXPECT_EQ(Var(id, "charge"), 120);
    Clear();
  }
}

TEST_F(ZivudKitTest, EverySlotDrawsAndLoosesOnItsOwnPadOnly) {
  struct Case {
    const char* step;
    int pad;
    bool keyboard;  // player one off the keyboard still answers to Space
  } const kCases[] = {
      {"scr_marks_2", 1, false}, {"scr_marks_3", 2, false}, {"scr_marks_4", 3, false},
      {"scr_marks_1", 0, false}, {"scr_marks_1", 0, true},
  };
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  game.SetGlobal("cooldown_bonus", 6.0);  // level 2 after six held steps
  // The digit in each name gives the pad number: '3' in p3controller minus '1' is pad 2.
  for (const char* pad : {"p1controller", "p2controller", "p3controller", "p4controller"})
    game.SetGlobal(pad, double(pad[1] - '1'));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.step);
    const int32_t id = MakeArcher(400, 300);
    FrameInput held, idle, other;
    // Connects all pads before the copies are made, so held, idle and other differ only in what is
    // pressed.
    for (FrameInput::Pad& p : held.pads) p.connected = true;
    idle = other = held;
    if (c.keyboard)
      held.keysDown = {kDrawKey};
    else
      held.pads[c.pad].buttons = kFace1;
    other.keysDown = {kDrawKey};
    other.pads[(c.pad + 1) % 4].buttons = kFace1;
    // Left out for player one, whose script still takes Space with the keyboard turned off, so the
    // foreign input would draw the bow.
    if (c.pad != 0) {
      PadFrame(id, c.step, other);  // Space and another slot's pad draw nothing
      EXPECT_EQ(Var(id, "charge"), 0);
      PadFrame(id, c.step, idle);
    }
    // Six steps at 10 charge each make 60, which is level 2, and so the release gives 2 * 5 = 10
    // arrows.
    for (int step = 0; step < 6; ++step) PadFrame(id, c.step, held);
    EXPECT_EQ(Var(id, "chargelvl"), 2);
    PadFrame(id, c.step, idle);
    EXPECT_EQ(game.Instances("obj_player_arrow").size(), 10u);
    EXPECT_EQ(Var(id, "chargelvl"), 1);
    Clear();
  }
}

TEST_F(ZivudKitTest, APadSpecialNeedsANewPressWhileTheHeldControlKeySpendsEveryRun) {
  game.SetGlobal("p2controller", 1.0);
  const int32_t pad = MakeArcher(400, 600, 2);
  game.SetInstanceVar(pad, "grenades", 3.0);
  FrameInput press;
  for (FrameInput::Pad& p : press.pads) p.connected = true;
  press.pads[1].buttons = kFace4;
  PadFrame(pad, "scr_marks_shoot2", press);
  // Grenades go from 3 to 2 and stay there, with the 69 arrows of a single rain. On the keyboard
  // two held frames take two charges and make 2 * 69 = 138, the cooldown of 30 not stopping the
  // second.
  PadFrame(pad, "scr_marks_shoot2", press);  // still held: no new press
  EXPECT_EQ(Var(pad, "grenades"), 2);
  EXPECT_EQ(game.Instances("obj_arrow_rain").size(), 69u);
  Clear();
  const int32_t keys = MakeArcher(400, 600);
  game.SetInstanceVar(keys, "grenades", 3.0);
  Frame(keys, "scr_marks_shoot", {kZivudSpecialKey});
  Frame(keys, "scr_marks_shoot", {kZivudSpecialKey});
  EXPECT_EQ(Var(keys, "grenades"), 1);
  EXPECT_EQ(game.Instances("obj_arrow_rain").size(), 138u);
  Clear();
}

TEST_F(ZivudKitTest, TheUnusedVariantsMakeTheirBoomerangsWaveAndToggle) {
  game.SetGlobal("cooldown_bonus", 6.0);
  const int32_t id = MakeArcher(400, 300, 3);
  game.SetInstanceVar(id, "direction", 30.0);
  game.CallScript("scr_boomerang1", {}, id);
  std::vector<int32_t> made = game.Instances("obj_boomerang");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Var(made[0], "speed"), 5);
  EXPECT_EQ(Var(made[0], "dfcd"), 10);
  EXPECT_EQ(Var(made[0], "playerid"), 0);  // not set
  EXPECT_EQ(Var(id, "delay"), 45);
  Clear();

  const int32_t cross = MakeArcher(400, 300, 3);
  game.SetInstanceVar(cross, "direction", 30.0);
  game.CallScript("scr_shield_death1", {}, cross);
  made = game.Instances("obj_boomerang");
  ASSERT_EQ(made.size(), 4u);
  // A set, so that the order does not matter and two boomerangs with the same heading would leave
  // it short. The four are a quarter turn apart, starting at the facing of 30.
  std::set<double> headings;
  for (int32_t b : made) {
    headings.insert(Var(b, "direction"));
    EXPECT_EQ(Var(b, "speed"), 15);
    EXPECT_EQ(Var(b, "life"), 10);
    EXPECT_EQ(Var(b, "dfcd"), 1);
  }
  EXPECT_EQ(headings, (std::set<double>{30, 120, 210, 300}));
  EXPECT_EQ(Var(cross, "bullet4"), made.back());
  EXPECT_EQ(Var(cross, "cause"), 1);
  Clear();

  // Called without an argument the script passes on an undefined damage, not 0, so the kind is
  // checked instead of the value.
  struct Wave {
    std::vector<GameValue> args;
    bool undefinedDamage;
  } const kWaves[] = {{{}, true}, {{7.0}, false}};
  for (const Wave& w : kWaves) {
    const int32_t caster = MakeArcher(400, 300, 3);
    game.CallScript("scr_shield_death", w.args, caster);
    const std::vector<int32_t> waves = game.Instances("obj_waveofshock");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(Var(waves[0], "dfsprite"), 567);
    EXPECT_EQ(Var(waves[0], "playerid"), 3);
    // The kind is checked apart from the value because a double cannot hold this number exactly:
    // both sides of the next comparison round to 1e17.
    EXPECT_EQ(game.InstanceVar(waves[0], "pierce").Kind(), VALUE_INT64);
    EXPECT_EQ(Var(waves[0], "pierce"), 99999999999999999.0);
    if (w.undefinedDamage)
      EXPECT_EQ(game.InstanceVar(waves[0], "dfdamage").Kind(), VALUE_UNDEFINED);
    else
      EXPECT_EQ(Var(waves[0], "dfdamage"), 7);
    Remove({"walltest", "obj_waveofshock"});
  }
}

TEST_F(ZivudKitTest, TheThrowToggleFlipsOnAPressOfThePlayersOwnButton) {
  // forp picks the pad: 1 listens to pad 0 and 2 to pad 1. Key 90 works for forp 1 and not for
  // forp 2.
  struct Case {
    double forp;
    std::vector<int32_t> keys;
    int pad;  // the pad pressing face button 3, -1 none
    bool flips;
  } const kCases[] = {
      {1, {90}, -1, true}, {1, {}, 0, true}, {2, {}, 1, true}, {2, {90}, -1, false}, {3, {}, 1, false},
  };
  for (const char* pad : {"p1controller", "p2controller", "p3controller", "p4controller"})
    game.SetGlobal(pad, double(pad[1] - '1'));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "forp " << c.forp << " pad " << c.pad);
    const int32_t id = MakeArcher(400, 300);
    game.SetInstanceVar(id, "forp", c.forp);
    game.SetInstanceVar(id, "thrown", GameValue::Bool(false));
    FrameInput idle;
    for (FrameInput::Pad& p : idle.pads) p.connected = true;
    FrameInput input = idle;
    // A frame with nothing pressed makes the next one a new press; the one before the second call
    // does the same.
    PadFrame(id, nullptr, idle);
    input.keysDown = c.keys;
    if (c.pad >= 0) input.pads[c.pad].buttons = 1u << 2;
    PadFrame(id, "scr_bshieldthrow", input);
    EXPECT_EQ(Var(id, "thrown") > 0.5, c.flips);
    PadFrame(id, nullptr, idle);
    PadFrame(id, "scr_bshieldthrow", input);  // a second press flips it back
    // Holds for both kinds of case: a flip is undone by the second press, and a button that is not
    // the player's own leaves thrown false throughout.
    EXPECT_FALSE(Var(id, "thrown") > 0.5);
    Clear();
  }
}

TEST_F(ZivudKitTest, AFreeArcherAtNoHealthDiesAndTheShopRoomRefillsALockedOne) {
  const int32_t dying = MakeArcher(400, 300);
  game.SetInstanceVar(dying, "hp", 0.0);
  game.SetInstanceVar(dying, "ynb", 0.0);
  Frame(dying, "scr_marks_1", {});
  EXPECT_FALSE(game.Call("instance_exists", {double(dying)}).AsReal() != 0);
  EXPECT_EQ(game.Instances("obj_death_timer").size(), 1u);
  Remove({"obj_death_timer"});

  Enter("rm_shop");
  const int32_t locked = MakeArcher(400, 300);
  game.SetInstanceVar(locked, "hp", 0.0);
  // The lock keeps the step from its death check, so the archer with no health survives to be
  // refilled.
  game.SetInstanceVar(locked, "delay", 10.0);
  Frame(locked, "scr_marks_1", {});
  EXPECT_EQ(Var(locked, "hp"), Var(locked, "player_maxhp"));  // never free this step: no death check
  EXPECT_EQ(Var(locked, "delay"), 9);
  Clear();
}

}  // namespace
