// The menu screens worked with the mouse-led menu cursor: the player count, the difficulty, the
// mode toggles, the buttons whose rooms do not exist, and the way from the title to the class
// choice.
#include <algorithm>
#include <cmath>

#include "tests/game/menu_fixture.h"

namespace {

// Works the menu buttons through simulated mouse, key and pad input, then checks the globals they
// set, the room they lead to and the look they take. The usual path is to enter a room, find a
// button, point at it or click it with the shared helpers, and read the result. Where the exact
// step matters, a test builds the press by hand, because ClickOn also runs the step of the
// release. Globals outlast a change of room, so a test sets those its cases depend on before the
// room or button is created.
class MenuScreensTest : public MenuPointerTest {
 protected:
  // Every text drawn by the Draw events of one frame, each between two "|", with its line breaks
  // written as "#" again.
  std::string DrawnTexts() {
    BuiltinSpy scaled("draw_text_transformed");
    BuiltinSpy plain("draw_text");
    game.DrawEvents();
    std::string seen = "|";
    for (const BuiltinSpy* spy : {&scaled, &plain})
      for (const auto& c : spy->calls) {
        std::string text = c.texts.at(2);
        // A line break may be recorded as "\r\n"; with the "\r" removed first, it becomes a single
        // "#" and matches the texts as the tests write them.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        std::replace(text.begin(), text.end(), '\n', '#');
        if (seen.find("|" + text + "|") == std::string::npos) seen += text + "|";
      }
    return seen;
  }
  // Matches a whole drawn text, not a part of one, because both bars have to be found.
  static bool Has(const std::string& seen, const std::string& text) {
    return seen.find("|" + text + "|") != std::string::npos;
  }
};

TEST_F(MenuScreensTest, APlayerCountButtonSetsItsCountOnAPressAndShowsItFromTheNextStep) {
  Enter("rm_titlePlayers");
  game.SetGlobal("players", 1.0);
  const int32_t one = First("obj_1player"), three = First("obj_3player");
  ASSERT_GE(three, 0);
  PointAt(Var(three, "x"), Var(three, "y"));
  EXPECT_EQ(Var(three, "image_xscale"), 0.75);
  EXPECT_EQ(Var(one, "image_xscale"), 1);
  EXPECT_TRUE(Has(DrawnTexts(), "Three Players, Trio Power!"));

  // This input stays in force for the steps that follow, so the button remains held down until
  // ClickOn hands in another one.
  FrameInput held;
  held.mouseX = Var(three, "x"), held.mouseY = Var(three, "y");
  held.mouseButtons = 1;
  ASSERT_TRUE(game.SetInput(held));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Global("players"), 3);
  EXPECT_EQ(Var(three, "image_xscale"), 0.75) << "the look was set before the press";
  // Held down, the button does not press again: a count set meanwhile stays.
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Var(three, "image_xscale"), 1);
  EXPECT_EQ(Var(three, "image_yscale"), 1);
  EXPECT_EQ(Var(one, "image_xscale"), 0.75);
  // If holding the button counted as pressing it, one of the next three steps would set the count
  // back to 3.
  game.SetGlobal("players", 1.0);
  ASSERT_TRUE(game.Step(3)) << game.Error();
  EXPECT_EQ(Global("players"), 1);
  // A click away from every button changes nothing.
  ClickOn(First("obj_merchantMessageAnchor"));
  EXPECT_EQ(Global("players"), 1);
}

TEST_F(MenuScreensTest, ExactlyOneDifficultyShowsAsCurrentAndTheLastIsOfferedOnlyOnceEarned) {
  Enter("rm_diff");
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Count("obj_vazMore"), 0) << "beatnoeway is false at start-up";
  // The order is that of the difficulty numbers: entry n stands for n + 1, so obj_fordummies is 1
  // and obj_noeway is 7.
  const char* kButtons[] = {"obj_fordummies", "obj_easy",     "obj_medium", "obj_hard",
                            "obj_impossible", "obj_donteven", "obj_noeway"};
  // The closing 8 belongs to none of these seven buttons, so all of them must then show as not
  // current.
  for (double difficulty : {3.0, 1.0, 5.0, 7.0, 8.0}) {
    game.SetGlobal("difficulty", difficulty);
    ASSERT_TRUE(game.Step(1)) << game.Error();
    for (int n = 0; n < 7; ++n) {
      const int32_t id = First(kButtons[n]);
      ASSERT_GE(id, 0) << kButtons[n];
      const bool current = n + 1 == difficulty;
      EXPECT_EQ(Var(id, "image_xscale"), current ? 1 : 0.75) << kButtons[n] << " at " << difficulty;
      if (n == 4) { EXPECT_EQ(Var(id, "image_index"), current ? 0 : 1) << difficulty; }
      // The last two buttons animate only while current; the fifth shows its state by its frame
      // instead.
      if (n >= 5) {
        EXPECT_EQ(Var(id, "image_speed"), current ? 1 : 0) << kButtons[n] << " at " << difficulty;
      }
    }
  }
  // A press in the last button's first step still counts, although the button goes in it.
  PointAt(1000, 600);
  // With beatnoeway still false the button removes itself in its first step. The cursor was
  // brought to the spot beforehand, so the press falls in that very step.
  game.Create("obj_vazMore", 1000, 600);
  game.SetGlobal("difficulty", 3.0);
  FrameInput press;
  press.mouseX = 1000, press.mouseY = 600, press.mouseButtons = 1;
  ASSERT_TRUE(game.SetInput(press));
  ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
  EXPECT_EQ(Global("difficulty"), 8);
  EXPECT_EQ(Count("obj_vazMore"), 0);

  // The flag is set before the difficulty room is entered again, so that this time the button is
  // there to stay.
  game.SetGlobal("beatnoeway", GameValue::Bool(true));
  Enter("rm_title");
  Enter("rm_diff");
  ASSERT_TRUE(game.Step(1)) << game.Error();
  ASSERT_EQ(Count("obj_vazMore"), 1);
  const int32_t vaz = First("obj_vazMore");
  EXPECT_EQ(Var(vaz, "image_xscale"), 1) << "difficulty 8 is current";
  PointAt(Var(vaz, "x"), Var(vaz, "y"));
  const std::string seen = DrawnTexts();
  EXPECT_TRUE(Has(seen, "That's It. Vaz More.#All enemies are merciless!")) << seen;
  EXPECT_TRUE(Has(seen, "Prices are complete robbery!#Pay your taxes, or else!")) << seen;
}

TEST_F(MenuScreensTest, TheLockedTogglesHoldTheirModesOffUntilEarned) {
  struct Case {
    const char* button;
    const char* flag;
    const char* unlock;
    double unlockedSprite;
    const char* lockedText;
  };
  const Case kCases[] = {
      {"obj_sandbox", "sandbox", "beatgame", 712, "Locked! Beat the game to unlock!"},
      {"obj_teamattack", "teamattack", "beatnoeway", 714, "Locked! Beat the game on #Vaz Way To Win to unlock!"},
  };
  for (const Case& c : kCases) {
    game.SetGlobal(c.unlock, GameValue::Bool(false));
    game.SetGlobal(c.flag,
                   GameValue::Bool(true));  // as a loaded run may have it
    // The second case starts with rm_bonus already open; going by way of the title leaves it
    // first, so the buttons are created anew under the flags just set.
    Enter("rm_title");
    Enter("rm_bonus");
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_FALSE(Flag(c.flag)) << c.button;
    const int32_t id = First(c.button);
    // 8421504 is 128 in each of the three colour channels, a middle grey.
    EXPECT_EQ(Var(id, "color"), 8421504) << c.button;
    EXPECT_EQ(Var(id, "image_xscale"), 0.75) << c.button;
    // The mouse is left over the button, so the locked text is drawn below and the next press
    // needs no pointing.
    ClickOn(id);
    EXPECT_FALSE(Flag(c.flag)) << c.button;
    std::string seen = DrawnTexts();
    EXPECT_TRUE(Has(seen, c.lockedText)) << seen;
    EXPECT_FALSE(Has(seen, "Attacks can hit friendlies!")) << seen;

    // The room is not entered again: the same button has to notice the unlock while it exists.
    game.SetGlobal(c.unlock, GameValue::Bool(true));
    FrameInput press;
    press.mouseX = Var(id, "x"), press.mouseY = Var(id, "y"), press.mouseButtons = 1;
    // A single step is run here, since the flag and the size must both have changed in the step of
    // the press.
    ASSERT_TRUE(game.SetInput(press));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_TRUE(Flag(c.flag)) << c.button;
    // The look follows the press in the same step; the shadow's frame shows the state.
    EXPECT_EQ(Var(id, "image_xscale"), 1) << c.button;
    EXPECT_EQ(Var(id, "image_index"), 0) << c.button;
    EXPECT_EQ(Var(id, "sprite_index"), c.unlockedSprite) << c.button;
    EXPECT_EQ(Var(id, "color"), 16777215) << c.button;
    // Argument 7 is the blend colour and argument 1 the frame. Asking for white as well as the
    // sprite passes over a drawing of the same sprite in another colour, such as a tinted shadow.
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    bool drawnAtFrameZero = false;
    for (const auto& call : sprites.calls)
      if (call.args.at(0) == c.unlockedSprite && call.args.at(7) == 16777215) drawnAtFrameZero = call.args.at(1) == 0;
    EXPECT_TRUE(drawnAtFrameZero) << c.button;
  }
  // Team attack's button turns the mode off as it is created.
  game.SetGlobal("teamattack", GameValue::Bool(true));
  // No step follows, so it must be the creation that clears the flag.
  game.Create("obj_teamattack", 100, 600);
  EXPECT_FALSE(Flag("teamattack"));
}

TEST_F(MenuScreensTest, ThePlainTogglesFlipTheirFlagsAndShowTheOnValueAtFullSize) {
  struct Case {
    const char* button;
    const char* flag;
    bool onValue;
  };
  // The walls button works the other way round: it counts as on while its flag is false. With
  // walls true it shows at 0.75, and the click makes the flag false and the size 1.
  const Case kCases[] = {{"obj_carmode", "carmode", true},
                         {"obj_bombfest", "bombermode", true},
                         {"obj_bigenemymode", "bigenemymode", true},
                         {"obj_nowalls", "walls", false}};
  Enter("rm_bonus");
  for (const Case& c : kCases) {
    const int32_t id = First(c.button);
    ASSERT_GE(id, 0) << c.button;
    const bool before = Flag(c.flag);
    ASSERT_TRUE(game.Step(1));
    EXPECT_EQ(Var(id, "image_xscale"), before == c.onValue ? 1 : 0.75) << c.button;
    ClickOn(id);
    EXPECT_EQ(Flag(c.flag), !before) << c.button;
    EXPECT_EQ(Var(id, "image_xscale"), before == c.onValue ? 0.75 : 1) << c.button;
  }
  // Mech mode answers only a left click on itself: the cursor over it with the pad's press does
  // nothing.
  const int32_t mech = First("obj_mechmode");
  // Slot 0 becomes the menu pad, so the press below comes from the pad the menu listens to and is
  // still ignored.
  game.SetGlobal("incontrol", 0.0);
  PointAt(Var(mech, "x"), Var(mech, "y"));
  FrameInput pad;
  pad.mouseX = Var(mech, "x"), pad.mouseY = Var(mech, "y");
  for (auto& p : pad.pads) p.connected = true;
  pad.pads[0].buttons = 1;
  ASSERT_TRUE(game.SetInput(pad));
  ASSERT_TRUE(game.Step(2)) << game.Error();
  EXPECT_FALSE(Flag("mechmode"));
  ClickOn(mech);
  EXPECT_TRUE(Flag("mechmode"));
  // Unlike the toggles above, this one is given a further step after the click before its size is
  // read.
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Var(mech, "image_xscale"), 1);
  // The walls button's hover text.
  PointAt(Var(First("obj_nowalls"), "x"), Var(First("obj_nowalls"), "y"));
  EXPECT_TRUE(Has(DrawnTexts(), "Walls? Where we're going# We don't need walls!"));
}

// Buttons whose rooms this game does not have set their flags and leave the room as it is; the game
// goes on.
TEST_F(MenuScreensTest, ButtonsWithoutARoomSetTheirFlagsAndStay) {
  struct Case {
    const char* name;
    const char* room;
    const char* button;
    std::vector<int32_t> keys;
    uint32_t buttons;  // mouse buttons of the click (0: the Home key instead)
    std::vector<const char*> flags;
    const char* roomAfter;
  };
  // Keys are virtual key codes: 16 is Shift, 32 Space and 36 Home. Shift alone still reaches
  // rm_survival, while Space keeps the room as it is with or without Shift.
  const Case kCases[] = {
      {"quick play with Space", "rm_title", "obj_quickplay", {32}, 1, {"ZiegeMode"}, "rm_title"},
      {"quick play with Shift and Space", "rm_title", "obj_quickplay", {16, 32}, 1, {"ZiegeMode"}, "rm_title"},
      {"quick play, right click",
       "rm_title",
       "obj_quickplay",
       {},
       2,
       {"freeRoamMode", "enemies_drop_items"},
       "rm_title"},
      {"quick play, Home", "rm_title", "obj_quickplay", {36}, 0, {"debug"}, "rm_title"},
      {"normal game", "rm_title", "obj_normal", {}, 1, {}, "rm_title"},
      {"quick play with Shift", "rm_title", "obj_quickplay", {16}, 1, {"ZiegeMode"}, "rm_survival"},
      {"quick play", "rm_title", "obj_quickplay", {}, 1, {"ZiegeMode"}, "rm_survival"},
  };
  for (const Case& c : kCases) {
    // An earlier case may have raised the same flag, so all four are cleared to show that this
    // click sets it.
    for (const char* flag : {"ZiegeMode", "freeRoamMode", "enemies_drop_items", "debug"})
      game.SetGlobal(flag, GameValue::Bool(false));
    Enter(c.room);
    int32_t id = First(c.button);
    // A button the room does not hold is created at a fixed place, so the case can still be
    // played.
    if (id < 0) id = game.Create(c.button, 1000, 640);
    // ClickOn points without the keys first, so they go down together with the mouse button. With
    // buttons 0 the same step carries only the key.
    ClickOn(id, c.keys, c.buttons);
    // ClickOn returns without a report when a step fails, so this is where a game that ended shows
    // up.
    ASSERT_TRUE(game.Running()) << c.name << game.Error();
    ASSERT_TRUE(game.Step(1)) << c.name << game.Error() << game.Console();
    EXPECT_EQ(game.RoomName(), c.roomAfter) << c.name;
    for (const char* flag : c.flags) EXPECT_TRUE(Flag(flag)) << c.name << " " << flag;
  }
}

TEST_F(MenuScreensTest, TheBonusButtonOpensTheBonusModesFromTheMenuAndGoesBackFromElsewhere) {
  // Only the title leads on to the bonus modes; from the other two rooms the same button returns
  // to the title.
  const std::pair<const char*, const char*> kCases[] = {
      {"rm_title", "rm_bonus"}, {"rm_bonus", "rm_title"}, {"rm_titlePlayers", "rm_title"}};
  for (const auto& [from, to] : kCases) {
    Enter(from);
    int32_t id = First("obj_bonus");
    if (id < 0) id = game.Create("obj_bonus", 1000, 640);
    ClickOn(id);
    EXPECT_EQ(game.RoomName(), to) << from;
  }
}

TEST_F(MenuScreensTest, ExitEndsTheGameByALeftClickOnItEvenWithTheCursorElsewhere) {
  Enter("rm_title");
  game.SetGlobal("p1keyboard",
                 GameValue::Bool(false));  // the cursor no longer follows the mouse
  const int32_t exitButton = First("obj_exit");
  // ClickOn moves the mouse onto the button, but the cursor stays behind, so the exit must answer
  // the mouse itself.
  ClickOn(exitButton);
  EXPECT_FALSE(game.Running());
}

TEST_F(MenuScreensTest, ExitEndsTheGameByTheMenuPadWithTheCursorOverIt) {
  Enter("rm_title");
  const int32_t exitButton = First("obj_exit");
  // This has to come before p1keyboard is turned off, after which the cursor would not follow the
  // mouse to the button.
  PointAt(Var(exitButton, "x"), Var(exitButton, "y"));  // the cursor comes over the button
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  game.SetGlobal("incontrol", 1.0);
  FrameInput input;
  input.mouseX = Var(exitButton, "x"), input.mouseY = Var(exitButton, "y");
  for (auto& p : input.pads) p.connected = true;
  // The first step has the pads connected with nothing pressed, which shows the hover alone before
  // slot 1, chosen by incontrol, presses.
  ASSERT_TRUE(game.SetInput(input));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Var(exitButton, "image_index"), 1) << "hovered";
  input.pads[1].buttons = 1;
  ASSERT_TRUE(game.SetInput(input));
  // The result is not asserted, because a step that ends the game is the outcome wanted here.
  game.Step(2);
  EXPECT_FALSE(game.Running());
}

TEST_F(MenuScreensTest, FromTheTitleThroughPlayersAndDifficultyToTheClassChoice) {
  Enter("rm_title");
  // Each click relies on the room the one before it opened, so the room checks stop the test at
  // the first wrong turn.
  ClickOn(First("obj_survival"));
  ASSERT_EQ(game.RoomName(), "rm_titlePlayers");
  ClickOn(First("obj_2player"));
  EXPECT_EQ(Global("players"), 2);
  // The same kind of button leads on differently by room: from the player count to the difficulty,
  // and from there to the class choice.
  ClickOn(First("obj_next"));
  ASSERT_EQ(game.RoomName(), "rm_diff");
  ClickOn(First("obj_hard"));
  EXPECT_EQ(Global("difficulty"), 4);
  ClickOn(First("obj_next"));
  EXPECT_EQ(game.Room(), 8);
  EXPECT_EQ(game.RoomName(), "rm_title_classshop");

  // The shop's own cursor works its buttons: players and difficulty are edited from the set-up
  // screens, and the exit button opens the arena of the base.
  Enter("rm_shop");
  ClickOn(First("obj_options"));
  EXPECT_EQ(game.RoomName(), "rm_titlePlayers");
  // The base is set before the shop is entered again, and the exit button then leads to
  // rm_survival.
  game.SetGlobal("base", 1.0);
  Enter("rm_shop");
  ClickOn(First("obj_exitshop"));
  EXPECT_EQ(game.RoomName(), "rm_survival");
}

}  // namespace
