// The pause screens through the driver. The controller and its option menu: pausing leaves only
// the two active, Escape and Start count once, the selection wraps (but not in a step with a
// choice), the lists and toggles, the music and volume entries, the buttons' spacing, resuming,
// and the restart from "Exit To Title". The simple pause screen: pausing, its key hints and
// volume, the restart key and the shoulder pair.
#include <algorithm>
#include <cstdio>

#include "tests/game/game_fixture.h"

// A namespace of its own: the test programs are built several files to a unit.
namespace pause_screens_test {

constexpr int32_t kEnter = 13, kEscape = 27, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
// Pad buttons as the driver numbers them.
constexpr uint32_t kPadShoulderL = 1u << 4, kPadShoulderR = 1u << 5, kPadSelect = 1u << 6, kPadStart = 1u << 7;
constexpr int32_t kButtonBar = 176;

class PauseMenuTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    Enter("rm_title");  // the title's creation code makes the controller
    ASSERT_EQ(game.Instances("obj_pausegameBetter").size(), 1u);
  }
  // The keys (and the first pad's buttons) down together for one frame, then a frame with none.
  void Press(std::vector<int32_t> keys, uint32_t padButtons = 0) {
    FrameInput input;
    input.keysDown = std::move(keys);
    input.pads[0].connected = true;
    input.pads[0].buttons = padButtons;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    input.keysDown.clear();
    input.pads[0].buttons = 0;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
  }
  bool Paused() { return game.Global("pause").v.AsBool(); }
  int32_t Menu() {
    const auto ids = game.Instances("obj_menuoptionparent");
    return ids.size() == 1 ? ids[0] : -1;
  }
  // Every label drawn by one frame's Draw GUI, in order.
  std::vector<std::string> Labels() {
    BuiltinSpy texts("draw_text_transformed");
    game.DrawEvents();
    std::vector<std::string> out;
    for (const auto& c : texts.calls)
      if (out.empty() || out.back() != c.texts.at(2)) out.push_back(c.texts.at(2));
    return out;
  }
};

TEST_F(PauseMenuTest, EscapePausesWithOnlyTheMenuAwakeAndResumesRemovingIt) {
  const size_t awake = game.AllInstances().size();
  Press({kEscape});
  ASSERT_TRUE(Paused());
  ASSERT_GE(Menu(), 0);
  EXPECT_EQ(game.AllInstances().size(), 2u);  // the controller and its menu
  const std::vector<std::string> labels = Labels();
  // The menu's entries in order, then the controller's label (drawn after the menu).
  EXPECT_EQ(labels, (std::vector<std::string>{"Resume Game", "Options", "???", "Exit To Title", "Game Paused"}))
      << testing::PrintToString(labels);
  Press({kDown, kEnter});  // into the options list: a list change selects its first entry
  EXPECT_EQ(Var(Menu(), "listnumber"), 2);
  EXPECT_EQ(Global("menunumber"), 1);
  Press({kEscape});  // resumes from any list
  EXPECT_FALSE(Paused());
  EXPECT_LT(Menu(), 0);
  EXPECT_EQ(game.AllInstances().size(), awake);
  // Resume Game (entry 1) wakes everything too, and a new pause starts in the pause list.
  Press({kEscape});
  Press({kEnter});
  EXPECT_FALSE(Paused());
  EXPECT_LT(Menu(), 0);
  EXPECT_EQ(game.AllInstances().size(), awake);
  Press({kEscape});
  EXPECT_EQ(Var(Menu(), "listnumber"), 1);
}

// The "Game Paused" label stands at the top-left corner in left alignment, whatever alignment
// the drawing before it left (centred, most of it would fall off the left edge), and the
// alignment it found is set again after it.
TEST_F(PauseMenuTest, TheGamePausedLabelIsDrawnLeftAlignedAndGivesTheAlignmentBack) {
  Press({kEscape});
  ASSERT_TRUE(Paused());
  BuiltinSpy aligns("draw_set_halign"), texts("draw_text_transformed");
  game.DrawEvents();
  const auto label = std::find_if(texts.calls.begin(), texts.calls.end(),
                                  [](const BuiltinSpy::Call& c) { return c.texts.at(2) == "Game Paused"; });
  ASSERT_NE(label, texts.calls.end());
  double before = 0, during = -1, after = -1;
  bool found = false;
  for (size_t i = 0; i < aligns.calls.size(); ++i) {
    const BuiltinSpy::Call& a = aligns.calls[i];
    if (a.order < label->order) {
      during = a.args[0];
      if (i > 0) before = aligns.calls[i - 1].args[0];
    } else if (!found) {
      after = a.args[0];
      found = true;
    }
  }
  EXPECT_EQ(during, 0);  // fa_left
  ASSERT_TRUE(found);
  EXPECT_EQ(after, before);
}

TEST_F(PauseMenuTest, TheSelectionWrapsExceptInAStepWithAChoice) {
  Press({kEscape});
  game.DrawEvents();  // the list's entry count
  struct Case {
    std::vector<int32_t> keys;
    double selected;
  } const kCases[] = {
      {{kUp}, 4},          {{kDown}, 1},  {{kDown}, 2}, {{kUp, kDown}, 2},
      {{kUp, kUp}, 1},  // one key held twice in a frame is one press
  };
  for (const Case& c : kCases) {
    Press(c.keys);
    EXPECT_EQ(Global("menunumber"), c.selected) << testing::PrintToString(c.keys);
  }
  // Up and the choice on entry 1 act on entry 0: nothing but the click; the next step wraps.
  game.SetGlobal("menunumber", 1.0);
  BuiltinSpy sounds("audio_play_sound");
  FrameInput both;
  both.keysDown = {kUp, kEnter};
  ASSERT_TRUE(game.SetInput(both));
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Global("menunumber"), 0);
  EXPECT_TRUE(Paused());
  ASSERT_EQ(sounds.calls.size(), 1u);
  EXPECT_GE(sounds.calls[0].args[0], 81);
  EXPECT_LE(sounds.calls[0].args[0], 83);
  ASSERT_TRUE(game.SetInput(FrameInput{}));
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Global("menunumber"), 4);
}

TEST_F(PauseMenuTest, TheSettingsListsToggleTheirGlobalsAndStepTheVolume) {
  Press({kEscape});
  Press({kDown, kEnter});  // Options
  Press({kDown, kEnter});  // Graphics Settings
  game.DrawEvents();
  EXPECT_EQ(Global("maxmenunumber"), 10);
  game.SetGlobal("Option_showdamage", GameValue::Bool(false));
  game.SetGlobal("drawguimethod", 3.0);
  Press({kDown});
  Press({kDown, kEnter});  // Show Damage
  EXPECT_TRUE(game.Global("Option_showdamage").v.AsBool());
  for (int n = 0; n < 5; ++n) Press({kDown});
  Press({kEnter});  // Player Stats Location
  EXPECT_EQ(Global("drawguimethod"), 1);
  const std::vector<std::string> labels = Labels();
  ASSERT_EQ(labels.size(), 11u);
  EXPECT_EQ(labels[2], "Show Damage: 1");
  EXPECT_EQ(labels[7], "Player Stats Location: 1");
  EXPECT_EQ(labels[8], "Screen Shake:1");

  game.SetGlobal("menunumber", 1.0);
  Press({kEnter});  // Back to options
  Press({kDown});
  Press({kDown, kEnter});  // Sound Settings
  ASSERT_EQ(Var(Menu(), "listnumber"), 4);
  game.SetGlobal("vol", 1.0);
  for (int n = 0; n < 3; ++n) Press({kDown});
  ASSERT_EQ(Global("menunumber"), 4);
  // From full volume the entry goes to 10 %, up in tenths to 100 % (within the tolerance), then 10 %
  // again; each step hands the volume to the audio and plays the volume sound.
  BuiltinSpy gains("audio_master_gain");
  BuiltinSpy sounds("audio_play_sound");
  for (int percent : {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 10}) {
    Press({kEnter});
    EXPECT_NEAR(Global("vol"), percent / 100.0, 1e-9);
    EXPECT_EQ(Labels()[3], "Volume: " + std::to_string(percent) + "%");
  }
  ASSERT_EQ(gains.calls.size(), 11u);
  EXPECT_NEAR(gains.calls.back().args[0], 0.1, 1e-9);
  ASSERT_EQ(sounds.calls.size(), 22u);  // the confirm click, then the volume sound
  EXPECT_EQ(sounds.calls[1].args[0], 85);
}

TEST_F(PauseMenuTest, SwitchingTheMusicOffStopsEverySoundAndOnPlaysTheSound) {
  Press({kEscape});
  Press({kDown, kEnter});  // Options
  Press({kDown});
  Press({kDown, kEnter});  // Sound Settings
  Press({kDown});
  Press({kDown});  // Music
  game.SetGlobal("mute", GameValue::Bool(false));
  EXPECT_EQ(Labels()[2], "Music: 1");
  BuiltinSpy stops("audio_stop_all");
  BuiltinSpy sounds("audio_play_sound");
  Press({kEnter});
  EXPECT_TRUE(game.Global("mute").v.AsBool());
  EXPECT_EQ(stops.calls.size(), 1u);
  EXPECT_EQ(Labels()[2], "Music: 0");
  Press({kEnter});
  EXPECT_FALSE(game.Global("mute").v.AsBool());
  EXPECT_EQ(stops.calls.size(), 1u);
  ASSERT_EQ(sounds.calls.size(), 3u);  // two clicks and the un-mute sound
  EXPECT_EQ(sounds.calls[2].args[0], 84);
}

// The buttons stand RES_H x sizemod / 11 apart: about 54 pixels for the pause list and 36 for the
// graphics list at height 480.
TEST_F(PauseMenuTest, TheButtonsSpacingFollowsTheResolutionAndTheList) {
  game.SetGlobal("RES_H", 480.0);
  auto spacing = [&]() {
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    std::vector<double> ys;
    for (const auto& c : sprites.calls)
      if (c.args[0] == kButtonBar) ys.push_back(c.args[3]);
    return ys.size() < 2 ? 0.0 : (ys.back() - ys.front()) / double(ys.size() - 1);
  };
  Press({kEscape});
  EXPECT_NEAR(spacing(), 480 * (1.5 - 4 / 15.0) / 11, 1e-9);
  EXPECT_NEAR(spacing(), 54, 0.5);
  Press({kDown, kEnter});  // Options
  Press({kDown, kEnter});  // Graphics Settings
  game.DrawEvents();       // the frame that draws the new list sets its entry count,
  Press({});               // and the step after it the list's own size
  EXPECT_NEAR(spacing(), 480 * (1.5 - 10 / 15.0) / 11, 1e-9);
  EXPECT_NEAR(spacing(), 36, 0.5);
}

TEST_F(PauseMenuTest, EscapeAndStartInOneStepCountOnce) {
  Press({kEscape}, kPadStart);
  EXPECT_TRUE(Paused());
  EXPECT_GE(Menu(), 0);
  Press({}, kPadStart);  // Start alone resumes
  EXPECT_FALSE(Paused());
  EXPECT_LT(Menu(), 0);
}

TEST_F(PauseMenuTest, ExitToTitleRestartsTheGameFromItsFirstRoom) {
  Press({kEscape});
  Press({kUp});
  Press({kEnter});
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 10)) << game.Error() << game.RoomName();
  EXPECT_FALSE(Paused());
  EXPECT_LT(Menu(), 0);
  EXPECT_TRUE(game.Instances("obj_pausegameBetter").empty());  // the restart ended it too
}

// The simple pause screen, alone in a blank room with an instance beside it.
class SimplePauseTest : public PauseMenuTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    screen = game.Create("obj_pausegame", 200, 300);
    other = game.Create("AI_avoid", 10, 10);
  }
  // Every text drawn in one frame's Draw GUI with its position, "x:y:text" (line breaks as "#").
  std::vector<std::string> Texts() {
    BuiltinSpy texts("draw_text");
    game.DrawEvents();
    std::vector<std::string> out;
    for (const auto& c : texts.calls) {
      std::string text = c.texts.at(2);
      text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
      std::replace(text.begin(), text.end(), '\n', '#');
      char place[64];
      snprintf(place, sizeof place, "%g:%g:", c.args[0], c.args[1]);
      out.push_back(place + text);
    }
    return out;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  int32_t screen = -1, other = -1;
};

TEST_F(SimplePauseTest, EscapePausesWithOnlyItselfAwakeAndShowsItsHintsAndTheVolume) {
  ASSERT_TRUE(game.Step(1)) << game.Error();  // no room named by htme_rom_menu: it stays
  ASSERT_EQ(game.Instances("obj_pausegame").size(), 1u);
  EXPECT_FALSE(Paused());
  Press({kEscape});
  ASSERT_TRUE(Paused());
  EXPECT_EQ(game.AllInstances(), std::vector<int32_t>{screen});
  game.SetGlobal("vol", 0.5);
  const std::vector<std::string> texts = Texts();
  EXPECT_TRUE(Has(texts, "640:360:Game Paused#  (Press Escape)")) << testing::PrintToString(texts);
  EXPECT_TRUE(Has(texts, "640:280:Main Menu#  (Press Space)"));
  EXPECT_TRUE(Has(texts, "310:290:50%  Volume"));
  EXPECT_EQ(Var(screen, "sprite_index"), Sprite("spr_pause_screen"));
  // The arrows held move the volume a hundredth per drawn frame, and not past 1.
  FrameInput right;
  right.keysDown = {kRight};
  ASSERT_TRUE(game.SetInput(right));
  ASSERT_TRUE(game.Step(1));
  BuiltinSpy gains("audio_master_gain");
  game.DrawEvents();
  EXPECT_NEAR(Global("vol"), 0.51, 1e-9);
  game.SetGlobal("vol", 0.999999);
  game.DrawEvents();
  EXPECT_NEAR(Global("vol"), 0.999999, 1e-9);  // within the tolerance of 1: no further step
  ASSERT_EQ(gains.calls.size(), 2u);
  ASSERT_TRUE(game.SetInput(FrameInput{}));
  Press({kEscape});
  EXPECT_FALSE(Paused());
  EXPECT_EQ(game.AllInstances().size(), 2u);
}

TEST_F(SimplePauseTest, TheRestartKeyRestartsOnlyWhilePaused) {
  Press({kSpace});
  Press({}, kPadSelect);
  ASSERT_TRUE(game.Step(3));
  EXPECT_EQ(game.RoomName(), blankRoom);
  // A run that has fought keeps its lifetime counts in the profile's unlocks file on the way out.
  game.SetGlobal("runLeftShop", GameValue::Bool(true));
  game.SetGlobal("globalprofile", 3.0);
  game.Call("array_set", {game.Global("enenmyKilledAmount"), 1.0, 12.0});
  Press({kEscape});
  Press({kSpace});
  EXPECT_TRUE(game.StepUntilRoom("rm_profilemaker", 10)) << game.RoomName();
  game.Call("ini_open", {GameValue::Text("3unlocks.sav")});
  EXPECT_EQ(game.Call("ini_read_real", {GameValue::Text("User"), GameValue::Text("Killed Amount: 1"), -1.0}).AsReal(), 12);
  game.Call("ini_close");
}

TEST_F(SimplePauseTest, BothShouldersHandPlayerOneFromTheKeyboardToTheGamepad) {
  struct Case {
    bool keyboard;
    uint32_t buttons;
    bool after;
  } const kCases[] = {
      {true, kPadShoulderL, true},
      {true, kPadShoulderR, true},
      {true, kPadShoulderL | kPadShoulderR, false},
      {false, kPadShoulderL | kPadShoulderR, false},
  };
  for (const Case& c : kCases) {
    game.SetGlobal("p1keyboard", GameValue::Bool(c.keyboard));
    Press({}, c.buttons);
    EXPECT_EQ(game.Global("p1keyboard").v.AsBool(), c.after) << c.keyboard << " " << c.buttons;
  }
}

// Nothing assigns htme_rom_menu: unset, it names no room; set to the current room, the screen goes.
TEST_F(SimplePauseTest, TheScreenLeavesOnlyTheRoomItsMenuRoomNames) {
  ASSERT_TRUE(game.Step(2)) << game.Error();
  EXPECT_EQ(Count("obj_pausegame"), 1);
  game.SetInstanceVar(screen, "htme_rom_menu", double(RoomIndex("rm_title")));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Count("obj_pausegame"), 1);
  game.SetInstanceVar(screen, "htme_rom_menu", double(game.Room()));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Count("obj_pausegame"), 0);
}

}  // namespace pause_screens_test
