// The wave spawner and the enemy chooser through the driver: the round's quota and cap at room
// start, the first burst, the caps, placement away from the players, and edit mode.
#include <algorithm>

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
