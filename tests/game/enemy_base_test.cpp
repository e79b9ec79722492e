// The enemy base through the driver: a player shot on it costs a hit point a step, its spin by
// the hit points left, its smoke puffs from 15 hit points on, and its fall, which leaves an
// explosion and ends the round 300 steps later.
#include <string>
#include <vector>

#include "tests/game/enemy_room_fixture.h"

namespace {

class EnemyBaseTest : public EnemyRoomTest {
 protected:
  int32_t Base() { return game.Create("obj_enemy_base", 400, 300); }
  // A player shot over the base (the shot has no look of its own: it is given a box).
  int32_t Shot() {
    const int32_t s = game.Create("obj_player_shot", 400, 300);
    game.SetInstanceVar(s, "sprite_index", double(Sprite("spr_530")));
    return s;
  }
};

TEST_F(EnemyBaseTest, AShotStayingOnItFor5StepsTakes5HitPoints) {
  const int32_t base = Base();
  EXPECT_EQ(Var(base, "hp"), 30);
  const int32_t shot = Shot();
  Step(5);
  EXPECT_EQ(Var(base, "hp"), 25);
  EXPECT_TRUE(Exists(shot));  // the base does not use it up
  game.Call("instance_destroy", {double(shot)});
  Step(3);
  EXPECT_EQ(Var(base, "hp"), 25);
}

TEST_F(EnemyBaseTest, ItSpinsFasterWithEveryWholeHitPointLostFrom10Down) {
  struct Case {
    double hp;
    double spin;  // after a step, from the 1 it starts with
  } const kCases[] = {{30, 1}, {11, 1}, {10, 1}, {7, 4}, {2, 9}, {1, 10}, {7.5, 1}, {0.5, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hp);
    const int32_t base = Base();
    game.SetInstanceVar(base, "hp", c.hp);
    Step();
    EXPECT_EQ(Var(base, "spin"), c.spin);
    EXPECT_NEAR(Var(base, "image_angle"), c.spin, 1e-4);
    Clear({"obj_enemy_base"});
  }
}

TEST_F(EnemyBaseTest, From15HitPointsItSmokesWhenItsCooldownRunsOutThenEveryHpSteps) {
  struct Case {
    double hp;
    std::vector<int> puffs;  // the steps (from 1) that make one, over 40 steps
  } const kCases[] = {{16, {}}, {15, {10, 25, 40}}, {4, {10, 14, 18, 22, 26, 30, 34, 38}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hp);
    const int32_t base = Base();
    game.SetInstanceVar(base, "hp", c.hp);
    BuiltinSpy effects("effect_create_above");
    std::vector<int> puffs;
    for (int step = 1; step <= 40; ++step) {
      const size_t before = effects.calls.size();
      Step();
      if (effects.calls.size() > before) puffs.push_back(step);
    }
    EXPECT_EQ(puffs, c.puffs);
    for (const BuiltinSpy::Call& puff : effects.calls)  // grey smoke of size 3 at the base
      EXPECT_EQ(puff.args, (std::vector<double>{5, 400, 300, 3, 8421504}));
    Clear({"obj_enemy_base"});
  }
}

TEST_F(EnemyBaseTest, ItsFallLeavesAnExplosionAndEndsTheRound300StepsLater) {
  const int32_t base = Base();
  game.SetInstanceVar(base, "hp", 1.0);
  Shot();
  Step();  // the shot takes its last point
  EXPECT_TRUE(Exists(base));
  Step();  // and its Step destroys it
  EXPECT_FALSE(Exists(base));
  const auto blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(Var(blasts[0], "x"), 400);
  const auto countdowns = game.Instances("obj_slowtime");
  ASSERT_EQ(countdowns.size(), 1u);
  const std::string arena = game.RoomName();
  for (int step = 1; step < 300; ++step) {
    Step();
    ASSERT_EQ(game.RoomName(), arena) << step;
  }
  Step();
  EXPECT_EQ(game.RoomName(), "rm_preshop");
}

TEST_F(EnemyBaseTest, ItsDestroyGivesTheExplosionAndTheCountdownTheirLengths) {
  const int32_t base = Base();
  game.Call("instance_destroy", {double(base)});
  ASSERT_EQ(game.Instances("obj_explosion").size(), 1u);
  EXPECT_EQ(Var(game.Instances("obj_explosion")[0], "life"), 45);
  ASSERT_EQ(game.Instances("obj_slowtime").size(), 1u);
  EXPECT_EQ(Var(game.Instances("obj_slowtime")[0], "slowtime"), 20);
}

}  // namespace
