// The reborn bomber (obj_reincarnated1) through the driver: its wake-up and revive entrance, the
// bomber's walk, throw, stun and death, and its drawing.
#include "tests/game/player_fixture.h"

namespace {

constexpr int32_t kRebornThrowKey = 32;

class RebornBomberTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    EnterBlankRoom();
    KitStart(0);
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // Frames with these keys held.
  void Hold(std::vector<int32_t> keys, int frames = 1) {
    FrameInput input;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    Step(frames);
  }
  // A reborn at (x, y), made a bomber after its creation as a creator that wants one does.
  int32_t Bomber(double x = 640, double y = 300) {
    const int32_t id = game.Create("obj_reincarnated1", x, y);
    game.SetInstanceVar(id, "respawntier", 2.0);
    return id;
  }
  size_t N(const char* object) { return game.Instances(object).size(); }
  // Whether the reborn drew itself in the drawing of one frame.
  bool Drawn() {
    BuiltinSpy selves("draw_self"), bars("draw_healthbar");
    game.DrawEvents();
    return !selves.calls.empty() && !bars.calls.empty();
  }
};

TEST_F(RebornBomberTest, ItStartsWithTierOnesFiveHitPointsAndPlayerOnesRecord) {
  game.SetGlobal("p1grenades", 2.0);
  const int32_t r = game.Create("obj_reincarnated1", 640, 300);
  EXPECT_EQ(Var(r, "respawntier"), 1);
  EXPECT_EQ(Var(r, "player_maxhp"), 5);  // the record keeps the reborn's own maximum
  EXPECT_EQ(Var(r, "hp"), 5);
  EXPECT_EQ(Var(r, "maxstam"), 100);
  EXPECT_EQ(Var(r, "timer"), 60);
  EXPECT_EQ(Var(r, "forplayer"), 1);
  EXPECT_EQ(Var(r, "grenades"), 2);
  EXPECT_EQ(Var(r, "revivetime"), 0);
  EXPECT_EQ(N("obj_disp"), 1u);
}

TEST_F(RebornBomberTest, ItIsDrawnAtOnceAndActsFromItsSixtiethStep) {
  const int32_t r = Bomber();
  EXPECT_TRUE(Drawn());
  Hold({kRightKey}, 59);
  EXPECT_EQ(X(r), 640);
  EXPECT_EQ(Var(r, "timer"), 1);
  Hold({kRightKey});
  EXPECT_EQ(X(r), 641);
}

TEST_F(RebornBomberTest, ARevivedRebornClearsTheFlagAndStaysUnseenForSixtySteps) {
  game.SetGlobal("p1revive", GameValue::Bool(true));
  Bomber();
  EXPECT_FALSE(game.Global("p1revive").AsReal() > 0.5);
  EXPECT_EQ(N("obj_revivewave"), 1u);
  for (int step = 0; step < 60; ++step) {
    EXPECT_FALSE(Drawn()) << step;
    Step();
  }
  EXPECT_TRUE(Drawn());
}

TEST_F(RebornBomberTest, UpAndRightMoveItAPixelEachWayAFacingRight) {
  const int32_t r = Bomber();
  Step(59);
  for (int step = 1; step <= 3; ++step) {
    Hold({kUpKey, kRightKey});
    EXPECT_EQ(X(r), 640 + step);
    EXPECT_EQ(Y(r), 300 - step);
  }
  EXPECT_EQ(Var(r, "direction"), 0);
  EXPECT_EQ(Var(r, "image_xscale"), -1);
  EXPECT_EQ(Var(r, "sprite_index"), 17);
  EXPECT_NEAR(Var(r, "image_speed"), 0.2, 1e-6);
  // A solid ahead on the right keeps only the free way.
  game.Create("obj_solid", X(r) + 32, Y(r));
  const double x = X(r), y = Y(r);
  Hold({kUpKey, kRightKey});
  EXPECT_EQ(X(r), x);
  EXPECT_EQ(Y(r), y - 1);
  Hold({});
  EXPECT_EQ(Var(r, "sprite_index"), 16);
  EXPECT_EQ(Var(r, "image_speed"), 0);
}

TEST_F(RebornBomberTest, ItThrowsRezsBombsAsPlayerOneAndHoldsTheThrowPose) {
  game.SetGlobal("penlvl", 2.0);
  const int32_t r = Bomber();
  Step(59);
  Hold({kRebornThrowKey});
  const std::vector<int32_t> bombs = game.Instances("obj_demobomb");
  ASSERT_EQ(bombs.size(), 2u);
  for (int32_t b : bombs) EXPECT_EQ(Var(b, "playerid"), 1);
  EXPECT_EQ(Var(r, "cooldown"), 40);
  EXPECT_EQ(Var(r, "delay"), 3);
  Hold({kRebornThrowKey, kRightKey}, 2);  // the pose: no walk, no throw
  EXPECT_EQ(X(r), 640);
  EXPECT_EQ(Var(r, "sprite_index"), 17);
  EXPECT_NEAR(Var(r, "image_speed"), 0.1, 1e-6);
  EXPECT_EQ(game.Instances("obj_demobomb").size(), 2u);
  Hold({kRebornThrowKey, kRightKey});  // free again, its cooldown still running
  EXPECT_EQ(X(r), 641);
  EXPECT_EQ(game.Instances("obj_demobomb").size(), 2u);
}

TEST_F(RebornBomberTest, AHitStunsBlinksAndKnocksItBackThenItDiesOnItsFirstFreeStep) {
  const int32_t r = Bomber();
  Step(60);
  game.SetInstanceVar(r, "hp", 0.0);
  game.SetInstanceVar(r, "cause", 4.0);
  game.SetInstanceVar(r, "delay", 3.0);
  game.SetInstanceVar(r, "xnb", 5.0);
  const double alpha = Var(r, "image_alpha");
  Step();
  EXPECT_EQ(X(r), 644);  // 5 brought to 4, then added
  EXPECT_NE(Var(r, "image_alpha"), alpha);
  Step();
  ASSERT_EQ(N("obj_reincarnated1"), 1u);  // stunned: no death check
  Step();
  EXPECT_EQ(N("obj_reincarnated1"), 0u);
  const std::vector<int32_t> bodies = game.Instances("obj_playerdead");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(Var(bodies[0], "forplayer"), 1);
  EXPECT_EQ(N("obj_death_timer"), 2u);  // the death's and the Destroy's
}

TEST_F(RebornBomberTest, WaterThrowsPlayerOnesBodyAndATierOneRebornOnlyTurns) {
  const int32_t r = Bomber();
  Step(59);
  const int32_t water = game.Create("obj_water", 640, 300);
  game.SetInstanceVar(water, "sprite_index", 62.0);
  Hold({});
  EXPECT_EQ(Var(r, "hp"), 5 - 1.25);
  EXPECT_EQ(N("obj_hitplayer"), 1u);
  Remove({"obj_water", "obj_hitplayer"});
  // At tier 1 it walks nowhere and never dies of itself.
  game.SetInstanceVar(r, "respawntier", 1.0);
  game.SetInstanceVar(r, "hp", 0.0);
  Hold({kRightKey}, 3);
  EXPECT_EQ(N("obj_reincarnated1"), 1u);
  EXPECT_EQ(X(r), 640);
}

}  // namespace
