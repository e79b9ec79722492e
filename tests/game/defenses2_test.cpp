// The heavier base defenses through the driver: the machine-gun turret, its shot scripts and
// bullets; the rocket shot scripts, the rockets and the rocket launcher; the shockwave turret and
// its wave; the EMP tower and its wave; the teleporter and the ghost heart.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

class HeavyDefensesTest : public RoundLoopTest {
 protected:
  // An empty room with the start-up factors (health 2, damage 3), no generator, nothing bought
  // and enemies that hold still.
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* flag : {"machine", "rocket", "shockwave", "emp", "gen", "genalive", "edit"})
      game.SetGlobal(flag, GameValue::Bool(false));
    for (const char* level : {"machinelvl", "rocketlvl", "shocklvl", "emplvl", "genlvl", "gentype"})
      game.SetGlobal(level, 0.0);
    game.SetGlobal("defenseHpMultiplier", 2.0);
    game.SetGlobal("defenseDamageeMultiplier", 3.0);
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("debug", GameValue::Bool(true));  // enemies skip their Step: they stand still
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "difficulty"})
      game.SetGlobal(g, 1.0);
  }
  // Whole frames, Draw events included: the waves choose their collision shapes as they draw.
  void Step(int frames = 1) {
    for (int n = 0; n < frames; ++n) {
      ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
      game.DrawEvents();
    }
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  int32_t Enemy(double x, double y) {
    const int32_t id = game.Create("obj_enemy", x, y);
    game.SetInstanceVar(id, "hp", 1e9);
    game.SetInstanceVar(id, "maxhp", 1e9);
    return id;
  }
  // An instance with no events of its own, to run a script on.
  int32_t Caller(double x, double y, double direction) {
    const int32_t id = game.Create("walltest", x, y);
    game.SetInstanceVar(id, "direction", direction);
    game.SetInstanceVar(id, "image_angle", direction);
    return id;
  }
  void Generator(double level, double type) {
    game.SetGlobal("gen", GameValue::Bool(true));
    game.SetGlobal("genlvl", level);
    game.SetGlobal("gentype", type);
    game.SetGlobal("genalive", GameValue::Bool(true));
  }
  void Buy(const char* flag, const char* level, double value) {
    game.SetGlobal(flag, GameValue::Bool(true));
    game.SetGlobal(level, value);
  }
  void Remove(std::initializer_list<const char*> objects) {
    for (const char* object : objects)
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  // The box distance from the instance to the nearest enemy.
  double Gap(int32_t from) { return game.CallAs(from, "distance_to_object", {double(ObjectIndex("obj_enemy"))}).AsReal(); }
  // Moves the enemy along x until its box lies `gap` pixels from the instance's.
  void PlaceAt(int32_t enemy, int32_t from, double gap) {
    game.SetInstanceVar(enemy, "x", Var(enemy, "x") + gap - Gap(from));
    ASSERT_NEAR(Gap(from), gap, 1e-4);
  }
};

// ---- the machine-gun turret -------------------------------------------------------------------------

TEST_F(HeavyDefensesTest, AMachineGunTakesItsHealthFromItsLevelAndGoesWhenNotBought) {
  struct Case {
    const char* what;
    bool bought;
    double level, genlvl;  // genlvl 0: no health generator
    double hp;
  } const kCases[] = {
      {"not bought", false, 0, 0, 0},
      {"level 1", true, 1, 0, 60},
      {"level 8", true, 8, 0, 480},
      {"level 8 with a level-5 health generator", true, 8, 5, 720},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Buy("machine", "machinelvl", c.level);
    game.SetGlobal("machine", GameValue::Bool(c.bought));
    if (c.genlvl > 0) Generator(c.genlvl, 3);
    const int32_t m = game.Create("obj_machinegun", 400, 300);
    if (!c.bought) {
      // It exists for its Create only: a death timer on its spot and, at level 0, no wreck.
      EXPECT_FALSE(Alive(m));
      ASSERT_EQ(game.Instances("obj_death_timer").size(), 1u);
      EXPECT_EQ(Var(game.Instances("obj_death_timer")[0], "x"), 400);
      EXPECT_TRUE(game.Instances("obj_machine_dead").empty());
    } else {
      EXPECT_NEAR(Var(m, "hp"), c.hp, 1e-9);
      EXPECT_NEAR(Var(m, "maxhp"), c.hp, 1e-9);
      EXPECT_EQ(Var(m, "atck_distance"), 125);
    }
    Remove({"obj_machinegun", "obj_death_timer"});
    game.SetGlobal("genalive", GameValue::Bool(false));
  }
}

TEST_F(HeavyDefensesTest, AMachineGunFiresInItsSixtiethStepThenEveryEightAlongItsAim) {
  Buy("machine", "machinelvl", 1);
  const int32_t m = game.Create("obj_machinegun", 400, 300);
  Enemy(400, 380);  // straight below, in range
  std::vector<int> shots;
  std::set<int32_t> seen;
  for (int step = 1; step <= 80; ++step) {
    Step();
    for (int32_t b : game.Instances("obj_machinebullet"))
      if (seen.insert(b).second) shots.push_back(step);
  }
  EXPECT_EQ(shots, (std::vector<int>{60, 68, 76}));
  EXPECT_EQ(Var(m, "direction"), 270);
  EXPECT_EQ(Var(m, "image_angle"), 270);
}

TEST_F(HeavyDefensesTest, TheMachineShotScriptsSpreadTheirShotsAndLeaveTheirCooldowns) {
  // scr_machine: whole degrees within 10 of the aim, drawn at the aim, 9 to 15 a step.
  const int32_t turret = Caller(400, 300, 90);
  std::set<double> directions, speeds;
  for (int n = 0; n < 300; ++n) {
    game.CallScript("scr_machine", {}, turret);
    const int32_t b = int32_t(Var(turret, "bullet"));
    directions.insert(Var(b, "direction"));
    speeds.insert(Var(b, "speed"));
    EXPECT_EQ(Var(b, "image_angle"), 90);
    EXPECT_EQ(Var(b, "pierce"), 1);
    game.Call("instance_destroy", {double(b), GameValue::Bool(false)});
  }
  EXPECT_EQ(*directions.begin(), 80);
  EXPECT_EQ(*directions.rbegin(), 100);
  EXPECT_EQ(directions.size(), 21u);
  EXPECT_EQ(speeds, (std::set<double>{9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(Var(turret, "CoolDown"), 7);

  // scr_machine2 to scr_machine7: a player bullet, and a cooldown less the caller's bonus; a
  // caller without a bonus fires all the same.
  struct Case {
    const char* script;
    double wait;
  } const kCases[] = {{"scr_machine2", 7}, {"scr_machine3", 6}, {"scr_machine4", 5},
                      {"scr_machine5", 4}, {"scr_machine6", 3}, {"scr_machine7", 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t caller = Caller(400, 300, 90);
    game.CallScript(c.script, {}, caller);
    ASSERT_TRUE(game.Error().empty()) << game.Error();
    const int32_t b = int32_t(Var(caller, "bullet"));
    EXPECT_EQ(game.Instances("obj_bullet"), std::vector<int32_t>{b});
    EXPECT_NEAR(Var(b, "direction"), 90, 20);
    EXPECT_EQ(Var(caller, "CoolDown"), c.wait);
    game.SetInstanceVar(caller, "bb", 2.0);
    game.CallScript(c.script, {}, caller);
    EXPECT_EQ(Var(caller, "CoolDown"), c.wait - 2);
    Remove({"obj_bullet", "walltest"});
  }
}

TEST_F(HeavyDefensesTest, MachineBulletsTakeTheirLookAndDamageFromTheLevelAndGrowForSevenSteps) {
  struct Case {
    double level;
    double damage, plainDamage;  // obj_machinebullet (times the factor 3), obj_mbullet
    double sprite;               // obj_machinebullet's look; -1: its own
  } const kCases[] = {{0, 1, 1, -1}, {1, 1.5, 0.5, 553}, {4, 4.5, 1.5, 554}, {6, 7.5, 2.5, 555}, {8, 12, 4, 556}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    game.SetGlobal("machinelvl", c.level);
    const int32_t b = game.Create("obj_machinebullet", 100, 100);
    const int32_t p = game.Create("obj_mbullet", 100, 100);
    const double ownSprite = Var(b, "sprite_index");
    EXPECT_NEAR(Var(b, "image_xscale"), 4.0 / 7, 1e-6);
    Step();
    EXPECT_EQ(Var(b, "damage"), c.damage);
    EXPECT_EQ(Var(p, "damage"), c.plainDamage);
    EXPECT_EQ(Var(b, "sprite_index"), c.sprite < 0 ? ownSprite : c.sprite);
    EXPECT_EQ(Var(p, "sprite_index"), c.level > 0 ? 529 : 553);
    Step(8);
    EXPECT_NEAR(Var(b, "image_xscale"), 32.0 / 7, 1e-6);
    EXPECT_NEAR(Var(b, "image_yscale"), 24.0 / 7, 1e-6);
    Step(50);  // 59 steps
    EXPECT_TRUE(Alive(b));
    Step();
    EXPECT_FALSE(Alive(b));
    EXPECT_FALSE(Alive(p));
  }
}

TEST_F(HeavyDefensesTest, AMachineBulletIsSpentOnItsFirstEnemyWhateverThePierceLevel) {
  game.SetGlobal("machinelvl", 1.0);
  for (double penlvl : {1.0, 5.0}) {
    SCOPED_TRACE(penlvl);
    game.SetGlobal("penlvl", penlvl);
    const int32_t first = Enemy(360, 300), second = Enemy(470, 300);
    const int32_t turret = Caller(300, 300, 0);
    game.CallScript("scr_machine", {}, turret);
    const int32_t b = int32_t(Var(turret, "bullet"));
    game.SetInstanceVar(b, "direction", 0.0);
    Step(6);
    EXPECT_FALSE(Alive(b));
    EXPECT_LT(Var(first, "hp"), 1e9);
    EXPECT_EQ(Var(second, "hp"), 1e9);
    Remove({"obj_enemy", "walltest"});
  }
}

// ---- rockets and the rocket launcher ---------------------------------------------------------------

TEST_F(HeavyDefensesTest, EachRocketLevelCarriesItsDamageAndItsExplosionScalesIt) {
  struct Case {
    const char* script;
    double level, speed, pierce, damage, explosion;
  } const kCases[] = {
      {"scr_rocket", 1, 12, 3, 5, 105},      {"scr_rocket2", 2, 13, 5, 6, 120},
      {"scr_rocket3", 3, 13, 7, 7, 135},     {"scr_rocket4", 4, 13, 9, 7.5, 142.5},
      {"scr_rocket5", 5, 13, 12, 8, 150},    {"scr_rocket6", 6, 13, 15, 9, 165},
      {"scr_rocket7", 7, 13, 30, 15, 255},   {"scr_rocket8", 8, 13, 40, 20, 330},
      {"scr_rocket9", 9, 13, 50, 25, 405},   {"scr_rocket10", 10, 13, 100, 50, 780},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    game.SetGlobal("rocketlvl", c.level);
    const int32_t caller = Caller(400, 300, 45);
    game.CallScript(c.script, {}, caller);
    const int32_t r = int32_t(Var(caller, "bullet"));
    EXPECT_EQ(Var(r, "direction"), 45);
    EXPECT_EQ(Var(r, "speed"), c.speed);
    EXPECT_EQ(Var(r, "pierce"), c.pierce);
    EXPECT_EQ(Var(r, "damage"), c.damage);
    EXPECT_EQ(Var(caller, "gdamage"), c.damage);
    EXPECT_EQ(Var(caller, "CoolDown"), 240);
    game.Call("instance_destroy", {double(r)});  // its Destroy leaves the explosion
    const std::vector<int32_t> blasts = game.Instances("obj_player_explosion");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_NEAR(Var(blasts[0], "damage"), c.explosion, 1e-9);
    EXPECT_EQ(Var(blasts[0], "pierce"), c.pierce);
    EXPECT_NEAR(Var(blasts[0], "image_xscale"), 1 + 0.2 * c.level, 1e-6);
    Remove({"obj_player_explosion", "walltest"});
  }
}

TEST_F(HeavyDefensesTest, OnlyAStandingDamageGeneratorRaisesARocketsDamage) {
  struct Case {
    const char* what;
    double gentype;
    bool alive;
    double genlvl, level8, level1;
  } const kCases[] = {{"damage generator level 3", 2, true, 3, 26, 6.5},
                      {"damage generator down", 2, false, 3, 20, 5},
                      {"health generator", 3, true, 3, 20, 5},
                      {"damage generator level 0", 2, true, 0, 20, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Generator(c.genlvl, c.gentype);
    game.SetGlobal("genalive", GameValue::Bool(c.alive));
    const int32_t caller = Caller(400, 300, 0);
    for (auto [script, damage] : {std::pair{"scr_rocket8", c.level8}, std::pair{"scr_rocket", c.level1}}) {
      game.CallScript(script, {}, caller);
      EXPECT_NEAR(Var(int32_t(Var(caller, "bullet")), "damage"), damage, 1e-9) << script;
    }
    EXPECT_EQ(Var(caller, "gdamage"), 5);  // the plain damage
    Remove({"obj_rocket", "walltest"});
  }
}

TEST_F(HeavyDefensesTest, ARocketCreepsForSixtyStepsThenFliesNoFasterThanTwelveUntilItsLifeEnds) {
  game.SetGlobal("rocketlvl", 2.0);
  const int32_t caller = Caller(100, 100, 0);
  game.CallScript("scr_rocket2", {}, caller);  // fired at 13
  const int32_t r = int32_t(Var(caller, "bullet"));
  double fastest = 0;
  for (int step = 1; step <= 298; ++step) {
    Step();
    ASSERT_TRUE(Alive(r)) << step;
    const double speed = Var(r, "speed");
    fastest = std::max(fastest, speed);
    if (step < 60) { EXPECT_EQ(speed, 0.25) << step; }
    if (step == 60) { EXPECT_NEAR(Var(r, "image_xscale"), 61.0 / 60, 1e-6); }
    if (step >= 87) { EXPECT_EQ(speed, 12) << step; }
  }
  EXPECT_EQ(fastest, 12);
  EXPECT_EQ(Var(r, "direction"), 0);  // no enemy: it keeps its heading
  Step();
  EXPECT_FALSE(Alive(r));
  EXPECT_EQ(game.Instances("obj_player_explosion").size(), 1u);
}

TEST_F(HeavyDefensesTest, ALauncherFiresFromItsHundredTwentiethStepAndTenRocketsWhenDestroyed) {
  Buy("rocket", "rocketlvl", 3);
  const int32_t l = game.Create("obj_rocket_launcher", 400, 300);
  EXPECT_EQ(Var(l, "hp"), 1200);
  Enemy(500, 400);  // down and to the right: an aim of 315
  int first = 0;
  for (int step = 1; step <= 130 && !first; ++step) {
    Step();
    if (!game.Instances("obj_rocket").empty()) first = step;
  }
  EXPECT_EQ(first, 120);
  Remove({"obj_rocket", "obj_rocket_launcher", "obj_enemy"});

  struct Case {
    double level, damage;
  } const kCases[] = {{1, 5}, {2, 6}, {5, 8}, {8, 20}, {10, 50}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    game.SetGlobal("rocketlvl", c.level);
    const int32_t launcher = game.Create("obj_rocket_launcher", 400, 300);
    Enemy(500, 400);
    Step();  // takes its aim
    Remove({"obj_enemy"});
    game.SetInstanceVar(launcher, "hp", 0.0);
    Step();
    EXPECT_FALSE(Alive(launcher));
    const std::vector<int32_t> rockets = game.Instances("obj_rocket");
    ASSERT_EQ(rockets.size(), 10u);
    for (int32_t r : rockets) {
      EXPECT_EQ(Var(r, "direction"), 315);
      EXPECT_EQ(Var(r, "damage"), c.damage);
    }
    EXPECT_EQ(game.Instances("obj_rocket_dead").size(), 1u);
    Remove({"obj_rocket", "obj_rocket_dead", "obj_death_timer"});
  }
}

// ---- the shockwave turret and its wave -------------------------------------------------------------

TEST_F(HeavyDefensesTest, AShockwaveTurretHasHealthByLevelAndItsWaveHitsInPulses) {
  for (auto [level, hp] : {std::pair{1.0, 300.0}, std::pair{7.0, 2100.0}}) {
    Buy("shockwave", "shocklvl", level);
    const int32_t t = game.Create("obj_shockwave", 400, 300);
    EXPECT_EQ(Var(t, "hp"), hp) << level;
    Remove({"obj_shockwave"});
  }
  // At level 3 (base damage 20): 1 in the wave's first step, 20 after the Draw at life 20 and 10
  // after the one at life 10, each times the damage factor 3. A second enemy that comes in between
  // pulses is first hit at the next pulse.
  Buy("shockwave", "shocklvl", 3);
  const int32_t t = game.Create("obj_shockwave", 400, 300);
  game.SetInstanceVar(t, "CoolDown", 1000.0);
  const int32_t inside = Enemy(440, 300), late = Enemy(1000, 700);
  Step();  // the wave is released
  const int32_t wave = int32_t(Var(t, "bullet"));
  std::vector<std::pair<double, double>> hits, lateHits;  // (life, loss / factor)
  double before = Var(inside, "hp"), lateBefore = Var(late, "hp");
  for (int step = 0; step < 30 && Alive(wave); ++step) {
    if (Var(wave, "life") == 24) game.SetInstanceVar(late, "x", 400.0), game.SetInstanceVar(late, "y", 360.0);
    Step();
    const double life = Alive(wave) ? Var(wave, "life") : 0;
    if (Var(inside, "hp") != before) hits.push_back({life, (before - Var(inside, "hp")) / 3});
    if (Var(late, "hp") != lateBefore) lateHits.push_back({life, (lateBefore - Var(late, "hp")) / 3});
    before = Var(inside, "hp"), lateBefore = Var(late, "hp");
  }
  EXPECT_FALSE(Alive(wave));
  using Hits = std::vector<std::pair<double, double>>;
  EXPECT_EQ(hits, (Hits{{29, 1}, {19, 20}, {9, 10}}));
  EXPECT_EQ(lateHits, (Hits{{19, 20}, {9, 10}}));
}

// ---- the EMP tower and its wave --------------------------------------------------------------------

TEST_F(HeavyDefensesTest, AnEmpTowerSendsAWaveForAnEnemyJustInsideItsRangeAndWaitsBetweenWaves) {
  Buy("emp", "emplvl", 2);
  const int32_t t = game.Create("obj_emp", 320, 320);
  EXPECT_EQ(Var(t, "hp"), 50);
  Step(800);  // a long quiet spell
  EXPECT_TRUE(game.Instances("obj_empwave").empty());
  const int32_t e = Enemy(700, 320);
  PlaceAt(e, t, 300);
  Step();
  EXPECT_TRUE(game.Instances("obj_empwave").empty()) << "exactly 300 is out of range";
  PlaceAt(e, t, 299.9);
  Step();
  ASSERT_EQ(game.Instances("obj_empwave").size(), 1u);
  const int32_t wave = game.Instances("obj_empwave")[0];
  EXPECT_EQ(Var(wave, "y"), 340);  // 20 below the tower
  EXPECT_EQ(Var(wave, "damage"), 10);
  int next = 0;
  for (int step = 1; step <= 721 && !next; ++step) {
    Step();
    for (int32_t w : game.Instances("obj_empwave"))
      if (w != wave) next = step;
  }
  EXPECT_EQ(next, 720);
}

TEST_F(HeavyDefensesTest, AnEnemyInsideAnEmpWaveIsHitFiveTimesWithShrinkingDamageAndStunnedEachTime) {
  // A tower's wave, sent in its Step, 20 pixels below it, onto an enemy that stands there.
  Buy("emp", "emplvl", 1);
  const int32_t t = game.Create("obj_emp", 320, 320);
  game.SetInstanceVar(t, "CoolDown", 1000.0);
  const int32_t e = Enemy(320, 340);
  std::vector<double> losses;
  double before = Var(e, "hp");
  for (int step = 0; step < 30; ++step) {
    Step();
    if (Var(e, "hp") != before) {
      losses.push_back(before - Var(e, "hp"));
      EXPECT_EQ(Var(e, "delay"), 300);  // the stun is renewed by every hit
      EXPECT_EQ(Var(e, "killedby"), 2);
    }
    before = Var(e, "hp");
  }
  const double kExpected[] = {10, 8, 4.8, 1.92, 0.384};
  ASSERT_EQ(losses.size(), 5u);
  for (size_t n = 0; n < 5; ++n) EXPECT_NEAR(losses[n], kExpected[n], 1e-6) << n;
  EXPECT_TRUE(game.Instances("obj_empwave").empty());
}

// ---- the teleporter and the ghost heart ------------------------------------------------------------

TEST_F(HeavyDefensesTest, TeleportersShareOneCooldownThatKeepsRunningWithNoPlayer) {
  game.SetGlobal("teleporter", GameValue::Bool(true));
  game.SetGlobal("maxtelecooldown", 360.0);
  game.SetGlobal("telecooldown", 360.0);
  const int32_t a = game.Create("obj_teleporter", 200, 300), b = game.Create("obj_teleporter", 600, 300);
  Step(200);  // two pads: 400 off the cooldown
  EXPECT_EQ(Global("telecooldown"), -40);
  EXPECT_TRUE(game.Instances("obj_teleport").empty());
  // Players arriving on both pads in one step: the first pad fires, the second sees the restarted
  // cooldown.
  game.Create("obj_player", 200, 300);
  game.Create("obj_player", 600, 300);
  Step();
  ASSERT_EQ(game.Instances("obj_teleport").size(), 1u);
  const double firedAt = Var(game.Instances("obj_teleport")[0], "x");
  EXPECT_TRUE(firedAt == Var(a, "x") || firedAt == Var(b, "x"));
  EXPECT_EQ(Global("telecooldown"), 359);
  Step(29);
  EXPECT_EQ(game.Instances("obj_teleport").size(), 1u);
  Step();
  EXPECT_TRUE(game.Instances("obj_teleport").empty());  // the effect lasts 30 steps
}

TEST_F(HeavyDefensesTest, AGhostHeartTakesItsHealthFromThePlayersAndLosesOneAPerThirtyStepsToAnEnemy) {
  game.SetGlobal("gen", GameValue::Bool(true));
  for (auto [maxhp, hp] : {std::pair{10.0, 65.0}, std::pair{500.0, 310.0}}) {
    game.SetGlobal("global_maxhp", maxhp);
    const int32_t h = game.Create("obj_ghost_heart", 400, 300);
    EXPECT_EQ(Var(h, "hp"), hp);
    EXPECT_TRUE(game.Global("genalive").v.AsBool());
    Remove({"obj_ghost_heart"});
  }
  game.SetGlobal("global_maxhp", 10.0);
  const int32_t h = game.Create("obj_ghost_heart", 400, 300);
  Enemy(440, 300);  // against it
  std::vector<int> losses;
  double before = Var(h, "hp");
  for (int step = 1; step <= 70; ++step) {
    Step();
    if (Var(h, "hp") != before) losses.push_back(step);
    before = Var(h, "hp");
  }
  EXPECT_EQ(losses, (std::vector<int>{1, 31, 61}));
  EXPECT_EQ(Var(h, "hp"), 62);
  // Not bought: gone in its Create, leaving the generator flag as it was.
  game.SetGlobal("gen", GameValue::Bool(false));
  game.SetGlobal("genalive", GameValue::Bool(false));
  EXPECT_FALSE(Alive(game.Create("obj_ghost_heart", 100, 100)));
  EXPECT_FALSE(game.Global("genalive").v.AsBool());
}

}  // namespace
