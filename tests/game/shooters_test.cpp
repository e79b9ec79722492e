// The shooters through the driver (the cannoneer, the laser gunner, the alpha bomber and the
// L.E.O.): the rules their AI steps share as a table over the four, the timing and size of each
// kind's burst through the Step, and what each does of its own (the volley's grenades, the fan of
// bullets and its cooldowns, the alpha bomber's rage and its immunity to knockback, the L.E.O.'s
// missiles and speed).
#include <cmath>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

struct Kind {
  const char* object;
  const char* ai;
  double range;     // px: at this distance the unit walks
  double walkStep;  // px a chase step moves it at speed factor 1
  bool wallsFirst;
  const char* shot;         // the object of its shots
  const char* walkSprite;   // shown while walking
  const char* standSprite;  // shown in range while it cannot attack
};
const Kind kKinds[] = {
    {"obj_cannoneer", "scr_cannoneerai", 100, 1, true, "obj_grenade", "spr_536", "spr_535"},
    {"obj_laser_gunner", "scr_laserai", 175, 2, false, "obj_enemy_bullet", "spr_534", "spr_533"},
    {"obj_alpha_bomber", "scr_alpha_bomber_ai", 100, 0.5, true, "obj_grenade", "spr_alpha_bomber_walk",
     "spr_alpha_bomber_stand"},
    {"obj_leo", "scr_leoai", 175, 3, false, "obj_enemyMissle", "spr_83", "spr_83"},
};

class ShooterTest : public RoundLoopTest {
 protected:
  // An empty room at difficulty 1, round 1.
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "difficulty"})
      game.SetGlobal(g, 1.0);
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // Everything the tests place or the shooters leave, removed without its Destroy event.
  void ClearAll() {
    for (const char* object :
         {"obj_cannoneer", "obj_laser_gunner", "obj_alpha_bomber", "obj_leo", "obj_enemy", "obj_player", "obj_wallwood",
          "obj_grenade", "obj_enemy_bullet", "obj_enemyMissle", "obj_explosion", "obj_charge_part"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  double SpriteNamed(const char* name) { return game.Call("asset_get_index", {GameValue::Text(name)}).AsReal(); }
  // An instance given a 32 x 32 box when its object has no sprite of its own.
  int32_t Boxed(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", 62.0);
    return id;
  }
  // An instance of `object` whose box starts `gap` px right of the unit's box (left of it when
  // the gap is negative: its box then ends -gap px before the unit's).
  int32_t AtGap(const char* object, int32_t unit, double gap) {
    const int32_t id = Boxed(object, 900, 300);
    if (gap >= 0) {
      game.SetInstanceVar(id, "x", Var(unit, "bbox_right") + gap + (Var(id, "x") - Var(id, "bbox_left")));
    } else {
      game.SetInstanceVar(id, "x", Var(unit, "bbox_left") + gap - (Var(id, "bbox_right") - Var(id, "x")));
    }
    return id;
  }
  // A player who outlives every blast of the test.
  int32_t Player(int32_t unit, double gap) {
    const int32_t p = AtGap("obj_player", unit, gap);
    game.SetInstanceVar(p, "hp", 1e9);
    game.SetInstanceVar(p, "player_maxhp", 1e9);
    return p;
  }
  size_t Alive(const char* object) { return game.Instances(object).size(); }
  // A unit of the kind, already at the size and facing its Step and AI give it toward a target on
  // its right (the laser gunner is 15 % larger), so that gaps measured now still hold then.
  int32_t Make(const Kind& k, double x = 400, double y = 300) {
    const int32_t u = game.Create(k.object, x, y);
    if (std::string(k.object) == "obj_laser_gunner") {
      game.SetInstanceVar(u, "image_xscale", -Var(u, "dfscale"));
      game.SetInstanceVar(u, "image_yscale", Var(u, "dfscale"));
    }
    return u;
  }
  void Ai(const Kind& k, int32_t unit) { game.CallScript(k.ai, {}, unit); }
};

// How far a heading is turned from a line, in degrees from -180 to 180.
double Turn(double heading, double line) { return std::fmod(heading - line + 540, 360) - 180; }

// The shots a spy on instance creation saw of one object.
int Made(const BuiltinSpy& spy, int32_t object) {
  int n = 0;
  for (const BuiltinSpy::Call& call : spy.calls)
    if (call.args.size() == 4 && call.args[3] == object) ++n;
  return n;
}

TEST_F(ShooterTest, WithNoPlayerAShooterOnlyCountsDownAndItsWindupFiresNothing) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.object);
    const int32_t u = Make(k);
    Boxed("obj_wallwood", 440, 300);  // a wall within reach counts for nothing without a player
    game.SetInstanceVar(u, "windup", 1.0);
    game.SetInstanceVar(u, "cooldown", 10.0);
    game.SetInstanceVar(u, "loops", 0.0);
    Ai(k, u);
    EXPECT_EQ(Var(u, "windup"), 0);
    EXPECT_EQ(Var(u, "cooldown"), 9);
    EXPECT_EQ(Var(u, "loops"), -1);
    // A player now: the windup has passed 0, so no burst comes.
    Player(u, 50);
    Ai(k, u);
    EXPECT_EQ(Var(u, "windup"), -1);
    EXPECT_EQ(Alive(k.shot), 0u);
    EXPECT_EQ(Var(u, "x"), 400);
    ClearAll();
  }
}

TEST_F(ShooterTest, AWindupStartingAtZeroFiresNothingOnTheFirstAiStep) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.object);
    const int32_t u = Make(k);
    Player(u, 50);
    game.SetInstanceVar(u, "windup", 0.0);
    game.SetInstanceVar(u, "cooldown", 5.0);
    Ai(k, u);
    EXPECT_EQ(Var(u, "windup"), -1);
    EXPECT_EQ(Alive(k.shot), 0u);
    EXPECT_EQ(Var(u, "sprite_index"), SpriteNamed(k.standSprite));
    ClearAll();
  }
}

TEST_F(ShooterTest, TheRangeLimitItselfIsOutOfRangeAndTheUnitWalks) {
  for (const Kind& k : kKinds) {
    for (const double gap : {k.range, k.range - 0.1}) {
      SCOPED_TRACE(testing::Message() << k.object << " at " << gap);
      const bool walks = gap >= k.range;
      const int32_t u = Make(k);
      Player(u, gap);
      game.SetInstanceVar(u, "cooldown", 5.0);
      Ai(k, u);
      EXPECT_EQ(Var(u, "x"), walks ? 400 + k.walkStep : 400);
      EXPECT_EQ(Var(u, "sprite_index"), SpriteNamed(walks ? k.walkSprite : k.standSprite));
      EXPECT_EQ(Var(u, "windup"), -1);  // no attack at a cooling unit
      ClearAll();
    }
  }
}

TEST_F(ShooterTest, TheWallBreakersGoForTheNearestWallAndTheOthersOnlyForPlayers) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.object);
    const int32_t u = Make(k);
    game.SetInstanceVar(u, "cooldown", 5.0);
    const int32_t far = Boxed("obj_wallwood", 40, 300);
    const int32_t near = AtGap("obj_wallwood", u, -300);
    const int32_t p = Player(u, k.range + 50);
    game.SetInstanceVar(u, "dir", 2.0);  // already walking left: no step out and back toward a wall
    Ai(k, u);
    EXPECT_EQ(Var(u, "target"), k.wallsFirst ? near : p);
    EXPECT_NE(Var(u, "target"), far);
    EXPECT_EQ(Var(u, "x"), k.wallsFirst ? 400 - k.walkStep : 400 + k.walkStep);
    // No wall left: the nearest player.
    game.Call("instance_destroy", {double(near), GameValue::Bool(false)});
    game.Call("instance_destroy", {double(far), GameValue::Bool(false)});
    Ai(k, u);
    EXPECT_EQ(Var(u, "target"), p);
    ClearAll();
  }
}

// Through the Step, from the AI step that starts an attack in range: the first shot, the shots of
// the burst on consecutive frames, and the pause after it.
TEST_F(ShooterTest, ABurstComesAfterThePauseAndTheWindupWithItsKindsShots) {
  struct Case {
    const Kind& kind;
    int firstShotAt;  // frames after the attack start
    int perFrame, frames;
  } const kCases[] = {{kKinds[0], 33, 3, 1}, {kKinds[1], 63, 15, 1}, {kKinds[2], 33, 1, 30}, {kKinds[3], 53, 1, 12}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind.object);
    const int32_t u = Make(c.kind);
    Player(u, 60);
    game.SetInstanceVar(u, "cooldown", 1.0);
    BuiltinSpy made("instance_create_depth");
    const int32_t shot = ObjectIndex(c.kind.shot);
    Step();
    ASSERT_EQ(Var(u, "windup"), 4);
    int firstAt = 0;
    for (int frame = 1; frame <= 80 && firstAt == 0; ++frame) {
      Step();
      if (Made(made, shot) > 0) firstAt = frame;
    }
    EXPECT_EQ(firstAt, c.firstShotAt);
    EXPECT_EQ(Made(made, shot), c.perFrame);
    Step(c.frames - 1);
    EXPECT_EQ(Made(made, shot), c.perFrame * c.frames);
    Step(20);  // the pause after the burst: nothing more
    EXPECT_EQ(Made(made, shot), c.perFrame * c.frames);
    ClearAll();
  }
}

TEST_F(ShooterTest, TheAttackStartCooldownFollowsTheRound) {
  struct Case {
    double rnd, cooldown;
  } const kCases[] = {{1, 239.5}, {200, 140}, {359, 60.5}, {360, 60}, {500, 60}};
  for (const Kind& k : kKinds) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << k.object << " in round " << c.rnd);
      game.SetGlobal("rnd", c.rnd);
      const int32_t u = Make(k);
      Player(u, 50);
      game.SetInstanceVar(u, "cooldown", 1.0);
      Ai(k, u);
      EXPECT_EQ(Var(u, "cooldown"), c.cooldown);
      EXPECT_EQ(Var(u, "windup"), 4);
      ClearAll();
    }
  }
}

// ---- what each kind does of its own ------------------------------------------------------------------

TEST_F(ShooterTest, ACannoneerVolleyIsThreeGrenadesFromWhereItStands) {
  const int32_t u = game.Create("obj_cannoneer", 400, 300);
  const int32_t p = Player(u, 60);
  game.SetInstanceVar(u, "windup", 1.0);
  Ai(kKinds[0], u);
  const auto grenades = game.Instances("obj_grenade");
  ASSERT_EQ(grenades.size(), 3u);
  EXPECT_EQ(Var(u, "cooldown"), 240);
  EXPECT_EQ(Var(u, "loops"), 1);
  EXPECT_EQ(Var(u, "sprite_index"), SpriteNamed("spr_535"));
  for (int32_t g : grenades) {
    EXPECT_EQ(Var(g, "x"), 400);
    EXPECT_EQ(Var(g, "y"), 300);
    EXPECT_GE(Var(g, "speed"), 12);
    EXPECT_LE(Var(g, "speed"), 16);
    EXPECT_EQ(Var(g, "maxspeed"), Var(g, "speed"));
    EXPECT_GE(Var(g, "life"), 50);
    EXPECT_LE(Var(g, "life"), 70);
    EXPECT_EQ(Var(g, "maxlife"), Var(g, "life"));
  }
  // The last grenade's offset, kept by the cannoneer, aims it along the target's diagonal.
  const double r = Var(u, "randoms");
  const double aim = game.Call("point_direction", {400.0, 300.0, Var(p, "x") + r, Var(p, "y") + r}).AsReal();
  EXPECT_NEAR(Var(grenades.back(), "direction"), aim, 1e-9);
  EXPECT_EQ(Var(grenades.back(), "life"), 60 + Var(u, "lifer"));
  // On the next AI step the volley's trigger reaches 0 and the pause follows.
  Ai(kKinds[0], u);
  EXPECT_EQ(Var(u, "delay"), 30);
  EXPECT_EQ(game.Instances("obj_grenade").size(), 3u);
}

TEST_F(ShooterTest, ALaserBurstIsAFanOfFifteenBulletsWithCooldownsByTheRound) {
  game.SetGlobal("rnd", 100.0);
  const int32_t u = Make(kKinds[1]);
  const int32_t p = Player(u, 100);
  game.SetInstanceVar(u, "cooldown", 1.0);
  Ai(kKinds[1], u);
  EXPECT_EQ(Var(u, "cooldown"), 190);  // the charge
  EXPECT_EQ(Var(u, "delay"), 60);
  game.SetInstanceVar(u, "delay", 0.0);
  game.SetInstanceVar(u, "windup", 1.0);
  Ai(kKinds[1], u);
  const auto bullets = game.Instances("obj_enemy_bullet");
  ASSERT_EQ(bullets.size(), 15u);
  EXPECT_EQ(Var(u, "cooldown"), 250);  // the shot
  EXPECT_EQ(Var(u, "delay"), 1);
  const double line = game.Call("point_direction", {400.0, 300.0, Var(p, "x"), Var(p, "y")}).AsReal();
  for (int32_t b : bullets) {
    EXPECT_EQ(Var(b, "x"), 400);
    EXPECT_EQ(Var(b, "y"), 305);
    EXPECT_EQ(Var(b, "damage"), 1);
    EXPECT_EQ(Var(b, "life"), 20);
    EXPECT_GE(Var(b, "speed"), 12);
    EXPECT_LE(Var(b, "speed"), 16);
    const double off = Turn(Var(b, "direction"), line);
    EXPECT_NEAR(off, std::round(off), 1e-6);
    EXPECT_LE(std::abs(off), 12 + 1e-6);
  }
  // The next AI step: the pause of 60.
  game.SetInstanceVar(u, "delay", 0.0);
  Ai(kKinds[1], u);
  EXPECT_EQ(Var(u, "delay"), 60);
}

TEST_F(ShooterTest, CalledByAnotherEnemyWithoutPlayersTheFanGoesAtTheNearestWall) {
  const int32_t z = game.Create("obj_enemy", 400, 300);
  const int32_t wall = Boxed("obj_wallwood", 400, 100);
  game.CallScript("scr_laser_shoot", {}, z);
  EXPECT_EQ(Var(z, "target"), wall);
  const auto bullets = game.Instances("obj_enemy_bullet");
  ASSERT_EQ(bullets.size(), 15u);
  for (int32_t b : bullets) EXPECT_LE(std::abs(Turn(Var(b, "direction"), 90)), 12 + 1e-6);
  // Neither a player nor a wall, and a target gone: nothing.
  ClearAll();
  const int32_t z2 = game.Create("obj_enemy", 400, 300);
  game.SetInstanceVar(z2, "target", -4.0);
  game.CallScript("scr_laser_shoot", {}, z2);
  EXPECT_EQ(Alive("obj_enemy_bullet"), 0u);
}

TEST_F(ShooterTest, TheAlphaBomberEnragesAtExactlyHalfItsHealthOnceOldEnough) {
  struct Case {
    double spdbuff, hpShare;
    bool enraged;
  } const kCases[] = {{-359, 0.5, true}, {-359, 0.51, false}, {-358, 0.5, false}, {-359, 0.2, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.spdbuff << " at " << c.hpShare);
    const int32_t u = game.Create("obj_alpha_bomber", 400, 300);
    Player(u, 300);
    EXPECT_EQ(Var(u, "maxhp"), 200);
    game.SetInstanceVar(u, "hp", Var(u, "maxhp") * c.hpShare);
    game.SetInstanceVar(u, "spdbuff", c.spdbuff);
    game.SetInstanceVar(u, "cooldown", 50.0);
    Ai(kKinds[2], u);
    EXPECT_EQ(Var(u, "spdbuff"), c.enraged ? 180 : c.spdbuff - 1);
    EXPECT_EQ(Var(u, "image_blend"), c.enraged ? 255 : 16777215);
    EXPECT_EQ(Var(u, "cooldown"), c.enraged ? 39 : 49);
    EXPECT_EQ(Var(u, "delay"), c.enraged ? -4 : 0);
    EXPECT_EQ(Var(u, "x"), 400 + (c.enraged ? 2.5 : 0.5));  // walking, 5 times as fast enraged
    ClearAll();
  }
}

TEST_F(ShooterTest, NoAttackStartsWhileTheAlphaBombersBurstRunsEvenEnraged) {
  const int32_t u = game.Create("obj_alpha_bomber", 400, 300);
  Player(u, 60);
  game.SetInstanceVar(u, "cooldown", -5.0);
  game.SetInstanceVar(u, "loops", 3.0);  // after this step's decrement, 2 grenades to go
  game.SetInstanceVar(u, "spdbuff", 100.0);
  Ai(kKinds[2], u);
  EXPECT_EQ(Var(u, "windup"), -1);
  EXPECT_EQ(Var(u, "sprite_index"), SpriteNamed("spr_alpha_bomber_stand"));
  EXPECT_EQ(Alive("obj_grenade"), 1u);
  EXPECT_EQ(Var(u, "cooldown"), 240);
}

TEST_F(ShooterTest, NoKnockbackEverMovesAnAlphaBomber) {
  const int32_t u = game.Create("obj_alpha_bomber", 400, 300);
  Player(u, 300);
  game.SetInstanceVar(u, "delay", 20.0);
  game.SetInstanceVar(u, "xnb", 6.0);
  game.SetInstanceVar(u, "ynb", -6.0);
  Step(5);
  EXPECT_EQ(Var(u, "x"), 400);
  EXPECT_EQ(Var(u, "y"), 300);
  // A zombie pushed the same way is moved.
  const int32_t z = game.Create("obj_enemy", 400, 600);
  game.SetInstanceVar(z, "delay", 20.0);
  game.SetInstanceVar(z, "xnb", 6.0);
  Step();
  EXPECT_GT(Var(z, "x"), 400);
}

TEST_F(ShooterTest, LeoMissilesFlyWithin90DegreesOfTheLineAndLive240Steps) {
  const int32_t u = game.Create("obj_leo", 400, 300);
  const int32_t p = Player(u, 100);
  const double line = game.Call("point_direction", {400.0, 300.0, Var(p, "x"), Var(p, "y")}).AsReal();
  for (int shot = 0; shot < 200; ++shot) game.CallScript("scr_leo_shoot", {}, u);
  const auto missiles = game.Instances("obj_enemyMissle");
  ASSERT_EQ(missiles.size(), 200u);
  double low = 1000, high = -1000;
  for (int32_t m : missiles) {
    EXPECT_EQ(Var(m, "life"), 240);
    const double off = Turn(Var(m, "direction"), line);
    EXPECT_LE(std::abs(off), 90 + 1e-6);
    low = std::min(low, off), high = std::max(high, off);
    EXPECT_NEAR(Var(m, "speed"), Var(m, "dfSpeed") / 20, 1e-6);  // speeds are single precision
  }
  EXPECT_LT(low, -60);  // the spread reaches far to both sides
  EXPECT_GT(high, 60);
  EXPECT_EQ(Var(u, "cooldown"), 300);
  EXPECT_EQ(Var(u, "delay"), 1);
}

TEST_F(ShooterTest, APlayerLeavingRangeMidVolleyIsStillFiredAtTwelveTimes) {
  const int32_t u = game.Create("obj_leo", 400, 300);
  const int32_t p = Player(u, 100);
  game.SetInstanceVar(u, "windup", 1.0);
  BuiltinSpy made("instance_create_depth");
  const int32_t missile = ObjectIndex("obj_enemyMissle");
  Step();
  ASSERT_EQ(Made(made, missile), 1);
  game.SetInstanceVar(p, "x", Var(p, "x") + 600);  // far out of range
  Step(11);
  EXPECT_EQ(Made(made, missile), 12);
  EXPECT_GT(Var(u, "x"), 400);  // it walks after the player while it fires
  Step(3);
  EXPECT_EQ(Made(made, missile), 12);
}

TEST_F(ShooterTest, TheLeoWalksThreePxAStepWhateverTheSpeedFactor) {
  for (const double factor : {1.0, 0.5, 2.0}) {
    SCOPED_TRACE(factor);
    game.SetGlobal("enemySpeedMultiplier", factor);
    const int32_t u = game.Create("obj_leo", 400, 300);
    EXPECT_EQ(Var(u, "hp"), 300);
    Player(u, 400);
    game.SetInstanceVar(u, "image_xscale", 1.0);
    Step();
    EXPECT_EQ(Var(u, "x"), 403);
    EXPECT_EQ(Var(u, "image_xscale"), -1);  // facing the way it walked
    ClearAll();
  }
}

}  // namespace
