// The wave spawner and the enemy choosers through the driver: the round's quota and cap at room
// start, the first burst, the caps, placement away from the players, the earlier chooser, and
// edit mode.
#include <algorithm>
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

class SpawningTest : public RoundLoopTest {
 protected:
  int32_t Spawner() {
    auto ids = game.Instances("obj_enemy_spawner_better");
    return ids.empty() ? -1 : ids[0];
  }
  // Sets the difficulty and applies its table as the camera does.
  void SetDifficulty(double d) {
    game.SetGlobal("difficulty", d);
    game.CallScript("scr_difficultyStatsApply");
  }
};

TEST_F(SpawningTest, TheQuotaAndTheCapAreFixedFromTheGlobalsAtRoomStart) {
  struct Case {
    double difficulty, players, base, rnd, spawnspeed;
    const char* arena;
    double req, maxenemies, cooldown;
  } const kCases[] = {
      {3, 1, 1, 1, 1, "rm_survival", 2, 8, 350},
      {8, 4, 6, 10, 1, "rm_survival6", 2400, 960, 350},
      {3, 2, 3, 5, 7, "rm_survival3", 60, 336, 60},  // 400 - 7 * 50 is raised to 60
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arena);
    SetDifficulty(c.difficulty);
    game.SetGlobal("players", c.players);
    game.SetGlobal("base", c.base);
    game.SetGlobal("rnd", c.rnd);
    game.SetGlobal("spawnspeed", c.spawnspeed);
    game.SetGlobal("spawned", 17.0);
    Enter(c.arena);
    ASSERT_GE(Spawner(), 0);
    EXPECT_DOUBLE_EQ(Global("req"), c.req);
    EXPECT_DOUBLE_EQ(Var(Spawner(), "maxenemies"), c.maxenemies);
    EXPECT_DOUBLE_EQ(Var(Spawner(), "cooldown"), c.cooldown);
    EXPECT_EQ(Global("spawned"), 0);
  }
}

TEST_F(SpawningTest, TheFirstBurstComesInStep350AwayFromThePlayers) {
  Enter("rm_survival");
  ASSERT_TRUE(game.Step(349)) << game.Error();
  EXPECT_EQ(Count("obj_enemy"), 0);
  ASSERT_TRUE(game.Step(1)) << game.Error();
  const int32_t enemies = Count("obj_enemy");
  EXPECT_GE(enemies, 1);
  // Round 1 at difficulty 3 with one player: zombies and, one time in six, a bomber (both count).
  EXPECT_EQ(Global("spawned"), enemies);
  // Each one is at least 300 pixels (box to box) from the nearest player.
  std::vector<int32_t> spawned = game.Instances("obj_enemy");
  for (int32_t id : game.Instances("obj_bomber")) spawned.push_back(id);
  for (int32_t id : spawned)
    EXPECT_GE(game.CallAs(id, "distance_to_object", {double(ObjectIndex("obj_parent"))}).AsReal(), 300.0) << id;
  // The quota (2) stops the bursts: the next ones find spawned >= req.
  EXPECT_LE(Global("spawned"), Global("req") + 0.00001 + 1);
}

TEST_F(SpawningTest, AFullScreenBlocksTheBurstAndRetriesFiveStepsLater) {
  Enter("rm_survival");
  for (int n = 0; n < 8; ++n) game.Create("obj_enemy", 5000 + 40 * n, 5000);
  game.SetInstanceVar(Spawner(), "cooldown", 1.0);
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Count("obj_enemy"), 8);
  EXPECT_DOUBLE_EQ(Var(Spawner(), "cooldown"), 5);
  EXPECT_EQ(Global("spawned"), 0);
}

TEST_F(SpawningTest, TheChooserCreatesNothingOnceTheQuotaIsSpawned) {
  Enter("rm_survival");
  game.SetGlobal("spawned", 2.0);  // req is 2
  GameValue result = game.CallScript("scr_spawnememyGOOD", {}, Spawner());
  EXPECT_EQ(result.Kind(), VALUE_REAL);
  EXPECT_EQ(result.AsReal(), 0);
  EXPECT_EQ(Count("obj_enemy"), 0);
  // Below the quota a call adds at least one enemy, counted.
  game.SetGlobal("spawned", 0.0);
  result = game.CallScript("scr_spawnememyGOOD", {}, Spawner());
  EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
  EXPECT_GE(Count("obj_enemy"), 1);
  EXPECT_EQ(Global("spawned"), Count("obj_enemy"));
}

// The earlier chooser: kept bound to its global though nothing calls it; it never counts
// `spawned`, puts every enemy within 30 pixels of the caller on each axis, and ends each call
// with a zombie carrying a bomb. With no player the aimed kinds create nothing.
TEST_F(SpawningTest, TheEarlierChooserPutsItsEnemiesBesideTheCallerUncounted) {
  EXPECT_EQ(game.Global("scr_spawnememy").Kind(), VALUE_OBJECT);  // a method value
  EnterBlankRoom();
  const double sx = 700, sy = 500;
  const int32_t caller = game.Create("obj_enemy_spawner_better", sx, sy);
  game.SetGlobal("rnd", 100.0);  // every kind is eligible
  game.SetGlobal("players", 1.0);
  game.SetGlobal("difficulty", 0.0);
  game.SetGlobal("spawned", 3.0);
  game.Call("random_set_seed", {11.0});
  constexpr int kCalls = 100;
  for (int n = 0; n < kCalls; ++n) {
    GameValue result = game.CallScript("scr_spawnememy", {}, caller);
    ASSERT_EQ(result.Kind(), VALUE_UNDEFINED) << game.Error();
  }
  EXPECT_EQ(Global("spawned"), 3);
  const std::vector<int32_t> zombies = game.Instances("obj_enemy");
  ASSERT_EQ(zombies.size(), size_t(kCalls));
  for (int32_t id : zombies) {
    EXPECT_EQ(game.InstanceVar(id, "bomb").Kind(), VALUE_BOOL) << id;
    EXPECT_TRUE(game.InstanceVar(id, "bomb").v.AsBool()) << id;
    EXPECT_LT(std::abs(Var(id, "x") - sx), 30) << id;
    EXPECT_LT(std::abs(Var(id, "y") - sy), 30) << id;
  }
  EXPECT_EQ(game.InstanceVar(caller, "i").AsReal(), zombies.back());
  // The plain kinds came (the bombers alone one call in six); the aimed ones could not.
  EXPECT_GT(Count("obj_bomber"), 0);
  for (const char* aimed : {"obj_ghost", "obj_tank", "obj_spawned_car", "obj_bus", "obj_big_ghost", "obj_rainbowcar"})
    EXPECT_EQ(game.Instances(aimed).size(), 0u) << aimed;
  for (const char* never : {"obj_leo", "obj_necromaster"}) EXPECT_EQ(Count(never), 0) << never;
}

TEST_F(SpawningTest, TheEarlierChooserAimsItsKindsAtThePlayerWithTheirSpeeds) {
  EnterBlankRoom();
  const double sx = 700, sy = 500;
  const int32_t caller = game.Create("obj_enemy_spawner_better", sx, sy);
  game.SetInstanceVar(caller, "direction", 33.0);
  const int32_t player = game.Create("obj_player", 1600, 1200);
  const double px = Var(player, "x"), py = Var(player, "y");
  const double towards = game.Call("point_direction", {sx, sy, px, py}).AsReal();
  game.SetGlobal("rnd", 100.0);
  game.SetGlobal("players", 1.0);
  game.SetGlobal("difficulty", 0.0);
  game.SetGlobal("spawned", 0.0);
  game.Call("random_set_seed", {5.0});
  for (int n = 0; n < 300; ++n) ASSERT_EQ(game.CallScript("scr_spawnememy", {}, caller).Kind(), VALUE_UNDEFINED) << game.Error();
  struct Aimed {
    const char* object;
    double speed;  // -1: left as its Create event set it
  } const kAimed[] = {{"obj_ghost", 1}, {"obj_tank", 0.5}, {"obj_spawned_car", -1}};
  for (const Aimed& a : kAimed) {
    SCOPED_TRACE(a.object);
    const std::vector<int32_t> ids = game.Instances(a.object);
    ASSERT_FALSE(ids.empty());
    for (int32_t id : ids) {
      EXPECT_NEAR(Var(id, "direction"), towards, 1e-6);
      if (a.speed >= 0) {
        EXPECT_NEAR(Var(id, "speed"), a.speed, 1e-6);
      }
    }
  }
  for (int32_t id : game.Instances("obj_bus")) {
    EXPECT_NEAR(Var(id, "direction"), towards, 1e-6);
    EXPECT_NEAR(Var(id, "image_angle"), 33, 1e-6);  // the caller's own direction
    EXPECT_NEAR(Var(id, "speed"), 0.1, 1e-6);
  }
  for (const char* plain : {"obj_big_enemy", "obj_archer", "obj_bomber"}) EXPECT_GT(Count(plain), 0) << plain;
  EXPECT_EQ(game.Instances("obj_enemy").size(), 300u);
  EXPECT_EQ(Global("spawned"), 0);
}

TEST_F(SpawningTest, ASpawnerEnteredInEditModeCountsDownOnceEditModeEnds) {
  game.SetGlobal("req", 77.0);
  game.SetGlobal("edit", GameValue::Bool(true));
  Enter("rm_survival");
  EXPECT_DOUBLE_EQ(Global("req"), 77);  // the previous round's quota stays
  // No player stands in this room: the timers that the unbought defenses leave would end the game.
  for (int32_t id : game.Instances("obj_death_timer")) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  ASSERT_TRUE(game.Step(400)) << game.Error();
  EXPECT_EQ(Count("obj_enemy"), 0);
  EXPECT_DOUBLE_EQ(Var(Spawner(), "cooldown"), 350);
  game.SetGlobal("edit", GameValue::Bool(false));
  ASSERT_TRUE(game.Step(349)) << game.Error();
  EXPECT_EQ(Count("obj_enemy"), 0);
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_GE(Count("obj_enemy"), 1);
}

}  // namespace
