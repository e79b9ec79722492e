// The buttons between rooms: the level locks of the gun and defense shops, on to the fight from the
// shop, and the set-up's next button through players and difficulty.
#include <algorithm>

#include "tests/game/game_fixture.h"

namespace {

class ShopNavigationTest : public RoundLoopTest {
 protected:
  static constexpr double kButtonSprite = 685;
  // Brings the room's menu cursor (it follows the mouse) onto the button's first instance,
  // presses the left button for one step and releases it in the next.
  void Press(const char* button) {
    const std::vector<int32_t> ids = game.Instances(button);
    ASSERT_FALSE(ids.empty()) << button;
    FrameInput input;
    input.mouseX = Var(ids[0], "x"), input.mouseY = Var(ids[0], "y");
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    input.mouseButtons = 1;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    input.mouseButtons = 0;  // released in the next step
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
  }
};

TEST_F(ShopNavigationTest, TheGunAndDefenseShopsStandAsLocksBelowTheirLevel) {
  struct Case {
    double playerlvl;
    size_t gunshops, turretshops;
    std::vector<double> lockLevels;
  };
  const Case kCases[] = {{1, 0, 0, {3, 2}}, {2, 0, 1, {3}}, {3, 1, 1, {}}};
  for (const Case& c : kCases) {
    game.SetGlobal("playerlvl", c.playerlvl);
    Enter("rm_title");  // so that the shop is entered afresh each time
    Enter("rm_shop");
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_EQ(game.Instances("obj_gunshop").size(), c.gunshops) << c.playerlvl;
    EXPECT_EQ(game.Instances("obj_turretshop").size(), c.turretshops) << c.playerlvl;
    std::vector<double> levels;
    for (int32_t lock : game.Instances("obj_locked")) {
      if (Var(lock, "dispSprite") != kButtonSprite) continue;  // the locks of the shop's buy cards
      levels.push_back(Var(lock, "reqlvl"));
      EXPECT_EQ(Var(lock, "reqlvltext"), Var(lock, "reqlvl"));
    }
    std::sort(levels.rbegin(), levels.rend());
    EXPECT_EQ(levels, c.lockLevels) << c.playerlvl;
  }
}

TEST_F(ShopNavigationTest, TheExitButtonEndsEditModeAndOpensTheArenaOfTheBase) {
  game.SetGlobal("base", 1.0);
  game.SetGlobal("edit", GameValue::Bool(true));
  Enter("rm_shop");
  Press("obj_exitshop");
  EXPECT_EQ(game.RoomName(), "rm_survival");
  EXPECT_FALSE(game.Global("edit").v.AsBool());
}

TEST_F(ShopNavigationTest, NextLeadsFromPlayersToDifficultyToClassChoice) {
  Enter("rm_titlePlayers");
  Press("obj_next");
  EXPECT_EQ(game.RoomName(), "rm_diff");
  Press("obj_next");
  EXPECT_EQ(game.RoomName(), "rm_title_classshop");
}

}  // namespace
