// Possession and the allied units through the driver: what a possessed enemy pays and leaves, the
// allied zombie's walk, life, contact and damage rating, the allied giant's ten zombies and what
// one possessed giant's allies pay in all, the allied ghost's steering, ageing, hits and rewards,
// the allied big ghost's endless life, rocket hits and death burst, the allied status display,
// and the enemies' hits by allied zombies, trains and cars.
#include <cmath>

#include "tests/game/enemy_room_fixture.h"

namespace {

class AlliesTest : public EnemyRoomTest {
 protected:
  void ClearAll() {
    Clear({"obj_enemy", "obj_laser_gunner", "obj_leo", "obj_big_enemy", "obj_ghost", "obj_good_enemy",
           "obj_good_big_enemy", "obj_good_ghost", "obj_good_big_ghost", "obj_player", "obj_possession", "obj_blood",
           "obj_goldget", "obj_scraps", "obj_zuvudo_body", "obj_death_animation2", "obj_essence", "obj_train1",
           "obj_spawned_car", "obj_rocket", "obJ_damage_display", "obj_solid"});
  }
  // An object the game has no sprite for yet, given a box to collide with.
  int32_t Boxed(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", 33.0);  // 64 x 64
    return id;
  }
  // A zombie that only stands there: no player or wall gives it anything to do.
  int32_t Dummy(double x, double y, double hp) {
    const int32_t e = game.Create("obj_enemy", x, y);
    game.SetInstanceVar(e, "hp", hp);
    return e;
  }
};

// ---- possession -----------------------------------------------------------------------------------

TEST_F(AlliesTest, APossessedEnemyDiesWithItsRewardsAndLeavesAPlainAlliedZombie) {
  struct Case {
    const char* object;
    double money;  // df_money / 2
    size_t scraps, corpses;
  } const kCases[] = {{"obj_enemy", 2.5, 0, 1}, {"obj_laser_gunner", 10, 2, 0}, {"obj_leo", 500, 2, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    ZeroEconomy();
    const int32_t e = game.Create(c.object, 500, 320);
    game.SetInstanceVar(e, "delay", 5.0);  // no first-step replacement, no walking
    game.SetInstanceVar(e, "checked", GameValue::Bool(true));
    EXPECT_EQ(Var(e, "hp"), Var(e, "maxhp"));
    game.Create("obj_possession", 500, 320);
    Step();
    EXPECT_FALSE(Exists(e));
    EXPECT_EQ(Global("kills"), 1);
    EXPECT_EQ(Global("money"), c.money);
    EXPECT_EQ(game.Instances("obj_scraps").size(), c.scraps);
    EXPECT_EQ(game.Instances("obj_zuvudo_body").size(), c.corpses);
    const auto allies = game.Instances("obj_good_enemy");
    ASSERT_EQ(allies.size(), 1u);
    EXPECT_EQ(Var(allies[0], "x"), 500);
    EXPECT_EQ(Var(allies[0], "y"), 320);
    ClearAll();
  }
}

TEST_F(AlliesTest, ThreeEnemiesOnOneShotMakeThreeAlliesWithThreeHitSounds) {
  for (const double x : {480.0, 500.0, 520.0}) {
    const int32_t e = game.Create("obj_enemy", x, 320);
    game.SetInstanceVar(e, "delay", 5.0);
  }
  const int32_t orb = game.Create("obj_possession", 500, 320);
  BuiltinSpy sounds("audio_play_sound");
  Step();
  EXPECT_TRUE(Exists(orb));  // the shot is not used up
  EXPECT_EQ(game.Instances("obj_enemy").size(), 0u);
  EXPECT_EQ(game.Instances("obj_good_enemy").size(), 3u);
  EXPECT_EQ(Global("kills"), 3);
  int hits = 0;
  for (const BuiltinSpy::Call& call : sounds.calls) hits += call.args[0] == 13;
  EXPECT_EQ(hits, 3);
}

// ---- the allied zombie ------------------------------------------------------------------------------

TEST_F(AlliesTest, AnAlliedZombieStartsByDifficultyAndAttackLevel) {
  struct Case {
    const char* object;
    double difficulty, level, hp, life, scale;
  } const kCases[] = {{"obj_good_enemy", 1, 1, 3, 360, 1},      {"obj_good_enemy", 3, 1, 9, 360, 1},
                      {"obj_good_enemy", 3, 2, 18, 420, 1},     {"obj_good_big_enemy", 1, 1, 30, 240, 2},
                      {"obj_good_big_enemy", 3, 1, 90, 240, 2}, {"obj_good_ghost", 1, 1, 10, 300, 1},
                      {"obj_good_ghost", 2, 3, 60, 420, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " at difficulty " << c.difficulty << ", level " << c.level);
    game.SetGlobal("difficulty", c.difficulty);
    game.SetGlobal("gunlvl", c.level);
    const int32_t a = game.Create(c.object, 400, 300);
    EXPECT_EQ(Var(a, "hp"), c.hp);
    EXPECT_EQ(Var(a, "maxhp"), c.hp);
    EXPECT_EQ(Var(a, "life"), c.life);
    EXPECT_EQ(Var(a, "maxlife"), c.life);
    EXPECT_EQ(Var(a, "image_xscale"), c.scale);
    EXPECT_EQ(Var(a, "image_alpha"), 50);  // fifty, which drawing holds at full
    game.Call("instance_destroy", {double(a), GameValue::Bool(false)});
  }
}

TEST_F(AlliesTest, AnAlliedZombieWalksAtTheNearestEnemyWithoutTurning) {
  Player(1200, 700);
  const int32_t e = Dummy(300, 200, 1000);
  game.SetInstanceVar(e, "delay", 1000.0);
  const int32_t a = game.Create("obj_good_enemy", 400, 300);
  // dir 1 from Create: the first step goes right and back, and up.
  const double moves[][2] = {{400, 299}, {399, 298}, {398, 297}};
  for (const auto& at : moves) {
    Step();
    EXPECT_EQ(Var(a, "x"), at[0]);
    EXPECT_EQ(Var(a, "y"), at[1]);
    EXPECT_EQ(Var(a, "image_xscale"), 1);
    EXPECT_FLOAT_EQ(Var(a, "image_speed"), 0.2);
  }
  EXPECT_EQ(Var(a, "dir"), 4);
  EXPECT_EQ(Var(a, "sprite_index"), Sprite("spr_good_walk"));
  // A solid to its left stops it on that axis only.
  game.Create("obj_solid", 398 - 32 - 16, 297);
  Step();
  EXPECT_EQ(Var(a, "x"), 398);
  EXPECT_EQ(Var(a, "y"), 296);
  // With no player it stands.
  Clear({"obj_player"});
  Step();
  EXPECT_EQ(Var(a, "x"), 398);
  EXPECT_EQ(Var(a, "y"), 296);
}

TEST_F(AlliesTest, AnAlliedZombieTouchingEnemiesAllItsLifeLosesOneHitPointAndLivesItsSteps) {
  Dummy(440, 300, 1000);  // the boxes overlap
  const int32_t a = game.Create("obj_good_enemy", 400, 300);
  Step();
  EXPECT_EQ(Var(a, "hp"), 2);
  Step(358);
  ASSERT_TRUE(Exists(a));
  EXPECT_EQ(Var(a, "hp"), 2);
  EXPECT_EQ(Var(a, "life"), 1);
  Step();  // its 360th step
  EXPECT_FALSE(Exists(a));
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 6);
  EXPECT_EQ(Global("xp"), 1);
}

TEST_F(AlliesTest, AnEnemyOneBoxPixelAwayCostsTheAllyItsPointButLosesNothing) {
  const int32_t a = game.Create("obj_good_enemy", 400, 300);
  const int32_t e = Dummy(465, 300, 10);  // the boxes 1 px apart
  Step();
  EXPECT_EQ(Var(a, "hp"), 2);
  EXPECT_EQ(Var(e, "hp"), 10);
}

TEST_F(AlliesTest, TheGunmanTowerSetsTheAlliedDamageRating) {
  const double kRatings[][2] = {{0, 1}, {1, 1}, {2, 1.5}, {5, 3}, {7, 4}, {8, 5}, {9, 1}};
  for (const auto& [level, rating] : kRatings) {
    SCOPED_TRACE(level);
    game.SetGlobal("gunmanlvl", level);
    for (const char* object : {"obj_good_enemy", "obj_good_big_enemy"}) {
      const int32_t a = game.Create(object, 400, 300);
      Step();
      EXPECT_EQ(Var(a, "damage"), rating) << object;
      game.Call("instance_destroy", {double(a), GameValue::Bool(false)});
    }
  }
}

TEST_F(AlliesTest, AnAlliedUnitSpentTwiceInOneStepDiesOnce) {
  const int32_t a = game.Create("obj_good_enemy", 400, 300);
  game.SetInstanceVar(a, "life", 1.0);
  game.SetInstanceVar(a, "hp", 0.0);
  Step();
  EXPECT_FALSE(Exists(a));
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 6);
}

// ---- the allied giant -------------------------------------------------------------------------------

TEST_F(AlliesTest, APossessedGiantsAlliesLiveTheirStepsAndPayElevenKillsInAll) {
  const int32_t giant = game.Create("obj_big_enemy", 500, 300);
  game.SetInstanceVar(giant, "delay", 5.0);
  game.Create("obj_possession", 500, 300);
  Step();
  Clear({"obj_enemy", "obj_possession"});  // the giant's own ten zombies, out of the way
  ZeroEconomy();
  const auto giants = game.Instances("obj_good_big_enemy");
  ASSERT_EQ(giants.size(), 1u);
  const int32_t ally = giants[0];
  EXPECT_EQ(Var(ally, "hp"), 30);
  Step(239);
  ASSERT_TRUE(Exists(ally));
  EXPECT_EQ(game.Instances("obj_good_enemy").size(), 0u);
  Step();  // its 240th step
  EXPECT_FALSE(Exists(ally));
  const auto zombies = game.Instances("obj_good_enemy");
  ASSERT_EQ(zombies.size(), 10u);
  for (int32_t z : zombies) {
    EXPECT_EQ(Var(z, "hp"), 3);
    EXPECT_EQ(Var(z, "maxlife"), 360);
    EXPECT_LT(std::fabs(Var(z, "x") - 500), 30);
    EXPECT_LT(std::fabs(Var(z, "y") - 300), 30);
  }
  Step(360);
  EXPECT_EQ(game.Instances("obj_good_enemy").size(), 0u);
  EXPECT_EQ(Global("kills"), 11);
  EXPECT_EQ(Global("money"), 66);
  EXPECT_EQ(Global("xp"), 11);
}

// ---- the allied ghost -------------------------------------------------------------------------------

TEST_F(AlliesTest, AnAlliedGhostSteersAtTheNearestEnemyFasterTheWeakerItIs) {
  const int32_t e = Dummy(1100, 600, 1000);
  game.SetInstanceVar(e, "delay", 1000.0);
  for (const double share : {1.0, 0.5}) {
    SCOPED_TRACE(share);
    const int32_t g = game.Create("obj_good_ghost", 200, 100);
    game.SetInstanceVar(g, "hp", share * 10);
    for (int n = 0; n < 3; ++n) {
      const double x = Var(g, "x"), y = Var(g, "y");
      Step();
      EXPECT_NEAR(std::hypot(Var(g, "x") - x, Var(g, "y") - y), 2 - share, 1e-4);  // positions are single precision
      EXPECT_GT(Var(g, "x"), x);
      EXPECT_GT(Var(g, "y"), y);
    }
    EXPECT_EQ(Var(g, "target"), e);
    game.Call("instance_destroy", {double(g), GameValue::Bool(false)});
  }
}

TEST_F(AlliesTest, AnAlliedGhostAgesOnlyInFreeStepsAndPaysItsOwnRewards) {
  const int32_t g = game.Create("obj_good_ghost", 400, 300);
  game.SetInstanceVar(g, "life", 5.0);
  game.SetInstanceVar(g, "delay", 4.0);  // three steps under knockback
  Step(3);
  EXPECT_EQ(Var(g, "life"), 5);
  EXPECT_EQ(Var(g, "i"), 0);
  Step(4);
  EXPECT_EQ(Var(g, "life"), 1);
  EXPECT_EQ(Var(g, "i"), -4);
  EXPECT_EQ(Var(g, "speed"), 0);  // no enemy: it keeps the course it was given
  Step();
  EXPECT_FALSE(Exists(g));
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 30);
  EXPECT_EQ(Global("xp"), 4);
}

TEST_F(AlliesTest, RocketsHitAnAlliedGhostOnEveryStepOfContact) {
  for (const double level : {0.0, 4.0}) {
    SCOPED_TRACE(level);
    game.SetGlobal("rocketlvl", level);
    game.SetGlobal("difficulty", 3.0);
    const int32_t g = game.Create("obj_good_ghost", 400, 300);  // 30 hit points
    game.SetInstanceVar(g, "delay", 100.0);
    const int32_t r = game.Create("obj_rocket", 400, 300);
    game.SetInstanceVar(r, "speed", 0.0);
    game.SetInstanceVar(r, "startupTime", 0.0);  // grown and flying (at speed 0)
    game.SetInstanceVar(r, "image_xscale", 1.0);
    game.SetInstanceVar(r, "image_yscale", 1.0);
    for (int n = 1; n <= 2; ++n) {
      Step();
      EXPECT_EQ(Var(g, "hp"), 30 - n * (level > 0 ? 3 * level : 3));
    }
    ClearAll();
  }
}

// ---- the allied big ghost ---------------------------------------------------------------------------

TEST_F(AlliesTest, AnAlliedBigGhostNeverExpiresAndOnlyItsHitsTestItsHitPoints) {
  game.SetGlobal("gunlvl", 2.0);
  const int32_t g = game.Create("obj_good_big_ghost", 400, 300);
  EXPECT_EQ(Var(g, "hp"), 100);  // 50 x difficulty x attack level
  EXPECT_EQ(Var(g, "maxhp"), 100);
  EXPECT_EQ(Var(g, "life"), 240);  // 120 + 60 x attack level, which nothing reads
  Step(400);                       // longer than an allied ghost's 360 steps at this level
  ASSERT_TRUE(Exists(g));
  EXPECT_EQ(Var(g, "life"), 240);
  EXPECT_EQ(Var(g, "i"), -400);  // every step a free one
  game.SetInstanceVar(g, "hp", -5.0);
  Step(3);
  EXPECT_TRUE(Exists(g));
  EXPECT_EQ(Global("kills"), 0);
}

TEST_F(AlliesTest, ARocketTakesThreeTimesItsLevelFromAnAlliedBigGhostWithNoLeast) {
  for (const double level : {0.0, 4.0}) {
    SCOPED_TRACE(level);
    game.SetGlobal("rocketlvl", level);
    const int32_t g = game.Create("obj_good_big_ghost", 400, 300);  // 50 hit points
    game.SetInstanceVar(g, "delay", 100.0);
    const int32_t r = game.Create("obj_rocket", 400, 300);
    game.SetInstanceVar(r, "speed", 0.0);
    game.SetInstanceVar(r, "startupTime", 0.0);
    game.SetInstanceVar(r, "image_xscale", 1.0);
    game.SetInstanceVar(r, "image_yscale", 1.0);
    BuiltinSpy sounds("audio_play_sound");
    BuiltinSpy made("instance_create_depth");
    for (int n = 1; n <= 2; ++n) {
      Step();
      EXPECT_EQ(Var(g, "hp"), 50 - n * 3 * level);
      int splashes = 0, hits = 0;  // the hit shows and sounds all the same
      for (const BuiltinSpy::Call& call : made.calls) splashes += call.args[3] == ObjectIndex("obj_blood");
      for (const BuiltinSpy::Call& call : sounds.calls) hits += call.args[0] == 13;
      EXPECT_EQ(splashes, n);
      EXPECT_EQ(hits, n);
    }
    ClearAll();
  }
}

TEST_F(AlliesTest, AnAlliedBigGhostsDeathReleasesFourAlliedGhostsOfTheirOwnMake) {
  game.SetGlobal("difficulty", 2.0);
  game.SetGlobal("gunlvl", 3.0);
  for (const bool player : {true, false}) {
    SCOPED_TRACE(player ? "a player" : "no player");
    ZeroEconomy();
    if (player) Player(700, 300);
    const int32_t g = game.Create("obj_good_big_ghost", 400, 300);
    EXPECT_EQ(Var(g, "hp"), 300);
    game.Call("instance_destroy", {double(g)});
    EXPECT_EQ(Global("kills"), 1);
    EXPECT_EQ(Global("money"), 69);
    EXPECT_EQ(Global("xp"), 20);
    const auto ghosts = game.Instances("obj_good_ghost");
    ASSERT_EQ(ghosts.size(), player ? 4u : 0u);
    for (int32_t ghost : ghosts) {
      EXPECT_EQ(Var(ghost, "hp"), 60);  // 10 x difficulty x attack level, its own Create's
      EXPECT_EQ(Var(ghost, "maxhp"), 60);
      EXPECT_EQ(Var(ghost, "life"), 420);  // 240 + 60 x attack level
      EXPECT_EQ(Var(ghost, "speed"), 1);
      EXPECT_EQ(Var(ghost, "direction"), 0);  // toward where the player stood
      EXPECT_LT(std::fabs(Var(ghost, "x") - 400), 30);
      EXPECT_LT(std::fabs(Var(ghost, "y") - 300), 30);
    }
    ClearAll();
  }
}

// ---- the status display -----------------------------------------------------------------------------

TEST_F(AlliesTest, TheStatusShowsHealthHitPointsAndLifetimeAtFixedOffsets) {
  struct Case {
    const char* object;
    size_t bars;  // the allied big ghost, which never ages, shows no lifetime
  } const kCases[] = {
      {"obj_good_enemy", 2}, {"obj_good_big_enemy", 2}, {"obj_good_ghost", 2}, {"obj_good_big_ghost", 1}};
  for (const auto& [object, barCount] : kCases) {
    SCOPED_TRACE(object);
    const int32_t a = game.Create(object, 400, 300);
    game.SetInstanceVar(a, "hp", Var(a, "maxhp") / 4);
    game.SetInstanceVar(a, "life", Var(a, "maxlife") / 2);
    BuiltinSpy bars("draw_healthbar");
    BuiltinSpy texts("draw_text");
    game.DrawEvents();
    ASSERT_EQ(bars.Lines().size(), barCount);
    EXPECT_EQ(bars.Lines()[0], "380:280:420:270:25:0:32768:255:0:1:1");
    if (barCount == 2) { EXPECT_EQ(bars.Lines()[1], "380:265:420:255:50:0:65280:65280:0:1:1"); }
    ASSERT_EQ(texts.calls.size(), 1u);
    EXPECT_EQ(texts.calls[0].args[0], 355);
    EXPECT_EQ(texts.calls[0].args[1], 270);
    EXPECT_EQ(texts.calls[0].texts[2], game.Call("string", {Var(a, "hp")}).AsText());
    game.Call("instance_destroy", {double(a), GameValue::Bool(false)});
  }
}

// ---- enemies' hits by allies and vehicles -----------------------------------------------------------

TEST_F(AlliesTest, AnEnemyLosesHitPointsToTheNearestAlliedZombieOnlyWhileTouchingIt) {
  struct Case {
    double level;
    int touching;
    const char* ally;     // the allied giant is an allied zombie too; the allied ghost harms nothing
    bool fartherTouches;  // one more ally, nearer to the enemy but not touching it
    double lost;
  } const kCases[] = {{1, 1, "obj_good_enemy", false, 0.05},     {1, 2, "obj_good_enemy", false, 0.1},
                      {3, 1, "obj_good_enemy", false, 0.15},     {3, 2, "obj_good_enemy", false, 0.3},
                      {1, 1, "obj_good_big_enemy", false, 0.05}, {1, 1, "obj_good_enemy", true, 0},
                      {1, 1, "obj_good_ghost", false, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.touching << " " << c.ally << " touching");
    game.SetGlobal("gunlvl", c.level);
    const int32_t e = Dummy(400, 300, 10);
    for (int n = 0; n < c.touching; ++n) {
      const int32_t a = game.Create(c.ally, c.fartherTouches ? 450 : 440, 300);
      game.SetInstanceVar(a, "delay", 100.0);  // the allied ghost would steer away
    }
    if (c.fartherTouches) {
      // Nearer by its origin, but its box lies wholly below the enemy's.
      const int32_t nearer = game.Create("obj_good_enemy", 400, 300);
      game.SetInstanceVar(nearer, "image_yscale", 0.25);
      game.SetInstanceVar(nearer, "y", 300 + 32 + 12);
    }
    Step();
    EXPECT_NEAR(Var(e, "hp"), 10 - c.lost, 1e-9);
    ClearAll();
  }
}

TEST_F(AlliesTest, ATrainKillsWhatItsHitCanEndAndThrowsTheBody) {
  struct Case {
    double difficulty, hp;
    bool dies;
  } const kCases[] = {{3, 500, true}, {3, 600, true}, {1, 500, false}, {8, 1600, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hp << " hp at difficulty " << c.difficulty);
    game.SetGlobal("difficulty", c.difficulty);
    ZeroEconomy();
    const int32_t e = Dummy(400, 300, c.hp);
    game.SetInstanceVar(e, "sprite_index", 34.0);
    Boxed("obj_train1", 400, 300);
    Step();
    EXPECT_EQ(Exists(e), !c.dies);
    const auto flung = game.Instances("obj_death_animation2");
    ASSERT_EQ(flung.size(), c.dies ? 1u : 0u);
    if (c.dies) {
      EXPECT_EQ(Var(flung[0], "speed"), 16);
      EXPECT_EQ(Var(flung[0], "sprite_index"), 34);
      EXPECT_EQ(Var(flung[0], "spin"), 7);
      EXPECT_EQ(Global("kills"), 1);
      EXPECT_EQ(game.Instances("obj_zuvudo_body").size(), 1u);  // its ordinary death as well
    } else {
      EXPECT_EQ(Var(e, "hp"), c.hp - 200 * c.difficulty);
    }
    ClearAll();
  }
}

TEST_F(AlliesTest, ACarTakesItsDamageOnEveryStepOfContactAndBecomesTheTarget) {
  const int32_t e = Dummy(400, 300, 200);
  game.SetInstanceVar(e, "delay", 100.0);
  const int32_t car = game.Create("obj_spawned_car", 400, 300);
  game.SetInstanceVar(car, "damage", 30.0);
  BuiltinSpy stops("audio_stop_sound");
  BuiltinSpy plays("audio_play_sound");
  for (int n = 0; n < 4; ++n) {
    game.SetInstanceVar(car, "speed", 0.0);
    Step();
  }
  EXPECT_EQ(Var(e, "hp"), 200 - 120);
  EXPECT_EQ(Var(e, "target"), car);
  int hits = 0;
  for (const BuiltinSpy::Call& call : plays.calls) hits += call.args[0] == 13;
  EXPECT_EQ(hits, 4);
}

}  // namespace
