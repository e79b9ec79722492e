// The class pages beside the players' cards on the class-select screen, through the driver: the
// page a slot's class number picks (none outside 1-11), the unlocked form with its name and
// ratings, the locked form with its requirement and the progress of Rur and Snipe, and the card
// that draws the page under its portrait.
#include <algorithm>
#include <cstdio>

#include "tests/game/game_fixture.h"

// A namespace of its own: the test programs are built several files to a unit.
namespace class_pages_test {

class ClassPagesTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    card = game.Create("AI_avoid", 300, 200);
    game.SetGlobal("sandbox", GameValue::Bool(false));
  }
  // The texts a script draws with the card as self, each as "dx:dy:text" from the card's position
  // (the white copy of each outlined text; line breaks as "#").
  std::vector<std::string> Page(const char* script) {
    BuiltinSpy texts("draw_text");
    game.CallScript(script, {}, card);
    std::vector<std::string> out;
    for (size_t i = 8; i < texts.calls.size(); i += 9) {
      const auto& c = texts.calls[i];
      std::string text = c.texts.at(2);
      text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
      std::replace(text.begin(), text.end(), '\n', '#');
      char place[64];
      snprintf(place, sizeof place, "%g:%g:", c.args[0] - 300, c.args[1] - 200);
      out.push_back(place + text);
    }
    return out;
  }
  int32_t card = -1;
};

TEST_F(ClassPagesTest, AClassNumberOutsideOneToElevenDrawsNoPage) {
  const GameValue kOutside[] = {GameValue(0.0), GameValue(12.0), GameValue(5.5), GameValue(-1.0), GameValue::Text("5")};
  for (const GameValue& cls : kOutside) {
    game.SetGlobal("p1char", cls);
    game.SetInstanceVar(card, "sp", 0.0);
    EXPECT_TRUE(Page("scr_char_stats").empty()) << cls.AsReal();
    EXPECT_EQ(Var(card, "sp"), 38);  // set before the class is looked at
  }
}

TEST_F(ClassPagesTest, TheUnlockedFormShowsTheNameAndFiveRatings) {
  game.SetGlobal("munlocked", GameValue::Bool(true));
  game.SetGlobal("p3char", 8.0);
  EXPECT_EQ(Page("scr_char_stats3"),
            (std::vector<std::string>{"-30:-24:Doz", "-38:70:    HP - I", "-38:83:Stamina - V", "-38:96: Power - V",
                                      "-38:109:Special - IV", "-38:122:Range - II"}));
  // Rodez is never locked, whatever its unused flag holds; the title may run over two lines.
  game.SetGlobal("aunlocked", GameValue::Bool(false));
  game.SetGlobal("p2char", 2.0);
  EXPECT_EQ(Page("scr_char_stats2").front(), "-30:-24:Rodez");
  game.SetGlobal("spunlocked", 1.0);
  game.SetGlobal("p1char", 9.0);
  EXPECT_EQ(Page("scr_char_stats").front(), "-30:-24:Vavu &# Ridudor");
}

TEST_F(ClassPagesTest, ALockedClassShowsWhatUnlocksItAndHowFarThePlayerHasCome) {
  game.SetGlobal("global_maxhp", 10.0);
  game.SetGlobal("headshots", 1234.0);
  struct Case {
    const char* slot;
    const char* slotClass;
    double cls;
    const char* flag;
    GameValue value;
    bool sandbox;
    std::vector<std::string> page;
  } const kCases[] = {
      {"scr_char_stats", "p1char", 10, "nunlocked", GameValue::Bool(false), false,
       {"-30:-24:  ???", "-50:-10:Finish The Quest"}},
      // Every slot shows Quest's page.
      {"scr_char_stats4", "p4char", 10, "nunlocked", GameValue::Bool(false), false,
       {"-30:-24:  ???", "-50:-10:Finish The Quest"}},
      // Rur's progress, 80 pixels below the requirement's first line, outside sandbox mode only.
      {"scr_char_stats", "p1char", 5, "dunlocked", GameValue::Bool(false), false,
       {"-30:-24:  ???", "-50:-10:Reach 500HP ##", "-68:70:Current HP #10 / 500"}},
      {"scr_char_stats", "p1char", 5, "dunlocked", GameValue::Bool(false), true,
       {"-30:-24:  ???", "-50:-10:Reach 500HP ##"}},
      // Snipe's progress in sandbox mode too.
      {"scr_char_stats2", "p2char", 6, "snunlocked", GameValue(0.0), true,
       {"-30:-24:  ???", "-50:-10:Get 25k #Criticals #", "-48:70:Current: #1234 / 25,000"}},
      // Only a flag equal to 1 opens a class.
      {"scr_char_stats", "p1char", 7, "sunlocked", GameValue(2.0), false,
       {"-30:-24:  ???", "-50:-10:Beat the game #on Normal."}},
      {"scr_char_stats", "p1char", 11, "punlocked", GameValue::Text("1"), false, {"-30:-24:  ???", "-50:-10:Find Me."}},
  };
  for (const Case& c : kCases) {
    game.SetGlobal(c.slotClass, c.cls);
    game.SetGlobal(c.flag, c.value);
    game.SetGlobal("sandbox", GameValue::Bool(c.sandbox));
    EXPECT_EQ(Page(c.slot), c.page) << c.slot << " class " << c.cls;
  }
}

// The player's card draws its page after the card and the portrait, from its own position.
TEST_F(ClassPagesTest, ThePlayersCardDrawsThePageOfTheChosenClass) {
  game.SetGlobal("players", 2.0);
  game.SetGlobal("p2char", 4.0);
  const int32_t disp = game.Create("obj_disp_2", 500, 100);
  BuiltinSpy texts("draw_text");
  game.DrawEvents();
  std::vector<std::string> titles;
  for (const auto& c : texts.calls)
    if (c.args[0] == 500 - 30 && c.args[1] == 100 - 24) titles.push_back(c.texts.at(2));
  EXPECT_EQ(titles, std::vector<std::string>{"Zivud"});
  EXPECT_EQ(Var(disp, "sp"), 38);
}

}  // namespace class_pages_test
