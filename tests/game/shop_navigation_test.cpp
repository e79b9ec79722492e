// The buttons between rooms: the word each shows, the level locks of the gun and defense shops, on
// to the fight from the shop, the shop's parade, and the set-up's next button through players and
// difficulty.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

class ShopNavigationTest : public RoundLoopTest {
 protected:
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
      const double picture = Var(lock, "dispSprite");  // the buy cards' locks show their cards
      if (picture != Sprite("spr_nav_guns") && picture != Sprite("spr_nav_turrets")) continue;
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

// Every button between the rooms says in its art where it goes or what it does, apart from the
// others of its room: the main shop's, the sub-shops' way back, the set-up rooms' next button and
// Edit Base's two buttons in the arena; the gun and turret shops' locks show their words too.
TEST_F(ShopNavigationTest, EveryButtonBetweenTheRoomsShowsItsWord) {
  using Words = std::vector<std::pair<const char*, const char*>>;
  const Words kShopWords = {{"obj_exitshop", "Fight"}, {"obj_gunshop", "Guns"},  {"obj_turretshop", "Turrets"},
                            {"obj_perkshop", "Perks"}, {"obj_classshop", "Class"}, {"obj_options", "Setup"},
                            {"obj_next", "Parade"}};
  const struct Case {
    const char* room;
    bool edit;
    Words words;
  } kCases[] = {{"rm_shop", false, kShopWords},
                {"rm_gunshop", false, {{"obj_shop", "Shop"}}},
                {"rm_turretshop", false, {{"obj_shop", "Shop"}}},
                {"rm_bossshop", false, {{"obj_shop", "Shop"}}},
                {"rm_pshop", false, {{"obj_shop", "Shop"}}},
                {"rm_titlePlayers", false, {{"obj_next", "Next"}}},
                {"rm_diff", false, {{"obj_next", "Next"}}},
                {"rm_survival", true, {{"obj_exitshop", "Fight"}, {"obj_shop", "Shop"}}}};
  game.SetGlobal("playerlvl", 30.0);
  game.SetGlobal("base", 1.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.room);
    game.SetGlobal("edit", GameValue::Bool(c.edit));
    Enter("rm_title");
    Enter(c.room);
    game.DrawEvents();
    for (const auto& [object, word] : c.words) {
      const std::vector<int32_t> ids = game.Instances(object);
      ASSERT_EQ(ids.size(), 1u) << object;
      EXPECT_EQ(FrameLabel(int32_t(Var(ids[0], "sprite_index")), int32_t(Var(ids[0], "image_index"))), word) << object;
    }
  }
  game.SetGlobal("playerlvl", 1.0);
  Enter("rm_title");
  Enter("rm_shop");
  ASSERT_TRUE(game.Step(1)) << game.Error();
  std::vector<std::string> locked;
  for (int32_t lock : game.Instances("obj_locked")) locked.push_back(FrameLabel(int32_t(Var(lock, "dispSprite")), 0));
  for (const char* word : {"Guns", "Turrets"})
    EXPECT_NE(std::find(locked.begin(), locked.end(), word), locked.end()) << word;
}

// Each button's second frame is its hover face: in every room that shows the buttons it holds its
// first frame, frame after frame, while the cursor is elsewhere, and the second exactly while the
// cursor is over it (the cursor follows the mouse in its step; a button reads it in its Draw).
// The buttons played their two frames as an animation, whatever the cursor did.
TEST_F(ShopNavigationTest, EachButtonShowsItsHoverFaceExactlyWhileTheCursorIsOverIt) {
  const struct Case {
    const char* room;
    bool edit;
    std::vector<const char*> buttons;
  } kCases[] = {{"rm_shop", false,
                 {"obj_gunshop", "obj_turretshop", "obj_perkshop", "obj_exitshop", "obj_classshop", "obj_options",
                  "obj_next"}},
                {"rm_gunshop", false, {"obj_shop"}},
                {"rm_turretshop", false, {"obj_shop"}},
                {"rm_bossshop", false, {"obj_shop"}},
                {"rm_titlePlayers", false, {"obj_next"}},
                {"rm_survival", true, {"obj_exitshop", "obj_shop"}}};
  game.SetGlobal("playerlvl", 30.0);
  game.SetGlobal("base", 1.0);
  game.MapMouseThroughViews(true);  // the edit view shows the arena's middle
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.room);
    game.SetGlobal("edit", GameValue::Bool(c.edit));
    Enter("rm_title");
    Enter(c.room);
    std::vector<int32_t> ids;
    for (const char* button : c.buttons) {
      ASSERT_EQ(game.Instances(button).size(), 1u) << button;
      ids.push_back(game.Instances(button)[0]);
    }
    // Frames with the mouse at the room position (x, y), each button's frame checked after each
    // Draw: the frame of `lit` is 1, every other one's 0. A view of the window's size shows the
    // room from its camera's corner (a shop room's view has none and stands at the room's).
    const auto hold = [&](double x, double y, int32_t lit, int frames) {
      const GameValue camera = game.Call("view_get_camera", {0.0});
      FrameInput input;
      input.mouseX = x - (camera.AsReal() < 0 ? 0 : game.Call("camera_get_view_x", {camera}).AsReal());
      input.mouseY = y - (camera.AsReal() < 0 ? 0 : game.Call("camera_get_view_y", {camera}).AsReal());
      ASSERT_TRUE(game.SetInput(input));
      for (int f = 0; f < frames; ++f) {
        ASSERT_TRUE(game.Step(1)) << game.Error();
        game.DrawEvents();
        for (size_t k = 0; k < ids.size(); ++k)
          ASSERT_EQ(int(std::floor(Var(ids[k], "image_index"))) % 2, ids[k] == lit ? 1 : 0)
              << c.buttons[k] << " at frame " << f << (lit < 0 ? " with the cursor away" : " with the cursor on ")
              << (lit < 0 ? "" : game.ObjectName(lit));
      }
    };
    const double awayX = Var(ids[0], "x"), awayY = Var(ids[0], "y") + 400;  // below the buttons, on none
    hold(awayX, awayY, -1, 90);
    for (const int32_t id : ids) hold(Var(id, "x"), Var(id, "y"), id, 90);
    hold(awayX, awayY, -1, 30);
  }
}

// The shop's Parade button shows the level-up parade, the room after the shop in the room order,
// which comes back to the shop by itself; the level stays as it was.
TEST_F(ShopNavigationTest, TheParadeButtonShowsTheLevelUpParadeAndComesBackToTheShop) {
  game.SetGlobal("playerlvl", 4.0);
  Enter("rm_shop");
  Press("obj_next");
  EXPECT_EQ(game.RoomName(), "rm_lvlup");
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 600)) << game.RoomName();
  EXPECT_EQ(Global("playerlvl"), 4);
}

TEST_F(ShopNavigationTest, NextLeadsFromPlayersToDifficultyToClassChoice) {
  Enter("rm_titlePlayers");
  Press("obj_next");
  EXPECT_EQ(game.RoomName(), "rm_diff");
  Press("obj_next");
  EXPECT_EQ(game.RoomName(), "rm_title_classshop");
}

}  // namespace
