// Back on the first screen after a run: "Exit To Title" and a profile's Delete → Yes start the
// game again, and the profile screen and its letter grid then draw as in a fresh process: the GUI
// layer at the window's size (the rooms with a camera scale it by 1.575, and the profile room
// sets no size of its own) and the draw colour of the first start.
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

constexpr int32_t kEnter = 13, kEscape = 27, kUp = 38;

class TitleReturnTest : public RoundLoopTest {
 protected:
  // What the profile screen draws with: the GUI layer's width and height, and the draw colour.
  std::vector<double> DrawnWith() {
    return {game.Call("display_get_gui_width").AsReal(), game.Call("display_get_gui_height").AsReal(),
            game.Call("draw_get_colour").AsReal()};
  }
  void Press(int32_t key) {
    FrameInput input;
    input.keysDown = {key};
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    input.keysDown.clear();
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
  }
  // The restart leaves the profile room for the start-up rooms and comes back to it; its cards
  // read their files in their first step.
  void BackOnTheProfileScreen() {
    for (int frame = 0; frame < 5 && game.RoomName() == "rm_profilemaker"; ++frame) ASSERT_TRUE(game.Step(1));
    ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 20)) << game.Error() << game.RoomName();
    ASSERT_TRUE(game.Step(2)) << game.Error();
  }
  // The mouse over (x, y) with the left button held or not, for one step.
  void PointAt(double x, double y, uint32_t buttons = 0) {
    FrameInput input;
    input.mouseX = x, input.mouseY = y;
    input.mouseButtons = buttons;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
  }
  // The cursor comes over the instance's place (moved by dx, dy), the button goes down and up.
  void ClickOn(int32_t id, double dx = 0, double dy = 0) {
    ASSERT_GE(id, 0);
    const double x = Var(id, "x") + dx, y = Var(id, "y") + dy;
    for (uint32_t buttons : {0u, 0u, 1u, 0u}) PointAt(x, y, buttons);
  }
  int32_t OfSlot(const char* object, int slot) {
    for (int32_t id : game.Instances(object))
      if (Var(id, "profile") == slot) return id;
    return -1;
  }
};

TEST_F(TitleReturnTest, TheProfileScreenAndItsLetterGridDrawAsAtAFreshStartAfterARun) {
  const std::vector<double> fresh = DrawnWith();
  ASSERT_EQ(fresh, (std::vector<double>{1280, 720, 0}));
  // A run as far as the shop: the title makes the pause controller, the shop's camera scales the
  // GUI layer and the shop draws in its colours.
  Enter("rm_title");
  Enter("rm_shop");
  ASSERT_TRUE(game.Step(5)) << game.Error();
  game.DrawEvents();
  ASSERT_EQ(game.Call("display_get_gui_width").AsReal(), 812);
  // Escape, then "Exit To Title" (the last entry, one up from the first).
  Press(kEscape);
  Press(kUp);
  Press(kEnter);
  BackOnTheProfileScreen();
  EXPECT_EQ(DrawnWith(), fresh) << "GUI width, height and draw colour after Exit To Title";
  // The letter grid of an unnamed card opens at that size too.
  const int32_t card = OfSlot("obj_username", 2);
  ASSERT_GE(card, 0);
  ClickOn(card, 100, 30);
  ASSERT_EQ(game.Instances("obj_name_creator").size(), 1u);
  EXPECT_EQ(DrawnWith(), fresh) << "with the letter grid open";
  // Delete → Yes starts the game again too, whatever GUI size was in force (here the camera's).
  ClickOn(card, 100, 30);  // the grid closes again
  ASSERT_TRUE(game.Instances("obj_name_creator").empty());
  game.Call("display_set_gui_maximize", {1.575, 1.575});
  game.Call("draw_set_colour", {16777215.0});
  game.AnswerDialogs({0});
  ClickOn(OfSlot("obj_delete", 2));
  ASSERT_EQ(game.DialogTexts().size(), 1u);
  BackOnTheProfileScreen();
  EXPECT_EQ(DrawnWith(), fresh) << "GUI width, height and draw colour after Delete → Yes";
}

}  // namespace
