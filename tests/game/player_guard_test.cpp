// The guard: its drain, image and break, the parry window, what the image absorbs; the damage
// filter of guard and shield; the guard shield's and the plasma ring's own lives.
#include <cmath>
#include <set>

#include "tests/game/player_fixture.h"

namespace {

// Checks how a raised guard drains, breaks, recovers and parries, what its image takes from
// overlapping attacks, and how the damage filter answers a hit. The tests drive a player from
// MakePlayer in one of two ways: through MoveStep, where a frame of key input comes before the
// movement script, or by calling a guard script directly, where no frame passes. The guard's state
// lives in instance variables of the player, and its variable s names the image last made, so
// Image is read again after a further guarding step. The closing tests need no player: they create
// shields and a ring and let the driver step or draw them.
class PlayerGuardTest : public PlayerTest {
 protected:
  bool Flag(int32_t id, const char* name) { return game.InstanceVar(id, name).v.AsBool(); }
  // The guard image the player's latest guarding step made.
  int32_t Image(int32_t id) { return game.InstanceVar(id, "s").v.AsInt32(); }
};

// A guarding step costs 0.2 of guardHp, so 100 lasts 100 / 0.2 = 500 steps. The 500th leaves the
// guard empty but still whole; it is the 501st step, begun at zero, that breaks it.
TEST_F(PlayerGuardTest, AGuardHeldFromFullDrainsForFiveHundredStepsThenBreaks) {
  BuiltinSpy sounds("audio_play_sound");
  const int32_t id = MakePlayer(1, 300, 300);
  MoveStep(id, {kGuardKey});
  EXPECT_TRUE(Flag(id, "guarding"));
  EXPECT_DOUBLE_EQ(Var(id, "guardHp"), 99.8);
  EXPECT_DOUBLE_EQ(Var(id, "spd"), 1.5 * 0.33);
  EXPECT_DOUBLE_EQ(X(id), 300);
  EXPECT_DOUBLE_EQ(Var(id, "cd"), 59);  // held at 60 by the guard, then counted by the walk
  const int32_t image = Image(id);
  EXPECT_NEAR(Var(image, "image_xscale"), 1.9479, 1e-4);
  EXPECT_NEAR(Var(image, "image_angle"), 1297.4, 1e-3);
  EXPECT_DOUBLE_EQ(Var(image, "color"), 32768);  // Dodize's green
  EXPECT_DOUBLE_EQ(Var(image, "life"), 1);
  for (int step = 2; step <= 500; ++step) MoveStep(id, {kGuardKey});
  // Five hundred subtractions of 0.2 leave a rounding remainder, so zero is checked with a
  // tolerance.
  EXPECT_NEAR(Var(id, "guardHp"), 0, 1e-9);
  EXPECT_FALSE(Flag(id, "guardBroken"));
  EXPECT_EQ(Count("obj_guardBreak"), 0);
  EXPECT_TRUE(sounds.calls.empty());
  MoveStep(id, {kGuardKey});
  EXPECT_TRUE(Flag(id, "guardBroken"));
  EXPECT_FALSE(Flag(id, "guarding"));
  EXPECT_DOUBLE_EQ(Var(id, "guardFlashRate"), 4);
  EXPECT_DOUBLE_EQ(Var(id, "spd"), 1.5);
  const std::vector<int32_t> shards = game.Instances("obj_guardBreak");
  ASSERT_EQ(shards.size(), 25u);
  for (size_t i = 0; i < shards.size(); ++i) {
    // The shards fan out by index: shard i points at i times its own dirOffset, wrapped at 360.
    // This relies on Instances listing them in the order they were made.
    EXPECT_DOUBLE_EQ(Var(shards[i], "direction"), std::fmod(Var(shards[i], "dirOffset") * double(i), 360)) << i;
    EXPECT_DOUBLE_EQ(Var(shards[i], "drawColor"), 32768);
  }
  ASSERT_EQ(sounds.calls.size(), 1u);
  // The break sound may be one of these seven, so the test checks membership rather than a fixed
  // number.
  const std::set<double> kBreakSounds = {62, 71, 4, 66, 72, 1, 68};
  EXPECT_TRUE(kBreakSounds.count(sounds.calls[0].args[0])) << sounds.calls[0].args[0];
  MoveStep(id, {kGuardKey});
  EXPECT_EQ(Count("obj_guardBreak"), 25);  // the burst comes once
  EXPECT_EQ(sounds.calls.size(), 1u);
}

TEST_F(PlayerGuardTest, ABrokenGuardRecoversAtHalfRateAndOnlyWhenFull) {
  const int32_t id = MakePlayer(1, 300, 300);
  game.SetInstanceVar(id, "guardHp", 0.0);
  game.SetInstanceVar(id, "guardRegenCoolDown", 10.0);
  game.CallScript("scr_playerBlocking", {GameValue::Bool(true), GameValue::Bool(false)}, id);
  EXPECT_TRUE(Flag(id, "guardBroken"));
  // The call above was step 1, so these 18 bring the count to 19 with guardHp still at 0.
  for (int step = 2; step <= 19; ++step) game.CallScript("scr_playerBlocking", {GameValue::Bool(true)}, id);
  EXPECT_DOUBLE_EQ(Var(id, "guardHp"), 0);
  game.CallScript("scr_playerBlocking", {GameValue::Bool(true)}, id);  // the 20th step ticks
  EXPECT_NEAR(Var(id, "guardHp"), 100.0 / 60, 1e-9);
  int steps = 20;
  // The cap of 2000 ends the loop if the guard never mends; the step count checked below then
  // fails instead of the test hanging.
  while (Flag(id, "guardBroken") && steps < 2000) {
    game.CallScript("scr_playerBlocking", {GameValue::Bool(true)}, id);
    ++steps;
    ASSERT_FALSE(Flag(id, "guarding"));  // the input is ignored while broken
  }
  EXPECT_NEAR(Var(id, "guardHp"), 100, 1e-9);  // full within the comparison epsilon
  EXPECT_DOUBLE_EQ(Var(id, "guardDispGrowTime"), 10);
  // The first tick comes at step 20 and the other 59 follow 10 steps apart: 20 + 590 = 610 steps,
  // and 60 x 100 / 60 = 100.
  EXPECT_EQ(steps, 20 + 59 * 10);  // 60 ticks of 1.67, the last one capped
}

TEST_F(PlayerGuardTest, AFreshPressOpensAFourteenStepParryWindowOfBlackDeflectingImages) {
  const int32_t id = MakePlayer(1, 300, 300);
  for (int step = 0; step <= 15; ++step) {
    SCOPED_TRACE(step);
    MoveStep(id, {kGuardKey});
    // Step 0 is the press itself and is still outside the window. Steps 1 to 14 are inside it and
    // step 15 is past it, although the key has been held throughout.
    const bool window = step >= 1 && step <= 14;
    EXPECT_EQ(Flag(id, "canparry"), window);
    const int32_t image = Image(id);
    EXPECT_EQ(game.InstanceVar(image, "deflects").v.AsBool(), window);
    EXPECT_DOUBLE_EQ(Var(image, "color"), window ? 0 : 32768);
  }
  // A press while the guard is up does not reopen it.
  MoveStep(id, {});
  MoveStep(id, {kGuardKey});
  MoveStep(id, {kGuardKey});
  EXPECT_TRUE(Flag(id, "canparry"));
}

// Each loss includes the 0.2 that the guarding step itself costs. An explosion of 30 takes 30 / 10
// + 0.2 = 3.2, an enemy of mass 30 takes 30 / 15 + 0.2 = 2.2, and the hurtbox and the projectile
// take their full damage. In these rows the shards number half the hit's cost, rounded up: 10
// gives 5 and 3 gives 2.
TEST_F(PlayerGuardTest, TheImageHandsOverlappingAttacksToTheNearestPlayerParent) {
  struct Case {
    const char* attack;
    const char* field;
    double value;
    bool parent;  // an obj_playerParent player guards
    double guardLost;
    int shards;
    bool destroyed;
  } const kCases[] = {
      {"obj_enemyhurtbox", "damage", 10, true, 10.2, 5, true},
      {"obj_explosion", "damage", 30, true, 3.2, 2, false},
      {"obj_enemy", "mass", 30, true, 2.2, 1, false},
      {"obj_enemyprojectile", "damage", 4, true, 4.2, 2, false},
      {"obj_enemyhurtbox", "damage", 10, false, 0.2, 0, false},  // nobody to take it: it goes on
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attack);
    const int32_t id = MakePlayer(4, 300, 300, c.parent ? "obj_playerParent" : "walltest");
    const int32_t attack = game.Create(c.attack, 310, 300);
    game.SetInstanceVar(attack, "sprite_index", 367.0);
    game.SetInstanceVar(attack, c.field, c.value);
    game.CallScript("scr_guard", {GameValue::Bool(false)}, id);
    EXPECT_NEAR(Var(id, "guardHp"), 100 - c.guardLost, 1e-9);
    EXPECT_EQ(Count("obj_guardBreak"), c.shards);
    EXPECT_EQ(game.Call("instance_exists", {double(attack)}).v.AsBool(), !c.destroyed);
    for (int32_t shard : game.Instances("obj_guardBreak")) EXPECT_DOUBLE_EQ(Var(shard, "drawColor"), 8421376);
    // scr_guard leaves its image and the shards behind. Without this the next case would count old
    // shards and could meet an old attack or player.
    Remove({c.attack, "obj_guardBreak", "obj_playershield", "obj_playerParent", "walltest"});
  }
}

// A result of 0 means the hit was turned away and 1 that it goes through. The guard answers before
// the shield, and at guardHp 0 it lets the hit through even though hasShield is set. The guard
// rows agree with a cooldown of 10 + 10 x hit held at 600: a hit of 5 gives 60, a hit of 100 gives
// 600.
TEST_F(PlayerGuardTest, TheDamageFilterTurnsHitsAwayWithTheGuardOrTheShield) {
  struct Case {
    const char* what;
    bool guarding, hasShield;
    double guardHp, shieldhp, hit;
    double result, guardCoolDown, shieldhpAfter, shieldCoolDown;
    std::set<double> sounds;
  } const kCases[] = {
      {"guard", true, false, 50, 10, 5, 0, 60, 10, 0, {69, 70, 67, 65}},
      {"guard, a big hit", true, false, 50, 10, 100, 0, 600, 10, 0, {69, 70, 67, 65}},
      {"guard at 0", true, true, 0, 10, 5, 1, 10, 10, 0, {}},
      {"shield", false, true, 50, 10, 5, 0, 10, 7, 30, {14, 15, 16, 17}},
      {"shield emptied", false, true, 50, 1, 50, 0, 10, 0, 600, {14, 15, 16, 17}},
      {"empty shield", false, true, 50, 0, 5, 1, 10, 0, 0, {}},
      {"neither", false, false, 50, 10, 5, 1, 10, 10, 0, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BuiltinSpy sounds("audio_play_sound");
    const int32_t id = MakePlayer(1, 300, 300);
    game.SetInstanceVar(id, "guarding", GameValue::Bool(c.guarding));
    game.SetInstanceVar(id, "hasShield", GameValue::Bool(c.hasShield));
    game.SetInstanceVar(id, "guardHp", c.guardHp);
    game.SetInstanceVar(id, "shieldhp", c.shieldhp);
    game.SetInstanceVar(id, "guardRegenCoolDown", 10.0);
    GameValue result = game.CallScript("scr_checkshield", {c.hit}, id);
    EXPECT_DOUBLE_EQ(result.AsReal(), c.result);
    // The filter only answers: health stays at 10 even when the hit goes through, and turning a
    // hit away costs no guardHp.
    EXPECT_DOUBLE_EQ(Var(id, "hp"), 10);
    EXPECT_DOUBLE_EQ(Var(id, "guardHp"), c.guardHp);
    EXPECT_DOUBLE_EQ(Var(id, "guardRegenCoolDown"), c.guardCoolDown);
    EXPECT_DOUBLE_EQ(Var(id, "shieldhp"), c.shieldhpAfter);
    EXPECT_DOUBLE_EQ(Var(id, "shieldRegenCoolDown"), c.shieldCoolDown);
    ASSERT_EQ(sounds.calls.size(), c.sounds.empty() ? 0u : 1u);
    if (!c.sounds.empty()) { EXPECT_TRUE(c.sounds.count(sounds.calls[0].args[0])); }
  }
}

TEST_F(PlayerGuardTest, AShieldAndAPlasmaRingLiveTheirStepsOut) {
  const int32_t shield = game.Create("obj_playershield", 100, 100);
  EXPECT_NEAR(Var(shield, "image_xscale"), 1.2, 1e-6);
  EXPECT_DOUBLE_EQ(Var(shield, "color"), 16776960);
  EXPECT_DOUBLE_EQ(Var(shield, "sprite_index"), 581);
  EXPECT_GE(Var(shield, "image_index"), 0);
  EXPECT_LE(Var(shield, "image_index"), 2);
  EXPECT_FALSE(game.InstanceVar(shield, "deflects").v.AsBool());
  const int32_t guardImage = game.Create("obj_playershield", 100, 100);
  game.SetInstanceVar(guardImage, "life", 3.0);
  const int32_t ring = game.Create("obj_plasmaring", 100, 100);
  auto exists = [&](int32_t id) { return game.Call("instance_exists", {double(id)}).v.AsBool(); };
  ASSERT_TRUE(game.Step(1));
  EXPECT_NEAR(Var(ring, "image_xscale"), 1.1, 1e-6);
  EXPECT_NEAR(Var(ring, "image_alpha"), -4, 1e-6);
  ASSERT_TRUE(game.Step(1));
  EXPECT_FALSE(exists(ring));  // in its second Step
  EXPECT_TRUE(exists(guardImage));
  ASSERT_TRUE(game.Step(1));
  EXPECT_FALSE(exists(guardImage));  // in its third
  // Three frames have passed, so 116 more make 119, the last one the shield outlives.
  ASSERT_TRUE(game.Step(116));
  EXPECT_TRUE(exists(shield));
  ASSERT_TRUE(game.Step(1));
  EXPECT_FALSE(exists(shield));  // in its 120th
}

TEST_F(PlayerGuardTest, AShieldIsDrawnInItsBlendColour) {
  EnterBlankRoom();  // the profile room's cards draw too
  const int32_t shield = game.Create("obj_playershield", 100, 120);
  // The shield is created with colour 16776960, so drawing with 0 proves that the variable is read
  // at draw time.
  game.SetInstanceVar(shield, "color", 0.0);
  BuiltinSpy draws("draw_sprite_ext");
  game.DrawEvents();
  ASSERT_EQ(draws.calls.size(), 1u);
  // The arguments follow draw_sprite_ext: sprite, frame, x, y, the two scales, angle, colour,
  // alpha. The frame, a[1], is left unchecked because a shield may start on any of frames 0 to 2.
  const std::vector<double>& a = draws.calls[0].args;
  EXPECT_EQ(a[0], 581);
  EXPECT_EQ(a[2], 100);
  EXPECT_EQ(a[3], 120);
  EXPECT_NEAR(a[4], 1.2, 1e-6);
  EXPECT_EQ(a[7], 0);
  EXPECT_EQ(a[8], 1);
}

}  // namespace
