// The robot through the driver: its capped walk at the nearest player by the speed factor, its
// standing without one and its axis moves against a solid, debug mode, its own hit table (losses,
// stuns, pushes, oil and sound by the attacker and its level), an explosion hitbox during its
// cooldown, a boomerang hitbox with no boomerang out, and its death's rewards and remains.
#include <string>

#include "tests/game/enemy_room_fixture.h"

namespace {

class RobotTest : public EnemyRoomTest {
 protected:
  void TearDown() override { game.SetGlobal("debug", GameValue::Bool(false)); }
  void ClearAll() {
    Clear({"obj_enemy_robot", "obj_player", "obj_solid", "obj_oil", "obj_scraps", "obj_goldget", "obj_bullet",
           "obj_fire", "obj_machinebullet", "obj_towerbullet", "obj_smokering", "obj_waveofshock",
           "obj_explosion_hitbox", "obj_big_bullet", "obj_boomerang_shield_hitbox", "obj_boomerang_hitbox",
           "obj_boomerang", "obj_possession", "obj_good_enemy", "obj_death_animation2", "obJ_damage_display",
           "obj_zuvudo_body", "obj_wallwood"});
  }
  int32_t Robot(double x = 400, double y = 300) { return game.Create("obj_enemy_robot", x, y); }
  // An attacker at (x, y) that stays where it is, with a box when the game gives it none yet.
  int32_t Attacker(const char* object, double x, double y) {
    const int32_t a = game.Create(object, x, y);
    if (Var(a, "sprite_index") < 0) game.SetInstanceVar(a, "sprite_index", double(Sprite("spr_530")));
    game.SetInstanceVar(a, "speed", 0.0);
    game.SetInstanceVar(a, "image_xscale", 2.0);
    game.SetInstanceVar(a, "image_yscale", 2.0);
    return a;
  }
  size_t N(const char* object) { return game.Instances(object).size(); }
  static int HitSounds(const BuiltinSpy& sounds) {
    int n = 0;
    for (const BuiltinSpy::Call& call : sounds.calls) n += call.args[0] == 13;
    return n;
  }
};

// ---- the walk -----------------------------------------------------------------------------------------

TEST_F(RobotTest, ItsSpeedIsCappedBy1Point1ButSetTo1Point1TimesTheSpeedFactor) {
  struct Case {
    double factor, spd;        // the speed factor and the robot's speed before its first step
    double first;              // its speed after that step
    double then, second;       // the speed it is given next, and its speed after the next step
  } const kCases[] = {
      {1, 2.0, 1.1, 5.0, 1.1},      // 1.1 or more becomes 1.1
      {1, 1.0, 1.0, 1.09, 1.09},    // below 1.1 it is left alone
      {1.5, 1.2, 1.65, 3.0, 1.65},  // set again on every step
      {0.8, 1.5, 0.88, 1.05, 1.05}, // lowered once; between 0.88 and 1.1 never lowered
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor << " speed " << c.spd);
    game.SetGlobal("enemySpeedMultiplier", c.factor);
    Player(900, 300);
    const int32_t r = Robot();
    game.SetInstanceVar(r, "spd", c.spd);
    double x = Var(r, "x");
    Step();
    EXPECT_NEAR(Var(r, "spd"), c.first, 1e-9);
    EXPECT_NEAR(Var(r, "x") - x, c.first, 1e-4);  // straight at the player, level with it
    EXPECT_EQ(Var(r, "y"), 300);
    EXPECT_NEAR(Var(r, "image_speed"), c.first / 5, 1e-6);
    EXPECT_EQ(Var(r, "sprite_index"), Sprite("spr_enemy_robot"));
    game.SetInstanceVar(r, "spd", c.then);
    x = Var(r, "x");
    Step();
    EXPECT_NEAR(Var(r, "spd"), c.second, 1e-9);
    EXPECT_NEAR(Var(r, "x") - x, c.second, 1e-4);
    EXPECT_EQ(Var(r, "image_xscale"), 1);  // it never turns
    ClearAll();
  }
}

TEST_F(RobotTest, WithoutAPlayerItStandsAndASolidStopsItOnOneAxisOnly) {
  const int32_t r = Robot();
  game.SetInstanceVar(r, "image_speed", 0.7);
  Step(3);
  EXPECT_EQ(Var(r, "x"), 400);
  EXPECT_EQ(Var(r, "y"), 300);
  EXPECT_NEAR(Var(r, "image_speed"), 0.7, 1e-6);
  // A player down and to the right, a solid just right of it: it walks down only.
  Player(700, 600);
  const int32_t wall = game.Create("obj_solid", 600, 300);
  game.SetInstanceVar(wall, "sprite_index", double(Sprite("spr_33")));
  game.SetInstanceVar(wall, "x", Var(r, "bbox_right") + (Var(wall, "x") - Var(wall, "bbox_left")));
  ASSERT_FALSE(game.CallAs(r, "place_meeting", {400.0, 300.0, double(wall)}).AsReal() != 0);
  Step(2);
  EXPECT_EQ(Var(r, "x"), 400);
  EXPECT_NEAR(Var(r, "y"), 302, 1e-4);
  EXPECT_EQ(Var(r, "dir"), 3);
}

TEST_F(RobotTest, InDebugModeItStandsWithItsTimersHeldButHitsAndItsDeathTestStillRun) {
  game.SetGlobal("debug", GameValue::Bool(true));
  Player(900, 300);
  const int32_t r = Robot();
  game.SetInstanceVar(r, "delay", 5.0);
  game.SetInstanceVar(r, "cooldown", 7.0);
  game.SetInstanceVar(r, "speed", 2.0);
  Step(3);
  EXPECT_EQ(Var(r, "x"), 400);
  EXPECT_EQ(Var(r, "speed"), 0);
  EXPECT_EQ(Var(r, "delay"), 5);
  EXPECT_EQ(Var(r, "cooldown"), 7);
  // A machine-gun bullet at a level off its table takes the damage the Step set by the tower level.
  game.SetGlobal("gunmanlvl", 6.0);
  game.SetGlobal("machinelvl", 0.0);
  const double hp = Var(r, "hp");
  Attacker("obj_machinebullet", 400, 300);
  Step();
  EXPECT_EQ(Var(r, "hp"), hp - 3.5);
  ClearAll();
  const int32_t dead = Robot();
  game.SetInstanceVar(dead, "hp", 0.0);
  Step();
  EXPECT_FALSE(Exists(dead));
  EXPECT_EQ(N("obj_scraps"), 12u);
}

// ---- its own hits -------------------------------------------------------------------------------------

TEST_F(RobotTest, EachAttackerHitsByItsOwnRow) {
  struct Case {
    const char* attacker;
    const char* level;  // the global the row reads, set to `at`
    double at;
    double loss, delay, cooldown;  // after the hit (the Step left delay 99 and cooldown -1)
    double xnb, ynb;               // the push (the attacker stands 12 px left of and 6 px above it)
  } const kCases[] = {
      {"obj_bullet", "gunlvl", 1, 1, 10, -1, 0, 0},
      {"obj_fire", "gunlvl", 1, 1, 10, -1, 0, 0},
      {"obj_machinebullet", "machinelvl", 4, 1.5, 99, -1, 0, 0},
      {"obj_machinebullet", "machinelvl", 9, 2.5, 99, -1, 0, 0},  // off the table: the Step's tower damage
      {"obj_towerbullet", "gunmanlvl", 8, 5, 99, -1, 0, 0},
      {"obj_smokering", "gunlvl", 3, 0.2, 60, -1, 0, 0},
      {"obj_waveofshock", "shocklvl", 0, 1, 60, 60, 0, 0},       // level 0 counts as 1
      {"obj_waveofshock", "shocklvl", 3, 2, 180, 180, 0, 0},
      {"obj_waveofshock", "shocklvl", 8, 2.5, 480, 480, 0, 0},   // off the table: the Step's tower damage
      {"obj_explosion_hitbox", "gunlvl", 1, 1, 60, 0, 4, 2},
      {"obj_boomerang_shield_hitbox", "gunlvl", 2, 2, 6, 1, 0.6, 0.3},
      {"obj_boomerang_hitbox", "gunlvl", 1, 4, 10, 9, 0, 0},  // the thrown boomerang's damage
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.attacker << " at " << c.level << " " << c.at);
    for (const char* g : {"gunlvl", "machinelvl", "gunmanlvl", "shocklvl"}) game.SetGlobal(g, 1.0);
    if (std::string(c.attacker) == "obj_machinebullet" && c.at == 9) game.SetGlobal("gunmanlvl", 4.0);
    if (std::string(c.attacker) == "obj_waveofshock" && c.at == 8) game.SetGlobal("gunmanlvl", 4.0);
    game.SetGlobal(c.level, c.at);
    const int32_t r = Robot();
    game.SetInstanceVar(r, "hp", 100.0);
    game.SetInstanceVar(r, "delay", 100.0);
    game.SetInstanceVar(r, "cooldown", 0.0);
    const int32_t a = Attacker(c.attacker, 388, 294);
    if (std::string(c.attacker) == "obj_boomerang_shield_hitbox") game.SetInstanceVar(a, "damage", 2.0);
    if (std::string(c.attacker) == "obj_fire") game.Create("obj_wallwood", 100, 650);  // a fire lives by a wall
    if (std::string(c.attacker) == "obj_boomerang_hitbox") {
      const int32_t thrown = game.Create("obj_boomerang", 900, 700);
      game.SetInstanceVar(thrown, "damage", 4.0);
    }
    BuiltinSpy sounds("audio_play_sound");
    Step();
    ASSERT_TRUE(Exists(r));
    EXPECT_NEAR(100 - Var(r, "hp"), c.loss, 1e-9);
    EXPECT_EQ(Var(r, "delay"), c.delay);
    EXPECT_EQ(Var(r, "cooldown"), c.cooldown);
    EXPECT_NEAR(Var(r, "xnb"), c.xnb, 1e-5);
    EXPECT_NEAR(Var(r, "ynb"), c.ynb, 1e-5);
    EXPECT_EQ(N("obj_oil"), 1u);
    EXPECT_EQ(HitSounds(sounds), 1);
    ClearAll();
  }
}

TEST_F(RobotTest, ABigBulletTakesTwiceItsDamageAndPushesAwayFromWhereItWas) {
  game.SetGlobal("gunmanlvl", 2.0);
  const int32_t r = Robot();
  game.SetInstanceVar(r, "hp", 100.0);
  game.SetInstanceVar(r, "cooldown", 5.0);
  const int32_t ball = Attacker("obj_big_bullet", 390, 300);
  game.SetInstanceVar(ball, "damage", 3.0);
  Step();
  EXPECT_EQ(Var(r, "hp"), 94);
  EXPECT_EQ(Var(r, "delay"), 6);
  EXPECT_EQ(Var(r, "cooldown"), 4 + 2);
  EXPECT_NEAR(Var(r, "xnb"), (400 - Var(ball, "xprevious")) / 2, 1e-5);
  EXPECT_NEAR(Var(r, "xnb"), 5, 1e-5);
  EXPECT_EQ(Var(r, "ynb"), 0);
}

TEST_F(RobotTest, HitsThatFindNothingToTakeTakeNothing) {
  struct Case {
    const char* what;
    double cooldown;  // before the steps
    size_t oil;       // splashes (and hit sounds) a step
  } const kCases[] = {
      // An explosion hitbox while the cooldown runs does nothing at all.
      {"obj_explosion_hitbox", 5, 0},
      // A boomerang's hitbox with no boomerang out: no loss, the rest of the hit as usual.
      {"obj_boomerang_hitbox", 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const int32_t r = Robot();
    game.SetInstanceVar(r, "hp", 100.0);
    game.SetInstanceVar(r, "cooldown", c.cooldown);
    const int32_t a = Attacker(c.what, 390, 300);
    game.SetInstanceVar(a, "i", 10.0);  // a boomerang's hitbox that stays longer than its two steps
    BuiltinSpy sounds("audio_play_sound");
    Step(2);  // the game runs on
    EXPECT_EQ(Var(r, "hp"), 100);
    EXPECT_EQ(N("obj_oil"), 2 * c.oil);
    EXPECT_EQ(HitSounds(sounds), int(2 * c.oil));
    ClearAll();
  }
}

// ---- its death ----------------------------------------------------------------------------------------

TEST_F(RobotTest, ItsDeathPaysTwelveMoneyAndTwoExperienceAndThrowsTwelveScraps) {
  struct Case {
    const char* by;
    double difficulty;
    size_t flung, allies;
    bool oilAfter;  // the killing hit still splashes after the Destroy
  } const kCases[] = {
      {"obj_bullet", 1, 0, 0, false},
      {"obj_bullet", 5, 0, 0, false},
      {"obj_explosion_hitbox", 1, 1, 0, false},
      {"obj_waveofshock", 1, 1, 0, false},
      {"obj_smokering", 1, 0, 0, true},
      {"obj_possession", 1, 0, 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.by << " at difficulty " << c.difficulty);
    ZeroEconomy();
    game.SetGlobal("difficulty", c.difficulty);
    const int32_t r = Robot();
    game.SetInstanceVar(r, "hp", 0.05);
    game.SetInstanceVar(r, "cooldown", 0.0);
    Attacker(c.by, 400, 300);
    BuiltinSpy sounds("audio_play_sound");
    Step();
    EXPECT_FALSE(Exists(r));
    EXPECT_EQ(Global("kills"), 1);
    EXPECT_EQ(Global("money"), 12);
    EXPECT_EQ(Global("xp"), 2);
    EXPECT_EQ(N("obj_scraps"), 12u);
    EXPECT_EQ(N("obj_zuvudo_body"), 0u);
    EXPECT_EQ(N("obj_death_animation2"), c.flung);
    EXPECT_EQ(N("obj_good_enemy"), c.allies);
    EXPECT_EQ(N("obj_oil"), 1u);
    EXPECT_EQ(HitSounds(sounds), 1);
    if (c.oilAfter) {
      const auto oil = game.Instances("obj_oil");
      const auto scraps = game.Instances("obj_scraps");
      EXPECT_GT(oil[0], scraps.back());  // made after the Destroy's scraps
    }
    ClearAll();
  }
}

// In the survival arena the player is thrown in its first steps: set aside (deactivated) while the
// thrown body flies, and brought back in the middle of a step, when the robot finds that a player
// exists but the search for the nearest one does not find it yet.
class RobotArenaTest : public RoundLoopTest {};

TEST_F(RobotArenaTest, ARobotWaitsOutThePlayersReturnToTheArena) {
  Enter("rm_survival");
  const int32_t robot = game.Create("obj_enemy_robot", 560, 330);
  for (int n = 0; n < 110; ++n) {
    ASSERT_TRUE(game.Step(1)) << "step " << n << ": " << game.Error();
    game.DrawEvents();
  }
  EXPECT_TRUE(game.Running());
  EXPECT_NE(game.InstanceVar(robot, "target").AsReal(), -4);
}

}  // namespace
