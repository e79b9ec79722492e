// The achievements on the packed game: the controller's rules and its banner, the feat and
// milestone cards of the achievements room, the enemy statistics cards with their preview and
// clicks, the lifetime totals, and an achievement kept through the profile's unlocks file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/array.h"
#include "tests/game/game_fixture.h"

namespace {

// The order here is the order in which Earned() reports, so every expected list in the tests must
// follow it, whatever order the rules fired in. A flag absent from this array, such as nutarrow,
// is neither cleared by NothingEarned() nor seen by Earned().
constexpr const char* kFlags[] = {
    "dunlocked",      "snunlocked",       "sunlocked",       "munlocked",          "spunlocked",
    "beatnoeway",     "beatgame",         "A_pocketChange",  "A_spendingCash",     "A_banker",
    "A_cashCow",      "A_entrepeneur",    "A_millionaire",   "A_multiMillionaire", "A_billionaire",
    "A_forGoodLuck",  "A_smallTimeCrime", "A_pickPocket",    "A_moneyBags",        "A_goldHoarder",
    "A_bankVault",    "A_theGoldenTouch", "A_tooMuchGoldOnMyHands"};

// Drives the achievement controller through the game's globals: a test clears them, sets one total
// past its threshold, steps the game and compares the flags that turned on.
class AchievementsTest : public RoundLoopTest {
 protected:
  // Nothing earned and every total below its first threshold.
  void NothingEarned() {
    for (const char* flag : kFlags) game.SetGlobal(flag, GameValue::Bool(false));
    game.SetGlobal("global_maxhp", 10.0);
    game.SetGlobal("headshots", 0.0);
    // The win rules are tried with bossprog at 8, so 1 keeps them quiet even though difficulty 3
    // is itself one that a win would reward.
    game.SetGlobal("bossprog", 1.0);
    game.SetGlobal("difficulty", 3.0);
    game.SetGlobal("moneyEarned", 0.0);
    game.SetGlobal("goldEarned", 0.0);
    // Sandbox play holds the rules back, so it must be off or no total could earn anything.
    game.SetGlobal("sandbox", GameValue::Bool(false));
  }
  // Counts a flag as earned when its numeric value is anything but 0. This is looser than the
  // cards, which treat 0.5 as not earned.
  std::vector<std::string> Earned() {
    std::vector<std::string> earned;
    for (const char* flag : kFlags)
      if (game.Global(flag).AsReal() != 0) earned.push_back(flag);
    return earned;
  }
  std::string Text(const char* global) { return game.Global(global).AsText(); }
  // The lifetime kill count of an enemy kind, in place in the global array.
  void SetKills(double kind, double kills) {
    game.Call("array_set", {game.Global("enenmyKilledAmount"), kind, kills});
    // Reads the count back through the global, which proves that array_set changed the shared
    // array and not a copy. A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(game.Global("enenmyKilledAmount").v.pArray->items[int(kind)].AsReal(), kills);
  }
  // The game's error and console text are added to the failure, since a script error is what
  // usually stops a step.
  void Steps(int n) { ASSERT_TRUE(game.Step(n)) << game.Error() << game.Console(); }
  // A controller of the given kind in a blank room, at rest.
  int32_t Controller(const char* object = "obj_achievement") {
    // Loops over many cases call this repeatedly, so the blank room is entered only when the game
    // is not already in it.
    if (blankRoom.empty() || game.RoomName() != blankRoom) EnterBlankRoom();
    // Controllers of all three kinds left by an earlier case are removed. They watch the same
    // globals, so a leftover one could earn a flag or request a banner in place of the one under
    // test.
    for (const char* kind : {"obj_achievement", "obj_achievementOld", "obj_achievementNew"})
      for (int32_t id : game.Instances(kind)) game.Call("instance_destroy", {double(id)});
    // The reset comes before the controller exists, so it starts with nothing to earn. Totals set
    // by a test must come after this call, or they would be wiped here.
    NothingEarned();
    return game.Create(object, 0, 0);
  }
};

// Each threshold is tried from both sides where it matters: 25000 headshots earn the flag under
// obj_achievement and 24999 do not, while obj_achievementOld already grants it at 10000.
TEST_F(AchievementsTest, EachRuleEarnsItsFlagWithItsBannerAndOnlyAtItsThreshold) {
  struct Case {
    const char* object;
    std::vector<std::pair<const char*, double>> totals;
    std::vector<std::string> earned;  // after one step
    const char* text;
    double rarity, icon;
  };
  // The moneyEarned row presets two flags and a total of 1e9, which is past the later money
  // thresholds too. Only A_banker is added, because one step fires a single rule.
  const Case cases[] = {
      {"obj_achievement", {{"global_maxhp", 500}}, {"dunlocked"}, "Get 500HP#Rur Unlocked", 1, 409},
      {"obj_achievement", {{"global_maxhp", 499}}, {}, nullptr, 0, 0},
      {"obj_achievement", {{"headshots", 25000}}, {"snunlocked"}, "Get 10k Headshots#Snipe Unlocked", 2, 422},
      {"obj_achievement", {{"headshots", 24999}}, {}, nullptr, 0, 0},
      {"obj_achievementOld", {{"headshots", 10000}}, {"snunlocked"}, "Get 10k Headshots#Snipe Unlocked", 2, 422},
      {"obj_achievementNew", {{"headshots", 9999}}, {}, nullptr, 0, 0},
      {"obj_achievement", {{"goldEarned", 1}}, {"A_forGoodLuck"}, "Collect 1G #Must Be Good#Luck, huh?", 1, 350},
      {"obj_achievement", {{"goldEarned", 10}}, {"A_forGoodLuck"}, "Collect 1G #Must Be Good#Luck, huh?", 1, 350},
      {"obj_achievement",
       {{"moneyEarned", 1e9}, {"A_pocketChange", 1}, {"A_spendingCash", 1}},
       {"A_pocketChange", "A_spendingCash", "A_banker"},
       "Earn 50,000$ # Becoming a Banker!",
       1,
       170},
      // Rules that end a game wait for the main shop room.
      {"obj_achievement", {{"bossprog", 8}}, {}, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object + std::string(" ") + c.totals[0].first + " " + std::to_string(c.totals[0].second));
    const int32_t controller = Controller(c.object);
    // Applied after Controller(), whose reset would otherwise undo them. The preset flags of the
    // money row go in the same way as the totals.
    for (const auto& [name, value] : c.totals) game.SetGlobal(name, value);
    Steps(1);
    EXPECT_EQ(Earned(), c.earned);
    if (c.text == nullptr) {
      // With no rule fired the banner must not have been requested. The text, rarity and icon are
      // then left unchecked, as the row holds no expected values for them.
      EXPECT_EQ(game.Global("achievement_start").AsReal(), 0);
      continue;
    }
    EXPECT_EQ(game.Global("achievement_start").AsReal(), 1);
    EXPECT_EQ(Text("achievement_text"), c.text);
    EXPECT_EQ(Global("achievement_rarity"), c.rarity);
    EXPECT_EQ(Global("icon_sprite"), c.icon);
    // The draw pass is what takes up the request and starts the banner's count of 360, so life is
    // read only after it.
    game.DrawEvents();
    EXPECT_EQ(Var(controller, "life"), 360);
  }
}

// A total of 60000 passes the 500, 5,000 and 50,000 thresholds at once. The flags must still come
// singly, each waiting for the banner before it to run out.
TEST_F(AchievementsTest, RulesThatHoldTogetherFireInOrderOneBannerApart) {
  const int32_t controller = Controller();
  game.SetGlobal("moneyEarned", 60000.0);
  const std::vector<std::string> order = {"A_pocketChange", "A_spendingCash", "A_banker"};
  const char* texts[] = {"Earn 500$ # Nice Pocket Change!", "Earn 5,000$ # There's Some#Spending Cash!",
                         "Earn 50,000$ # Becoming a Banker!"};
  for (size_t k = 0; k < order.size(); ++k) {
    const std::vector<std::string> before(order.begin(), order.begin() + long(k));
    if (k > 0) {
      // The banner's life was set to 360 by the draw pass below, so after 359 steps it is still
      // showing and the next rule must wait. The single step that follows is the 360th and lets it
      // fire.
      Steps(359);
      EXPECT_EQ(Earned(), before) << "held while the banner shows";
    }
    Steps(1);
    std::vector<std::string> after = before;
    after.push_back(order[k]);
    EXPECT_EQ(Earned(), after);
    EXPECT_EQ(Text("achievement_text"), texts[k]);
    game.DrawEvents();
    EXPECT_EQ(Var(controller, "life"), 360);
  }
}

TEST_F(AchievementsTest, SandboxAndTheTitleRoomHoldTheRulesWhileTheBannerRunsOut) {
  Controller();
  // 900 is well past the 500 that earns dunlocked, so sandbox is the only thing left to hold the
  // rule back.
  game.SetGlobal("global_maxhp", 900.0);
  game.SetGlobal("sandbox", GameValue::Bool(true));
  Steps(3);
  EXPECT_TRUE(Earned().empty());

  Enter("rm_title");
  // Also switches sandbox off again, which leaves the title room as the only reason for the gold
  // rule not to fire.
  NothingEarned();
  const int32_t controller = game.Create("obj_achievement", 0, 0);
  game.SetGlobal("goldEarned", 5.0);
  game.SetInstanceVar(controller, "life", 10.0);
  Steps(1);
  EXPECT_TRUE(Earned().empty());
  // The countdown goes from 10 to 9 in the same step that earned nothing: holding the rules does
  // not stop a banner already running.
  EXPECT_EQ(Var(controller, "life"), 9);
}

TEST_F(AchievementsTest, AWinIsEarnedInTheShopByItsDifficultyThenAsABeatenGame) {
  struct Case {
    const char* object;
    double difficulty;
    std::vector<std::string> earned;  // in order, one banner apart
  };
  const Case cases[] = {
      {"obj_achievement", 3, {"sunlocked", "beatgame"}},
      {"obj_achievement", 5, {"munlocked", "beatgame"}},
      {"obj_achievement", 6, {"spunlocked", "beatgame"}},
      {"obj_achievement", 7, {"beatnoeway", "beatgame"}},
      {"obj_achievement", 4, {"beatgame"}},
      {"obj_achievementOld", 1, {"sunlocked", "beatgame"}},
      {"obj_achievementNew", 3, {"spunlocked", "beatgame"}},
      {"obj_achievementNew", 7, {"beatgame"}},  // its noeway rule asks for 7.5
  };
  Enter("rm_shop");
  // The shop places a controller of its own. It is removed so that just the variant named in the
  // case judges the win.
  for (int32_t placed : game.Instances("obj_achievement")) game.Call("instance_destroy", {double(placed)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object + std::string(" ") + std::to_string(c.difficulty));
    NothingEarned();
    const int32_t controller = game.Create(c.object, 0, 0);
    game.SetGlobal("bossprog", 8.0);
    game.SetGlobal("difficulty", c.difficulty);
    Steps(1);
    // Only the first flag may come in the first step. Where the difficulty has no flag of its own,
    // as with 4, that first flag is already beatgame and the later check expects nothing more.
    EXPECT_EQ(Earned(), std::vector<std::string>{c.earned[0]});
    Steps(360);
    EXPECT_EQ(Earned(), c.earned);
    game.Call("instance_destroy", {double(controller)});
  }
}

TEST_F(AchievementsTest, TheArenasAndShopsHoldTheController) {
  for (const char* room : {"rm_survival", "rm_shop"}) {
    Enter(room);
    EXPECT_EQ(Count("obj_achievement"), 1) << room;
  }
  // The shop was entered last, so the rule is tried there. Only its own flag is cleared and read,
  // since other globals keep what the game gave them.
  game.SetGlobal("sandbox", GameValue::Bool(false));
  game.SetGlobal("A_forGoodLuck", GameValue::Bool(false));
  game.SetGlobal("goldEarned", 3.0);
  Steps(1);
  EXPECT_EQ(Global("A_forGoodLuck"), 1);
}

// The banner's course, frame by frame: Step, then the Draw GUI pass.
TEST_F(AchievementsTest, TheBannerSlidesInHoldsAndLeavesOverExactly360Frames) {
  const int32_t controller = Controller();
  EXPECT_EQ(Var(controller, "image_xscale"), 2);
  EXPECT_EQ(Global("icon_sprite"), 32);
  EXPECT_EQ(Text("achievement_text"), "Achievement Get!");
  game.DrawEvents();
  // Taken after a first draw pass, so it is the banner's settled x. The check at the end of the
  // run shows that the banner moves only vertically.
  const double centre = Var(controller, "x");
  EXPECT_EQ(Var(controller, "y"), -32);
  game.SetGlobal("goldEarned", 1.0);
  // One ellipse is drawn per visible frame, so the number of recorded calls is the number of
  // frames the banner was shown.
  BuiltinSpy ellipse("draw_ellipse_color");
  std::vector<double> ys;  // the banner's y after each frame's drawing
  // Two frames more than the banner lasts, so that the count of 360 also proves that frames 361
  // and 362 draw nothing.
  for (int frame = 1; frame <= 362; ++frame) {
    Steps(1);
    game.DrawEvents();
    ys.push_back(Var(controller, "y"));
  }
  EXPECT_EQ(ellipse.calls.size(), 360u);
  EXPECT_EQ(ellipse.calls.front().args[1], -32 - 32) << "the first frame is drawn at y -32";
  // ys[k] belongs to frame k + 1. The values fit one pixel a frame: -32 + 91 = 59 at frame 91, 59
  // again at frame 271 on the way out, and 59 - 89 = -30 at frame 360. The frame after that is
  // back at rest at -32.
  EXPECT_EQ(ys[90], 59);
  EXPECT_EQ(ys[270], 59);
  EXPECT_EQ(ys[359], -30);
  EXPECT_EQ(ys[360], -32);
  EXPECT_EQ(Var(controller, "x"), centre);

  // A second request restarts the count from where the banner is.
  game.SetGlobal("achievement_start", GameValue::Bool(true));
  game.DrawEvents();
  // 100 frames are enough to finish the slide in, which needs 92 pixels from -32 to 60, and too
  // few for the banner to start leaving.
  for (int frame = 0; frame < 100; ++frame) {
    Steps(1);
    game.DrawEvents();
  }
  game.SetGlobal("achievement_start", GameValue::Bool(true));
  Steps(1);
  game.DrawEvents();
  EXPECT_EQ(Var(controller, "life"), 360);
  // The height stays at 60 while life returns to 360; a restart from the top would have put it
  // back near -32.
  EXPECT_EQ(Var(controller, "y"), 60);
}

// Adds the cards, which take their face from the flags when they are created. A test therefore
// sets its flags first and creates the card afterwards.
class AchievementCardsTest : public AchievementsTest {
 protected:
  // A card created behind a cursor at depth -100.
  int32_t Card(const char* object) {
    // A card places itself one behind the cursor's depth, so a cursor must exist first. With -100
    // here the card gets -99. An existing cursor is reused.
    if (Count("obj_cursor") == 0) game.SetInstanceVar(game.Create("obj_cursor", 0, 0), "depth", -100.0);
    return game.Create(object, 400, 300);
  }
  std::string Face(int32_t card) { return game.InstanceVar(card, "achievement_tex").AsText(); }
};

TEST_F(AchievementCardsTest, AFeatCardShowsItsEarnedFaceOnlyForAFlagEqualToTrue) {
  EnterBlankRoom();
  struct Case {
    const char* label;
    GameValue flag;
    bool earned;
  };
  // The bool true and the number 1 both count as earned, while 0.5 does not, although it is not
  // zero. An undefined flag must give the plain face and not an error.
  for (const Case& c : {Case{"true", GameValue::Bool(true), true}, Case{"1", 1.0, true},
                        Case{"false", GameValue::Bool(false), false}, Case{"0", 0.0, false},
                        Case{"0.5", 0.5, false}, Case{"undefined", GameValue(), false}}) {
    SCOPED_TRACE(c.label);
    game.SetGlobal("spunlocked", c.flag);
    // Cards of earlier cases stay in the room. That does no harm, as each check reads this card by
    // its id.
    const int32_t card = Card("obj_achievement_sparrow");
    EXPECT_EQ(Var(card, "depth"), -99);
    EXPECT_EQ(Var(card, "icon_sprit"), 464);
    EXPECT_EQ(Var(card, "achievement_rarit"), c.earned ? 3 : 0);
    EXPECT_EQ(Var(card, "icon_color"), c.earned ? 16777215 : 0);
    EXPECT_EQ(Face(card), c.earned ? "Beat the game on# Don't Even Try#Ridudor Unlocked"
                                   : "Beat the game on# Don't Even Try");
  }
  // The face is settled at creation.
  game.SetGlobal("spunlocked", GameValue::Bool(false));
  const int32_t card = Card("obj_achievement_sparrow");
  game.SetGlobal("spunlocked", GameValue::Bool(true));
  Steps(1);
  // The flag turned true after the card was made, and the card still shows rarity 0 a step later.
  EXPECT_EQ(Var(card, "achievement_rarit"), 0);
}

TEST_F(AchievementCardsTest, CardsDrawTheirRarityColourIconAndText) {
  EnterBlankRoom();
  struct Case {
    const char* object;
    const char* flag;
    double colour, angle, alpha, textY;
  };
  const Case cases[] = {
      {"obj_achievement_beatdonteven", nullptr, 8421504, 0, 1, 276},
      {"obj_achievement_nutarrow", "nutarrow", 32768, 45, 1, 276},
      {"obj_achievement_snipe", "snunlocked", 4235519, 0, 1, 284},
      {"obj_achievement_ron", "munlocked", 16711680, 0, 1, 284 - 8},
      {"obj_achievement_rur", nullptr, 8421504, 0, 1, 284},
      {"obj_A_banker", "A_banker", 4235519, 0, 1, 276},
      {"obj_A_tenMillionaire", nullptr, 8421504, 0, 0.5, 276},
  };
  // Cleared up front so that flags loaded or earned earlier cannot give a card its earned colour.
  // Each case then turns on just its own.
  for (const char* flag : {"nutarrow", "snunlocked", "munlocked", "A_banker", "beatdonteven", "dunlocked"})
    game.SetGlobal(flag, GameValue::Bool(false));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    if (c.flag) game.SetGlobal(c.flag, GameValue::Bool(true));
    const int32_t card = Card(c.object);
    // The cursor was needed only to give the card its depth. It goes before drawing so that it
    // adds no sprite to the single one expected below.
    for (int32_t cursor : game.Instances("obj_cursor")) game.Call("instance_destroy", {double(cursor)});
    // Made anew in each case and after the setup, so the recorded calls start empty and hold only
    // this card's drawing.
    BuiltinSpy ellipse("draw_ellipse_color"), sprite("draw_sprite_ext"), text("string_hash_to_newline");
    game.DrawEvents();
    ASSERT_EQ(ellipse.calls.size(), 1u);
    // The card stands at 400, 300, so the ellipse spans 128 to each side (272 to 528) and 32 up
    // and down (268 to 332).
    EXPECT_EQ(ellipse.calls[0].args, (std::vector<double>{272, 268, 528, 332, c.colour, c.colour, 0}));
    ASSERT_EQ(sprite.calls.size(), 1u);
    const std::vector<double>& icon = sprite.calls[0].args;
    EXPECT_EQ(icon[0], Var(card, "icon_sprit"));
    EXPECT_EQ(icon[2], 500);
    EXPECT_EQ(icon[3], 300);
    EXPECT_EQ(icon[6], c.angle);
    EXPECT_EQ(icon[7], Var(card, "icon_color"));
    EXPECT_EQ(icon[8], c.alpha);
    ASSERT_FALSE(text.calls.empty());
    EXPECT_EQ(text.calls[0].texts[0], Face(card));
    // Without this the next case would draw two cards and its count of one ellipse would fail.
    game.Call("instance_destroy", {double(card)});
  }
}

TEST_F(AchievementCardsTest, MilestoneCardsWriteTheirThresholdWithSeparatorsOnceEarned) {
  EnterBlankRoom();
  struct Case {
    const char* object;
    const char* flag;
    const char* earned;
    const char* hidden;
    double icon;
  };
  const Case cases[] = {
      {"obj_A_pocketChange", "A_pocketChange", "Earn 500$ # Nice Pocket Change!", "Earn ??? of Money", 170},
      {"obj_A_forGoodLuck", "A_forGoodLuck", "Collect 1G #Must Be Good#Luck, huh?", "Collect ??? Gold", 350},
      {"obj_A_moneyBags", "A_moneyBags", "Collect 1,000G #Mr. Money Bags!", "Collect ??? Gold", 350},
      {"obj_A_smallTimeCrime", "A_smallTimeCrime", "Collect 10G #Small Time Crime#Maybe They Won't Notice?",
       "Collect ??? Gold", 351},
      {"obj_A_billionaire", "A_billionaire", "Earn 1,000,000,000$ # Become a Billionaire!", "Earn ??? of Money", 170},
      {"obj_A_tenMillionaire", "A_tenMillionaire", "Earn 10,000,000$ # Ten Million Dollars!!!", "Earn ??? of Money",
       170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    for (bool earned : {true, false}) {
      // Earned is given here as the number 1 and not as a bool, so the equality with true is tried
      // on these cards as well.
      game.SetGlobal(c.flag, earned ? GameValue(1.0) : GameValue::Bool(false));
      const int32_t card = Card(c.object);
      EXPECT_EQ(Face(card), earned ? c.earned : c.hidden);
      EXPECT_EQ(Var(card, "achievement_rarit"), earned ? 2 : 0);
      // A milestone not yet earned keeps its icon but at half alpha, and its text hides the
      // amount.
      EXPECT_EQ(Var(card, "icon_alpha"), earned ? 1 : 0.5);
      EXPECT_EQ(Var(card, "icon_sprit"), c.icon);
    }
  }
}

TEST_F(AchievementCardsTest, TheAchievementsRoomShowsEveryCardBehindItsCursor) {
  // The flags are set before the room is entered, because its cards settle their faces as they are
  // created. The three cover a bool, a number and an unearned card.
  game.SetGlobal("goodtrick", GameValue::Bool(true));
  game.SetGlobal("A_pickPocket", 1.0);
  game.SetGlobal("beatgame", GameValue::Bool(false));
  Enter("rm_achievements");
  const std::vector<int32_t> cursors = game.Instances("obj_cursor");
  ASSERT_EQ(cursors.size(), 1u);
  const int32_t goodtrick = game.Instances("obj_achievement_goodtrick").at(0);
  EXPECT_EQ(Var(goodtrick, "depth"), Var(cursors[0], "depth") + 1);
  EXPECT_EQ(Var(goodtrick, "achievement_rarit"), 1);
  EXPECT_EQ(Var(game.Instances("obj_A_pickPocket").at(0), "achievement_rarit"), 2);
  EXPECT_EQ(Var(game.Instances("obj_achievement_beatgame").at(0), "achievement_rarit"), 0);
  EXPECT_EQ(Count("obj_A_tooMuchGoldOnMyHands"), 1);
}

// One card serves all the cases, so their order matters: id 25 has no name of its own and shows
// the one left by id 21 just before it. A count below 1 gives the silhouette, so 0.5 counts as
// none killed.
TEST_F(AchievementsTest, AStatisticsCardCaptionsItsKindWithTheKillCountOnceKilled) {
  EnterBlankRoom();
  const int32_t card = game.Create("obj_enemyDispParent", 100, 100);
  EXPECT_EQ(game.InstanceVar(card, "enemyName").AsText(), "Zuvudo");
  EXPECT_EQ(Var(card, "prevTimer"), 240);
  struct Case {
    double id, kills;
    const char* caption;  // none: the silhouette
    double sprite, size, angle;
  };
  const Case cases[] = {
      {2, 0, nullptr, 16, 1.5, 0},
      {2, 1, "Bomber's Killed: #1", 16, 1.5, 0},
      {3, 999, "Archer's Killed: #999", 2, 1.5, 0},
      {13, 1000, "Boss Tank's Killed: #1,000", 76, 1.5, 15},
      {21, 1234567, "L.E.O.'s Killed: #1,234,567", 83, 1.4, 0},
      {25, 7.9, "L.E.O.'s Killed: #7", 83, 1.5, 0},  // no row: the last match's name, the count truncated
      {14, 0.5, nullptr, 67, 0.45, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    game.SetInstanceVar(card, "enemyId", c.id);
    SetKills(c.id, c.kills);
    BuiltinSpy sprite("draw_sprite_ext"), text("string_hash_to_newline");
    game.DrawEvents();
    // The first sprite is the frame and the second the enemy. The count is asserted because both
    // are indexed below.
    ASSERT_EQ(sprite.calls.size(), 2u);
    EXPECT_EQ(sprite.calls[0].args[7], 8421376) << "the card's frame";
    const std::vector<double>& kind = sprite.calls[1].args;
    EXPECT_EQ(kind[0], c.sprite);
    // The enemy is placed from the card's corner by a quarter of its sprite size, with 8 more
    // across. The size is read from the instance, so other art does not break the check.
    EXPECT_EQ(kind[2], 100 + 8 + Var(card, "sprite_width") / 4);
    EXPECT_EQ(kind[3], 100 + Var(card, "sprite_height") / 4);
    EXPECT_EQ(kind[4], c.size);
    EXPECT_EQ(kind[6], c.angle);
    // The silhouette is the same sprite tinted black at alpha 0.7, not a picture of its own.
    EXPECT_EQ(kind[7], c.caption ? 16777215 : 0);
    EXPECT_EQ(kind[8], c.caption ? 1 : 0.7);
    if (c.caption) {
      ASSERT_FALSE(text.calls.empty());
      EXPECT_EQ(text.calls[0].texts[0], c.caption);
    } else {
      EXPECT_TRUE(text.calls.empty());
    }
  }
}

TEST_F(AchievementsTest, ABountyCardTakesItsKindFromTheBossProgressAndItsCountFromItsId) {
  EnterBlankRoom();
  const int32_t card = game.Create("obj_enemyBounty", 100, 100);
  // Id 3 is the Archer on an ordinary card. Here it must supply only the count of 999, while the
  // name and sprite follow bossprog.
  game.SetInstanceVar(card, "enemyId", 3.0);
  SetKills(3, 999);
  struct Case {
    double bossprog;
    const char* caption;
    double sprite, size;
  };
  // Outside 1-8 the card keeps the last match.
  for (const Case& c : {Case{2, "Leo's Killed: #999", 16, 1.5}, Case{5, "Big Ghost's Killed: #999", 48, 2},
                        Case{9, "Big Ghost's Killed: #999", 48, 1.5}}) {
    SCOPED_TRACE(c.bossprog);
    game.SetGlobal("bossprog", c.bossprog);
    BuiltinSpy sprite("draw_sprite_ext"), text("string_hash_to_newline");
    game.DrawEvents();
    ASSERT_EQ(sprite.calls.size(), 2u);
    EXPECT_EQ(sprite.calls[1].args[0], c.sprite);
    // The size is not kept like the name and sprite: bossprog 9 still shows Big Ghost from the
    // case before, but at 1.5 and not 2.
    EXPECT_EQ(sprite.calls[1].args[4], c.size);
    ASSERT_FALSE(text.calls.empty());
    EXPECT_EQ(text.calls[0].texts[0], c.caption);
  }
}

TEST_F(AchievementsTest, APreviewCardStepsThroughTheKindsEvery240StepsOnTheTitleOnly) {
  Enter("rm_title");
  const int32_t card = game.Instances("obj_enemyDispParent").at(0);
  EXPECT_EQ(Var(card, "enemyId"), 1);
  // The timer starts at 240, so 239 steps leave the kind unchanged and one more moves it on and
  // refills the timer.
  Steps(239);
  EXPECT_EQ(Var(card, "enemyId"), 1);
  Steps(1);
  EXPECT_EQ(Var(card, "enemyId"), 2);
  EXPECT_EQ(Var(card, "prevTimer"), 240);
  // Puts the card one step before the wrap, which saves stepping through all the kinds at 240
  // steps each.
  game.SetInstanceVar(card, "enemyId", 29.0);
  game.SetInstanceVar(card, "prevTimer", 1.0);
  Steps(1);
  EXPECT_EQ(Var(card, "enemyId"), 1) << "id 30 reaches enemyAmount and wraps";

  EnterBlankRoom();
  const int32_t placed = game.Create("obj_enemyDispParent", 100, 100);
  // Longer than one full period of 240, so a timer running outside the title would have shown
  // itself.
  Steps(300);
  EXPECT_EQ(Var(placed, "enemyId"), 1);
  EXPECT_EQ(Var(placed, "prevTimer"), 240);
}

TEST_F(AchievementsTest, ClickingACardGoesToTheStatisticsRoomAndBackToWhereItCameFrom) {
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  // The mouse over the card for two frames (the cursor takes its place), pressed for one.
  auto click = [&](const char* object) {
    // Looked up at each click, since a room change replaces the cards and an id from the previous
    // room would be stale.
    const int32_t card = game.Instances(object).at(0);
    FrameInput input;
    input.mouseX = Var(card, "x") + 20, input.mouseY = Var(card, "y") + 20;
    // Two frames of hovering, one pressed and one released. The release matters for the next
    // click, which needs a fresh press.
    for (uint32_t buttons : {0u, 0u, 1u, 0u}) {
      input.mouseButtons = buttons;
      ASSERT_TRUE(game.SetInput(input));
      Steps(1);
    }
  };
  Enter("rm_title");
  click("obj_enemyDispParent");
  EXPECT_EQ(game.RoomName(), "rm_enemyStats");
  EXPECT_EQ(Global("prevRoom"), RoomIndex("rm_title"));
  EXPECT_EQ(Count("obj_enemyDispParent"), 21);
  click("obj_enemyDispParent");
  EXPECT_EQ(game.RoomName(), "rm_title");
  EXPECT_EQ(Global("prevRoom"), RoomIndex("rm_enemyStats"));
  click("obj_enemyDispParent");
  EXPECT_EQ(game.RoomName(), "rm_enemyStats");

  // In the room prevRoom names, a click opens the statistics room and leaves prevRoom alone.
  Enter("rm_title");
  // Makes the title room its own previous room, a state that ordinary clicks do not lead to, so
  // the click cannot take it for the way back.
  game.SetGlobal("prevRoom", double(RoomIndex("rm_title")));
  click("obj_enemyDispParent");
  EXPECT_EQ(game.RoomName(), "rm_enemyStats");
  EXPECT_EQ(Global("prevRoom"), RoomIndex("rm_title"));
}

TEST_F(AchievementsTest, TheStatisticsRoomShowsEachKindOnceWithTheLifetimeTotals) {
  game.SetGlobal("moneyEarned", 1234.6);
  game.SetGlobal("goldEarned", 1e9);
  Enter("rm_enemyStats");
  std::vector<double> kinds;
  for (int32_t card : game.Instances("obj_enemyDispParent")) kinds.push_back(Var(card, "enemyId"));
  std::sort(kinds.begin(), kinds.end());
  // Sorted ids that equal 1 to 21 prove both that no kind is missing and that none is shown twice.
  std::vector<double> all(21);
  for (size_t k = 0; k < all.size(); ++k) all[k] = double(k + 1);
  EXPECT_EQ(kinds, all);

  BuiltinSpy text("draw_text");
  const int32_t money = game.Instances("obj_currentMoneyDisp").at(0);
  // The event is performed by hand on the two displays in turn, so the spy holds only their texts:
  // calls 0 to 4 from the money display and 5 to 9 from the gold one.
  game.CallAs(money, "event_perform", {8.0, 0.0});
  game.CallAs(game.Instances("obj_currentGoldDisp").at(0), "event_perform", {8.0, 0.0});
  ASSERT_EQ(text.calls.size(), 10u);
  // 1234.6 is rounded up to 1,235, unlike the kill captions, which cut 7.9 down to 7.
  EXPECT_EQ(text.calls[4].texts[2], "1,235");
  EXPECT_EQ(text.calls[4].args[0], Var(money, "x") + 32);
  EXPECT_EQ(text.calls[9].texts[2], "1,000,000,000");
}

TEST_F(AchievementsTest, AnAchievementEarnedInARunIsSavedAndShowsEarnedAfterARestart) {
  Controller();
  game.SetGlobal("goldEarned", 1.0);
  Steps(1);
  ASSERT_EQ(Earned(), std::vector<std::string>{"A_forGoodLuck"});
  // This instance only lends the scripts a self that carries the profile and name variables they
  // read.
  const int32_t caller = game.Create("obj_enemyCatPlayer", 0, 0);
  game.SetInstanceVar(caller, "profile", 3.0);
  game.SetInstanceVar(caller, "name", GameValue::Text("3unlocks.sav"));
  game.CallScript("scr_unlocks_save", {}, caller);
  std::stringstream saved;
  // The file is copied into memory now, because the boot below starts with a different save area
  // and has to be given the contents again.
  saved << std::ifstream(game.SaveArea() + "/3unlocks.sav").rdbuf();
  ASSERT_NE(saved.str().find("FORGOODLUCK=\"1.000000\""), std::string::npos) << saved.str();

  // A new boot (with a save area of its own) that finds the file and loads the profile.
  ASSERT_TRUE(game.Boot("", true)) << game.Error();
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error();
  // The flag is off after the boot, so the 1 read after loading can only have come from the file.
  EXPECT_EQ(Global("A_forGoodLuck"), 0);
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // script opens the file.
  std::ofstream(game.SaveArea() + "/3unlocks.sav") << saved.str();
  const int32_t loader = game.Create("obj_enemyCatPlayer", 0, 0);
  game.SetInstanceVar(loader, "name", GameValue::Text("3unlocks.sav"));
  game.CallScript("scr_unlocks_save_load", {}, loader);
  EXPECT_EQ(Global("A_forGoodLuck"), 1);
  Enter("rm_achievements");
  EXPECT_EQ(Var(game.Instances("obj_A_forGoodLuck").at(0), "achievement_rarit"), 2);
  // One gold is below the 10 that this card asks for, so loading must not mark it earned along
  // with the other.
  EXPECT_EQ(Var(game.Instances("obj_A_smallTimeCrime").at(0), "achievement_rarit"), 0);
}

}  // namespace
