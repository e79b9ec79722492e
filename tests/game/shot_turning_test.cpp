// The standing counter field and the instant shield boomerang through the driver: enemy shots
// that touch them turn back (most as player shots), the field's life and look, and the shield's
// growth, glide, fade, hitboxes and what the hitboxes cost an enemy.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/attack_objects_fixture.h"

namespace {

constexpr double kTurnSlashSound = 28, kTurnCounterSprite = 580, kTurnShieldSprite = 567, kTurnArrowSprite = 568;
constexpr double kTurnAqua = 16776960, kTurnWhite = 16777215;

class ShotTurningTest : public AttackObjectsTest {
 protected:
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // How far a heading lies from the reverse of `course`, in -180 .. 180.
  static double OffReverse(double course, double heading) { return std::remainder(heading - course - 180, 360); }
  int32_t Shot(const char* object, double direction, double speed) {
    const int32_t id = game.Create(object, 400, 300);
    game.SetInstanceVar(id, "direction", direction);
    game.SetInstanceVar(id, "speed", speed);
    return id;
  }
  void Clear() {
    Remove({"obj_counterold", "obj_boomerang_shieldInstant", "obj_boomerang_shield_hitbox", "obj_enemy_bullet",
            "obj_enemy_lazer", "obj_arrow", "obj_cannonball", "obj_grenade", "obj_bullet", "obj_big_bullet",
            "obj_proj_disperse", "obj_enemy", "obj_explosion", "obj_player_explosion"});
    game.SetGlobal("debug", GameValue::Bool(false));
  }
};

TEST_F(ShotTurningTest, EveryShotTouchingTheCounterFieldInOneStepBecomesAPlayerBulletOf50FlyingBack) {
  struct Case {
    const char* shot;
    double sprite;
  } const kCases[] = {{"obj_enemy_bullet", 900}, {"obj_enemy_lazer", 557}};
  const double kCourses[3] = {0, 135, 250};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shot);
    game.Create("obj_counterold", 400, 300);
    for (double course : kCourses) {
      const int32_t shot = Shot(c.shot, course, 1);
      game.SetInstanceVar(shot, "damage", 7.0);  // the bullets' 50 is whatever the shot's damage
    }
    Step();
    EXPECT_TRUE(game.Instances(c.shot).empty());
    EXPECT_TRUE(game.Instances("obj_explosion").empty());  // turned, not burst
    const std::vector<int32_t> bullets = game.Instances("obj_bullet");
    ASSERT_EQ(bullets.size(), 3u);
    std::vector<bool> matched(3, false);
    for (int32_t b : bullets) {
      EXPECT_EQ(Var(b, "damage"), 50);
      EXPECT_EQ(Var(b, "life"), 180);
      EXPECT_EQ(Var(b, "sprite_index"), c.sprite);
      EXPECT_EQ(Var(b, "image_xscale"), 2);  // the shot's size
      EXPECT_NEAR(Var(b, "speed"), 1, 1e-6);
      int course = -1;
      for (int n = 0; n < 3; ++n)
        if (!matched[n] && std::fabs(OffReverse(kCourses[n], Var(b, "direction"))) < 20) course = n;
      ASSERT_GE(course, 0) << Var(b, "direction");  // within 20 degrees of one shot's reversed course
      matched[course] = true;
    }
    Clear();
  }
}

TEST_F(ShotTurningTest, AnUntouchedCounterFieldStandsInAquaForExactly120StepsWithOneSlashSound) {
  BuiltinSpy sounds("audio_play_sound");
  const int32_t field = game.Create("obj_counterold", 400, 300);
  EXPECT_EQ(Var(field, "damage"), 0);
  EXPECT_EQ(Var(field, "playerid"), 0);
  int gone = 0;
  for (int step = 1; step <= 125 && gone == 0; ++step) {
    BuiltinSpy draws("draw_sprite_ext");
    Frame();
    if (!Alive(field)) {
      gone = step;
      break;
    }
    ASSERT_EQ(draws.calls.size(), 1u);
    const std::vector<double>& a = draws.calls[0].args;
    EXPECT_EQ(a[0], kTurnCounterSprite);
    EXPECT_EQ(a[2], 400);
    EXPECT_EQ(a[3], 300);
    EXPECT_NEAR(a[4], 1.2, 1e-6);
    EXPECT_NEAR(a[5], 1.2, 1e-6);
    EXPECT_EQ(a[7], kTurnAqua);
  }
  EXPECT_EQ(gone, 120);
  int slashes = 0;
  for (const BuiltinSpy::Call& call : sounds.calls) slashes += call.args[0] == kTurnSlashSound;
  EXPECT_EQ(slashes, 1);  // at its making, none at its end
}

TEST_F(ShotTurningTest, TheShieldTurnsABulletOrArrowOnceAndACannonballOnEveryContact) {
  struct Case {
    const char* shot;
    bool alreadyTurned;  // its `f` set before it reaches the shield
    const char* becomes;  // nullptr: it flies on untouched
    double damage, sprite, scale;
  } const kCases[] = {
      {"obj_enemy_bullet", false, "obj_bullet", 50, 900, 2},
      {"obj_enemy_bullet", true, nullptr, 0, 0, 0},
      {"obj_arrow", false, "obj_bullet", 30, kTurnArrowSprite, 1},  // 10 x the arrow's 3
      {"obj_arrow", true, nullptr, 0, 0, 0},
      {"obj_cannonball", false, "obj_big_bullet", 0, 0, 0},
      {"obj_cannonball", true, "obj_big_bullet", 0, 0, 0},  // every contact, whatever its `f`
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.shot << " " << c.alreadyTurned);
    game.Create("obj_boomerang_shieldInstant", 400, 300);
    const bool ball = std::string(c.shot) == "obj_cannonball";
    const int32_t shot = Shot(c.shot, 30, ball ? 5 : 0);
    game.SetInstanceVar(shot, "damage", 3.0);
    game.SetInstanceVar(shot, "f", GameValue::Bool(c.alreadyTurned));
    Step();
    if (!c.becomes) {
      EXPECT_TRUE(Alive(shot));
      EXPECT_EQ(Var(shot, "direction"), 30);
      EXPECT_TRUE(game.Instances("obj_bullet").empty());
      Clear();
      continue;
    }
    EXPECT_FALSE(Alive(shot));
    const std::vector<int32_t> made = game.Instances(c.becomes);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_LT(std::fabs(OffReverse(30, Var(made[0], "direction"))), 20);
    if (ball) {
      EXPECT_NEAR(Var(made[0], "speed"), 5.0 * 29 / 30, 1e-5);  // the ball's speed after its own step
    } else {
      EXPECT_EQ(Var(made[0], "damage"), c.damage);
      EXPECT_EQ(Var(made[0], "life"), 180);
      EXPECT_EQ(Var(made[0], "sprite_index"), c.sprite);
      EXPECT_EQ(Var(made[0], "image_xscale"), c.scale);
      EXPECT_EQ(Var(made[0], "image_yscale"), c.scale);
      Step(3);  // the shot is gone: nothing more comes of the shield
      EXPECT_EQ(game.Instances(c.becomes).size(), 1u);
    }
    Clear();
  }
}

TEST_F(ShotTurningTest, AGrenadeIsTurnedOnceButSpeedsUpByTenInEveryStepOnTheShield) {
  const int32_t shield = game.Create("obj_boomerang_shieldInstant", 400, 300);
  for (const char* scale : {"image_xscale", "image_yscale"}) game.SetInstanceVar(shield, scale, 4.0);  // 384 x 128
  const int32_t grenade = Shot("obj_grenade", 0, 3);
  Step();
  const double turned = Var(grenade, "direction");
  EXPECT_LT(std::fabs(OffReverse(0, turned)), 20);
  EXPECT_NE(game.InstanceVar(grenade, "f").AsReal(), 0);
  EXPECT_EQ(Var(grenade, "damage"), 20);  // 20 x its 1
  EXPECT_NEAR(Var(grenade, "life"), 89, 1e-9);  // 59 after its own step, and half its fuse again
  EXPECT_NEAR(Var(grenade, "speed"), 2.8 + 10, 1e-5);
  // Its own step caps it at 10 before each contact adds 10 again.
  for (const double speed : {20.0, 20.0}) {
    Step();
    EXPECT_NEAR(Var(grenade, "speed"), speed, 1e-5);
    EXPECT_EQ(Var(grenade, "direction"), turned);
    EXPECT_EQ(Var(grenade, "damage"), 20);
  }
  Clear();
}

TEST_F(ShotTurningTest, TheShieldGrowsGlidesFadesAndLeavesAHitboxEveryStepForSixtySteps) {
  const int32_t shield = game.Create("obj_boomerang_shieldInstant", 300, 300);
  EXPECT_EQ(Var(shield, "sprite_index"), -1);  // no sprite: its mask is its shape
  game.SetInstanceVar(shield, "direction", 0.0);
  game.SetInstanceVar(shield, "speed", 4.0);
  game.SetInstanceVar(shield, "playerid", 3.0);
  double shownScale = 0.1, x = 300, speed = 4;
  int gone = 0;
  for (int step = 1; step <= 62 && gone == 0; ++step) {
    SCOPED_TRACE(step);
    BuiltinSpy draws("draw_sprite_ext");
    Frame();
    // The hitbox of this step, at the shield's spot and size before the step's motion and Draw.
    std::vector<int32_t> hitboxes = game.Instances("obj_boomerang_shield_hitbox");
    ASSERT_FALSE(hitboxes.empty());
    ASSERT_LE(hitboxes.size(), 2u);  // each goes in its second step
    const int32_t newest = hitboxes.back();
    EXPECT_NEAR(X(newest), x, 1e-3);
    EXPECT_NEAR(Var(newest, "image_xscale"), shownScale, 1e-6);
    EXPECT_EQ(Var(newest, "damage"), 1);
    EXPECT_EQ(Var(newest, "playerid"), 3);
    speed *= 0.95;
    x += speed;
    if (!Alive(shield)) {
      gone = step;
      EXPECT_TRUE(draws.calls.empty());
      break;
    }
    EXPECT_NEAR(X(shield), x, 1e-3);
    const double drawn = step <= 10 ? 0.1 + 0.1 * step : step <= 50 ? 1.1 : 1.1 - 0.1 * (step - 50);
    const double alpha = step <= 50 ? 1 : 1 - 0.1 * (step - 50);
    ASSERT_EQ(draws.calls.size(), 1u);
    const std::vector<double>& a = draws.calls[0].args;
    EXPECT_EQ(a[0], kTurnShieldSprite);
    EXPECT_EQ(a[1], 0);
    EXPECT_NEAR(a[4], drawn, 1e-6);
    EXPECT_NEAR(a[5], drawn, 1e-6);
    EXPECT_NEAR(a[6], 8.0 * step, 1e-6);  // spinning 8 degrees a frame
    EXPECT_EQ(a[7], kTurnWhite);
    EXPECT_NEAR(a[8], alpha, 1e-6);
    shownScale = step >= 50 ? drawn - 0.1 : drawn;
  }
  EXPECT_EQ(gone, 60);
  Clear();
}

TEST_F(ShotTurningTest, AnEnemyOnTheRestingShieldLosesOneForEveryHitboxItTouches) {
  const int32_t e = StillEnemy(400, 300, 1000);
  game.Create("obj_boomerang_shieldInstant", 400, 300);
  std::vector<double> losses;
  for (int step = 1; step <= 4; ++step) {
    const double hp = Var(e, "hp");
    Frame();
    losses.push_back(hp - Var(e, "hp"));
  }
  // The first step's hitbox, then the one of each step beside the one of the step before.
  EXPECT_EQ(losses, (std::vector<double>{1, 2, 2, 2}));
  EXPECT_EQ(Var(e, "delay"), 3);  // 3 x the attack level
  EXPECT_EQ(Var(e, "xnb"), 0);    // pushed from the spot it stands on: not at all
  Clear();
}

}  // namespace
