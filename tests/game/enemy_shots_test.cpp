// The enemy bullet, the enemy laser beam and the cannoneer's orb through the driver: the bullet's
// damage by the difficulty, its burst into an explosion when its life runs out, on players
// (unless turned) and on walls; the beam segment's fading, its end in four fragments on its last
// step or on a base wall, and its passing through players; the orb's endless spinning flight and
// the one plasma ring it leaves however it ends.
#include <string>

#include "tests/game/game_fixture.h"

namespace {

// Puts single shots into an empty room with the damage factor, difficulty and round at 1, runs the
// game frame by frame and reads back each shot's state and what it left behind. Shot and Player
// place the instances, Step runs whole frames, and Exists and Count tell which ending took place.
// Tests that count remains case by case keep using one room, so each such case ends with ClearAll;
// a leftover explosion, fragment or ring would be counted in the next.
class EnemyShotTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* g : {"enemyDamageMultiplier", "difficulty", "rnd"}) game.SetGlobal(g, 1.0);
  }
  // A fatal failure here leaves only this helper, so the calling test goes on to its next line.
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // The false argument skips the Destroy events, which could otherwise leave new instances, as a
  // destroyed orb leaves its ring.
  void ClearAll() {
    for (const char* object : {"obj_enemy_bullet", "obj_enemy_lazer", "obj_explosion", "obj_player", "obj_wallwood",
                               "obj_mwall", "obj_proj_disperse", "obj_wallshadow", "obj_cannoneer_orb",
                               "obj_plasmaring", "obj_solid"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  bool Exists(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  size_t Count(const char* object) { return game.Instances(object).size(); }
  int32_t Player(double x, double y) {
    const int32_t p = game.Create("obj_player", x, y);
    game.SetInstanceVar(p, "hp", 1e9);
    game.SetInstanceVar(p, "player_maxhp", 1e9);
    return p;
  }
  // Direction 0 points right, so speed is added to x alone. A negative life keeps the value the
  // object's own Create gave.
  int32_t Shot(const char* object, double x, double y, double speed = 0, double life = -1) {
    const int32_t s = game.Create(object, x, y);
    game.SetInstanceVar(s, "speed", speed);
    game.SetInstanceVar(s, "direction", 0.0);
    if (life >= 0) game.SetInstanceVar(s, "life", life);
    return s;
  }
};

// The factor has to be set before the bullet is created, because damage is read with no step in
// between: a factor of 30 gives 120.
TEST_F(EnemyShotTest, ABulletStandsForFourTimesTheEnemyDamageFactor) {
  for (const double factor : {1.0, 30.0}) {
    game.SetGlobal("enemyDamageMultiplier", factor);
    const int32_t b = game.Create("obj_enemy_bullet", 100, 100);
    EXPECT_EQ(Var(b, "damage"), 4 * factor);
    EXPECT_EQ(Var(b, "life"), 60);
    EXPECT_EQ(Var(b, "image_xscale"), 2);
    EXPECT_FALSE(game.InstanceVar(b, "f").AsReal() != 0);
  }
}

TEST_F(EnemyShotTest, AnUntouchedBulletBurstsWhereItIsWhenItsLifeRunsOut) {
  const int32_t b = Shot("obj_enemy_bullet", 200, 200, 3, 5);
  Step(4);
  ASSERT_TRUE(Exists(b));
  EXPECT_EQ(Count("obj_explosion"), 0u);
  Step();
  EXPECT_FALSE(Exists(b));
  const auto blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_NEAR(Var(blasts[0], "x"), 212, 1e-4);  // moved four times, then burst in its fifth Step
  EXPECT_EQ(Var(blasts[0], "y"), 200);
}

// The bullet stands still on its toucher with its full 60 steps of life, so an explosion after one
// step can only come from the contact. The flag f is what marks a bullet as turned.
TEST_F(EnemyShotTest, ATurnedBulletPassesPlayersButWallsStopEveryBullet) {
  struct Case {
    const char* toucher;
    bool turned, bursts;
  } const kCases[] = {{"obj_player", false, true},  {"obj_player", true, false}, {"obj_wallwood", false, true},
                      {"obj_wallwood", true, true}, {"obj_mwall", true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.toucher << (c.turned ? " turned" : ""));
    const int32_t t = std::string(c.toucher) == "obj_player" ? Player(400, 300) : game.Create(c.toucher, 400, 300);
    const int32_t b = Shot("obj_enemy_bullet", 400, 300);
    game.SetInstanceVar(b, "f", GameValue::Bool(c.turned));
    Step();
    EXPECT_EQ(Exists(b), !c.bursts);
    EXPECT_EQ(Count("obj_explosion"), c.bursts ? 1u : 0u);
    EXPECT_TRUE(Exists(t));
    ClearAll();
  }
}

// The bullet at 402 overlaps both players, so two contacts are possible in one step, yet only one
// may produce an explosion.
TEST_F(EnemyShotTest, TwoPlayersOnOneBulletGetOneExplosion) {
  Player(400, 300);
  Player(404, 300);
  Shot("obj_enemy_bullet", 402, 300);
  Step();
  EXPECT_EQ(Count("obj_enemy_bullet"), 0u);
  EXPECT_EQ(Count("obj_explosion"), 1u);
}

TEST_F(EnemyShotTest, ABeamSegmentFadesOverItsLastTenStepsAndBreaksIntoFourFragments) {
  struct Case {
    double life;  // as created: 30 from the boss, 60 by its own Create
    int opaqueSteps;
  } const kCases[] = {{30, 19}, {60, 49}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.life);
    // The 60 case passes -1 so that the life checked next is the one from Create, not one written
    // by the test.
    const int32_t s = Shot("obj_enemy_lazer", 300, 300, 0, c.life == 60 ? -1 : c.life);
    EXPECT_EQ(Var(s, "life"), c.life);
    EXPECT_EQ(Var(s, "sprite_index"), game.Call("asset_get_index", {GameValue::Text("spr_557")}).AsReal());
    Step(c.opaqueSteps);
    EXPECT_EQ(Var(s, "image_alpha"), 1);
    Step();
    EXPECT_NEAR(Var(s, "image_alpha"), 0.9, 1e-6);
    // Brings the total to one step short of the life: for 30, 19 + 1 + 9 = 29 steps, so the
    // segment must still exist without fragments.
    Step(int(c.life) - c.opaqueSteps - 2);
    ASSERT_TRUE(Exists(s));
    EXPECT_EQ(Count("obj_proj_disperse"), 0u);
    Step();  // its last Step
    EXPECT_FALSE(Exists(s));
    EXPECT_EQ(Count("obj_proj_disperse"), 4u);
    EXPECT_EQ(Count("obj_explosion"), 0u);
    ClearAll();
  }
}

TEST_F(EnemyShotTest, ABeamSegmentMeetingABaseWallEndsThereInFourFragments) {
  const int32_t wall = game.Create("obj_wallwood", 400, 300);
  const double hp = Var(wall, "hp");
  // Its box reaches the wall after its second move, not its first.
  const int32_t s = Shot("obj_enemy_lazer", 0, 300, 16, 30);
  // Leaves 25 pixels between the segment's right edge and the wall's left edge. At 16 a step the
  // gap is 9 after the first move, and the second carries the edge 7 pixels past it. Measuring
  // from the bounding boxes keeps this independent of the sprites' sizes.
  game.SetInstanceVar(s, "x", Var(wall, "bbox_left") - 1 - 24 - (Var(s, "bbox_right") - Var(s, "x")));
  Step();
  ASSERT_TRUE(Exists(s));
  Step();
  EXPECT_FALSE(Exists(s));
  EXPECT_EQ(Count("obj_proj_disperse"), 4u);
  // The wall ends the beam but loses no hit points to it.
  EXPECT_EQ(Var(wall, "hp"), hp);
}

TEST_F(EnemyShotTest, ABeamSegmentFliesOnThroughAPlayer) {
  const int32_t p = Player(400, 300);
  const int32_t s = Shot("obj_enemy_lazer", 400, 300, 1, 30);
  Step(2);
  EXPECT_TRUE(Exists(s));
  EXPECT_EQ(Var(p, "hp"), 1e9);
  EXPECT_EQ(Count("obj_explosion"), 0u);
}

TEST_F(EnemyShotTest, AnOrbThatMeetsNothingSpinsOnForEver) {
  const int32_t orb = Shot("obj_cannoneer_orb", 100, 300, 1);
  EXPECT_NEAR(Var(orb, "image_xscale"), 0.8, 1e-6);
  EXPECT_FALSE(game.InstanceVar(orb, "f").AsReal() != 0);
  Step(200);
  ASSERT_TRUE(Exists(orb));
  EXPECT_NEAR(Var(orb, "x"), 300, 1e-3);
  // 200 steps give 400, so the angle is not wrapped at 360.
  EXPECT_EQ(Var(orb, "image_angle"), 400);  // 2 a step
  EXPECT_EQ(Count("obj_plasmaring"), 0u);
}

// The case with both a solid and a player guards against a second ring when two contacts fall in
// the same step.
TEST_F(EnemyShotTest, AnOrbEndedInAnyWayLeavesExactlyOnePlasmaRingOf90Steps) {
  enum How { kSolid, kPlayer, kSolidAndPlayer, kDestroyed };
  for (const How how : {kSolid, kPlayer, kSolidAndPlayer, kDestroyed}) {
    SCOPED_TRACE(how);
    if (how == kSolid || how == kSolidAndPlayer) {
      const int32_t solid = game.Create("obj_solid", 400, 300);
      // Collisions need a mask, which comes from the sprite, so the solid is given one to be
      // touched.
      game.SetInstanceVar(solid, "sprite_index", double(Sprite("spr_33")));
    }
    if (how == kPlayer || how == kSolidAndPlayer) Player(400, 300);
    const int32_t orb = Shot("obj_cannoneer_orb", 400, 300);
    // Without a false argument the Destroy event runs, so the ring must appear at once, with no
    // step taken.
    if (how == kDestroyed)
      game.Call("instance_destroy", {double(orb)});
    else
      Step();
    EXPECT_FALSE(Exists(orb));
    const auto rings = game.Instances("obj_plasmaring");
    // Fatal, because the lines below read the first ring.
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(Var(rings[0], "life"), 90);
    EXPECT_EQ(Var(rings[0], "x"), 400);
    ClearAll();
  }
}

}  // namespace
