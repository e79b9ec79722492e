// The menu scripts called on their own through the driver: the navigation with Up and Down in one
// step, the button's bar and label scales with the alignment put back, hover growth held exactly
// at its ends, the required level of a lock card, and the two input helpers nothing calls (the
// double-tap window and the controller-adapter state).
#include <algorithm>
#include <limits>
#include <string>

#include "tests/game/game_fixture.h"

// A namespace of its own: the test programs are built several files to a unit.
namespace menu_scripts_test {

constexpr int32_t kUp = 38, kDown = 40, kButtonBar = 176;

class MenuScriptsTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    item = game.Create("AI_avoid", 300, 200);
  }
  void Set(const char* name, const GameValue& value) { game.SetInstanceVar(item, name, value); }
  int32_t item = -1;
};

TEST_F(MenuScriptsTest, UpAndDownInOneStepMoveNothing) {
  game.SetGlobal("maxmenunumber", 4.0);
  struct Case {
    std::vector<int32_t> keys;
    double from, to;
  } const kCases[] = {
      {{kUp, kDown}, 1, 1}, {{kUp, kDown}, 4, 4}, {{kUp}, 1, 4}, {{kDown}, 4, 1}, {{}, 6, 1},
  };
  for (const Case& c : kCases) {
    game.SetGlobal("menunumber", c.from);
    FrameInput input;
    input.keysDown = c.keys;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1));
    EXPECT_EQ(game.CallScript("scr_menucontrols").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Global("menunumber"), c.to) << testing::PrintToString(c.keys) << " from " << c.from;
    ASSERT_TRUE(game.SetInput(FrameInput{}));
    ASSERT_TRUE(game.Step(1));
  }
}

TEST_F(MenuScriptsTest, AStyleThreeButtonScalesItsBarAndLabelAndPutsTheAlignmentBack) {
  struct Case {
    double sizemod, barY, label;
  } const kCases[] = {{1, 0.65, 1.75}, {1.2, 0.78, 2.1}};
  for (const Case& c : kCases) {
    Set("sizemod", c.sizemod);
    Set("image_alpha", 0.5);
    game.Call("draw_set_halign", {2.0});
    game.Call("draw_set_valign", {2.0});
    BuiltinSpy sprites("draw_sprite_ext");
    BuiltinSpy texts("draw_text_transformed");
    BuiltinSpy haligns("draw_set_halign");
    game.CallScript("scr_draw_button",
                    {3.0, 300.0, 300.0, 120.0, 120.0, 0.0, 65535.0, GameValue::Text("Resume Game")}, item);
    ASSERT_EQ(sprites.calls.size(), 1u);
    const std::vector<double>& bar = sprites.calls[0].args;
    EXPECT_EQ(bar[0], kButtonBar);
    EXPECT_EQ(bar[2], 300);
    EXPECT_EQ(bar[3], 120);
    EXPECT_EQ(bar[4], 4);
    EXPECT_NEAR(bar[5], c.barY, 1e-12);
    EXPECT_EQ(bar[8], 0.5);
    ASSERT_FALSE(texts.calls.empty());
    for (const auto& t : texts.calls) EXPECT_NEAR(t.args[3], c.label, 1e-12);
    EXPECT_EQ(texts.calls.back().texts[2], "Resume Game");
    EXPECT_EQ(haligns.Lines(), (std::vector<std::string>{"1", "2"}));  // centred for the label only
    EXPECT_EQ(game.Call("draw_get_halign").AsReal(), 2);
    EXPECT_EQ(game.Call("draw_get_valign").AsReal(), 2);
  }
  // Another style draws the label alone.
  BuiltinSpy sprites("draw_sprite_ext");
  game.CallScript("scr_draw_button", {1.0, 300.0, 300.0, 120.0, 120.0, 0.0, 65535.0, GameValue::Text("x")}, item);
  EXPECT_TRUE(sprites.calls.empty());
}

TEST_F(MenuScriptsTest, HoverGrowthHoldsExactlyAtItsEnds) {
  struct Case {
    bool hovered;
    double size, rest, growth, after;
  } const kCases[] = {
      {true, 1.0, 1, 1.1, 1.0 + 1.1 / 30},
      {true, 1.08, 1, 1.1, 1.1},  // not 1.1167: held at maxSize
      {true, 1.1, 1, 1.1, 1.1},
      {false, 1.1, 1, 1.1, 1.1 - 1.1 / 30},
      {false, 1.02, 1, 1.1, 1.0},
      {false, 0.5, 1, 1.1, 1.0},  // below the rest size: at it in one call
  };
  for (const Case& c : kCases) {
    Set("size", c.size);
    Set("maxSize", 1.1);
    game.CallScript("scr_growOnHover", {GameValue::Bool(c.hovered), c.rest, c.growth, 30.0}, item);
    EXPECT_DOUBLE_EQ(Var(item, "size"), c.after) << c.hovered << " " << c.size;
    EXPECT_FLOAT_EQ(Var(item, "image_xscale"), c.after);  // the scales are single precision
    EXPECT_FLOAT_EQ(Var(item, "image_yscale"), c.after);
    EXPECT_EQ(game.InstanceVar(item, "isSelected").v.AsBool(), c.hovered);
  }
}

// A lock card's requirement starts just right of its padlock (17 left of the card's origin) however
// many digits it has, in the middle of the card's height, and fits there: a level, however large,
// left of the caption (48 right of the origin), a requirement that is a text on two lines, broken
// after its first comma, short of the card's right end (104). The font in effect before is given
// back.
TEST_F(MenuScriptsTest, ALockCardsRequirementStartsRightOfItsPadlockAndFitsItsCard) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    GameValue required;
    const char* text;  // as drawn; a level's is string() of it
    double right;
  } const kCases[] = {{9.0, nullptr, 48},          {10.0, nullptr, 48}, {2147483647.0, nullptr, 48},
                      {1e30, nullptr, 48},         {kNan, nullptr, 48},
                      {GameValue::Text("10 Player, And Gunman lvl 4"), "10 Player,\r\nAnd Gunman lvl 4", 104}};
  for (const Case& c : kCases) {
    const std::string text = c.text ? c.text : game.Call("string", {c.required}).AsText();
    SCOPED_TRACE(text);
    game.Call("draw_set_font", {1.0});
    BuiltinSpy texts("draw_text_transformed");
    game.CallScript("scr_showreq", {c.required}, item);
    EXPECT_EQ(game.Call("draw_get_font").AsReal(), 1);
    ASSERT_FALSE(texts.calls.empty());
    const auto& fill = texts.calls.back();
    EXPECT_EQ(fill.texts[2], text);
    EXPECT_EQ(fill.args[0], 300 - 17);
    game.Call("draw_set_font", {2.0});
    const double scale = fill.args[3], width = game.Call("string_width", {GameValue::Text(text.c_str())}).AsReal(),
                 height = game.Call("string_height", {GameValue::Text(text.c_str())}).AsReal();
    EXPECT_TRUE(scale > 0 && scale <= 1.5) << scale;
    EXPECT_LE(fill.args[0] + width * scale, 300 + c.right);
    EXPECT_LE(height * scale, 28);
    EXPECT_NEAR(fill.args[1] + height * scale / 2, 200, 1e-9);
  }
}

// The double-tap window of 14 steps: a second tap 1 to 13 steps after the first raises `dash`,
// later it only opens the window again; the window does not remember which key opened it.
TEST_F(MenuScriptsTest, ASecondTapWithinTheWindowWhileMovingThatWayDashes) {
  struct Tap {
    const char* key;
    double direction;
  };
  struct Case {
    Tap first;
    int gap;
    Tap second;
    bool dash;
  } const kCases[] = {
      {{"uptap", 90}, 1, {"uptap", 90}, true},          {{"uptap", 90}, 13, {"uptap", 90}, true},
      {{"uptap", 90}, 14, {"uptap", 90}, false},        {{"uptap", 90}, 5, {"righttap", 0}, true},
      {{"lefttap", 180}, 5, {"lefttap", 45}, false},    {{"downtap", 270}, 5, {"downtap", 90}, false},
  };
  auto call = [&](const char* key, double direction) {
    for (const char* flag : {"uptap", "downtap", "righttap", "lefttap"})
      Set(flag, GameValue::Bool(key != nullptr && std::string(flag) == key));
    Set("direction", direction);
    game.CallScript("scr_tapdashing", {}, item);
  };
  for (const Case& c : kCases) {
    Set("dfdoubletaptimer", 14.0);
    Set("doubletaptimer", 0.0);
    Set("dash", GameValue::Bool(false));
    call(c.first.key, c.first.direction);
    EXPECT_EQ(Var(item, "doubletaptimer"), 14);
    for (int n = 1; n < c.gap; ++n) call(nullptr, c.second.direction);
    call(c.second.key, c.second.direction);
    EXPECT_EQ(game.InstanceVar(item, "dash").v.AsBool(), c.dash) << c.first.key << " " << c.gap << " " << c.second.key;
    // A counted tap leaves the timer running down; any other opens the window afresh.
    EXPECT_EQ(Var(item, "doubletaptimer"), c.dash ? 14 - c.gap : 14);
  }
  // Up and Right in one step with the window closed while moving right: Up opens it, Right dashes.
  Set("doubletaptimer", 0.0);
  Set("dash", GameValue::Bool(false));
  Set("uptap", GameValue::Bool(true));
  Set("righttap", GameValue::Bool(true));
  Set("direction", 0.0);
  game.CallScript("scr_tapdashing", {}, item);
  EXPECT_TRUE(game.InstanceVar(item, "dash").v.AsBool());
}

TEST_F(MenuScriptsTest, TheControllerAdapterStateIsBuiltOnceAndLeftAsItWas) {
  EXPECT_EQ(game.CallScript("gca_init").AsReal(), 0);
  auto element = [&](const char* array, double i) { return game.Call("array_get", {game.Global(array), i}); };
  const double kMasks[13] = {1, 2, 4, 8, 2048, 1024, 512, 256, 128, 32, 64, 16, 0};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(element("__gca_bits", i).AsReal(), kMasks[i]) << i;
  EXPECT_EQ(game.Call("array_length", {game.Global("__gca_bits")}).AsReal(), 13);
  EXPECT_EQ(Global("__gca_initialized"), 1);
  EXPECT_EQ(game.Global("__gca_last_frame").AsText(), "");
  std::vector<double> maps;
  for (int i = 0; i < 4; ++i) {
    const GameValue map = element("__gca_controllers", i);
    maps.push_back(map.AsReal());
    auto field = [&](const char* key) { return game.Call("ds_map_find_value", {map, GameValue::Text(key)}); };
    EXPECT_EQ(field("calibration_state").AsReal(), 93);
    for (const char* key : {"buttons_prev", "buttons", "device_status", "device_status_prev", "calibration_time"})
      EXPECT_EQ(field(key).AsReal(), 0) << key;
    EXPECT_FALSE(field("rumble_state").v.AsBool());
    for (const char* key : {"axis", "axis_center"}) {
      EXPECT_EQ(game.Call("array_length", {field(key)}).AsReal(), 6) << key;
      EXPECT_EQ(game.Call("array_get", {field(key), 5.0}).AsReal(), 0) << key;
    }
  }
  // The maps are made from the last controller down.
  EXPECT_TRUE(std::is_sorted(maps.rbegin(), maps.rend()));

  game.Call("ds_map_set", {element("__gca_controllers", 0), GameValue::Text("buttons"), 7.0});
  EXPECT_EQ(game.CallScript("gca_init").AsReal(), 1);
  EXPECT_EQ(element("__gca_bits", 12).AsReal(), 0);
  EXPECT_EQ(element("__gca_controllers", 0).AsReal(), maps[0]);
  EXPECT_EQ(game.Call("ds_map_find_value", {element("__gca_controllers", 0), GameValue::Text("buttons")}).AsReal(), 7);
}

}  // namespace menu_scripts_test
