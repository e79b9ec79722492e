// What the players' guards do to enemy projectiles, through the driver: which projectile each
// guard sends back as which player shot (its look, life, damage, speed and the turn of more than
// 160 and less than 200 degrees), which ones it only turns or stops, that the guard shield nearest
// the projectile decides, that one projectile makes at most one shot a step, and how grenades
// and orbs held inside a guard turn and speed up. The L.E.O.'s missile, which guards turn back
// too, is beside them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/enemy_room_fixture.h"

namespace {

constexpr double kX = 400, kY = 300;

class DeflectionTest : public EnemyRoomTest {
 protected:
  void ClearAll() {
    Clear({"obj_arrow", "obj_enemy_bullet", "obj_enemy_lazer", "obj_cannonball", "obj_grenade", "obj_cannoneer_orb",
           "obj_spike", "obj_enemyMissle", "obj_bullet", "obj_big_bullet", "obj_explosion", "obj_player_explosion",
           "obj_proj_disperse", "obj_boomerang_shield", "obj_boomerang_shieldInstant", "obj_boomerang_shield_hitbox",
           "obj_counterold", "obj_sward_hitbox", "obj_playershield", "obj_arrow_stuck", "obj_plasmaring"});
  }
  bool Is(const char* a, const char* b) { return std::string(a) == b; }
  // A guard at (x, y) that keeps its box for the test: the boomerang shields at their full size,
  // the old counter and the instant shield (no look of their own yet) with a box to touch, a sword
  // swing that stays live and a player's cannonball that stays put.
  int32_t Guard(const char* object, bool deflects = false, double x = kX, double y = kY, double scale = 1) {
    const int32_t g = game.Create(object, x, y);
    if (Is(object, "obj_boomerang_shieldInstant")) game.SetInstanceVar(g, "sprite_index", double(Sprite("spr_567")));
    if (Is(object, "obj_counterold")) game.SetInstanceVar(g, "sprite_index", double(Sprite("spr_580")));
    if (Is(object, "obj_sward_hitbox")) game.SetInstanceVar(g, "life", 100.0);
    if (Is(object, "obj_playershield")) game.SetInstanceVar(g, "deflects", GameValue::Bool(deflects));
    if (!Is(object, "obj_sward_hitbox") && !Is(object, "obj_playershield")) {
      game.SetInstanceVar(g, "image_xscale", 3.0 * scale);
      game.SetInstanceVar(g, "image_yscale", 3.0 * scale);
    } else if (scale != 1) {
      game.SetInstanceVar(g, "image_xscale", scale);
      game.SetInstanceVar(g, "image_yscale", scale);
    }
    game.SetInstanceVar(g, "speed", 0.0);
    return g;
  }
  // A projectile that reaches (kX, kY) with its first move (unless its Step slows it), flying at 0
  // degrees.
  int32_t Projectile(const char* object, double speed) {
    const int32_t p = game.Create(object, kX - speed, kY);
    if (Is(object, "obj_spike")) game.SetInstanceVar(p, "sprite_index", double(Sprite("spr_530")));
    if (Is(object, "obj_cannonball")) game.SetInstanceVar(p, "collisiontimer", 100.0);  // no bounce of its own
    game.SetInstanceVar(p, "direction", 0.0);
    game.SetInstanceVar(p, "speed", speed);
    return p;
  }
  size_t N(const char* object) { return game.Instances(object).size(); }
};

// ---- sent back as player shots ----------------------------------------------------------------------

TEST_F(DeflectionTest, GuardsSendProjectilesBackAsPlayerShotsOfTheirOwnKind) {
  enum Look { kArrowLook, kCopied, kBallsOwn };
  struct Case {
    const char* projectile;
    const char* guard;
    const char* shot;
    double damage, life;
    Look look;
    double speedKept;  // what the projectile's own Step leaves of its speed before the touch
    size_t fragments;  // a beam segment breaks up as it goes
  } const kCases[] = {
      {"obj_arrow", "obj_boomerang_shield", "obj_bullet", 50, 180, kArrowLook, 1, 0},  // 10 x its 5
      {"obj_arrow", "obj_boomerang_shieldInstant", "obj_bullet", 50, 180, kArrowLook, 1, 0},
      {"obj_arrow", "obj_sward_hitbox", "obj_bullet", 100, 180, kArrowLook, 1, 0},
      {"obj_arrow", "obj_playershield", "obj_bullet", 1, 180, kArrowLook, 1, 0},  // the bullet's own
      {"obj_enemy_bullet", "obj_boomerang_shield", "obj_bullet", 50, 180, kCopied, 1, 0},
      {"obj_enemy_bullet", "obj_boomerang_shieldInstant", "obj_bullet", 50, 180, kCopied, 1, 0},
      {"obj_enemy_bullet", "obj_counterold", "obj_bullet", 50, 180, kCopied, 1, 0},
      {"obj_enemy_bullet", "obj_sward_hitbox", "obj_bullet", 80, 180, kCopied, 1, 0},  // 20 x its 4
      {"obj_enemy_bullet", "obj_playershield", "obj_bullet", 50, 180, kCopied, 1, 0},
      {"obj_enemy_lazer", "obj_boomerang_shield", "obj_bullet", 50, 180, kCopied, 1, 4},
      {"obj_enemy_lazer", "obj_counterold", "obj_bullet", 50, 180, kCopied, 1, 4},
      {"obj_enemy_lazer", "obj_sward_hitbox", "obj_bullet", 50, 180, kCopied, 1, 4},
      {"obj_enemy_lazer", "obj_playershield", "obj_bullet", 50, 180, kCopied, 1, 4},
      {"obj_cannonball", "obj_boomerang_shield", "obj_big_bullet", 3, 600, kBallsOwn, 29.0 / 30, 0},
      {"obj_cannonball", "obj_boomerang_shieldInstant", "obj_big_bullet", 3, 600, kBallsOwn, 29.0 / 30, 0},
      {"obj_cannonball", "obj_big_bullet", "obj_big_bullet", 3, 600, kBallsOwn, 29.0 / 30, 0},
      {"obj_cannonball", "obj_sward_hitbox", "obj_big_bullet", 60, 600, kBallsOwn, 29.0 / 30, 0},
      {"obj_cannonball", "obj_playershield", "obj_big_bullet", 3, 600, kBallsOwn, 29.0 / 30, 0},
  };
  // What a player's cannonball looks like by its own Create.
  const int32_t model = game.Create("obj_big_bullet", 50, 50);
  const double ballSprite = Var(model, "sprite_index"), ballScale = Var(model, "image_xscale");
  Clear({"obj_big_bullet"});
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.projectile << " at " << c.guard);
    const int32_t guard = Guard(c.guard, true);
    const int32_t p = Projectile(c.projectile, 3);
    const double sprite = Var(p, "sprite_index"), scale = Var(p, "image_xscale");
    Step();
    EXPECT_FALSE(Exists(p));
    ASSERT_TRUE(Exists(guard));  // the guard is left as it is
    std::vector<int32_t> shots = game.Instances(c.shot);
    if (Is(c.shot, c.guard)) shots.erase(std::find(shots.begin(), shots.end(), guard));
    ASSERT_EQ(shots.size(), 1u);
    const int32_t s = shots[0];
    EXPECT_NEAR(Var(s, "x"), kX - 3 + 3 * c.speedKept, 1e-4);  // where its move took it
    EXPECT_EQ(Var(s, "y"), kY);
    EXPECT_GT(Var(s, "direction"), 160);
    EXPECT_LT(Var(s, "direction"), 200);
    EXPECT_NEAR(Var(s, "speed"), 3 * c.speedKept, 1e-5);  // speeds are single precision
    EXPECT_EQ(Var(s, "damage"), c.damage);
    EXPECT_EQ(Var(s, "life"), c.life);
    EXPECT_EQ(Var(s, "playerid"), 0);
    const double wantSprite = c.look == kArrowLook ? Sprite("spr_568") : c.look == kCopied ? sprite : ballSprite;
    const double wantScale = c.look == kArrowLook ? 1 : c.look == kCopied ? scale : ballScale;
    EXPECT_EQ(Var(s, "sprite_index"), wantSprite);
    EXPECT_EQ(Var(s, "image_xscale"), wantScale);
    EXPECT_EQ(Var(s, "image_yscale"), wantScale);
    EXPECT_EQ(N("obj_proj_disperse"), c.fragments);
    EXPECT_EQ(N("obj_explosion"), 0u);
    ClearAll();
  }
}

TEST_F(DeflectionTest, TheTurnBackLiesBetween160And200DegreesAroundAHalfTurn) {
  Guard("obj_boomerang_shield", false, kX, kY, 4);
  for (int n = 0; n < 60; ++n) Projectile("obj_enemy_bullet", 2);
  Step();
  const std::vector<int32_t> shots = game.Instances("obj_bullet");
  ASSERT_EQ(shots.size(), 60u);
  double least = 360, most = 0;
  for (int32_t s : shots) {
    least = std::min(least, Var(s, "direction"));
    most = std::max(most, Var(s, "direction"));
  }
  EXPECT_GT(least, 160);
  EXPECT_LT(most, 200);
  EXPECT_LT(least, 178);  // spread both ways
  EXPECT_GT(most, 182);
}

// ---- turned where they are, or stopped --------------------------------------------------------------

TEST_F(DeflectionTest, GuardsTurnGrenadesOrbsAndBlockedCannonballsAndStopTheRest) {
  struct Case {
    const char* projectile;
    const char* guard;
    bool deflects;
    // What stays: the projectile turned by least..most degrees with its flag, fuse, damage and
    // speed (a negative value is not checked). least 0: the projectile is gone.
    double least, most;
    bool reflected;
    double life, damage, speed;
    size_t explosions, fragments;
  } const kCases[] = {
      // A grenade slowed by its own Step to 5.6: deflected once with half a fuse (30) more, or
      // bounced back at half speed by a shield that blocks.
      {"obj_grenade", "obj_boomerang_shield", true, 160, 200, true, 89, 20, 15.6, 0, 0},
      {"obj_grenade", "obj_boomerang_shieldInstant", true, 160, 200, true, 89, 20, 15.6, 0, 0},
      {"obj_grenade", "obj_sward_hitbox", true, 160, 200, true, 89, 100, 15.6, 0, 0},
      {"obj_grenade", "obj_playershield", true, 160, 200, true, 89, 1, 5.6, 0, 0},
      {"obj_grenade", "obj_playershield", false, 170, 190, false, 89, 1, 2.8, 0, 0},
      // An orb turns but stays unreflected; a blocked cannonball stays the enemies'.
      {"obj_cannoneer_orb", "obj_boomerang_shield", true, 160, 200, false, -1, -1, -1, 0, 0},
      {"obj_cannonball", "obj_playershield", false, 160, 200, false, -1, -1, -1, 0, 0},
      // The L.E.O.'s missile turns back once and hunts enemies from then on.
      {"obj_enemyMissle", "obj_playershield", true, 160, 200, true, -1, -1, -1, 0, 0},
      {"obj_enemyMissle", "obj_sward_hitbox", true, 160, 200, true, -1, -1, -1, 0, 0},
      // Stopped: a bullet bursts, an arrow just goes, a beam segment breaks up, a spike is ended.
      {"obj_enemy_bullet", "obj_playershield", false, 0, 0, false, -1, -1, -1, 1, 0},
      {"obj_arrow", "obj_playershield", false, 0, 0, false, -1, -1, -1, 0, 0},
      {"obj_enemy_lazer", "obj_playershield", false, 0, 0, false, -1, -1, -1, 0, 4},
      {"obj_spike", "obj_boomerang_shield", true, 0, 0, false, -1, -1, -1, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.projectile << " at " << c.guard << (c.deflects ? "" : " (blocking)"));
    const int32_t guard = Guard(c.guard, c.deflects);
    const int32_t p = Projectile(c.projectile, Is(c.projectile, "obj_grenade") ? 6 : 3);
    Step();
    EXPECT_TRUE(Exists(guard));
    EXPECT_EQ(N("obj_bullet") + N("obj_big_bullet"), 0u);  // no player shot
    EXPECT_EQ(N("obj_explosion"), c.explosions);
    EXPECT_EQ(N("obj_proj_disperse"), c.fragments);
    EXPECT_EQ(N("obj_arrow_stuck"), 0u);
    EXPECT_EQ(Exists(p), c.least > 0);
    if (!Exists(p)) {
      ClearAll();
      continue;
    }
    EXPECT_GT(Var(p, "direction"), c.least);
    EXPECT_LT(Var(p, "direction"), c.most);
    EXPECT_EQ(game.InstanceVar(p, "f").AsReal() != 0, c.reflected);
    if (c.life >= 0) { EXPECT_EQ(Var(p, "life"), c.life); }
    if (c.damage >= 0) { EXPECT_EQ(Var(p, "damage"), c.damage); }
    if (c.speed >= 0) { EXPECT_NEAR(Var(p, "speed"), c.speed, 1e-5); }
    ClearAll();
  }
}

// ---- which guard decides, and how often ---------------------------------------------------------------

TEST_F(DeflectionTest, TheGuardShieldNearestTheProjectileDecidesEvenWhenItDoesNotTouchIt) {
  struct Case {
    bool touchedDeflects, nearerDeflects;
    size_t shots, explosions;
  } const kCases[] = {{true, false, 0, 1}, {false, true, 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "touched " << c.touchedDeflects << ", nearer " << c.nearerDeflects);
    // A large shield 40 px off that the bullet touches, and a small one 20 px off that it does not.
    const int32_t touched = Guard("obj_playershield", c.touchedDeflects, kX + 40, kY, 2);
    const int32_t nearer = Guard("obj_playershield", c.nearerDeflects, kX, kY + 20, 0.2);
    const int32_t b = Projectile("obj_enemy_bullet", 3);
    EXPECT_FALSE(game.CallAs(b, "place_meeting", {kX, kY, double(nearer)}).AsReal() != 0);
    EXPECT_TRUE(game.CallAs(b, "place_meeting", {kX, kY, double(touched)}).AsReal() != 0);
    Step();
    EXPECT_FALSE(Exists(b));
    EXPECT_EQ(N("obj_bullet"), c.shots);
    EXPECT_EQ(N("obj_explosion"), c.explosions);
    ClearAll();
  }
}

TEST_F(DeflectionTest, AProjectileTouchingTwoGuardsMakesOneShot) {
  struct Case {
    const char* projectile;
    const char* first;
    const char* second;
    const char* shot;
  } const kCases[] = {
      // These members do not ask whether the projectile was turned already.
      {"obj_arrow", "obj_sward_hitbox", "obj_sward_hitbox", "obj_bullet"},
      {"obj_cannonball", "obj_boomerang_shield", "obj_boomerang_shield", "obj_big_bullet"},
      {"obj_cannonball", "obj_boomerang_shield", "obj_sward_hitbox", "obj_big_bullet"},
      {"obj_enemy_bullet", "obj_playershield", "obj_counterold", "obj_bullet"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.projectile << " at " << c.first << " and " << c.second);
    Guard(c.first, true, kX - 2);
    Guard(c.second, true, kX + 2);
    Projectile(c.projectile, 3);
    Step();
    EXPECT_EQ(N(c.shot), 1u);
    EXPECT_EQ(N(c.projectile), 0u);
    ClearAll();
  }
}

TEST_F(DeflectionTest, AGrenadeHeldInABoomerangShieldTurnsOnceButSpeedsUpOnEveryStep) {
  Guard("obj_boomerang_shield", false, kX, kY, 10);
  const int32_t g = Projectile("obj_grenade", 6);
  Step();
  const double turned = Var(g, "direction");
  EXPECT_GT(turned, 160);
  EXPECT_LT(turned, 200);
  EXPECT_NEAR(Var(g, "speed"), 15.6, 1e-5);
  // Its own Step holds it at its top speed of 10 before each new push of 10, and caps the fuse.
  const double lives[] = {59, 58};
  for (const double life : lives) {
    Step();
    EXPECT_EQ(Var(g, "direction"), turned);
    EXPECT_EQ(Var(g, "speed"), 20);
    EXPECT_EQ(Var(g, "damage"), 20);
    EXPECT_EQ(Var(g, "life"), life);
  }
}

TEST_F(DeflectionTest, AnOrbInsideABoomerangShieldTurnsOnEveryStep) {
  Guard("obj_boomerang_shield", false, kX, kY, 4);
  const int32_t orb = Projectile("obj_cannoneer_orb", 0);
  double before = Var(orb, "direction");
  for (int n = 0; n < 3; ++n) {
    Step();
    const double turn = std::fmod(Var(orb, "direction") - before + 360, 360);
    EXPECT_GT(turn, 160);
    EXPECT_LT(turn, 200);
    EXPECT_FALSE(game.InstanceVar(orb, "f").AsReal() != 0);
    before = Var(orb, "direction");
  }
}

}  // namespace
