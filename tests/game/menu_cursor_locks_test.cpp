// The menu cursor (mouse, keys and the menu pad; hidden while the name box is open) and the lock
// cards that stand in for what may not be bought yet.
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

// Drives the game one step at a time and reads back what the menu cursor, the lock cards and the
// shop's hover text leave in instance variables, globals and drawing calls. A test enters a room,
// hands in a FrameInput, lets a step take it in and then runs the Draw events. A BuiltinSpy has to
// exist before the drawing it is to record. State carries over within a test, so the loops over
// cases set or measure again what they depend on.
class MenuCursorLocksTest : public RoundLoopTest {
 protected:
  int32_t FirstOf(const char* object) {
    const std::vector<int32_t> ids = game.Instances(object);
    return ids.empty() ? -1 : ids[0];
  }
  // The texts drawn by one frame's Draw events, each between two "|".
  std::string TextsOfOneFrame() {
    BuiltinSpy scaled("draw_text_transformed");
    BuiltinSpy plain("draw_text");
    game.DrawEvents();
    // The opening bar encloses the first text too, so a search for "|3|" finds the level on its
    // own and not the 3 inside "|Level 3 Required!|".
    std::string seen = "|";
    // Scaled texts come first and plain ones after, whatever order they were drawn in, and a
    // repeated text is kept once.
    for (const BuiltinSpy* spy : {&scaled, &plain})
      for (const auto& c : spy->calls)
        if (seen.find("|" + c.texts.at(2) + "|") == std::string::npos) seen += c.texts.at(2) + "|";
    return seen;
  }
};

TEST_F(MenuCursorLocksTest, TheMenuCursorFollowsTheMouseOrStepsSevenPixelsByKeysAndTheMenuPad) {
  Enter("rm_titlePlayers");
  const int32_t cursor = FirstOf("obj_cursor");
  ASSERT_GE(cursor, 0);
  FrameInput mouse;
  mouse.mouseX = 333, mouse.mouseY = 222;
  ASSERT_TRUE(game.SetInput(mouse));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Var(cursor, "x"), 333);
  EXPECT_EQ(Var(cursor, "y"), 222);

  // With p1keyboard off the cursor no longer follows the mouse, and incontrol picks the pad slot
  // that leads it: slot 2 moves it below, slot 0 does not.
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  game.SetGlobal("incontrol", 2.0);
  struct Case {
    const char* name;
    std::vector<int32_t> keys;
    int pad;  // pad slot whose left stick is pushed (-1: none)
    float stickX, stickY;
    double dx, dy;
  };
  // A push past the dead zone counts as a whole step: -0.5 gives -7, not -3.5, while 0.3 gives
  // nothing. Opposite keys cancel, and each axis moves on its own, so a diagonal is 7 both ways.
  const Case kCases[] = {
      {"right arrow", {39}, -1, 0, 0, 7, 0},
      {"left and up arrows", {37, 38}, -1, 0, 0, -7, -7},
      {"up and down cancel", {38, 40}, -1, 0, 0, 0, 0},
      {"menu pad down and right", {}, 2, 1, 1, 7, 7},
      {"menu pad, half left", {}, 2, -0.5f, 0, -7, 0},
      {"menu pad inside its dead zone", {}, 2, 0.3f, -0.3f, 0, 0},
      {"another pad", {}, 0, 1, 1, 0, 0},
      {"mouse moved", {}, -1, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    FrameInput input;
    input.keysDown = c.keys;
    input.mouseX = 900, input.mouseY = 500;
    // With every pad connected, the "another pad" case can only be ignored for its slot, not for
    // being absent.
    for (auto& p : input.pads) p.connected = true;
    if (c.pad >= 0) input.pads[c.pad].axes[0] = c.stickX, input.pads[c.pad].axes[1] = c.stickY;
    // The cursor is not put back between cases, so each one compares the distance moved in its own
    // step.
    const double x = Var(cursor, "x"), y = Var(cursor, "y");
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_EQ(Var(cursor, "x") - x, c.dx) << c.name;
    EXPECT_EQ(Var(cursor, "y") - y, c.dy) << c.name;
  }
}

TEST_F(MenuCursorLocksTest, TheMenuCursorHidesWhileTheNameBoxIsOpenAndThenHoversNothing) {
  Enter("rm_titlePlayers");
  const int32_t cursor = FirstOf("obj_cursor"), four = FirstOf("obj_4player");
  FrameInput input;
  // The pointer rests on the four-player button from here on, so the click made later would land
  // on it if the cursor could still hover.
  input.mouseX = Var(four, "x"), input.mouseY = Var(four, "y");
  ASSERT_TRUE(game.SetInput(input));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  {
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    bool drawn = false;
    for (const auto& c : sprites.calls) drawn |= c.args.at(0) == 171;
    EXPECT_TRUE(drawn);
  }
  EXPECT_EQ(Var(cursor, "sprite_index"), 171);
  // No step runs between this and the next Draw events, so the cursor has to drop its sprite while
  // drawing.
  const int32_t box = game.Create("obj_name_creator", 0, 0);
  BuiltinSpy sprites("draw_sprite_ext");
  game.DrawEvents();
  for (const auto& c : sprites.calls) EXPECT_NE(c.args.at(0), 171);
  EXPECT_EQ(Var(cursor, "sprite_index"), -1);
  // Without its sprite the cursor has no mask: a click on a button does nothing.
  game.SetGlobal("players", 1.0);
  input.mouseButtons = 1;
  ASSERT_TRUE(game.SetInput(input));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Global("players"), 1);
  // Again only the Draw events run before the check: drawing alone brings the sprite back once the
  // box is gone.
  game.Call("instance_destroy", {double(box)});
  game.DrawEvents();
  EXPECT_EQ(Var(cursor, "sprite_index"), 171);
}

TEST_F(MenuCursorLocksTest, ALevelLockShowsItsLevelAndTextsAndTurnsFaintMoreThanFiveLevelsAbove) {
  game.SetGlobal("playerlvl", 1.0);
  Enter("rm_shop");
  ASSERT_TRUE(game.Step(1)) << game.Error();
  int32_t gunLock = -1;
  for (int32_t lock : game.Instances("obj_locked"))
    if (Var(lock, "reqlvl") == 3) gunLock = lock;
  ASSERT_GE(gunLock, 0);
  EXPECT_EQ(Var(gunLock, "dispSprite"), Sprite("spr_nav_guns")) << "the gun shop button's picture";
  EXPECT_TRUE(game.InstanceVar(gunLock, "drawOverlay").v.AsBool());

  FrameInput over;
  over.mouseX = Var(gunLock, "x"), over.mouseY = Var(gunLock, "y");
  ASSERT_TRUE(game.SetInput(over));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  // The size is taken after one hovered step; three more steps with the mouse held there must
  // leave it unchanged.
  const double size = Var(gunLock, "image_xscale");
  const std::string seen = TextsOfOneFrame();
  EXPECT_NE(seen.find("|Locked!|"), std::string::npos) << seen;
  EXPECT_NE(seen.find("|Level 3 Required!|"), std::string::npos) << seen;
  EXPECT_NE(seen.find("|3|"), std::string::npos) << seen;  // the level drawn over the card
  ASSERT_TRUE(game.Step(3)) << game.Error();
  game.DrawEvents();
  EXPECT_EQ(Var(gunLock, "image_xscale"), size) << "a level lock does not grow on hover";

  struct Case {
    double playerlvl, reqlvl;
    bool faint;
  };
  // Only the difference counts, and it must exceed 5: 7 - 1 = 6 and 10 - 3 = 7 are faint, while 7
  // - 2 and 6 - 1 are exactly 5 and are not.
  const Case kCases[] = {{1, 7, true}, {2, 7, false}, {1, 6, false}, {3, 10, true}};
  for (const Case& c : kCases) {
    game.SetGlobal("playerlvl", c.playerlvl);
    // Faint locks left from before would spoil the count below, which must be that of the new card
    // alone.
    for (int32_t far : game.Instances("obj_lockedTrans")) game.Call("instance_destroy", {double(far)});
    const int32_t lock = game.Create("obj_locked", 1000, 640);
    game.SetInstanceVar(lock, "reqlvl", c.reqlvl);
    game.SetInstanceVar(lock, "reqlvltext", c.reqlvl);
    // The level is set after creation, so the swap from obj_locked to obj_lockedTrans is made
    // here, during drawing.
    game.DrawEvents();
    const std::vector<int32_t> far = game.Instances("obj_lockedTrans");
    EXPECT_EQ(far.size(), c.faint ? 1u : 0u) << c.reqlvl << " at " << c.playerlvl;
    EXPECT_EQ(game.Instances("obj_locked").back() == lock, !c.faint) << c.reqlvl << " at " << c.playerlvl;
    if (!c.faint) {
      game.Call("instance_destroy", {double(lock)});
      continue;
    }
    // The far lock keeps its own level and shows "?" for it.
    EXPECT_EQ(Var(far[0], "reqlvl"), 1);
    EXPECT_EQ(game.InstanceVar(far[0], "reqlvltext").AsText(), "?");
    over.mouseX = 1000, over.mouseY = 640;
    ASSERT_TRUE(game.SetInput(over));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    const std::string texts = TextsOfOneFrame();
    EXPECT_NE(texts.find("|Level ? Required!|"), std::string::npos) << texts;
  }
}

TEST_F(MenuCursorLocksTest, TheClassLockHoldsOffTheRoundsEndAndShowsItsTextBesideTheCard) {
  Enter("rm_shop");
  game.SetGlobal("req", 10.0);
  const int32_t lock = game.Create("obj_class_locked", 1000, 640);
  // Creating the card is enough to raise req from 10; no step has run yet.
  EXPECT_EQ(Global("req"), 9001);
  const int32_t plain = game.Create("obj_very_locked", 1000, 500);
  EXPECT_EQ(Var(plain, "image_speed"), 0);
  FrameInput over;
  over.mouseX = 1000, over.mouseY = 640;
  ASSERT_TRUE(game.SetInput(over));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  BuiltinSpy plainText("draw_text");
  game.DrawEvents();
  bool shown = false;
  // The text stands 25 left of and 65 above the card's origin: 1000 - 25 = 975 and 640 - 65 = 575.
  for (const auto& c : plainText.calls)
    shown |= c.texts.at(2) == "Beat game on normal or harder" && c.args.at(0) == 975 && c.args.at(1) == 575;
  EXPECT_TRUE(shown);
  EXPECT_GE(Var(lock, "image_xscale"), 1) << "the class lock grows on hover like the other cards";
}

// The hover texts: an undefined text, place or colour counts as left out, so the text is empty,
// goes to the price place and is white.
TEST_F(MenuCursorLocksTest, AHoverTextLeftUndefinedTakesTheDefaults) {
  Enter("rm_shop");
  const int32_t anchor = FirstOf("obj_merchantMessageAnchor");
  ASSERT_GE(anchor, 0);
  const double x = Var(anchor, "x"), y = Var(anchor, "y");
  struct Case {
    const char* name;
    std::vector<GameValue> args;
    const char* text;
    double atY, colour;
  };
  // The second argument picks the place: 1 is the anchor's own height, 0 or undefined is 60 below
  // it. Colours keep red in the lowest byte, so 255 is pure red and 16777215 is white.
  const Case kCases[] = {
      {"nothing", {}, "", y + 60, 16777215},
      {"all undefined", {GameValue(), GameValue(), GameValue()}, "", y + 60, 16777215},
      {"description, colour undefined", {GameValue::Text("Hi"), 1.0, GameValue()}, "Hi", y, 16777215},
      {"price in red", {GameValue::Text("Hi"), 0.0, 255.0}, "Hi", y + 60, 255},
  };
  for (const Case& c : kCases) {
    BuiltinSpy colours("draw_set_colour");
    BuiltinSpy texts("draw_text_transformed");
    game.CallScript("scr_shopMessage", c.args, anchor);
    ASSERT_FALSE(colours.calls.empty()) << c.name;
    ASSERT_FALSE(texts.calls.empty()) << c.name;
    // The last call of each kind is the one checked, so earlier drawing within the same script
    // call does not matter.
    EXPECT_EQ(colours.calls.back().args.at(0), c.colour) << c.name;
    EXPECT_EQ(texts.calls.back().texts.at(2), c.text) << c.name;
    EXPECT_EQ(texts.calls.back().args.at(0), x) << c.name;
    EXPECT_EQ(texts.calls.back().args.at(1), c.atY) << c.name;
  }
}

}  // namespace
