// The instances of the rooms the game leaves are the collector's: sent round the rooms a player
// goes through again and again (the shops, the arenas, the boss room, level-up, game over, the
// title and its pages), with the collector stepping every frame as the runner's does, the object
// table holds no more instances after three rounds than after the first.
#include <gtest/gtest.h>

#include "runtime/core/objects/gc.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "tests/support/game_driver.h"

namespace {

// The object table's instances that no room holds: out of the id table, which every instance of
// the running room is in (the game keeps no persistent room).
int LeftBehind() {
  int count = 0;
  for (int32_t i = 0; i < g_ObjectTable.capacity; ++i) {
    TdObjectBase* o = g_ObjectTable.objects[i];
    if (!o || o->objectKind != OBJECT_KIND_INSTANCE) continue;
    count += CInstance_FindById(static_cast<CInstance*>(o)->id) != o;
  }
  return count;
}

TEST(RoomsLeftBehindTest, TheirInstancesAreFreedByTheCollectorRoundAfterRound) {
  const char* const rounds[] = {"rm_shop",     "rm_gunshop", "rm_survival",  "rm_turretshop",   "rm_bossshop",
                                "rm_survival2", "rm_zomboss", "rm_lvlup",     "rm_survival3",    "rm_gameover",
                                "rm_title",     "rm_survival", "rm_achievements", "rm_enemyStats"};
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 10)) << game.Error();
  // The driver boots headless, where the collector waits to be asked: on, as the runner has it.
  game.Call("gc_enable", {GameValue::Bool(true)});
  int madeInARound = 0;
  int afterRound[3] = {};
  for (int round = 0; round < 3; ++round) {
    for (const char* room : rounds) {
      game.GotoRoom(room);
      ASSERT_TRUE(game.StepUntilRoom(room, 2)) << room << ": " << game.Error();
      if (round == 0) madeInARound += int(game.AllInstances().size());
      ASSERT_TRUE(game.Step(60)) << room << ": " << game.Error();
    }
    // A whole pass over the young generation, as the runner's passes come to between frames.
    GC_Step(0);
    afterRound[round] = LeftBehind();
    char why[256] = "";
    ASSERT_TRUE(GC_CheckHeapInvariants(why, sizeof why)) << "round " << round << ": " << why;
  }
  ASSERT_GT(madeInARound, 100);
  // Rooms that kept their instances once left would add a round's worth a round.
  EXPECT_LT(afterRound[2] - afterRound[0], madeInARound / 4)
      << "left behind after each round: " << afterRound[0] << ", " << afterRound[1] << ", " << afterRound[2]
      << " (a round enters rooms holding " << madeInARound << " instances)";
}

}  // namespace
