// The play-field side of the heads-up display on the packed game: the floating numbers along
// animation curve 1 with their merges and show options, the level-up text and the critical-hit
// pop-up with its sounds, count and achievement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

// Creates pop-up objects, steps the game an exact number of times and checks where they are, how
// large they are and in which step they disappear. The show options are on and sandbox is off at
// the start, because either setting changes whether a number stays or a critical hit counts.
// StillNumber makes numbers that neither move nor resize, which the merge test needs for exact
// distances.
class HudPopupTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    game.SetGlobal("Option_showdamage", 1.0);
    game.SetGlobal("Option_showxp", 1.0);
    game.SetGlobal("sandbox", GameValue::Bool(false));
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() > 0.5; }
  void Steps(int n) { ASSERT_TRUE(game.Step(n)) << game.Error(); }
  // A number that holds still at its place with a constant size (curve position 0: "Size" 0.5).
  int32_t StillNumber(const char* object, double x, double y, double amount) {
    const int32_t id = game.Create(object, x, y);
    game.SetInstanceVar(id, "damage", amount);
    game.SetInstanceVar(id, "hasAnimation", GameValue::Bool(false));
    game.SetInstanceVar(id, "curveSpeed", 0.0);
    // The scale is 1.5 plus the curve's size, so 2.0 is what position 0 gives. Setting it at once
    // keeps the box the same before and after the first step.
    game.SetInstanceVar(id, "image_xscale", 2.0);
    return id;
  }
};

TEST_F(HudPopupTest, ANumberFollowsItsCurveForSixtyStepsAndGoesInItsHundredTwentieth) {
  const int32_t id = game.Create("obJ_damage_display", 300, 300);
  game.SetInstanceVar(id, "damage", 12.0);
  EXPECT_EQ(Var(id, "depth"), -100000);
  // Each step moves the curve position on by 1/60, so y falls by 32/60 and the size grows by 0.3 *
  // (1/60) / 0.2 = 0.025, to a scale of 2.025.
  Steps(1);
  // Curve 1: "y" falls to -32 and "Size" rises from 0.5 to 0.8 at 0.2, then falls to 0.
  EXPECT_NEAR(Var(id, "y"), 300 - 32.0 / 60, 1e-4);
  EXPECT_NEAR(Var(id, "image_xscale"), 1.5 + 0.5 + 0.3 * (1.0 / 60) / 0.2, 1e-4);
  EXPECT_EQ(Var(id, "image_yscale"), 1.5);
  // Twelve steps in all, 12/60 = 0.2, where the scale is 1.5 + 0.8 = 2.3.
  Steps(11);
  EXPECT_NEAR(Var(id, "image_xscale"), 2.3, 1e-4) << "the peak at position 0.2";
  // At 60 steps the curve has ended: y is 300 - 32 and the size 0 leaves the bare 1.5.
  Steps(48);
  EXPECT_NEAR(Var(id, "y"), 268, 1e-4);
  EXPECT_NEAR(Var(id, "image_xscale"), 1.5, 1e-4);
  // Step 119, the last one it lives through, with life down to 1.
  Steps(59);
  EXPECT_NEAR(Var(id, "y"), 268, 1e-4) << "held after the 60th step";
  EXPECT_EQ(Var(id, "life"), 1);
  ASSERT_TRUE(Alive(id));
  Steps(1);
  EXPECT_FALSE(Alive(id));
}

TEST_F(HudPopupTest, DamageNumbersSixtyPixelsApartMergeIntoTheirSum) {
  // The gap between the two boxes at a centre distance: measured once, the boxes keep their size.
  const int32_t a = StillNumber("obJ_damage_display", 300, 300, 0);
  const int32_t b = StillNumber("obJ_damage_display", 600, 300, 0);
  Steps(1);
  // The centres are 300 apart, so taking away the gap between the boxes leaves the centre distance
  // at which they would just touch. Adding a wanted gap to it places the second number exactly.
  const double widths = 300 - game.CallAs(a, "distance_to_object", {double(b)}).AsReal();
  game.Call("instance_destroy", {double(a)});
  game.Call("instance_destroy", {double(b)});

  struct Case {
    double gap;
    bool merges;
  };
  // The limit is inclusive: 60 still merges and 61 does not.
  for (const Case& c : {Case{60, true}, Case{59, true}, Case{61, false}}) {
    SCOPED_TRACE(c.gap);
    const int32_t older = StillNumber("obJ_damage_display", 300, 300, 7);
    const int32_t newer = StillNumber("obJ_damage_display", 300 + widths + c.gap, 300, 5);
    // Confirms the gap before the step, so that a failure below concerns the merge and not the
    // placing.
    ASSERT_NEAR(game.CallAs(older, "distance_to_object", {double(newer)}).AsReal(), c.gap, 1e-6);
    Steps(1);
    const std::vector<int32_t> left = game.Instances("obJ_damage_display");
    if (!c.merges) {
      EXPECT_EQ(left, (std::vector<int32_t>{older, newer}));
    } else {
      ASSERT_EQ(left.size(), 1u);
      const int32_t merged = left[0];
      EXPECT_FALSE(Alive(older));
      // The sum of 7 and 5, standing at the older number's x of 300 and no longer animated.
      EXPECT_EQ(Var(merged, "damage"), 12);
      EXPECT_EQ(Var(merged, "x"), 300);
      EXPECT_EQ(game.InstanceVar(merged, "hasAnimation").AsReal(), 0);
      Steps(1);
      EXPECT_EQ(Var(merged, "x"), 300) << "a merged number stays where it was made";
    }
    for (int32_t id : game.Instances("obJ_damage_display")) game.Call("instance_destroy", {double(id)});
  }
}

TEST_F(HudPopupTest, ShowOptionsRemoveNumbersAtTheirFirstBeginStep) {
  game.SetGlobal("Option_showdamage", 0.0);
  const int32_t damage = game.Create("obJ_damage_display", 100, 100);
  const int32_t heal = game.Create("obJ_heal_display", 100, 400);
  const int32_t xp = game.Create("obJ_xp_display", 400, 100);
  Steps(1);
  EXPECT_FALSE(Alive(damage));
  // Healing numbers obey the damage option; experience numbers have one of their own.
  EXPECT_FALSE(Alive(heal));
  EXPECT_TRUE(Alive(xp));
  // The experience number has already lived through a step, so its option also acts on numbers
  // that are on screen.
  game.SetGlobal("Option_showxp", 0.0);
  Steps(1);
  EXPECT_FALSE(Alive(xp));
}

TEST_F(HudPopupTest, LevelUpTextRisesAHundredPixelsAndGoesInStep120) {
  const int32_t id = game.Create("obJ_levelup_display", 200, 400);
  // It rises from 400 to 300 in 40 steps, holds there in the 41st and starts down again in the
  // 42nd.
  Steps(40);
  EXPECT_NEAR(Var(id, "y"), 300, 1e-9);
  Steps(1);
  EXPECT_NEAR(Var(id, "y"), 300, 1e-9);
  Steps(1);
  EXPECT_GT(Var(id, "y"), 300);
  // 40 + 1 + 1 + 77 = 119 steps, at which its width has shrunk to 0 while the instance still
  // exists.
  Steps(77);
  ASSERT_TRUE(Alive(id));
  EXPECT_EQ(Var(id, "image_xscale"), 0);
  Steps(1);
  EXPECT_FALSE(Alive(id));
}

TEST_F(HudPopupTest, CritPopUpsCountPlayTheirSoundAndHandOutOuchOnce) {
  game.SetGlobal("headshots", 4.0);
  game.SetGlobal("nutarrow", GameValue::Bool(false));
  game.SetGlobal("achievement_start", GameValue::Bool(false));
  {
    BuiltinSpy play("audio_play_sound");
    const int32_t white = game.Create("obj_crit", 100, 100);
    // Counted at creation, before any step; the sound comes with the first step.
    EXPECT_EQ(Global("headshots"), 5);
    Steps(1);
    ASSERT_FALSE(play.calls.empty());
    EXPECT_EQ(play.calls[0].args[0], 19);
    EXPECT_EQ(game.Global("nutarrow").AsReal(), 0);
    // With the step above this makes 29, the last at which it exists.
    Steps(28);
    EXPECT_TRUE(Alive(white));
    Steps(1);
    EXPECT_FALSE(Alive(white)) << "destroyed in its 30th step";
  }
  {
    BuiltinSpy play("audio_play_sound");
    const int32_t red = game.Create("obj_crit", 100, 100);
    // The colour is set after creation but before the first step, since that step picks the sound,
    // 25 instead of 19, and grants the achievement.
    game.SetInstanceVar(red, "color", 255.0);
    Steps(1);
    ASSERT_FALSE(play.calls.empty());
    EXPECT_EQ(play.calls[0].args[0], 25);
    EXPECT_EQ(Global("headshots"), 6);
    EXPECT_EQ(game.Global("nutarrow").AsReal(), 1);
    EXPECT_EQ(game.Global("achievement_start").AsReal(), 1);
    EXPECT_EQ(Global("achievement_rarity"), 1);
    EXPECT_EQ(Global("icon_sprite"), 568);
    EXPECT_EQ(game.Global("achievement_text").AsText(), "Ouch!# That's gotta hurt!");
  }
  game.SetGlobal("sandbox", GameValue::Bool(true));
  // Cleared again, as the red pop-up set it; otherwise the check could not show that sandbox play
  // grants nothing. The count stays at 6 as well.
  game.SetGlobal("nutarrow", GameValue::Bool(false));
  const int32_t sandboxed = game.Create("obj_crit", 100, 100);
  game.SetInstanceVar(sandboxed, "color", 255.0);
  Steps(1);
  EXPECT_EQ(Global("headshots"), 6);
  EXPECT_EQ(game.Global("nutarrow").AsReal(), 0);
}

}  // namespace
