// The Vaz's and the railway builder's behaviour scripts through the driver, run on instances the
// tests set up as the boss's and the conductor's own events will (their AI step called once a
// frame): the Vaz with no player ever seen, its charge and burst cycle, its cooldown after a
// skipped burst and its walk; the builder with no marker, walking to one and standing on it until
// the marker is built.
#include <cmath>

#include "tests/game/enemy_room_fixture.h"

namespace {

class VazBuilderTest : public EnemyRoomTest {
 protected:
  void SetUp() override {
    EnemyRoomTest::SetUp();
    game.SetGlobal("traincomp", GameValue::Bool(false));
  }
  // A Vaz as its Create leaves it (6000 hit points for one player); its target never set.
  int32_t Vaz(double x, double y) {
    const int32_t v = game.Create("obj_vaz", x, y);
    for (const auto& [name, value] : {std::pair{"cooldown", 120.0}, {"windup", 0.0}, {"loops", 0.0}, {"delay", 0.0},
                                      {"spd", 1.0}, {"dir", 1.0}, {"shoot", 60.0}, {"hp", 6000.0}, {"maxhp", 6000.0}})
      game.SetInstanceVar(v, name, value);
    return v;
  }
  // One AI step of the Vaz, as its Step runs it outside debug mode.
  void VazStep(int32_t v) {
    game.CallScript("scr_noeai", {}, v);
    ASSERT_TRUE(game.Running()) << game.Error();
  }
  size_t Bullets() { return game.Instances("obj_enemy_bullet").size(); }
  // A conductor as its Create leaves it (it runs no enemy statistics).
  int32_t Conductor(double x, double y) {
    const int32_t b = game.Create("obj_conductor", x, y);
    for (const auto& [name, value] : {std::pair{"spd", 3.0}, {"dir", 1.0}, {"cooldown", 1.0}, {"delay", 0.0}})
      game.SetInstanceVar(b, name, value);
    return b;
  }
  int32_t Marker(double x, double y) { return game.Create("obj_trackmarker", x, y); }
  // One frame of the conductor: its AI step, then the frame (the marker builds in its collision).
  void BuilderFrame(int32_t b) {
    game.CallScript("scr_builder_ai", {}, b);
    ASSERT_TRUE(game.Running()) << game.Error();
    Step();
  }
};

// ---- the Vaz ----------------------------------------------------------------------------------------

TEST_F(VazBuilderTest, AVazThatNeverSawAPlayerOnlyCountsDownAndStandsForAThousandSteps) {
  const int32_t v = Vaz(400, 300);
  game.SetInstanceVar(v, "image_angle", 30.0);
  ASSERT_EQ(game.InstanceVar(v, "target").Kind(), GameValue().Kind());  // never set
  for (int n = 0; n < 1000; ++n) VazStep(v);
  EXPECT_EQ(Var(v, "cooldown"), 120 - 1000);
  EXPECT_EQ(Var(v, "windup"), -1000);
  EXPECT_EQ(Var(v, "loops"), -1000);
  EXPECT_EQ(Bullets(), 0u);
  EXPECT_EQ(game.Instances("obj_charge_part").size(), 0u);
  EXPECT_EQ(Var(v, "image_angle"), 30);
  // The walk ran (out of range) and found no one to walk to.
  EXPECT_EQ(Var(v, "spd"), 3);
  EXPECT_FLOAT_EQ(Var(v, "image_speed"), 0.6);
  EXPECT_EQ(Var(v, "speed"), 0);
  EXPECT_EQ(Var(v, "x"), 400);
  EXPECT_EQ(Var(v, "y"), 300);
}

TEST_F(VazBuilderTest, TheVazChargesFortyStepsThenFiresTheFanOnItsOwnCycle) {
  struct Case {
    double round;
    std::vector<int> bursts;  // the AI steps that fire, from 1
  } const kCases[] = {{1, {160, 500}}, {100, {160, 450}}, {600, {160, 200, 240}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "round " << c.round);
    game.SetGlobal("rnd", c.round);
    const int32_t p = Player(500, 400);
    const int32_t v = Vaz(400, 300);
    std::vector<int> fired;
    for (int n = 1; n <= c.bursts.back(); ++n) {
      const size_t before = Bullets();
      VazStep(v);
      EXPECT_NEAR(Var(v, "image_angle"), 315, 1e-9);  // at the player, down and to the right
      if (Bullets() == before) continue;
      fired.push_back(n);
      EXPECT_EQ(Bullets() - before, 15u);
      // From round 600 the burst leaves no cooldown, and the charge that follows at once sets its own.
      EXPECT_EQ(Var(v, "cooldown"), c.round >= 600 ? 200 : 300 - c.round / 2);
      EXPECT_EQ(Var(v, "target"), p);
    }
    EXPECT_EQ(fired, c.bursts);
    VazStep(v);
    EXPECT_EQ(Var(v, "delay"), 50);  // the pause after the burst
    EXPECT_EQ(Var(v, "x"), 400);     // within 175 px: it never walked
    for (int32_t id : game.Instances("obj_enemy_bullet")) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
    for (int32_t id : game.Instances("obj_charge_part")) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
    game.Call("instance_destroy", {double(v), GameValue::Bool(false)});
    game.Call("instance_destroy", {double(p), GameValue::Bool(false)});
  }
}

TEST_F(VazBuilderTest, AfterASkippedBurstTheChargesCooldownFollowsTheHealthLeft) {
  struct Case {
    double share;  // of maxhp
    int cooldown;
  } const kCases[] = {{1, 200}, {0.5, 140}, {0, 80}, {-1, 60}, {0.1, 92}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.share);
    int32_t p = Player(500, 300);
    const int32_t v = Vaz(400, 300);
    game.SetInstanceVar(v, "hp", 6000 * c.share);
    game.SetInstanceVar(v, "cooldown", 1.0);
    VazStep(v);  // the charge
    EXPECT_EQ(Var(v, "windup"), 40);
    EXPECT_EQ(Var(v, "delay"), 50);
    EXPECT_EQ(Var(v, "image_index"), 0);
    EXPECT_EQ(Var(v, "cooldown"), c.cooldown);
    EXPECT_EQ(game.Instances("obj_charge_part").size(), 1u);
    game.Call("instance_destroy", {double(p), GameValue::Bool(false)});
    for (int n = 0; n < 40; ++n) VazStep(v);  // the burst's step passes with no one there
    EXPECT_EQ(Var(v, "windup"), 0);
    EXPECT_EQ(Bullets(), 0u);
    p = Player(500, 300);
    for (int n = 41; n < c.cooldown; ++n) VazStep(v);
    EXPECT_EQ(game.Instances("obj_charge_part").size(), 1u);
    VazStep(v);  // the next charge, the charge's cooldown after it
    EXPECT_EQ(game.Instances("obj_charge_part").size(), 2u);
    EXPECT_EQ(Var(v, "windup"), 40);
    for (int32_t id : game.Instances("obj_charge_part")) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
    game.Call("instance_destroy", {double(v), GameValue::Bool(false)});
    game.Call("instance_destroy", {double(p), GameValue::Bool(false)});
  }
}

TEST_F(VazBuilderTest, TheVazWalksOnlyWhileItsTargetIsFartherThan175Pixels) {
  game.SetGlobal("enemySpeedMultiplier", 1.5);
  const int32_t p = Player(900, 600);
  const int32_t v = Vaz(400, 300);
  VazStep(v);
  EXPECT_EQ(Var(v, "x"), 404.5);
  EXPECT_EQ(Var(v, "y"), 304.5);
  EXPECT_EQ(Var(v, "dir"), 3);
  // A solid just beyond its box to the right (the box turns with the Vaz) stops it on that axis
  // only.
  game.Create("obj_solid", Var(v, "bbox_right") + 2 + 16, 304.5);
  VazStep(v);
  EXPECT_EQ(Var(v, "x"), 404.5);
  EXPECT_EQ(Var(v, "y"), 309);
  // Near the player it stands and only turns.
  game.SetInstanceVar(p, "x", 500.0);
  game.SetInstanceVar(p, "y", 309.0);
  VazStep(v);
  EXPECT_EQ(Var(v, "x"), 404.5);
  EXPECT_NEAR(Var(v, "image_angle"), 0, 1e-9);
}

// ---- the builder ------------------------------------------------------------------------------------

TEST_F(VazBuilderTest, WithNoMarkerTheBuilderDeclaresTheTrackCompleteOnEveryStepAndStands) {
  for (const double dir : {1.0, 2.0}) {
    SCOPED_TRACE(dir);
    const int32_t b = Conductor(400, 300);
    game.SetInstanceVar(b, "dir", dir);
    for (int n = 0; n < 3; ++n) {
      game.SetGlobal("traincomp", GameValue::Bool(false));
      game.CallScript("scr_builder_ai", {}, b);
      EXPECT_TRUE(game.Global("traincomp").AsReal() != 0);
    }
    EXPECT_EQ(Var(b, "x"), 400);
    EXPECT_EQ(Var(b, "y"), 300);
    EXPECT_EQ(Var(b, "cooldown"), -2);
    EXPECT_EQ(Var(b, "sprite_index"), 43);
    EXPECT_FLOAT_EQ(Var(b, "image_speed"), 1.5);  // spd / 2, never walked
    EXPECT_EQ(Var(b, "image_xscale"), dir == 1 ? -1 : 1);
    game.Call("instance_destroy", {double(b), GameValue::Bool(false)});
  }
}

TEST_F(VazBuilderTest, TheBuilderWalksAtOnePixelAStepToTheNearestMarker) {
  struct Case {
    double spd, step;
  } const kCases[] = {{3, 1}, {0.5, 0.5}};  // the cap only lowers the speed
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.spd);
    const int32_t b = Conductor(400, 300);
    game.SetInstanceVar(b, "spd", c.spd);
    const int32_t m = Marker(600, 300);
    game.CallScript("scr_builder_ai", {}, b);
    EXPECT_EQ(Var(b, "x"), 400 + c.step);
    EXPECT_EQ(Var(b, "y"), 300);
    EXPECT_EQ(Var(b, "spd"), c.step);
    EXPECT_EQ(Var(b, "target"), m);
    EXPECT_EQ(Var(b, "sprite_index"), 43);
    EXPECT_FLOAT_EQ(Var(b, "image_speed"), c.step / 5);
    EXPECT_EQ(Var(b, "image_xscale"), -1);
    EXPECT_FALSE(game.Global("traincomp").AsReal() != 0);
    game.Call("instance_destroy", {double(b), GameValue::Bool(false)});
    game.Call("instance_destroy", {double(m), GameValue::Bool(false)});
  }
}

TEST_F(VazBuilderTest, ABuilderOnAMarkerStandsUntilItIsBuiltThenDeclaresTheTrackComplete) {
  const int32_t b = Conductor(400, 300);
  const int32_t m = Marker(410, 300);
  for (int n = 1; n <= 297; ++n) BuilderFrame(b);
  ASSERT_TRUE(Exists(m));
  EXPECT_EQ(Var(m, "progress"), 99);
  EXPECT_EQ(Var(b, "x"), 400);
  EXPECT_EQ(Var(b, "sprite_index"), 42);
  EXPECT_FLOAT_EQ(Var(b, "image_speed"), 0.6);  // spd 3 / 5: it never walked
  EXPECT_FALSE(game.Global("traincomp").AsReal() != 0);
  BuilderFrame(b);  // the 298th step of contact: the hundredth point
  EXPECT_FALSE(Exists(m));
  const auto built = game.Instances("obj_train_marker");
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(Var(built[0], "x"), 410);
  game.CallScript("scr_builder_ai", {}, b);
  EXPECT_TRUE(game.Global("traincomp").AsReal() != 0);
}

}  // namespace
