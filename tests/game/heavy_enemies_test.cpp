// The heavier enemy objects through the driver (cannoneer, laser gunner, alpha bomber, L.E.O. and
// giant): their statistics, what their deaths pay and leave, the giant's ten zombies, the hits
// they take by rules of their own (cars, S. Ravu's swing, player blasts), their aiming glow and
// their stillness in debug mode.
#include <string>

#include "tests/game/game_fixture.h"

namespace {

// Puts one heavy enemy at a time into an emptied room, sets the few variables a rule depends on,
// and compares its variables, the globals and the instances left behind with fixed numbers. SetUp
// brings the multipliers to 1, so the expected figures are the base ones. Rules that live in
// events are reached by stepping the game or by a plain instance_destroy. Passing false as its
// second argument skips the Destroy event, which is how cases are cleared without paying money or
// leaving remains.
class HeavyEnemyTest : public RoundLoopTest {
 protected:
  // An empty room at difficulty 1, round 1, with no money bonus on top.
  void SetUp() override {
    // The base set-up goes first, so that the values written below are the ones the tests start
    // from.
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "difficulty",
                          "moneybonus", "spawnspeed", "gunlvl", "penlvl"})
      game.SetGlobal(g, 1.0);
    game.SetGlobal("isTaxOn", GameValue::Bool(false));
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // Needed between the cases of one test, since leftovers would be counted in the next case. No
  // Destroy event runs here, so a cleared giant releases no zombies and nothing is paid.
  void ClearAll() {
    for (const char* object :
         {"obj_enemy", "obj_scraps", "obj_goldget", "obj_zuvudo_body", "obj_death_animation2", "obj_essence",
          "obj_blood", "obj_spawned_car", "obj_good_big_enemy", "obj_possession", "obj_player_explosion",
          "obj_sward_hitbox", "obJ_damage_display", "obj_player"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  bool Exists(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  // Only the instances of the object itself, not of its children.
  size_t Own(const char* object) {
    size_t n = 0;
    // The comparison adds 1 for an exact name match and 0 for an instance of a child object.
    for (int32_t id : game.Instances(object)) n += game.ObjectName(id) == object;
    return n;
  }
  int32_t Boxed(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    // An instance with no sprite, a sprite_index below zero, would have no box to collide with, so
    // it is lent sprite 62. An object that brings its own sprite keeps it.
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", 62.0);
    return id;
  }
};

TEST_F(HeavyEnemyTest, HitPointsFollowTheKindAndTheMultiplier) {
  struct Case {
    const char* object;
    double hp;  // at multiplier 1
  } const kCases[] = {{"obj_cannoneer", 25}, {"obj_laser_gunner", 100}, {"obj_alpha_bomber", 200},
                      {"obj_leo", 300},      {"obj_big_enemy", 140}};
  for (const Case& c : kCases)
    for (const double factor : {1.0, 2.5}) {
      SCOPED_TRACE(testing::Message() << c.object << " x " << factor);
      // The factor has to be in place before Create, because hp and maxhp are read straight after
      // it with no step between. A cannoneer at 2.5 starts with 25 * 2.5 = 62.5.
      game.SetGlobal("enemyHPMultiplier", factor);
      const int32_t u = game.Create(c.object, 400, 300);
      EXPECT_EQ(Var(u, "hp"), c.hp * factor);
      EXPECT_EQ(Var(u, "maxhp"), c.hp * factor);
      game.Call("instance_destroy", {double(u), GameValue::Bool(false)});
    }
}

TEST_F(HeavyEnemyTest, TheGiantIsAZombieTwiceTheSizeAtHalfItsSpeed) {
  const int32_t g = game.Create("obj_big_enemy", 400, 300);
  EXPECT_EQ(Var(g, "image_xscale"), 2);
  EXPECT_EQ(Var(g, "image_yscale"), 2);
  EXPECT_EQ(Var(g, "spd"), 0.5);
  EXPECT_EQ(Var(g, "enemy_id"), 6);
  const int32_t p = game.Create("obj_player", 900, 300);
  game.SetInstanceVar(p, "hp", 1e9);
  // One step carries it 0.5 to the right, towards the player at 900. That is below the cap of
  // 0.75, so its own spd decides the distance.
  Step();
  EXPECT_EQ(Var(g, "x"), 400.5);  // the zombie's chase, capped at 0.75
}

TEST_F(HeavyEnemyTest, ADyingGiantAlwaysReleasesTenZombiesPossessionIncluded) {
  for (const bool possessed : {false, true}) {
    SCOPED_TRACE(possessed ? "possessed" : "killed");
    game.SetGlobal("kills", 0.0);
    game.SetGlobal("money", 0.0);
    const int32_t g = game.Create("obj_big_enemy", 400, 300);
    // Two ways to the same release: a possession placed on the giant takes it during a step, while
    // the other case destroys it directly with its Destroy event left on.
    if (possessed) {
      game.Create("obj_possession", 400, 300);
      Step();
    } else {
      game.Call("instance_destroy", {double(g)});
    }
    EXPECT_FALSE(Exists(g));
    // Counted by exact name, so that instances of child objects cannot add to the ten.
    EXPECT_EQ(Own("obj_enemy"), 10u);
    EXPECT_EQ(Own("obj_good_big_enemy"), possessed ? 1u : 0u);
    EXPECT_EQ(Global("kills"), 1);
    EXPECT_EQ(Global("money"), 15);  // df_money 30, halved by the drop
    // No step follows the direct destroy, so the zombies still stand at the giant's x although
    // each already has a speed from 1 to 3. In the possessed case a step has run and they may have
    // moved.
    if (!possessed)
      for (int32_t z : game.Instances("obj_enemy")) {
        EXPECT_EQ(Var(z, "x"), 400);
        EXPECT_GE(Var(z, "speed"), 1);
        EXPECT_LE(Var(z, "speed"), 3);
      }
    ClearAll();
  }
}

TEST_F(HeavyEnemyTest, DeathsPayTheirMoneyAndLeaveTheirRemains) {
  struct Case {
    const char* object;
    double money;  // df_money / 2
    size_t scraps, corpses;
  } const kCases[] = {{"obj_cannoneer", 10, 2, 0},
                      {"obj_laser_gunner", 10, 2, 0},
                      {"obj_leo", 500, 2, 0},
                      {"obj_alpha_bomber", 250, 0, 1}};
  for (const Case& c : kCases)
    for (const double cause : {1.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << c.object << " killed by " << cause);
      game.SetGlobal("kills", 0.0);
      game.SetGlobal("money", 0.0);
      const int32_t u = game.Create(c.object, 400, 300);
      game.SetInstanceVar(u, "killedby", cause);
      // Setting hp to zero ends nothing by itself; the unit goes in the step that follows, and
      // killedby must already hold the cause by then.
      game.SetInstanceVar(u, "hp", 0.0);
      Step();  // End Step ends it
      EXPECT_FALSE(Exists(u));
      EXPECT_EQ(Global("kills"), 1);
      EXPECT_EQ(Global("money"), c.money);
      EXPECT_EQ(game.Instances("obj_scraps").size(), c.scraps);
      EXPECT_EQ(game.Instances("obj_zuvudo_body").size(), c.corpses);  // the same corpse for an explosion
      ClearAll();
    }
}

TEST_F(HeavyEnemyTest, ALaserGunnerWithGoldOfItsOwnAlwaysDropsIt) {
  const int32_t u = game.Create("obj_laser_gunner", 400, 300);
  game.SetInstanceVar(u, "df_gold", 7.0);
  // The Destroy event has to run here, as it is what drops the gold. The whole 7 lies in a single
  // pickup.
  game.Call("instance_destroy", {double(u)});
  const auto gold = game.Instances("obj_goldget");
  ASSERT_EQ(gold.size(), 1u);
  EXPECT_EQ(Var(gold[0], "amount"), 7);
}

TEST_F(HeavyEnemyTest, ACarCostsTenHitPointsOnEveryStepOfContact) {
  for (const char* object : {"obj_cannoneer", "obj_alpha_bomber"}) {
    SCOPED_TRACE(object);
    game.SetGlobal("kills", 0.0);
    const int32_t u = game.Create(object, 400, 300);
    game.SetInstanceVar(u, "hp", 25.0);
    const int32_t car = game.Create("obj_spawned_car", 400, 300);
    // With 999 on the car, a loss of only 10 shows that the car's own damage plays no part: 25
    // falls to 15, then to 5.
    game.SetInstanceVar(car, "damage", 999.0);  // whatever the car is
    // Blood is counted as it is created, through the fourth argument, the object, so a splash that
    // has already vanished still counts.
    BuiltinSpy made("instance_create_depth");
    for (double left : {15.0, 5.0}) {
      // The car is stopped before every step so that it stays on the unit and touches it again.
      game.SetInstanceVar(car, "speed", 0.0);
      Step();
      EXPECT_EQ(Var(u, "hp"), left);
      EXPECT_EQ(Var(u, "target"), car);
    }
    int splashes = 0;  // one a step
    for (const BuiltinSpy::Call& call : made.calls) splashes += call.args[3] == ObjectIndex("obj_blood");
    EXPECT_EQ(splashes, 2);
    game.SetInstanceVar(car, "speed", 0.0);
    // Only 5 hit points are left, less than the 10 a contact costs, so this one kills, and the
    // kill is counted once.
    Step();  // the third contact ends it inside the collision
    EXPECT_FALSE(Exists(u));
    EXPECT_EQ(Global("kills"), 1);
    ClearAll();
  }
}

TEST_F(HeavyEnemyTest, BlastsAndSwingsHitTheAlphaBomberAndTheLeoByTheirOwnRules) {
  struct Case {
    const char* object;
    const char* attacker;
    double lost, delay, cooldown, killedby;
    bool pushed;
  } const kCases[] = {
      {"obj_alpha_bomber", "obj_player_explosion", 20, 120, 120, 1, false},  // half the blast's 40
      {"obj_leo", "obj_player_explosion", 40, 1, 50, 1, true},               // the whole blast, no stun
      {"obj_alpha_bomber", "obj_sward_hitbox", 3 * 5 * 2 + 2, 60, 50, 2, false},
  };
  // The swing's loss is worked out for these levels: 3 * 5 * 2 + 2 = 32, not the 40 stored in its
  // damage.
  game.SetGlobal("gunlvl", 3.0);
  game.SetGlobal("penlvl", 2.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " by " << c.attacker);
    const int32_t u = game.Create(c.object, 400, 300);
    game.SetInstanceVar(u, "hp", 1000.0);
    // The L.E.O. shows what happens without a stun: its 2 only falls to 1 in the step. The alpha
    // bomber's delay is raised instead, to 120 by a blast and 60 by a swing.
    game.SetInstanceVar(u, "delay", 2.0);  // no AI step this frame
    // A starting value that differs from 120, so that the blast's new cooldown on the alpha bomber
    // can be told from one left alone at 50.
    game.SetInstanceVar(u, "cooldown", 50.0);
    // Placed up and to the left of the unit, so that a push has a part on both axes. From 380, 290
    // it would be 20 / 20 = 1 across and 10 / 20 = 0.5 down.
    const int32_t a = Boxed(c.attacker, 380, 290);
    game.SetInstanceVar(a, "damage", 40.0);
    game.SetInstanceVar(a, "life", 100.0);  // the swing outlives the step
    Step();
    EXPECT_EQ(Var(u, "hp"), 1000 - c.lost);
    EXPECT_EQ(Var(u, "delay"), c.delay);
    EXPECT_EQ(Var(u, "cooldown"), c.cooldown);
    EXPECT_EQ(Var(u, "killedby"), c.killedby);
    if (c.pushed) {
      EXPECT_EQ(Var(u, "xnb"), (400 - Var(a, "x")) / 20);
      EXPECT_EQ(Var(u, "ynb"), (300 - Var(a, "y")) / 20);
    }
    game.Call("instance_destroy", {double(u), GameValue::Bool(false)});
    game.Call("instance_destroy", {double(a), GameValue::Bool(false)});
  }
}

TEST_F(HeavyEnemyTest, TheAimingGlowShrinksWithTheDelayAndTurnsOnlyWithTheGunnerAndTheAlpha) {
  struct Case {
    const char* object;
    double xscale;  // the unit's own
    double glowX;   // the glow's x scale at delay 30
  } const kCases[] = {{"obj_cannoneer", -1, 1.5}, {"obj_laser_gunner", -1.15, -1.15 * 1.5}, {"obj_alpha_bomber", -1, -1.5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    const int32_t u = game.Create(c.object, 400, 300);
    game.SetInstanceVar(u, "image_xscale", c.xscale);
    // Only draw events run afterwards, never a step, so the delay is still 30 when the glow is
    // drawn. The factor is then 1.5, and the laser gunner's -1.15 gives -1.725, while the
    // cannoneer's glow stays positive although the unit faces the other way.
    game.SetInstanceVar(u, "delay", 30.0);
    for (const double windup : {2.0, 0.0}) {
      game.SetInstanceVar(u, "windup", windup);
      BuiltinSpy draw("draw_sprite_ext");
      game.DrawEvents();
      int glows = 0;
      // The glow is picked out by its alpha of 0.25, the ninth argument; the fifth is the x scale
      // and the second the frame. It must appear once while windup is above zero and not at all at
      // zero.
      for (const BuiltinSpy::Call& call : draw.calls)
        if (call.args.size() == 9 && call.args[8] == 0.25) {
          ++glows;
          EXPECT_NEAR(call.args[4], c.glowX, 1e-6);
          EXPECT_EQ(call.args[1], 0);  // the first frame
        }
      EXPECT_EQ(glows, windup > 0 ? 1 : 0);
    }
    game.Call("instance_destroy", {double(u), GameValue::Bool(false)});
  }
}

TEST_F(HeavyEnemyTest, InDebugModeAShooterStandsWhileItsDelayFalls) {
  game.SetGlobal("debug", GameValue::Bool(true));
  const int32_t p = game.Create("obj_player", 450, 300);
  game.SetInstanceVar(p, "hp", 1e9);
  for (const char* object : {"obj_cannoneer", "obj_laser_gunner", "obj_alpha_bomber", "obj_leo"}) {
    SCOPED_TRACE(object);
    const int32_t u = game.Create(object, 400, 300);
    const double cooldown = Var(u, "cooldown");
    // A speed is given so that standing still is a result: after three steps it must be 0 with x
    // unchanged.
    game.SetInstanceVar(u, "speed", 2.0);
    Step(3);
    // The delay does not stop at zero but goes on below it, while the cooldown keeps the value
    // read before the steps.
    EXPECT_EQ(Var(u, "delay"), -3);
    EXPECT_EQ(Var(u, "cooldown"), cooldown);
    EXPECT_EQ(Var(u, "speed"), 0);
    EXPECT_EQ(Var(u, "x"), 400);
    game.Call("instance_destroy", {double(u), GameValue::Bool(false)});
  }
  game.SetGlobal("debug", GameValue::Bool(false));
}

}  // namespace
