// Rur's kit through the driver: the throws by attack level, the bomb and the
// shot with their locks, the dispatch's priorities and the slots' gamepads, the
// step's poses and the shop refill, the healing aura, and the ring, shot and
// health pack with their heals and lifetimes.
#include <map>
#include <set>

#include "tests/game/player_fixture.h"

namespace {

// Stages a Rur, or a few player objects around him, sets the level globals, runs frames and
// scripts, and compares the resulting instance variables with expected numbers. The attack and
// pose tests call a script by hand on an instance made by MakeRur, so one call is one step to
// examine. The ring, shot and pack tests create real game objects in a blank room and let the
// frames run them. Results depend on globals such as gunlvl and cooldown_bonus, which must be set
// before the object or script that reads them runs.
constexpr int32_t kRurThrowKey = 32, kRurBombKey = 17, kRurShotKey = 90;

class RurKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    KitStart(0.0);
    game.SetGlobal("players", 4.0);  // the slot objects of players 2 to 4 stay
    // With medlvl at 0 the healing aura gives nothing, so it cannot blur the health readings; the
    // aura tests raise it themselves.
    game.SetGlobal("medlvl", 0.0);
  }
  // A slot's Rur as its player object's Create leaves the attack variables, on
  // a plain instance.
  int32_t MakeRur(double x, double y, double slot = 1, const char* object = "walltest") {
    const int32_t id = MakePlayer(5, x, y, object);
    for (const char* name : {"cooldown", "regen_cooldown"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "dfdelay", 50.0);
    game.SetInstanceVar(id, "playerid", slot);
    game.SetInstanceVar(id, "player_maxhp", 100.0);
    game.SetInstanceVar(id, "hp", 100.0);
    return id;
  }
  // One frame with the keys held, then one call of the script on the player.
  void RurStep(int32_t id, std::vector<int32_t> keys, const char* script = "scr_medic_1") {
    FrameInput input;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript(script, {}, id);
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
};

TEST_F(RurKitTest, EachAttackLevelThrowsItsPackAndTheThrowHoldsByTheCooldownUpgrade) {
  // Lifetimes rise in tiers, with levels 4 to 6 sharing 45, while speed falls from 8 to 6 at level
  // 9. The delay fits a cut of 2.5 per point of cooldown_bonus: 50 - 6 * 2.5 = 35.
  struct Case {
    double gunlvl, bonus, speed, life, delay;
  } const kCases[] = {
      {1, 0, 8, 30, 50}, {4, 0, 8, 45, 50}, {5, 0, 8, 45, 50},  {6, 6, 8, 45, 35},
      {8, 0, 8, 55, 50}, {9, 0, 6, 60, 50}, {10, 6, 6, 80, 35},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "gunlvl " << c.gunlvl << " cooldown_bonus " << c.bonus);
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("cooldown_bonus", c.bonus);
    // Slot 3 is run through slot one's script, which shows that the pack takes its owner from the
    // player's playerid and not from the script's number.
    const int32_t rur = MakeRur(400, 300, 3);
    game.SetInstanceVar(rur, "direction", 90.0);
    RurStep(rur, {kRurThrowKey, kRurBombKey, kRurShotKey});  // the throw blocks the bomb and the shot
    const auto packs = game.Instances("obj_healthpack");
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_TRUE(game.Instances("obj_heal_shot").empty());
    const int32_t pack = packs[0];
    EXPECT_EQ(Var(rur, "i"), pack);
    EXPECT_EQ(Var(pack, "speed"), c.speed);
    EXPECT_EQ(Var(pack, "life"), c.life);
    EXPECT_NEAR(Var(pack, "image_xscale"), 0.6,
                1e-6);  // not the 2/7 of its own start
    EXPECT_NEAR(Var(pack, "image_yscale"), 0.6, 1e-6);
    EXPECT_EQ(Var(pack, "direction"), 90);
    EXPECT_EQ(Var(pack, "image_angle"), 90);
    EXPECT_EQ(Var(pack, "playerid"), 3);
    EXPECT_EQ(Var(pack, "sprite_index"), 165);
    EXPECT_EQ(Var(rur, "cause"), 2);
    EXPECT_EQ(Var(rur, "delay"), c.delay);
    RurStep(rur, {kRurThrowKey});  // held in the throw pose
    EXPECT_EQ(Var(rur, "sprite_index"), 411);
    EXPECT_NEAR(Var(rur, "image_speed"), 0.1, 1e-6);
    EXPECT_EQ(game.Instances("obj_healthpack").size(), 1u);
    Remove({"walltest", "obj_healthpack"});
  }
}

TEST_F(RurKitTest, TheBombNeedsAStoredSpecialAndAReloadedRingAndTheShotFollowsIt) {
  // cause starts at 1 and delay at 0, so a row that ends with 1, 0 and cooldown 0 means no attack
  // was made. When bomb and shot fall in one call, the shot overwrites the bomb's cause 2 and
  // delay 60 with 1 and 40. Both locks lose 5 per point of cooldown_bonus: at 6 the bomb's 60
  // becomes 30, the shot's 40 becomes 10 and its cooldown of 100 becomes 70.
  struct Case {
    double grenades, abilitycooldown, bonus;
    std::vector<int32_t> keys;
    size_t rings, shots;
    double grenadesAfter, cause, delay, cooldown;
  } const kCases[] = {
      {1, 0, 0, {kRurBombKey}, 1, 0, 0, 2, 60, 0},
      {1, 0.000005, 6, {kRurBombKey}, 1, 0, 0, 2, 30, 0},  // within the
                                                           // tolerance of 0
      {1, 1, 0, {kRurBombKey}, 0, 0, 1, 1, 0, 0},          // not reloaded: nothing, no
                                                           // special spent
      {0, 0, 0, {kRurBombKey}, 0, 0, 0, 1, 0, 0},
      {1, 0, 0, {kRurBombKey, kRurShotKey}, 1, 1, 0, 1, 40, 100},  // the shot's lock is the last
      {1, 0, 6, {kRurShotKey}, 0, 1, 1, 1, 10, 70},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "grenades " << c.grenades << " abilitycooldown " << c.abilitycooldown << " keys "
                                    << c.keys.size());
    game.SetGlobal("cooldown_bonus", c.bonus);
    const int32_t rur = MakeRur(400, 300, 2);
    game.SetInstanceVar(rur, "grenades", c.grenades);
    game.SetInstanceVar(rur, "abilitycooldown", c.abilitycooldown);
    game.SetInstanceVar(rur, "cause", 1.0);
    game.SetInstanceVar(rur, "delay", 0.0);
    FrameInput input;
    input.keysDown = c.keys;
    ASSERT_TRUE(game.SetInput(input));
    Step();
    game.CallScript("scr_medic_shoot", {}, rur);
    const auto rings = game.Instances("obj_healring");
    ASSERT_EQ(rings.size(), c.rings);
    EXPECT_EQ(game.Instances("obj_heal_shot").size(), c.shots);
    EXPECT_EQ(Var(rur, "grenades"), c.grenadesAfter);
    EXPECT_EQ(Var(rur, "cause"), c.cause);
    EXPECT_EQ(Var(rur, "delay"), c.delay);
    EXPECT_EQ(Var(rur, "cooldown"), c.cooldown);
    EXPECT_DOUBLE_EQ(Var(rur, "abilitycooldown"), c.rings ? 240 : c.abilitycooldown);
    for (int32_t ring : rings) {  // the ring keeps its own start but for the owner
      EXPECT_EQ(Var(ring, "playerid"), 2);
      EXPECT_EQ(Var(ring, "heal"), 40);
      EXPECT_NEAR(Var(ring, "image_xscale"), 0.05, 1e-6);
    }
    Remove({"walltest", "obj_healring", "obj_heal_shot"});
  }
}

// Zero grenades stop the bomb in scr_medic_shoot; here scr_medicbomb is called directly, so what
// counts is abilitycooldown. The 7 and 4 set below differ from the 60 and 2 that go with a laid
// ring, so a refused call that still touched them would show.
TEST_F(RurKitTest, TheBombScriptAloneTestsOnlyTheReload) {
  const int32_t rur = MakeRur(400, 300);
  game.SetInstanceVar(rur, "abilitycooldown", 1.0);
  game.SetInstanceVar(rur, "delay", 7.0);
  game.SetInstanceVar(rur, "cause", 4.0);
  game.CallScript("scr_medicbomb", {}, rur);
  EXPECT_TRUE(game.Instances("obj_healring").empty());
  EXPECT_EQ(Var(rur, "abilitycooldown"), 1);
  EXPECT_EQ(Var(rur, "delay"), 7);
  EXPECT_EQ(Var(rur, "cause"), 4);
  game.SetInstanceVar(rur, "abilitycooldown", 0.000005);
  game.CallScript("scr_medicbomb", {}, rur);
  EXPECT_EQ(game.Instances("obj_healring").size(), 1u);
  EXPECT_EQ(Var(rur, "delay"), 60);
}

TEST_F(RurKitTest, SlotsTwoToFourThrowFromTheirOwnGamepadOnly) {
  game.SetGlobal("p2controller", 1.0);
  game.SetGlobal("p3controller", 2.0);
  game.SetGlobal("p4controller", 3.0);
  struct Case {
    const char* object;
    const char* script;
    int pad;
    double slot;
  } const kCases[] = {
      {"obj_player2", "scr_medic_2", 1, 2}, {"obj_player3", "scr_medic_3", 2, 3}, {"obj_player4", "scr_medic_4", 3, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t rur = MakeRur(400, 300, c.slot, c.object);
    FrameInput input;
    for (FrameInput::Pad& pad : input.pads) pad.connected = true;
    // The next pad along, wrapping from the last to the first: slot 4 on pad 3 gets a press on pad
    // 0. All pads are connected, so the press is a real one that this slot has to ignore.
    input.pads[(c.pad + 1) % 4].buttons = 1u;  // another slot's pad
    ASSERT_TRUE(game.SetInput(input));
    Step();
    game.CallScript(c.script, {}, rur);
    EXPECT_TRUE(game.Instances("obj_healthpack").empty());
    input.pads[(c.pad + 1) % 4].buttons = 0;
    input.pads[c.pad].buttons = 1u;  // face button 1 held
    ASSERT_TRUE(game.SetInput(input));
    Step();
    game.CallScript(c.script, {}, rur);
    const auto packs = game.Instances("obj_healthpack");
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(Var(packs[0], "playerid"), c.slot);
    EXPECT_EQ(Var(rur, "delay"), 50);
    Remove({c.object, "obj_healthpack"});
  }
}

TEST_F(RurKitTest, TheStepPosesHitsDashesAndTheShopRefill) {
  // locked by a shot facing down: the down shot pose, no facing change
  int32_t rur = MakeRur(400, 300);
  game.SetInstanceVar(rur, "direction", 270.0);
  game.SetInstanceVar(rur, "image_xscale", 1.0);
  game.SetInstanceVar(rur, "cause", 1.0);
  game.SetInstanceVar(rur, "delay", 5.0);
  // The right key is held during the lock, so an unchanged x and image_xscale show that neither
  // walking nor turning gets through.
  RurStep(rur, {kRightKey});
  EXPECT_EQ(Var(rur, "sprite_index"), 408);
  EXPECT_EQ(Var(rur, "x"), 400);
  EXPECT_EQ(Var(rur, "image_xscale"), 1);
  // hurt: blinking and knocked back while delay is at least 1
  game.SetInstanceVar(rur, "cause", 4.0);
  game.SetInstanceVar(rur, "delay", 3.0);
  game.SetInstanceVar(rur, "image_alpha", 1.0);
  game.SetInstanceVar(rur, "xnb", 5.0);
  game.SetInstanceVar(rur, "ynb", 0.0);
  // The push of 5 fits a loss of 1 before each move: 400 + 4 = 404, then + 3 = 407. On the third
  // step the lock ends and the rest of the push is dropped, which is why x stays at 407 and xnb
  // reads 0.
  const double alphas[] = {0, 1, 1};  // the third step frees him: alpha back to 1, no push
  const double xs[] = {404, 407, 407};
  for (int n = 0; n < 3; ++n) {
    RurStep(rur, {});
    EXPECT_EQ(Var(rur, "image_alpha"), alphas[n]) << n;
    EXPECT_EQ(Var(rur, "x"), xs[n]) << n;
  }
  EXPECT_EQ(Var(rur, "xnb"), 0);
  // free and walking right: the walking sprite at spd / 1.6, facing right
  RurStep(rur, {kRightKey});
  EXPECT_EQ(Var(rur, "sprite_index"), 411);
  EXPECT_NEAR(Var(rur, "image_speed"), 1.75 / 1.6, 1e-6);
  EXPECT_EQ(Var(rur, "image_xscale"), -1);
  RurStep(rur, {});  // standing: frozen, facing kept
  EXPECT_EQ(Var(rur, "sprite_index"), 407);
  EXPECT_EQ(Var(rur, "image_speed"), 0);
  EXPECT_EQ(Var(rur, "image_xscale"), -1);
  // dashing: no sprite and no attack even with the cooldown run out
  game.SetInstanceVar(rur, "dashtime", 5.0);
  // A marker sprite that the step would replace if it still chose a pose during the dash.
  game.SetInstanceVar(rur, "sprite_index", 62.0);
  RurStep(rur, {kRurThrowKey});
  EXPECT_EQ(Var(rur, "sprite_index"), 62);
  EXPECT_TRUE(game.Instances("obj_healthpack").empty());
  Remove({"walltest"});

  // in the shop every class step refills the health, locked or free
  Enter("rm_shop");
  for (const char* script : {"scr_medic_1", "scr_medic_2", "scr_medic_3", "scr_medic_4", "scr_swordfighter_1",
                             "scr_swordfighter_2", "scr_swordfighter_3", "scr_swordfighter_4"}) {
    for (double delay : {0.0, 30.0}) {
      SCOPED_TRACE(testing::Message() << script << " delay " << delay);
      rur = MakeRur(400, 300);
      // 80 differs from the 100 that MakeRur gives, so a refill to 80 has to come from
      // player_maxhp and not from a fixed number.
      game.SetInstanceVar(rur, "player_maxhp", 80.0);
      game.SetInstanceVar(rur, "hp", 3.0);
      game.SetInstanceVar(rur, "delay", delay);
      game.SetInstanceVar(rur, "cause", 0.0);
      RurStep(rur, {}, script);
      EXPECT_EQ(Var(rur, "hp"), 80);
      Remove({"walltest"});
    }
  }
}

// ---- the aura
// ---------------------------------------------------------------------------------

class RurAuraTest : public RurKitTest {
 protected:
  // A player of the slot's object whose box starts `gap` pixels right of the
  // box of `left`.
  int32_t BesideOf(const char* object, int32_t left, double gap) {
    // offset is the distance from the origin to the left edge of the box, so the box and not the
    // origin lands at the gap. With an offset of 10, a right edge at 215 and a gap of 25, x
    // becomes 250 and the box starts at 240.
    const int32_t id = game.Create(object, 0, 300);
    const double offset = Var(id, "x") - Var(id, "bbox_left");
    game.SetInstanceVar(id, "x", Var(left, "bbox_right") + gap + offset);
    game.SetInstanceVar(id, "hp", 50.0);
    return id;
  }
  // No frame runs between the two readings, so the difference is the gain from this one script
  // call, free of regeneration or movement.
  double Aura(int32_t id) {
    const double before = Var(id, "hp");
    game.CallScript("scr_checkforMed", {}, id);
    return Var(id, "hp") - before;
  }
};

TEST_F(RurAuraTest, ARurHealsPlayersWithinTwentyFivePixelsButNeverHimself) {
  game.SetGlobal("medlvl", 3.0);
  game.SetGlobal("p1char", 5.0);
  const int32_t rur = game.Create("obj_player", 200, 300);
  game.SetInstanceVar(rur, "hp", 50.0);
  // At medlvl 3 the gain is 0.03 a call, 0.01 per level. The limit of 25 pixels is inclusive: 25
  // heals and 25.5 does not.
  struct Case {
    double gap, gained;
  } const kCases[] = {{0, 0.03}, {25, 0.03}, {25.5, 0}, {40, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gap);
    const int32_t p = BesideOf("obj_player2", rur, c.gap);
    EXPECT_NEAR(game.CallAs(p, "distance_to_object", {101.0}).AsReal(), c.gap, 1e-9);
    EXPECT_NEAR(Aura(p), c.gained, 1e-12);
    EXPECT_EQ(Aura(rur), 0);
    // The false leaves out the Destroy event, so the player goes without what that event would do,
    // and the next case finds just one neighbour.
    game.Call("instance_destroy", {double(p), GameValue::Bool(false)});
  }
  game.SetGlobal("medlvl", 0.0);  // no perk: nothing
  EXPECT_EQ(Aura(BesideOf("obj_player2", rur, 0)), 0);
}

TEST_F(RurAuraTest, TwoRursHealEachOtherAndAPlayerBesideBothGainsTwice) {
  game.SetGlobal("medlvl", 2.0);
  game.SetGlobal("p1char", 5.0);
  game.SetGlobal("p2char", 5.0);
  const int32_t one = game.Create("obj_player", 200, 300);
  const int32_t two = BesideOf("obj_player2", one, 5);
  const int32_t three = game.Create("obj_player3", 0, 300);
  // Placed midway between the two Rurs and 10 pixels lower, within reach of both: 2 * 0.02 = 0.04.
  // When p2char stops being 5, one source is left and the gain halves.
  game.SetInstanceVar(three, "x", (Var(one, "x") + Var(two, "x")) / 2);
  game.SetInstanceVar(three, "y", 310.0);
  EXPECT_NEAR(Aura(one), 0.02, 1e-12);
  EXPECT_NEAR(Aura(two), 0.02, 1e-12);
  EXPECT_NEAR(Aura(three), 0.04, 1e-12);
  game.SetGlobal("p2char", 1.0);  // the class globals decide, not the objects
  EXPECT_NEAR(Aura(three), 0.02, 1e-12);
}

// ---- the ring, the shot and the pack
// ----------------------------------------------------------

TEST_F(RurKitTest, APlayerInARingForItsWholeLifeGainsTenPulsesAndNothingBetween) {
  EnterBlankRoom();
  game.SetGlobal("p1char", 0.0);  // no class step: no cap on the health
  // The rows fit a heal of 40 per level and a maxsize of 1.5 plus 0.15 per level: 1.65 at level 1
  // and 3 at level 10.
  struct Case {
    double gunlvl, heal, maxsize;
  } const kCases[] = {{1, 40, 1.65}, {10, 400, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gunlvl);
    game.SetGlobal("gunlvl", c.gunlvl);
    const int32_t p = game.Create("obj_player", 640, 300);
    game.SetInstanceVar(p, "player_maxhp", 100.0);
    game.SetInstanceVar(p, "hp", 100.0);
    const int32_t ring = game.Create("obj_healring", 640, 300);
    EXPECT_EQ(Var(ring, "heal"), c.heal);
    EXPECT_DOUBLE_EQ(Var(ring, "maxsize"), c.maxsize);
    std::vector<int> pulses;
    int steps = 0;
    // The bound of 1000 ends the loop if the ring never goes. Health is compared around every
    // single step, so a heal outside a pulse would be recorded too and break the count.
    while (game.Call("instance_exists", {double(ring)}).AsReal() != 0 && steps < 1000) {
      const double before = Var(p, "hp");
      Step();
      ++steps;
      if (Var(p, "hp") != before) {
        EXPECT_EQ(Var(p, "hp") - before, c.heal) << steps;
        pulses.push_back(steps);
      }
    }
    EXPECT_EQ(steps, 676);
    ASSERT_EQ(pulses.size(), 10u);
    // Pulses fall at 47, 107 and so on to 587. The ring lives until 676, so step 647 passes
    // without an eleventh.
    for (size_t n = 0; n < pulses.size(); ++n) EXPECT_EQ(pulses[n], 47 + 60 * int(n));
    EXPECT_EQ(Var(p, "hp"), 100 + 10 * c.heal);
    game.Call("instance_destroy", {double(p), GameValue::Bool(false)});
  }
}

TEST_F(RurKitTest, ARingLaidInRursStepHealsHimTenTimesAndNotWhileItIsLaid) {
  EnterBlankRoom();
  game.SetGlobal("p1char", 5.0);
  game.SetGlobal("regenlvl", -1.0);  // regeneration at level 0: only the ring heals
  const int32_t rur = game.Create("obj_player", 640, 300);
  // A maximum far above the final 500 keeps the class step's cap from hiding a pulse.
  game.SetInstanceVar(rur, "player_maxhp", 100000.0);
  game.SetInstanceVar(rur, "hp", 100.0);
  game.SetInstanceVar(rur, "grenades", 1.0);
  game.SetInstanceVar(rur, "abilitycooldown", 0.0);
  FrameInput input;
  input.keysDown = {kRurBombKey};
  ASSERT_TRUE(game.SetInput(input));
  Step();
  ASSERT_TRUE(game.SetInput(FrameInput()));
  const auto rings = game.Instances("obj_healring");
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(Var(rur, "hp"), 100);  // no collision shape until its first pulse
  EXPECT_EQ(Var(rur, "grenades"), 0);
  std::vector<int> pulses;
  for (int step = 1; step <= 700; ++step) {
    const double before = Var(rur, "hp");
    Step();
    if (Var(rur, "hp") != before) pulses.push_back(step);
  }
  EXPECT_TRUE(game.Instances("obj_healring").empty());
  ASSERT_EQ(pulses.size(), 10u);
  EXPECT_EQ(pulses[0], 47);
  EXPECT_EQ(Var(rur, "hp"), 100 + 10 * 40);
}

TEST_F(RurKitTest, AHealShotAtTheTopLevelCostsAnEnemy1875AndHealsAPlayer375) {
  EnterBlankRoom();
  game.SetGlobal("gunlvl", 10.0);
  game.SetGlobal("p1char", 5.0);
  const int32_t rur = game.Create("obj_player", 400, 300);
  game.SetInstanceVar(rur, "player_maxhp", 1000.0);
  game.SetInstanceVar(rur, "hp", 10.0);
  game.SetInstanceVar(rur, "direction", 0.0);
  game.SetInstanceVar(rur, "healcd", 0.0);
  game.SetInstanceVar(rur, "regen_cooldown",
                      100.0);  // no regeneration in the step
  // The shot starts from Rur at 400 and ends its first step at 424, with the enemy at 430 near
  // enough to be touched in the same step.
  const int32_t enemy = game.Create("obj_enemy", 430, 300);
  game.SetInstanceVar(enemy, "hp", 5000.0);
  FrameInput input;
  input.keysDown = {kRurShotKey};
  ASSERT_TRUE(game.SetInput(input));
  Step();  // made in Rur's step, it moves 24 pixels and touches both before it
           // ends
  const auto shots = game.Instances("obj_heal_shot");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(Var(shots[0], "heal"), 375);
  EXPECT_EQ(Var(shots[0], "x"), 424);
  // The enemy loses five times the heal, 375 * 5 = 1875, and the poison takes 12 / 40 = 0.3 more,
  // leaving 3124.7.
  EXPECT_NEAR(Var(enemy, "hp"), 5000 - 1875 - 0.3,
              1e-9);  // and the poison's first tick, (2 + 10) / 40
  EXPECT_EQ(Var(rur, "hp"),
            10 + 375);  // his own shape reaches it; the lock keeps the cap off
  Step();
  EXPECT_TRUE(game.Instances("obj_heal_shot").empty());
}

TEST_F(RurKitTest, APackStartsFromTheLevelsFadesFromLifeTwentyAndIsGoneTwentyStepsLater) {
  EnterBlankRoom();
  // Created directly, a pack shows what its own Create gives, before a throw replaces life and
  // scale. The rows fit a damage of 2 plus 3 per gunlvl, a heal of three quarters of it (5 gives
  // 3.75, 32 gives 24) and a pierce of 3 plus 3 per penlvl.
  struct Case {
    double gunlvl, penlvl, damage, heal, pierce;
  } const kCases[] = {{1, 1, 5, 3.75, 6}, {10, 0, 32, 24, 3}};
  for (const Case& c : kCases) {
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("penlvl", c.penlvl);
    const int32_t pack = game.Create("obj_healthpack", 300, 300);
    EXPECT_EQ(Var(pack, "damage"), c.damage);
    EXPECT_EQ(Var(pack, "heal"), c.heal);
    EXPECT_EQ(Var(pack, "pierce"), c.pierce);
    EXPECT_EQ(Var(pack, "life"), 60);
    EXPECT_EQ(Var(pack, "depth"), -2000);
    EXPECT_NEAR(Var(pack, "image_xscale"), 2.0 / 7, 1e-6);
    game.Call("instance_destroy", {double(pack), GameValue::Bool(false)});
  }
  const int32_t pack = game.Create("obj_healthpack", 300, 300);
  game.SetInstanceVar(pack, "life", 30.0);  // a level-one throw
  Step(9);
  EXPECT_EQ(Var(pack, "life"), 21);
  EXPECT_EQ(Var(pack, "image_alpha"), 1);
  Step();
  EXPECT_EQ(Var(pack, "life"), 20);
  EXPECT_NEAR(Var(pack, "image_alpha"), 0.95, 1e-6);
  // The fade takes 0.05 a step from life 20 on: 19 more steps bring alpha from 0.95 to 0 with life
  // at 1. The pack is then invisible but still there, and the next step removes it.
  Step(19);
  EXPECT_NEAR(Var(pack, "image_alpha"), 0, 1e-6);
  EXPECT_EQ(game.Instances("obj_healthpack").size(), 1u);
  Step();
  EXPECT_TRUE(game.Instances("obj_healthpack").empty());
}

TEST_F(RurKitTest, ARurThrowingForTwoThousandStepsLeavesNoPackPastItsLife) {
  EnterBlankRoom();
  game.SetGlobal("p1char", 5.0);
  game.SetGlobal("gunlvl", 10.0);
  game.SetGlobal("cooldown_bonus", 6.0);
  game.Create("obj_player", 640, 360);
  FrameInput input;
  input.keysDown = {kRurThrowKey};
  ASSERT_TRUE(game.SetInput(input));
  std::map<int32_t, int> born;
  size_t most = 0;
  for (int frame = 0; frame < 2000; ++frame) {
    Step();
    const auto packs = game.Instances("obj_healthpack");
    most = std::max(most, packs.size());
    for (int32_t pack : packs) {
      // emplace keeps an entry that already exists, so born holds the frame in which a pack was
      // first seen, and frame - born is its age.
      born.emplace(pack, frame);
      EXPECT_LE(frame - born[pack], 80) << pack;  // none outlives the life of 80 it was thrown with
    }
  }
  // A lock of 35 plus the throwing step makes 36; 2000 / 36 is 55 in whole numbers.
  EXPECT_GE(born.size(), 2000u / 36);  // one throw every 36 steps
  // Packs aged 0, 36 and 72 can be alive together; a fourth would be 108 steps old, beyond the
  // life of 80.
  EXPECT_LE(most, 3u);
}

}  // namespace
