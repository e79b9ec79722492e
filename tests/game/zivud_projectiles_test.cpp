// Zivud's projectiles through the driver: the player arrow's flights, fire
// roll, enemy and wall contacts and what it leaves; the rain arrow's fall and
// landing; the stuck arrows and stars; the boomerang's legs and hitboxes; the
// shield's slide, its hitboxes and their two-step lifetime.
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

constexpr double kZivudBox = 62;  // a 32 x 32 sprite, origin at its centre
// The tests expect this sprite_index on an arrow that can be touched and -1 on one that cannot, so
// comparing the two tells whether contact is possible.
constexpr double kArrowSprite = 568;

// Fixture for tests that create objects by hand, overwrite the variables that were drawn at random
// or would move them, step the game and read the variables back. Tests that loop over cases share
// one room and count all instances of an object, so each case has to end with Clear().
class ZivudProjectilesTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    // Pierce and damage are read from these levels when an arrow is created, so a test that needs
    // other levels must set them before it calls Create.
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("gunlvl", 1.0);
    // At odds of 0 no fire roll can succeed, which keeps fire patches out of the tests that do not
    // ask for them.
    game.SetGlobal("fireodds", 0.0);
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "difficulty"})
      game.SetGlobal(g, 1.0);
  }
  // A failed ASSERT returns from this helper and not from the calling test, which goes on with its
  // next line.
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // Asks by id, so the question can still be put once the instance is gone. The tests call this
  // before they read variables of something that may have ended.
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  bool Flag(int32_t id, const char* name) { return game.InstanceVar(id, name).AsReal() > 0.5; }
  // Gives an object a collision box of known size whatever its own sprite is. Two boxes on the
  // same row overlap when their centres are less than 32 px apart.
  int32_t Boxed(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    game.SetInstanceVar(id, "sprite_index", kZivudBox);
    return id;
  }
  // An arrow with no flight of its own (a facing without rules), held still and
  // hittable.
  int32_t StillArrow(double x, double y) {
    const int32_t id = game.Create("obj_player_arrow", x, y);
    game.SetInstanceVar(id, "dfdir", 45.0);
    game.SetInstanceVar(id, "speed", 0.0);
    // Create leaves sprite_index at -1, and an instance without a sprite has no collision mask, so
    // contact has to be switched on by hand.
    game.SetInstanceVar(id, "sprite_index", kArrowSprite);
    return id;
  }
  // An enemy that stands still and survives what the tests throw at it.
  int32_t Enemy(double x, double y, double hp = 1000) {
    const int32_t id = game.Create("obj_enemy", x, y);
    game.SetInstanceVar(id, "hp", hp);
    game.SetInstanceVar(id, "maxhp", hp);
    return id;
  }
  // The false argument tells instance_destroy to skip the Destroy event, so clearing up cannot
  // spawn new objects through it. An object missing from this list would stay in the room and be
  // counted in the next case.
  void Clear() {
    for (const char* object : {"obj_player_arrow", "obj_arrow_rain", "obj_arrow_stuck", "obj_starstuck", "obj_enemy",
                               "obj_mwall", "obj_wallwood", "obj_boomerang", "obj_boomerang_hitbox",
                               "obj_boomerang_shield", "obj_boomerang_shield_hitbox", "obj_molitov_fire"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
};

TEST_F(ZivudProjectilesTest, AnArrowStartsWithTheUpgradeLevelsAndADrawnLandingLineAndSpeed) {
  // The two levels differ, so damage and pierce taken from the wrong global would show.
  game.SetGlobal("gunlvl", 3.0);
  game.SetGlobal("penlvl", 2.0);
  std::set<double> tols, speeds;
  for (int n = 0; n < 200; ++n) {
    const int32_t a = game.Create("obj_player_arrow", 400, 300);
    EXPECT_EQ(Var(a, "damage"), 3);
    EXPECT_EQ(Var(a, "pierce"), 2);
    EXPECT_EQ(Var(a, "shoty"), 300);
    EXPECT_EQ(Var(a, "sprite_index"), -1);
    EXPECT_EQ(Var(a, "depth"), -10);
    EXPECT_EQ(Var(a, "speed"), Var(a, "maxspeed"));
    tols.insert(Var(a, "tol"));
    speeds.insert(Var(a, "maxspeed"));
    game.Call("instance_destroy", {double(a), GameValue::Bool(false)});
  }
  // A std::set is sorted, so its first and last elements are the smallest and the largest landing
  // tolerance drawn.
  EXPECT_GE(*tols.begin(), 0);
  EXPECT_LE(*tols.rbegin(), 64);
  for (double t : tols) EXPECT_EQ(t, std::round(t));
  // The whole set must turn up, not just values within its range. If the five speeds are equally
  // likely, 200 arrows miss one of them with a chance of about 5 * 0.8^200, which is practically
  // nil.
  EXPECT_EQ(speeds, (std::set<double>{6, 7, 8, 9, 10}));
}

// With tol 0 the arrow is at its landing line from the start, while 64, the largest tolerance
// Create draws, keeps it in flight. The two facings mirror each other: the first step turns both
// by 43 degrees towards straight up, 0 + 43 = 43 and 180 - 43 = 137.
TEST_F(ZivudProjectilesTest, ASidewaysArrowOnItsLandingLineEndsInItsFirstStepAndLiesThere) {
  struct Case {
    double dfdir, tol;
    bool ends;
    double direction;  // after the first step's tilt and turn
  } const kCases[] = {{0, 0, true, 43}, {180, 0, true, 137}, {0, 64, false, 43}, {180, 64, false, 137}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.dfdir << " tol " << c.tol);
    const int32_t a = game.Create("obj_player_arrow", 400, 300);
    game.SetInstanceVar(a, "dfdir", c.dfdir);
    game.SetInstanceVar(a, "direction", c.dfdir);
    game.SetInstanceVar(a, "image_angle", c.dfdir);
    // Without speed the arrow cannot leave 400, 300, so the position of the stuck arrow can be
    // compared exactly.
    game.SetInstanceVar(a, "speed", 0.0);
    game.SetInstanceVar(a, "tol", c.tol);
    Step();
    EXPECT_EQ(Alive(a), !c.ends);
    const std::vector<int32_t> stuck = game.Instances("obj_arrow_stuck");
    ASSERT_EQ(stuck.size(), c.ends ? 1u : 0u);
    if (c.ends) {
      EXPECT_EQ(Var(stuck[0], "x"), 400);
      EXPECT_EQ(Var(stuck[0], "y"), 300);
      EXPECT_TRUE(Flag(stuck[0], "ontimer"));
      EXPECT_EQ(Var(stuck[0], "direction"), c.direction);
      EXPECT_EQ(Var(stuck[0], "image_angle"),
                c.dfdir);  // ended before its angle followed the heading
      // The spin is drawn at random, so the test can check just its range and that it is a whole
      // number.
      const double spin = Var(stuck[0], "spin");
      EXPECT_TRUE(spin >= -3 && spin <= 3 && spin == std::round(spin)) << spin;
    } else {
      EXPECT_EQ(Var(a, "direction"), c.direction);
      EXPECT_EQ(Var(a, "image_angle"), c.direction);
      EXPECT_EQ(Var(a, "phase"), 1);
    }
    Clear();
  }
}

TEST_F(ZivudProjectilesTest, AnUprightArrowRisesFallsAndEndsWhenItsSpeedRunsOut) {
  const int32_t a = game.Create("obj_player_arrow", 400, 600);
  game.SetInstanceVar(a, "dfdir", 90.0);
  game.SetInstanceVar(a, "direction", 90.0);
  // Create draws maxspeed from 6 to 10. It is pinned here together with speed, because the step
  // numbers below hold for one fixed speed.
  game.SetInstanceVar(a, "maxspeed", 6.0);
  game.SetInstanceVar(a, "speed", 6.0);
  struct Seen {
    double height, scale, phase;
  };
  std::map<int, Seen> seen;
  int ended = 0;
  // The loop runs one step past the expected end. An arrow that outlives it leaves ended at 0, and
  // the check below fails instead of the loop running on.
  for (int step = 1; step <= 61 && !ended; ++step) {
    Step();
    if (!Alive(a)) {
      ended = step;
      break;
    }
    seen[step] = {Var(a, "height"), Var(a, "image_xscale"), Var(a, "phase")};
  }
  EXPECT_EQ(ended, 60);
  // The arrow rises 3 a step, 19 * 3 = 57, and reaches the cap of 60 in step 20. From step 25 it
  // falls 6 a step: that step gives 60 + 3 - 6 = 57, nine more bring it to 57 - 54 = 3 in step 34,
  // and step 35 stops at 0 instead of -3. A step the arrow did not live to see reads as zeros from
  // the map, so these checks rely on the one on ended.
  EXPECT_NEAR(seen[19].height, 57, 1e-6);
  EXPECT_NEAR(seen[20].height, 60, 1e-6);  // at the cap
  EXPECT_NEAR(seen[24].scale, 1.96, 1e-5);
  EXPECT_NEAR(seen[25].height, 57,
              1e-6);  // the last rise and the first fall together
  EXPECT_NEAR(seen[34].height, 3, 1e-6);
  EXPECT_NEAR(seen[35].height, 0, 1e-6);
  EXPECT_NEAR(seen[37].phase, 2.04, 1e-9);
  EXPECT_NEAR(seen[37].scale, 0.96, 1e-5);  // scales are kept in floats
  EXPECT_NEAR(seen[59].phase, 2.04, 1e-6);  // a landed arrow keeps its phase
  EXPECT_EQ(game.Instances("obj_arrow_stuck").size(), 1u);
  Clear();
}

// Each step of contact costs one pierce and leaves one arrow in the enemy, so pierce 3 means three
// steps and three stuck arrows. The enemy's 1000 hp outlast these hits, which matters because a
// killed enemy gets no arrow.
TEST_F(ZivudProjectilesTest, AnArrowPaysOnePierceAStepOfEnemyContactAndSticksInASurvivor) {
  struct Case {
    double pierce;
    int steps;  // steps of contact it lasts
  } const kCases[] = {{1, 1}, {3, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pierce);
    const int32_t e = Enemy(400, 300);
    const int32_t a = StillArrow(400, 300);
    game.SetInstanceVar(a, "pierce", c.pierce);
    int lasted = 0;
    // The limit of 5 lies above both expected counts, so an arrow that never ends gives a failed
    // comparison and not an endless loop.
    while (Alive(a) && lasted < 5) {
      Step();
      ++lasted;
    }
    EXPECT_EQ(lasted, c.steps);
    const std::vector<int32_t> stuck = game.Instances("obj_arrow_stuck");
    // one rider per step of contact, and no ground arrow or fire once spent in
    // the enemy
    EXPECT_EQ(stuck.size(), size_t(c.steps));
    for (int32_t s : stuck) {
      EXPECT_TRUE(Flag(s, "target"));
      // The variable f holds the id of the body the arrow rides on, and target marks it as a
      // rider. An arrow lying on the ground has ontimer set instead.
      EXPECT_EQ(Var(s, "f"), e);
      EXPECT_FALSE(Flag(s, "ontimer"));
    }
    Clear();
  }
}

TEST_F(ZivudProjectilesTest, NoArrowSticksInAnEnemyThatTheHitKillsOrThatStandsApart) {
  // The arrow's damage equals gunlvl, which is 1 here, so 1 hp is just low enough for the hit to
  // kill.
  const int32_t e = Enemy(400, 300, 1);  // hp not above the damage
  const int32_t a = StillArrow(400, 300);
  Step();
  EXPECT_FALSE(Alive(a));
  for (int32_t s : game.Instances("obj_arrow_stuck")) EXPECT_NE(Var(s, "f"), e);
  Clear();
}

// The arrow ends on obj_mwall in all three cases, and what varies is the obj_wallwood near it. A
// box at 420 covers roughly 404 to 436 and keeps the wall arrow at 400, while one at 460 starts
// near 444 and is too far away, with the same result as no wall.
TEST_F(ZivudProjectilesTest, AWallContactLeavesTwoStuckArrowsAndTheWallOneNeedsAPlacedWall) {
  struct Case {
    double wallwoodX;  // 0: none in the room
    bool wallArrowStays;
  } const kCases[] = {{0, false}, {420, true}, {460, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.wallwoodX);
    Boxed("obj_mwall", 400, 300);
    if (c.wallwoodX) Boxed("obj_wallwood", c.wallwoodX, 300);
    const int32_t a = StillArrow(400, 300);
    game.SetInstanceVar(a, "direction",
                        30.0);  // its Step turns the drawing to the heading
    Step();
    EXPECT_FALSE(Alive(a));
    std::vector<int32_t> stuck = game.Instances("obj_arrow_stuck");
    ASSERT_EQ(stuck.size(), 2u);
    int32_t wall = -1, ground = -1;
    // The conditional picks which variable to assign, so the two arrows are told apart by ontimer
    // whatever order they are listed in. Were both of one kind, the other variable would stay at
    // -1 and an ASSERT below would stop the test.
    for (int32_t s : stuck) (Flag(s, "ontimer") ? ground : wall) = s;
    ASSERT_GE(wall, 0);
    ASSERT_GE(ground, 0);
    EXPECT_EQ(Var(wall, "speed"), 0);
    EXPECT_EQ(Var(wall, "image_angle"), 30);
    EXPECT_EQ(Var(ground, "image_angle"), 30);
    // The wall arrow looks for its wall in its own step. It therefore exists after the first step
    // in all cases, and disappears in this one if no wall is close enough.
    Step();
    EXPECT_EQ(Alive(wall), c.wallArrowStays);
    EXPECT_TRUE(Alive(ground));
    Clear();
  }
}

// A roll is irandom(100), which returns 0 to 100 inclusive, so there are 101 outcomes. With odds
// of 60 the draws 0 to 59 burn, a share of 60 / 101, and with odds of 0 no draw is low enough.
TEST_F(ZivudProjectilesTest, TheFireRollIsMadeOnceInTheFirstStepAtOddsOutOf101) {
  struct Case {
    const char* object;
    double odds;
  } const kCases[] = {{"obj_player_arrow", 0}, {"obj_player_arrow", 60}, {"obj_arrow_rain", 0}, {"obj_arrow_rain", 60}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " " << c.odds);
    game.SetGlobal("fireodds", c.odds);
    std::vector<int32_t> shots;
    for (int n = 0; n < 300; ++n) {
      const int32_t id = game.Create(c.object, 100 + n, 300);
      game.SetInstanceVar(id, "speed", 0.0);
      game.SetInstanceVar(id, "dfdir", 45.0);  // the arrow: no flight rules
      game.SetInstanceVar(id, "landingY",
                          10000.0);  // the rain: far from landing
      game.SetInstanceVar(id, "fallRate", 0.0);
      game.SetInstanceVar(id, "sideRate", 0.0);
      shots.push_back(id);
    }
    std::vector<double> draws;
    {
      // The spy records irandom calls while it is in scope, so it is set up after the shots are
      // created and sees nothing of what Create draws.
      BuiltinSpy rolls("irandom");
      Step();
      for (const BuiltinSpy::Call& call : rolls.calls)
        if (call.args == std::vector<double>{100}) draws.push_back(call.result);
      Step(3);
      // This compares all recorded calls with the rolls alone, so neither a second roll nor any
      // other irandom call may occur in these four steps.
      EXPECT_EQ(rolls.calls.size(), draws.size());  // not rolled again
    }
    // The loop below pairs draw n with shot n, which needs one draw per shot and instances that
    // step in the order they were created.
    ASSERT_EQ(draws.size(), shots.size());
    int burning = 0;
    for (size_t n = 0; n < shots.size(); ++n) {
      EXPECT_TRUE(Flag(shots[n], "checked"));
      EXPECT_EQ(Flag(shots[n], "isfire"), draws[n] < c.odds) << draws[n];
      burning += Flag(shots[n], "isfire");
    }
    if (c.odds == 0) {
      EXPECT_EQ(burning, 0);
    } else {
      // About 178 of the 300 should burn. The standard deviation is about 8.5, so a margin of 45
      // is more than five of them and a chance failure is very unlikely.
      EXPECT_NEAR(burning, 300 * 60 / 101.0, 45);
    }
    Clear();
  }
}

TEST_F(ZivudProjectilesTest, ABurningArrowLeavesAFirePatchWhereItEnds) {
  struct Case {
    const char* object;
    bool burning;
  } const kCases[] = {{"obj_player_arrow", true}, {"obj_player_arrow", false}, {"obj_arrow_rain", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " " << c.burning);
    const int32_t id = game.Create(c.object, 400, 300);
    // With checked already true the first step makes no roll, and isfire keeps the value given
    // below. At fireodds 0 a roll could only have cleared it.
    game.SetInstanceVar(id, "checked", GameValue::Bool(true));
    game.SetInstanceVar(id, "isfire", GameValue::Bool(c.burning));
    game.SetInstanceVar(id, "tol", 0.0);  // the arrow ends in its first step
    game.SetInstanceVar(id, "landingY",
                        300.0);  // the rain arrow lands in its first step
    game.SetInstanceVar(id, "sideRate", 0.0);
    Step();
    EXPECT_FALSE(Alive(id));
    const std::vector<int32_t> fires = game.Instances("obj_molitov_fire");
    ASSERT_EQ(fires.size(), c.burning ? 1u : 0u);
    if (c.burning) {
      EXPECT_EQ(Var(fires[0], "x"), 400);
      // The rain arrow moves down before it compares itself with its line, so its fire may lie a
      // little below 300.
      EXPECT_GE(Var(fires[0], "y"), 300);
    }
    // The fire comes in addition to the stuck arrow and does not replace it.
    EXPECT_EQ(game.Instances("obj_arrow_stuck").size(), 1u);
    Clear();
  }
}

TEST_F(ZivudProjectilesTest, ASidewaysArrowIsHittableOnlyNearItsLandingLineAndHitsForThreeTimesTheLevel) {
  struct Case {
    double tol, sprite;
  } const kCases[] = {{10, -1}, {30, kArrowSprite}};
  game.SetGlobal("gunlvl", 2.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tol);
    const int32_t a = game.Create("obj_player_arrow", 400, 300);
    game.SetInstanceVar(a, "tol", c.tol);
    EXPECT_EQ(Var(a, "damage"), 2);
    // Both the sprite and the tripled damage are set by the draw events, so the damage is still
    // the plain level before this call.
    game.DrawEvents();
    EXPECT_EQ(Var(a, "damage"), 6);
    EXPECT_EQ(Var(a, "sprite_index"), c.sprite);  // 300 > 300 - tol + 18
    Clear();
  }
}

TEST_F(ZivudProjectilesTest, ARainArrowFallsDriftsAndLandsAtOrBelowItsLine) {
  const int32_t r = game.Create("obj_arrow_rain", 400, 100);
  EXPECT_EQ(Var(r, "damage"), 3);
  EXPECT_EQ(Var(r, "life"), 600);
  EXPECT_NEAR(Var(r, "image_xscale"), 0.8, 1e-6);
  // The line is moved twice to test the touch range from a fixed y of 100: 30 px away the arrow
  // has its sprite, 130 px away it has none. The switch works in both directions, and the line
  // goes back to 130 for the fall.
  game.SetInstanceVar(r, "landingY", 130.0);
  game.SetInstanceVar(r, "sideRate", -3.0);
  game.DrawEvents();
  EXPECT_EQ(Var(r, "sprite_index"),
            kArrowSprite);  // within 100 px of the line: touchable
  game.SetInstanceVar(r, "landingY", 230.0);
  game.DrawEvents();
  EXPECT_EQ(Var(r, "sprite_index"), -1);
  game.SetInstanceVar(r, "landingY", 130.0);
  for (int step = 1; step <= 3; ++step) {
    Step();
    EXPECT_EQ(Var(r, "y"), 100 + 8 * step);
    EXPECT_EQ(Var(r, "x"), 400 - 3 * step);
    EXPECT_EQ(Var(r, "image_angle"), 267);
  }
  EXPECT_TRUE(game.Instances("obj_arrow_stuck").empty());
  // The arrow falls 8 px a step through 108, 116 and 124, all above 130. The fourth step takes it
  // to 132 and ends it there, at x = 400 - 4 * 3 = 388. It is not pulled back to the line.
  Step();  // 132: past the line
  EXPECT_FALSE(Alive(r));
  const std::vector<int32_t> stuck = game.Instances("obj_arrow_stuck");
  ASSERT_EQ(stuck.size(), 1u);
  EXPECT_EQ(Var(stuck[0], "x"), 388);
  EXPECT_EQ(Var(stuck[0], "y"), 132);
  EXPECT_EQ(Var(stuck[0], "image_angle"), 267);
  EXPECT_TRUE(Flag(stuck[0], "ontimer"));
  const double spin = Var(stuck[0], "spin");
  EXPECT_TRUE(spin >= -2 && spin <= 2 && spin == std::round(spin)) << spin;
  Clear();
}

// The stuck object starts away from its body at 380, 290, so matching coordinates can come only
// from following it. The plain arrow sits on the body's position, and the star keeps an offset
// from it.
TEST_F(ZivudProjectilesTest, AStuckArrowRidesOnItsBodyAndGoesWithIt) {
  struct Case {
    const char* object;
    double dx, dy;
  } const kCases[] = {{"obj_arrow_stuck", 0, 0}, {"obj_starstuck", 5, -7}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    const int32_t body = Boxed("obj_mwall", 400, 300);
    const int32_t s = game.Create(c.object, 380, 290);
    game.SetInstanceVar(s, "target", GameValue::Bool(true));
    game.SetInstanceVar(s, "f", double(body));
    game.SetInstanceVar(s, "image_angle", 33.0);
    EXPECT_EQ(Var(s, "life"), 120);  // the star's Create runs the arrow's first
    if (c.dx || c.dy) {
      EXPECT_EQ(Var(s, "depth"), -10);
      game.SetInstanceVar(s, "offsetx", c.dx);
      game.SetInstanceVar(s, "offsety", c.dy);
    }
    Step();
    game.SetInstanceVar(body, "x", 500.0);
    // The rider takes over the body's new position within one step but keeps its own angle.
    Step();
    EXPECT_EQ(Var(s, "x"), 500 + c.dx);
    EXPECT_EQ(Var(s, "y"), 300 + c.dy);
    EXPECT_EQ(Var(s, "image_angle"), 33);
    game.Call("instance_destroy", {double(body), GameValue::Bool(false)});
    Step();
    EXPECT_FALSE(Alive(s));
    Clear();
  }
}

// Three arrows at one spot differ just in their flags. The ground one has ontimer, the second
// keeps the flags from Create and counts as a wall arrow, and the third has a target equal to
// neither true nor false, so it matches neither branch and stays. A life of 120 rules out that
// three steps simply wear it down.
TEST_F(ZivudProjectilesTest, AGroundArrowStaysPutWhereAWallArrowWouldGo) {
  const int32_t ground = game.Create("obj_arrow_stuck", 400, 300);
  game.SetInstanceVar(ground, "ontimer", GameValue::Bool(true));
  const int32_t wall = game.Create("obj_arrow_stuck", 400, 300);
  const int32_t odd = game.Create("obj_arrow_stuck", 400, 300);
  game.SetInstanceVar(odd, "target", 2.0);  // neither true nor false
  EXPECT_EQ(Var(wall, "life"), 120);
  Step(3);
  EXPECT_TRUE(Alive(ground));
  EXPECT_EQ(Var(ground, "x"), 400);
  EXPECT_FALSE(Alive(wall));  // no placed wall in the room
  EXPECT_TRUE(Alive(odd));
  Clear();
}

TEST_F(ZivudProjectilesTest, ABoomerangFliesFourLegsAndIsGoneAfterFortyNineSteps) {
  const int32_t b = game.Create("obj_boomerang", 400, 300);
  game.SetInstanceVar(b, "direction", 10.0);
  game.SetInstanceVar(b, "speed", 0.0);
  game.SetInstanceVar(b, "image_angle", 0.0);
  std::vector<int> turns;
  double direction = 10;
  int gone = 0;
  for (int step = 1; step <= 60; ++step) {
    Step();
    if (!Alive(b)) {
      gone = step;
      break;
    }
    if (Var(b, "direction") != direction) turns.push_back(step);
    // The last direction seen is kept here, because the boomerang can no longer be read once it
    // has gone.
    direction = Var(b, "direction");
  }
  // The last leg has no turn at its end. It runs from step 40 to the step in which the boomerang
  // disappears, 49 - 40 = 9.
  EXPECT_EQ(turns, (std::vector<int>{20, 29, 40}));  // legs of 20, 9, 11 and 9 steps
  EXPECT_EQ(direction, 10 + 225);
  EXPECT_EQ(gone, 49);
  EXPECT_TRUE(game.Instances("obj_boomerang_hitbox").empty());  // it never touched an enemy
  Clear();
}

// The first contact drops a hitbox at once, and the next follows dfcd steps later. With dfcd 4
// that gives steps 1, 5 and 9, and with 8 it gives 1 and 9. The boomerang has no speed, so it
// stays on the enemy throughout.
TEST_F(ZivudProjectilesTest, ABoomerangOnAnEnemyDropsAHitboxEveryDfcdStepsThatLivesTwoSteps) {
  struct Case {
    double dfcd;
    std::vector<int> drops;
  } const kCases[] = {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {8, {1, 9}}, {4, {1, 5, 9}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dfcd);
    Enemy(400, 300, 1e6);
    const int32_t b = game.Create("obj_boomerang", 400, 300);
    game.SetInstanceVar(b, "speed", 0.0);
    game.SetInstanceVar(b, "dfcd", c.dfcd);
    game.SetInstanceVar(b, "damage", 3.0);
    // Keyed by instance id, so a hitbox still present in the next step extends its entry and is
    // not counted as a new drop.
    std::map<int32_t, std::pair<int, int>> life;  // hitbox: first and last step seen
    std::vector<int> drops;
    for (int step = 1; step <= 9; ++step) {
      Step();
      for (int32_t h : game.Instances("obj_boomerang_hitbox")) {
        if (!life.count(h)) {
          life[h] = {step, step};
          drops.push_back(step);
          EXPECT_EQ(Var(h, "damage"), 3);
          EXPECT_EQ(Var(h, "x"), 400);
        }
        life[h].second = step;
      }
    }
    EXPECT_EQ(drops, c.drops);
    for (const auto& [h, seen] : life) {
      EXPECT_LE(seen.second - seen.first, 1) << h;  // gone in its second step
    }
    Clear();
  }
}

TEST_F(ZivudProjectilesTest, AShieldDropsThirtyThreeShortLivedHitboxesAndEndsInItsHundredthStep) {
  const int32_t e = Enemy(400, 300, 1e6);
  const int32_t s = game.Create("obj_boomerang_shield", 400, 300);
  EXPECT_NEAR(Var(s, "image_xscale"), 1.0 / 7, 1e-6);
  EXPECT_EQ(Var(s, "life"), 100);
  EXPECT_EQ(Var(s, "sprite_index"), 567);
  // Arbitrary values that each hitbox must take over from the shield that drops it.
  game.SetInstanceVar(s, "playerid", 3.0);
  game.SetInstanceVar(s, "damage", 2.0);
  std::map<int32_t, std::pair<int, int>> life;
  int gone = 0;
  // Five steps beyond the expected end let a late end show up and give the last hitboxes time to
  // go.
  for (int step = 1; step <= 105; ++step) {
    Step();
    for (int32_t h : game.Instances("obj_boomerang_shield_hitbox")) {
      if (!life.count(h)) {
        life[h] = {step, step};
        EXPECT_EQ(Var(h, "damage"), 2);
        EXPECT_EQ(Var(h, "playerid"), 3);
        // The shield grows in its draw events, and this test makes no DrawEvents call, so the
        // scale is still the 1/7 from Create.
        EXPECT_NEAR(Var(h, "image_xscale"), 1.0 / 7, 1e-6);
        EXPECT_EQ(Var(h, "speed"), 0);
      }
      life[h].second = step;
    }
    if (!gone && !Alive(s)) gone = step;
    if (step == 67) {
      EXPECT_EQ(Var(s, "sprite_index"), -1);  // life 33: no more hitboxes
    }
  }
  EXPECT_EQ(gone, 100);
  EXPECT_EQ(life.size(), 33u);
  for (const auto& [h, seen] : life) {
    EXPECT_LE(seen.second - seen.first, 1) << h;
  }
  EXPECT_TRUE(game.Instances("obj_boomerang_shield_hitbox").empty());
  EXPECT_TRUE(Alive(e));
  Clear();
}

// Each step multiplies the speed by 0.95, so 10 becomes about 0.77 after 50 steps, while a neutral
// shield keeps 10. Fifty steps stay well below the life of 100, so the shield still exists when
// its speed is read.
TEST_F(ZivudProjectilesTest, AThrownShieldSlowsByATwentiethAStepUnlessNeutral) {
  struct Case {
    bool neutral;
    double after50;
  } const kCases[] = {{false, 10 * std::pow(0.95, 50)}, {true, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.neutral);
    const int32_t s = game.Create("obj_boomerang_shield", 400, 300);
    game.SetInstanceVar(s, "speed", 10.0);
    game.SetInstanceVar(s, "neutral", GameValue::Bool(c.neutral));
    Step(50);
    EXPECT_NEAR(Var(s, "speed"), c.after50, 1e-6);  // speeds are kept in floats
    Clear();
  }
}

TEST_F(ZivudProjectilesTest, ARainArrowDrawsItsFlameItselfAndAShadowThatShrinksAsItFalls) {
  const int32_t r = game.Create("obj_arrow_rain", 400, 100);
  game.SetInstanceVar(r, "landingY", 220.0);  // 120 px below
  game.SetInstanceVar(r, "image_angle", 268.0);
  game.SetInstanceVar(r, "isfire", GameValue::Bool(true));
  // The arrow must be drawn with alpha 1 although its own alpha is 0.5, and this value makes the
  // difference visible.
  game.SetInstanceVar(r, "image_alpha", 0.5);
  BuiltinSpy draws("draw_sprite_ext");
  game.DrawEvents();
  // sprite, frame, x, y, xscale, yscale, angle, colour, alpha
  ASSERT_EQ(draws.calls.size(), 3u);
  EXPECT_EQ(draws.calls[0].args, (std::vector<double>{354, 0, 400, 100, 0.3, 0.3, 0, 16777215, 1}));
  EXPECT_EQ(draws.calls[1].args, (std::vector<double>{568, 0, 400, 100, 1, 1, 268, 16777215, 1}));  // always opaque
  ASSERT_EQ(draws.calls[2].args.size(), 9u);
  EXPECT_EQ(draws.calls[2].args[0], 138);
  EXPECT_EQ(draws.calls[2].args[3], 220);
  EXPECT_NEAR(draws.calls[2].args[4], 3, 1e-9);
  EXPECT_NEAR(draws.calls[2].args[8], 0.2, 1e-9);
  // The height is y minus landingY, 100 - 220, and so is negative while the arrow is above its
  // line.
  EXPECT_EQ(Var(r, "height"), -120);
  Clear();
}

TEST_F(ZivudProjectilesTest, AShieldGrowsInOverItsFirstDrawsAndShrinksAndFadesInItsSecondHalf) {
  const int32_t s = game.Create("obj_boomerang_shield", 400, 300);
  game.DrawEvents();
  EXPECT_EQ(Var(s, "image_angle"), 8);
  // Create starts at 1/7 and one draw adds another 1/7.
  EXPECT_NEAR(Var(s, "image_xscale"), 2.0 / 7, 1e-6);
  // Half of the starting life of 100. From here a draw takes 0.15 off both scales and 0.03 off the
  // alpha, and the growth of 1/7 is no longer added.
  game.SetInstanceVar(s, "life", 50.0);
  game.DrawEvents();
  EXPECT_NEAR(Var(s, "image_xscale"), 2.0 / 7 - 0.15, 1e-6);
  EXPECT_NEAR(Var(s, "image_yscale"), 2.0 / 7 - 0.15, 1e-6);
  EXPECT_NEAR(Var(s, "image_alpha"), 0.97, 1e-6);
  Clear();
}

}  // namespace
