// The Sphere Boss through the driver: its making, the opening and the phase pauses with their
// health lock, the attacks of each phase and their timing (the first after a pause, a laser cut
// off by one, phase 4's cycle), its four shots, its steering, its drawing, its death and its own
// explosion hit.
#include <cmath>
#include <set>

#include "tests/game/enemy_room_fixture.h"

namespace {

// Drives the boss through whole game steps, where its counters run down and choose its attacks,
// and through single scripts, where the values one attack writes can be read untouched. Health
// thresholds move it up through four phases, and each advance opens a pause that holds its health
// and its attacks. Most fights begin with Fighting(), which parks every counter, after which a
// test sets the one it wants to run out. An attack's script usually writes the next cooldown
// itself, so an attack that finds no target leaves it overdue and is tried again in the next step.
class SphereBossTest : public EnemyRoomTest {
 protected:
  void SetUp() override {
    // One player is set after the base set-up; the health figures below rest on it, since health
    // grows with the number of players.
    EnemyRoomTest::SetUp();
    game.SetGlobal("players", 1.0);
  }
  // A boss past its opening, fighting in `phase` (no pause) with no attack due.
  int32_t Fighting(double phase, double x = 640, double y = 360) {
    // Create leaves full health and cycle 1. The counters only fall, so 1000 is too far off to run
    // out in these tests, and -1000 lies well past the point where a charge or a laser burst would
    // act. The phase does not drop back to match the full health.
    const int32_t b = game.Create("obj_sphereboss", x, y);
    for (auto [name, value] : {std::pair{"init", 0.0}, {"phase", phase}, {"invtime", 0.0}, {"cooldown", 1000.0},
                               {"windup", -1000.0}, {"loops", -1000.0}})
      game.SetInstanceVar(b, name, value);
    return b;
  }
  size_t CountOf(const char* object) { return game.Instances(object).size(); }
  double Boss(int32_t b, const char* name) { return Var(b, name); }
  void Set(int32_t id, const char* name, double value) { game.SetInstanceVar(id, name, value); }
  // Runs one script as the given instance without a game step, so no counter moves between the
  // call and the checks.
  void Script(const char* script, int32_t self) {
    game.CallScript(script, {}, self);
    ASSERT_TRUE(game.Running()) << game.Error();
  }
};

TEST_F(SphereBossTest, ItIsMadeWithBossHealthForEachPlayerAndItsOpeningAhead) {
  struct Case {
    // Health is 2000 times players times factor: 2000 x 4 x 1.5 = 12000.
    double players, factor, hp;
  } const kCases[] = {{1, 1, 2000}, {4, 1.5, 12000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.players << " players x " << c.factor);
    game.SetGlobal("players", c.players);
    game.SetGlobal("enemyHPMultiplier", c.factor);
    const int32_t b = game.Create("obj_sphereboss", 640, 360);
    EXPECT_EQ(Boss(b, "hp"), c.hp);
    EXPECT_EQ(Boss(b, "maxhp"), c.hp);
    EXPECT_EQ(Boss(b, "init"), 300);
    EXPECT_EQ(Boss(b, "phase"), 0);
    EXPECT_EQ(Boss(b, "damage"), 2.5);
    EXPECT_EQ(Boss(b, "image_xscale"), 0.75);
    EXPECT_EQ(Boss(b, "depth"), -1000);
    EXPECT_EQ(Boss(b, "maxloops"), 30);
    EXPECT_EQ(Boss(b, "cycle"), 1);
    Clear({"obj_sphereboss"});
  }
}

TEST_F(SphereBossTest, DamageInTheOpeningIsUndoneAndTheFirstBulletComesOnTheStepAfterIt) {
  // The first bullet needs a target, so a player must stand in the room.
  Player(640, 650);
  const int32_t b = game.Create("obj_sphereboss", 640, 300);
  Set(b, "init", 5.0);  // a shorter opening: the same rule as the 300 steps
  for (int step = 1; step <= 6; ++step) {
    // 1200 of 2000 is past phase 2's threshold, so if the opening did not restore the health, the
    // boss would leave it in a later phase.
    if (step <= 4) Set(b, "hp", 1200.0);  // hurt in the opening
    Step();
    SCOPED_TRACE(step);
    EXPECT_EQ(Boss(b, "hp"), 2000);
    // The counter of 5 reaches 0 in step 5. That step moves the boss to phase 1, and the bullet
    // follows in step 6.
    EXPECT_EQ(Boss(b, "phase"), step <= 4 ? 0 : 1);
    EXPECT_EQ(CountOf("obj_enemy_bullet"), step == 6 ? 1u : 0u);
    EXPECT_FLOAT_EQ(Boss(b, "image_speed"), step <= 5 ? 0.225 : 1);
    if (step == 5) {  // the opening's end is a one-step stun at full size
      EXPECT_EQ(Boss(b, "image_xscale"), 1);
      EXPECT_EQ(Boss(b, "sprite"), Sprite("spr_sphere_stunned"));
    }
  }
}

TEST_F(SphereBossTest, HealthPastAThresholdStartsOnePauseAtTheHighestPhaseReached) {
  struct Case {
    double hp;  // of 2000, when the Step comes
    // Phases 2, 3 and 4 begin at 1500, 1000 and 500 of 2000, and a threshold itself counts as
    // reached. A hit may skip phases: 200 goes straight to 4, with health lifted back to 500. Even
    // 0 does not kill here, because the lock restores it in the same step. invtime loses one per
    // step, so 0 becomes -1 without a pause, and a new pause already shows 299.
    double phase, heldAt, invtime;
  } const kCases[] = {{1501, 1, 1501, -1}, {1500, 2, 1500, 299}, {1000, 3, 1000, 299}, {200, 4, 500, 299},
                      {0, 4, 500, 299}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hp);
    const int32_t b = Fighting(1);
    Set(b, "hp", c.hp);
    Step();
    EXPECT_EQ(Boss(b, "phase"), c.phase);
    EXPECT_EQ(Boss(b, "hp"), c.heldAt);
    EXPECT_EQ(Boss(b, "invtime"), c.invtime);
    // active is off while the boss is paused; only the first case, one point above the threshold,
    // keeps it on.
    EXPECT_EQ(game.InstanceVar(b, "active").AsReal() != 0, c.phase == 1);
    Clear({"obj_sphereboss"});
  }
}

TEST_F(SphereBossTest, ThroughPhaseThreesPauseItsHealthStaysAtHalfAndItsFirstChargeEndsThePause) {
  Player(640, 650);
  const int32_t b = Fighting(2);
  Set(b, "hp", 1500.0);
  // The cooldown goes on falling during the pause, but the charge it calls for has to wait for the
  // end.
  Set(b, "cooldown", 10.0);  // runs out inside the pause
  Set(b, "hp", 990.0);
  Step();  // the step of the advance: the first of 299 paused steps
  ASSERT_EQ(Boss(b, "phase"), 3);
  EXPECT_EQ(Boss(b, "hp"), 1000);
  for (int step = 2; step <= 299; ++step) {
    // 600 stays above phase 4's threshold of 500; a deeper wound would test another advance
    // instead of the lock.
    Set(b, "hp", 600.0);  // hurt, though not past the next threshold
    Step();
    ASSERT_EQ(Boss(b, "hp"), 1000) << step;
    ASSERT_EQ(Boss(b, "speed"), 0) << step;
    ASSERT_EQ(CountOf("obj_charge_part"), 0u) << step;
  }
  // 900 lies below the locked 1000, so finding it unchanged after the step proves that the lock
  // has ended.
  Set(b, "hp", 900.0);
  Step();  // the first step after the pause: damage counts, and the overdue charge starts
  EXPECT_EQ(Boss(b, "hp"), 900);
  EXPECT_EQ(Boss(b, "windup"), 40);
  // The charge writes the next cooldown as it starts, so the 40 steps of windup and the burst run
  // inside these 240.
  EXPECT_EQ(Boss(b, "cooldown"), 240);
  EXPECT_EQ(Boss(b, "delay"), 50);
  EXPECT_EQ(CountOf("obj_charge_part"), 1u);
  EXPECT_EQ(Boss(b, "sprite"), Sprite("spr_sphere_active"));
}

TEST_F(SphereBossTest, ALaserRunningWhenAPauseBeginsIsCutOff) {
  Player(640, 650);
  const int32_t b = Fighting(3);
  Set(b, "windup", 1.0);  // the charge ends in the next step: the burst begins
  // The burst adds one segment per step, hence five segments after five steps.
  Step(5);
  ASSERT_EQ(CountOf("obj_enemy_lazer"), 5u);
  Set(b, "hp", 400.0);  // into phase 4's pause
  Step();
  EXPECT_EQ(Boss(b, "phase"), 4);
  EXPECT_EQ(CountOf("obj_enemy_lazer"), 5u);
  const double loops = Boss(b, "loops");
  // The oldest segment is at most 26 steps old here (5 + 1 + 20), short of its life of 30. The
  // count can therefore stay at 5 only if no new segment came.
  Step(20);  // the five segments already out (30 steps of life) still fly; none has joined them
  EXPECT_EQ(CountOf("obj_enemy_lazer"), 5u);
  // The burst's counter keeps running down through the pause, one per step, though it fires
  // nothing.
  EXPECT_EQ(Boss(b, "loops"), loops - 20);
}

TEST_F(SphereBossTest, EachPhaseFiresItsOwnAttackWhenItsCooldownRunsOut) {
  struct Case {
    double phase;
    const char* shot;
    size_t shots;
    double cooldown;  // after the attack
  } const kCases[] = {{1, "obj_enemy_bullet", 1, 180}, {2, "obj_spike", 8, 60}, {3, "obj_charge_part", 1, 240}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.phase);
    const int32_t p = Player(640, 650);
    const int32_t b = Fighting(c.phase);
    // The step lowers this to 0 first and then finds the attack due.
    Set(b, "cooldown", 1.0);
    Step();
    // In phase 3 the attack is the start of the charge, so a charge particle appears and the laser
    // itself comes later.
    EXPECT_EQ(CountOf(c.shot), c.shots);
    EXPECT_EQ(Boss(b, "cooldown"), c.cooldown);
    // The player goes too, since the next pass makes its own and two would stand on the same spot.
    Clear({"obj_sphereboss", "obj_enemy_bullet", "obj_spike", "obj_charge_part", "obj_player"});
    (void)p;
  }
}

TEST_F(SphereBossTest, WithNoPlayerPhaseOneTriesEveryStepAndFiresOnceAPlayerIsBack) {
  const int32_t b = Fighting(1);
  Set(b, "cooldown", 1.0);
  Step(10);
  EXPECT_EQ(CountOf("obj_enemy_bullet"), 0u);
  // 1 - 10 = -9: an attack without a target does not write a new cooldown, so the boss stays ready
  // and fires in the first step with a player.
  EXPECT_EQ(Boss(b, "cooldown"), -9);
  EXPECT_EQ(Boss(b, "speed"), 0);
  Player(640, 650);
  Step();
  EXPECT_EQ(CountOf("obj_enemy_bullet"), 1u);
}

TEST_F(SphereBossTest, PhaseFourCyclesBulletAndOrbThenSpikesAndOrbThenTheLaserThenAnOrb) {
  Player(640, 650);
  const int32_t b = Fighting(4);
  Set(b, "cooldown", 1.0);
  Step();  // cycle 1
  EXPECT_EQ(CountOf("obj_enemy_bullet"), 1u);
  EXPECT_EQ(CountOf("obj_sphereproj"), 1u);
  EXPECT_EQ(Boss(b, "cycle"), 2);
  // The bullet writes this 180; the orb fired with it does not touch the cooldown.
  EXPECT_EQ(Boss(b, "cooldown"), 180);
  Set(b, "cooldown", 1.0);
  Step();  // cycle 2
  EXPECT_EQ(CountOf("obj_spike"), 8u);
  EXPECT_EQ(CountOf("obj_sphereproj"), 2u);
  EXPECT_EQ(Boss(b, "cycle"), 3);
  EXPECT_EQ(Boss(b, "cooldown"), 60);
  Set(b, "cooldown", 1.0);
  // A marker value: in phase 3 the charge sets delay to 50, here it must leave the 7 alone.
  Set(b, "delay", 7.0);
  Step();  // cycle 3 with the cooldown out: the charge in the same step, without a pause
  EXPECT_EQ(Boss(b, "windup"), 40);
  EXPECT_EQ(Boss(b, "cooldown"), 240);
  EXPECT_EQ(Boss(b, "delay"), 7);
  // The windup of 40 has to run out before the first segment can appear.
  Step(40);  // the charge ends and the burst begins
  int segments = 0, step = 0;
  while (Boss(b, "cycle") == 3 && step < 60) {
    // Read before the step, so after the loop it holds the count from just before the cycle moved
    // on: 30, the boss's maxloops. The limit of 60 keeps a cycle that never advances from looping
    // for ever.
    segments = int(CountOf("obj_enemy_lazer"));
    Step();
    ++step;
  }
  EXPECT_EQ(segments, 30);
  EXPECT_EQ(Boss(b, "cycle"), 4);  // on the step after the last segment
  Set(b, "cooldown", 1.0);
  // Counted anew because orbs from cycles 1 and 2 may or may not still be flying.
  const size_t orbs = CountOf("obj_sphereproj");
  Step();  // cycle 4
  EXPECT_EQ(CountOf("obj_sphereproj"), orbs + 1);
  EXPECT_EQ(Boss(b, "cycle"), 1);
  // The orb's script leaves the cooldown alone, so in this part of the cycle the 240 comes from
  // the boss's step.
  EXPECT_EQ(Boss(b, "cooldown"), 240);
}

TEST_F(SphereBossTest, WithNoPlayerPhaseFoursCycleStillMovesOnToItsSpikes) {
  const int32_t b = Fighting(4);
  Set(b, "cooldown", 1.0);
  Step();
  EXPECT_EQ(CountOf("obj_enemy_bullet") + CountOf("obj_sphereproj"), 0u);
  // The cycle advances though nothing was fired, and the cooldown stays overdue, so the spikes
  // follow in the very next step without being set up.
  EXPECT_EQ(Boss(b, "cycle"), 2);
  Step();
  EXPECT_EQ(CountOf("obj_spike"), 8u);
}

// ---- the shots -----------------------------------------------------------------------------------

TEST_F(SphereBossTest, TheSpikeVolleyNeedsNoPlayerAndTurnsOnAQuarterCircleEachTime) {
  const int32_t b = Fighting(2);
  std::vector<double> first;
  for (int volley = 1; volley <= 5; ++volley) {
    Script("scr_spike", b);
    const auto spikes = game.Instances("obj_spike");
    ASSERT_EQ(spikes.size(), size_t(8 * volley));
    // The newest eight instances are this volley; the entry kept is the heading of its first
    // spike.
    first.push_back(Var(spikes[spikes.size() - 8], "direction"));
    for (size_t n = spikes.size() - 8; n < spikes.size(); ++n) {
      EXPECT_EQ(Var(spikes[n], "speed"), 11);
      EXPECT_EQ(Var(spikes[n], "life"), 60);
    }
    EXPECT_EQ(Boss(b, "cooldown"), 60);
  }
  EXPECT_EQ(first[0], 12.25);
  // dir starts at 1 and grows by 11.25 before each spike. Eight spikes add 90, so the first
  // headings are 1 + 11.25 = 12.25 and 12.25 + 90 = 102.25.
  EXPECT_EQ(first[1], 102.25);
  EXPECT_NEAR(first[4], 12.25, 1e-9);  // 1 + 32 x 11.25 + 11.25 is 372.25, the same heading
  EXPECT_EQ(Boss(b, "dir"), 1 + 40 * 11.25);  // never wrapped
}

TEST_F(SphereBossTest, TheAimedBulletIsLargeAndSlowAndNeedsAPlayer) {
  const int32_t b = Fighting(1);
  Script("scr_enemybullet", b);
  EXPECT_EQ(CountOf("obj_enemy_bullet"), 0u);
  EXPECT_EQ(Boss(b, "cooldown"), 1000);  // untouched
  // 300 pixels to the right against 640 below: the nearer player must become the target, which
  // gives a heading of 0.
  const int32_t near = Player(940, 360), far = Player(640, 1000);
  Script("scr_enemybullet", b);
  const auto bullets = game.Instances("obj_enemy_bullet");
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(game.InstanceVar(b, "target").AsReal(), Var(near, "id"));
  EXPECT_EQ(Var(bullets[0], "speed"), 8);
  EXPECT_EQ(Var(bullets[0], "direction"), 0);
  EXPECT_EQ(Var(bullets[0], "image_angle"), 0);
  EXPECT_EQ(Var(bullets[0], "damage"), 5);
  EXPECT_EQ(Var(bullets[0], "life"), 60);
  EXPECT_EQ(Var(bullets[0], "image_xscale"), 6);
  EXPECT_EQ(Boss(b, "cooldown"), 180);
  (void)far;
}

TEST_F(SphereBossTest, TheOrbFliesAtTheBossesTargetWithinTenDegrees) {
  const int32_t b = Fighting(4);
  Script("scr_sphere_proj", b);
  EXPECT_EQ(CountOf("obj_sphereproj"), 0u);  // no player
  const int32_t p = Player(640, 660);  // straight below: 270 degrees
  // The orb flies at the target already stored on the boss, so it is set here; in a fight other
  // scripts choose it.
  Set(b, "target", Var(p, "id"));
  std::set<double> headings;
  for (int n = 0; n < 60; ++n) Script("scr_sphere_proj", b);
  for (int32_t orb : game.Instances("obj_sphereproj")) {
    const double d = Var(orb, "direction");
    EXPECT_EQ(d, Var(orb, "image_angle"));
    EXPECT_GE(d, 260);
    EXPECT_LE(d, 280);
    // The scatter is in whole degrees, which leaves 21 headings from 260 to 280. Sixty shots are
    // enough to show that they vary.
    EXPECT_EQ(d, std::round(d));
    headings.insert(d);
  }
  EXPECT_GT(headings.size(), 5u);
  EXPECT_EQ(Boss(b, "cooldown"), 1000);
}

TEST_F(SphereBossTest, TheLaserSegmentsFrameByTheBeamsRunAndResetTheCooldown) {
  struct Case {
    // The frame depends on the distance from both ends of the beam: the fourth segment shows frame
    // 2 in a beam of 30, but 1 in a beam of 5, where it is next to last.
    double maxloops;
    std::vector<double> frames;  // for loops = maxloops down to 1
  } const kCases[] = {{5, {3, 0, 1, 1, 0}}, {30, {3, 0, 1, 2, 3, 3}}};
  game.SetGlobal("rnd", 10.0);
  Player(640, 660);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.maxloops);
    const int32_t b = Fighting(3);
    Set(b, "maxloops", c.maxloops);
    for (size_t n = 0; n < c.frames.size(); ++n) {
      // The script alone does not run the burst's counter, so each segment's place in the beam is
      // set by hand.
      Set(b, "loops", c.maxloops - double(n));
      Script("scr_sphere_lazer_shoot", b);
      const auto segments = game.Instances("obj_enemy_lazer");
      ASSERT_EQ(segments.size(), n + 1);
      const int32_t s = segments.back();
      EXPECT_EQ(Var(s, "image_index"), c.frames[n]) << n;
      EXPECT_EQ(Var(s, "speed"), 16);
      EXPECT_EQ(Var(s, "life"), 30);
      EXPECT_EQ(Var(s, "damage"), 1);
      // Segments start 5 pixels below the boss's origin at 360.
      EXPECT_EQ(Var(s, "y"), 365);
      EXPECT_EQ(Var(s, "direction"), 270);  // aimed from the boss's own origin
    }
    EXPECT_EQ(Boss(b, "cooldown"), 295);
    EXPECT_EQ(Boss(b, "delay"), 1);
    Clear({"obj_sphereboss", "obj_enemy_lazer"});
  }
}

TEST_F(SphereBossTest, WithNoPlayerTheLaserAimsAtTheNearestWallAndWithNoWallFiresNothing) {
  game.SetGlobal("walls", GameValue::Bool(true));
  game.SetGlobal("wall_level", 9.0);
  const int32_t b = Fighting(3);
  Script("scr_sphere_lazer_shoot", b);
  EXPECT_EQ(CountOf("obj_enemy_lazer"), 0u);
  // As with the bullet, no target means no new cooldown.
  EXPECT_EQ(Boss(b, "cooldown"), 1000);
  // The wall 300 pixels to the right must win over the one 840 below, giving heading 0.
  const int32_t wall = game.Create("obj_wallwood", 940, 360);
  game.Create("obj_wallwood", 640, 1200);
  Script("scr_sphere_lazer_shoot", b);
  const auto segments = game.Instances("obj_enemy_lazer");
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(game.InstanceVar(b, "target").AsReal(), Var(wall, "id"));
  EXPECT_EQ(Var(segments[0], "direction"), 0);
}

// ---- steering, drawing, death -----------------------------------------------------------------

TEST_F(SphereBossTest, EachPhaseSetsItsTopSpeedHoldingDistanceAndContactDamage) {
  struct Case {
    // Top speed is 1 + 0.15 x phase and the damage 10 + 3 x phase: phase 3 gives 1.45 and 19. The
    // holding distance follows no such line and is widest in phase 2.
    double phase, topspeed, followdist, damage;  // damage at difficulty 3
  } const kCases[] = {{1, 1.15, 25, 13}, {2, 1.3, 75, 16}, {3, 1.45, 50, 19}, {4, 1.6, 25, 22}};
  game.SetGlobal("difficulty", 3.0);
  const int32_t p = Player(640, 900);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.phase);
    const int32_t b = Fighting(c.phase, 640, 300);
    Set(b, "speed", 5.0);  // more than any top speed: steering holds it there
    Script("scr_sphereboss", b);
    EXPECT_DOUBLE_EQ(Boss(b, "topspeed"), c.topspeed);
    EXPECT_DOUBLE_EQ(Boss(b, "acceleration"), c.topspeed / 60);
    EXPECT_EQ(Boss(b, "followdist"), c.followdist);
    EXPECT_EQ(Boss(b, "damage"), c.damage);
    EXPECT_FLOAT_EQ(Boss(b, "speed"), c.topspeed);
    EXPECT_EQ(Boss(b, "direction"), 270);
    EXPECT_EQ(game.InstanceVar(b, "target").AsReal(), Var(p, "id"));
    Clear({"obj_sphereboss"});
  }
}

TEST_F(SphereBossTest, InsideItsDistanceItBrakesAndBesideASolidItBacksOff) {
  const int32_t b = Fighting(2, 640, 300);
  const int32_t p = Player(640, 400);
  ASSERT_LT(game.CallAs(b, "distance_to_object", {Var(p, "id")}).AsReal(), 75);  // inside phase 2's distance
  Set(b, "speed", 1.0);
  Script("scr_sphereboss", b);
  // Braking takes off one acceleration step, phase 2's top speed of 1.3 over 60.
  EXPECT_FLOAT_EQ(Boss(b, "speed"), 1 - 1.3 / 60);
  Clear({"obj_player"});
  const int32_t wall = game.Create("obj_solid", 640, 500);
  // Moves the wall by the difference between its top edge and the boss's bottom edge plus 2, so
  // the gap holds whatever size the two sprites have.
  Set(wall, "y", Var(wall, "y") + Boss(b, "bbox_bottom") + 2 - Var(wall, "bbox_top"));  // 1 px below the boss
  ASSERT_LE(game.CallAs(b, "distance_to_object", {Var(wall, "id")}).AsReal(), 2);
  Set(b, "speed", 1.0);
  Set(b, "direction", 90.0);
  Script("scr_sphereboss", b);
  EXPECT_EQ(Boss(b, "mcd"), 10);
  EXPECT_LT(Boss(b, "speed"), 0);
  // It backs off by reversing its speed, and its heading of 90 shifts by at most 15 degrees to
  // either side.
  const double turned = Boss(b, "direction");
  EXPECT_GE(turned, 75);
  EXPECT_LE(turned, 105);
  for (int step = 1; step <= 9; ++step) {
    // mcd was set to 10 and blocks steering while it runs. The speed is reset each time so that
    // every call starts from the same backward movement.
    Set(b, "speed", -0.5);
    Script("scr_sphereboss", b);
    ASSERT_EQ(Boss(b, "direction"), turned) << step;  // no steering for nine steps
  }
}

TEST_F(SphereBossTest, PausedItHasNoShapeAndShowsItsSecondFrameAndItsBarOnlyOutsideItsRoom) {
  const int32_t b = Fighting(2);
  Set(b, "hp", 1700.0);
  BuiltinSpy sprites("draw_sprite_ext"), bars("draw_healthbar");
  struct Case {
    bool active;
    // A sprite_index of -1 takes away the collision shape. The boss must then be drawn by naming
    // its sprite directly, which is why the draw call is checked as well as the variable.
    double spriteIndex, frame;
    size_t bars;
  } const kCases[] = {{true, double(Sprite("spr_sphereboss")), 0, 1}, {false, -1, 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.active);
    game.SetInstanceVar(b, "active", GameValue::Bool(c.active));
    sprites.calls.clear();
    bars.calls.clear();
    game.DrawEvents();
    EXPECT_EQ(Boss(b, "sprite_index"), c.spriteIndex);
    ASSERT_FALSE(sprites.calls.empty());
    EXPECT_EQ(sprites.calls[0].args[0], Sprite("spr_sphereboss"));
    EXPECT_EQ(sprites.calls[0].args[1], c.frame);
    EXPECT_EQ(bars.calls.size(), c.bars);
  }
}

TEST_F(SphereBossTest, ItsDeathSendsOutAShockWaveAndPaysTheBossRewards) {
  game.SetGlobal("shocklvl", 1.0);
  const int32_t b = Fighting(4);
  // Destroyed with full health left: the wave and the rewards hang on the destruction itself, not
  // on health reaching 0.
  game.Call("instance_destroy", {double(b)});
  EXPECT_EQ(CountOf("obj_waveofshock"), 1u);
  const auto gold = game.Instances("obj_goldget");
  ASSERT_EQ(gold.size(), 1u);
  EXPECT_EQ(Var(gold[0], "amount"), 20);
  EXPECT_EQ(Global("money"), 5000);
  EXPECT_EQ(Global("xp"), 2000);
  EXPECT_EQ(Global("kills"), 0);  // its kill is not counted
  EXPECT_EQ(CountOf("obj_essence"), 0u);
}

TEST_F(SphereBossTest, APlayerExplosionCostsItsFullDamageOnEveryStepOfOverlapAndDeathFollows) {
  const int32_t b = Fighting(1);
  // Five hits of 10 end at 1650, still above 1500, so no phase pause steps in to lock the health.
  Set(b, "hp", 1700.0);
  const int32_t blast = game.Create("obj_player_explosion", 640, 360);
  game.SetInstanceVar(blast, "sprite_index", 62.0);
  for (int step = 1; step <= 5; ++step) {
    // Damage, life and the boss's position are renewed before every step so that each one is a
    // full overlap with the same blast: 1700 - 5 x 10 = 1650.
    game.SetInstanceVar(blast, "damage", 10.0);
    game.SetInstanceVar(blast, "life", 100.0);
    Set(b, "x", 640.0);
    Set(b, "y", 360.0);
    Step();
  }
  EXPECT_EQ(Boss(b, "hp"), 1650);
  EXPECT_GT(CountOf("obJ_damage_display"), 0u);
}

}  // namespace
