// The player objects through the driver: knockback, regeneration and the special charge, the
// hits of enemy attacks and of other players' attacks, heals and the play-area bounds, the End
// Step's numbers, level-ups and sandbox, the revive pause and the player parent's drawing.
#include <cmath>

#include "tests/game/game_fixture.h"

// Runs the real player objects through whole frames and checks what their events do: hits, heals,
// death, revival, held items, drawing and developer keys. A test usually makes a player and a
// partner on the same spot with Player and Partner, overrides the variables that matter, calls
// Step so the driver runs the events, and reads the result back from the instance or the globals.
// Both helpers create outside a frame, so a partner goes through its own Step before it first
// collides, and short-lived ones get a longer life. Cases share one room, so each loop clears away
// what it made, with Destroy where events may run and with Remove where they must not.
class PlayerObjectsTest : public RoundLoopTest {
 protected:
  // The blank room keeps the boot room's own instances from colliding with the players or adding
  // to the counted draws.
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
  }
  // A player of the object at (x, y) with the given health and maximum.
  int32_t Player(const char* object, double x, double y, double hp = 100, double maxhp = 100) {
    const int32_t id = game.Create(object, x, y);
    game.SetInstanceVar(id, "player_maxhp", maxhp);
    game.SetInstanceVar(id, "hp", hp);
    // A negative sprite_index means the object has no sprite and so no mask to collide with. An
    // object that has one keeps it.
    if (game.InstanceVar(id, "sprite_index").AsReal() < 0) game.SetInstanceVar(id, "sprite_index", 123.0);
    return id;
  }
  // An attack or heal instance; objects drawn without a sprite get a 32 x 32 box to collide with.
  int32_t Partner(const char* object, double x, double y, std::vector<std::pair<const char*, GameValue>> vars = {}) {
    const int32_t id = game.Create(object, x, y);
    if (game.InstanceVar(id, "sprite_index").AsReal() < 0) game.SetInstanceVar(id, "sprite_index", 62.0);
    for (auto& [name, value] : vars) game.SetInstanceVar(id, name, value);
    return id;
  }
  // A sword object as the collision events meet it: its own Create removes it at once, so a box is
  // changed into one without running that event (and with no target, so its Step does nothing).
  int32_t UnmadeSword(double x, double y) {
    const int32_t id = Partner("walltest", x, y);
    // The false argument makes the change run no events, which is what keeps the sword's Create
    // from running.
    game.CallAs(id, "instance_change", {double(ObjectIndex("obj_sword")), GameValue::Bool(false)});
    game.SetInstanceVar(id, "target", -4.0);
    return id;
  }
  // ASSERT_TRUE leaves only this helper. After a failed step the test itself goes on, already
  // marked as failed and with the driver's error printed.
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // Destroying as the instance itself runs its Destroy event, so a player may leave a body or a
  // death timer behind; tests that count those have to clear them.
  void Destroy(int32_t id) { game.CallAs(id, "instance_destroy"); }
  // Out of everyone's way without dying (an enemy's Destroy hands out its rewards).
  void Remove(int32_t id) { game.CallAs(id, "instance_deactivate_object", {game.InstanceVar(id, "id")}); }
};

namespace {

// ---- knockback ----------------------------------------------------------------------------------

TEST_F(PlayerObjectsTest, KnockbackFadesByOneClampsAtEightAndStopsShortOfSolids) {
  // Each call first holds the speed within 8, then takes one off and moves by the rest: 12 becomes
  // 8, then 7. The look ahead is three times the move: -4 moves 3 and looks 9 ahead, inside the
  // gap of 10, while -5 would move 4 and looks 12 ahead. A fractional start never reaches 0: 2.5
  // ends on a steady -0.5.
  struct Case {
    double xnb;
    double solidGap;  // pixels between the player's left edge and a solid's right edge (0: none)
    std::vector<double> moves;
  } const kCases[] = {
      {5, 0, {4, 3, 2, 1, 0, 0}},
      {12, 0, {7, 6}},
      {-8, 0, {-7}},
      {-4, 10, {-3}},  // looks 9 pixels ahead: free
      {-5, 10, {0}},   // looks 12 pixels ahead: blocked for this step
      {2.5, 0, {1.5, 0.5, -0.5, -0.5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.xnb);
    const int32_t id = game.Create("obj_player", 640, 300);
    game.SetInstanceVar(id, "xnb", c.xnb);
    game.SetInstanceVar(id, "ynb", 0.0);
    int32_t solid = -1;
    if (c.solidGap > 0) {
      const double left = game.InstanceVar(id, "bbox_left").AsReal();
      // Half the solid's width is taken off as well, so that its right edge, not its centre, lies
      // solidGap pixels from the player.
      solid = game.Create("obj_solid", left - c.solidGap - 16, 300);  // 32 wide, origin 16
    }
    // The moves follow one another on the same instance, each starting from the speed the call
    // before it left.
    for (double move : c.moves) {
      const double before = game.InstanceVar(id, "x").AsReal();
      game.CallScript("scr_knockback", {}, id);
      EXPECT_DOUBLE_EQ(game.InstanceVar(id, "x").AsReal() - before, move);
      EXPECT_EQ(game.InstanceVar(id, "y").AsReal(), 300);
    }
    if (solid >= 0) Destroy(solid);
    Destroy(id);
  }
}

TEST_F(PlayerObjectsTest, KnockbackBlockedOnOneAxisStillSlidesOnTheOther) {
  const int32_t id = game.Create("obj_player", 640, 300);
  const double right = game.InstanceVar(id, "bbox_right").AsReal();
  // 6 fades to 5 and looks 15 pixels ahead, past the gap of 10, so x is blocked. Nothing is in the
  // way of y, which moves its 5. The blocked speed fades all the same and is not reset to 0.
  game.Create("obj_solid", right + 10 + 16, 300);
  game.SetInstanceVar(id, "xnb", 6.0);
  game.SetInstanceVar(id, "ynb", 6.0);
  game.CallScript("scr_knockback", {}, id);
  EXPECT_EQ(game.InstanceVar(id, "x").AsReal(), 640);
  EXPECT_EQ(game.InstanceVar(id, "y").AsReal(), 305);
  EXPECT_EQ(game.InstanceVar(id, "xnb").AsReal(), 5);
}

// ---- regeneration and the special charge ----------------------------------------------------------

TEST_F(PlayerObjectsTest, RegenerationTicksEveryThreeHundredStepsUpToTheMaximum) {
  // A cooldown of 1 runs out in this call, so the tick comes at once and the wait starts again at
  // 300. With a maximum of 10 and level 2 a tick gives 0.4, so 9.9 is held at 10. At level 0 the
  // cooldown still restarts but no health is added.
  struct Case {
    double maxhp, level, hp, cooldown;
    double hpAfter, cooldownAfter;
  } const kCases[] = {
      {10, 2, 5, 1, 5.4, 300},      {10, 2, 9.9, 1, 10, 300},
      {10, 2, 5, 250 + 60, 5, 300},  // a hit's 60 on top of 250: capped, not 249
      {10, 2, 5, 5, 5, 4},          {10, 0, 5, 1, 5, 300},
  };
  // One player serves all the cases, because each case sets the three variables the test depends
  // on again.
  const int32_t id = game.Create("obj_player", 640, 300);
  for (const Case& c : kCases) {
    game.SetInstanceVar(id, "player_maxhp", c.maxhp);
    game.SetInstanceVar(id, "hp", c.hp);
    game.SetInstanceVar(id, "regen_cooldown", c.cooldown);
    game.CallScript("scr_regen", {c.level}, id);
    EXPECT_NEAR(Var(id, "hp"), c.hpAfter, 1e-9) << c.hp << " " << c.cooldown;
    EXPECT_EQ(Var(id, "regen_cooldown"), c.cooldownAfter) << c.hp << " " << c.cooldown;
  }
}

TEST_F(PlayerObjectsTest, AnEmptyShieldWaitsTwiceAsLongForItsFirstTick) {
  const int32_t id = game.Create("obj_player", 640, 300);
  game.SetInstanceVar(id, "shieldhpmax", 15.0);
  game.SetInstanceVar(id, "shieldhp", 0.0);
  game.SetInstanceVar(id, "shieldRegenCoolDown", 600.0);
  int firstTick = 0;
  // The loop stops at the first tick. If none comes within 1300 steps, firstTick stays 0 and the
  // check below fails.
  for (int step = 1; step <= 1300 && !firstTick; ++step) {
    game.CallScript("scr_regenShield", {1.0}, id);
    if (Var(id, "shieldhp") > 0) firstTick = step;
  }
  // From a cooldown of 600 the empty shield needs 1200 calls, so the count runs at half speed
  // while nothing is left.
  EXPECT_EQ(firstTick, 1200);
  EXPECT_NEAR(Var(id, "shieldhp"), 0.075, 1e-12);
  // A shield that is no longer empty waits far less: these 20 calls hold exactly one more tick of
  // 0.075, which is 0.5 % of 15.
  for (int step = 0; step < 20; ++step) game.CallScript("scr_regenShield", {1.0}, id);
  EXPECT_NEAR(Var(id, "shieldhp"), 0.15, 1e-12);
}

// The price follows the charges held before buying: with one grenade it is 90, so 100 essence
// leaves 10; with two it is 130, so 10 buys nothing. Reaching the limit empties the rest: 300 -
// 250 would leave 50, but 0 remains.
TEST_F(PlayerObjectsTest, EssenceBuysChargesAtARisingPriceUpToTheLimit) {
  struct Case {
    double most, grenades, essence;
    double grenadesAfter, essenceAfter, price;
  } const kCases[] = {
      {3, 1, 100, 2, 10, 90}, {3, 2, 10, 2, 10, 130}, {1, 0, 55, 1, 0, 50},  // the limit empties what is left
      {5, 4, 300, 5, 0, 250}, {5, 7, 30, 7, 30, 50},  // above the limit: kept, and the essence is not emptied
      {5, 7, 60, 5, 0, 50},                           // until the next charge sets it back to the limit
  };
  const int32_t id = game.Create("obj_player", 640, 300);
  for (const Case& c : kCases) {
    game.SetGlobal("specialsMax", c.most);
    game.SetInstanceVar(id, "grenades", c.grenades);
    game.SetInstanceVar(id, "essenceObtained", c.essence);
    game.CallScript("scr_specialRegen", {}, id);
    EXPECT_EQ(Var(id, "grenades"), c.grenadesAfter) << c.grenades;
    EXPECT_EQ(Var(id, "essenceObtained"), c.essenceAfter) << c.grenades;
    EXPECT_EQ(Var(id, "specialEarnNumber"), c.price) << c.grenades;
  }
}

// ---- hits from enemies ----------------------------------------------------------------------------

TEST_F(PlayerObjectsTest, AnExplosionHurtsInEveryStepOfOverlapAndHoldsThePose) {
  const int32_t p = Player("obj_player", 640, 300);
  Partner("obj_explosion", 640, 300, {{"damage", 4.0}});
  for (int step = 1; step <= 3; ++step) {
    Step();
    // The full 4 is taken in each of the three steps, so a hit gives no protection against the
    // next one from the same blast.
    EXPECT_EQ(Var(p, "hp"), 100 - 4 * step);
    EXPECT_EQ(Var(p, "delay"), 60);
    EXPECT_EQ(Var(p, "cause"), 4);
  }
}

// Tank, Sphere Boss and cannonball cost twice their damage, the others exactly their damage. A
// cannonball hurts only while it moves fast enough: at speed 2 it takes 20, at 0.5 nothing.
TEST_F(PlayerObjectsTest, EnemyAttacksCostTheirDamageWithTheirFactor) {
  struct Case {
    const char* attacker;
    double damage, speed;
    double lost;
  } const kCases[] = {
      {"obj_tank", 10, 0, 20},        {"obj_sphereboss", 3, 0, 6},   {"obj_cannonball", 10, 2, 20},
      {"obj_cannonball", 10, 0.5, 0}, {"obj_sphereproj", 4, 1, 4},   {"obj_shadowball", 7, 0, 7},
      {"obj_necroskull", 1, 0, 1},    {"obj_enemy_bullet", 4, 0, 4}, {"obj_enemyhurtbox", 6, 0, 6},
  };
  // A bite hitbox ends at its first Step; these partners stand for one that lasts.
  // An orb bursts once no Sphere Boss is left: one stands apart, out of the way.
  Partner("obj_sphereboss", 100, 650);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.attacker) + " " + std::to_string(c.speed));
    const int32_t p = Player("obj_player", 640, 300);
    const int32_t a = Partner(c.attacker, 640, 300, {{"damage", c.damage}});
    // A bite hitbox ends at its first Step; this one is kept for the step.
    if (std::string(c.attacker) == "obj_enemyhurtbox") game.SetInstanceVar(a, "life", 1e9);
    game.SetInstanceVar(a, "speed", c.speed);
    game.SetInstanceVar(a, "direction", 90.0);  // moving up keeps it on the player for the step
    Step();
    EXPECT_EQ(Var(p, "hp"), 100 - c.lost);
    // An enemy bullet bursts on the player it touches: gone, with its explosion left behind.
    if (game.Call("instance_exists", {double(a)}).AsReal() != 0) Remove(a);
    // The blast would go on hurting, so the next case's player would lose health to it as well.
    for (int32_t blast : game.Instances("obj_explosion")) Remove(blast);
    Destroy(p);
  }
}

TEST_F(PlayerObjectsTest, AGhostDrainsMoreTheWeakerItIs) {
  game.SetGlobal("p1char", 0.0);  // no class step: the objects' own events alone
  struct Case {
    double ghostHp;  // of 100
    double lost;
  } const kCases[] = {{10, 0.5}, {25, 0.3}, {60, 0.1}, {80, 0}};
  // obj_player inherits obj_playerParent's event (no pose, cooldown kept); the parent's own sets
  // the pose for a step and cooldown 1.
  for (const char* object : {"obj_player", "obj_parent"})
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << object << " " << c.ghostHp);
      const int32_t p = Player(object, 640, 300);
      // A value the drain does not write itself, so the check can tell a cooldown set to 1 from
      // one left alone.
      game.SetInstanceVar(p, "cooldown", 9.0);
      const int32_t g = Partner("obj_ghost", 640, 300, {{"hp", c.ghostHp}, {"maxhp", 100.0}, {"damage", 1.0}});
      Step();
      EXPECT_NEAR(Var(p, "hp"), 100 - c.lost, 1e-9);
      const bool parentDrained = std::string(object) == "obj_parent" && c.lost > 0;
      EXPECT_EQ(Var(p, "cooldown"), parentDrained ? 1 : 9);
      Remove(g);
      Destroy(p);
    }
}

// At its full speed of 7 the car costs 2 x 30 = 60 and throws the player; at 3 it costs 30 / 2 =
// 15 and does not.
TEST_F(PlayerObjectsTest, TheTrafficCarHitsHarderAtFullSpeedAndThrowsThePlayer) {
  struct Case {
    double speed;
    double hpAfter;
    size_t thrown;
  } const kCases[] = {{7, 40, 1}, {3, 85, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.speed);
    const int32_t p = Player("obj_player", 640, 300);
    // Starts the player without invulnerability left over from its creation.
    game.SetInstanceVar(p, "invulnTime", 0.0);
    const int32_t car = Partner("obj_spawned_car", 640, 300, {{"damage", 30.0}, {"dfSpeed", 7.0}});
    game.SetInstanceVar(car, "speed", c.speed);
    game.SetInstanceVar(car, "direction", 90.0);
    Step();
    EXPECT_EQ(Var(p, "hp"), c.hpAfter);
    EXPECT_EQ(Var(p, "regen_cooldown"), 360);  // the class step's tick (300), then the car's 60
    EXPECT_EQ(game.Instances("obj_hitplayer").size(), c.thrown);
    // The flights are counted per case, so one left over would be counted again.
    for (int32_t f : game.Instances("obj_hitplayer")) Destroy(f);
    Destroy(car);
    Destroy(p);
  }
}

// With difficulty 3 a plain arrow costs 5 x 3 = 15 and a critical one 10 x 3 = 30.
TEST_F(PlayerObjectsTest, AnArrowCostsFiveOrTenTimesTheDifficulty) {
  game.SetGlobal("difficulty", 3.0);
  for (bool crit : {false, true}) {
    SCOPED_TRACE(crit);
    const int32_t p = Player("obj_player", 640, 300);
    // The crit flag is set on the player as well as marked on the arrow, so both agree before the
    // collision runs.
    game.SetInstanceVar(p, "crit", GameValue::Bool(crit));
    const int32_t arrow = game.Create("obj_arrow", 640, 300);
    game.SetInstanceVar(arrow, "image_angle", crit ? 90.0 : 0.0);  // the arrow marks the crit by its angle
    Step();
    EXPECT_EQ(Var(p, "hp"), crit ? 70 : 85);
    EXPECT_EQ(Var(p, "inv"), 30 - 1 + 1);  // set in the collision, after the Step's decrement
    EXPECT_EQ(game.Instances("obj_crit").size(), crit ? 1u : 0u);
    if (crit) {
      const int32_t popup = game.Instances("obj_crit")[0];
      EXPECT_EQ(Var(popup, "color"), 255);
      EXPECT_NEAR(Var(popup, "image_xscale"), 0.1, 1e-6);
      EXPECT_EQ(Var(p, "killedby"), 3);
      Destroy(popup);
    }
    Destroy(arrow);
    Destroy(p);
  }
}

// ---- End Step -------------------------------------------------------------------------------------

TEST_F(PlayerObjectsTest, HitsOnConsecutiveStepsShowOneDamageNumberOnceTheTimerRunsOut) {
  // The two hits of 3 and 2 add up in totalDamage instead of each showing a number.
  const int32_t p = Player("obj_player", 640, 300);
  const int32_t blast = Partner("obj_explosion", 640, 300, {{"damage", 3.0}});
  Step();
  game.SetInstanceVar(blast, "damage", 2.0);
  Step();
  // With the blast gone the remaining steps bring no new damage, so the sum stays at 5 until it is
  // shown.
  Destroy(blast);
  EXPECT_EQ(Var(p, "totalDamage"), 5);
  EXPECT_EQ(Var(p, "invulnTime"), 30);
  int shownAt = 0;
  // Two steps have been made already, so counting starts at 3 and shownAt is the number of steps
  // since the first hit. The limit of 40 leaves it at 0 if no number appears.
  for (int step = 3; step <= 40 && !shownAt; ++step) {
    Step();
    if (!game.Instances("obJ_damage_display").empty()) shownAt = step;
  }
  EXPECT_EQ(shownAt, 30);  // hpTimer ran from 30 over the hurt steps
  const auto numbers = game.Instances("obJ_damage_display");
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(Var(numbers[0], "damage"), 5);
  // Showing the number clears the sum and sets the timer back to 30, ready for the next hit.
  EXPECT_EQ(Var(p, "totalDamage"), 0);
  EXPECT_EQ(Var(p, "hpTimer"), 30);
}

TEST_F(PlayerObjectsTest, AHealShowsAtOnceAsItsOwnNumber) {
  const int32_t p = Player("obj_player", 640, 300, 50, 100);
  // a grown ring on a pulse step
  Partner("obj_healring", 640, 300,
          {{"heal", 2.0}, {"startup", -1.0}, {"hp", 60.0}, {"image_xscale", 1.0}, {"image_yscale", 1.0}});
  // One step is enough: unlike damage, a heal does not wait for hpTimer. The ring's 2 takes health
  // from 50 to 52 and appears as 2.
  Step();
  const auto numbers = game.Instances("obJ_heal_display");
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(Var(numbers[0], "damage"), 2);
  EXPECT_TRUE(game.InstanceVar(numbers[0], "fromheal").AsReal() > 0.5);
  EXPECT_EQ(Var(p, "hp"), 52);
}

TEST_F(PlayerObjectsTest, AFullExperienceBarPlaysTheLevelUpSoundAtThePlayer) {
  game.SetGlobal("players", 1.0);
  game.SetGlobal("playerlvl", 1.0);
  // The bar is overfull, 5 of 4, so the level rises in the very next step.
  game.SetGlobal("maxxp", 4.0);
  game.SetGlobal("xp", 5.0);
  Player("obj_player", 640, 300);
  // Set up after the player exists, so a sound made by its creation could not be counted.
  BuiltinSpy sounds("audio_play_sound");
  Step();
  ASSERT_EQ(sounds.calls.size(), 1u);
  EXPECT_EQ(sounds.calls[0].args[0], 35);
  EXPECT_EQ(Global("playerlvl"), 2);
  const auto texts = game.Instances("obJ_levelup_display");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(Var(texts[0], "x"), 640);
}

TEST_F(PlayerObjectsTest, SandboxRefillsTheMoneyEveryStepAndClampsStamina) {
  game.SetGlobal("sandbox", GameValue::Bool(true));
  const int32_t p = Player("obj_player", 640, 300);
  for (double stam : {500.0, -20.0}) {
    // Money and gold are lowered again on each pass, so the second pass shows that the refill
    // repeats and is not a one-time grant.
    game.SetGlobal("money", 5.0);
    game.SetGlobal("gold", 0.0);
    game.SetInstanceVar(p, "stam", stam);
    Step();
    EXPECT_EQ(Global("money"), 999999999);
    EXPECT_EQ(Global("gold"), 999999999);
    EXPECT_EQ(Global("playerlvl"), 100);
    // 500 is cut down to maxstam and -20 is raised to 0.
    EXPECT_EQ(Var(p, "stam"), stam > 0 ? Var(p, "maxstam") : 0);
  }
}

// ---- the slot-one objects -----------------------------------------------------------------------

TEST_F(PlayerObjectsTest, ARevivedPlayerPausesTwentyNineStepsBeforeItsClassStepRuns) {
  for (const char* object : {"obj_playerParent", "obj_player"}) {
    SCOPED_TRACE(object);
    // The flag has to be set before the object is created: its creation reads the flag, starts the
    // pause of 30 and clears the flag, so the second object needs it set again.
    game.SetGlobal("p1revive", GameValue::Bool(true));
    const int32_t p = game.Create(object, 640, 300);
    EXPECT_EQ(Var(p, "revivetime"), 30);
    EXPECT_FALSE(game.Global("p1revive").AsReal() > 0.5);
    EXPECT_EQ(game.Instances("obj_revivewave").size(), 1u);
    // The class step's regeneration is the first to touch regen_cooldown (0 -> a tick -> 300).
    Step(29);
    EXPECT_EQ(Var(p, "regen_cooldown"), 0);
    EXPECT_EQ(Var(p, "revivetime"), 1);
    Step();
    EXPECT_EQ(Var(p, "regen_cooldown"), 300);
    for (int32_t w : game.Instances("obj_revivewave")) Destroy(w);
    Destroy(p);
  }
}

TEST_F(PlayerObjectsTest, TheSlotOneObjectsDifferInGrenadesAndQuest) {
  // Both globals have to be in place first, because each object copies what it uses from them when
  // it is created.
  game.SetGlobal("p1grenades", 3.0);
  game.SetGlobal("p1char", 10.0);
  const int32_t parent = game.Create("obj_playerParent", 600, 300);
  const int32_t player = game.Create("obj_player", 700, 300);
  EXPECT_EQ(Var(parent, "grenades"), 3);
  EXPECT_EQ(Var(player, "grenades"), 0);
  EXPECT_EQ(Var(player, "character"), 10);
  EXPECT_EQ(Var(player, "dfspd"), 1.5);
  EXPECT_EQ(Var(player, "playerid"), 1);
  EXPECT_EQ(Var(player, "ronrange"), 130 + 10 * Global("gunlvl"));
  Step();
  // Quest has a step script under obj_player only.
  EXPECT_EQ(Var(player, "regen_cooldown"), 300);
  EXPECT_EQ(Var(parent, "regen_cooldown"), 0);
}

// Each object removes itself during its creation and leaves one dummy and one display, two of each
// in the end. No frame is stepped, and the absence of bodies and death timers shows that this
// removal is not treated as a death.
TEST_F(PlayerObjectsTest, InEditModeThePlayerLeavesItsDummyAndNoBody) {
  game.SetGlobal("edit", GameValue::Bool(true));
  for (const char* object : {"obj_playerParent", "obj_player"}) game.Create(object, 640, 300);
  // Turned off again once both objects have come and gone; only their remains are checked from
  // here on.
  game.SetGlobal("edit", GameValue::Bool(false));
  EXPECT_TRUE(game.Instances("obj_playerParent").empty());
  EXPECT_TRUE(game.Instances("obj_player").empty());
  EXPECT_EQ(game.Instances("obj_playerdummy").size(), 2u);
  EXPECT_TRUE(game.Instances("obj_playerdead").empty());
  EXPECT_TRUE(game.Instances("obj_death_timer").empty());
  EXPECT_EQ(game.Instances("obj_disp").size(), 2u);
}

// ---- hits from other players' attacks ---------------------------------------------------------

TEST_F(PlayerObjectsTest, InTeamAttackForeignAttacksHurtWithHeadshots) {
  // Height decides a headshot: a bullet 3 pixels above the player's position costs 7 instead of 1,
  // and a sniper bullet 2 above costs 200 instead of 25. The slash costs 2.5 at level 1; its
  // critical row reaches 41 with both levels at 2.
  struct Case {
    const char* attack;
    double dy;  // the attack's offset from the player (negative: above)
    double gunlvl, penlvl, critbonus;
    bool crit;
    double lost;
    double popupColour;  // 0: no pop-up
  } const kCases[] = {
      {"obj_bullet", -3, 2, 1, 1, false, 7, 255},
      {"obj_bullet", 0, 2, 1, 1, false, 1, 0},
      {"obj_sniperbullet", 0, 10, 1, 1, false, 25, 0},
      {"obj_sniperbullet", -2, 10, 1, 1, false, 200, 16777215},
      // a critical slash shows its own pop-up (white) on the player it touches
      {"obj_sward_hitbox", 0, 2, 2, 1, true, 41, 16777215},
      {"obj_sward_hitbox", 0, 1, 1, 1, false, 2.5, 0},
  };
  game.SetGlobal("teamattack", GameValue::Bool(true));
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.attack) + " " + std::to_string(c.dy));
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("penlvl", c.penlvl);
    game.SetGlobal("critbonus", c.critbonus);
    // With 1000 health the player survives even the 200 of the sniper headshot. With the usual 100
    // it would die in the step and could not be read afterwards.
    const int32_t p = Player("obj_player", 640, 300, 1000, 1000);
    // The player is slot one, so owner 2 makes the attack a foreign one.
    const int32_t a = Partner(c.attack, 640, 300 + c.dy, {{"playerid", 2.0}, {"crit", GameValue::Bool(c.crit)}});
    const bool slash = std::string(c.attack) == "obj_sward_hitbox";
    if (slash) game.SetInstanceVar(a, "life", 2.0);  // made outside a frame, it steps before colliding
    Step();
    EXPECT_NEAR(Var(p, "hp"), 1000 - c.lost, 1e-9);
    const auto popups = game.Instances("obj_crit");
    EXPECT_EQ(popups.size(), c.popupColour ? 1u : 0u);
    for (int32_t f : popups) {
      if (std::string(c.attack) == "obj_bullet") {
        EXPECT_EQ(Var(f, "color"), c.popupColour);
      }
      if (!slash) { EXPECT_DOUBLE_EQ(Var(f, "image_xscale"), 0.25); }  // the player's own pop-ups
      // Pop-ups are counted per case, so none may stay for the next one.
      Destroy(f);
    }
    Destroy(a);
    Destroy(p);
  }
}

TEST_F(PlayerObjectsTest, OwnAttacksAndPeacetimeAttacksTakeNoHealth) {
  // The first case is a foreign bullet without team attack, the second the player's own bullet
  // with it. The second still sets the delay of 10 although it takes no health, so delay alone
  // does not prove a hit.
  struct Case {
    bool teamattack;
    double owner;
    double delayAfter;  // the bullet's delay of 10 comes with any overlap in team attack
  } const kCases[] = {{false, 2, -1}, {true, 1, 10}};
  for (const Case& c : kCases) {
    game.SetGlobal("teamattack", GameValue::Bool(c.teamattack));
    const int32_t p = Player("obj_player", 640, 300);
    // Three pixels above the player is the headshot position, so even that takes no health here.
    const int32_t a = Partner("obj_bullet", 640, 297, {{"playerid", c.owner}});
    Step();
    EXPECT_EQ(Var(p, "hp"), 100) << c.teamattack;
    EXPECT_EQ(Var(p, "delay"), c.delayAfter) << c.teamattack;
    EXPECT_TRUE(game.Instances("obj_crit").empty());
    Destroy(a);
    Destroy(p);
  }
}

TEST_F(PlayerObjectsTest, MolotovFireMarkedForPlayersBurnsInAnyMode) {
  game.SetGlobal("teamattack", GameValue::Bool(false));
  for (bool hurts : {true, false}) {
    const int32_t p = Player("obj_player", 640, 300);
    const int32_t fire =
        Partner("obj_molitov_fire", 640, 300, {{"playerid", 0.0}, {"hurtsPlayers", GameValue::Bool(hurts)}});
    // Three steps of fire cost 0.1 each, 100 - 0.3 = 99.7. Team attack is off, so the fire's
    // hurtsPlayers flag alone decides.
    Step(3);
    EXPECT_NEAR(Var(p, "hp"), hurts ? 99.7 : 100, 1e-9);
    Destroy(fire);
    Destroy(p);
  }
}

// ---- heals and the play-area bounds -------------------------------------------------------------

TEST_F(PlayerObjectsTest, TouchingTheBoundsPutsTheParentAtTheRoomCentreForAQuarterOfItsHealth) {
  // A quarter of the maximum of 10 is 2.5. This object is moved at once to the centre of the 1280
  // x 720 room, 640 by 360.
  const int32_t p = Player("obj_parent", 100, 100, 10, 10);
  Partner("obj_player_bounds", 100, 100);
  Step();
  EXPECT_EQ(Var(p, "x"), 640);
  EXPECT_EQ(Var(p, "y"), 360);
  EXPECT_DOUBLE_EQ(Var(p, "hp"), 7.5);
  EXPECT_TRUE(game.Instances("obj_hitplayer").empty());  // not a slot object: not thrown
}

TEST_F(PlayerObjectsTest, TheSlotOnePlayerTouchingTheBoundsIsThrownBack) {
  const int32_t p = Player("obj_player", 100, 100, 10, 10);
  Partner("obj_player_bounds", 100, 100);
  Step();
  EXPECT_DOUBLE_EQ(Var(p, "hp"), 7.5);
  // The player pays the same quarter but is still at 100 after the step; the flight object made
  // for it takes the place of the jump to the centre.
  EXPECT_EQ(Var(p, "x"), 100);
  EXPECT_EQ(game.Instances("obj_hitplayer").size(), 1u);
}

TEST_F(PlayerObjectsTest, AHealthPackNeverHealsItsThrowerButHealsOthersEveryTwentySteps) {
  const int32_t one = Player("obj_player", 640, 300, 5, 10);
  const int32_t two = Player("obj_player", 640, 300, 5, 10);
  // Both instances are made as slot one. Changing the id makes the second the thrower, and as the
  // two stand on the same spot, only the id can tell them apart.
  game.SetInstanceVar(two, "playerid", 2.0);
  for (int32_t p : {one, two}) game.SetInstanceVar(p, "healcd", 0.0);
  Partner("obj_healthpack", 640, 300, {{"playerid", 2.0}, {"heal", 1.0}});
  // The step counts add up to 1, 20, 21 and 41. The heals fall on steps 1, 21 and 41, so after 20
  // steps the value is still 6.
  struct Expected {
    int steps;
    double one;
  } const kAfter[] = {{1, 6}, {19, 6}, {1, 7}, {20, 8}};
  for (const Expected& e : kAfter) {
    Step(e.steps);
    EXPECT_EQ(Var(one, "hp"), e.one);
    EXPECT_EQ(Var(two, "hp"), 5);
  }
}

TEST_F(PlayerObjectsTest, HealShotsAndRingsHealPastTheMaximum) {
  game.SetGlobal("p1char", 0.0);  // no class step: the objects' own events alone
  const int32_t p = Player("obj_player", 640, 300, 10, 10);
  game.SetInstanceVar(p, "healcd", 0.0);
  Partner("obj_heal_shot", 640, 300, {{"heal", 2.0}, {"life", 100.0}});  // kept past its one step
  Partner("obj_healring", 640, 300,                                      // a grown ring, pulsing on the first step
          {{"heal", 0.5}, {"startup", -1.0}, {"hp", 60.0}, {"image_xscale", 1.0}, {"image_yscale", 1.0}});
  // Step 6 is the first that can hold a second shot: the shots land on steps 1 and 6. Together 10
  // + 4 + 0.5 = 14.5, well above the maximum of 10.
  Step(6);  // shots every 5 steps (twice), the ring on its pulse whatever the cooldown
  EXPECT_DOUBLE_EQ(Var(p, "hp"), 10 + 2 * 2 + 0.5);
}

// ---- drawing --------------------------------------------------------------------------------------

TEST_F(PlayerObjectsTest, TheParentDrawsNothingDuringARevivePause) {
  // Only a positive revivetime hides the player; 0 and negative values draw it as usual. In the
  // first row the test does not set the variable at all.
  struct Case {
    bool set;
    double revivetime;
    bool drawn;
  } const kCases[] = {{false, 0, true}, {true, 1, false}, {true, 0, true}, {true, -5, true}};
  for (const Case& c : kCases) {
    const int32_t p = Player("obj_parent", 640, 300, 10, 10);
    game.SetInstanceVar(p, "grenades", 2.0);
    if (c.set) game.SetInstanceVar(p, "revivetime", c.revivetime);
    BuiltinSpy bars("draw_healthbar"), sprites("draw_sprite"), selves("draw_self");
    game.DrawEvents();
    size_t barsHere = 0;
    // The bars that belong to this player start at x = 640 - 20 = 620. Bars drawn elsewhere are
    // left out of the count.
    for (const auto& call : bars.calls) barsHere += call.args[0] == 620;
    EXPECT_EQ(barsHere, c.drawn ? 2u : 0u) << c.set << " " << c.revivetime;
    EXPECT_EQ(selves.calls.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      ASSERT_EQ(sprites.Lines().size(), 1u);
      EXPECT_EQ(sprites.Lines()[0], "559:1:675:270");
      // The health bar: full at 10 of 10, dark green to red.
      EXPECT_EQ(bars.Lines()[1], "620:280:660:270:100:0:32768:255:0:1:1");
    }
    Destroy(p);
    // the death timer the parent leaves would draw its own bar in the next case
    for (int32_t timer : game.Instances("obj_death_timer")) Remove(timer);
  }
}

TEST_F(PlayerObjectsTest, ALightningStrikeTakesAQuarterOfTheGunDamagePerFrame) {
  game.SetGlobal("gunlvl", 10.0);
  const int32_t p = Player("obj_parent", 640, 300, 100, 100);
  game.SetInstanceVar(p, "lightningtimer", 3.0);
  // The strike works in the draw event, so no Step is needed. At level 10 a frame costs 30 / 4 =
  // 7.5. The timer of 3 gives two hurting frames; the third leaves health at 85 and the timer at
  // 0.
  for (double expected : {92.5, 85.0, 85.0}) {
    game.DrawEvents();
    EXPECT_DOUBLE_EQ(Var(p, "hp"), expected);
  }
  EXPECT_EQ(Var(p, "killedby"), 4);
  EXPECT_EQ(Var(p, "lightningtimer"), 0);
}

}  // namespace

// ---- held items -----------------------------------------------------------------------------------

class HeldItemsTest : public PlayerObjectsTest {
 protected:
  // Makes a player of class 9 by changing the record after creation, since the object itself was
  // created with the class that the slot global holds.
  int32_t Ridudor(double direction, double weapon) {
    const int32_t id = game.Create("obj_player", 640, 300);
    game.SetInstanceVar(id, "character", 9.0);
    game.SetInstanceVar(id, "direction", direction);
    game.SetInstanceVar(id, "weapon", weapon);
    game.SetInstanceVar(id, "maxweaponanimationtime", 10.0);
    return id;
  }
};

// Weapons 1 and 2 tilt with the animation counter: at 11, 6 and 0 of 10 the first gives 0, 10 and
// 20 facing right. Weapon 3 tilts with startup: with the counter at 0 in both rows, a startup of 3
// gives -48 and 9.5 gives 0.
TEST_F(HeldItemsTest, TheWeaponSwingsAndPulsesAfterAnAttack) {
  struct Case {
    double weapon, direction, animation;  // weaponanimationtime before the call, of 10
    double startup;                       // of startuptime 10
    double tilt, size, sprite;
  } const kCases[] = {
      {1, 0, 11, -1, 0, 0.5, 469},    {1, 0, 6, -1, 10, 0.5, 469},      {1, 0, 0, -1, 20, 0.5, 469},
      {1, 90, 11, -1, -40, 0.5, 469}, {2, 270, 11, -1, -140, 0.6, 470}, {2, 270, 6, -1, 40, 0.6, 470},
      {2, 45, 6, -1, 20, 0.6, 470},   {3, 0, 11, 5, -32, 1.5, 76},      {3, 0, 0, 3, -48, 0.75, 76},
      {3, 0, 0, 9.5, 0, 0.75, 76},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.weapon << " " << c.direction << " " << c.animation << " " << c.startup);
    const int32_t id = Ridudor(c.direction, c.weapon);
    game.SetInstanceVar(id, "weaponanimationtime", c.animation);
    game.SetInstanceVar(id, "startup", c.startup);
    game.SetInstanceVar(id, "startuptime", 10.0);
    game.CallScript("scr_holdingitem", {}, id);
    EXPECT_DOUBLE_EQ(Var(id, "tilt"), c.tilt);
    EXPECT_DOUBLE_EQ(Var(id, "size"), c.size);
    EXPECT_EQ(Var(id, "heldsprite"), c.sprite);
    // The counter falls by one per call and does not stop at 0: a case that starts at 0 ends at
    // -1.
    EXPECT_EQ(Var(id, "weaponanimationtime"), c.animation - 1);
    Destroy(id);
  }
}

// Facing right with weapon 1 the script draws nothing itself, so the list is empty even for a
// still player. A moving player gets neither item nor spark, whichever way it faces.
TEST_F(HeldItemsTest, OnlyAStillPlayerShowsItsItemFacingUpBehindTheBodyAndTheChargeSpark) {
  struct Case {
    double direction, weapon, startup;
    bool moved;
    std::vector<std::string> draws;  // sprite:frame:x:y:xscale:yscale:angle
  } const kCases[] = {
      {90, 1, -1, false, {"469:0:646:293:0.5:0.5:80"}},
      {0, 1, -1, false, {}},
      {0, 3, 5, false, {"530:0:664:315:0.25:0.25:32"}},
      {90, 1, -1, true, {}},
      {0, 3, 5, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.direction << " " << c.weapon << " " << c.moved);
    const int32_t id = Ridudor(c.direction, c.weapon);
    game.SetInstanceVar(id, "weaponanimationtime", 0.0);
    game.SetInstanceVar(id, "startup", c.startup);
    game.SetInstanceVar(id, "startuptime", 10.0);
    // No frame is stepped, so the difference between x and xprevious is what counts as movement:
    // 10 pixels or none.
    game.SetInstanceVar(id, "xprevious", c.moved ? 630.0 : 640.0);
    game.SetInstanceVar(id, "yprevious", 300.0);
    BuiltinSpy draws("draw_sprite_ext");
    game.CallScript("scr_holdingitem", {}, id);
    std::vector<std::string> got;
    // Cuts the last two fields, colour and alpha: the inner rfind finds the last colon and the
    // outer one the colon before it, which leaves the seven fields up to the angle.
    for (const std::string& line : draws.Lines()) got.push_back(line.substr(0, line.rfind(':', line.rfind(':') - 1)));
    EXPECT_EQ(got, c.draws);
    Destroy(id);
  }
}

TEST_F(HeldItemsTest, ThePlayerObjectDrawsTheGunInFrontMirroredToTheLeftButNotFacingUp) {
  game.SetGlobal("drawguimethod", 2.0);
  struct Case {
    double direction;
    std::string gun;  // "" when none is drawn after the body
  } const kCases[] = {{180, "469:0:624:307:-0.5:0.5:20"}, {0, "469:0:656:307:0.5:0.5:-20"}, {90, ""}};
  // The gun sits 16 pixels to the side the player faces, at 624 or 656. To the left the x scale is
  // negative and the angle changes sign.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    const int32_t id = Ridudor(c.direction, 1);
    game.SetInstanceVar(id, "weaponanimationtime", 0.0);
    game.SetInstanceVar(id, "xprevious", 640.0);
    game.SetInstanceVar(id, "yprevious", 300.0);
    BuiltinSpy draws("draw_sprite_ext");
    // This goes through the object's Draw event instead of calling scr_holdingitem, so it also
    // covers what the object draws after the body.
    game.DrawEvents();
    std::vector<std::string> mine;
    for (const std::string& line : draws.Lines())
      if (line.rfind("469:", 0) == 0) mine.push_back(line.substr(0, line.rfind(':', line.rfind(':') - 1)));
    // Facing up the weapon is drawn once, behind the body, by the held-item step itself.
    EXPECT_EQ(mine,
              c.gun.empty() ? std::vector<std::string>{"469:0:646:293:0.5:0.5:80"} : std::vector<std::string>{c.gun});
    Destroy(id);
  }
}

// ---- the player parent's steps ------------------------------------------------------------------

TEST_F(PlayerObjectsTest, FarOutsideTheRoomAPlayerLosesAQuarterAndOnlySlotObjectsAreThrownBack) {
  // The limit is 1.25 x 1280 = 1600 pixels from the centre, measured to the player's near edge.
  // Exactly on it nothing happens; one pixel further costs a quarter of 8, leaving 6.
  struct Case {
    const char* object;
    double beyond;  // pixels past 1.25 x room_width from the room centre
    bool hurt;
    size_t thrown;
  } const kCases[] = {{"obj_player", 0, false, 0}, {"obj_player", 1, true, 1}, {"obj_parent", 1, true, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " " << c.beyond);
    const int32_t p = Player(c.object, 0, 360, 8, 8);
    // The distance from the origin to the right edge. Subtracting it below puts that edge, not the
    // origin, at 640 - 1600 = -960 when beyond is 0.
    const double reach = game.InstanceVar(p, "bbox_right").AsReal() - Var(p, "x");
    game.SetInstanceVar(p, "x", 640 - 1.25 * 1280 - reach - c.beyond);
    // Cleared first, so that a true value afterwards can only come from the step.
    game.SetInstanceVar(p, "s", GameValue::Bool(false));
    Step();
    EXPECT_EQ(Var(p, "hp"), c.hurt ? 6 : 8);
    EXPECT_EQ(game.InstanceVar(p, "s").AsReal() > 0.5, c.hurt);
    EXPECT_EQ(game.Instances("obj_hitplayer").size(), c.thrown);
    for (int32_t f : game.Instances("obj_hitplayer")) Destroy(f);
    Destroy(p);
  }
}

TEST_F(PlayerObjectsTest, AnyGuardShieldOnABiteLeavesTheBittenPlayerUntouched) {
  for (bool shielded : {false, true}) {
    SCOPED_TRACE(shielded);
    const int32_t p = Player("obj_player", 640, 300);
    const int32_t bite = Partner("obj_enemyhurtbox", 660, 300, {{"damage", 6.0}, {"life", 1e9}});
    // The shield lies on the bite and not on the player, and no owner is set on it, which shows
    // that the player need not be the one guarding.
    const int32_t shield = shielded ? game.Create("obj_playershield", 660, 300) : -1;
    Step();
    EXPECT_EQ(Var(p, "hp"), shielded ? 100 : 94);
    EXPECT_EQ(Var(p, "delay"), shielded ? -1 : 20);
    // Pushed away from the bite by its damage: (640 - 660) / 100 x 6, spent from the next step on.
    if (!shielded) {
      EXPECT_DOUBLE_EQ(Var(p, "xnb"), -1.2);
    }
    if (shield >= 0) Destroy(shield);
    Destroy(bite);
    Destroy(p);
  }
}

TEST_F(PlayerObjectsTest, ADyingSlotOnePlayerLeavesItsBodyForSlotOne) {
  for (const char* object : {"obj_playerParent", "obj_player"}) {
    SCOPED_TRACE(object);
    // Health is already 0 when the step begins, and that one step replaces the player with its
    // body and a death timer.
    const int32_t p = Player(object, 640, 300, 0, 10);
    Step();
    EXPECT_TRUE(game.Instances(object).empty());
    const auto bodies = game.Instances("obj_playerdead");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Var(bodies[0], "forplayer"), 1);
    EXPECT_FALSE(game.Instances("obj_death_timer").empty());
    // Both are removed so that the next object finds no earlier body; the test expects exactly
    // one.
    for (const char* left : {"obj_playerdead", "obj_death_timer"})
      for (int32_t id : game.Instances(left)) Destroy(id);
    (void)p;
  }
}

TEST_F(PlayerObjectsTest, TheRunsProgressIsDrawnOnlyBesideAnExperienceAnchor) {
  game.SetGlobal("rnd", 4.0);
  Player("obj_parent", 640, 300, 10, 10);
  for (bool anchor : {false, true}) {
    // The first pass has no anchor, the second creates one. The same draw events are compared with
    // and without it.
    const int32_t a = anchor ? game.Create("obj_exp_display", 0, 0) : -1;
    if (anchor) Step();  // its Step holds it at (90, 85)
    BuiltinSpy texts("draw_text"), bars("draw_healthbar");
    game.DrawEvents();
    bool round = false, progress = false, experience = false;
    for (const auto& call : texts.calls) {
      // The third argument of draw_text is the string itself, so texts[2] holds the words.
      round = round || call.texts[2] == "Round:4";
      progress = progress || call.texts[2].rfind("Progress:", 0) == 0;
    }
    // The experience bar is placed from the anchor at (90, 85): 20 to each side gives 70 and 110,
    // and 35 and 45 above it give 50 and 40.
    for (const std::string& line : bars.Lines()) experience = experience || line.rfind("70:50:110:40:", 0) == 0;
    EXPECT_EQ(round, anchor);
    EXPECT_EQ(experience, anchor);
    EXPECT_FALSE(progress);  // not a survival room
    if (a >= 0) Destroy(a);
  }
}

// ---- developer keys -------------------------------------------------------------------------------

TEST_F(PlayerObjectsTest, DeveloperKeysActOncePerPlayerInstance) {
  // Two players are in the room, so a key that adds acts twice: gold rises by 2 x 100000000 and
  // playerlvl goes from 1 to 3. Keys that set a value end on the same one however many players
  // there are.
  struct Case {
    int32_t key;
    const char* global;
    double before, after;  // with two players
  } const kCases[] = {
      {113, "rnd", 1, 21},      {115, "rnd", 1, 30},       {116, "gold", 5, 200000005}, {119, "p1char", 1, 10},
      {117, "gold", 5, 5},  // F6 has no event
      {114, "playerlvl", 1, 3}, {118, "grenadegun", 0, 1}, {120, "shocklvl", 3, 0},     {121, "towermod", 0, 1},
  };
  Player("obj_player", 600, 300);
  Player("obj_parent", 700, 300, 10, 10);
  game.SetGlobal("shockwave", GameValue::Bool(true));
  for (const Case& c : kCases) {
    game.SetGlobal(c.global, c.before);
    // One frame with the key down and one with nothing held, so that the next key starts as a new
    // press.
    FrameInput input;
    input.keysDown = {c.key};
    ASSERT_TRUE(game.SetInput(input));
    Step();
    ASSERT_TRUE(game.SetInput(FrameInput{}));
    Step();
    EXPECT_EQ(Global(c.global), c.after) << c.key;
    // Key 119 changes the class of slot one. Putting it back keeps the following keys working with
    // the same class.
    game.SetGlobal("p1char", 1.0);
  }
  EXPECT_FALSE(game.Global("shockwave").AsReal() > 0.5);  // F9 also takes the shockwave away
}

TEST_F(PlayerObjectsTest, DeveloperKeysNeedAPlayerAndFourPlayersJumpToTheBossRoomOnce) {
  auto Press = [&](int32_t key) {
    FrameInput input;
    input.keysDown = {key};
    ASSERT_TRUE(game.SetInput(input));
    Step();
    ASSERT_TRUE(game.SetInput(FrameInput{}));
    Step();
  };
  game.SetGlobal("rnd", 1.0);
  game.SetGlobal("gold", 5.0);
  // The events belong to the player objects, so with none in the room the keys change neither the
  // globals nor the room.
  for (int32_t key : {112, 113, 114, 116}) Press(key);  // no player in the room
  EXPECT_EQ(Global("rnd"), 1);
  EXPECT_EQ(Global("gold"), 5);
  EXPECT_EQ(game.RoomName(), blankRoom);
  for (int n = 0; n < 4; ++n) Player("obj_parent", 500 + 60 * n, 300, 10, 10);
  BuiltinSpy jumps("room_goto");
  Press(112);
  // The first player's jump is pending once made, and no key event runs while a room change waits.
  EXPECT_EQ(jumps.Lines(), (std::vector<std::string>{"23"}));
  EXPECT_EQ(game.RoomName(), "rm_necro");
}

TEST_F(PlayerObjectsTest, ATimedShieldIsHeldFullUntilItsTimeRunsOut) {
  const int32_t p = Player("obj_player", 640, 300);
  game.SetInstanceVar(p, "hasShield", GameValue::Bool(true));
  game.SetInstanceVar(p, "shieldOnTimer", GameValue::Bool(true));
  game.SetInstanceVar(p, "shieldTimer", 2.0);
  // Starts empty, so a full shield after one step can only have been refilled.
  game.SetInstanceVar(p, "shieldhp", 0.0);
  Step();
  EXPECT_EQ(Var(p, "shieldhp"), Var(p, "shieldhpmax"));
  EXPECT_TRUE(game.InstanceVar(p, "hasShield").AsReal() > 0.5);
  // The second step uses up the timer of 2. The shield is taken away in that step, while the flag
  // shieldOnTimer stays set.
  Step();
  EXPECT_FALSE(game.InstanceVar(p, "hasShield").AsReal() > 0.5);
  EXPECT_TRUE(game.InstanceVar(p, "shieldOnTimer").AsReal() > 0.5);  // not cleared here
}

TEST_F(PlayerObjectsTest, InTheShopHubOnlyTheParentsOwnStepHeals) {
  game.SetGlobal("p1char", 0.0);  // no class step: the objects' own events alone
  Enter("rm_shop");
  const int32_t parent = Player("obj_parent", 600, 300, 3, 10);
  const int32_t player = Player("obj_player", 700, 300, 3, 10);
  Step();
  // Both start at 3 of 10. The parent is filled to its maximum in a single step, and obj_player,
  // which does not run that step, stays at 3.
  EXPECT_EQ(Var(parent, "hp"), 10);
  EXPECT_EQ(Var(player, "hp"), 3);
}

TEST_F(PlayerObjectsTest, AHitPlayerFlashesWhiteOnEveryFourthStepOfItsInvulnerability) {
  const int32_t p = Player("obj_player", 640, 300);
  game.SetInstanceVar(p, "invulnTime", 30.0);
  BuiltinSpy selves("draw_self"), fogs("gpu_set_fog");
  std::vector<double> flashedAt;
  // The counter falls once per draw, from 30, so 32 frames run past its end and also show that
  // nothing flashes at 0.
  for (int frame = 0; frame < 32; ++frame) {
    const size_t before = selves.calls.size();
    game.DrawEvents();
    // The value is read after the draw, so the list holds the counter as the flashing frame left
    // it: multiples of 4 from 28 down to 4.
    if (selves.calls.size() > before) flashedAt.push_back(Var(p, "invulnTime"));
  }
  EXPECT_EQ(flashedAt, (std::vector<double>{28, 24, 20, 16, 12, 8, 4}));
  // Seven flashes with one call to turn the fog on and one to turn it off make 14. A missing
  // second call would leave later drawing white.
  ASSERT_EQ(fogs.calls.size(), 14u);
  EXPECT_EQ(fogs.calls[0].args, (std::vector<double>{1, 16777215, 0, 1}));  // white over the whole range
  EXPECT_EQ(fogs.calls[1].args[0], 0);                                      // and off again
}

TEST_F(PlayerObjectsTest, ASwordHurtsItsOwnWielderUnlessItLiesAlongAnAxis) {
  game.SetGlobal("teamattack", GameValue::Bool(true));
  game.SetGlobal("gunlvl", 2.0);
  struct Case {
    const char* attack;
    double direction, owner;
    double lost, delay, cooldown;
  } const kCases[] = {
      // the Dodize class step then counts delay and cooldown down once
      {"obj_sword", 45, 1, 5, 6, 1},
      {"obj_sword", 90, 1, 0, -1, -1},
      {"obj_boomerang_shield_hitbox", 0, 2, 5, 6, 1},
      {"obj_boomerang_shield_hitbox", 0, 1, 0, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.attack << " " << c.direction << " " << c.owner);
    const int32_t p = Player("obj_player", 640, 300);
    // Known starting values: untouched, the cooldown is counted from 0 to -1 by the class step;
    // after a hit it ends at 1.
    game.SetInstanceVar(p, "cooldown", 0.0);
    game.SetInstanceVar(p, "cause", 1.0);
    const bool sword = std::string(c.attack) == "obj_sword";
    const int32_t a = sword ? UnmadeSword(640, 300) : Partner(c.attack, 640, 300);
    game.SetInstanceVar(a, "damage", 5.0);
    game.SetInstanceVar(a, "playerid", c.owner);
    game.SetInstanceVar(a, "direction", c.direction);
    Step();
    EXPECT_EQ(Var(p, "hp"), 100 - c.lost);
    EXPECT_EQ(Var(p, "delay"), c.delay);
    EXPECT_EQ(Var(p, "cooldown"), c.cooldown);
    // A sword changes cause to 4 even along an axis, where it costs nothing. The shield hitbox
    // changes it only when it hurts.
    EXPECT_EQ(Var(p, "cause"), std::string(c.attack) == "obj_sword" || c.lost ? 4 : 1);
    Destroy(a);
    Destroy(p);
  }
}

// Cause 1 picks a pose by facing: 373 to the side, 370 down and 372 up. Cause 2 shows 374 at speed
// 0.1, and cause 4 keeps the sprite the player had.
TEST_F(PlayerObjectsTest, WhileHeldTheParentShowsThePoseOfItsAction) {
  struct Case {
    double cause, direction;
    double sprite, imageSpeed;
  } const kCases[] = {{1, 0, 373, 1}, {1, 270, 370, 1}, {1, 90, 372, 1}, {2, 90, 374, 0.1}, {4, 90, 123, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.cause << " " << c.direction);
    const int32_t p = Player("obj_parent", 640, 300, 10, 10);
    game.SetInstanceVar(p, "image_speed", 1.0);
    game.SetInstanceVar(p, "delay", 5.0);
    game.SetInstanceVar(p, "cause", c.cause);
    game.SetInstanceVar(p, "direction", c.direction);
    Step();
    // The pose holds while delay runs, and each step takes one off it.
    EXPECT_EQ(Var(p, "delay"), 4);
    EXPECT_EQ(Var(p, "sprite_index"), c.sprite);
    EXPECT_NEAR(Var(p, "image_speed"), c.imageSpeed, 1e-6);
    Destroy(p);
  }
}

TEST_F(PlayerObjectsTest, ABiteBesideThePlayerPushesItAwayWhileTheHitHolds) {
  const int32_t p = Player("obj_player", 640, 300);
  // xnb = (640 - 630) / 100 x 20 = 2 on each bite.
  Partner("obj_enemyhurtbox", 630, 300, {{"damage", 20.0}, {"life", 1e9}});  // kept past its Step
  Step();
  EXPECT_EQ(Var(p, "x"), 640);  // the first bite lands after this step's move
  EXPECT_EQ(Var(p, "xnb"), 2);
  EXPECT_EQ(Var(p, "hp"), 80);
  // Step 2 moves by 1 to 641, where the bite gives (641 - 630) / 100 x 20 = 2.2; step 3 moves by
  // 1.2 to 642.2. Movement comes before the collision in a step, so a push shows one step later.
  Step(2);
  // 2 faded to 1 moves it to 641, where the next bite gives 2.2, faded to 1.2.
  EXPECT_NEAR(Var(p, "x"), 642.2, 1e-4);  // positions are kept as floats
  // The bite is level with the player, so there is no vertical distance and no push along y.
  EXPECT_EQ(Var(p, "y"), 300);
}
