// The objects the blast classes throw, through the driver: the drone's
// statistics, hits and burst, Rez's bomb in flight, on contact and bursting,
// the land mine's arming and its two kinds of explosion, the fire patch and the
// player explosion.
#include <cmath>
#include <set>
#include <string>

#include "tests/game/player_fixture.h"

namespace {

// Each test drives real game objects by name: it creates them, writes the instance variables it
// needs, runs frames one at a time and reads back variables or instance counts. The globals given
// in SetUp are the baseline that expected numbers rest on, and a test that needs another level
// sets it before creating the object. The table-driven tests run their cases in one game, so each
// pass removes what it made or the next pass would count or hit the leftovers. Timings are exact
// frame counts, so an extra frame anywhere in a test shifts its results.
class BlastObjectsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    game.SetGlobal("players", 4.0);  // the slot objects of players 2 to 4 stay
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("cooldown_bonus", 0.0);
    game.SetGlobal("akbahlvl", 1.0);
    game.SetGlobal("bperklvl", 1.0);
    game.SetGlobal("difficulty", 1.0);
  }
  // A frame, with the Draw events when asked (the mine takes its sprite in its
  // Draw).
  void BlastFrame(bool draw = false) {
    // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
    // carries on with its next line.
    ASSERT_TRUE(game.Step(1)) << game.Error();
    if (draw) game.DrawEvents();
  }
  // An instance standing still, given a 32 x 32 mask so that it collides when
  // its object has no sprite (objects whose events are not written yet).
  int32_t Solid(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    // An object that already has a sprite keeps it, and so its own mask; only a negative index is
    // replaced.
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", 367.0);
    game.SetInstanceVar(id, "speed", 0.0);
    return id;
  }
};

TEST_F(BlastObjectsTest, ADroneLoadsItsTypesHealthOnItsFirstStep) {
  struct Case {
    double type, hp, followdist;
  } const kCases[] = {{1, 300, 140}, {2, 150, 120}, {3, 225, 60}};
  // With 30 here the three types show their factors: 10 x 30 = 300, 5 x 30 = 150 and 7.5 x 30 =
  // 225.
  game.SetGlobal("global_maxhp", 30.0);
  const int32_t owner = MakePlayer(2, 1000, 600);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    const int32_t drone = game.Create("obj_drone", 400, 300);
    game.SetInstanceVar(drone, "type", c.type);
    game.SetInstanceVar(drone, "target", double(owner));
    // Read before any frame has run, while the type is already written; the load must therefore
    // happen in the step and not at creation.
    EXPECT_EQ(Var(drone, "maxhp"), 100);  // the Create's until the first step
    EXPECT_EQ(Var(drone, "followdist"), 80);
    BlastFrame();
    EXPECT_EQ(Var(drone, "maxhp"), c.hp);
    EXPECT_EQ(Var(drone, "hp"), c.hp);
    EXPECT_EQ(Var(drone, "followdist"), c.followdist);
    EXPECT_EQ(Var(drone, "init"), 0);
    Remove({"obj_drone"});
  }
}

TEST_F(BlastObjectsTest, EnemyShotsCostADroneByDifficultyOncePerImmunity) {
  struct Case {
    const char* shot;
    // The cost is a per-shot amount times the difficulty: 25 x 3 = 75 and 25 x 8 = 200 for the
    // bullet, 5 x 3 = 15 for the arrow.
    double difficulty, cost;
  } const kCases[] = {{"obj_enemy_bullet", 3, 75}, {"obj_arrow", 3, 15}, {"obj_enemy_bullet", 8, 200}};
  const int32_t owner = MakePlayer(2, 1000, 600);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.shot << " on difficulty " << c.difficulty);
    game.SetGlobal("difficulty", c.difficulty);
    game.SetGlobal("global_maxhp", 100.0);  // 1000 health for a type-1 drone
    const int32_t drone = game.Create("obj_drone", 400, 300);
    game.SetInstanceVar(drone, "target", double(owner));
    // Immunity is cleared so that the hit counts in the very first frame.
    game.SetInstanceVar(drone, "inv", 0.0);
    const int32_t shot = Solid(c.shot, 400, 300);
    BlastFrame();
    EXPECT_EQ(Var(drone, "hp"), 1000 - c.cost);
    // The hit itself starts the immunity at 5, which is why the second frame, run before the shot
    // is removed, must leave the health unchanged.
    EXPECT_EQ(Var(drone, "inv"), 5);
    BlastFrame();  // still immune
    EXPECT_EQ(Var(drone, "hp"), 1000 - c.cost);
    Remove(shot);
    Remove({"obj_drone"});
  }
}

TEST_F(BlastObjectsTest, ADestroyedDroneLeavesEightExplosionsPerPerkLevelNearby) {
  struct Case {
    double level;
    size_t blasts;
  } const kCases[] = {{1, 8}, {2, 16}, {0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "akbahlvl " << c.level);
    game.SetGlobal("akbahlvl", c.level);
    const int32_t drone = game.Create("obj_drone", 400, 300);
    // The burst comes from the destruction itself and no frame runs afterwards, so life and scale
    // below are still the values the explosions started with.
    game.Call("instance_destroy", {double(drone)});
    const std::vector<int32_t> blasts = game.Instances("obj_player_explosion");
    ASSERT_EQ(blasts.size(), c.blasts);
    for (int32_t b : blasts) {
      // The scatter widens with the level: up to 25 pixels on each axis at level 1, up to 50 at
      // level 2. Level 0 makes no blasts, so the loop body does not run.
      EXPECT_LE(std::fabs(Var(b, "x") - 400), 25 * c.level);
      EXPECT_LE(std::fabs(Var(b, "y") - 300), 25 * c.level);
      EXPECT_EQ(Var(b, "life"), 15 + c.level);
      EXPECT_EQ(Var(b, "image_xscale"), 1);
    }
    Remove({"obj_player_explosion"});
  }
}

TEST_F(BlastObjectsTest, ADroneFiresOnTheNearestEnemyInRangeOnItsCooldown) {
  struct Case {
    double bonus;
    int period;
  } const kCases[] = {{2, 25}, {1, 28}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "cooldown_bonus " << c.bonus);
    game.SetGlobal("cooldown_bonus", c.bonus);
    const int32_t owner = MakePlayer(2, 400, 420);
    const int32_t enemy = game.Create("obj_enemy", 400, 300);
    // Health far beyond what the bullets can take keeps the same target alive through all four
    // shots.
    game.SetInstanceVar(enemy, "hp", 1e9);
    const int32_t drone = game.Create("obj_drone", 400, 350);
    game.SetInstanceVar(drone, "type", 3.0);
    game.SetInstanceVar(drone, "target", double(owner));
    std::set<int32_t> seen;
    std::vector<int> shotFrames;
    // The extra frame lets the fourth shot in: with a period of 25, frames 0 to 75 run and the
    // shots fall on 0, 25, 50 and 75.
    for (int frame = 0; frame < 3 * c.period + 1; ++frame) {
      game.SetInstanceVar(enemy, "x", 400.0);  // the enemy holds still
      game.SetInstanceVar(enemy, "y", 300.0);
      BlastFrame();
      // Bullets stay alive over several frames, so a frame is noted only when an id is seen for
      // the first time. Two new bullets in one frame would note it twice and break the count of
      // four.
      for (int32_t b : game.Instances("obj_bullet"))
        if (seen.insert(b).second) shotFrames.push_back(frame);
    }
    EXPECT_EQ(Var(drone, "enemy"), enemy);
    ASSERT_EQ(shotFrames.size(), 4u);
    EXPECT_EQ(shotFrames[0], 0);  // a fresh drone fires at its first chance
    for (size_t n = 1; n < shotFrames.size(); ++n) EXPECT_EQ(shotFrames[n] - shotFrames[n - 1], c.period);
    Remove({"obj_drone", "obj_bullet", "obj_proj_disperse", "walltest"});
    Remove(enemy);
  }
}

TEST_F(BlastObjectsTest, AnOwnerlessDroneDiesInItsSixtyNinthStepAndBursts) {
  const int32_t drone = game.Create("obj_drone", 400, 300);
  const int32_t owner = MakePlayer(2, 1000, 600);
  game.SetInstanceVar(drone, "target", double(owner));
  // This frame runs with the owner still present, so the count below starts at the first frame
  // without it.
  BlastFrame();  // stats loaded, alive
  Remove(owner);
  int steps = 0;
  // The cap of 200 turns a drone that never dies into a failed expectation instead of an endless
  // loop.
  while (Count("obj_drone") == 1 && steps < 200) {
    BlastFrame();
    ++steps;
  }
  EXPECT_EQ(steps, 69);
  // Eight is the burst for akbahlvl 1 from SetUp, counted right after the frame in which the drone
  // went.
  EXPECT_EQ(Count("obj_player_explosion"), 8);
}

TEST_F(BlastObjectsTest, AThrownBombStopsFromItsSeventyNinthStepAndBurstsInItsNinetieth) {
  const int32_t bomb = game.Create("obj_demobomb", 200, 300);
  game.SetInstanceVar(bomb, "speed", 7.0);
  game.SetInstanceVar(bomb, "direction", 0.0);
  game.SetInstanceVar(bomb, "pierce", 1.0);
  double restX = 0;
  for (int step = 1; step <= 89; ++step) {
    BlastFrame();
    const double speed = Var(bomb, "speed");
    if (step <= 9) { EXPECT_EQ(speed, 7) << step; }
    // Braking starts in step 10 and takes 0.1 a step: 7 - 69 x 0.1 leaves 0.1 after step 78, and 7
    // - 70 x 0.1 reaches 0 in step 79.
    if (step == 10) { EXPECT_NEAR(speed, 6.9, 1e-5); }
    if (step == 78) { EXPECT_GT(speed, 0); }
    if (step >= 79) { EXPECT_EQ(speed, 0) << step; }
    // The place is kept at the first step with no speed; the bomb must still be there after step
    // 89, and the blast must appear on it.
    if (step == 79) restX = Var(bomb, "x");
    if (step >= 60) { EXPECT_EQ(Var(bomb, "image_alpha"), step % 2 == 0 ? 0 : 1) << step; }  // blinking
  }
  EXPECT_EQ(Var(bomb, "x"), restX);
  EXPECT_EQ(Count("obj_player_explosion"), 0);
  BlastFrame();
  EXPECT_EQ(Count("obj_demobomb"), 0);
  const std::vector<int32_t> blasts = game.Instances("obj_player_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(Var(blasts[0], "x"), restX);
  EXPECT_EQ(Var(blasts[0], "damage"), 15);  // gun level 1
  EXPECT_GE(Count("obj_zuvudo_arm"), 4);
}

TEST_F(BlastObjectsTest, ABombBurstsOnItsLastPierceAndBlastsSmallBefore) {
  struct Case {
    const char* against;
    // The full size follows bperk, not gunlvl: 1.4 at perk 1 with gun level 10 or 1, and 1.8 at
    // perk 2. The small size differs by what is hit. The 0 in the last case is never compared,
    // since a penlvl of 1 leaves no blast before the last.
    double penlvl, gunlvl, bperk, small, full;
  } const kCases[] = {
      {"obj_tree", 3, 10, 1, 1.5, 1.4}, {"obj_woodenwall", 3, 10, 2, 0.6, 1.8}, {"obj_tree", 1, 1, 1, 0, 1.4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.against << " penlvl " << c.penlvl);
    // These must be set before the bomb is created, because it takes its pierce from them at that
    // moment.
    game.SetGlobal("penlvl", c.penlvl);
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("bperklvl", c.bperk);
    const int32_t wall = Solid(c.against, 400, 300);
    // A tree falls to the first blast and would leave the bomb nothing to burst on.
    if (std::string(c.against) == "obj_tree") game.SetInstanceVar(wall, "hp", 1e9);
    const int32_t bomb = game.Create("obj_demobomb", 400,
                                     300);  // the special's pierce: the Create's
    std::vector<double> scales;
    // The bomb lies on the obstacle without being given a speed, so each frame is one contact, one
    // blast and one pierce less. A penlvl of 3 against the tree gives scales 1.5, 1.5 and 1.4. If
    // the bomb went early, the loop would stop and the size check after it would fail.
    for (int step = 0; step < int(c.penlvl) && Count("obj_demobomb") == 1; ++step) {
      const int32_t before = Count("obj_player_explosion");
      BlastFrame();
      const std::vector<int32_t> blasts = game.Instances("obj_player_explosion");
      ASSERT_EQ(int32_t(blasts.size()), before + 1);
      // Earlier blasts are still in the list, so this relies on the newest instance coming last.
      scales.push_back(Var(blasts.back(), "image_xscale"));
    }
    ASSERT_EQ(scales.size(), size_t(c.penlvl));
    EXPECT_EQ(Count("obj_demobomb"), 0);
    for (size_t n = 0; n + 1 < scales.size(); ++n) EXPECT_NEAR(scales[n], c.small, 1e-5);
    EXPECT_NEAR(scales.back(), c.full, 1e-5);
    (void)bomb;
    Remove(wall);
    Remove({"obj_player_explosion", "obj_zuvudo_arm"});
  }
}

TEST_F(BlastObjectsTest, AMineArmsAfter180StepsAndItsFirstToucherSetsItsKind) {
  struct Case {
    const char* first;
    const char* then;
    const char* explosion;
  } const kCases[] = {{"obj_enemy_base", "obj_player2", "obj_player_explosion"},
                      {"obj_player2", "obj_enemy_base", "obj_explosion"}};
  game.SetGlobal("gunlvl", 10.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "first " << c.first);
    const int32_t mine = game.Create("obj_landmine", 400, 300);
    const int32_t first = Solid(c.first, 400, 300);
    // The toucher lies on the mine from the start, yet 180 frames must pass without a trigger; the
    // 181st sets it off.
    for (int step = 1; step <= 180; ++step) BlastFrame(true);
    EXPECT_FALSE(game.InstanceVar(mine, "triggered").AsReal() > 0.5);  // still arming when touched
    BlastFrame(true);
    EXPECT_TRUE(game.InstanceVar(mine, "triggered").AsReal() > 0.5);
    // The other kind arrives only after the trigger and stays for 59 frames, to show that it can't
    // change the explosion already chosen.
    const int32_t then = Solid(c.then, 400, 300);
    for (int step = 1; step < 60; ++step) BlastFrame(true);
    EXPECT_EQ(Count("obj_landmine"), 1);
    // Both are gone before the 60th frame after the trigger, so the explosion's kind must come
    // from what the mine remembered and not from who stands on it.
    Remove(first);
    Remove(then);
    BlastFrame(true);
    EXPECT_EQ(Count("obj_landmine"), 0);
    const std::vector<int32_t> blasts = game.Instances(c.explosion);
    ASSERT_EQ(blasts.size(), 5u);
    for (int32_t b : blasts) {
      EXPECT_EQ(Var(b, "damage"), 500);
      EXPECT_EQ(Var(b, "image_xscale"), 2);
      EXPECT_LE(std::fabs(Var(b, "x") - 400), 30);
    }
    Remove({"obj_player_explosion", "obj_explosion"});
  }
}

TEST_F(BlastObjectsTest, AFirePatchGrowsThenBurnsDownFasterUnderEnemies) {
  const int32_t patch = game.Create("obj_molitov_fire", 400, 300);
  game.SetInstanceVar(patch, "speed", 20.0);
  EXPECT_NEAR(Var(patch, "image_xscale"), 2.0 / 7, 1e-5);
  BlastFrame();
  EXPECT_NEAR(Var(patch, "speed"), 14, 1e-5);  // 20 less a fifteenth, cut to 14
  for (int step = 2; step <= 7; ++step) BlastFrame();
  // The patch starts at 2/7 and each of seven steps adds 2/7 while burning 0.01: 8 x 2/7 - 7 x
  // 0.01 is about 2.216. From step 8 only the burning is left.
  const double grown = 16.0 / 7 - 0.07;
  EXPECT_NEAR(Var(patch, "image_xscale"), grown, 1e-5);
  BlastFrame();
  EXPECT_NEAR(Var(patch, "image_xscale"), grown - 0.01, 1e-5);
  // Starts at 1 because the frame above was already the first pure burning step. From about 2.216
  // down to 0.1 at 0.01 a step takes 211.6 steps, so 212.
  int left = 1;
  while (Count("obj_molitov_fire") == 1 && left < 400) {
    BlastFrame();
    ++left;
  }
  EXPECT_NEAR(left, 212, 1);  // burns down by 0.01 a step to a tenth
}

TEST_F(BlastObjectsTest, APlayerExplosionSwellsFadesAndEnds) {
  game.SetGlobal("gunlvl", 10.0);
  const int32_t blast = game.Create("obj_player_explosion", 400, 300);
  // Damage depends on the gun level: 19 at level 10 here, against 15 at level 1 for the thrown
  // bomb's blast.
  EXPECT_EQ(Var(blast, "damage"), 19);
  EXPECT_EQ(Var(blast, "image_xscale"), 0.75);
  for (int step = 1; step <= 9; ++step) BlastFrame();
  // Nine steps of 0.2 on top of 0.75 give 2.55. The tenth adds nothing more to the size, and the
  // fading shows instead.
  EXPECT_NEAR(Var(blast, "image_xscale"), 2.55, 1e-5);
  BlastFrame();
  EXPECT_NEAR(Var(blast, "image_xscale"), 2.55, 1e-5);
  EXPECT_NEAR(Var(blast, "image_alpha"), 0.95, 1e-5);
  // Ten frames have run, so this brings the total to 88 with the blast still there; the next one,
  // the 89th, ends it.
  for (int step = 11; step < 89; ++step) BlastFrame();
  EXPECT_EQ(Count("obj_player_explosion"), 1);
  BlastFrame();
  EXPECT_EQ(Count("obj_player_explosion"), 0);
}

TEST_F(BlastObjectsTest, AnExplosionHitboxIsUsedUpByTwoStepsOfEnemyContact) {
  const int32_t touched = game.Create("obj_explosion_hitbox", 400, 300);
  // The second hitbox touches nothing and so shows the plain lifetime, apart from the loss of
  // pierce by contact.
  const int32_t alone = game.Create("obj_explosion_hitbox", 100, 100);
  EXPECT_EQ(Var(touched, "pierce"), 2);
  const int32_t enemy = game.Create("obj_enemy", 400, 300);
  game.SetInstanceVar(enemy, "hp", 1e9);
  BlastFrame();
  EXPECT_EQ(Var(touched, "pierce"), 1);
  BlastFrame();
  // Comparing the whole list proves both halves at once: the touched hitbox went when its pierce
  // ran from 2 to 0, and the other outlived it.
  EXPECT_EQ(game.Instances("obj_explosion_hitbox"), std::vector<int32_t>{alone});
  for (int step = 3; step <= 4; ++step) BlastFrame();
  EXPECT_EQ(Count("obj_explosion_hitbox"), 1);
  BlastFrame();
  EXPECT_EQ(Count("obj_explosion_hitbox"), 0);  // five steps of life
}

}  // namespace
