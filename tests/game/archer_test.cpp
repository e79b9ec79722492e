// The archer through the driver: its windup and shot timing, the cooldown by round, the 175 px
// range, the aim offset of its arrows and the first-step replacement by a laser gunner.
#include <cmath>
#include <string>

#include "tests/game/game_fixture.h"

// Shared by the archer, arrow and bomber tests. They work in two ways: calling an AI script once
// on one unit, so a result comes from exactly one run of it, or calling Step, which runs the whole
// game frame with movement and collisions.
class ArcherTest : public RoundLoopTest {
 protected:
  // An empty room at difficulty 1, round 1.
  void SetUp() override {
    // The base fixture must be set up before the room is entered. The globals come last, so they
    // hold whatever entering the room does. With every multiplier at 1 the expected speeds and
    // damage can be written as plain numbers.
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "difficulty"})
      game.SetGlobal(g, 1.0);
  }
  // The assertion returns from Step, not from the test that called it, so a test carries on after
  // a failed step and may report further failures that follow from the first.
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  void ClearAll() {
    // The false argument skips the Destroy event, so clearing between cases sets off no kills,
    // rewards or drops. Objects not listed here, such as obj_arrow_stuck, must be cleared by the
    // test that makes them.
    for (const char* object : {"obj_archer", "obj_player", "obj_arrow", "obj_laser_gunner"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  // A player whose box starts `gap` px right of the archer's box.
  int32_t PlayerAtGap(int32_t archer, double gap) {
    // The player is made at a provisional x, because its box can be measured only once it exists.
    // The y of 300 is the height at which the tests place their archers.
    const int32_t p = game.Create("obj_player", 900, 300);
    const double offset = Var(p, "x") - Var(p, "bbox_left");
    // The gap runs from box edge to box edge, so the distance from the player's origin to its left
    // edge is added. With that edge 16 px left of the origin and a gap of 100, x becomes the
    // archer's right edge + 116.
    game.SetInstanceVar(p, "x", Var(archer, "bbox_right") + gap + offset);
    return p;
  }
  size_t Arrows() { return game.Instances("obj_arrow").size(); }
  // An instance given a 32 x 32 box when its object has no sprite of its own.
  int32_t Boxed(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    // A negative sprite_index means no sprite, and an instance without one has no box to collide
    // with. An object that has its own sprite keeps it.
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", 62.0);
    return id;
  }
};

namespace {

TEST_F(ArcherTest, AWindupStartsInRangeWithACooldownSetByTheRound) {
  // The expected cooldown is 240 - rnd / 2 and never less than 60. Round 359 gives 240 - 179.5 =
  // 60.5, round 360 lands exactly on 60, and round 500 would give -10 but stays at 60.
  struct Case {
    double rnd, cooldown;
  } const kCases[] = {{1, 239.5}, {100, 190}, {359, 60.5}, {360, 60}, {500, 60}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rnd);
    game.SetGlobal("rnd", c.rnd);
    const int32_t a = game.Create("obj_archer", 400, 300);
    PlayerAtGap(a, 100);
    // One run of the script takes one off the cooldown, so a value of 1 runs out in the call below
    // and the windup starts there.
    game.SetInstanceVar(a, "cooldown", 1.0);
    game.CallScript("scr_archerai", {}, a);
    EXPECT_EQ(Var(a, "cooldown"), c.cooldown);
    EXPECT_EQ(Var(a, "windup"), 4);
    EXPECT_EQ(Var(a, "delay"), 50);
    EXPECT_EQ(Var(a, "sprite_index"), 3);
    EXPECT_EQ(Var(a, "x"), 400);
    ClearAll();
  }
}

TEST_F(ArcherTest, At175PxItWalksAndAt174Point9ItStands) {
  // The range test is strict: a gap of exactly 175 counts as out of range and the archer walks,
  // while 174.9 makes it stand.
  struct Case {
    double gap;
    bool walks;
  } const kCases[] = {{175, true}, {174.9, false}, {300, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gap);
    const int32_t a = game.Create("obj_archer", 400, 300);
    PlayerAtGap(a, c.gap);
    game.CallScript("scr_archerai", {}, a);
    // One call moves the archer 2.5 px toward the player at speed multiplier 1. Standing leaves x
    // untouched.
    EXPECT_EQ(Var(a, "x"), c.walks ? 402.5 : 400);
    EXPECT_EQ(Var(a, "sprite_index"), c.walks ? 4 : 2);
    // The cooldown runs down whether the archer walks or stands, and at 119 it is far from
    // starting a windup.
    EXPECT_EQ(Var(a, "cooldown"), 119);
    EXPECT_EQ(Arrows(), 0u);
    ClearAll();
  }
}

TEST_F(ArcherTest, AnArrowFliesOnlyInTheStepTheWindupReachesZero) {
  // A windup of 1 reaches zero in this call and fires. 2 only drops to 1, and 0 or -1 means no
  // windup is running. The last case fires with the player 400 px away, so range matters when a
  // windup starts and not when it ends.
  struct Case {
    double windup, gap;
    size_t arrows;
  } const kCases[] = {{-1, 100, 0}, {0, 100, 0}, {2, 100, 0}, {1, 100, 1}, {1, 400, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.windup << " at " << c.gap);
    const int32_t a = game.Create("obj_archer", 400, 300);
    const int32_t p = PlayerAtGap(a, c.gap);
    game.SetInstanceVar(a, "windup", c.windup);
    game.CallScript("scr_archerai", {}, a);
    ASSERT_EQ(Arrows(), c.arrows);
    if (c.arrows == 1) {
      const int32_t arrow = game.Instances("obj_arrow")[0];
      EXPECT_EQ(Var(a, "stall"), 60);
      EXPECT_EQ(Var(a, "cooldown"), 120);
      EXPECT_EQ(Var(arrow, "speed"), 10);
      // The script keeps its random offset in randoms, which lets the test rebuild the exact aim.
      // The same number is added to both x and y, so the point aimed at shifts along a diagonal.
      const double r = Var(a, "randoms");
      const double aim = game.Call("point_direction", {400.0, 300.0, Var(p, "x") + r, Var(p, "y") + r}).AsReal();
      EXPECT_NEAR(Var(arrow, "direction"), aim, 1e-9);
      EXPECT_NEAR(Var(arrow, "image_angle"), aim, 1e-9);
    }
    ClearAll();
  }
}

TEST_F(ArcherTest, TheAimOffsetIsOneWholeNumberFromMinus5To10) {
  const int32_t a = game.Create("obj_archer", 400, 300);
  PlayerAtGap(a, 100);
  // Both start outside the possible range, so the first draw replaces them.
  double low = 100, high = -100;
  // With odds of 1 in 216 per draw, 2000 independent draws miss a given end with a chance of
  // (215/216)^2000, about 1 in 10,000. Far fewer shots would make this test fail now and then.
  for (int shot = 0; shot < 2000; ++shot) {  // each end comes once in 216 draws
    game.CallScript("scr_archershoot", {}, a);
    const double r = Var(a, "randoms");
    EXPECT_EQ(r, std::floor(r));
    low = std::min(low, r), high = std::max(high, r);
  }
  EXPECT_EQ(low, -5);
  EXPECT_EQ(high, 10);
}

// The windup needs four runs of the script to go from 4 to 0, so 49 of the 53 steps are spent held
// by the delay of 50: the step in which the delay runs out already counts the windup down.
TEST_F(ArcherTest, AShotComes53StepsAfterTheWindupStartsThroughTheStep) {
  const int32_t a = game.Create("obj_archer", 400, 300);
  PlayerAtGap(a, 100);
  // Marks the first-step replacement as already done, so the archer stays an archer.
  game.SetInstanceVar(a, "checked", GameValue::Bool(true));
  game.SetInstanceVar(a, "cooldown", 1.0);
  Step();
  ASSERT_EQ(Var(a, "windup"), 4);
  int shotAt = 0;
  // Counting begins after the step that started the windup. The limit of 60 stops the loop if no
  // arrow appears; shotAt then stays 0 and the check below fails.
  for (int step = 1; step <= 60 && shotAt == 0; ++step) {
    Step();
    if (Arrows() > 0) shotAt = step;
  }
  EXPECT_EQ(shotAt, 53);
  EXPECT_EQ(Var(a, "stall"), 60);
}

TEST_F(ArcherTest, TheFirstStepReplacesArchersByDifficultyAndRound) {
  // Replacement is random, so the counts are checked against bounds wide enough for chance. At
  // difficulty 1 both bounds are 0, and a single replacement fails the case. At difficulty 8 a
  // later round replaces more.
  struct Case {
    double difficulty, rnd;
    int low, high;  // replaced archers of 200
  } const kCases[] = {{1, 30, 0, 0}, {8, 15, 70, 130}, {8, 1, 8, 45}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " round " << c.rnd);
    game.SetGlobal("difficulty", c.difficulty);
    game.SetGlobal("rnd", c.rnd);
    game.SetGlobal("kills", 0.0);
    for (int n = 0; n < 200; ++n) game.Create("obj_archer", 100 + 4 * n, 600);
    Step();
    const int replaced = int(game.Instances("obj_laser_gunner").size());
    EXPECT_GE(replaced, c.low);
    EXPECT_LE(replaced, c.high);
    // Together the two counts must still make 200, so a replacement neither loses an archer nor
    // makes a second gunner.
    EXPECT_EQ(int(game.Instances("obj_archer").size()), 200 - replaced);
    EXPECT_EQ(Global("kills"), 0);  // a replaced archer is no kill
    ClearAll();
  }
}

}  // namespace

// ---- the arrow and the enemy projectile parent
// ----------------------------------------------------

using ArrowTest = ArcherTest;

// No step runs here: the damage is fixed as the arrow is created, so the factor has to be set
// first. A factor of 30 gives 5 x 30 = 150, while the lifetime stays at 60.
TEST_F(ArrowTest, ItStandsForFiveTimesTheEnemyDamageFactor) {
  for (const double factor : {0.5, 1.0, 30.0}) {
    game.SetGlobal("enemyDamageMultiplier", factor);
    const int32_t arrow = game.Create("obj_arrow", 100, 100);
    EXPECT_EQ(Var(arrow, "damage"), 5 * factor);
    EXPECT_EQ(Var(arrow, "life"), 60);
  }
}

TEST_F(ArrowTest, TheAngleItStrikesAtDecidesTheCrit) {
  // Both ends of the band from 70 to 110 degrees belong to it; a hundredth of a degree outside
  // either end is no crit.
  struct Case {
    double angle;
    bool crit;
  } const kCases[] = {{70, true}, {110, true}, {90, true}, {69.99, false}, {110.01, false}, {0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.angle);
    const int32_t p = game.Create("obj_player", 400, 300);
    // The flag starts at the opposite of the expected value, so the hit has to write it in both
    // directions. An arrow that left it alone would fail every case.
    game.SetInstanceVar(p, "crit", GameValue::Bool(!c.crit));
    const int32_t arrow = game.Create("obj_arrow", 400, 300);
    game.SetInstanceVar(arrow, "image_angle", c.angle);
    Step();
    EXPECT_FALSE(game.Call("instance_exists", {double(arrow)}).AsReal() != 0);
    EXPECT_EQ(game.InstanceVar(p, "crit").AsReal() != 0, c.crit);
    const auto stuck = game.Instances("obj_arrow_stuck");
    ASSERT_EQ(stuck.size(), 1u);
    EXPECT_EQ(Var(stuck[0], "f"), p);
    EXPECT_NEAR(Var(stuck[0], "image_angle"), c.angle, 1e-4);
    ClearAll();
    // ClearAll does not remove stuck arrows. One left behind would make the next case count two.
    for (int32_t id : stuck) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
}

TEST_F(ArrowTest, AnArrowTouchingTwoPlayersSticksOnceInTheNearest) {
  // The farther player is created first, so picking the first one in creation order would give the
  // wrong answer. The origins lie 10 px and 2 px from the arrow.
  const int32_t far = game.Create("obj_player", 410, 300);
  const int32_t near = game.Create("obj_player", 402, 300);
  game.Create("obj_arrow", 400, 300);
  Step();
  const auto stuck = game.Instances("obj_arrow_stuck");
  ASSERT_EQ(stuck.size(), 1u);
  EXPECT_EQ(Var(stuck[0], "f"), near);
  EXPECT_NE(Var(stuck[0], "f"), far);
}

TEST_F(ArrowTest, UntouchedItExpiresOnItsSixtiethStepAndLeavesNothing) {
  const int32_t arrow = game.Create("obj_arrow", 100, 100);
  // One comes off the lifetime of 60 in each step, so 59 steps leave 1 and the next step ends the
  // arrow.
  Step(59);
  EXPECT_EQ(Var(arrow, "life"), 1);
  Step();
  EXPECT_EQ(Arrows(), 0u);
  EXPECT_TRUE(game.Instances("obj_arrow_stuck").empty());
}

TEST_F(ArrowTest, AShotDownArrowLeavesNoStuckArrow) {
  for (const char* shooter : {"obj_bullet", "obj_boomerang", "obj_demobomb"}) {
    SCOPED_TRACE(shooter);
    // The shooter lies on the very spot where the arrow is made, so they collide in the first
    // step. Unlike a hit on a player, this must leave no stuck arrow.
    const int32_t s = Boxed(shooter, 100, 100);
    game.Create("obj_arrow", 100, 100);
    Step();
    EXPECT_EQ(Arrows(), 0u);
    EXPECT_TRUE(game.Instances("obj_arrow_stuck").empty());
    game.Call("instance_destroy", {double(s), GameValue::Bool(false)});
  }
}

TEST_F(ArrowTest, TheParentHitboxCarriesTheDifficultyForOneStep) {
  for (const double difficulty : {1.0, 8.0}) {
    game.SetGlobal("difficulty", difficulty);
    const int32_t box = game.Create("obj_enemyprojectile", 100, 100);
    // The damage is the difficulty itself, 8 at difficulty 8, with the enemy damage factor held at
    // 1 by SetUp.
    EXPECT_EQ(Var(box, "damage"), difficulty);
    Step();
    EXPECT_TRUE(game.Instances("obj_enemyprojectile").empty());
  }
}

// ---- the bomber and its grenade -------------------------------------------------------------------

class BomberTest : public ArcherTest {
 protected:
  // Skipping the Destroy event matters here: a grenade destroyed with it leaves an explosion,
  // which would carry over into the next case.
  void ClearBombers() {
    for (const char* object :
         {"obj_bomber", "obj_player", "obj_wallwood", "obj_grenade", "obj_explosion", "obj_cannoneer"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  // An instance of `object` whose box starts `gap` px right of the unit's box.
  int32_t AtGap(const char* object, int32_t unit, double gap) {
    const int32_t id = Boxed(object, 900, 300);
    // Same measurement as PlayerAtGap, but for any object. Boxed comes first because an object
    // without a sprite has no left edge to measure.
    const double offset = Var(id, "x") - Var(id, "bbox_left");
    game.SetInstanceVar(id, "x", Var(unit, "bbox_right") + gap + offset);
    return id;
  }
};

TEST_F(BomberTest, ItWalksFrom100PxAndStandsOrWindsUpCloser) {
  struct Case {
    double gap, cooldown;
    double x, sprite, windup;
  } const kCases[] = {
      {100, 1, 400.75, 17, -1},  // exactly 100 is out of range
      {99.9, 5, 400, 16, -1},    // in range, cooling down
      {99.9, 1, 400, 15, 4},     // in range, cooled down: a windup
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gap);
    const int32_t b = game.Create("obj_bomber", 400, 300);
    AtGap("obj_player", b, c.gap);
    game.SetInstanceVar(b, "cooldown", c.cooldown);
    game.CallScript("scr_bomberai", {}, b);
    EXPECT_EQ(Var(b, "x"), c.x);
    EXPECT_EQ(Var(b, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(b, "windup"), c.windup);
    ClearBombers();
  }
}

TEST_F(BomberTest, WhileAnyWallStandsItIgnoresThePlayers) {
  const int32_t b = game.Create("obj_bomber", 400, 300);
  AtGap("obj_player", b, 10);                            // a player close by
  const int32_t wall = Boxed("obj_wallwood", 100, 300);  // a wall far to the left
  // With the player 10 px away and the cooldown running out in this call, a bomber that heeded the
  // player would wind up now. Instead it takes the wall as its target and walks 0.75 px left, away
  // from the player.
  game.SetInstanceVar(b, "cooldown", 1.0);
  game.SetInstanceVar(b, "dir", 2.0);  // already walking left: no step out and back
  game.CallScript("scr_bomberai", {}, b);
  EXPECT_EQ(Var(b, "target"), wall);
  EXPECT_EQ(Var(b, "windup"), -1);  // no windup at the player
  EXPECT_EQ(Var(b, "x"), 400 - 0.75);
}

TEST_F(BomberTest, ItsGrenadeThrownAt14MovesTenPxOnItsFirstStep) {
  const int32_t b = game.Create("obj_bomber", 400, 300);
  game.SetInstanceVar(b, "checked", GameValue::Bool(true));
  AtGap("obj_player", b, 300);
  // The windup ends in the call below, so the grenade is thrown although the player is 300 px
  // away, well beyond the 100 px needed to start a windup.
  game.SetInstanceVar(b, "windup", 1.0);
  game.CallScript("scr_bomberai", {}, b);
  const auto grenades = game.Instances("obj_grenade");
  ASSERT_EQ(grenades.size(), 1u);
  EXPECT_EQ(Var(grenades[0], "speed"), 14);
  EXPECT_NEAR(Var(grenades[0], "direction"), 0, 1e-9);
  Step();
  // The speed is cut from 14 to 10 before the grenade moves; moving first would put it at 414.
  EXPECT_NEAR(Var(grenades[0], "x"), 410, 1e-4);
  EXPECT_EQ(Var(grenades[0], "speed"), 10);
}

// The grenade's own sprite is its collision shape: a grenade sliding into a player turns back
// and loses half its speed, and its burst beside the player hurts them.
TEST_F(BomberTest, AGrenadeTurnsBackFromAPlayerAndItsBurstHurtsThem) {
  const int32_t p = game.Create("obj_player", 400, 300);
  game.SetInstanceVar(p, "hp", 100.0);
  game.SetInstanceVar(p, "player_maxhp", 100.0);
  // Its first step to the right carries the grenade into the player's box.
  const int32_t g = game.Create("obj_grenade", 385, 300);
  game.SetInstanceVar(g, "speed", 10.0);
  game.SetInstanceVar(g, "direction", 0.0);
  Step();
  const double turned = Var(g, "direction");
  // A turn straight back from direction 0 is 180 degrees; up to 10 degrees either way is accepted.
  EXPECT_GE(turned, 170);
  EXPECT_LE(turned, 190);
  // The step's drag leaves 14/15 of the speed and the bounce halves the rest: 10 becomes 9.33,
  // then about 4.67.
  EXPECT_NEAR(Var(g, "speed"), 10 * 14.0 / 15.0 / 2, 1e-5);
  // The grenade is stopped, put on the player and given one step to live, so that it bursts there
  // at once.
  game.SetInstanceVar(g, "speed", 0.0);
  game.SetInstanceVar(g, "x", 400.0);
  game.SetInstanceVar(g, "life", 1.0);
  // An explosion does its damage in its third frame, so five frames leave room for the grenade's
  // last step and that wait.
  for (int frame = 0; frame < 5; ++frame) {
    Step();
    game.DrawEvents();
  }
  EXPECT_LT(Var(p, "hp"), 100);
}

TEST_F(BomberTest, AGrenadeEndedAnyWayLeavesItsExplosion) {
  const int32_t g = game.Create("obj_grenade", 200, 200);
  // Without the second argument the Destroy event runs, and that event makes the explosion. The
  // grenade below ends by its fuse instead and must leave one too.
  game.Call("instance_destroy", {double(g)});
  EXPECT_EQ(game.Instances("obj_explosion").size(), 1u);
  const int32_t fused = game.Create("obj_grenade", 300, 200);
  game.SetInstanceVar(fused, "life", 1.0);
  Step();
  // The first explosion is still there, one step into its life, so the count is two.
  EXPECT_EQ(game.Instances("obj_explosion").size(), 2u);
  EXPECT_TRUE(game.Instances("obj_grenade").empty());
}

TEST_F(BomberTest, TheFirstStepReplacesAboutOneBomberInTenAtDifficulty8) {
  // One in ten of 300 is 30, with a standard deviation of about 5, so the bounds of 12 and 55 lie
  // more than three deviations away on either side.
  struct Case {
    double difficulty;
    int low, high;  // replaced bombers of 300
  } const kCases[] = {{1, 0, 0}, {8, 12, 55}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.difficulty);
    game.SetGlobal("difficulty", c.difficulty);
    game.SetGlobal("kills", 0.0);
    for (int n = 0; n < 300; ++n) game.Create("obj_bomber", 100 + 3 * n, 650);
    Step();
    const int replaced = int(game.Instances("obj_cannoneer").size());
    EXPECT_GE(replaced, c.low);
    EXPECT_LE(replaced, c.high);
    EXPECT_EQ(Global("kills"), 0);
    ClearBombers();
  }
}

TEST_F(BomberTest, AnExplosionHurtsWhatTouchesItInItsHitStepOnly) {
  struct Case {
    double factor, lost;
  } const kCases[] = {{1, 10}, {3, 30}, {0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.factor);
    game.SetGlobal("enemyDamageMultiplier", c.factor);
    const int32_t p = game.Create("obj_player", 640, 300);
    game.SetInstanceVar(p, "hp", 100.0);
    game.SetInstanceVar(p, "player_maxhp", 100.0);
    game.SetInstanceVar(p, "sprite_index", 123.0);
    const int32_t e = game.Create("obj_enemy", 640, 300);
    const double enemyHp = Var(e, "hp");
    const int32_t blast = game.Create("obj_explosion", 640, 300);
    std::vector<double> hp;
    for (int step = 1; step <= 5; ++step) {  // a frame: the steps, then the drawing
      Step();
      game.DrawEvents();
      hp.push_back(Var(p, "hp"));
    }
    // The loss comes once, in the third frame, although the player still overlaps the blast in the
    // fourth and fifth. With a factor of 3 the list reads 100, 100, 70, 70, 70.
    EXPECT_EQ(hp, (std::vector<double>{100, 100, 100 - c.lost, 100 - c.lost, 100 - c.lost}));
    EXPECT_EQ(Var(e, "hp"), enemyHp);  // an enemy is never hurt by it
    EXPECT_EQ(Var(blast, "damage"), 10 * c.factor);
    for (const char* object : {"obj_player", "obj_enemy", "obj_explosion"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
}

TEST_F(BomberTest, AnExplosionGrowsFadesAndEndsOnItsTwentyNinthStep) {
  const int32_t blast = game.Create("obj_explosion", 100, 100);
  Step(9);
  EXPECT_NEAR(Var(blast, "image_xscale"), 2.55, 1e-6);
  Step(19);
  // The alpha is still full after nine steps and then loses 0.025 a step: after 28 steps it is 1 -
  // 0.475 = 0.525. The explosion therefore ends on step 29 while still half visible, not by fading
  // to nothing.
  EXPECT_NEAR(Var(blast, "image_alpha"), 1 - 19 * 0.025, 1e-6);
  EXPECT_EQ(game.Instances("obj_explosion").size(), 1u);
  Step();
  EXPECT_TRUE(game.Instances("obj_explosion").empty());
}

// ---- hits by close attacks ------------------------------------------------------------------------

TEST_F(BomberTest, ASwordSwingEndsAnEnemyLeftAtHalfAHitPointOrLess) {
  // The limit of half a hit point is inclusive. 10.5 - 10 is exact in floating point, so the
  // second case really lands on 0.5, and 0.51 is just enough to survive.
  struct Case {
    double hpAfter;
    bool dies;
  } const kCases[] = {{0.3, true}, {0.5, true}, {0.51, false}, {-2, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hpAfter);
    const int32_t e = game.Create("obj_enemy", 400, 300);
    game.SetInstanceVar(e, "hp", c.hpAfter + 10);  // the swing costs 10 at level 1
    const int32_t slash = Boxed("obj_sward_hitbox", 400, 300);
    game.SetInstanceVar(slash, "life", 2.0);  // made outside a frame, it steps before colliding
    game.SetGlobal("gunlvl", 1.0);
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("kills", 0.0);
    Step();
    EXPECT_EQ(game.Call("instance_exists", {double(e)}).AsReal() != 0, !c.dies);
    if (c.dies) { EXPECT_EQ(Global("kills"), 1); }
    // killedby 2: the flung corpse
    EXPECT_EQ(game.Instances("obj_death_animation2").size(), c.dies ? 1u : 0u);
    if (!c.dies) { EXPECT_NEAR(Var(e, "hp"), c.hpAfter, 1e-9); }
    if (!c.dies) { EXPECT_EQ(Var(e, "killedby"), 1); }  // a hit that does not kill leaves the cause
    for (const char* object : {"obj_enemy", "obj_sward_hitbox", "obj_death_animation2"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
}

TEST_F(BomberTest, AThrownSwordAlongAnAxisDoesNothing) {
  // Exactly 0 and exactly 90 degrees cost the enemy nothing, while half a degree off the axis
  // costs the full 3.
  struct Case {
    double direction, lost;
  } const kCases[] = {{90, 0}, {90.5, 3}, {0, 0}, {45, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    game.SetGlobal("gunlvl", 1.0);
    const int32_t e = game.Create("obj_enemy", 400, 300);
    game.SetInstanceVar(e, "hp", 50.0);
    // its own Create removes a sword at once: a box changed into one without that event
    const int32_t s = Boxed("walltest", 380, 300);
    game.CallAs(s, "instance_change", {double(ObjectIndex("obj_sword")), GameValue::Bool(false)});
    // With the Create event skipped, the sword's state is set by hand. -4 is GameMaker's noone, so
    // the sword has no target.
    game.SetInstanceVar(s, "target", -4.0);
    game.SetInstanceVar(s, "direction", c.direction);
    game.SetInstanceVar(s, "damage", 3.0);
    game.SetInstanceVar(s, "speed", 0.0);
    const double before = Var(e, "hp");
    Step();
    EXPECT_NEAR(before - Var(e, "hp"), c.lost, 1e-9);
    if (c.lost > 0) { EXPECT_NEAR(Var(e, "xnb"), 1, 1e-9); }  // 20 px away: a push of 1 px a step
    for (const char* object : {"obj_enemy", "obj_sword"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
}

TEST_F(BomberTest, ABoomerangShieldAtTheZeroPushSpeedLeavesTheEnemyWhereItWas) {
  // 20 / 2.3, about 8.7, is the speed at which no push is expected; the slower 0 and 5 must both
  // push.
  struct Case {
    double speed;
    bool pushed;
  } const kCases[] = {{20 / 2.3, false}, {0, true}, {5, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.speed);
    const int32_t e = game.Create("obj_enemy", 400, 300);
    game.SetInstanceVar(e, "hp", 50.0);
    const int32_t s = Boxed("obj_boomerang_shield_hitbox", 390, 300);
    game.SetInstanceVar(s, "damage", 2.0);
    game.SetInstanceVar(s, "speed", c.speed);
    game.SetInstanceVar(s, "direction", 90.0);
    game.SetInstanceVar(s, "y", 300.0 - c.speed);  // it moves back onto the enemy within the step
    Step(2);
    // A NaN compares unequal to everything, so the push check below would take it for a push. Both
    // coordinates are therefore checked to be finite first.
    EXPECT_TRUE(std::isfinite(Var(e, "x")));
    EXPECT_TRUE(std::isfinite(Var(e, "y")));
    // A push shows either as speed still left in xnb or as a position already changed, so either
    // one counts.
    EXPECT_EQ(Var(e, "xnb") != 0 || Var(e, "x") != 400, c.pushed);
    // The shield's damage lands in every case, with or without a push.
    EXPECT_LT(Var(e, "hp"), 50);
    for (const char* object : {"obj_enemy", "obj_boomerang_shield_hitbox"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
}
