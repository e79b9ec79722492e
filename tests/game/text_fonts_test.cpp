// Which font each text is drawn in, on the packed game: the current font is one state for the
// whole run, so a drawing that picks a font for its own text (a shop's lock numbers, the level
// shop's digits, the letter grid) gives back the one it found, the HUD draws in its own font
// whatever font came before it, and a restart of the game starts again from the built-in font and
// the rest of the draw state the first start had.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

constexpr double kBuiltInFont = -1, kNumberFont = 2, kHudFont = 3;

class TextFontsTest : public RoundLoopTest {
 protected:
  double CurrentFont() { return game.Call("draw_get_font").v.AsReal(); }

  // The font each text of one drawn frame is drawn in (draw_text's third argument -> the font
  // current at that call), starting from `font`.
  struct DrawnText {
    std::string text;
    double font;
  };
  std::vector<DrawnText> DrawFrameFrom(double font, std::vector<double>* fontsSet = nullptr) {
    game.Call("draw_set_font", {font});
    std::vector<DrawnText> out;
    BuiltinSpy text("draw_text"), set("draw_set_font");
    game.DrawEvents();
    size_t next = 0;
    double current = font;
    for (const BuiltinSpy::Call& call : text.calls) {
      for (; next < set.calls.size() && set.calls[next].order < call.order; ++next) {
        current = set.calls[next].args.empty() ? current : set.calls[next].args[0];
        if (fontsSet) fontsSet->push_back(current);
      }
      out.push_back({call.texts.size() > 2 ? call.texts[2] : "", current});
    }
    for (; next < set.calls.size(); ++next)
      if (fontsSet && !set.calls[next].args.empty()) fontsSet->push_back(set.calls[next].args[0]);
    return out;
  }
};

TEST_F(TextFontsTest, TheHudDrawsInItsOwnFontWhateverCameBeforeAndGivesTheFoundOneBack) {
  game.Create("obj_disp", 0, 0);
  game.Create("obj_exp_display", 90, 85);  // the anchor of the level and round lines
  for (double before : {kBuiltInFont, kNumberFont}) {
    SCOPED_TRACE(before);
    int hudTexts = 0;
    for (const DrawnText& t : DrawFrameFrom(before))
      if (t.text.rfind("Round:", 0) == 0 || t.text.rfind("Level: ", 0) == 0) {
        ++hudTexts;
        EXPECT_EQ(t.font, kHudFont) << t.text;
      }
    EXPECT_EQ(hudTexts, 18) << "the round and level lines, each with its eight outline copies";
    EXPECT_EQ(CurrentFont(), before);
  }
}

// Each screen holds a drawing that sets a font of its own; after its frame the font is the one
// the frame began with.
TEST_F(TextFontsTest, ADrawingThatPicksAFontGivesTheFoundOneBack) {
  struct Screen {
    const char* name;
    const char* room;  // nullptr: a blank room
    const char* made;  // an object made on the screen, or nullptr
  };
  const Screen screens[] = {
      {"the shop with its lock numbers", "rm_shop", nullptr},
      {"the spawn-speed card's digits alone", nullptr, "obj_buy_spawnspeed"},
      {"the letter grid on the profile screen", "rm_profilemaker", "obj_name_creator"},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    if (s.room) Enter(s.room);
    else EnterBlankRoom();
    if (s.made) game.Create(s.made, 640, 360);
    std::vector<double> set;
    DrawFrameFrom(kBuiltInFont, &set);
    EXPECT_NE(std::find(set.begin(), set.end(), kNumberFont), set.end()) << "the screen draws in the number font";
    EXPECT_EQ(CurrentFont(), kBuiltInFont);
  }
}

// The draw state a game leaves does not outlive it: after game_restart the profile screen comes
// back with the draw state of the first start: the built-in font, alpha 1, the normal blend, the
// colour the start-up list left (its compatibility script makes it black; the list is not run
// again on a restart) and the GUI layer at the window's size, whatever GUI size the game set.
TEST_F(TextFontsTest, ARestartStartsFromTheDrawStateOfTheFirstStart) {
  auto state = [&] {
    std::vector<double> values;
    for (const char* getter : {"draw_get_font", "draw_get_colour", "draw_get_alpha", "gpu_get_blendmode",
                               "display_get_gui_width", "display_get_gui_height"})
      values.push_back(game.Call(getter).v.AsReal());
    return values;
  };
  const std::vector<double> first = state();
  ASSERT_EQ(first, (std::vector<double>{kBuiltInFont, 0, 1, 0, 1280, 720}));
  // Each way the game sizes the GUI layer: a size of its own, and the arenas' camera's scale.
  for (bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "display_set_gui_maximize" : "display_set_gui_size");
    game.Call("draw_set_font", {kNumberFont});
    game.Call("draw_set_colour", {255.0});
    game.Call("draw_set_alpha", {0.25});
    game.Call("gpu_set_blendmode", {1.0});  // additive
    if (maximised) game.Call("display_set_gui_maximize", {1.575, 1.575});
    else game.Call("display_set_gui_size", {640.0, 360.0});
    ASSERT_NE(state(), first);
    game.Call("game_restart");
    ASSERT_TRUE(game.Step(1)) << game.Error();
    ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error();
    EXPECT_EQ(state(), first) << "font, colour, alpha, blend, GUI width and height";
  }
}

}  // namespace
