// The omega drill, its drill head and its wreck, and the bus with its wreck, through the driver:
// driving into walls, the hits that pause the drill, its health and rewards, the wreck's bursts,
// countdown and blast; the bus's unloading rhythm, lifetime, health, stun and solids, and what its
// wreck pays.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/enemy_room_fixture.h"

namespace {

// Both vehicles and their wrecks report through globals (kills, money, xp), so the tests read
// those as well as the instances. Effects and drawn text leave no instance and are watched with
// spies.
class HeavyVehicleTest : public EnemyRoomTest {
 protected:
  void SetUp() override {
    EnemyRoomTest::SetUp();
    game.SetGlobal("gold", 0.0);
    game.SetGlobal("debug", GameValue::Bool(false));
  }
  // The spark bursts among the effects a spy saw (kind 7).
  static int Sparks(const BuiltinSpy& effects) {
    int n = 0;
    // The first argument of effect_create_above is the effect's kind. Each comparison adds 0 or 1,
    // so smoke and other kinds do not count.
    for (const auto& call : effects.calls) n += call.args[0] == 7;
    return n;
  }
};

// ---- the omega drill -----------------------------------------------------------------------------

TEST_F(HeavyVehicleTest, AnOmegaDrillAgainstAWallKeepsItsSpeedAndAngleWhileTheWallLoses25AStep) {
  Player(1000, 100);  // up and to the right: the heading keeps turning
  const int32_t drill = game.Create("obj_omegadrill", 300, 400);
  // Starts the drill level, while the player's position up and to the right gives it something to
  // steer towards.
  game.SetInstanceVar(drill, "direction", 0.0);
  Step();
  ASSERT_EQ(Var(drill, "speed"), 2);
  const double angle = Var(drill, "image_angle");
  EXPECT_EQ(angle, 0);  // the body takes the heading before the step's turn
  // A wall moved up against the drill's box, ahead of it.
  const int32_t wall = game.Create("obj_wallwood", 400, 400);
  // Ten steps at 25 cost 250, so the wall outlasts the loop and never opens the way.
  game.SetInstanceVar(wall, "hp", 1000.0);
  // distance_to_object measures between the collision boxes, and the call runs as the drill.
  // Moving the wall one pixel at a time brings it into contact without placing it deep inside the
  // drill.
  while (game.CallAs(drill, "distance_to_object", {double(wall)}).AsReal() >= 1)
    game.SetInstanceVar(wall, "x", Var(wall, "x") - 1);
  double hp = 1000, heading = Var(drill, "direction");
  for (int step = 0; step < 10; ++step) {
    Step();
    EXPECT_EQ(Var(drill, "speed"), 2);
    // While it is blocked, the body's angle stays frozen although the heading below goes on
    // changing. The two must not be treated as one value.
    EXPECT_EQ(Var(drill, "image_angle"), angle);
    EXPECT_EQ(Var(wall, "hp"), hp - 25) << step;
    hp = Var(wall, "hp");
    EXPECT_GT(Var(drill, "direction"), heading);  // it still steers toward the player
    heading = Var(drill, "direction");
  }
}

TEST_F(HeavyVehicleTest, APlayerExplosionPausesTheDrillsDriveFor60StepsButNotItsSteeringOrSmoke) {
  game.SetGlobal("difficulty", 3.0);
  // Doubled to show that the common enemy speed factor has no part here: the drill is still
  // expected to move at 2.
  game.SetGlobal("enemySpeedMultiplier", 2.0);  // never changes the drill
  Player(1000, 100);
  const int32_t drill = game.Create("obj_omegadrill", 300, 400);
  // 500 hit points for each level of difficulty.
  EXPECT_EQ(Var(drill, "hp"), 1500);
  game.SetInstanceVar(drill, "direction", 0.0);  // off the player's bearing: it keeps turning
  Step();
  EXPECT_EQ(Var(drill, "speed"), 2);
  const int32_t blast = game.Create("obj_player_explosion", 300, 400);
  // The drill has already moved on from its starting point, so the blast is placed exactly on it.
  game.SetInstanceVar(blast, "x", Var(drill, "x"));
  game.SetInstanceVar(blast, "y", Var(drill, "y"));
  Step();
  // The blast must go at once, or it could hit again in the next step and start the pause anew.
  Clear({"obj_player_explosion"});
  EXPECT_NEAR(Var(drill, "hp"), 1499.9, 1e-9);  // 0.1 whatever the blast's damage
  EXPECT_EQ(Var(drill, "delay"), 60);
  BuiltinSpy smoke("effect_create_above");
  game.SetInstanceVar(drill, "speed", 0.5);  // what the drive check would set back to 2
  // Like the speed above, 7 is a marker: a running drive would replace it with the heading, so
  // finding it untouched means that the drive was skipped.
  game.SetInstanceVar(drill, "image_angle", 7.0);
  const double heading = Var(drill, "direction");
  for (int step = 1; step <= 60; ++step) {
    Step();
    ASSERT_EQ(Var(drill, "speed"), 0.5) << step;
    ASSERT_EQ(Var(drill, "image_angle"), 7) << step;
  }
  // Steering goes on during the pause, so the drill may set off in a new direction when the 60
  // steps are over.
  EXPECT_NE(Var(drill, "direction"), heading);
  ASSERT_FALSE(smoke.calls.empty());
  EXPECT_EQ(smoke.calls[0].args[0], 5);  // the blast lit the next puff at once
  // Step 61 is the first in which the drive runs again and overwrites both markers.
  Step();
  EXPECT_EQ(Var(drill, "speed"), 2);
  EXPECT_NE(Var(drill, "image_angle"), 7);
}

TEST_F(HeavyVehicleTest, SwordStepsCostTheDrillTwoPerLevelNeverCriticallyAndItsHealthShowsUnrounded) {
  struct Case {
    double gunlvl, penlvl, cost;
  } const kCases[] = {{1, 1, 2}, {2, 1, 5}, {3, 2, 14}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "levels " << c.gunlvl << "/" << c.penlvl);
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("penlvl", c.penlvl);
    // A raised bonus together with the crit flag below would show up in the cost if the drill
    // accepted critical hits.
    game.SetGlobal("critbonus", 5.0);
    const int32_t drill = game.Create("obj_omegadrill", 300, 400);
    const int32_t sword = game.Create("obj_sward_hitbox", 300, 400);
    game.SetInstanceVar(sword, "crit", GameValue::Bool(true));
    // Keeps the sword in place through the step, so its own short life cannot decide the result.
    game.SetInstanceVar(sword, "life", 100.0);
    Step();
    EXPECT_EQ(Var(drill, "hp"), 500 - c.cost);
    EXPECT_EQ(Var(drill, "delay"), 60);
    // The blood goes as well, so every row starts in a room without remains of the last.
    Clear({"obj_omegadrill", "obj_sward_hitbox", "obj_blood"});
  }
  const int32_t drill = game.Create("obj_omegadrill", 300, 400);
  // A fraction that would be lost if the drawing code rounded the value.
  game.SetInstanceVar(drill, "hp", 412.25);
  BuiltinSpy text("draw_text");
  game.DrawEvents();
  ASSERT_FALSE(text.calls.empty());
  // Argument 2 of draw_text is the string, and the drill's number is taken from the last text
  // drawn.
  EXPECT_EQ(text.calls.back().texts[2], "412.25");
}

TEST_F(HeavyVehicleTest, ADestroyedDrillLeavesItsWreckAndLaunchesItsHeadAndPaysItsOwnKill) {
  Player(1000, 400);
  const int32_t drill = game.Create("obj_omegadrill", 300, 400);
  // The angle and the direction differ on purpose. The wreck and the head's picture must take 30,
  // while the head must fly along 40.
  game.SetInstanceVar(drill, "image_angle", 30.0);
  game.SetInstanceVar(drill, "direction", 40.0);
  // Without a second argument the Destroy event runs, and the wreck, the head and the payment are
  // checked right after it.
  game.Call("instance_destroy", {double(drill)});
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 50);  // the money drop of 100
  EXPECT_EQ(Global("xp"), 25);
  const auto wrecks = game.Instances("obj_deaddrill");
  ASSERT_EQ(wrecks.size(), 1u);
  EXPECT_EQ(Var(wrecks[0], "image_xscale"), 2);
  EXPECT_EQ(Var(wrecks[0], "image_angle"), 30);
  const auto heads = game.Instances("obj_drill");
  ASSERT_EQ(heads.size(), 1u);
  const int32_t head = heads[0];
  EXPECT_EQ(Var(head, "speed"), 10);
  EXPECT_EQ(Var(head, "direction"), 40);
  EXPECT_EQ(Var(head, "image_angle"), 30);
  EXPECT_EQ(Var(head, "image_xscale"), 2);
  // The head covers 59 x 10 = 590 pixels at 40 degrees, so x should be near 752. In the 60th step
  // it breaks into scraps.
  Step(59);
  ASSERT_TRUE(Exists(head));
  EXPECT_NEAR(Var(head, "x"), 300 + 59 * 10 * std::cos(40 * M_PI / 180), 1e-3);
  EXPECT_TRUE(game.Instances("obj_scraps").empty());
  Step();
  EXPECT_FALSE(Exists(head));
  const auto scraps = game.Instances("obj_scraps");
  ASSERT_EQ(scraps.size(), 4u);
  for (int32_t s : scraps) {
    EXPECT_GT(Var(s, "speed"), 6.5);  // thrown at 7 to 10, slowed by one step
    EXPECT_LE(Var(s, "speed"), 10);
  }
}

TEST_F(HeavyVehicleTest, TheDrillWreckThrows17BurstsIn500StepsThenAHundredBlastsAndAKill) {
  const int32_t wreck = game.Create("obj_deaddrill", 600, 400);
  EXPECT_EQ(Var(wreck, "hp"), 500);
  BuiltinSpy effects("effect_create_above");
  std::vector<int> burstSteps;
  int seen = 0;
  for (int step = 1; step <= 499; ++step) {
    Step();
    // Counts only grow, so a larger total marks a step with a burst, however many sparks it threw.
    if (Sparks(effects) > seen) burstSteps.push_back(step);
    seen = Sparks(effects);
  }
  ASSERT_EQ(burstSteps.size(), 17u);
  // Bursts come every 30 steps from the first one on, the last at 1 + 30 x 16 = 481. The next
  // would fall in step 511, after the wreck is gone.
  for (int n = 0; n < 17; ++n) EXPECT_EQ(burstSteps[n], 1 + 30 * n);
  // Three sparks to a burst, 51 in all.
  EXPECT_EQ(seen, 3 * 17);
  ASSERT_TRUE(Exists(wreck));
  EXPECT_EQ(Global("kills"), 0);
  Step();
  EXPECT_FALSE(Exists(wreck));
  // The wreck pays a kill of its own, in addition to the one paid for the drill, and only when its
  // countdown ends.
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 50);
  EXPECT_EQ(Global("xp"), 60);
  const auto blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 100u);
  for (int32_t b : blasts) {
    // The blasts are scattered at random, so only their range is checked: less than 120 pixels
    // from the wreck on each axis.
    EXPECT_LT(std::abs(Var(b, "x") - 600), 120);
    EXPECT_LT(std::abs(Var(b, "y") - 400), 120);
  }
}

TEST_F(HeavyVehicleTest, TheDrillWreckShowsItsCountdownUnrounded) {
  const int32_t wreck = game.Create("obj_deaddrill", 600, 400);
  game.SetInstanceVar(wreck, "hp", 250.5);
  BuiltinSpy text("draw_text");
  BuiltinSpy bar("draw_healthbar");
  game.DrawEvents();
  ASSERT_EQ(bar.calls.size(), 1u);
  // 250.5 of 500 is 50.1 per cent.
  EXPECT_NEAR(bar.calls[0].args[4], 50.1, 1e-9);
  EXPECT_EQ(bar.calls[0].args[6], 4235519);
  // The game turns a fraction into text with two decimals, hence the trailing zero.
  EXPECT_EQ(text.calls.back().texts[2], "250.50");
  game.SetInstanceVar(wreck, "hp", 0.5);  // below 1: only the wreck itself
  // Emptied so that the bar of the first draw is not mistaken for one from the second.
  bar.calls.clear();
  game.DrawEvents();
  EXPECT_TRUE(bar.calls.empty());
}

// ---- the bus -------------------------------------------------------------------------------------

TEST_F(HeavyVehicleTest, InRoundOneTheBusUnloads15TimesFromIts60thStepAndIsWreckedInIts720th) {
  Player(1200, 400, 1e12);
  const int32_t bus = game.Create("obj_bus", 200, 400);
  EXPECT_EQ(Var(bus, "life"), 720);
  EXPECT_NEAR(Var(bus, "speed"), 0.1, 1e-6);
  std::vector<int> unloads;
  size_t zombies = 0;
  int wrecked = 0;
  for (int step = 1; step <= 720 && wrecked == 0; ++step) {
    Step();
    const size_t now = game.Instances("obj_enemy").size();
    // An unloading is recognised by the growing number of enemies, so this needs all of them to
    // stay alive during the run.
    if (now > zombies) unloads.push_back(step);
    zombies = now;
    if (!Exists(bus)) wrecked = step;
  }
  EXPECT_EQ(wrecked, 720);
  ASSERT_EQ(unloads.size(), 15u);
  // The fifteenth comes at 60 + 45 x 14 = 690. Another would be due in step 735, past the bus's
  // 720.
  for (int n = 0; n < 15; ++n) EXPECT_EQ(unloads[n], 60 + 45 * n);
  EXPECT_EQ(game.Instances("obj_deadbus").size(), 1u);
  // Running out of time is not a kill, so waiting for the bus to expire earns nothing on that
  // count.
  EXPECT_EQ(Global("kills"), 0);
}

TEST_F(HeavyVehicleTest, TheBusHealthGrowsWithTheDifficultyAndItsLifeWithTheRound) {
  struct Case {
    // Health is 500 x difficulty and life is 720 x round, so difficulty 8 in round 2 gives 4000
    // and 1440.
    double difficulty, round, hp, life;
  } const kCases[] = {{1, 1, 500, 720}, {3, 10, 1500, 7200}, {8, 2, 4000, 1440}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    game.SetGlobal("difficulty", c.difficulty);
    game.SetGlobal("rnd", c.round);
    const int32_t bus = game.Create("obj_bus", 200, 400);
    EXPECT_EQ(Var(bus, "hp"), c.hp);
    EXPECT_EQ(Var(bus, "maxhp"), c.hp);
    EXPECT_EQ(Var(bus, "maxlife"), c.life);
    Clear({"obj_bus"});
  }
}

TEST_F(HeavyVehicleTest, AStunnedBusNeitherCrawlsNorAgesNorUnloadsButASolidWrecksItAnyway) {
  Player(1200, 400, 1e12);
  const int32_t bus = game.Create("obj_bus", 200, 400);
  // f counts down to the next unloading. At 1 it is due in the next step the bus is active, so an
  // unloading missing during the stun shows that this count is held too.
  game.SetInstanceVar(bus, "f", 1.0);
  game.SetInstanceVar(bus, "delay", 10.0);
  const double x = Var(bus, "x");
  Step(10);
  EXPECT_EQ(Var(bus, "life"), 720);
  EXPECT_TRUE(game.Instances("obj_enemy").empty());
  EXPECT_NEAR(Var(bus, "x"), x + 0.1, 1e-5);  // only its first speed carried it
  // The eleventh step is the first after the stun. It takes one from the life and carries out the
  // unloading that was waiting.
  Step();
  EXPECT_EQ(Var(bus, "life"), 719);
  EXPECT_EQ(game.Instances("obj_enemy").size(), 1u);
  // Stunned again, so the wreck below can only come from the solid and not from any movement or
  // ageing.
  game.SetInstanceVar(bus, "delay", 100.0);
  game.Create("obj_solid", Var(bus, "x"), 400);
  Step();
  EXPECT_FALSE(Exists(bus));
  EXPECT_EQ(game.Instances("obj_deadbus").size(), 1u);
}

TEST_F(HeavyVehicleTest, ABusThatExpiresWithAnUnloadingDueLeavesItsWreckAndStillUnloads) {
  Player(1200, 400, 1e12);
  const int32_t bus = game.Create("obj_bus", 200, 400);
  game.SetInstanceVar(bus, "life", 1.0);
  // The life and the unloading count run out together, so both have to be handled in one step
  // although the bus is destroyed in it.
  game.SetInstanceVar(bus, "f", 1.0);
  Step();
  EXPECT_FALSE(Exists(bus));
  EXPECT_EQ(game.Instances("obj_deadbus").size(), 1u);
  EXPECT_EQ(game.Instances("obj_enemy").size(), 1u);
  Step(5);  // and the game goes on
}

TEST_F(HeavyVehicleTest, ABusInARoomWithASolidUnloadsNothingAndKeepsTheGameRunning) {
  Player(1200, 400, 1e12);
  game.Create("obj_solid", 1000, 100);  // far from the bus
  const int32_t bus = game.Create("obj_bus", 200, 400);
  // Well past step 60, when the first unloading would be due. The life still falls by 100, so the
  // bus is running and only the unloading is missing.
  Step(100);
  EXPECT_TRUE(Exists(bus));
  EXPECT_EQ(Var(bus, "life"), 620);
  EXPECT_TRUE(game.Instances("obj_enemy").empty());
}

TEST_F(HeavyVehicleTest, TheBusWreckLives1000StepsWith34BurstsAndPaysOnlyExperienceAndStatistics) {
  // Read before the bus is destroyed, because the count may not start at 0. Only the increase of
  // one is checked at the end.
  const GameValue killed = game.Call("array_get", {game.Global("enenmyKilledAmount"), 16.0});
  const int32_t bus = game.Create("obj_bus", 600, 400);
  // A mirrored bus shows that its wreck takes over the side it was facing.
  game.SetInstanceVar(bus, "image_xscale", -1.0);
  game.Call("instance_destroy", {double(bus)});
  const auto wrecks = game.Instances("obj_deadbus");
  ASSERT_EQ(wrecks.size(), 1u);
  const int32_t wreck = wrecks[0];
  EXPECT_EQ(Var(wreck, "image_xscale"), -1);
  EXPECT_EQ(Var(wreck, "hp"), 1000);
  BuiltinSpy effects("effect_create_above");
  Step(999);
  // 34 bursts of ten sparks each, against three for the drill's wreck.
  EXPECT_EQ(Sparks(effects), 34 * 10);
  ASSERT_TRUE(Exists(wreck));
  Step();
  EXPECT_FALSE(Exists(wreck));
  // Checked after the whole sequence, so neither the bus nor its wreck has paid a kill or money.
  // The drill pays both, twice.
  EXPECT_EQ(Global("kills"), 0);
  EXPECT_EQ(Global("money"), 0);
  EXPECT_EQ(Global("xp"), 500);
  EXPECT_EQ(game.Call("array_get", {game.Global("enenmyKilledAmount"), 16.0}).AsReal(), killed.AsReal() + 1);
  const auto blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 200u);
  for (int32_t b : blasts) {
    const double dx = Var(b, "x") - 600, dy = Var(b, "y") - 400;
    EXPECT_LE(std::abs(dx), 120);
    EXPECT_LE(std::abs(dy), 120);
    // The scatter uses whole pixels and, unlike the drill wreck's, its range is checked with the
    // limit of 120 included.
    EXPECT_EQ(dx, std::round(dx));
    EXPECT_EQ(Var(b, "life"), 20);
  }
}

}  // namespace

namespace {

// In the survival arena the player is thrown in its first steps and brought back in the middle of
// a step, when a player exists but the search for the nearest one does not find it yet: the
// vehicles that aim at the nearest player wait that step out instead of ending the game.
class VehicleArenaTest : public RoundLoopTest {};

TEST_F(VehicleArenaTest, TheRainbowCarTheOmegaDrillAndTheBusWaitOutThePlayersReturnToTheArena) {
  Enter("rm_survival");
  // All three are created before the first step, so they are already looking for a player while
  // that player is thrown and brought back.
  for (const char* vehicle : {"obj_rainbowcar", "obj_omegadrill", "obj_bus"}) game.Create(vehicle, 560, 330);
  for (int n = 0; n < 110; ++n) {
    // Stepping one at a time lets a failure name the step and the game's own error message.
    ASSERT_TRUE(game.Step(1)) << "step " << n << ": " << game.Error();
    // Drawing runs event code too, so an error raised there would also stop the game.
    game.DrawEvents();
  }
  EXPECT_TRUE(game.Running());
}

}  // namespace
