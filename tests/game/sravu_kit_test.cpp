// S. Ravu's kit through the driver: the swing's rate and slash, the counter's
// spin with its hitbox, the spin's end when the stamina runs out, the special's
// whirl, finishing pose and EMP wave, the slots' gamepads, and the sword
// objects (slash, free-roam slash, spin trail, beam).
#include <algorithm>
#include <set>

#include "tests/game/player_fixture.h"

namespace {

constexpr int32_t kRavuAttackKey = 32, kRavuSpecialKey = 17, kRavuCounterKey = 90;

class RavuKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    KitStart(0.0);
    game.SetGlobal("players", 4.0);  // the slot objects of players 2 to 4 stay
    game.SetGlobal("critbonus", 1.0);
    game.SetGlobal("medlvl", 0.0);
  }
  // A slot's S. Ravu as his player object's Create leaves the sword variables,
  // on a plain instance.
  int32_t MakeRavu(double x, double y, double slot = 1, const char* object = "walltest") {
    const int32_t id = MakePlayer(7, x, y, object);
    for (const char* name : {"cooldown", "regen_cooldown", "change", "swingtime"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "changespeed", 6.0);
    game.SetInstanceVar(id, "maxswingtime", 10.0);
    game.SetInstanceVar(id, "playerid", slot);
    game.SetInstanceVar(id, "player_maxhp", 100.0);
    game.SetInstanceVar(id, "hp", 100.0);
    return id;
  }
  // One frame with the keys held, then one call of the script on the player.
  void RavuStep(int32_t id, std::vector<int32_t> keys, const char* script = "scr_swordfighter_1") {
    FrameInput input;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript(script, {}, id);
    for (int32_t s : game.Instances("obj_sward_hitbox")) slashes.insert(s);
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  std::set<int32_t> slashes;
};

TEST_F(RavuKitTest, HoldingAttackSwingsEveryTwentySixStepsAtTheFirstCooldownLevel) {
  struct Case {
    double bonus;
    int period;
    double delay, swingtime;
  } const kCases[] = {{0, 26, 25, 12.5}, {5, 16, 15, 7.5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bonus);
    game.SetGlobal("cooldown_bonus", c.bonus);
    slashes.clear();
    const int32_t ravu = MakeRavu(400, 300);
    game.SetInstanceVar(ravu, "cooldown", -1.0);
    std::vector<int> swings;
    for (int frame = 0; frame < 4 * c.period; ++frame) {
      const size_t before = slashes.size();
      RavuStep(ravu, {kRavuAttackKey});
      if (slashes.size() != before) {
        swings.push_back(frame);
        EXPECT_EQ(Var(ravu, "cooldown"), c.delay);
        EXPECT_EQ(Var(ravu, "delay"), c.delay);
        EXPECT_EQ(Var(ravu, "swingtime"), c.swingtime);
        EXPECT_EQ(Var(ravu, "cause"), 1);
      }
    }
    ASSERT_GE(swings.size(), 3u);
    for (size_t n = 1; n < swings.size(); ++n) EXPECT_EQ(swings[n] - swings[n - 1], c.period);
    Remove({"walltest", "obj_sward_hitbox"});
  }
}

TEST_F(RavuKitTest, ASlashLiesThirtyTwoPixelsAheadOnTheMainFacingsOnly) {
  struct Case {
    double direction, dx, dy;
  } const kCases[] = {{0, 32, 0}, {180, -32, 0}, {90, 0, -32}, {270, 0, 32}, {45, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    const int32_t ravu = MakeRavu(400, 300, 2);
    game.SetInstanceVar(ravu, "direction", c.direction);
    game.CallScript("scr_swordfighter_shot", {}, ravu);
    const auto made = game.Instances("obj_sward_hitbox");
    ASSERT_EQ(made.size(), 1u);
    const int32_t s = made[0];
    EXPECT_EQ(Var(s, "x"), 400 + c.dx);
    EXPECT_EQ(Var(s, "y"), 300 + c.dy);
    EXPECT_EQ(Var(s, "image_angle"), c.direction);
    EXPECT_EQ(Var(s, "playerid"), 2);
    EXPECT_EQ(Var(s, "life"), 1);
    EXPECT_EQ(Var(s, "sprite_index"), 580);
    EXPECT_NEAR(Var(s, "image_xscale"), 3.55,
                1e-6);  // the mask at the perk's first level
    EXPECT_NEAR(Var(s, "image_yscale"), 3.15, 1e-6);
    EXPECT_NEAR(Var(s, "iimage_xscale"), 2.35, 1e-9);
    EXPECT_EQ(Var(s, "color"), 65535);  // yellow at the first attack level
    EXPECT_EQ(Var(s, "pierce"), 20 + 8 + 8 + 1);
    Remove({"walltest", "obj_sward_hitbox"});
  }
}

TEST_F(RavuKitTest, ASlashMadeInTheStepHitsAStandingEnemyExactlyOnceThenFades) {
  EnterBlankRoom();
  game.SetGlobal("p1char", 7.0);
  game.SetGlobal("critbonus", 0.25);  // a critical slash multiplies by 4 x 0.25:
                                      // every slash costs the same
  const int32_t ravu = game.Create("obj_player", 400, 300);
  game.SetInstanceVar(ravu, "direction", 0.0);
  game.SetInstanceVar(ravu, "cooldown", -1.0);
  const int32_t enemy = game.Create("obj_enemy", 432, 300);
  game.SetInstanceVar(enemy, "hp", 500.0);
  FrameInput input;
  input.keysDown = {kRavuAttackKey};
  ASSERT_TRUE(game.SetInput(input));
  Step();
  ASSERT_TRUE(game.SetInput(FrameInput()));
  const auto made = game.Instances("obj_sward_hitbox");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Var(enemy, "hp"), 490);  // (1 - 1) + 10 x 1 x 1
  Step();                            // the mask has collapsed
  EXPECT_EQ(Var(made[0], "image_xscale"), 0);
  EXPECT_NEAR(Var(made[0], "image_alpha"), 0.9, 1e-6);
  Step(9);
  EXPECT_EQ(Var(enemy, "hp"), 490);
  EXPECT_EQ(game.Instances("obj_sward_hitbox").size(), 1u);
  Step();  // its eleventh step
  EXPECT_TRUE(game.Instances("obj_sward_hitbox").empty());
}

TEST_F(RavuKitTest, TheCounterSpinsWithAHitboxThatLeavesWhenTheSpinEnds) {
  game.SetGlobal("p1char", 0.0);                             // the player object's own step runs no class
  const int32_t ravu = MakeRavu(400, 300, 1, "obj_player");  // a player the hitbox can sit on
  game.SetInstanceVar(ravu, "stam", 0.0);
  game.SetInstanceVar(ravu, "maxstam", 100.0);
  game.SetInstanceVar(ravu, "cd", 1000.0);  // no stamina comes back meanwhile
  game.SetInstanceVar(ravu, "cooldown", -1.0);
  RavuStep(ravu, {kRavuCounterKey});  // no stamina: no counter
  EXPECT_TRUE(game.Instances("obj_counter").empty());
  RavuStep(ravu, {});  // released, so that the next press counts
  game.SetInstanceVar(ravu, "stam", 3.0);
  game.SetInstanceVar(ravu, "cooldown", -1.0);
  game.SetGlobal("cooldown_bonus", 5.0);
  RavuStep(ravu, {kRavuCounterKey});
  auto hitboxes = game.Instances("obj_counter");
  ASSERT_EQ(hitboxes.size(), 1u);
  const int32_t hitbox = hitboxes[0];
  EXPECT_EQ(Var(hitbox, "life"), 102.5);
  EXPECT_NEAR(Var(hitbox, "image_xscale"), 1.65, 1e-6);
  EXPECT_EQ(Var(hitbox, "target"), ravu);
  EXPECT_EQ(Var(ravu, "cause"), 3);
  EXPECT_EQ(Var(ravu, "delay"), 60);
  EXPECT_EQ(Var(ravu, "sprite_index"), 439);
  // spinning: the stamina drains and the hitbox follows him
  game.SetInstanceVar(ravu, "x", 420.0);
  Step();
  EXPECT_EQ(Var(hitbox, "x"), 420);
  game.CallScript("scr_swordfighter_1", {}, ravu);
  EXPECT_EQ(Var(ravu, "stam"), 2);
  EXPECT_EQ(Var(ravu, "dfspd"), 6);
  game.CallScript("scr_swordfighter_1", {}, ravu);
  game.CallScript("scr_swordfighter_1", {}, ravu);
  EXPECT_EQ(Var(ravu, "stam"), 0);
  EXPECT_EQ(Var(ravu, "cause"), 3);
  // the spin ends at once on the step that finds no stamina: he flips once and
  // is free next step
  const double scale = Var(ravu, "image_xscale");
  game.CallScript("scr_swordfighter_1", {}, ravu);
  EXPECT_EQ(Var(ravu, "cause"), 4);
  EXPECT_EQ(Var(ravu, "delay"), 0);
  EXPECT_EQ(Var(ravu, "cooldown"), 0);
  EXPECT_EQ(Var(ravu, "image_xscale"), -scale);
  EXPECT_EQ(Var(ravu, "image_alpha"), 1);
  Step();  // the hitbox goes in the step its player stops spinning
  EXPECT_TRUE(game.Instances("obj_counter").empty());
}

TEST_F(RavuKitTest, TheSpinHitboxLeavesWhenItsPlayerIsHitOrGoneAndAfterAHundredAndTwentySteps) {
  struct Case {
    const char* change;
    double value;
    int steps;  // the step in which the hitbox is gone
  } const kCases[] = {{"cause", 4, 1}, {"stam", 0, 1}, {"", 0, 120}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.change);
    const int32_t ravu = MakeRavu(400, 300, 1, "obj_player2");
    game.SetInstanceVar(ravu, "stam", 1000.0);
    game.SetInstanceVar(ravu, "maxstam", 1000.0);
    game.CallScript("scr_swordcounter", {}, ravu);
    game.SetInstanceVar(ravu, "delay", 1000.0);
    const int32_t hitbox = game.Instances("obj_counter")[0];
    game.SetInstanceVar(hitbox, "life",
                        500.0);  // a later life does not move the limit
    if (*c.change) game.SetInstanceVar(ravu, c.change, c.value);
    int steps = 0;
    while (!game.Instances("obj_counter").empty() && steps < 200) {
      Step();
      ++steps;
    }
    EXPECT_EQ(steps, c.steps);
    Remove({"obj_player2"});
  }
}

TEST_F(RavuKitTest, TheSpecialWhirlsThenSpendsTheSpecialAndLaunchesTheWaveOnceAtTen) {
  game.SetGlobal("gunlvl", 3.0);
  const int32_t ravu = MakeRavu(400, 300, 2);
  game.SetInstanceVar(ravu, "grenades", 2.0);
  game.SetInstanceVar(ravu, "stam", 0.0);
  game.SetInstanceVar(ravu, "cooldown", -1.0);
  game.SetInstanceVar(ravu, "direction", 180.0);
  FrameInput input;
  input.keysDown = {kRavuSpecialKey};
  ASSERT_TRUE(game.SetInput(input));
  Step();
  game.CallScript("scr_swordfighter_stab", {}, ravu);
  EXPECT_EQ(Var(ravu, "spcountdown"), 120);
  EXPECT_EQ(Var(ravu, "cause"), 2);
  EXPECT_EQ(Var(ravu, "delay"), 120);
  EXPECT_EQ(Var(ravu, "cooldown"), 120);
  EXPECT_EQ(Var(ravu, "sprite_index"), 435);
  EXPECT_EQ(Var(ravu, "image_index"), 2);
  EXPECT_EQ(Var(ravu, "grenades"), 2);  // not spent yet
  int whirls = 0, waves = 0, waveAt = -1;
  for (int call = 0; call < 61; ++call) {
    const double countdown = Var(ravu, "spcountdown");
    const size_t counters = game.Instances("obj_counter").size();
    const size_t fires = game.Instances("obj_molitov_fire").size();
    const size_t before = game.Instances("obj_empwave").size();
    game.CallScript("scr_sward_special", {}, ravu);
    EXPECT_EQ(Var(ravu, "spcountdown"), countdown - 2);
    const size_t newCounters = game.Instances("obj_counter").size() - counters;
    if (call == 0) { EXPECT_EQ(newCounters, 0u); }  // the first call makes no whirl
    if (newCounters) {
      ++whirls;
      EXPECT_EQ(game.Instances("obj_molitov_fire").size() - fires, 5u);
      const int32_t hitbox = game.Instances("obj_counter").back();
      EXPECT_NEAR(Var(hitbox, "image_xscale"), 4, 1e-6);
      EXPECT_EQ(Var(hitbox, "damage"), 0.5);
    }
    if (game.Instances("obj_empwave").size() != before) {
      ++waves;
      waveAt = int(countdown);
    }
    if (countdown <= 60 && countdown >= 44 && int(countdown) % 4 == 0) {
      EXPECT_EQ(Var(ravu, "sprite_index"), 456);
      EXPECT_EQ(Var(ravu, "image_index"), (60 - countdown) / 4);
    }
  }
  EXPECT_EQ(whirls, 29);
  EXPECT_EQ(waves, 1);
  EXPECT_EQ(waveAt, 10);
  EXPECT_EQ(Var(ravu, "grenades"), 1);
  EXPECT_EQ(Var(ravu, "image_index"), 10);
  const auto wave = game.Instances("obj_empwave");
  ASSERT_EQ(wave.size(), 1u);
  EXPECT_EQ(Var(wave[0], "damage"), 300);
  EXPECT_EQ(Var(wave[0], "image_angle"), 180);  // the wave does not move: only its angle is his facing
  EXPECT_EQ(Var(wave[0], "y"), Var(ravu, "y") + 20);
  const auto fires = game.Instances("obj_molitov_fire");
  ASSERT_EQ(fires.size(), 29u * 5);
  for (int32_t f : fires) {
    EXPECT_GE(Var(f, "speed"), 5);
    EXPECT_LE(Var(f, "speed"), 9);
    EXPECT_EQ(Var(f, "damage"), 0.25);
  }
  EXPECT_EQ(Var(fires[0], "direction"),
            118 * 7.5 - 720);  // the spiral turns with the countdown
  EXPECT_EQ(Var(fires[5], "direction"), 116 * 7.5 - 720);
}

TEST_F(RavuKitTest, ThroughTheStepTheSpecialRunsToItsEndAndFreesHimAfterAHundredAndTwentySteps) {
  const int32_t ravu = MakeRavu(400, 300);
  game.SetInstanceVar(ravu, "grenades", 1.0);
  game.SetInstanceVar(ravu, "stam", 0.0);
  game.SetInstanceVar(ravu, "cooldown", -1.0);
  RavuStep(ravu, {kRavuSpecialKey});
  int steps = 0;
  size_t waves = 0;  // the wave lives 25 steps: the most seen at once
  while (Var(ravu, "delay") > 0 && steps < 200) {
    RavuStep(ravu, {kRavuSpecialKey});  // held: asks again, but nothing runs while locked
    waves = std::max(waves, game.Instances("obj_empwave").size());
    ++steps;
  }
  EXPECT_EQ(steps, 120);
  EXPECT_EQ(Var(ravu, "grenades"), 0);
  EXPECT_EQ(waves, 1u);
  EXPECT_EQ(Var(ravu, "spcountdown"), -2);
}

TEST_F(RavuKitTest, SeveralInputsInOneCallEachActAndTheLastDecidesTheState) {
  struct Case {
    bool keyboard;
    std::vector<int32_t> keys;
    uint32_t buttons;  // player 1's pad: bit 0 face 1, bit 2 face 3, bit 3 face 4
    double grenades;
    size_t slashes, counters;
    double cause, delay;
  } const kCases[] = {
      {true, {kRavuAttackKey, kRavuCounterKey}, 0, 0, 1, 1, 1, 25},  // the swing after the counter
      {true, {kRavuAttackKey, kRavuCounterKey, kRavuSpecialKey}, 0, 1, 1, 1, 2, 120},
      {true, {kRavuSpecialKey}, 0, 0, 0, 0, 0, 0},   // no special stored
      {false, {kRavuAttackKey}, 0, 0, 1, 0, 1, 25},  // the keys count on a gamepad too
      {false, {}, 1u | 4u, 0, 1, 1, 1, 25},
      {false, {}, 8u, 1, 0, 0, 2, 120},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "keyboard " << c.keyboard << " keys " << c.keys.size() << " buttons "
                                    << c.buttons);
    game.SetGlobal("p1keyboard", GameValue::Bool(c.keyboard));
    game.SetGlobal("p1controller", 0.0);
    const int32_t ravu = MakeRavu(400, 300);
    game.SetInstanceVar(ravu, "stam", 50.0);
    game.SetInstanceVar(ravu, "cause", 0.0);
    game.SetInstanceVar(ravu, "grenades", c.grenades);
    FrameInput input;
    for (FrameInput::Pad& pad : input.pads) pad.connected = true;
    ASSERT_TRUE(game.SetInput(input));
    Step();  // nothing down yet, so that this call's inputs are pressed now
    input.keysDown = c.keys;
    input.pads[0].buttons = c.buttons;
    ASSERT_TRUE(game.SetInput(input));
    Step();
    game.CallScript("scr_swordfighter_stab", {}, ravu);
    EXPECT_EQ(game.Instances("obj_sward_hitbox").size(), c.slashes);
    EXPECT_EQ(game.Instances("obj_counter").size(), c.counters);
    EXPECT_EQ(Var(ravu, "cause"), c.cause);
    EXPECT_EQ(Var(ravu, "delay"), c.delay);
    EXPECT_EQ(Var(ravu, "grenades"), c.grenades);  // the special is spent near its end, not here
    Remove({"walltest", "obj_sward_hitbox", "obj_counter"});
  }
}

TEST_F(RavuKitTest, TheStandAloneSpinLocksLongerWithASmallerHitbox) {
  game.SetGlobal("cooldown_bonus", 4.0);
  const int32_t ravu = MakeRavu(400, 300, 3);
  game.SetInstanceVar(ravu, "direction", 90.0);
  game.CallScript("scr_swordspin", {}, ravu);
  const auto made = game.Instances("obj_counter");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Var(made[0], "life"), 106);
  EXPECT_NEAR(Var(made[0], "image_xscale"), 1.5, 1e-6);
  EXPECT_EQ(Var(made[0], "image_angle"), 90);
  EXPECT_EQ(Var(made[0], "playerid"), 3);
  EXPECT_EQ(Var(ravu, "sprite_index"), 359);
  EXPECT_EQ(Var(ravu, "cause"), 3);
  EXPECT_EQ(Var(ravu, "delay"), 106);
  EXPECT_EQ(Var(ravu, "cooldown"), 106);
  EXPECT_EQ(Var(ravu, "change"), 6);
}

TEST_F(RavuKitTest, AHitPlayerFlipsBlinksAndWalksAtTwoThirdsUntilTheDelayRunsOut) {
  const int32_t ravu = MakeRavu(400, 300);
  game.SetInstanceVar(ravu, "cause", 4.0);
  game.SetInstanceVar(ravu, "delay", 3.0);
  game.SetInstanceVar(ravu, "image_xscale", 1.0);
  game.SetInstanceVar(ravu, "image_alpha", 1.0);
  game.SetInstanceVar(ravu, "xnb", 0.0);
  game.SetInstanceVar(ravu, "ynb", 3.0);
  struct Expected {
    double xscale, alpha, x, y;
  } const kSteps[] = {{-1, 0, 401, 302}, {1, 1, 402, 303}, {-1, 1, 403.5, 303}};
  for (const Expected& e : kSteps) {
    RavuStep(ravu, {kRightKey});
    EXPECT_EQ(Var(ravu, "image_xscale"), e.xscale);
    EXPECT_EQ(Var(ravu, "image_alpha"), e.alpha);
    EXPECT_DOUBLE_EQ(Var(ravu, "x"), e.x);
    EXPECT_DOUBLE_EQ(Var(ravu, "y"), e.y);
  }
  EXPECT_EQ(Var(ravu, "ynb"), 0);
}

TEST_F(RavuKitTest, SlotsTwoToFourSwingFromTheirOwnGamepad) {
  game.SetGlobal("p2controller", 1.0);
  game.SetGlobal("p3controller", 2.0);
  game.SetGlobal("p4controller", 3.0);
  struct Case {
    const char* object;
    const char* script;
    int pad;
    double slot;
  } const kCases[] = {{"obj_player2", "scr_swordfighter_2", 1, 2},
                      {"obj_player3", "scr_swordfighter_3", 2, 3},
                      {"obj_player4", "scr_swordfighter_4", 3, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t ravu = MakeRavu(400, 300, c.slot, c.object);
    game.SetInstanceVar(ravu, "cooldown", -1.0);
    FrameInput input;
    for (FrameInput::Pad& pad : input.pads) pad.connected = true;
    input.pads[c.pad].buttons = 1u;  // face button 1 held
    ASSERT_TRUE(game.SetInput(input));
    Step();
    game.CallScript(c.script, {}, ravu);
    const auto made = game.Instances("obj_sward_hitbox");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Var(made[0], "playerid"), c.slot);
    EXPECT_EQ(Var(ravu, "cause"), 1);
    Remove({c.object, "obj_sward_hitbox"});
  }
}

TEST_F(RavuKitTest, TheSwordObjectsPicturesAndLives) {
  EnterBlankRoom();
  // a sword's picture by attack level; other levels leave it
  const int32_t box = game.Create("walltest", 100, 100);
  struct Level {
    double gunlvl, sprite;
  } const kLevels[] = {{1, 451}, {3, 451}, {4, 452}, {7, 453}, {9, 454}, {10, 455}, {11, 455}, {0, 455}, {2.5, 455}};
  for (const Level& l : kLevels) {
    game.SetGlobal("gunlvl", l.gunlvl);
    game.CallScript("scr_sword_sprites", {}, box);
    EXPECT_EQ(Var(box, "sprite_index"), l.sprite) << l.gunlvl;
  }
  // the sword object removes itself as it is made
  game.SetGlobal("gunlvl", 4.0);
  game.Create("obj_sword", 100, 100);
  EXPECT_TRUE(game.Instances("obj_sword").empty());
  // the dash trail: two steps, the gun-level picture from its first step
  const int32_t trail = game.Create("obj_spin", 100, 100);
  game.SetInstanceVar(trail, "life", 2.0);
  game.SetInstanceVar(trail, "sprite_index", 123.0);
  Step();
  EXPECT_EQ(Var(trail, "sprite_index"), 562);
  EXPECT_NEAR(Var(trail, "image_xscale"), 2.6, 1e-6);
  Step();
  EXPECT_TRUE(game.Instances("obj_spin").empty());
  // the free-roam slash: two steps, growing by a seventh a step
  const int32_t slash = game.Create("obj_sword_hitbox", 100, 100);
  game.SetInstanceVar(slash, "life", 2.0);
  EXPECT_NEAR(Var(slash, "image_xscale"), 1.6 / 7, 1e-6);
  Step();
  EXPECT_NEAR(Var(slash, "image_xscale"), 3.2 / 7, 1e-6);
  Step();
  EXPECT_TRUE(game.Instances("obj_sword_hitbox").empty());
}

TEST_F(RavuKitTest, ASwordBeamSwellsAndShrinksInTurnsAndBurstsAtTheEnd) {
  EnterBlankRoom();
  const int32_t beam = game.Create("obj_swordbeam", 300, 300);
  const double inc = Var(beam, "inc");
  EXPECT_GE(inc, 5);
  EXPECT_LE(inc, 45);
  EXPECT_EQ(Var(beam, "f"), inc);
  game.SetInstanceVar(beam, "inc", 5.0);
  game.SetInstanceVar(beam, "f", 5.0);
  game.SetInstanceVar(beam, "life", 12.0);
  Step(5);
  EXPECT_NEAR(Var(beam, "image_xscale"), 1.25, 1e-6);
  EXPECT_EQ(Var(beam, "phase"), 2);
  Step(5);
  EXPECT_NEAR(Var(beam, "image_xscale"), 1, 1e-6);
  EXPECT_EQ(Var(beam, "phase"), 1);
  Step(2);
  EXPECT_TRUE(game.Instances("obj_swordbeam").empty());
  EXPECT_EQ(game.Instances("obj_proj_disperse").size(), 4u);
}

}  // namespace
