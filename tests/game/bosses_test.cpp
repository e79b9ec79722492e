// The bosses through the driver: the Zomboss's health, bite and death, the boss-end marker's
// countdown, the hit rule of bosses and heavy vehicles, the Necro Master's intro, phases, pauses and
// skull rings, its health lock, and its warnings, bolts, fires and shadow balls.
#include <cmath>
#include <set>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

// Plays boss fights step by step in an empty room and reads the result back from instance
// variables, globals and instance counts. A test sets its globals, creates its instances,
// overwrites their variables to jump to the moment it wants, then runs steps, one script or the
// Draw events. Globals come before Create because Create already uses some of them. Tests that
// loop over cases keep one running game throughout, so a case that leaves instances behind clears
// them before the next one counts or collides with anything.
class BossTest : public RoundLoopTest {
 protected:
  // An empty 1280 x 720 room at difficulty 1 with every multiplier 1 and one player.
  void SetUp() override {
    // The base fixture goes first, since entering the room and setting the globals both work on
    // its `game`. The globals come last so that they replace whatever was set before them.
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    // The expected numbers below rest on these ones, such as 100 health for a Zomboss or 2.5 for a
    // sword step. A test that needs another value sets it itself.
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "difficulty", "rnd",
                          "gunlvl", "penlvl", "critbonus", "players", "moneybonus", "spawnspeed"})
      game.SetGlobal(g, 1.0);
  }
  // A failed ASSERT returns from this helper, not from the test, which records the failure and
  // runs on.
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // An instance with a 32 x 32 box when its object has no sprite, and the variables given.
  int32_t Make(const char* object, double x, double y, std::vector<std::pair<const char*, GameValue>> vars = {}) {
    const int32_t id = game.Create(object, x, y);
    if (game.InstanceVar(id, "sprite_index").AsReal() < 0) game.SetInstanceVar(id, "sprite_index", 62.0);
    for (auto& [name, value] : vars) game.SetInstanceVar(id, name, value);
    return id;
  }
  // A player who survives any bite.
  int32_t Player(double x, double y) {
    return Make("obj_player", x, y, {{"hp", 1e9}, {"player_maxhp", 1e9}});
  }
  // The false passed to instance_destroy skips the Destroy event, so clearing a Zomboss pays no
  // rewards and leaves no giants behind for the next case.
  void Clear(std::initializer_list<const char*> objects) {
    for (const char* object : objects)
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  size_t CountOf(const char* object) { return game.Instances(object).size(); }
  // A Necro Master past its intro, fighting in `phase` with no volley due.
  int32_t FightingNecro(double phase, double x = 640, double y = 360) {
    // Health stays as Create set it, so tests can work in shares of 4000. A cooldown of 1000 is
    // far longer than the one or two steps these tests run.
    const int32_t n = game.Create("obj_necromaster", x, y);
    for (auto [name, value] : {std::pair{"init", 0.0}, {"phase", phase}, {"invtime", 0.0}, {"cooldown", 1000.0}})
      game.SetInstanceVar(n, name, value);
    return n;
  }
};

// ---- the Zomboss ---------------------------------------------------------------------------------

TEST_F(BossTest, ZombossHealthScalesWithPlayersAndTheHealthMultiplier) {
  // Health is 100 x players x multiplier: 100 x 2 x 1.5 = 300 in the last case.
  struct Case {
    double players, multiplier, hp;
  } const kCases[] = {{1, 1, 100}, {4, 1, 400}, {2, 1.5, 300}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.players << " players x " << c.multiplier);
    game.SetGlobal("players", c.players);
    game.SetGlobal("enemyHPMultiplier", c.multiplier);
    // Both globals must be set by now: health is read with no step in between, so it is Create
    // that works it out.
    const int32_t z = game.Create("obj_boss_enemy", 640, 360);
    EXPECT_EQ(Var(z, "hp"), c.hp);
    EXPECT_EQ(Var(z, "maxhp"), c.hp);
    EXPECT_EQ(Var(z, "image_xscale"), 4);
    EXPECT_EQ(CountOf("obj_boss_end"), 1u);  // its Create leaves the fight's end marker
    // A marker left standing would make the next case count two.
    Clear({"obj_boss_enemy", "obj_boss_end"});
  }
}

TEST_F(BossTest, ZombossBitesInReachEvery37StepsFor300TimesTheDifficulty) {
  for (double difficulty : {1.0, 3.0}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << difficulty);
    game.SetGlobal("difficulty", difficulty);
    game.SetGlobal("enemyDamageMultiplier", 2.0);  // plays no part in the bite
    const int32_t z = game.Create("obj_boss_enemy", 400, 300);
    game.SetGlobal("walls", GameValue::Bool(true));  // walls are on and strong enough to outlast the bites
    game.SetGlobal("wall_level", 9.0);
    // The Zomboss's box reaches 128 px right of 400, to 528. A 32 px wall centred on 544 starts at
    // that same 528.
    Make("obj_wallwood", 400 + 128 + 16, 300);  // a wall that its 256 px box touches
    std::vector<int> biteStarts;
    std::set<double> hitboxDamage;
    // The first and third bites lie 2 x 37 = 74 steps apart, so 120 steps leave 46 for the first
    // one to begin.
    for (int step = 1; step <= 120; ++step) {
      Step();
      // A delay of 60 marks the step in which a bite starts. It has to leave 60 by the next step,
      // or one bite would be listed twice and the gap would be 1.
      if (Var(z, "delay") == 60) biteStarts.push_back(step);
      for (int32_t box : game.Instances("obj_enemyhurtbox")) {
        // The set folds equal values together, so comparing it with a single element shows that
        // hitboxes did appear and that they all carried the same damage: 900 at difficulty 3,
        // where the multiplier would have made it 1800.
        hitboxDamage.insert(Var(box, "damage"));
        // With the Zomboss at scale 4 this is 1.25 x 4 = 5, the same as the height. Taking the
        // scale from the instance keeps the check true if its sign is flipped.
        EXPECT_EQ(Var(box, "image_xscale"), 1.25 * Var(z, "image_xscale"));
        EXPECT_EQ(Var(box, "image_yscale"), 5);
      }
    }
    ASSERT_GE(biteStarts.size(), 3u);
    EXPECT_EQ(biteStarts[1] - biteStarts[0], 37);
    EXPECT_EQ(biteStarts[2] - biteStarts[1], 37);
    EXPECT_EQ(hitboxDamage, std::set<double>{300 * difficulty});
    Clear({"obj_boss_enemy", "obj_wallwood", "obj_boss_end", "obj_enemyhurtbox"});
  }
}

TEST_F(BossTest, ADestroyedZombossPaysTheBossRewardsAndLeavesFourGiants) {
  game.SetGlobal("kills", 0.0);
  const int32_t z = game.Create("obj_boss_enemy", 640, 360);
  // With no second argument the Destroy event runs, and that is where the rewards and the giants
  // come from.
  game.Call("instance_destroy", {double(z)});
  EXPECT_EQ(Global("kills"), 1);
  const auto gold = game.Instances("obj_goldget");
  ASSERT_EQ(gold.size(), 1u);
  EXPECT_EQ(Var(gold[0], "amount"), 1);
  const auto giants = game.Instances("obj_big_enemy");
  ASSERT_EQ(giants.size(), 4u);
  for (int32_t g : giants) {
    const double speed = Var(g, "speed"), direction = Var(g, "direction");
    // Speed and direction may differ from run to run, so the test accepts each of the three speeds
    // and asks only for a whole number of degrees.
    EXPECT_TRUE(speed == 1 || speed == 2 || speed == 3) << speed;
    EXPECT_EQ(direction, std::round(direction));
  }
}

// ---- the boss-end marker ---------------------------------------------------------------------------

TEST_F(BossTest, TheCountdownStartsOnceTheLastEnemyIsGoneAndLeadsToTheLevelUpRoom) {
  const int32_t marker = game.Create("obj_boss_end", 640, 360);
  // Plain enemies stand in for the boss and its minion: what holds the countdown back is that an
  // enemy is left, not which kind.
  const int32_t boss = game.Create("obj_enemy", 200, 200);
  const int32_t minion = game.Create("obj_enemy", 900, 500);
  game.Call("instance_destroy", {double(boss), GameValue::Bool(false)});
  Step(3);
  EXPECT_EQ(CountOf("obj_slowtime"), 0u);  // a minion outlives the boss
  game.Call("instance_destroy", {double(minion), GameValue::Bool(false)});
  Step();
  ASSERT_EQ(CountOf("obj_slowtime"), 1u);
  EXPECT_TRUE(Alive(marker));
  game.Create("obj_enemy", 200, 200);  // a late enemy does not stop the countdown
  // Counting starts at 2 because the step that created the countdown was its first. The room holds
  // through step 300 and changes in the 301st.
  for (int step = 2; step <= 300; ++step) {
    Step();
    ASSERT_EQ(game.RoomName(), blankRoom) << step;
  }
  EXPECT_EQ(CountOf("obj_slowtime"), 1u);  // one countdown per fight
  Step();
  EXPECT_EQ(game.RoomName(), "rm_preshop");
}

TEST_F(BossTest, ABossKilledInASurvivalRoundStartsNoCountdown) {
  Enter("rm_survival");
  // Enemies from the spawner would hold the countdown back by themselves and hide the rule under
  // test. The giants are cleared below for the same reason.
  Clear({"obj_enemy_spawner_better"});
  game.SetGlobal("req", 1e9);
  const int32_t z = game.Create("obj_boss_enemy", 1500, 1500);
  game.Call("instance_destroy", {double(z)});
  Clear({"obj_big_enemy"});
  Step(5);
  EXPECT_EQ(CountOf("obj_boss_end"), 1u);
  EXPECT_EQ(CountOf("obj_slowtime"), 0u);
}

// ---- the hit rule of bosses and heavy vehicles ---------------------------------------------------

TEST_F(BossTest, OverlappingBulletsEachCostTheDamageOfTheNearestOne) {
  // The bullets lie 1 px and 5 px from the tank. Two hits at the nearer one's 7 leave 86, where
  // each bullet's own damage would leave 90. Speed 0 keeps both in place.
  const int32_t tank = Make("obj_bosstank", 640, 360, {{"hp", 100.0}});
  Make("obj_bullet", 641, 360, {{"damage", 7.0}, {"speed", 0.0}});
  Make("obj_bullet", 645, 360, {{"damage", 3.0}, {"speed", 0.0}});
  Step();
  EXPECT_EQ(Var(tank, "hp"), 100 - 2 * 7);
  EXPECT_EQ(Var(tank, "delay"), 10);
}

TEST_F(BossTest, ALingeringExplosionHitsOnEveryStepOfOverlap) {
  struct Case {
    const char* victim;
    // The blast's damage is 20 in each case, so the tank takes a tenth of it per step, the Zomboss
    // a quarter and the Necro Master half. Five steps leave 990, 975 and 950.
    double perStep, delay;  // delay -1: the member sets none
  } const kCases[] = {{"obj_bosstank", 2, 60}, {"obj_boss_enemy", 5, 60}, {"obj_necromaster", 10, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.victim);
    const int32_t v = Make(c.victim, 640, 360);
    // Past the Necro Master's intro, with no pause, volley or phase change due.
    for (auto [name, value] : {std::pair{"hp", 1000.0}, {"maxhp", 1000.0}, {"delay", -1.0}, {"init", 0.0},
                               {"phase", 1.0}, {"invtime", 0.0}, {"cooldown", 1000.0}})
      game.SetInstanceVar(v, name, value);
    game.SetGlobal("debug", GameValue::Bool(true));  // the Zomboss stands still
    const int32_t blast = Make("obj_player_explosion", 640, 360, {{"damage", 20.0}});
    Step(5);
    EXPECT_NEAR(Var(v, "hp"), 1000 - 5 * c.perStep, 1e-9);
    if (c.delay > 0) { EXPECT_EQ(Var(v, "delay"), c.delay); }
    game.SetGlobal("debug", GameValue::Bool(false));
    game.Call("instance_destroy", {double(blast), GameValue::Bool(false)});
    Clear({c.victim, "obj_boss_end"});
  }
}

TEST_F(BossTest, SwordStepsCostByLevelAndCriticalSwingsByTheBonus) {
  struct Case {
    double gunlvl, penlvl, critbonus;
    bool crit;
    double cost;
  } const kCases[] = {{1, 1, 1, false, 2.5}, {1, 1, 1, true, 10}, {2, 3, 1, false, 16}, {1, 1, 2, true, 20}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.gunlvl << " " << c.penlvl << " " << c.crit);
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("penlvl", c.penlvl);
    game.SetGlobal("critbonus", c.critbonus);
    const int32_t tank = Make("obj_bosstank", 640, 360, {{"hp", 100.0}});
    Make("obj_sward_hitbox", 640, 360, {{"life", 100.0}, {"crit", GameValue::Bool(c.crit)}});
    Step();
    EXPECT_DOUBLE_EQ(Var(tank, "hp"), 100 - c.cost);
    EXPECT_EQ(Var(tank, "delay"), 20);
    Clear({"obj_bosstank", "obj_sward_hitbox"});
  }
}

TEST_F(BossTest, ASwordHitLeavingHealthThatRoundsToZeroDestroysTheVictim) {
  // A plain step costs 2.5 and leaves 0.3, which is above zero but rounds to it.
  const int32_t tank = Make("obj_bosstank", 640, 360, {{"hp", 2.8}});
  Make("obj_sward_hitbox", 640, 360, {{"life", 100.0}});
  Step();
  EXPECT_FALSE(Alive(tank));
}

TEST_F(BossTest, APossessionShotConvertsTheZombossEvenAtFullHealth) {
  game.SetGlobal("kills", 0.0);
  const int32_t z = game.Create("obj_boss_enemy", 640, 360);
  Make("obj_possession", 640, 360, {{"speed", 0.0}});
  Step();
  EXPECT_FALSE(Alive(z));
  EXPECT_EQ(CountOf("obj_good_big_enemy"), 1u);
  EXPECT_EQ(Global("kills"), 1);  // its Destroy still pays
}

// ---- the Necro Master ------------------------------------------------------------------------------

TEST_F(BossTest, TheNecroMasterOpensWithItsRingThenTwelveLightningWarnings) {
  Player(640, 600);
  const int32_t n = game.Create("obj_necromaster", 640, 360);
  EXPECT_EQ(Var(n, "hp"), 4000);
  EXPECT_EQ(Var(n, "depth"), -1000);
  // The steps add up to the intro's length: 150 + 1 + 148 = 299, then the 300th and the 301st one
  // at a time.
  Step(150);
  game.SetInstanceVar(n, "hp", 3000.0);  // damage during the intro is restored
  Step();
  EXPECT_EQ(Var(n, "hp"), 4000);
  Step(148);
  EXPECT_EQ(Var(n, "phase"), 0);
  Step();  // the 300th
  EXPECT_EQ(Var(n, "phase"), 1);
  EXPECT_EQ(CountOf("obj_queuelightning"), 0u);
  Step();  // the 301st
  EXPECT_EQ(CountOf("obj_queuelightning"), 12u);
  EXPECT_EQ(Var(n, "cooldown"), 180);
}

TEST_F(BossTest, CrossingThresholdsStartsAPauseWithHealthHeldAtThePhase) {
  struct Case {
    double phase, hpShare;
    double phaseAfter, heldShare;
  } const kCases[] = {{1, 0.70, 2, 0.75}, {1, 0.45, 3, 0.5}, {2, 0.10, 4, 0.25}, {1, 0.80, 1, 0.80}};
  // Thresholds lie at 75%, 50% and 25%. A drop from phase 1 to 45% passes two at once, goes
  // straight to phase 3 and is held at 2000. At 80% nothing is crossed and the health is left
  // alone.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " at " << c.hpShare);
    const int32_t n = FightingNecro(c.phase);
    game.SetInstanceVar(n, "hp", 4000 * c.hpShare);
    Step();
    EXPECT_EQ(Var(n, "phase"), c.phaseAfter);
    EXPECT_DOUBLE_EQ(Var(n, "hp"), 4000 * c.heldShare);
    if (c.phaseAfter != c.phase) {
      EXPECT_EQ(Var(n, "invtime"), 359);  // 360, counted once by the same step's boss script
      EXPECT_FALSE(game.InstanceVar(n, "active").AsReal() != 0);
      game.SetInstanceVar(n, "hp", 4000 * c.heldShare - 100);  // damage in the pause is undone
      Step();
      EXPECT_DOUBLE_EQ(Var(n, "hp"), 4000 * c.heldShare);
    }
    Clear({"obj_necromaster"});
  }
}

TEST_F(BossTest, HalfwayThroughAPauseARingOfPhasePlusTwoSkullsFliesOut) {
  for (double phase : {2.0, 4.0}) {
    SCOPED_TRACE(testing::Message() << "phase " << phase);
    const int32_t n = FightingNecro(phase);
    game.SetInstanceVar(n, "active", GameValue::Bool(false));
    // A pause lasts 360 steps, so 181 is one step short of its middle: the first step brings it to
    // 180 and the second releases the ring.
    game.SetInstanceVar(n, "invtime", 181.0);
    Step();
    EXPECT_EQ(CountOf("obj_necroskull"), 0u);
    Step();
    const auto skulls = game.Instances("obj_necroskull");
    ASSERT_EQ(skulls.size(), size_t(phase + 2));
    for (size_t k = 0; k < skulls.size(); ++k) {
      EXPECT_EQ(Var(skulls[k], "hp"), phase * 25);
      EXPECT_EQ(Var(skulls[k], "maxhp"), phase * 25);
      EXPECT_EQ(Var(skulls[k], "speed"), 2);
      // Angles are taken relative to the first skull, so the ring may start anywhere. Adding 720
      // keeps the difference positive for fmod. The spacing is 60 degrees whatever the count, so
      // four skulls cover 0 to 180 and six go all the way round.
      const double turn = std::fmod(Var(skulls[k], "direction") - Var(skulls[0], "direction") + 720, 360);
      EXPECT_NEAR(turn, std::fmod(60.0 * k, 360), 1e-9);
    }
    EXPECT_EQ(Var(n, "cooldown"), -1);  // 0 after the ring, then counted by the boss script
    Clear({"obj_necromaster", "obj_necroskull"});
  }
}

TEST_F(BossTest, TheHealthLockHoldsTheThresholdOfThePhaseWhilePaused) {
  struct Case {
    double phase, invtime, maxhp, hp, after;
  } const kCases[] = {
      {1, 1, 4000, 10, 4000}, {0, 2, 4000, 10, 4000}, {2, 5, 4000, 10, 3000}, {3, 5, 4000, 10, 2000},
      {4, 5, 6000, 10, 1500}, {4, 0, 6000, 10, 10},   {2, -3, 4000, 10, 10},   {5, 5, 4000, 10, 10},
  };
  const int32_t n = game.Create("obj_necromaster", 640, 360);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " invtime " << c.invtime);
    for (auto [name, value] : {std::pair{"phase", c.phase}, {"invtime", c.invtime}, {"maxhp", c.maxhp}, {"hp", c.hp}})
      game.SetInstanceVar(n, name, value);
    // The script runs alone on the instance, with no step, so nothing else touches the health. One
    // instance serves every case because all four variables are rewritten each time.
    game.CallScript("scr_spherehealth", {}, n);
    EXPECT_EQ(Var(n, "hp"), c.after);
  }
}

TEST_F(BossTest, ASkullFliesStraightOutThenHomesAndBobsWhileItsHitsLandAtItsPosition) {
  // The skull climbs 40 x 2 = 80 px from 300 to 220, the player's own height, so its bearing is
  // exactly 0 when homing begins.
  Player(700, 220);
  const int32_t skull = game.Create("obj_necroskull", 400, 300);
  for (auto [name, value] : {std::pair{"direction", 90.0}, {"speed", 2.0}, {"startuptime", 40.0},
                             {"maxhp", 50.0}, {"hp", 50.0}})
    game.SetInstanceVar(skull, name, value);
  Step(40);
  EXPECT_NEAR(Var(skull, "x"), 400, 1e-6);
  EXPECT_NEAR(Var(skull, "y"), 220, 1e-6);  // 40 steps of 2 px straight up
  Step();
  EXPECT_GE(Var(skull, "speed"), 0.75);  // full health: 0.75 to 1
  EXPECT_LE(Var(skull, "speed"), 1);
  EXPECT_EQ(Var(skull, "direction"), 0);  // the bearing 0, scaled
  EXPECT_EQ(Var(skull, "drawy"), Var(skull, "y") + Var(skull, "rez"));
  EXPECT_NE(Var(skull, "rez"), -20);
  // The bullet is put at the skull's y and not at its drawy, to show that the bobbing does not
  // move where it can be hit. Damage 60 exceeds its 50 health.
  Make("obj_bullet", Var(skull, "x"), Var(skull, "y"), {{"damage", 60.0}, {"speed", 0.0}});
  Step();
  EXPECT_FALSE(Alive(skull));
  const auto remains = game.Instances("obj_zuvudo_body");
  ASSERT_EQ(remains.size(), 1u);
  EXPECT_EQ(Var(remains[0], "sprite_index"), 769);
}

// ---- the attacks -----------------------------------------------------------------------------------

TEST_F(BossTest, TheFireAttackMarksTheFourCornersAimedAtThePlayer) {
  const int32_t n = FightingNecro(3, 400, 400);
  // The player stands straight above the Necro Master, bearing 90, and the marks may stray 5
  // degrees either way. The aim is taken from the Necro Master: from the corner (450, 450) the
  // bearing would be about 98.
  Player(400, 100);
  game.CallScript("scr_necrofire", {180.0}, n);
  const auto marks = game.Instances("obj_queuefire");
  ASSERT_EQ(marks.size(), 4u);
  const double corners[4][2] = {{450, 450}, {450, 350}, {350, 450}, {350, 350}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(Var(marks[k], "targetx"), corners[k][0]);
    EXPECT_EQ(Var(marks[k], "targety"), corners[k][1]);
    EXPECT_GE(Var(marks[k], "direction"), 85);
    EXPECT_LE(Var(marks[k], "direction"), 95);
    EXPECT_GE(Var(marks[k], "queuetime"), 25);
    EXPECT_LE(Var(marks[k], "queuetime"), 35);
  }
  EXPECT_EQ(Var(n, "cooldown"), 180);

  // The fourth argument, 360, goes to the caster's cooldown; the others are handed to the queued
  // ball. Its queuetime of 180 is not among them.
  game.CallScript("scr_necroball", {720.0, 3.0, 10.0, 360.0, 20.0}, n);
  const auto balls = game.Instances("obj_queueball");
  ASSERT_EQ(balls.size(), 1u);
  for (auto [name, value] : {std::pair{"targetx", 400.0}, {"targety", 400.0}, {"queuetime", 180.0}, {"maxlife", 720.0},
                             {"speedfactor", 3.0}, {"damage", 10.0}, {"spin", 20.0}})
    EXPECT_EQ(Var(balls[0], name), value) << name;
  EXPECT_EQ(Var(n, "cooldown"), 360);
}

TEST_F(BossTest, ALightningWarningStrikesInItsFirstFramePastItsTime) {
  // The mark sits at (0, 0), away from its target, so the positions checked below can only come
  // from targetx and targety.
  const int32_t mark = game.Create("obj_queuelightning", 0, 0);
  game.SetInstanceVar(mark, "targetx", 500.0);
  game.SetInstanceVar(mark, "targety", 400.0);
  // The warning's time runs in drawn frames, so the test draws and never steps. The first frame
  // already sets the corners, 64 px from the target: 500 + 64 and 400 - 64.
  game.DrawEvents();
  EXPECT_EQ(Var(mark, "dx1"), 564);
  EXPECT_EQ(Var(mark, "dy2"), 336);
  EXPECT_EQ(Var(mark, "image_alpha"), 0.5);
  for (int frame = 2; frame <= 120; ++frame) game.DrawEvents();
  EXPECT_TRUE(Alive(mark));
  EXPECT_EQ(CountOf("obj_necrolightning"), 0u);
  game.DrawEvents();  // the 121st
  EXPECT_FALSE(Alive(mark));
  const auto bolts = game.Instances("obj_necrolightning");
  ASSERT_EQ(bolts.size(), 1u);
  EXPECT_EQ(Var(bolts[0], "x"), 500);
  // The bolt starts 128 px above the target and heads down, toward it.
  EXPECT_EQ(Var(bolts[0], "y"), 400 - 128);
  EXPECT_EQ(Var(bolts[0], "direction"), 270);
}

TEST_F(BossTest, ABoltSlidesAbout59PixelsThenFadesAndGoesInItsSixtyNinthStep) {
  const int32_t bolt = game.Create("obj_necrolightning", 400, 300);
  game.SetInstanceVar(bolt, "direction", 270.0);
  Step(60);
  EXPECT_NEAR(Var(bolt, "y"), 359, 1e-6);
  EXPECT_EQ(Var(bolt, "image_index"), 10);  // the strike holds its last frame
  // This makes 68 steps, the last in which the bolt exists.
  Step(8);
  EXPECT_TRUE(Alive(bolt));
  EXPECT_LT(Var(bolt, "y"), 359);  // drifting back once its speed turned negative
  Step();
  EXPECT_FALSE(Alive(bolt));
}

TEST_F(BossTest, AShadowBallGrowsInTenStepsAndFadesOverTheLastTwentyOfItsLifetime) {
  const int32_t ball = game.Create("obj_shadowball", 640, 360);
  game.SetInstanceVar(ball, "maxlife", 720.0);  // handed over after its Create, as the warning does
  game.SetInstanceVar(ball, "speedfactor", 3.0);
  Step();
  EXPECT_EQ(Var(ball, "speed"), 3);
  Step(9);
  EXPECT_DOUBLE_EQ(Var(ball, "image_xscale"), 1.5);
  EXPECT_EQ(Var(ball, "speed"), 6);
  // The fade starts 20 steps before the lifetime of 720 ends, so step 699 is the last at full
  // alpha and step 700 takes off the first twentieth.
  Step(689);  // 699 steps
  EXPECT_EQ(Var(ball, "image_alpha"), 1);
  Step();
  EXPECT_NEAR(Var(ball, "image_alpha"), 0.95, 1e-6);
  Step(19);
  EXPECT_TRUE(Alive(ball));
  Step();  // the 720th
  EXPECT_FALSE(Alive(ball));
}

}  // namespace
