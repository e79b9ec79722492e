// The enemy parent's hits by the prototype's sword, the counter and the mage shock, by blasts,
// waves and rings, and by fire, poison and healing, through the driver: each attacker stands on an
// enemy for a step (or several) and the enemy's hit points, stun, push and state are read back.
#include <cmath>
#include <limits>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

constexpr double kHitFamilyAny = std::numeric_limits<double>::quiet_NaN();  // a column not checked

class EnemyHitFamiliesTest : public RoundLoopTest {
 protected:
  // An empty room at difficulty 1, level 1.
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "difficulty",
                          "gunlvl", "penlvl", "critbonus"})
      game.SetGlobal(g, 1.0);
    game.SetGlobal("kills", 0.0);
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // An enemy at (400, 300) with 100 hit points.
  int32_t Enemy(double hp = 100) {
    const int32_t e = game.Create("obj_enemy", 400, 300);
    game.SetInstanceVar(e, "hp", hp);
    return e;
  }
  // An attacker given a 32 x 32 box when its object has no sprite of its own.
  int32_t Attacker(const char* object, double x = 400, double y = 300) {
    const int32_t id = game.Create(object, x, y);
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", 62.0);
    return id;
  }
  // The attacker as it stands when it reaches an enemy in the game, for the attackers whose own
  // events would end or hide it first in a step that starts with it just made.
  void Ready(int32_t id, const std::string& object) {
    if (object == "obj_healring") {
      // Past its growth (where it has no shape) at full size, on a pulse step.
      game.SetInstanceVar(id, "startup", -1.0);
      game.SetInstanceVar(id, "hp", 600.0);
      game.SetInstanceVar(id, "image_xscale", Var(id, "maxsize"));
      game.SetInstanceVar(id, "image_yscale", Var(id, "maxsize"));
    } else if (object == "obj_demobomb") {
      // Pierces to spare: the bomb's own event runs first and a bomb on its last pierce bursts
      // there, before the enemy's impact event finds it.
      game.SetInstanceVar(id, "pierce", 5.0);
    }
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  void Clear(std::initializer_list<const char*> objects) {
    for (const char* object : objects)
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
};

// ---- close attacks ------------------------------------------------------------------------------

TEST_F(EnemyHitFamiliesTest, ThePrototypeSwordEndsAnEnemyLeftAtHalfAHitPointOrLess) {
  struct Case {
    double ownDamage;
    bool crit;
    double hpAfter;
    bool dies;
  } const kCases[] = {
      {1, false, 0.3, true},  {1, false, 0.5, true}, {1, false, 0.51, false},  // 0.5 a step
      {1, false, -2, true},   {3, false, 10, false},                           // 0.5 x 3 + 2 = 3.5
      {1, true, 0.51, false},                                                  // a crit: 0.5 x 4 = 2
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.ownDamage << " " << c.crit << " " << c.hpAfter);
    const double cost = 0.5 * c.ownDamage * (c.crit ? 4 : 1) + (c.ownDamage - 1);
    const int32_t e = Enemy(c.hpAfter + cost);
    game.SetInstanceVar(e, "damage", c.ownDamage);  // the struck enemy's own damage sets the cost
    const int32_t sword = Attacker("obj_sword_hitbox");
    game.SetInstanceVar(sword, "crit", GameValue::Bool(c.crit));  // after the Create's own roll
    game.SetInstanceVar(sword, "life", 2.0);  // its Step would end a life of 1 before the collisions
    game.SetGlobal("kills", 0.0);
    Step();
    EXPECT_EQ(Alive(e), !c.dies);
    EXPECT_EQ(Global("kills"), c.dies ? 1 : 0);
    // killedby 2: the flung corpse
    EXPECT_EQ(game.Instances("obj_death_animation2").size(), c.dies ? 1u : 0u);
    if (!c.dies) {
      EXPECT_NEAR(Var(e, "hp"), c.hpAfter, 1e-9);
      EXPECT_EQ(Var(e, "delay"), 20);
      EXPECT_EQ(Var(e, "killedby"), 1);  // a hit that does not kill leaves the cause
    }
    Clear({"obj_enemy", "obj_sword_hitbox", "obj_death_animation2"});
  }
}

TEST_F(EnemyHitFamiliesTest, TheCounterPushesStunsAndGrantsTheGoodTrickOnceOutsideTheSandbox) {
  struct Case {
    bool hadTrick, sandbox, granted;
  } const kCases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hadTrick << " " << c.sandbox);
    game.SetGlobal("gunlvl", 4.0);
    game.SetGlobal("goodtrick", GameValue::Bool(c.hadTrick));
    game.SetGlobal("sandbox", GameValue::Bool(c.sandbox));
    game.SetGlobal("achievement_start", GameValue::Bool(false));
    game.SetGlobal("achievement_text", GameValue::Text(""));
    const int32_t e = Enemy();
    // The spinning player the counter sits on, 20 px to the left: it leaves at once without one.
    const int32_t spinner = game.Create("walltest", 380, 300);
    game.SetInstanceVar(spinner, "stam", 10.0);
    game.SetInstanceVar(spinner, "cause", 3.0);
    const int32_t counter = Attacker("obj_counter", 380, 300);
    game.SetInstanceVar(counter, "target", double(spinner));
    Step();
    EXPECT_NEAR(Var(e, "hp"), 100 - 2, 1e-9);  // 0.5 x level 4
    EXPECT_EQ(Var(e, "delay"), 17);            // 15 + 0.5 x level 4
    EXPECT_NEAR(Var(e, "xnb"), 1, 1e-9);       // away from the counter, 20 px / 20
    EXPECT_EQ(Var(e, "killedby"), 3);          // body parts
    EXPECT_EQ(game.Global("goodtrick").AsReal() != 0, c.hadTrick || c.granted);
    EXPECT_EQ(Global("achievement_start") != 0, c.granted);
    EXPECT_EQ(game.Global("achievement_text").AsText(), c.granted ? "Spinning?# It's a great trick!" : "");
    if (c.granted) {
      EXPECT_EQ(Global("achievement_rarity"), 1);
      EXPECT_EQ(Global("icon_sprite"), 436);
    }
    Clear({"obj_enemy", "obj_counter", "walltest"});
  }
}

// ---- blasts, waves and rings --------------------------------------------------------------------

TEST_F(EnemyHitFamiliesTest, APlayerBlastStunsLessAtHigherDifficultyAndNotAtAllFrom6) {
  struct Case {
    double difficulty, delay;
    bool pushedBack;
  } const kCases[] = {{1, 60, true}, {3, 32, true}, {5, 4, true}, {6, -10, false}, {8, -38, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.difficulty);
    game.SetGlobal("difficulty", c.difficulty);
    const int32_t e = Enemy();
    game.SetInstanceVar(e, "cooldown", 50.0);
    const int32_t blast = Attacker("obj_player_explosion", 340, 300);  // 60 px to the left
    game.SetInstanceVar(blast, "image_xscale", 4.0);                   // wide enough to reach
    game.SetInstanceVar(blast, "damage", 7.0);
    Step();
    EXPECT_NEAR(Var(e, "hp"), 93, 1e-9);
    EXPECT_EQ(Var(e, "delay"), c.delay);
    EXPECT_EQ(Var(e, "cooldown"), 0);
    EXPECT_NEAR(Var(e, "xnb"), 3, 1e-9);  // 1 px a step for every 20 px
    EXPECT_NEAR(Var(e, "ynb"), 0, 1e-9);
    EXPECT_EQ(Var(e, "killedby"), 2);
    game.Call("instance_destroy", {double(blast), GameValue::Bool(false)});
    // The blast is gone: a stun pushes (the push fades by 1 first), else the enemy goes on as before.
    Step();
    EXPECT_NEAR(Var(e, "x"), c.pushedBack ? 402 : 400, 1e-9);
    EXPECT_NEAR(Var(e, "xnb"), c.pushedBack ? 2 : 0, 1e-9);
    Clear({"obj_enemy"});
  }
}

TEST_F(EnemyHitFamiliesTest, StandingInAPlayerBlastCostsItsDamageEveryStepAndKillsInTheEvent) {
  const int32_t e = Enemy(25);
  const int32_t blast = Attacker("obj_player_explosion", 400, 300);
  game.SetInstanceVar(blast, "damage", 7.0);
  Step(3);
  EXPECT_NEAR(Var(e, "hp"), 25 - 3 * 7, 1e-9);
  EXPECT_EQ(Var(e, "cooldown"), 0);
  Step();
  EXPECT_FALSE(Alive(e));
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(game.Instances("obj_death_animation2").size(), 1u);  // flung
}

TEST_F(EnemyHitFamiliesTest, EachAreaHitTakesItsDamageAndSetsItsStun) {
  struct Case {
    const char* attacker;
    const char* field;  // the attacker's own value the hit reads
    double value;
    const char* global;  // a global set for the case (or null)
    double globalValue;
    double lost, delay, cooldown, killedby;  // NaN: not checked
    bool targetsAttacker;
  } const kCases[] = {
      {"obj_empwave", "damage", 4, nullptr, 0, 4, 300, 300, 2, true},
      {"obj_waveofshock", "damage", 2, "defenseDamageeMultiplier", 3, 6, 60, 60, 2, true},
      {"obj_smokering", nullptr, 0, "gunlvl", 6, 5, 5, kHitFamilyAny, 4, false},
      {"obj_smokering", nullptr, 0, "gunlvl", 10, 20, 5, kHitFamilyAny, 4, false},
      {"obj_smokering", nullptr, 0, "gunlvl", 11, 1, 5, kHitFamilyAny, 4, false},  // keeps the gdamage of 1
      {"obj_demobomb", "impactdamage", 7, "difficulty", 8, 7, -23, kHitFamilyAny, 1, false},
      {"obj_demobomb", "impactdamage", 7, "difficulty", 2, 7, 31, kHitFamilyAny, 1, false},
      {"obj_healring", "heal", 0, nullptr, 0, 0, 40, kHitFamilyAny, 1, false},
      {"obj_healring", "heal", 12, nullptr, 0, 12, 40, kHitFamilyAny, 1, false},
      {"obj_mageshock", "gdamage", 3, nullptr, 0, 3, kHitFamilyAny, kHitFamilyAny, 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.attacker << " " << c.value << " " << c.globalValue);
    if (c.global) game.SetGlobal(c.global, c.globalValue);
    const int32_t e = Enemy();
    game.SetInstanceVar(e, "gdamage", 1.0);
    const int32_t a = Attacker(c.attacker);
    if (c.field) game.SetInstanceVar(a, c.field, c.value);
    Ready(a, c.attacker);
    Step();
    EXPECT_NEAR(100 - Var(e, "hp"), c.lost, 1e-9);
    if (!std::isnan(c.delay)) {
      EXPECT_EQ(Var(e, "delay"), c.delay);
    }
    if (!std::isnan(c.cooldown)) {
      EXPECT_EQ(Var(e, "cooldown"), c.cooldown);
    }
    EXPECT_EQ(Var(e, "killedby"), c.killedby);
    if (c.targetsAttacker) {
      EXPECT_EQ(Var(e, "target"), a);
    }
    if (std::string(c.attacker) == "obj_smokering") {
      EXPECT_EQ(Var(e, "gdamage"), c.lost);
    }
    EXPECT_EQ(Var(e, "xnb"), 0);                               // none of these pushes
    Clear({"obj_enemy", c.attacker, "obj_player_explosion"});  // the bomb's contact leaves a small blast
    game.SetGlobal("gunlvl", 1.0);
    game.SetGlobal("difficulty", 1.0);
  }
}

TEST_F(EnemyHitFamiliesTest, AnEmpWaveHoldsTheTargetUntilTheStunRunsOut) {
  const int32_t p = game.Create("obj_player", 900, 300);
  const int32_t e = Enemy();
  game.SetInstanceVar(e, "target", double(p));
  const int32_t wave = Attacker("obj_empwave");
  game.SetInstanceVar(wave, "damage", 1.0);
  Step();
  game.Call("instance_destroy", {double(wave), GameValue::Bool(false)});
  Step(250);
  EXPECT_EQ(Var(e, "target"), wave);  // still stunned: the AI has not run
  Step(60);
  EXPECT_EQ(Var(e, "target"), p);
}

TEST_F(EnemyHitFamiliesTest, ASmokeRingThatKillsStillLeavesDust) {
  game.SetGlobal("gunlvl", 10.0);
  const int32_t e = Enemy(15);
  Attacker("obj_smokering");
  Step();
  EXPECT_FALSE(Alive(e));
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_TRUE(game.Instances("obj_death_animation2").empty());  // dust, not a flung corpse
}

TEST_F(EnemyHitFamiliesTest, HitsWithoutADeathCheckOfTheirOwnLeaveTheDeathToTheEndStep) {
  struct Case {
    const char* attacker;
    const char* field;
    bool flung;  // killedby 2 leaves the flying corpse
  } const kCases[] = {
      {"obj_empwave", "damage", true},     {"obj_waveofshock", "damage", true},   {"obj_healring", "heal", false},
      {"obj_mageshock", "gdamage", false}, {"obj_molitov_fire", "damage", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attacker);
    game.SetGlobal("kills", 0.0);
    const int32_t e = Enemy(5);
    const int32_t a = Attacker(c.attacker);
    game.SetInstanceVar(a, c.field, 50.0);
    Ready(a, c.attacker);
    Step();
    EXPECT_FALSE(Alive(e));  // settled by the End Step of the same frame
    EXPECT_EQ(Global("kills"), 1);
    EXPECT_EQ(game.Instances("obj_death_animation2").size(), c.flung ? 1u : 0u);
    Clear({c.attacker, "obj_death_animation2"});
  }
}

// ---- fire, poison and healing -------------------------------------------------------------------

TEST_F(EnemyHitFamiliesTest, AHealthPackHurtsPuffsAndPoisonsWithoutStacking) {
  struct Case {
    double gunlvl, poisonBefore;
  } const kCases[] = {{2, 0}, {2, 300}, {5, 1200}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.gunlvl << " " << c.poisonBefore);
    game.SetGlobal("gunlvl", c.gunlvl);
    const int32_t e = Enemy(200);
    game.SetInstanceVar(e, "poison", c.poisonBefore);
    const int32_t pack = Attacker("obj_healthpack");
    BuiltinSpy puffs("effect_create_above");
    Step(3);
    // Each step: 5 x level, then the End Step's poison tick of (2 + level) / 40.
    const double tick = (2 + c.gunlvl) / 40;
    EXPECT_NEAR(200 - Var(e, "hp"), 3 * 5 * c.gunlvl + 3 * tick, 1e-9);
    EXPECT_EQ(Var(e, "poison"), 599);  // set to 600 every step, less the End Step's one
    EXPECT_EQ(Var(e, "delay"), 10);
    EXPECT_EQ(Var(e, "killedby"), 1);
    EXPECT_EQ(puffs.Lines(),
              (std::vector<std::string>{"0:400:300:0.25:255", "0:400:300:0.25:32768", "0:400:300:0.25:255",
                                        "0:400:300:0.25:32768", "0:400:300:0.25:255", "0:400:300:0.25:32768"}));
    game.Call("instance_destroy", {double(pack), GameValue::Bool(false)});
    const double hp = Var(e, "hp");
    Step();  // the poison runs on
    EXPECT_NEAR(hp - Var(e, "hp"), tick, 1e-9);
    EXPECT_EQ(Var(e, "poison"), 598);
    Clear({"obj_enemy"});
  }
}

TEST_F(EnemyHitFamiliesTest, AHealthPackThatSpendsTheHitPointsKillsInTheEvent) {
  game.SetGlobal("gunlvl", 3.0);
  const int32_t e = Enemy(15);
  Attacker("obj_healthpack");
  Step();
  EXPECT_FALSE(Alive(e));
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_TRUE(game.Instances("obj_death_animation2").empty());  // a plain corpse
}

TEST_F(EnemyHitFamiliesTest, FireHurtsWhatCannotBurnButNeverSetsItAlight) {
  struct Case {
    const char* attacker;
    bool canBurn;
    double lost, delay;
  } const kCases[] = {
      {"obj_molitov_fire", true, 3, 2},
      {"obj_molitov_fire", false, 3, 2},
      {"obj_fire", true, 1, 15},
      {"obj_fire", false, 1, 15},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.attacker << " " << c.canBurn);
    const int32_t e = Enemy();
    game.SetInstanceVar(e, "canBurn", GameValue::Bool(c.canBurn));
    game.SetInstanceVar(e, "fireResistance", 0.0);  // catches on every chance it gets
    game.SetInstanceVar(e, "isOnFire", GameValue::Bool(false));
    game.SetInstanceVar(e, "fireTime", 0.0);
    game.SetInstanceVar(e, "fireTimeMax", 120.0);
    // The wall fire lives only on a base wall: one stands under it.
    const bool wallFire = std::string(c.attacker) == "obj_fire";
    if (wallFire) game.Create("obj_wallwood", 400, 300);
    const int32_t fire = Attacker(c.attacker);
    game.SetInstanceVar(fire, "damage", 3.0);  // read by the patch only
    Step();
    EXPECT_NEAR(100 - Var(e, "hp"), c.lost, 1e-9);
    EXPECT_EQ(Var(e, "delay"), c.delay);
    EXPECT_EQ(Var(e, "killedby"), 4);
    EXPECT_EQ(Var(e, "isOnFire") != 0, c.canBurn);
    EXPECT_EQ(Var(e, "fireTime"), c.canBurn ? 120 : 0);
    Clear({"obj_enemy", c.attacker, "obj_wallwood", "obj_wallshadow"});
  }
}

}  // namespace
