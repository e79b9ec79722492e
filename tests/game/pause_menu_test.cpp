// The pause controller and its option menu through the driver: pausing leaves only the two
// active, the selection wraps (but not in a step with a choice), the lists and toggles, the volume
// steps, resuming, and the restart from "Exit To Title".
#include "tests/game/game_fixture.h"

namespace {

constexpr int32_t kEnter = 13, kEscape = 27, kUp = 38, kDown = 40;

class PauseMenuTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    Enter("rm_title");  // the title's creation code makes the controller
    ASSERT_EQ(game.Instances("obj_pausegameBetter").size(), 1u);
  }
  // The keys down together for one frame, then a frame with none.
  void Press(std::vector<int32_t> keys) {
    FrameInput input;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    ASSERT_TRUE(game.SetInput(FrameInput{}));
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
  // From full volume the entry goes to 10 %, then up in tenths.
  for (double expected : {0.1, 0.2, 0.30000000000000004}) {
    Press({kEnter});
    EXPECT_DOUBLE_EQ(Global("vol"), expected);
  }
  EXPECT_EQ(Labels()[3], "Volume: 30%");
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

}  // namespace
