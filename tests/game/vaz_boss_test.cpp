// The Vaz boss's own events through the driver: its health and the fight's end marker, its volleys
// through its Step (every 40 steps once the round reaches 600), standing within 175 px of a player
// while facing him, debug mode, its rewards, its explosion hit and its health bar.
#include <cmath>

#include "tests/game/enemy_room_fixture.h"

namespace {

class VazBossTest : public EnemyRoomTest {
 protected:
  void SetUp() override {
    EnemyRoomTest::SetUp();
    game.SetGlobal("players", 1.0);
  }
  // The player moved along x until the two boxes are `gap` px apart.
  void PlaceAtGap(int32_t vaz, int32_t player, double gap) {
    const double now = game.CallAs(vaz, "distance_to_object", {Var(player, "id")}).AsReal();
    game.SetInstanceVar(player, "x", Var(player, "x") + gap - now);
    ASSERT_NEAR(game.CallAs(vaz, "distance_to_object", {Var(player, "id")}).AsReal(), gap, 1e-9);
  }
  size_t CountOf(const char* object) { return game.Instances(object).size(); }
};

TEST_F(VazBossTest, ItHas6000HitPointsAPlayerAndOpensTheFightsEndMarker) {
  struct Case {
    double players, factor, hp;
  } const kCases[] = {{1, 1, 6000}, {2, 1.5, 18000}};
  game.SetGlobal("rnd", 12.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.players << " players x " << c.factor);
    game.SetGlobal("players", c.players);
    game.SetGlobal("enemyHPMultiplier", c.factor);
    const int32_t v = game.Create("obj_vaz", 640, 360);
    EXPECT_EQ(Var(v, "hp"), c.hp);
    EXPECT_EQ(Var(v, "maxhp"), c.hp);
    EXPECT_EQ(Var(v, "prevhp"), c.hp);
    EXPECT_EQ(Var(v, "cooldown"), 120);
    EXPECT_EQ(Var(v, "enemy_id"), 15);
    EXPECT_EQ(Global("prevrnd"), 12);
    EXPECT_EQ(CountOf("obj_boss_end"), 1u);
    Clear({"obj_vaz", "obj_boss_end"});
  }
}

TEST_F(VazBossTest, FromRound600ItsVolleysComeEvery40Steps) {
  game.SetGlobal("rnd", 600.0);
  const int32_t v = game.Create("obj_vaz", 400, 300);
  Player(540, 300);
  BuiltinSpy made("instance_create_depth");
  std::vector<int> volleys;
  for (int step = 1; step <= 280; ++step) {
    made.calls.clear();
    Step();
    int bullets = 0;
    for (const BuiltinSpy::Call& call : made.calls) bullets += call.args[3] == ObjectIndex("obj_enemy_bullet");
    if (bullets == 0) continue;
    EXPECT_EQ(bullets, 15) << step;
    volleys.push_back(step);
  }
  EXPECT_EQ(volleys, (std::vector<int>{160, 200, 240, 280}));
  EXPECT_EQ(Var(v, "windup"), 40);  // charged again in the step of the last volley
}

TEST_F(VazBossTest, APlayerWithin175PixelsStopsItWalkingWhileItKeepsFacingHim) {
  struct Case {
    double gap;
    bool walks;
  } const kCases[] = {{176, true}, {175, false}, {40, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gap);
    const int32_t v = game.Create("obj_vaz", 400, 300);
    const int32_t p = Player(700, 300);  // level with it, so that the gap is along x alone
    PlaceAtGap(v, p, c.gap);
    game.SetInstanceVar(v, "image_angle", 123.0);  // turned away: the step turns it back before it measures
    Step();
    EXPECT_EQ(Var(v, "x"), c.walks ? 403 : 400);
    EXPECT_EQ(Var(v, "image_angle"), 0);  // facing him
    Clear({"obj_vaz", "obj_boss_end", "obj_player"});
  }
}

TEST_F(VazBossTest, InDebugModeItStopsAndNeitherTurnsNorCountsDown) {
  const int32_t v = game.Create("obj_vaz", 400, 300);
  Player(1000, 300);
  game.SetInstanceVar(v, "speed", 4.0);
  game.SetInstanceVar(v, "image_angle", 33.0);
  game.SetGlobal("debug", GameValue::Bool(true));
  Step(3);
  EXPECT_EQ(Var(v, "speed"), 0);
  EXPECT_EQ(Var(v, "cooldown"), 120);
  EXPECT_EQ(Var(v, "image_angle"), 33);
  EXPECT_EQ(Var(v, "x"), 400);
  game.SetGlobal("debug", GameValue::Bool(false));
}

TEST_F(VazBossTest, ItsKillPays50000AtSpawnSpeedAndMoneyBonusOne) {
  const int32_t v = game.Create("obj_vaz", 640, 360);
  game.SetInstanceVar(v, "hp", 0.0);
  Step();  // the enemy parent's End Step ends it
  EXPECT_FALSE(Exists(v));
  EXPECT_EQ(Global("money"), 50000);
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("xp"), 25000);
  const auto gold = game.Instances("obj_goldget");
  ASSERT_EQ(gold.size(), 1u);
  EXPECT_EQ(Var(gold[0], "amount"), 100);
  const auto essence = game.Instances("obj_essence");
  ASSERT_EQ(essence.size(), 1u);
  EXPECT_EQ(Var(essence[0], "essenceCount"), 2500);
}

TEST_F(VazBossTest, APlayerExplosionCostsATenthAndPutsTheNextCharge60StepsOff) {
  const int32_t v = game.Create("obj_vaz", 640, 360);
  const int32_t blast = game.Create("obj_player_explosion", 640, 360);
  game.SetInstanceVar(blast, "sprite_index", 62.0);
  game.SetInstanceVar(blast, "damage", 50.0);
  Step();
  EXPECT_EQ(Var(v, "hp"), 6000 - 5);
  EXPECT_EQ(Var(v, "cooldown"), 60);
  EXPECT_EQ(Var(v, "delay"), 60);
}

TEST_F(VazBossTest, ItsBarShowsAtFullHealthOverItOrOverACameraAnchor) {
  const int32_t v = game.Create("obj_vaz", 640, 360);
  BuiltinSpy bars("draw_healthbar");
  game.DrawEvents();
  ASSERT_EQ(bars.calls.size(), 1u);
  EXPECT_EQ(bars.calls[0].args, (std::vector<double>{620, 340, 660, 330, 100, 0, 32768, 255, 0, 1, 1}));
  const int32_t anchor = game.Create("obj_camAnchor", 300, 200);
  game.SetInstanceVar(anchor, "x", 300.0);
  game.SetInstanceVar(anchor, "y", 200.0);
  game.SetInstanceVar(v, "hp", 3000.0);
  bars.calls.clear();
  game.DrawEvents();
  ASSERT_EQ(bars.calls.size(), 1u);
  EXPECT_EQ(bars.calls[0].args, (std::vector<double>{280, 180, 380, 150, 50, 0, 32768, 255, 0, 1, 1}));
  EXPECT_EQ(game.InstanceVar(v, "target").AsReal(), Var(anchor, "id"));
}

}  // namespace
