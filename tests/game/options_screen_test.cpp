// The settings and extras screens worked with the mouse-led menu cursor: the controls page and
// its way back, the controller, music, volume and full-screen buttons, the achievements and
// credits buttons with the room they remember, the credits list, the class button and the
// restart key.
#include <algorithm>
#include <cstdio>

#include "tests/game/menu_fixture.h"

// A namespace of its own: the test programs are built several files to a unit.
namespace options_screen_test {

constexpr int32_t kBackspace = 8, kLeft = 37, kRight = 39;

class OptionsScreenTest : public MenuPointerTest {
 protected:
  // Presses the key for one step (the mouse far from every button), then lets it go.
  void Press(int32_t key) {
    PointAt(5, 5, {key});
    PointAt(5, 5);
  }
  // The white copy of every outlined text the Draw events draw in one frame, as "x:y:text".
  std::vector<std::string> Texts() {
    BuiltinSpy texts("draw_text");
    game.DrawEvents();
    std::vector<std::string> out;
    for (size_t i = 8; i < texts.calls.size(); i += 9) {
      const auto& c = texts.calls[i];
      char place[64];
      snprintf(place, sizeof place, "%g:%g:", c.args[0], c.args[1]);
      out.push_back(place + c.texts.at(2));
    }
    return out;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(OptionsScreenTest, TheControlsButtonOpensThePageThatListsPlayerOnesControlsAndLeadsBack) {
  Enter("rm_title");
  int32_t button = First("obj_controls");
  game.DrawEvents();
  EXPECT_EQ(Var(button, "sprite_index"), Sprite("spr_btn_controls"));
  ClickOn(button);
  ASSERT_TRUE(game.StepUntilRoom("rm_controls", 2)) << game.RoomName();
  button = First("obj_controls");
  const double x = Var(button, "x") - 25, y = Var(button, "y");
  auto line = [&](int n, const char* text) {
    char place[64];
    snprintf(place, sizeof place, "%g:%g:", x, y - 65 - 20 * n);
    return place + std::string(text);
  };
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  std::vector<std::string> texts = Texts();
  EXPECT_TRUE(Has(texts, line(0, "Z: Alternate Attack"))) << testing::PrintToString(texts);
  EXPECT_TRUE(Has(texts, line(5, "X: Guard (Depletes Guard HP)")));
  EXPECT_EQ(Var(button, "sprite_index"), Sprite("spr_btn_return"));
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  texts = Texts();
  EXPECT_TRUE(Has(texts, line(1, "A: Attack")));
  EXPECT_TRUE(Has(texts, line(5, "Right Trigger: Guard (Depletes Guard HP)")));
  EXPECT_FALSE(Has(texts, line(1, "Space: Attack")));
  game.SetGlobal("p1keyboard", GameValue::Bool(true));  // the cursor follows the mouse again
  ClickOn(button);
  EXPECT_TRUE(game.StepUntilRoom("rm_title", 2)) << game.RoomName();
}

TEST_F(OptionsScreenTest, TheControllerButtonSwitchesPlayerOneAndHandsOutThePadSlots) {
  Enter("rm_controls");
  const int32_t button = First("obj_controller");
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  auto slots = [&]() {
    return std::vector<double>{Global("p1controller"), Global("p2controller"), Global("p3controller"),
                               Global("p4controller")};
  };
  PointAt(5, 5);
  EXPECT_EQ(slots(), (std::vector<double>{4, 0, 1, 2}));
  EXPECT_EQ(Var(button, "image_xscale"), 0.75);
  // The press shows in its own step: the look follows the new setting.
  const double x = Var(button, "x"), y = Var(button, "y");
  PointAt(x, y);
  FrameInput held;
  held.mouseX = x, held.mouseY = y, held.mouseButtons = 1;
  ASSERT_TRUE(game.SetInput(held));
  ASSERT_TRUE(game.Step(1));
  EXPECT_FALSE(Flag("p1keyboard"));
  EXPECT_EQ(slots(), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(Var(button, "image_xscale"), 1);
  EXPECT_TRUE(Has(Texts(), std::to_string(int(x) - 25) + ":" + std::to_string(int(y) - 65) +
                               ":Toggle P1 Controller\r\n Experimental!"));
  // Any other assignment of the slots is overridden while the button is there.
  game.SetGlobal("p2controller", 7.0);
  PointAt(5, 5);
  EXPECT_EQ(Global("p2controller"), 1);
}

TEST_F(OptionsScreenTest, TheMusicButtonMutesTheNextRoomsMusicWithoutStoppingWhatPlays) {
  Enter("rm_controls");
  const int32_t button = First("obj_togglemusic");
  game.SetGlobal("mute", GameValue::Bool(false));
  const GameValue voice = game.Call("audio_play_sound", {63.0, 10.0, GameValue::Bool(true)});
  BuiltinSpy stops("audio_stop_all");
  ClickOn(button);
  EXPECT_TRUE(Flag("mute"));
  EXPECT_TRUE(stops.calls.empty());
  EXPECT_TRUE(game.Call("audio_is_playing", {voice}).v.AsBool());
  {
    BuiltinSpy marks("draw_sprite");
    game.DrawEvents();
    ASSERT_EQ(marks.calls.size(), 1u);
    EXPECT_EQ(marks.Lines()[0], std::to_string(Sprite("spr_music_muted")) + ":0:" + std::to_string(int(Var(button, "x"))) + ":" +
                                     std::to_string(int(Var(button, "y"))));
  }
  // The shop's entry room starts its music only while the music is on.
  BuiltinSpy plays("audio_play_sound");
  Enter("rm_preshop");
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 3)) << game.RoomName();
  EXPECT_TRUE(plays.calls.empty()) << testing::PrintToString(plays.Lines());
  EXPECT_FALSE(game.Call("audio_is_playing", {voice}).v.AsBool());  // that room stops every sound
  // A second click turns the music on again; the mark goes.
  Enter("rm_controls");
  ClickOn(First("obj_togglemusic"));
  EXPECT_FALSE(Flag("mute"));
  BuiltinSpy marks("draw_sprite");
  game.DrawEvents();
  for (const auto& c : marks.calls) EXPECT_NE(c.args[0], Sprite("spr_music_muted"));
}

TEST_F(OptionsScreenTest, TheVolumeBarStepsATenthPerArrowPressWithinZeroAndOne) {
  Enter("rm_controls");
  const int32_t bar = First("obj_mute");
  const double x = Var(bar, "x"), y = Var(bar, "y");
  const std::string label = std::to_string(int(x) - 45) + ":" + std::to_string(int(y) - 20) + ":";
  game.SetGlobal("vol", 1.0);
  // The keys are read as the bar is drawn: a step with the key down, then the frame's drawing.
  auto press = [&](int32_t key) {
    PointAt(5, 5, {key});
    std::vector<std::string> texts = Texts();
    PointAt(5, 5);
    return texts;
  };
  BuiltinSpy gains("audio_master_gain");
  press(kRight);  // at 1 Right changes nothing, and the volume still goes to the audio
  EXPECT_EQ(Global("vol"), 1);
  ASSERT_EQ(gains.calls.size(), 1u);
  EXPECT_EQ(gains.calls[0].args[0], 1);
  for (int n = 0; n < 10; ++n) press(kLeft);
  EXPECT_NEAR(Global("vol"), 0, 1e-9);
  EXPECT_TRUE(Has(Texts(), label + "0%  Volume"));
  const double bottom = Global("vol");
  press(kLeft);  // within the tolerance of 0: no further step
  EXPECT_EQ(Global("vol"), bottom);
  EXPECT_EQ(gains.calls.size(), 12u);
  for (int n = 0; n < 5; ++n) press(kRight);
  BuiltinSpy healthbars("draw_healthbar");
  EXPECT_TRUE(Has(Texts(), label + "50%  Volume"));
  ASSERT_EQ(healthbars.calls.size(), 1u);
  EXPECT_EQ(healthbars.Lines()[0], std::to_string(int(x) - 20) + ":" + std::to_string(int(y) - 20) + ":" +
                                       std::to_string(int(x) + 20) + ":" + std::to_string(int(y) - 30) +
                                       ":50:0:32768:255:0:1:1");
}

TEST_F(OptionsScreenTest, TheFullScreenButtonShowsItsHoverAndSwitchesTheWindowOnAPress) {
  Enter("rm_controls");
  const int32_t button = First("obj_fullscreen");
  PointAt(5, 5);
  EXPECT_EQ(Var(button, "image_index"), 0);
  BuiltinSpy switches("window_set_fullscreen");
  PointAt(Var(button, "x"), Var(button, "y"));
  EXPECT_EQ(Var(button, "image_index"), 1);
  EXPECT_TRUE(switches.calls.empty());  // hovering changes nothing
  const bool before = game.Call("window_get_fullscreen").v.AsBool();
  ClickOn(button);
  ASSERT_EQ(switches.calls.size(), 1u);
  EXPECT_EQ(switches.calls[0].args[0], before ? 0 : 1);
}

// The achievements and credits buttons lead from a menu room to their room and back, remembering
// the room they came from; placed in a third room they go to the remembered room.
TEST_F(OptionsScreenTest, TheAchievementsAndCreditsButtonsGoAndReturn) {
  struct Case {
    const char* button;
    const char* remembered;
    const char* room;
  } const kCases[] = {{"obj_unlocks", "prevRoom2", "rm_achievements"}, {"obj_credits", "prevRoom3", "rm_credits"}};
  for (const Case& c : kCases) {
    Enter("rm_title");
    ClickOn(First(c.button));
    ASSERT_TRUE(game.StepUntilRoom(c.room, 2)) << c.button << " " << game.RoomName();
    EXPECT_EQ(Global(c.remembered), RoomIndex("rm_title"));
    ClickOn(First(c.button));
    ASSERT_TRUE(game.StepUntilRoom("rm_title", 2)) << c.button << " " << game.RoomName();
    EXPECT_EQ(Global(c.remembered), RoomIndex(c.room));
    EnterBlankRoom();
    game.Create("obj_cursor", 5, 5);
    game.SetGlobal(c.remembered, double(RoomIndex("rm_title")));
    const int32_t placed = game.Create(c.button, 400, 300);
    ClickOn(placed);
    ASSERT_TRUE(game.StepUntilRoom("rm_title", 2)) << c.button << " " << game.RoomName();
    EXPECT_EQ(Global(c.remembered), RoomIndex(blankRoom.c_str()));
  }
}

// The title's buttons read the page they open; on the page the same button is the way back and
// reads "Back", as the controls page's does (hovered too, where its face has a hover frame), and
// it gives no hint of opening the page it is on.
TEST_F(OptionsScreenTest, ThePagesTheTitleOpensShowBackOnTheirWayBack) {
  struct Case {
    const char* button;
    const char* page;
    const char* title;
  } const kCases[] = {{"obj_credits", "rm_credits", "Credits"},
                      {"obj_unlocks", "rm_achievements", "Achievements"},
                      {"obj_bonus", "rm_bonus", "Bonus"},
                      {"obj_controls", "rm_controls", "Controls"}};
  auto label = [&](int32_t id) {
    game.DrawEvents();
    return FrameLabel(int32_t(Var(id, "sprite_index")), int32_t(Var(id, "image_index")));
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.page);
    Enter("rm_title");
    int32_t button = First(c.button);
    EXPECT_EQ(label(button), c.title);
    ClickOn(button);
    ASSERT_TRUE(game.StepUntilRoom(c.page, 2)) << game.RoomName();
    button = First(c.button);
    PointAt(5, 5);
    EXPECT_EQ(label(button), "Back");
    PointAt(Var(button, "x"), Var(button, "y"));
    EXPECT_EQ(label(button), "Back");
    for (const std::string& text : Texts()) EXPECT_EQ(text.find("View Achievements"), std::string::npos) << text;
    ClickOn(button);
    EXPECT_TRUE(game.StepUntilRoom("rm_title", 2)) << game.RoomName();
  }
}

TEST_F(OptionsScreenTest, TheCreditsListEightLinesTwentyFourPixelsApart) {
  Enter("rm_credits");
  const int32_t list = First("obj_creditList");
  BuiltinSpy texts("draw_text_transformed");
  game.DrawEvents();
  std::vector<double> ys;
  for (size_t i = 8; i < texts.calls.size(); i += 9) {  // the white copy of each outlined line
    EXPECT_EQ(texts.calls[i].args[0], Var(list, "x"));
    ys.push_back(texts.calls[i].args[1]);
  }
  ASSERT_EQ(ys.size(), 8u);
  EXPECT_EQ(ys.front(), Var(list, "y"));
  EXPECT_EQ(ys.back() - ys.front(), 168);
  for (const auto& c : texts.calls) EXPECT_EQ(c.args[3], 1.25);
  EXPECT_NE(std::find_if(texts.calls.begin(), texts.calls.end(),
                         [](const BuiltinSpy::Call& c) { return c.texts[2].rfind("Lead Programmer - ", 0) == 0; }),
            texts.calls.end());
}

TEST_F(OptionsScreenTest, BackspaceRestartsTheGameOnlyWhereTheRestartKeyIs) {
  Enter("rm_title");
  Press(kBackspace);
  ASSERT_TRUE(game.Step(3));
  EXPECT_EQ(game.RoomName(), "rm_title");
  Enter("rm_credits");
  ASSERT_EQ(Count("CHT"), 1);
  Press(kBackspace);
  EXPECT_TRUE(game.StepUntilRoom("rm_profilemaker", 10)) << game.RoomName();
}

TEST_F(OptionsScreenTest, TheClassButtonOpensTheClassChoiceAndNamesItselfWhileHovered) {
  EnterBlankRoom();
  game.Create("obj_cursor", 5, 5);
  const int32_t button = game.Create("obj_title_classshop", 400, 300);
  PointAt(5, 5);
  {
    BuiltinSpy texts("draw_text");
    game.DrawEvents();
    EXPECT_TRUE(texts.calls.empty());
  }
  PointAt(400, 300);
  BuiltinSpy texts("draw_text");
  game.DrawEvents();
  ASSERT_EQ(texts.Lines(), std::vector<std::string>{"340:235:Switch Your Class"});
  ClickOn(button);
  EXPECT_TRUE(game.StepUntilRoom("rm_title_classshop", 2)) << game.RoomName();
}

}  // namespace options_screen_test
