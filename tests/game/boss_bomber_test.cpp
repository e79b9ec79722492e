// The Boss Bomber through the driver: its health by players and factor, the bombers it calls in,
// its grenades at a wall and their rhythm, walls before players, standing with no player, its
// death into rewards and 150 one-hit bombers, its own hits, and the fight it keeps open.
#include <cmath>
#include <set>

#include "tests/game/enemy_room_fixture.h"

namespace {

class BossBomberTest : public EnemyRoomTest {
 protected:
  void SetUp() override {
    EnemyRoomTest::SetUp();
    game.SetGlobal("players", 1.0);
    game.SetGlobal("walls", GameValue::Bool(true));  // walls stand, and strong enough to outlast the grenades
    game.SetGlobal("wall_level", 9.0);
  }
  int32_t Boss(double x, double y) { return game.Create("obj_boss_bomber", x, y); }
  int32_t Wall(double x, double y) { return game.Create("obj_wallwood", x, y); }
  // An instance with a 32 x 32 box standing in for an attacker, its variables given.
  int32_t Attacker(const char* object, double x, double y, std::vector<std::pair<const char*, GameValue>> vars) {
    const int32_t id = game.Create(object, x, y);
    game.SetInstanceVar(id, "sprite_index", 62.0);
    for (auto& [name, value] : vars) game.SetInstanceVar(id, name, value);
    return id;
  }
  size_t CountOf(const char* object) { return game.Instances(object).size(); }
};

TEST_F(BossBomberTest, ItsHealthScalesWithThePlayersAndTheHealthFactor) {
  struct Case {
    double players, factor, hp;
  } const kCases[] = {{2, 1, 500}, {1, 1, 250}, {4, 1.5, 1500}};
  game.SetGlobal("rnd", 7.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.players << " players x " << c.factor);
    game.SetGlobal("players", c.players);
    game.SetGlobal("enemyHPMultiplier", c.factor);
    const int32_t b = Boss(640, 360);
    EXPECT_EQ(Var(b, "hp"), c.hp);
    EXPECT_EQ(Var(b, "maxhp"), c.hp);
    EXPECT_EQ(Var(b, "image_xscale"), 1.5);
    EXPECT_EQ(Var(b, "image_yscale"), 1.5);
    EXPECT_EQ(Var(b, "image_blend"), 150);
    EXPECT_EQ(Var(b, "enemy_id"), 12);
    EXPECT_EQ(Global("prevrnd"), 7);
    EXPECT_EQ(CountOf("obj_boss_end"), 1u);
    Clear({"obj_boss_bomber", "obj_boss_end"});
  }
}

TEST_F(BossBomberTest, BombersAreCalledInFourAtATimeFromStep1200EveryThreeHundredStepsWithNoPlayer) {
  const int32_t b = Boss(640, 360);
  std::vector<int> calls;
  BuiltinSpy made("instance_create_depth");
  for (int step = 1; step <= 1800; ++step) {
    made.calls.clear();
    Step();
    int bombers = 0;
    for (const BuiltinSpy::Call& call : made.calls) {
      if (call.args[3] != ObjectIndex("obj_bomber")) continue;
      ++bombers;  // where it is made, before the crowd pushes it about
      EXPECT_LT(std::fabs(call.args[0] - 640), 60);
      EXPECT_LT(std::fabs(call.args[1] - 360), 60);
    }
    if (bombers == 0) continue;
    EXPECT_EQ(bombers, 4) << step;
    calls.push_back(step);
  }
  EXPECT_EQ(calls, (std::vector<int>{1200, 1500, 1800}));
  EXPECT_EQ(Var(b, "x"), 640);  // with no player it never walks
  EXPECT_EQ(Var(b, "cooldown"), 120 - 1800);
}

TEST_F(BossBomberTest, InDebugModeItStandsButStillCallsInBombers) {
  const int32_t p = Player(900, 360);
  const int32_t b = Boss(640, 360);
  game.SetInstanceVar(b, "spawntimer", 3.0);
  game.SetInstanceVar(b, "speed", 2.0);
  game.SetGlobal("debug", GameValue::Bool(true));
  Step(2);
  EXPECT_EQ(CountOf("obj_bomber"), 0u);
  Step();
  EXPECT_EQ(CountOf("obj_bomber"), 4u);
  EXPECT_EQ(Var(b, "spawntimer"), 300);
  EXPECT_EQ(Var(b, "speed"), 0);
  EXPECT_EQ(Var(b, "x"), 640);
  EXPECT_EQ(Var(b, "cooldown"), 120);  // the AI did not run
  EXPECT_EQ(Var(b, "delay"), -3);      // only the 1 of every step
  game.SetGlobal("debug", GameValue::Bool(false));
  (void)p;
}

TEST_F(BossBomberTest, NearAWallItThrowsInItsHundredTwentiethStepThenEvery180AndWalksBetween) {
  Player(1100, 600);  // far off, and ignored while the wall stands
  const int32_t wall = Wall(500, 300);
  const int32_t b = Boss(440, 300);
  std::vector<int> throws;
  std::set<double> walkedTo;
  for (int step = 1; step <= 480; ++step) {
    Step();
    if (Var(b, "cooldown") == 180) {
      throws.push_back(step);
      EXPECT_EQ(Var(b, "sprite_index"), Sprite("spr_boss_bomber_throw"));
      EXPECT_FLOAT_EQ(Var(b, "image_speed"), 0.4);
    } else {
      EXPECT_EQ(Var(b, "sprite_index"), Sprite("spr_boss_bomber_walk"));
      walkedTo.insert(Var(b, "x"));
    }
    EXPECT_EQ(game.InstanceVar(b, "target").AsReal(), Var(wall, "id"));
  }
  EXPECT_EQ(throws, (std::vector<int>{120, 300, 480}));
  EXPECT_GT(walkedTo.size(), 1u);  // it kept walking on toward the wall between throws
}

TEST_F(BossBomberTest, TheGrenadeFliesAtSpeed14TowardTheTargetsPositionOfTheMoment) {
  Player(900, 100);
  const int32_t b = Boss(400, 400);
  game.SetInstanceVar(b, "target", Player(100, 100));  // the throw chooses again: the nearest player
  game.CallScript("scr_boss_bomberthrow", {}, b);
  const auto grenades = game.Instances("obj_grenade");
  ASSERT_EQ(grenades.size(), 1u);
  const double aim = game.Call("point_direction", {400.0, 400.0, 100.0, 100.0}).AsReal();
  EXPECT_EQ(Var(grenades[0], "speed"), 14);
  EXPECT_DOUBLE_EQ(Var(grenades[0], "direction"), aim);
  EXPECT_DOUBLE_EQ(Var(grenades[0], "image_angle"), aim);
  EXPECT_EQ(Var(grenades[0], "x"), 400);
  EXPECT_EQ(Var(b, "cooldown"), 180);
}

TEST_F(BossBomberTest, WhileAWallStandsItIgnoresEvenAPlayerBesideIt) {
  struct Case {
    bool wall;
    double dx, dy;  // the move expected in two steps
  } const kCases[] = {{true, 4, 4}, {false, -2, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.wall ? "a wall stands" : "no wall");
    const int32_t p = Player(560, 300);  // right beside the boss, to its left
    const int32_t wall = c.wall ? Wall(1000, 700) : 0;
    const int32_t b = Boss(640, 300);
    // The first step also makes the move right that the `dir` of the boss's making asks for.
    Step(2);
    EXPECT_EQ(game.InstanceVar(b, "target").AsReal(), c.wall ? Var(wall, "id") : Var(p, "id"));
    EXPECT_EQ(Var(b, "x"), 640 + c.dx);
    EXPECT_EQ(Var(b, "y"), 300 + c.dy);
    // Walking right mirrors it; walking left shows it as drawn.
    EXPECT_EQ(Var(b, "image_xscale"), c.dx > 0 ? -1.5 : 1.5);
    EXPECT_EQ(Var(b, "spd"), 2);
    EXPECT_EQ(Var(b, "speed"), 0);
    Clear({"obj_boss_bomber", "obj_boss_end", "obj_player", "obj_wallwood"});
  }
}

TEST_F(BossBomberTest, WithWallsButNoPlayerItStandsWhileItsCooldownFalls) {
  Wall(520, 300);
  const int32_t b = Boss(440, 300);
  Step(150);
  EXPECT_EQ(Var(b, "x"), 440);
  EXPECT_EQ(Var(b, "y"), 300);
  EXPECT_EQ(Var(b, "cooldown"), 120 - 150);
  EXPECT_EQ(CountOf("obj_grenade"), 0u);
  EXPECT_EQ(Var(b, "delay"), -150 * 51);  // 1 and 50 a step, never floored
  EXPECT_EQ(Var(b, "inv"), -150);
}

TEST_F(BossBomberTest, ItsDeathPaysTheBossRewardsAGoldPieceAnd150OneHitBombersNearby) {
  const int32_t b = Boss(700, 400);
  game.Call("instance_destroy", {double(b)});
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 1250);  // 2500, halved at money bonus and spawn speed 1
  const auto gold = game.Instances("obj_goldget");
  ASSERT_EQ(gold.size(), 1u);
  EXPECT_EQ(Var(gold[0], "amount"), 1);
  const auto bombers = game.Instances("obj_bomber");
  ASSERT_EQ(bombers.size(), 150u);
  std::set<std::pair<double, double>> places;
  for (int32_t m : bombers) {
    EXPECT_EQ(Var(m, "hp"), 1);
    EXPECT_EQ(Var(m, "maxhp"), 1);
    EXPECT_LT(std::fabs(Var(m, "x") - 700), 160);
    EXPECT_LT(std::fabs(Var(m, "y") - 400), 160);
    places.insert({Var(m, "x"), Var(m, "y")});
  }
  EXPECT_GT(places.size(), 140u);  // scattered, each by rolls of its own
}

TEST_F(BossBomberTest, ItTakesOneABulletStepTenACarStepAndATenthOfAnExplosion) {
  struct Case {
    const char* attacker;
    double damage;
    double lost, delay, cooldown;
  } const kCases[] = {
      {"obj_bullet", 40, 1, 2, 117},  // the AI's own countdown after three steps
      {"obj_spawned_car", 40, 10, -153, 117},
      {"obj_player_explosion", 40, 4, 60, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attacker);
    const int32_t b = Boss(640, 360);
    game.SetInstanceVar(b, "hp", 1000.0);
    const int32_t a = Attacker(c.attacker, 640, 360, {{"damage", c.damage}, {"speed", 0.0}, {"life", 1e9}});
    // The attacker held in place over the boss for three steps.
    for (int step = 0; step < 3; ++step) {
      game.SetInstanceVar(a, "x", 640.0);
      game.SetInstanceVar(a, "y", 360.0);
      game.SetInstanceVar(b, "x", 640.0);
      game.SetInstanceVar(b, "y", 360.0);
      Step();
    }
    EXPECT_EQ(Var(b, "hp"), 1000 - 3 * c.lost);
    EXPECT_EQ(Var(b, "delay"), c.delay);
    EXPECT_EQ(Var(b, "cooldown"), c.cooldown);
    if (std::string(c.attacker) == "obj_spawned_car") {
      EXPECT_EQ(game.InstanceVar(b, "target").AsReal(), Var(a, "id"));
    }
    Clear({"obj_boss_bomber", "obj_boss_end", c.attacker, "obj_blood"});
  }
}

TEST_F(BossBomberTest, TheFightLastsWhileTheBossOrAnyOfItsBombersStands) {
  const int32_t b = Boss(640, 360);
  Step(3);
  EXPECT_EQ(CountOf("obj_slowtime"), 0u);  // the boss itself keeps the fight open
  game.Call("instance_destroy", {double(b)});
  Step(3);
  EXPECT_EQ(CountOf("obj_slowtime"), 0u);  // its 150 bombers do
  Clear({"obj_bomber"});
  Step();
  EXPECT_EQ(CountOf("obj_slowtime"), 1u);
}

}  // namespace
