// The vehicles through the driver: the traffic car's wait, drive, fading, steering, near miss and
// rewards; the rainbow car's wait, drive and payout; the tank's wind-up and shell, its halt at
// walls, its gun and its wreck; the Boss Tank's hit pauses and its wreck; the cannon shot and the
// cannonball; the enemy missile.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

// Used to turn a bearing in degrees into the radians that std::cos and std::sin take.
constexpr double kPi = 3.14159265358979323846;

// Tests either let whole steps run (Step, Frame) or run the Draw events alone, since some of the
// vehicles' clocks run in Draw and not in Step. Destroy runs an instance's Destroy event and Clear
// does not, so rewards and wrecks come only from the former.
class VehicleTest : public RoundLoopTest {
 protected:
  // An empty 1280 x 720 room at difficulty 1 with every multiplier 1.
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    // These go in after the room is entered, so they are the values that hold when a test begins.
    // A test that needs another value sets it before it creates the vehicle, because damage, hit
    // points and top speed are already scaled when Create returns.
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "difficulty", "rnd",
                          "gunlvl", "penlvl", "critbonus", "players", "moneybonus", "spawnspeed"})
      game.SetGlobal(g, 1.0);
    for (const char* g : {"almostcar", "sandbox", "debug", "isTaxOn"}) game.SetGlobal(g, GameValue::Bool(false));
  }
  // A fatal assertion in a void helper leaves only the helper, so after a failed step the test
  // body still runs on. The game's error and console text in the message tell that first failure
  // from the ones that follow it.
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // One frame with its Draw events (the driver's frames draw nothing by themselves).
  void Frame() {
    // The step comes first, so Draw sees the state that the step has just left. The tank's wind-up
    // and the car's fading depend on the Draw half and would not advance under Step alone.
    Step();
    game.DrawEvents();
  }
  // A player who survives anything the vehicles do to him.
  int32_t Player(double x, double y) {
    const int32_t id = game.Create("obj_player", x, y);
    // Health and its maximum are raised together, so that a cap at the maximum cannot pull the
    // health back down.
    game.SetInstanceVar(id, "hp", 1e9);
    game.SetInstanceVar(id, "player_maxhp", 1e9);
    return id;
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  void Clear(std::initializer_list<const char*> objects) {
    for (const char* object : objects)
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  double Bearing(double x1, double y1, double x2, double y2) {
    // The engine's angles are in degrees and run counter-clockwise from the right, while y grows
    // downward. From (300, 400) to (100, 200), up and to the left, the result is 135.
    return game.Call("point_direction", {x1, y1, x2, y2}).AsReal();
  }
  // With no flag the Destroy event runs, which is where the rewards, blasts and wrecks come from.
  void Destroy(int32_t id) { game.Call("instance_destroy", {double(id)}); }
};

// ---- the traffic car ---------------------------------------------------------------------------------

TEST_F(VehicleTest, ASpawnedCarStandsFor59StepsDrivesInStep60AndFadesOver120) {
  // Both multipliers must be in place before Create, as damage and dfSpeed are read straight after
  // it with no step between: 7 x 1.5 gives the 10.5.
  game.SetGlobal("enemySpeedMultiplier", 1.5);
  game.SetGlobal("enemyDamageMultiplier", 2.0);
  Player(1200, 650);
  const int32_t car = game.Create("obj_spawned_car", 100, 100);
  game.SetInstanceVar(car, "life", 600.0);  // as the wave spawner gives it
  EXPECT_EQ(Var(car, "damage"), 60);
  EXPECT_EQ(Var(car, "dfSpeed"), 10.5);
  int firstFadingStep = 0;
  for (int step = 1; step <= 500 && Alive(car); ++step) {
    // The speed is taken before the step, so that a drop made in this frame's Draw shows against
    // it. Steps up to 60 are left out because the car is still waiting or just setting off then.
    const double before = Var(car, "speed");
    Step();
    if (step <= 59) { ASSERT_EQ(Var(car, "speed"), 0) << step; }
    if (step == 60) { EXPECT_EQ(Var(car, "speed"), 10.5); }
    game.DrawEvents();
    // Fading slows the car in its Draw.
    if (firstFadingStep == 0 && step > 60 && Var(car, "speed") < before && Var(car, "speed") < 10.5)
      firstFadingStep = step;
  }
  // A life of 600 less the 120 steps of fading puts the first slowing at step 480. The loop's
  // limit of 500 lies past that and before the life runs out.
  EXPECT_EQ(firstFadingStep, 480);
}

TEST_F(VehicleTest, ADestroyedCarPaysOneKillAndTwoAndAHalfMoneyAndLeavesAnEnemyBlast) {
  game.SetGlobal("kills", 0.0);
  game.SetGlobal("money", 0.0);
  game.SetGlobal("enemyDamageMultiplier", 2.0);
  // The blast's damage of 80 carries the enemy damage multiplier of 2 set above, while the 2.5
  // money is paid at a money bonus and spawn speed of 1. All of it is there without a step, as the
  // Destroy event does the work.
  const int32_t car = game.Create("obj_spawned_car", 300, 300);
  Destroy(car);
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 2.5);
  const auto blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(Var(blasts[0], "image_xscale"), 1.25);
  EXPECT_EQ(Var(blasts[0], "damage"), 80);
}

// At difficulty 4 the turn is 2 degrees a step. From 29 toward 20 the difference goes -9, -7, -5,
// -3, -1 and the turning ends there. From 10 toward 350 the plain difference is +340, so the
// direction climbs although 20 degrees the other way would be shorter.
TEST_F(VehicleTest, TheCarTurnsByHalfTheDifficultyWithoutWrappingTheBearing) {
  game.SetGlobal("difficulty", 4.0);
  struct Case {
    double direction, bearing;
    std::vector<double> after;  // the direction after each step
  } const kCases[] = {
      {29, 20, {27, 25, 23, 21, 21, 21}},  // d = -9 closes to -1 and stays
      {19.5, 20, {21.5, 21.5}},           // d = +0.5 overshoots to -1.5 and stays
      {10, 350, {12, 14, 16, 18}},        // the long way round, counter-clockwise
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "from " << c.direction << " toward " << c.bearing);
    const double rad = c.bearing * kPi / 180;
    // The player stands 400 px from the car at the wanted bearing; the sine is subtracted because
    // y grows downward. A bearing of 20 puts him near (775.9, 223.2).
    const int32_t player = Player(400 + 400 * std::cos(rad), 360 - 400 * std::sin(rad));
    const int32_t car = game.Create("obj_spawned_car", 400, 360);
    // As the car does not move, the bearing to the player stays the same through all steps of a
    // case, and each change of direction is one turn.
    game.SetInstanceVar(car, "spawntime", -10.0);  // driving, standing still
    game.SetInstanceVar(car, "direction", c.direction);
    for (double expected : c.after) {
      Step();
      EXPECT_NEAR(Var(car, "direction"), expected, 1e-6);
      EXPECT_NEAR(Var(car, "image_angle"), expected, 1e-6);
    }
    Clear({"obj_spawned_car", "obj_explosion", "obj_tiremarks"});
    game.Call("instance_destroy", {double(player), GameValue::Bool(false)});
  }
}

TEST_F(VehicleTest, ThreeNearMissesInARowEarnTheFeatOnceOutsideSandbox) {
  struct Case {
    const char* what;
    bool sandbox, touchInThirdStep, awarded;
  } const kCases[] = {
      {"three near misses", false, false, true},
      {"touched in the third step", false, true, false},
      {"sandbox", true, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The flag and the text stay set once earned, so both are cleared for each case; otherwise the
    // first case's award would show in the later ones.
    game.SetGlobal("almostcar", GameValue::Bool(false));
    game.SetGlobal("achievement_text", GameValue::Text(""));
    game.SetGlobal("sandbox", GameValue::Bool(c.sandbox));
    const int32_t car = game.Create("obj_spawned_car", 400, 360);
    const int32_t player = Player(400, 360);
    // Just clear of the car's box: step right until the boxes no longer touch, then 10 px more.
    double x = 400;
    while (game.CallAs(car, "place_meeting", {x, 360.0, double(player)}).AsReal() != 0) x += 1;
    game.SetInstanceVar(player, "x", x + 10);
    const double gap = game.CallAs(car, "distance_to_object", {double(player)}).AsReal();
    ASSERT_GT(gap, 0);
    ASSERT_LE(gap, 20);
    // The car is still in its standing wait during these three steps, so the gap stays as it was
    // set. Two steps leave the count one short, and the third decides the case.
    Step(2);
    if (c.touchInThirdStep) game.SetInstanceVar(player, "x", 400.0);
    Step();
    EXPECT_EQ(game.Global("almostcar").AsReal() != 0, c.awarded);
    EXPECT_EQ(game.Global("achievement_text").AsText(),
              c.awarded ? "If you can dodge traffic,# you can dodge a car!" : "");
    Clear({"obj_spawned_car", "obj_tiremarks"});
    game.Call("instance_destroy", {double(player), GameValue::Bool(false)});
  }
}

TEST_F(VehicleTest, ACarMadeWhileEveryPlayerIsDownKeepsTheGameRunning) {
  Clear({"obj_parent"});
  const int32_t car = game.Create("obj_spawned_car", 500, 300);
  EXPECT_EQ(Var(car, "tx"), 500);  // it marks its own place
  EXPECT_EQ(Var(car, "ty"), 300);
  // Seventy frames reach past step 60, where the car starts to drive, so waiting and driving both
  // run with no player to aim at, Draw included. Step fails the test if the game reports an error.
  for (int step = 0; step < 70; ++step) Frame();
  EXPECT_TRUE(Alive(car));
}

// ---- the rainbow car ------------------------------------------------------------------------------

TEST_F(VehicleTest, TheRainbowCarStands119StepsFacingThePlayerThenDrivesStraightAndExpiresIn400) {
  game.SetGlobal("difficulty", 3.0);
  // The car still stands at (300, 400) when the player moves to (100, 200) at step 60, so it sets
  // off at 135 degrees. His move to y = 700 at step 200 must leave that heading alone. Each change
  // is made before the step, so the car has already followed it when the direction is checked.
  const int32_t player = Player(700, 200);
  const int32_t car = game.Create("obj_rainbowcar", 300, 400);
  game.SetInstanceVar(car, "speed", 7.0);  // a spawner's speed is lost in the first step
  EXPECT_NEAR(Var(car, "image_speed"), 0.8, 1e-6);
  for (int step = 1; step <= 399; ++step) {
    if (step == 60) game.SetInstanceVar(player, "x", 100.0);  // it turns after him while it waits
    if (step == 200) game.SetInstanceVar(player, "y", 700.0);  // and no more once it drives
    Step();
    if (step <= 119) {
      ASSERT_EQ(Var(car, "speed"), 0) << step;
      ASSERT_NEAR(Var(car, "direction"), Bearing(Var(car, "x"), Var(car, "y"), Var(player, "x"), Var(player, "y")),
                  1e-9)
          << step;
    } else {
      ASSERT_NEAR(Var(car, "speed"), 7.3, 1e-5) << step;
      ASSERT_NEAR(Var(car, "direction"), Bearing(300, 400, 100, 200), 1e-9) << step;
    }
    ASSERT_EQ(Var(car, "image_angle"), Var(car, "direction"));
  }
  EXPECT_TRUE(Alive(car));
  Step();
  EXPECT_FALSE(Alive(car));
}

TEST_F(VehicleTest, AnExpiringRainbowCarPaysTheBonusAndScatters40LongBlastsWithin50Px) {
  for (const char* g : {"kills", "money", "xp", "gold"}) game.SetGlobal(g, 0.0);
  game.SetGlobal("moneybonus", 1.5);
  const int32_t car = game.Create("obj_rainbowcar", 400, 300);
  // With one step of life left, the next step ends the car, so the test need not wait out its 400.
  // The money is 5000 x 1.5, the bonus set above.
  game.SetInstanceVar(car, "life", 1.0);
  Step();
  EXPECT_FALSE(Alive(car));
  EXPECT_EQ(Global("money"), 7500);
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("xp"), 1000);
  EXPECT_EQ(Global("gold"), 3);
  EXPECT_EQ(game.Instances("obj_goldget").size(), 1u);
  const auto blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 40u);
  for (int32_t b : blasts) {
    EXPECT_LT(std::abs(Var(b, "x") - 400), 50);
    EXPECT_LT(std::abs(Var(b, "y") - 300), 50);
    EXPECT_EQ(Var(b, "life"), 45);
  }
}

TEST_F(VehicleTest, BulletsAndBladesPassTheRainbowCarAndDebugModeHoldsItsClocks) {
  const int32_t car = game.Create("obj_rainbowcar", 400, 300);
  game.SetInstanceVar(car, "spawntime", 0.0);
  for (const char* attack : {"obj_bullet", "obj_sward_hitbox", "obj_player_explosion"}) {
    const int32_t a = game.Create(attack, 400, 300);
    game.SetInstanceVar(a, "speed", 0.0);
    // Speed 0 and a long life keep each attack on top of the car for all three steps. The car's
    // life then reads 400 - 3 = 397, so it neither died nor lost extra life to them.
    game.SetInstanceVar(a, "life", 100.0);
  }
  Step(3);
  EXPECT_TRUE(Alive(car));
  EXPECT_EQ(Var(car, "life"), 397);
  Clear({"obj_bullet", "obj_sward_hitbox", "obj_player_explosion"});
  game.SetGlobal("debug", GameValue::Bool(true));
  const double x = Var(car, "x");
  Step(10);
  // Ten steps would have brought the life to 387; it stays at 397 because debug mode stops the
  // count as well as the driving.
  EXPECT_EQ(Var(car, "life"), 397);
  EXPECT_EQ(Var(car, "speed"), 0);
  EXPECT_EQ(Var(car, "x"), x);
}

TEST_F(VehicleTest, RoadMarkersTurnTheRainbowCar) {
  struct Case {
    const char* marker;
    double angle;
  } const kCases[] = {{"obj_car_turn_down", 270}, {"obj_car_turn_left", 180}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.marker);
    const int32_t car = game.Create("obj_rainbowcar", 400, 300);
    game.Create(c.marker, 400, 300);
    Step();
    EXPECT_EQ(Var(car, "direction"), c.angle);
    EXPECT_EQ(Var(car, "image_angle"), c.angle);
    // The marker goes along with the car, or the next case's car would meet both markers at the
    // same spot.
    Clear({"obj_rainbowcar", c.marker});
  }
}

// ---- the tank ---------------------------------------------------------------------------------------

TEST_F(VehicleTest, TheTankWindsUpForAPlayerUpTo240PxAway) {
  struct Case {
    double gap;
    double windup;
  } const kCases[] = {{240, 40}, {240.5, -1}, {100, 40}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.gap << " px");
    const int32_t tank = game.Create("obj_tank", 300, 360);
    const int32_t player = Player(300 + c.gap, 360);
    // One Draw event brings the cooldown from 239 to 240, the point at which the tank looks for a
    // player. No step runs, so the tank stays put and the gap between the two origins is exact:
    // 240 still counts as in range, and 240.5 leaves the wind-up at -1.
    game.SetInstanceVar(tank, "cooldown", 239.0);
    game.DrawEvents();
    EXPECT_EQ(Var(tank, "windup"), c.windup);
    Clear({"obj_tank", "obj_deadtank"});
    game.Call("instance_destroy", {double(player), GameValue::Bool(false)});
  }
}

TEST_F(VehicleTest, TheShellFliesAtTheNearestPlayerAtTheEndOfTheWindUpEvenOutOfRange) {
  const int32_t tank = game.Create("obj_tank", 300, 360);
  const int32_t player = Player(400, 360);
  game.SetInstanceVar(tank, "cooldown", 239.0);
  game.DrawEvents();
  ASSERT_EQ(Var(tank, "windup"), 40);
  game.SetInstanceVar(player, "x", 900.0);  // he runs out of range
  game.SetInstanceVar(player, "y", 600.0);
  // The first 39 frames of the wind-up must fire nothing and the 40th releases the shell. The
  // range matters only when the wind-up starts, while the aim is taken at the release, so the
  // shell heads for (900, 600), about 646 px off.
  for (int frame = 1; frame < 40; ++frame) game.DrawEvents();
  EXPECT_TRUE(game.Instances("obj_enemy_bullet").empty());
  game.DrawEvents();
  const auto shells = game.Instances("obj_enemy_bullet");
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(Var(shells[0], "x"), 300);
  EXPECT_NEAR(Var(shells[0], "direction"), Bearing(300, 360, 900, 600), 1e-9);
  EXPECT_EQ(Var(shells[0], "speed"), 10);
  EXPECT_EQ(Var(shells[0], "damage"), 25);
  EXPECT_EQ(Var(shells[0], "image_xscale"), 6);
  EXPECT_EQ(Var(tank, "cooldown"), 0);
  EXPECT_EQ(Var(tank, "gunscale"), 2);
}

TEST_F(VehicleTest, ATankAgainstASolidStopsAndKeepsFiring) {
  Player(520, 360);
  const int32_t tank = game.Create("obj_tank", 300, 360);
  // A solid moved up against the tank's box.
  const int32_t wall = game.Create("obj_solid", 500, 360);
  // The wall creeps left a pixel at a time until the boxes are less than 1 px apart, so the test
  // does not depend on the size of either sprite.
  while (game.CallAs(tank, "distance_to_object", {double(wall)}).AsReal() >= 1)
    game.SetInstanceVar(wall, "x", Var(wall, "x") - 1);
  game.SetInstanceVar(tank, "speed", 0.5);
  int shots = 0;
  // The cooldown takes 240 frames and the wind-up 40 more, so the first shot falls in frame 280,
  // the last one here. The player is 220 px away, inside the tank's range of 240.
  for (int frame = 1; frame <= 280; ++frame) {
    Frame();
    ASSERT_EQ(Var(tank, "speed"), 0) << frame;
    shots = int(game.Instances("obj_enemy_bullet").size());
  }
  EXPECT_EQ(shots, 1);
}

TEST_F(VehicleTest, TheTankGunFiresEvery240StepsAndGoesWithItsTank) {
  const int32_t tank = game.Create("obj_tank", 300, 360);
  const int32_t gun = game.Create("obj_tankgun", 300, 360);
  Player(450, 360);
  std::vector<int> shotSteps;
  size_t shells = 0;
  for (int step = 1; step <= 480; ++step) {
    // Only steps run here. The tank's own wind-up advances in Draw, so it never fires in this test
    // and each new shell is the gun's.
    Step();
    if (game.Instances("obj_enemy_bullet").size() > shells) shotSteps.push_back(step);
    shells = game.Instances("obj_enemy_bullet").size();
  }
  EXPECT_EQ(shotSteps, (std::vector<int>{240, 480}));
  // The tolerance allows for one step of the tank's travel, as the gun takes the place the tank
  // had a step earlier.
  EXPECT_NEAR(Var(gun, "x"), Var(tank, "x"), 0.25 + 1e-5);  // it follows a step behind
  Destroy(tank);  // its wreck is no tank
  Step();
  EXPECT_FALSE(Alive(gun));
}

TEST_F(VehicleTest, TheTankWreckCountsDownFiresFromFrame280AndPaysOnlyWhenItBlowsUp) {
  game.SetGlobal("enemyHPMultiplier", 2.0);
  game.SetGlobal("kills", 0.0);
  game.SetGlobal("money", 0.0);
  Player(500, 360);
  const int32_t tank = game.Create("obj_tank", 300, 360);
  game.SetInstanceVar(tank, "image_angle", 33.0);
  Destroy(tank);
  EXPECT_EQ(Global("kills"), 0);
  const auto wrecks = game.Instances("obj_deadtank");
  ASSERT_EQ(wrecks.size(), 1u);
  const int32_t wreck = wrecks[0];
  EXPECT_EQ(Var(wreck, "image_xscale"), 1.5);
  EXPECT_EQ(Var(wreck, "image_angle"), 33);
  // The wreck's hit points are scaled by the multiplier of 2: 300 x 2.
  EXPECT_EQ(Var(wreck, "hp"), 600);
  int firstShot = 0;
  // This runs 599 frames, and the single step after it is the 600th, in which the wreck blows up.
  // The first shot at frame 280 again follows from 240 frames of cooldown and 40 of wind-up.
  for (int frame = 1; frame < 600; ++frame) {
    Frame();
    if (firstShot == 0 && !game.Instances("obj_enemy_bullet").empty()) firstShot = frame;
  }
  EXPECT_EQ(firstShot, 280);
  EXPECT_TRUE(Alive(wreck));
  EXPECT_EQ(Global("kills"), 0);
  Step();
  EXPECT_FALSE(Alive(wreck));
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 500);
  bool bigBlast = false;
  // The wreck may leave several blasts, so the test looks for one at scale 3 among them and does
  // not rely on their order.
  for (int32_t blast : game.Instances("obj_explosion")) bigBlast |= Var(blast, "image_xscale") == 3;
  EXPECT_TRUE(bigBlast);
}

// ---- the Boss Tank ------------------------------------------------------------------------------------

TEST_F(VehicleTest, ABossTankHitPauseSkipsTheChaseForAsManySteps) {
  // A multiplier of 2 tells the two drives apart: the chase runs at 0.3 x 2 = 0.6 and a paused
  // step at the plain 0.3. At a multiplier of 1 they would look the same.
  game.SetGlobal("enemySpeedMultiplier", 2.0);
  struct Case {
    const char* hit;
    double delay;
    int skipped;
  } const kCases[] = {{"bullet", 10, 1}, {"sword", 20, 2}, {"player explosion", 60, 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hit);
    game.Create("obj_solid", 1200, 50);  // far off: the unscaled drive runs
    const int32_t player = Player(600, 600);
    const int32_t tank = game.Create("obj_bosstank", 300, 300);
    Clear({"obj_boss_end"});  // no fight to end here
    EXPECT_EQ(Var(tank, "hp"), 1800);
    Step();
    ASSERT_NEAR(Var(tank, "speed"), 0.6, 1e-5);
    // The delay is written directly and no hit is made; the case names only say which attack it
    // stands for. It runs down by 10 a step, so 60 costs 6 steps, and the ten steps counted below
    // leave room for the chase to resume.
    game.SetInstanceVar(tank, "delay", c.delay);
    int unscaled = 0;
    for (int step = 0; step < 10; ++step) {
      Step();
      if (std::abs(Var(tank, "speed") - 0.3) < 1e-5) ++unscaled;
    }
    EXPECT_EQ(unscaled, c.skipped);
    Clear({"obj_bosstank", "obj_deadbosstank", "obj_solid"});
    game.Call("instance_destroy", {double(player), GameValue::Bool(false)});
  }
}

TEST_F(VehicleTest, TheBossTankWreckBlowsUp1500StepsLaterWithOneKillAndItsGold) {
  struct Case {
    // A tank with gold of its own hands that amount to its wreck, 10 for 10; with 0 the wreck
    // drops 3 instead.
    double tankGold, dropped;
  } const kCases[] = {{10, 10}, {0, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "df_gold " << c.tankGold);
    game.SetGlobal("kills", 0.0);
    const int32_t tank = game.Create("obj_bosstank", 400, 300);
    Clear({"obj_boss_end"});  // no fight to end here
    game.SetInstanceVar(tank, "df_gold", c.tankGold);
    game.SetInstanceVar(tank, "image_angle", 75.0);
    Destroy(tank);
    EXPECT_EQ(Global("kills"), 0);
    const auto wrecks = game.Instances("obj_deadbosstank");
    ASSERT_EQ(wrecks.size(), 1u);
    EXPECT_EQ(Var(wrecks[0], "image_angle"), 75);
    EXPECT_EQ(Var(wrecks[0], "image_xscale"), 2);
    Step(1499);
    ASSERT_TRUE(Alive(wrecks[0]));
    EXPECT_TRUE(game.Instances("obj_goldget").empty());
    Step();
    EXPECT_FALSE(Alive(wrecks[0]));
    EXPECT_EQ(Global("kills"), 1);
    const auto gold = game.Instances("obj_goldget");
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(Var(gold[0], "amount"), c.dropped);
    // The gold has to go before the next case, which checks that none lies about while its wreck
    // still stands.
    Clear({"obj_goldget", "obj_explosion", "obj_cannonball"});
  }
}

TEST_F(VehicleTest, TheArenaFightLastsUntilTheWreckHasBlownUp) {
  Enter("rm_boss3");
  const auto tanks = game.Instances("obj_bosstank");
  ASSERT_EQ(tanks.size(), 1u);
  EXPECT_EQ(Var(tanks[0], "df_gold"), 10);  // the arena's tank leaves 10 gold
  EXPECT_EQ(game.Instances("obj_boss_end").size(), 1u);
  EXPECT_EQ(game.Instances("obj_solid").size(), 4u);
  Step(5);
  Destroy(tanks[0]);
  Step(5);
  EXPECT_EQ(game.Instances("obj_slowtime").size(), 0u);  // the wreck still stands
  const auto wrecks = game.Instances("obj_deadbosstank");
  ASSERT_EQ(wrecks.size(), 1u);
  EXPECT_EQ(Var(wrecks[0], "df_gold"), 10);
  // Destroying the wreck directly saves the 1500 steps of its countdown; its Destroy event still
  // runs, and the fight's end shows one step later as obj_slowtime.
  Destroy(wrecks[0]);
  Step();
  EXPECT_EQ(game.Instances("obj_slowtime").size(), 1u);
}

// ---- the cannon shot and the cannonball ----------------------------------------------------------------

TEST_F(VehicleTest, TheCannonShotStartsAtTheShooterAndFliesAtTheNearestPlayer) {
  Player(700, 500);
  Player(200, 100);  // nearer to the shooter
  const int32_t shooter = game.Create("obj_deadbosstank", 300, 300);
  game.SetInstanceVar(shooter, "cooldown", 123.0);
  // The script runs as the shooter, so it reads that instance's position and sets its cooldown
  // back to 0. No step follows, so the ball is seen at its starting place and full speed. The
  // players are about 447 and 224 px away, which makes (200, 100) the target.
  game.CallScript("scr_tankshoot", {}, shooter);
  const auto balls = game.Instances("obj_cannonball");
  ASSERT_EQ(balls.size(), 1u);
  EXPECT_EQ(Var(balls[0], "x"), 300);
  EXPECT_EQ(Var(balls[0], "y"), 300);
  EXPECT_NEAR(Var(balls[0], "direction"), Bearing(300, 300, 200, 100), 1e-9);
  EXPECT_EQ(Var(balls[0], "speed"), Var(balls[0], "dfspeed"));
  EXPECT_EQ(Var(balls[0], "speed"), 12);
  EXPECT_EQ(Var(shooter, "cooldown"), 0);
}

TEST_F(VehicleTest, ACannonballBurstsWhereItRestsAbout930StepsAfterFiring) {
  const int32_t ball = game.Create("obj_cannonball", 100, 360);
  int burst = 0;
  double restX = 0;
  for (int step = 1; step <= 1000 && burst == 0; ++step) {
    // The place is noted before each step because a ball that bursts in the step can no longer be
    // read afterwards.
    restX = Var(ball, "x");
    Step();
    if (!Alive(ball)) burst = step;
  }
  EXPECT_GE(burst, 900);
  EXPECT_LE(burst, 960);
  const auto blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_NEAR(Var(blasts[0], "x"), restX, 1e-3);
  // The sum fits a speed cut to 29/30 of itself before each move: 12 x (29/30 + (29/30)^2 + ...) =
  // 12 x 29 = 348, so the ball rests near x = 448.
  EXPECT_NEAR(restX, 100 + 12 * 29, 1);  // its whole decaying way; the speed falls before each move
}

TEST_F(VehicleTest, ASlowCannonballSparesPlayers) {
  struct Case {
    double speed;
    bool hurts;
  } const kCases[] = {{0.9, false}, {2, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed);
    const int32_t player = Player(400, 360);
    game.SetInstanceVar(player, "hp", 1000.0);
    const int32_t ball = game.Create("obj_cannonball", 400, 360);
    game.SetInstanceVar(ball, "speed", c.speed);
    game.SetInstanceVar(ball, "image_xscale", 4.0);
    game.SetInstanceVar(ball, "image_yscale", 4.0);
    // With growth off and the scale fixed at 4, the ball covers the player equally in both cases,
    // so only the speed decides whether he is hurt.
    game.SetInstanceVar(ball, "grows", GameValue::Bool(false));
    Step();
    EXPECT_EQ(Var(player, "hp") < 1000, c.hurts);
    Clear({"obj_cannonball"});
    game.Call("instance_destroy", {double(player), GameValue::Bool(false)});
  }
}

// ---- the enemy missile --------------------------------------------------------------------------------

TEST_F(VehicleTest, TheMissileSpeedsUpToSevenAndExplodesOnIts240thStep) {
  game.SetGlobal("enemyDamageMultiplier", 2.0);
  const int32_t missile = game.Create("obj_enemyMissle", 100, 100);
  game.SetInstanceVar(missile, "direction", 0.0);
  EXPECT_NEAR(Var(missile, "speed"), 0.35, 1e-5);
  for (int step = 1; step <= 15; ++step) {
    Step();
    // The speed gains 7/15 a step from 0.35. After 14 steps it is about 6.88, and the 15th would
    // make it 7.35, so the cap at 7 takes hold.
    EXPECT_NEAR(Var(missile, "speed"), std::min(7.0, 0.35 + step * 7.0 / 15), 1e-5) << step;
  }
  EXPECT_EQ(Var(missile, "speed"), 7);
  // 15 + 224 = 239 steps have now passed with the missile still whole; the next one is the 240th.
  Step(224);
  ASSERT_TRUE(Alive(missile));
  EXPECT_TRUE(game.Instances("obj_explosion").empty());
  Step();
  EXPECT_FALSE(Alive(missile));
  const auto blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(Var(blasts[0], "image_xscale"), 1.25);
  EXPECT_EQ(Var(blasts[0], "damage"), 80);
}

TEST_F(VehicleTest, ADeflectionReversesTheMissileAndASecondWithin30StepsIsIgnored) {
  const int32_t missile = game.Create("obj_enemyMissle", 400, 360);
  game.SetInstanceVar(missile, "direction", 90.0);
  game.SetInstanceVar(missile, "speed", 0.0);
  // The missile speeds up toward dfSpeed by itself, so clearing speed alone would let it drift off
  // the shield.
  game.SetInstanceVar(missile, "dfSpeed", 0.0);  // it stays on the shield
  game.Create("obj_boomerang_shieldInstant", 400, 360);
  Step();
  const double turned = Var(missile, "direction");
  EXPECT_GT(turned, 90 + 160);
  // The turn is a half circle give or take 20 degrees, so from 90 the new heading lies between 250
  // and 290.
  EXPECT_LT(turned, 90 + 200);
  EXPECT_EQ(Var(missile, "hitcd"), 30);
  EXPECT_NE(game.InstanceVar(missile, "f").AsReal(), 0);
  Step(5);
  EXPECT_EQ(Var(missile, "direction"), turned);
  // With the 5 steps above this makes 30 since the first turn, just enough for hitcd to run out
  // while the missile still touches the shield.
  Step(25);  // 30 steps on, the shield turns it again
  EXPECT_NE(Var(missile, "direction"), turned);
}

TEST_F(VehicleTest, ATurnedBackMissileBlowsUpAsAPlayerExplosion) {
  const int32_t missile = game.Create("obj_enemyMissle", 400, 360);
  game.SetInstanceVar(missile, "f", GameValue::Bool(true));
  Destroy(missile);
  const auto blasts = game.Instances("obj_player_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(Var(blasts[0], "image_xscale"), 2);
  EXPECT_TRUE(game.Instances("obj_explosion").empty());
}

}  // namespace
