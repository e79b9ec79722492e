// The held and the walking bomb and the teleport effect through the driver: the bombs' fuses,
// swelling, riding and blasts (which hurt players and walls, never enemies), the walking bomb with
// no enemy to ride, and the teleport's sound and sparks along its diagonal.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/attack_objects_fixture.h"

namespace {

constexpr double kBombSound = 27, kFlashSound = 12, kFlashSparkKind = 7, kFlashCyan = 16776960;

class BombsTeleportTest : public AttackObjectsTest {
 protected:
  // The sounds of one kind started by the calls a spy saw.
  static int Plays(const BuiltinSpy& spy, double sound) {
    int n = 0;
    for (const BuiltinSpy::Call& call : spy.calls) n += call.args[0] == sound;
    return n;
  }
  void Clear() {
    Remove({"obj_holdingbomb", "obj_suicide_bomber", "obj_explosion", "obj_enemy", "obj_parent", "obj_woodenwall",
            "obj_blood", "obj_teleport"});
    game.SetGlobal("debug", GameValue::Bool(false));
  }
};

TEST_F(BombsTeleportTest, AHeldBombSwellsForItsFuseAndBlastsOnItsSpotInItsThreeHundredthStep) {
  BuiltinSpy sounds("audio_play_sound");
  const int32_t bomb = game.Create("obj_holdingbomb", 400, 300);
  EXPECT_NEAR(Var(bomb, "image_speed"), 0.05, 1e-6);  // a frame every 20 steps
  for (int step = 1; step <= 299; ++step) Frame();
  ASSERT_TRUE(Alive(bomb));
  // 0.75 + 0.005 a step, summed in the single precision the runtime keeps scales in.
  EXPECT_NEAR(Var(bomb, "image_xscale"), 2.245, 1e-4);
  EXPECT_NEAR(Var(bomb, "image_yscale"), 2.245, 1e-4);
  EXPECT_TRUE(game.Instances("obj_explosion").empty());
  EXPECT_EQ(Plays(sounds, kBombSound), 0);
  Frame();
  EXPECT_FALSE(Alive(bomb));
  const std::vector<int32_t> blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(X(blasts[0]), 400);
  EXPECT_EQ(Y(blasts[0]), 300);
  EXPECT_EQ(Var(blasts[0], "life"), 45);  // a long-growing blast at its own size
  EXPECT_EQ(Var(blasts[0], "image_xscale"), 0.75);
  EXPECT_EQ(Plays(sounds, kBombSound), 2);  // the bomb's Destroy and the blast's own
  Clear();
}

TEST_F(BombsTeleportTest, AWalkingBombRidesTheNearestEnemyAndBlastsWhereItIsInItsThreeHundredthStep) {
  const int32_t first = StillEnemy(300, 300, 100), second = StillEnemy(700, 300, 100);
  const int32_t bomb = game.Create("obj_suicide_bomber", 320, 300);
  for (int step = 1; step <= 299; ++step) {
    // The first enemy walks right a pixel a step with the bomb on it, until it runs off to the
    // left edge in step 100: the second is then the nearer one.
    game.SetInstanceVar(first, "x", step < 100 ? 300.0 + step : 20.0);
    Frame();
    ASSERT_TRUE(Alive(bomb)) << step;
    const int32_t rides = step < 100 ? first : second;
    ASSERT_EQ(Var(bomb, "target"), rides) << step;
    ASSERT_EQ(X(bomb), X(rides)) << step;
  }
  Frame();
  EXPECT_FALSE(Alive(bomb));
  const std::vector<int32_t> blasts = game.Instances("obj_explosion");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(X(blasts[0]), 700);  // on the enemy it rode last
  EXPECT_EQ(Var(blasts[0], "life"), 45);
  EXPECT_EQ(Var(blasts[0], "image_xscale"), 1.25);
  EXPECT_EQ(Var(blasts[0], "image_yscale"), 1.25);
  Clear();
}

TEST_F(BombsTeleportTest, AWalkingBombWithNoEnemyStaysPutWhileItsFuseBurnsOn) {
  const int32_t bomb = game.Create("obj_suicide_bomber", 320, 200);
  for (int step = 1; step <= 150; ++step) Frame();  // no enemy: no position to take, and no fault
  ASSERT_TRUE(Alive(bomb));
  EXPECT_EQ(X(bomb), 320);
  EXPECT_EQ(Y(bomb), 200);
  EXPECT_EQ(Var(bomb, "cooldown"), 150);
  const int32_t e = StillEnemy(600, 400, 100);  // one turns up: the bomb jumps onto it
  Frame();
  EXPECT_EQ(X(bomb), 600);
  game.Call("instance_destroy", {double(e), GameValue::Bool(false)});
  for (int step = 152; step <= 299; ++step) Frame();
  ASSERT_TRUE(Alive(bomb));
  EXPECT_EQ(X(bomb), 600);  // left where the enemy was
  Frame();
  EXPECT_FALSE(Alive(bomb));
  ASSERT_EQ(game.Instances("obj_explosion").size(), 1u);
  Clear();
}

TEST_F(BombsTeleportTest, BothBlastsHurtPlayersAndWallsButNoEnemy) {
  for (const char* object : {"obj_holdingbomb", "obj_suicide_bomber"}) {
    SCOPED_TRACE(object);
    const int32_t e = StillEnemy(400, 300, 100);
    const int32_t player = game.Create("obj_parent", 440, 300);
    game.SetInstanceVar(player, "sprite_index", 62.0);
    game.SetInstanceVar(player, "player_maxhp", 1000.0);
    game.SetInstanceVar(player, "hp", 1000.0);
    const int32_t wall = game.Create("obj_woodenwall", 360, 300);
    const double wallHp = Var(wall, "hp");
    const int32_t bomb = game.Create(object, 400, 300);
    game.SetInstanceVar(bomb, "cooldown", 1.0);  // the last step of the fuse
    Frame();
    ASSERT_FALSE(Alive(bomb));
    for (int step = 1; step <= 60; ++step) Frame();
    EXPECT_LT(Var(player, "hp"), 1000);
    EXPECT_LT(Var(wall, "hp"), wallHp);
    EXPECT_EQ(Var(e, "hp"), 100);
    Clear();
  }
}

TEST_F(BombsTeleportTest, TheTeleportSoundsOnceAndSparksAlongItsDiagonalUntilItGoes) {
  BuiltinSpy sounds("audio_play_sound");
  const int32_t flash = game.Create("obj_teleport", 500, 300);
  EXPECT_EQ(Var(flash, "image_xscale"), 1.25);
  EXPECT_EQ(Plays(sounds, kFlashSound), 1);
  int sparks = 0, gone = 0;
  for (int step = 1; step <= 35 && gone == 0; ++step) {
    BuiltinSpy effects("effect_create_above");
    Frame();
    if (!Alive(flash)) gone = step;
    for (const BuiltinSpy::Call& call : effects.calls) {
      ASSERT_EQ(call.args[0], kFlashSparkKind);
      EXPECT_EQ(call.args[3], 2);  // the large spark
      EXPECT_EQ(call.args[4], kFlashCyan);
      EXPECT_NEAR(call.args[1] - call.args[2], 500 - 300, 1e-4);  // on the line x - y = 200
      EXPECT_LT(std::fabs(call.args[1] - 500), 15);
      ++sparks;
    }
  }
  EXPECT_EQ(gone, 30);    // its alarm of 30 ends it before that step's spark
  EXPECT_EQ(sparks, 29);  // one in each step before
  EXPECT_EQ(Plays(sounds, kFlashSound), 1);
  Clear();
}

}  // namespace
