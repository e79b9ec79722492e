// The Sphere Boss's orb and the spikes through the driver: the orb's making and its contact damage,
// its bursts into a ring of 32 spikes (its boss gone, shot down, its life out), the ring's one
// sound, its turn-backs and the deflecting shield, its flashing, swelling and bar; the spike's
// damage by difficulty in flight, its heading, life and contacts.
#include <cmath>
#include <set>

#include "tests/game/enemy_room_fixture.h"

namespace {

// Places orbs, spikes, guards and walls in a room, steps the game and reads their variables back
// to check how contacts, timers and bursts turn out. QuietBoss and Orb set the scene: an orb in
// flight bursts on its next step when no boss exists, so tests that need it to live through a step
// make the boss first. ExpectRing then checks the spikes such a burst leaves. GoogleTest builds a
// new fixture for each test, but the cases of a loop share one room, so the loops that make
// instances end each pass with Clear, or leftovers would upset the next count.
class SphereShotsTest : public EnemyRoomTest {
 protected:
  void SetUp() override {
    EnemyRoomTest::SetUp();
    game.SetGlobal("players", 1.0);
  }
  // A boss far off that keeps its orbs flying, paused so that it fires nothing.
  int32_t QuietBoss() {
    const int32_t b = game.Create("obj_sphereboss", 100, 650);
    game.SetInstanceVar(b, "init", 1e9);
    return b;
  }
  // Direction and speed are written after Create, so they replace the launch speed of 3 that the
  // orb gives itself. With the default speed of 0 the orb stays at (x, y), which gives a burst a
  // known centre.
  int32_t Orb(double x, double y, double direction = 0, double speed = 0) {
    const int32_t o = game.Create("obj_sphereproj", x, y);
    game.SetInstanceVar(o, "direction", direction);
    game.SetInstanceVar(o, "speed", speed);
    return o;
  }
  size_t CountOf(const char* object) { return game.Instances(object).size(); }
  // The spikes of one ring from (x, y): 32 at speed 9 and scale 0.75, 11.25 degrees apart all the
  // way round. A ring made in the Step has made its first move by the step's end.
  void ExpectRing(const std::vector<int32_t>& spikes, double x, double y) {
    // A fatal assertion in a helper leaves just the helper: the calling test runs on after a wrong
    // count.
    ASSERT_EQ(spikes.size(), 32u);
    std::set<double> headings;
    for (int32_t s : spikes) {
      EXPECT_EQ(Var(s, "speed"), 9);
      EXPECT_EQ(Var(s, "image_xscale"), 0.75);
      // A spike starts with 60 steps of life and may have spent one by now, so both 59 and 60
      // pass.
      EXPECT_GE(Var(s, "life"), 59);
      EXPECT_LE(std::hypot(Var(s, "x") - x, Var(s, "y") - y), 9 + 1e-4);
      // Headings are folded into 0 to 360, so 360 becomes 0. The set drops duplicates, so a size
      // of 32 proves that no two spikes share a heading. Multiples of 11.25 are exact in binary,
      // which lets the ends be compared exactly: 31 x 11.25 = 348.75.
      headings.insert(std::fmod(Var(s, "direction") + 360, 360));
    }
    EXPECT_EQ(headings.size(), 32u);
    EXPECT_EQ(*headings.begin(), 0);  // the last, at 360
    EXPECT_EQ(*headings.rbegin(), 348.75);
  }
};

TEST_F(SphereShotsTest, TheOrbCarriesTwiceTheDamageFactorUntilItsFirstEndStepAndOneAfter) {
  game.SetGlobal("enemyDamageMultiplier", 3.0);
  game.SetGlobal("enemyHPMultiplier", 2.0);
  QuietBoss();
  // The spy starts after the boss is made, so the one call expected below is the orb's own launch
  // sound.
  BuiltinSpy sounds("audio_play_sound");
  const int32_t o = game.Create("obj_sphereproj", 640, 300);
  // 2 x the damage factor of 3. The health below is likewise 50 x the factor of 2.
  EXPECT_EQ(Var(o, "damage"), 6);
  EXPECT_EQ(Var(o, "hp"), 100);
  EXPECT_EQ(Var(o, "maxhp"), 100);
  EXPECT_EQ(Var(o, "speed"), 3);
  EXPECT_EQ(Var(o, "life"), 720);
  EXPECT_FLOAT_EQ(Var(o, "image_xscale"), 0.45);
  EXPECT_EQ(Var(o, "enemy_id"), 0);
  ASSERT_EQ(sounds.calls.size(), 1u);
  EXPECT_EQ(sounds.calls[0].args[0], game.Call("asset_get_index", {GameValue::Text("snd_orb_launch")}).AsReal());
  Step();
  // The factor is still 3 here, so the drop to 1 comes from the step and not from a changed
  // global.
  EXPECT_EQ(Var(o, "damage"), 1);
  EXPECT_EQ(Var(o, "life"), 719);
}

TEST_F(SphereShotsTest, WhenTheBossDiesEveryOrbInFlightBurstsOnTheNextStep) {
  const int32_t b = QuietBoss();
  Orb(400, 300);
  Orb(900, 300);
  Step();
  EXPECT_EQ(CountOf("obj_sphereproj"), 2u);
  // The false flag skips the boss's Destroy event, so the orbs must notice by themselves that it
  // is gone. That is why no spike exists until the next step, which then gives 2 x 32 = 64.
  game.Call("instance_destroy", {double(b), GameValue::Bool(false)});
  EXPECT_EQ(CountOf("obj_spike"), 0u);
  Step();
  EXPECT_EQ(CountOf("obj_sphereproj"), 0u);
  EXPECT_EQ(CountOf("obj_spike"), 64u);
}

TEST_F(SphereShotsTest, AnOrbShotDownOrAtTheEndOfItsLifeBurstsIntoOneRing) {
  struct Case {
    const char* how;
    // Each case leaves the other cause far away: 500 steps of life for the first, full health for
    // the second. Health of 0.3 is still above zero and yet counts as shot down.
    double hp, life;
  } const kCases[] = {{"shot down", 0.3, 500}, {"life out", 50, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.how);
    QuietBoss();
    const int32_t o = Orb(400, 300);
    game.SetInstanceVar(o, "hp", c.hp);
    game.SetInstanceVar(o, "life", c.life);
    Step();
    EXPECT_EQ(CountOf("obj_sphereproj"), 0u);
    ExpectRing(game.Instances("obj_spike"), 400, 300);
    Clear({"obj_spike", "obj_sphereboss"});
  }
}

// Two reasons to burst fall in the same step. A second burst would show as 64 spikes and fail the
// ring's count of 32.
TEST_F(SphereShotsTest, AnOrbWhoseLifeEndsAsItsBossIsGoneStillBurstsOnce) {
  const int32_t o = Orb(400, 300);  // no boss
  game.SetInstanceVar(o, "life", 1.0);
  Step();
  ExpectRing(game.Instances("obj_spike"), 400, 300);
}

TEST_F(SphereShotsTest, ARingOfThirtyTwoSpikesSoundsOnce) {
  BuiltinSpy stops("audio_stop_sound"), plays("audio_play_sound");
  const int32_t o = Orb(400, 300);
  // Making the orb has already played its launch sound, so the records are emptied to leave just
  // what the burst does.
  stops.calls.clear();
  plays.calls.clear();
  // Without the false flag the Destroy event runs, and the ring is made inside this call with no
  // step needed.
  game.Call("instance_destroy", {double(o)});
  ASSERT_EQ(plays.calls.size(), 32u);
  const double shot = game.Call("asset_get_index", {GameValue::Text("snd_12")}).AsReal();
  // Each spike stops every copy of the shot sound before it plays its own.
  ASSERT_EQ(stops.calls.size(), 32u);
  for (size_t n = 0; n < 32; ++n) {
    EXPECT_EQ(plays.calls[n].args[0], shot);
    EXPECT_EQ(stops.calls[n].args[0], shot);
    EXPECT_LT(stops.calls[n].order, plays.calls[n].order);
    // The two spies' order numbers are compared with each other, which pins the sequence stop,
    // play, stop, play. Each spike thus cuts off the one before it, and only the last of the 32
    // sounds is left playing.
    if (n > 0) { EXPECT_GT(stops.calls[n].order, plays.calls[n - 1].order); }
  }
}

TEST_F(SphereShotsTest, TurnedBackByShieldsSwordsAndCannonballsItComesBackUnhurt) {
  struct Case {
    const char* guard;
    bool deflects;
  } const kCases[] = {
      {"obj_boomerang_shield", false}, {"obj_sward_hitbox", false}, {"obj_big_bullet", false},
      {"obj_playershield", false}};
  QuietBoss();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.guard);
    std::set<double> turns;
    // The turn varies from one contact to the next, so twelve tries check its range, and the set
    // below checks that it does vary: at least seven different values.
    for (int n = 0; n < 12; ++n) {
      const int32_t o = Orb(640, 300, 30, 0);
      const int32_t g = game.Create(c.guard, 640, 300);
      game.SetInstanceVar(g, "deflects", GameValue::Bool(c.deflects));
      game.SetInstanceVar(g, "speed", 0.0);
      // The guard must outlast the step and lie exactly on the orb, so its life, speed and place
      // are set again after its creation.
      game.SetInstanceVar(g, "life", 1e9);
      game.SetInstanceVar(g, "x", 640.0);
      game.SetInstanceVar(g, "y", 300.0);
      Step();
      ASSERT_EQ(CountOf("obj_sphereproj"), 1u);
      // Adding 720 keeps the remainder positive however the game stores the angle: a new heading
      // of 210 or of -150 both give a turn of 180.
      const double turn = std::fmod(Var(o, "direction") - 30 + 720, 360);
      EXPECT_GT(turn, 160);
      EXPECT_LT(turn, 200);
      turns.insert(turn);
      EXPECT_EQ(Var(o, "hp"), 50);
      Clear({"obj_sphereproj", c.guard});
    }
    EXPECT_GT(turns.size(), 6u);
  }
}

TEST_F(SphereShotsTest, ADeflectingShieldSendsTheOrbBackAsACannonballUnlessABulletMarkedIt) {
  QuietBoss();
  const int32_t o = Orb(640, 300, 30, 3);
  const int32_t s = game.Create("obj_playershield", 640, 300);
  game.SetInstanceVar(s, "deflects", GameValue::Bool(true));
  game.SetInstanceVar(s, "life", 1e9);
  Step();
  EXPECT_FALSE(Exists(o));
  const auto balls = game.Instances("obj_big_bullet");
  ASSERT_EQ(balls.size(), 1u);
  const double back = std::fmod(Var(balls[0], "direction") - 30 + 720, 360);
  EXPECT_GT(back, 160);
  EXPECT_LT(back, 200);
  // The orb still bursts into its full ring when it is swapped for the cannonball.
  EXPECT_EQ(CountOf("obj_spike"), 32u);
  Clear({"obj_big_bullet", "obj_spike"});
  // Marked by a bullet's hit, it is left as it was.
  const int32_t marked = Orb(640, 300, 30, 0);
  game.SetInstanceVar(marked, "f", 100001.0);
  // The same shield serves both halves of the test, so it is put back over the second orb.
  game.SetInstanceVar(s, "x", 640.0);
  game.SetInstanceVar(s, "y", 300.0);
  Step();
  EXPECT_TRUE(Exists(marked));
  EXPECT_EQ(Var(marked, "direction"), 30);
  EXPECT_EQ(CountOf("obj_big_bullet"), 0u);
}

TEST_F(SphereShotsTest, ItFlashesThroughItsLastSixtyStepsSwellsThroughItsLastTenAndShowsItsBarOnceHurt) {
  const int32_t o = Orb(640, 300);  // only drawn here: no step needs its boss
  BuiltinSpy sprites("draw_sprite_ext"), bars("draw_healthbar");
  struct Frame {
    double life, hp;
    double colour, scale;
    // Lives 61, 60 and 59 bracket the start of the flashing, where 255 is red and 16777215 is
    // white. The scale grows by 0.05 a frame from life 10: 0.45, then 0.5, then 0.55. The frames
    // share one orb and run in order of falling life.
    size_t bars;
  } const kFrames[] = {{61, 50, 16777215, 0.45, 0}, {60, 50, 255, 0.45, 0}, {59, 50, 16777215, 0.45, 0},
                       {10, 40, 255, 0.5, 1},       {9, 40, 16777215, 0.55, 1}};
  for (const Frame& f : kFrames) {
    SCOPED_TRACE(f.life);
    game.SetInstanceVar(o, "life", f.life);
    game.SetInstanceVar(o, "hp", f.hp);
    sprites.calls.clear();
    bars.calls.clear();
    game.DrawEvents();
    ASSERT_FALSE(sprites.calls.empty());
    // The arguments follow draw_sprite_ext: 0 is the sprite, 4 the horizontal scale, 6 the
    // rotation and 7 the colour.
    const BuiltinSpy::Call& body = sprites.calls[0];
    EXPECT_EQ(body.args[0], Sprite("spr_sphere_active"));
    EXPECT_EQ(body.args[7], f.colour);
    EXPECT_NEAR(body.args[4], f.scale, 1e-6);
    EXPECT_EQ(body.args[6], 0);  // never turned
    EXPECT_EQ(bars.calls.size(), f.bars);
  }
}

// ---- the spike ------------------------------------------------------------------------------------

TEST_F(SphereShotsTest, ASpikesDamageFollowsTheDifficultyThroughItsFlight) {
  const int32_t s = game.Create("obj_spike", 200, 300);
  game.SetInstanceVar(s, "direction", 45.0);
  game.SetInstanceVar(s, "speed", 11.0);
  EXPECT_EQ(Var(s, "damage"), 2.5);
  EXPECT_EQ(Var(s, "pierce"), 1);
  EXPECT_EQ(Var(s, "life"), 60);
  Step();
  EXPECT_EQ(Var(s, "image_angle"), 45);  // turned along the heading its creator gave
  // Damage is 2.5 x the difficulty and is worked out again in flight: 8 gives 20, then 3 gives
  // 7.5. A spike already flying therefore follows a change in either direction.
  game.SetGlobal("difficulty", 8.0);
  Step();
  EXPECT_EQ(Var(s, "damage"), 20);
  game.SetGlobal("difficulty", 3.0);
  Step();
  EXPECT_EQ(Var(s, "damage"), 7.5);
}

TEST_F(SphereShotsTest, ASpikeIsGoneOnItsSixtiethStepHavingFlownSixHundredSixtyPixels) {
  const int32_t s = game.Create("obj_spike", 0, 40);
  game.SetInstanceVar(s, "direction", 0.0);
  game.SetInstanceVar(s, "speed", 11.0);
  // 59 steps x 11 pixels = 649. The sixtieth step uses up the life of 60 and removes the spike,
  // without an explosion.
  Step(59);
  ASSERT_TRUE(Exists(s));
  EXPECT_EQ(Var(s, "x"), 649);
  Step();
  EXPECT_FALSE(Exists(s));
  EXPECT_EQ(CountOf("obj_explosion"), 0u);
}

TEST_F(SphereShotsTest, ASpikeHurtsThePlayerItTouchesAndBreaksWithoutABlastUnlessAGuardTurnedIt) {
  game.SetGlobal("difficulty", 2.0);
  struct Case {
    bool turned, spikeFirst;  // which of the two the contact meets first depends on their making
  } const kCases[] = {{false, false}, {false, true}, {true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "turned " << c.turned << ", spike made first " << c.spikeFirst);
    // The 0 is a placeholder that is never used as an instance: in that case the spike is made
    // after the player, two lines down.
    const int32_t early = c.spikeFirst ? game.Create("obj_spike", 640, 300) : 0;
    const int32_t p = Player(640, 300, 100);
    const int32_t s = c.spikeFirst ? early : game.Create("obj_spike", 640, 300);
    game.SetInstanceVar(s, "f", GameValue::Bool(c.turned));
    Step();
    // Difficulty 2 x 2.5 = 5, so 100 falls to 95. A turned spike costs the player the same, but it
    // survives the contact.
    EXPECT_EQ(Var(p, "hp"), 95);  // the player's own rule for an enemy bullet, with the spike's 5
    EXPECT_EQ(Exists(s), c.turned);
    EXPECT_EQ(CountOf("obj_explosion"), 0u);
    Clear({"obj_spike", "obj_player", "obj_blood"});
  }
}

TEST_F(SphereShotsTest, ABaseWallStopsASpikeAndTakesAnEnemyBulletsToll) {
  game.SetGlobal("walls", GameValue::Bool(true));
  game.SetGlobal("wall_level", 9.0);
  const int32_t w = game.Create("obj_wallwood", 640, 300);
  // Health is read before the contact, because the test asks just for a loss and not for a set
  // amount.
  const double hp = Var(w, "hp");
  const int32_t s = game.Create("obj_spike", 640, 300);
  Step();
  EXPECT_FALSE(Exists(s));
  EXPECT_LT(Var(w, "hp"), hp);
  EXPECT_EQ(CountOf("obj_explosion"), 0u);
}

}  // namespace
