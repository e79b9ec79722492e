// The heads-up display on the packed game: the counters of obj_disp, the stat panels, the boss
// bar, the plain health strip and the achievement banner, read off the drawing builtins they call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/player_fixture.h"

namespace {

// Sets globals and instance variables by hand, draws through DrawEvents or a direct CallScript,
// and compares the arguments that BuiltinSpy objects collected with exact values. A spy has to
// exist before the draw it watches, and the short scopes and loop bodies give a fresh one per
// draw, so counts and indexes start at zero. Where picks out calls by one numeric argument, such
// as a left edge or a colour, and Texts pulls out the drawn strings. Many checks rely on draw
// order, so reordering the drawing breaks them even if the picture looks the same.
class HudTest : public PlayerTest {
 protected:
  // Lines of the spy's calls whose argument `arg` is `value`.
  static std::vector<std::string> Where(const BuiltinSpy& spy, size_t arg, double value) {
    std::vector<std::string> out;
    // Taken once before the loop; line i describes calls[i], so the two must stay in step.
    const std::vector<std::string> lines = spy.Lines();
    for (size_t i = 0; i < spy.calls.size(); ++i)
      if (spy.calls[i].args.size() > arg && spy.calls[i].args[arg] == value) out.push_back(lines[i]);
    return out;
  }
  static std::vector<std::string> Texts(const BuiltinSpy& spy) {
    std::vector<std::string> out;
    // The string is the third argument of draw_text. A call with fewer gives "", which keeps the
    // result the same length as spy.calls.
    for (const auto& c : spy.calls) out.push_back(c.texts.size() > 2 ? c.texts[2] : "");
    return out;
  }
};

TEST_F(HudTest, CountersShowMoneyGoldAndExperience) {
  const int32_t disp = game.Create("obj_disp", 0, 0);
  // The fraction must not show and the thousands are grouped: 1234567.4 is drawn as 1,234,567.
  game.SetGlobal("money", 1234567.4);
  game.SetGlobal("gold", 999.0);
  game.SetGlobal("sandbox", GameValue::Bool(false));
  {
    BuiltinSpy text("draw_text"), colour("draw_set_colour"), bar("draw_healthbar");
    game.DrawEvents();
    const std::vector<std::string> lines = text.Lines();
    // Eight black copies one pixel around, then the white amount.
    auto at = std::find(lines.begin(), lines.end(), "40:15:1,234,567");
    // The outline copies are one pixel off, so none of them is at 40:15 and the first match is the
    // final amount. Both asserts guard the reads below: without eight earlier lines, at - 8 would
    // point before the start of the vector.
    ASSERT_NE(at, lines.end());
    ASSERT_GE(at - lines.begin(), 8);
    EXPECT_EQ(*(at - 8), "39:14:1,234,567");
    EXPECT_EQ(*(at - 1), "41:16:1,234,567");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "45:57:999"), lines.end());
    EXPECT_TRUE(Where(bar, 0, 20).empty()) << "no experience block without its anchor";
  }
  game.SetGlobal("xp", 3.0);
  game.SetGlobal("maxxp", 4.0);
  game.Create("obj_exp_display", 90, 85);
  {
    BuiltinSpy text("draw_text"), bar("draw_healthbar");
    game.DrawEvents();
    // From x 20 the bar is filled three quarters of its 40 pixels: to x 50.
    ASSERT_EQ(Where(bar, 0, 20).size(), 1u);
    // The fifth field is the amount in percent: 3 of 4 gives 75. The colours print with six
    // significant digits, so this string pins them only roughly.
    EXPECT_EQ(Where(bar, 0, 20)[0], "20:125:60:115:75:0:1.67117e+07:1.67117e+07:0:1:1");
    EXPECT_TRUE(Where(bar, 0, 10).empty()) << "the profile room shows no progress bar";
    const std::vector<std::string> texts = Texts(text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Level: 1"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Progress: "), texts.end());
  }
  game.SetGlobal("sandbox", GameValue::Bool(true));
  {
    BuiltinSpy text("draw_text"), sprite("draw_sprite");
    game.DrawEvents();
    // In sandbox mode sprite 591 is drawn at two spots and the money amount is gone.
    EXPECT_EQ(Where(sprite, 0, 591), (std::vector<std::string>{"591:0:75:30", "591:0:75:75"}));
    const std::vector<std::string> texts = Texts(text);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "1,234,567"), texts.end());
  }
  EXPECT_EQ(Var(disp, "x"), 0);
}

TEST_F(HudTest, PanelNumbersShiftLeftPerDigitAndBarsFollowHealth) {
  game.SetGlobal("drawguimethod", 1.0);
  // With no special cells the panel draws just the three bars counted below; a higher maximum adds
  // bars, as the next test shows.
  game.SetGlobal("specialsMax", 0.0);
  const int32_t p1 = game.Create("obj_player", 100, 300);
  game.SetInstanceVar(p1, "player_maxhp", 100.0);
  game.SetInstanceVar(p1, "stam", 5.0);
  game.SetInstanceVar(p1, "maxstam", 10.0);
  // Runs the script but has no stats of its own: the numbers must come from the player object,
  // chosen by the third script argument.
  const int32_t caller = game.Create("walltest", 0, 0);
  struct Case {
    double hp;
    double textX;
    double amount;
  };
  // The number starts at 206 and moves 7 pixels left per digit after the first: 1000 has four
  // digits, so 206 - 3 * 7 = 185. Zero counts as one digit and stays at 206.
  for (const Case& c :
       {Case{9, 206, 9}, Case{10, 199, 10}, Case{100, 192, 100}, Case{1000, 185, 1000}, Case{0, 206, 0}}) {
    SCOPED_TRACE(c.hp);
    game.SetInstanceVar(p1, "hp", c.hp);
    BuiltinSpy text("draw_text_transformed"), bar("draw_healthbar");
    game.CallScript("scr_draw_playerstats", {200.0, 100.0, 1.0}, caller);
    // Two numbers of nine draws each, eight for the outline and one on top: index 8 is the final
    // health text and index 17 the final stamina text.
    ASSERT_EQ(text.calls.size(), 18u);
    EXPECT_EQ(text.calls[8].args[0], c.textX);
    EXPECT_EQ(text.calls[8].args[1], 75);
    EXPECT_EQ(text.Lines()[17], "206:60:5:0.9:0.9:0");
    // Stamina, health, gauge: the health bar's amount is the share of the maximum, unclamped here.
    ASSERT_EQ(bar.calls.size(), 3u);
    EXPECT_EQ(bar.calls[1].args[4], c.amount);
    EXPECT_EQ(bar.calls[1].args[6], 255);
    // Stamina 5 of 10 gives the amount 50.
    EXPECT_EQ(bar.Lines()[0], "182:65:217:55:50:0:65280:65280:0:0:0");
  }
}

TEST_F(HudTest, PlayerTwosPanelShowsPlayerTwosOwnStats) {
  game.SetGlobal("drawguimethod", 1.0);
  game.SetGlobal("specialsMax", 3.0);
  game.SetGlobal("p2char", 2.0);
  game.SetGlobal("players", 2.0);  // a slot the run has no player for removes itself
  const int32_t p2 = game.Create("obj_player2", 100, 300);
  // Only the first entry names std::pair: the element type of the list is deduced from it and the
  // other braces convert to it.
  for (auto [name, value] : {std::pair{"hp", 7.0},
                             {"player_maxhp", 10.0},
                             {"stam", 40.0},
                             {"maxstam", 80.0},
                             {"grenades", 2.0},
                             {"essenceObtained", 1.0},
                             {"specialEarnNumber", 4.0}})
    game.SetInstanceVar(p2, name, value);
  game.SetInstanceVar(p2, "hasShield", GameValue::Bool(false));
  const int32_t caller = game.Create("walltest", 0, 0);
  BuiltinSpy text("draw_text_transformed"), bar("draw_healthbar"), outline("draw_rectangle");
  game.CallScript("scr_draw_playerstats", {0.0, 100.0, 2.0}, caller);
  EXPECT_EQ(text.Lines()[8], "6:75:7:0.9:0.9:0");
  // Two digits move the stamina text 7 pixels left, from 6 to -1.
  EXPECT_EQ(text.Lines()[17], "-1:60:40:0.9:0.9:0");
  // Two full charges in cells 0 and 1, outlines around cells 0 to 2, the progress in cell 2.
  EXPECT_EQ(Where(bar, 6, 16776960), (std::vector<std::string>{"24:75:36:70:100:0:1.6777e+07:1.6777e+07:0:0:0",
                                                               "40:75:52:70:100:0:1.6777e+07:1.6777e+07:0:0:0"}));
  EXPECT_EQ(outline.Lines(), (std::vector<std::string>{"24:75:36:70:1", "40:75:52:70:1", "56:75:68:70:1"}));
  // Essence 1 of the 4 needed gives 25 percent. Cells are 16 pixels apart, so cell 2 starts at 24
  // + 2 * 16 = 56.
  EXPECT_EQ(Where(bar, 6, 65535), std::vector<std::string>{"56:75:68:70:25:0:65535:65535:0:0:0"});
  // The script leaves its working variables on the instance that runs it, not on the player.
  EXPECT_EQ(Var(caller, "character"), 2);
  EXPECT_EQ(Var(caller, "i"), 2);
}

TEST_F(HudTest, OlderPanelBlinksAtATenthOfHealthAndDrawsTheGuardArc) {
  game.SetGlobal("drawguimethod", 1.0);
  game.SetGlobal("specialsMax", 0.0);
  const int32_t p = MakePlayer(1, 100, 100);
  game.SetInstanceVar(p, "player_maxhp", 50.0);
  // 5 of 50 is exactly a tenth, so the limit itself must already blink.
  game.SetInstanceVar(p, "hp", 5.0);
  std::vector<bool> shown;
  for (int call = 1; call <= 20; ++call) {
    BuiltinSpy bar("draw_healthbar");
    game.CallScript("scr_draw_playerstatsOLD", {0.0, 0.0}, p);
    // With the script called at y 0, a bar whose second argument is -20 is the health bar; finding
    // none means it was hidden in this call.
    shown.push_back(!Where(bar, 1, -20).empty());
  }
  // No step runs between the calls, so the blink advances per call: shown in 1 to 9, hidden in 10
  // to 19, back in 20.
  for (int call = 1; call <= 20; ++call) EXPECT_EQ(shown[call - 1], call <= 9 || call == 20) << "call " << call;

  game.SetInstanceVar(p, "hp", 50.0);
  // Half the guard is left, which gives half of the 360 degrees.
  game.SetInstanceVar(p, "guardHp", 50.0);
  game.SetInstanceVar(p, "guardHpMax", 100.0);
  BuiltinSpy line("draw_line_width"), colour("draw_set_colour");
  game.CallScript("scr_draw_playerstatsOLD", {100.0, 100.0}, p);
  // 180 one-degree segments from the top of the circle round the left side to its bottom.
  ASSERT_EQ(line.calls.size(), 180u);
  // The circle has its centre at (69.5, 75.25) and radius 13. Arguments 0 and 1 are a segment's
  // start, 2 and 3 its end, so the first start and the last end bound the arc.
  EXPECT_NEAR(line.calls.front().args[0], 69.5, 1e-3);
  EXPECT_NEAR(line.calls.front().args[1], 75.25 - 13, 1e-3);
  EXPECT_NEAR(line.calls.back().args[2], 69.5, 1e-3);
  EXPECT_NEAR(line.calls.back().args[3], 75.25 + 13, 1e-3);
  EXPECT_EQ(line.calls.front().args[4], 2.5);
  EXPECT_FALSE(Where(colour, 0, 8388608).empty());
}

TEST_F(HudTest, BossBarHealthStripAndBannerColours) {
  const int32_t boss = game.Create("walltest", 0, 0);
  game.SetInstanceVar(boss, "hp", 50.0);
  game.SetInstanceVar(boss, "maxhp", 100.0);
  {
    BuiltinSpy bar("draw_healthbar");
    game.CallScript("scr_draw_boss_health", {367.0, 0.0}, boss);
    ASSERT_EQ(bar.calls.size(), 1u);
    const std::vector<double>& a = bar.calls[0].args;
    EXPECT_EQ(a[0], 322);
    EXPECT_EQ(a[1], 24);
    EXPECT_EQ(a[3], 8);
    // The point where the fill ends, amount percent of the way from left to right edge: 52.333
    // pixels past 322. It ties the two values together without fixing either alone.
    EXPECT_NEAR(a[0] + a[4] / 100 * (a[2] - a[0]), 374.333, 1e-3);
  }
  {
    game.SetInstanceVar(boss, "x", 200.0);
    BuiltinSpy rect("draw_rectangle_color");
    game.CallScript("scr_drawhp", {}, boss);
    // The order matters: the black back comes first, as it would cover the red part if drawn after
    // it.
    EXPECT_EQ(rect.Lines(), (std::vector<std::string>{"125:50:500:60:0:0:0:0:0", "125:50:350:60:255:255:255:255:0"}));
  }
  game.SetInstanceVar(boss, "life", 100.0);
  game.SetInstanceVar(boss, "lifemax", 360.0);
  game.SetGlobal("icon_sprite", 568.0);
  game.SetGlobal("achievement_text", GameValue::Text("Ouch!"));
  // Rarities 1, 2 and 3 have their own colours; 0 and 4, just outside that range, both fall back
  // to white.
  for (auto [rarity, colour] :
       {std::pair{1.0, 32768.0}, {2.0, 4235519.0}, {3.0, 16711680.0}, {0.0, 16777215.0}, {4.0, 16777215.0}}) {
    game.SetGlobal("achievement_rarity", rarity);
    BuiltinSpy ellipse("draw_ellipse_color");
    game.CallScript("scr_achievement", {}, boss);
    ASSERT_EQ(ellipse.calls.size(), 1u);
    EXPECT_EQ(ellipse.calls[0].args[4], colour) << rarity;
    EXPECT_EQ(ellipse.calls[0].args[0], 72);
  }
}

}  // namespace

namespace {

TEST_F(HudTest, AnAchievementObjectDropsTheBannerInWhenOneIsHandedOver) {
  const int32_t holder = game.Create("obj_achievement", 0, 0);
  game.DrawEvents();
  EXPECT_EQ(Var(holder, "y"), -32) << "parked above the top edge while idle";
  game.SetGlobal("achievement_rarity", 2.0);
  game.SetGlobal("icon_sprite", 568.0);
  game.SetGlobal("achievement_text", GameValue::Text("Ouch!"));
  game.SetGlobal("achievement_start", GameValue::Bool(true));
  // Made after the idle draw, so the single ellipse expected below belongs to the banner.
  BuiltinSpy ellipse("draw_ellipse_color");
  game.DrawEvents();
  // The draw itself takes the hand-over: it clears the flag, sets the full life and moves the
  // banner one pixel down from -32.
  EXPECT_EQ(game.Global("achievement_start").AsReal(), 0);
  EXPECT_EQ(Var(holder, "life"), 360);
  EXPECT_EQ(Var(holder, "y"), -31);
  ASSERT_EQ(ellipse.calls.size(), 1u);
  EXPECT_EQ(ellipse.calls[0].args[4], 4235519);
  // Life runs down in the step, not in the draw: it was still 360 after drawing and is 359 after
  // one step.
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Var(holder, "life"), 359);
}

}  // namespace
