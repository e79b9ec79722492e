// What the tests of the menu screens share: the mouse-led menu cursor pointed at a place or a
// button, a click on a button, and the first instance of an object.
#pragma once
#include <utility>
#include <vector>

#include "tests/game/game_fixture.h"

class MenuPointerTest : public RoundLoopTest {
 protected:
  // The mouse (and with it the menu cursor, which takes its place in its own step) at (x, y).
  void PointAt(double x, double y, std::vector<int32_t> keys = {}) {
    FrameInput input;
    input.mouseX = x, input.mouseY = y;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
  }
  // Points at the instance, then presses the left button (with any keys held) for one step and lets
  // it go in the next. Stops early when the game ends.
  void ClickOn(int32_t id, std::vector<int32_t> keys = {}, uint32_t buttons = 1) {
    const double x = Var(id, "x"), y = Var(id, "y");
    PointAt(x, y);
    FrameInput input;
    input.mouseX = x, input.mouseY = y;
    input.mouseButtons = buttons;
    input.keysDown = keys;
    ASSERT_TRUE(game.SetInput(input));
    if (!game.Step(1)) return;
    input.mouseButtons = 0;
    input.keysDown.clear();
    ASSERT_TRUE(game.SetInput(input));
    game.Step(1);
  }
  int32_t First(const char* object) {
    const std::vector<int32_t> ids = game.Instances(object);
    return ids.empty() ? -1 : ids[0];
  }
  bool Flag(const char* name) { return game.Global(name).v.AsBool(); }
};
