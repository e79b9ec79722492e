// Snipe's attack objects through the driver: the sniper bullets' pierce,
// damage, looks, headshots and lives, the unused beam, and the fire bottle's
// flights, its shadow, where it comes down and the fires it leaves.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/attack_objects_fixture.h"

namespace {

constexpr double kSnipeBottleSprite = 565, kSnipeShadowSprite = 138;

// The tests run table rows one after another in the same game, so each row has to end in Clear.
// Fires, bullets or enemies left over from one row would be counted or hit in the next.
class SnipeAttacksTest : public AttackObjectsTest {
 protected:
  void SetUp() override {
    AttackObjectsTest::SetUp();
    game.SetGlobal("sandbox", GameValue::Bool(false));
  }
  // The 1e6 is the enemy's starting hp, far more than these tests take off, so it survives and its
  // loss reads directly as 1e6 minus hp.
  int32_t Enemy(double x, double y, const char* object = "obj_enemy") { return StillEnemy(x, y, 1e6, object); }
  // A bottle thrown by scr_molitov from (400, 300) along the facing, with the landing depth and
  // slowing given (negative: as drawn).
  int32_t Throw(double facing, double tol = -1, double maxspeed = -1) {
    const int32_t thrower = game.Create("walltest", 400, 300);
    game.SetInstanceVar(thrower, "direction", facing);
    game.SetInstanceVar(thrower, "playerid", 1.0);
    game.CallScript("scr_molitov", {}, thrower);
    const int32_t bottle = int32_t(Var(thrower, "i"));
    // Both overrides land before the first frame, so the whole flight uses them. A test that
    // leaves them out gets the values the throw drew and can't expect an exact landing frame.
    if (tol >= 0) game.SetInstanceVar(bottle, "tol", tol);
    if (maxspeed >= 0) game.SetInstanceVar(bottle, "maxspeed", maxspeed);
    // The false skips the thrower's Destroy event, so removing it has no effect of its own on the
    // scene.
    game.Call("instance_destroy", {double(thrower), GameValue::Bool(false)});
    return bottle;
  }
  // Frames until the instance is gone (its last position kept); 0 when it outlives `limit`.
  int FramesToEnd(int32_t id, int limit, double* lastX = nullptr, double* lastY = nullptr) {
    // The position is read before each frame because it can't be read once the instance is gone.
    // An instance that ends in frame 80 therefore reports where it stood after 79 moves. Counting
    // from 1 keeps 0 free to mean that it outlived the limit.
    for (int frame = 1; frame <= limit; ++frame) {
      if (lastX) *lastX = X(id);
      if (lastY) *lastY = Y(id);
      Frame();
      if (!Alive(id)) return frame;
    }
    return 0;
  }
  // Only instances and `debug` are reset here. A level set through `gunlvl` or `penlvl` stays in
  // force for the rows that follow, so each row that depends on one sets it itself.
  void Clear() {
    Remove({"obj_sniperbullet", "obj_sniperbulletGOOD", "obj_sniperbulletGOODspecial", "obj_snipe_special",
            "obj_enemy", "obj_enemy_base", "obj_crit", "obj_molitov", "obj_molitov_fire", "walltest"});
    game.SetGlobal("debug", GameValue::Bool(false));
  }
};

TEST_F(SnipeAttacksTest, TheBulletsStartWithThePierceAndDamageOfTheLevels) {
  struct Case {
    double gunlvl, penlvl;
    // The pierce column fits 15 + 6 x gunlvl + 4 x penlvl: levels 7 and 2 give 15 + 42 + 8 = 65,
    // and levels 10 and 5 give 15 + 60 + 20 = 95.
    double pierce, damage, sprite, frame;
  } const kCases[] = {
      {1, 1, 25, 5, 553, 0}, {4, 1, 43, 13, 554, 1}, {7, 2, 65, 30, 555, 2}, {10, 5, 95, 60, 556, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "gunlvl " << c.gunlvl << " penlvl " << c.penlvl);
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("penlvl", c.penlvl);
    // The spy has to exist before the three creations, and its calls are counted before any frame
    // runs, so only sounds made at creation are in the 4.
    BuiltinSpy sounds("audio_play_sound");
    const int32_t rifle = game.Create("obj_sniperbulletGOOD", 300, 300);
    const int32_t burst = game.Create("obj_sniperbulletGOODspecial", 300, 400);
    const int32_t type = game.Create("obj_sniperbullet", 300, 500);
    EXPECT_EQ(Var(rifle, "pierce"), c.pierce);
    EXPECT_EQ(Var(burst, "pierce"), c.pierce);
    EXPECT_EQ(Var(type, "pierce"), c.pierce + c.penlvl);  // the shared start adds the pierce level again
    EXPECT_EQ(Var(rifle, "damage"), c.damage);
    EXPECT_EQ(Var(burst, "damage"), 2 * c.damage);
    EXPECT_EQ(Var(type, "damage"), c.damage);
    for (int32_t b : {rifle, burst}) {
      EXPECT_EQ(Var(b, "speed"), 40);
      EXPECT_EQ(Var(b, "image_xscale"), 7);
      EXPECT_EQ(Var(b, "depth"), -50);
      EXPECT_EQ(Var(b, "life"), 60);
    }
    EXPECT_EQ(Var(burst, "image_index"), c.frame);
    EXPECT_EQ(sounds.calls.size(), 4u);  // the shot once each, twice for the type
    // The rifle bullet shows its level by a sprite of its own, checked after a step. The burst
    // bullet keeps one sprite and shows the level by its frame, which must not advance like an
    // animation.
    Frame();
    EXPECT_EQ(Var(rifle, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(burst, "sprite_index"), 557);
    EXPECT_EQ(Var(burst, "image_index"), c.frame);
    Clear();
  }
}

TEST_F(SnipeAttacksTest, AtLevelFourABulletCosts13AStepOfContactAnd91AtTheHead) {
  game.SetGlobal("gunlvl", 4.0);
  struct Case {
    // Offset of the bullet from the enemy's y; negative is higher on the screen. The head begins
    // between 1.5 and 2 px above the origin, and a hit there costs seven times the damage: 7 x 13
    // = 91.
    double dy;
    double perStep;
    bool headshot;
  } const kCases[] = {{0, 13, false}, {-1.5, 13, false}, {-2, 91, true}, {-10, 91, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dy);
    // The counter runs on from row to row, so only its growth is compared: one for each step of
    // contact, two in all.
    const double headshots = Global("headshots");
    const int32_t enemy = Enemy(400, 300);
    const int32_t bullet = game.Create("obj_sniperbulletGOOD", 400, 300 + c.dy);
    // At its own 40 px a step the bullet would fly on; at rest it touches the enemy in both steps.
    game.SetInstanceVar(bullet, "speed", 0.0);
    const double pierce = Var(bullet, "pierce");
    for (int step = 1; step <= 2; ++step) {
      Frame();
      EXPECT_EQ(Var(enemy, "hp"), 1e6 - step * c.perStep);
      EXPECT_EQ(Var(bullet, "pierce"), pierce - step);
    }
    EXPECT_EQ(Global("headshots"), headshots + (c.headshot ? 2 : 0));
    if (c.headshot) {
      // The mark comes with the hit and not with a death: the enemy still has 1e6 - 182 hp.
      EXPECT_EQ(Var(enemy, "killedby"), 3);
    }
    Clear();
  }
}

TEST_F(SnipeAttacksTest, ABulletEndsWithItsPierceOnContactsOrWithItsLife) {
  // Two enemies in one step cost two pierce.
  Enemy(400, 300);
  Enemy(400, 340);
  // Halfway between enemies 40 px apart, the bullet touches both. Its pierce goes from 3 to 1 in
  // the first frame, and the second pair of contacts uses up the rest.
  const int32_t twice = game.Create("obj_sniperbulletGOOD", 400, 320);
  game.SetInstanceVar(twice, "speed", 0.0);
  game.SetInstanceVar(twice, "pierce", 3.0);
  Frame();
  EXPECT_EQ(Var(twice, "pierce"), 1);
  Frame();
  EXPECT_FALSE(Alive(twice));
  Clear();
  // Hitting nothing: the rifle's 20 at a quarter a step, the type's 360 at one.
  struct Case {
    const char* object;
    // A life of 20 falling by 0.25 a step lasts 20 / 0.25 = 80 frames; 360 falling by 1 lasts 360,
    // still inside the limit of 400 below.
    double speed, life;
    int ends;
  } const kCases[] = {{"obj_sniperbulletGOOD", 30, 20, 80}, {"obj_sniperbulletGOODspecial", 40, 20, 80},
                      {"obj_sniperbullet", 50, 360, 360}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    const int32_t b = game.Create(c.object, 100, 300);
    game.SetInstanceVar(b, "direction", 0.0);
    game.SetInstanceVar(b, "speed", c.speed);
    game.SetInstanceVar(b, "life", c.life);
    double lastX = 0;
    EXPECT_EQ(FramesToEnd(b, 400, &lastX), c.ends);
    // The last position follows 79 moves: 79 x 30 = 2370 and 79 x 40 = 3160. The type is left out
    // because its speed follows the level from its first step, whatever was set here.
    if (c.life == 20) {
      EXPECT_EQ(lastX - 100, 79 * c.speed);  // about 2,400 and 3,200 px
    }
    Clear();
  }
}

TEST_F(SnipeAttacksTest, AChangedLevelChangesTheBurstBulletsDamageButOnlyTheRifleBulletsLook) {
  const int32_t rifle = game.Create("obj_sniperbulletGOOD", 300, 300);
  const int32_t burst = game.Create("obj_sniperbulletGOODspecial", 300, 400);
  for (int32_t b : {rifle, burst}) game.SetInstanceVar(b, "speed", 0.0);
  // This frame runs at the old level, so what differs after the next one comes from code that
  // reads the level in every step.
  Frame();
  game.SetGlobal("gunlvl", 10.0);
  Frame();
  // The rifle bullet keeps the 5 it was created with, while the burst bullet works its damage out
  // again: 2 x 60 = 120 at level 10.
  EXPECT_EQ(Var(rifle, "damage"), 5);
  EXPECT_EQ(Var(rifle, "sprite_index"), 556);
  EXPECT_EQ(Var(burst, "damage"), 120);
  EXPECT_EQ(Var(burst, "image_index"), 3);
  Clear();
}

TEST_F(SnipeAttacksTest, TheTypesLookAndSpeedFollowTheLevelFromItsFirstStep) {
  struct Case {
    double gunlvl, sprite, xscale, yscale, speed;
  } const kCases[] = {{2, 560, 40, 2, 40}, {5, 562, 50, 1, 50}, {9, 563, 60, 1, 60}, {10, 564, 70, 1, 70}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gunlvl);
    game.SetGlobal("gunlvl", c.gunlvl);
    const int32_t b = game.Create("obj_sniperbullet", 300, 300);
    // Creation gives 50 at every level and the first step replaces it, so the speed is checked on
    // both sides of the frame.
    EXPECT_EQ(Var(b, "speed"), 50);
    Frame();
    EXPECT_EQ(Var(b, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(b, "image_xscale"), c.xscale);
    EXPECT_EQ(Var(b, "image_yscale"), c.yscale);
    EXPECT_EQ(Var(b, "speed"), c.speed);
    Clear();
  }
}

TEST_F(SnipeAttacksTest, TheBeamCreepsAndSpendsPierceButHurtsNothing) {
  const int32_t enemy = Enemy(400, 300);
  const int32_t beam = game.Create("obj_snipe_special", 400, 300);
  game.SetInstanceVar(beam, "direction", 90.0);
  EXPECT_EQ(Var(beam, "life"), 360);
  EXPECT_EQ(Var(beam, "pierce"), 25);
  Frame();
  EXPECT_EQ(Var(beam, "speed"), 8);
  EXPECT_EQ(Var(beam, "image_xscale"), 70);
  EXPECT_EQ(Var(beam, "sprite_index"), 572);
  // Contact costs pierce just as it does for the bullets, yet the enemy's hp stays whole.
  EXPECT_EQ(Var(beam, "pierce"), 24);
  EXPECT_EQ(Var(enemy, "hp"), 1e6);
  EXPECT_NEAR(Y(beam), 292, 1e-4);
  // One frame has already run, so 1 + 359 makes up the life of 360. Pierce can't be falling in
  // every step, or the remaining 24 would have ended the beam long before.
  EXPECT_EQ(FramesToEnd(beam, 400), 359);
  Clear();
}

TEST_F(SnipeAttacksTest, ASidewaysBottleComesDownWhereItsArcMeetsItsLandingLine) {
  struct Case {
    // The landing line lies `tol` px below the throw, at y = 300 + tol. A deeper line is met later
    // and farther out: 45 frames at 0, 55 at 32, 64 at 64.
    double facing, tol;
    int ends;
    double reach;  // px from the throw point
  } const kCases[] = {{0, 0, 45, 159}, {180, 0, 45, 159}, {0, 32, 55, 183}, {180, 64, 64, 193}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << " tol " << c.tol);
    const int32_t bottle = Throw(c.facing, c.tol);
    EXPECT_EQ(Var(bottle, "sprite_index"), kSnipeBottleSprite);  // the thrower's: hittable before its first Draw
    double lastX = 0, lastY = 0;
    BuiltinSpy draws("draw_sprite_ext");
    const int ends = FramesToEnd(bottle, 100, &lastX, &lastY);
    // With tol 0 the arc comes back exactly onto its line after 44 moves; the runtime keeps
    // positions in single precision, whose rounding there may leave it a hair above for one more
    // step.
    if (c.tol == 0) {
      EXPECT_TRUE(ends == c.ends || ends == c.ends + 1) << ends;
    } else {
      EXPECT_EQ(ends, c.ends);
    }
    // The extra step that rounding may add carries the bottle one more move sideways, about 3.6 px
    // (159 over 44 moves), hence the wider margin.
    EXPECT_NEAR(std::fabs(lastX - 400), c.reach, ends == c.ends ? 3 : 6);
    EXPECT_GE(lastY, 300 + c.tol - 1e-3);
    EXPECT_EQ(game.Instances("obj_molitov_fire").size(), 32u);
    // The shadow lies on the landing line, turned over and largest while the bottle is high.
    std::vector<BuiltinSpy::Call> shadows;
    for (const BuiltinSpy::Call& call : draws.calls)
      if (call.args[0] == kSnipeShadowSprite) shadows.push_back(call);
    // One shadow is drawn for each frame the bottle survives; it is gone before the Draw of its
    // last, so 45 frames leave 44 shadows.
    ASSERT_EQ(shadows.size(), size_t(ends - 1));
    for (size_t n = 0; n < shadows.size(); ++n) {
      const std::vector<double>& a = shadows[n].args;
      EXPECT_EQ(a[3], 300 + c.tol);
      if (n + 1 < shadows.size()) {
        EXPECT_LT(a[4], 0) << n;  // above the line until the last Draw
      }
      // Opacity follows the size of the shadow whichever way it is turned: a scale of -1 gives 70
      // / 256, about 0.27.
      EXPECT_NEAR(a[8], std::fabs(a[4]) * 70 / 256, 1e-9);
    }
    Clear();
  }
}

TEST_F(SnipeAttacksTest, AStraightBottleSlowsAndShattersWhereItStops) {
  struct Case {
    // The larger `maxspeed` is, the sooner the bottle stops. The rows fit 320 / maxspeed rounded
    // up: 35.6 gives 36, 40 stays 40, and 45.7 gives 46.
    double facing, maxspeed;
    int ends;
  } const kCases[] = {{90, 9, 36}, {90, 8, 40}, {270, 7, 46}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << " maxspeed " << c.maxspeed);
    const int32_t bottle = Throw(c.facing, -1, c.maxspeed);
    double lastX = 0;
    EXPECT_EQ(FramesToEnd(bottle, 100, &lastX), c.ends);
    EXPECT_NEAR(lastX, 400, 1e-3);  // straight: no bend
    EXPECT_EQ(game.Instances("obj_molitov_fire").size(), 32u);
    Clear();
  }
}

TEST_F(SnipeAttacksTest, ASidewaysBottleFliesOverAnEnemyWhileAStraightOneShattersOnIt) {
  struct Case {
    // Each target stands 60 px from the throw, straight along the facing, so the bottle's path
    // leads over or into it.
    double facing, dx, dy;
    const char* target;
    bool shatters;
  } const kCases[] = {{0, 60, 0, "obj_enemy", false}, {180, -60, 0, "obj_enemy", false},
                      {90, 0, -60, "obj_enemy", true},  {270, 0, 60, "obj_enemy_base", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << " " << c.target);
    Enemy(400 + c.dx, 300 + c.dy, c.target);
    const int32_t bottle = Throw(c.facing, 0);
    double lastX = 0, lastY = 0;
    const int ends = FramesToEnd(bottle, 100, &lastX, &lastY);
    if (c.shatters) {
      // The slowing alone took at least 36 frames in the straight throws above, so an end before
      // 30 comes from the target.
      EXPECT_LT(ends, 30);
      EXPECT_LT(std::hypot(lastX - 400 - c.dx, lastY - 300 - c.dy), 30);  // on the target
    } else {
      EXPECT_GE(ends, 45);  // where it would have come down anyway (see above for the step after)
      EXPECT_LE(ends, 46);
    }
    Clear();
  }
}

TEST_F(SnipeAttacksTest, AShatteredBottleSpreadsThirtyTwoFiresOnlyTheLastAtDoubleSize) {
  const int32_t bottle = Throw(0);
  // Moving the bottle after the throw shows that the fires start where it is destroyed, not where
  // it was thrown.
  game.SetInstanceVar(bottle, "x", 500.0);
  // Here the Destroy event does run, and it makes the fires. No frame follows, so they are seen at
  // their birth spot and size.
  game.Call("instance_destroy", {double(bottle)});
  const std::vector<int32_t> fires = game.Instances("obj_molitov_fire");
  ASSERT_EQ(fires.size(), 32u);
  for (size_t n = 0; n < fires.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(X(fires[n]), 500);
    EXPECT_EQ(Y(fires[n]), 300);
    const double speed = Var(fires[n], "speed");
    EXPECT_TRUE(speed == 1 || speed == 2 || speed == 3) << speed;
    const double direction = Var(fires[n], "direction");
    EXPECT_NEAR(direction, std::round(direction), 1e-4);
    // This relies on the list ending with the fire made last; that one has scale 2, seven times
    // the 2/7 of the others.
    const bool last = n + 1 == fires.size();
    EXPECT_NEAR(Var(fires[n], "image_xscale"), last ? 2 : 2.0 / 7, 1e-6);
  }
  Clear();
}

}  // namespace
