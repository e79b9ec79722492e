// What a game made goes with it: games booted, played into a shop and let go one after another in
// one process leave the next no more collected objects and no code units than the first left (the
// runner's -exit and every test program run games one after another).
#include <gtest/gtest.h>

#include <vector>

#include "runtime/code/code_unit.h"
#include "runtime/core/objects/gc.h"
#include "tests/support/game_driver.h"

namespace {

TEST(GamesLeftBehindTest, AGameLetGoLeavesNoObjectsNorCodeUnitsForTheNext) {
  std::vector<int32_t> objects, units;
  for (int run = 0; run < 3; ++run) {
    {
      GameDriver game;
      ASSERT_TRUE(game.Boot()) << game.Error();
      ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 10)) << game.Error();
      game.GotoRoom("rm_shop");
      ASSERT_TRUE(game.StepUntilRoom("rm_shop", 2)) << game.Error();
      ASSERT_TRUE(game.Step(30)) << game.Error();
      ASSERT_GT(Code_Count(), 0) << "the rooms made no code units: nothing is tested";
    }
    objects.push_back(g_ObjectTable.liveCount);
    units.push_back(Code_Count());
  }
  // A game's scripts' static structs, kept for the game alone, stayed once by the hundred.
  EXPECT_EQ(objects, std::vector<int32_t>(3, objects[0]));
  EXPECT_EQ(units, (std::vector<int32_t>{0, 0, 0}));
}

}  // namespace
