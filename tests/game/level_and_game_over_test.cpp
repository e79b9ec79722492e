// Level-up, the parade and game over through the driver.
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

class LevelUpTest : public RoundLoopTest {};

TEST_F(LevelUpTest, AFullBarGainsOneLevelPerStep) {
  EnterBlankRoom();
  game.SetGlobal("players", 1.0);
  game.SetGlobal("playerlvl", 1.0);
  game.SetGlobal("maxxp", 4.0);
  game.SetGlobal("xp", 30.0);
  game.Create("obj_player", 400, 300);
  struct Expected {
    double level, xp, maxxp;
  } const kSteps[] = {{2, 26, 20}, {3, 6, 45}, {3, 6, 45}};
  for (const Expected& e : kSteps) {
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_EQ(Global("playerlvl"), e.level);
    EXPECT_EQ(Global("xp"), e.xp);
    EXPECT_EQ(Global("maxxp"), e.maxxp);
  }
  EXPECT_TRUE(game.Instances("obj_levelup").empty());  // each ends in its own Create
}

TEST_F(LevelUpTest, TheRequirementGrowsWithTheLevelAndThePlayers) {
  struct Case {
    double players, level, xp, maxxp;
    double newLevel, newXp, newMaxxp;
  } const kCases[] = {
      {1, 1, 5, 4, 2, 1, 20},
      {2, 3, 100, 90, 4, 10, 160},
  };
  for (const Case& c : kCases) {
    game.SetGlobal("players", c.players);
    game.SetGlobal("playerlvl", c.level);
    game.SetGlobal("xp", c.xp);
    game.SetGlobal("maxxp", c.maxxp);
    game.CallScript("scr_levelup");
    EXPECT_EQ(Global("playerlvl"), c.newLevel);
    EXPECT_EQ(Global("xp"), c.newXp);
    EXPECT_EQ(Global("maxxp"), c.newMaxxp);
  }
}

TEST_F(LevelUpTest, TheParadeShowsOneFigurePerLevelAndReturnsToTheShop) {
  game.SetGlobal("playerlvl", 3.0);
  BuiltinSpy sounds("audio_play_sound");
  Enter("rm_lvlup");
  const auto spawners = game.Instances("obj_levelUpEnemySpawner");
  ASSERT_EQ(spawners.size(), 1u);
  const auto figures = game.Instances("obj_levelingUpEnemy");
  ASSERT_EQ(figures.size(), 3u);
  for (int32_t f : figures) {
    EXPECT_LE(std::fabs(Var(f, "xstart") - Var(spawners[0], "x")), 240);
    EXPECT_LE(std::fabs(Var(f, "ystart") - Var(spawners[0], "y")), 100);
    EXPECT_DOUBLE_EQ(Var(f, "image_alpha"), 0.5);
    EXPECT_NE(Var(f, "rotate"), 0);
  }
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 600)) << game.Error();
  // The count sounds 1-5, 60 steps apart, then the level-up sound at the path's end.
  std::vector<std::string> played;
  for (const std::string& line : sounds.Lines()) played.push_back(line.substr(0, line.find(':')));
  ASSERT_GE(played.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 5),
            (std::vector<std::string>{"3", "6", "7", "8", "9"}));
  EXPECT_EQ(played.back(), "35");
}

class GameOverTest : public RoundLoopTest {};

TEST_F(GameOverTest, TheCardWaitsShrinksAndLeadsToTheGameOverRoom) {
  EnterBlankRoom();
  game.SetGlobal("p1grenades", 3.0);
  game.SetGlobal("p4grenades", 2.0);
  const int32_t card = game.Create("obj_gameover", 0, 0);
  game.SetInstanceVar(card, "fromdeath", 1.0);
  EXPECT_DOUBLE_EQ(Var(card, "dfscale"), 64);
  BuiltinSpy draws("draw_sprite_ext");
  int firstDrawn = 0, roomChange = 0;
  for (int step = 1; step <= 220 && !roomChange; ++step) {
    ASSERT_TRUE(game.Step(1)) << game.Error();
    if (game.RoomName() == "rm_gameover") {
      roomChange = step;
      break;
    }
    game.DrawEvents();
    if (!firstDrawn && !draws.calls.empty()) {
      firstDrawn = step;
      EXPECT_NEAR(draws.calls[0].args[4], 64.0 * 59 / 60, 1e-4);  // already shrinking
      EXPECT_EQ(draws.calls[0].args[0], 22);                     // the card, frame 0
    }
  }
  EXPECT_EQ(firstDrawn, 140);
  EXPECT_EQ(roomChange, 199);
  // Not persistent: it ended with the change, and asks for nothing more.
  EXPECT_TRUE(game.Instances("obj_gameover").empty());
  for (const char* g : {"p1grenades", "p2grenades", "p3grenades", "p4grenades"}) EXPECT_EQ(Global(g), 0) << g;
  EXPECT_EQ(game.Instances("obj_pausegameBetter").size(), 1u);
  // Entering again (or the title) finds the controller and makes no second one.
  Enter("rm_title");
  Enter("rm_gameover");
  EXPECT_EQ(game.Instances("obj_pausegameBetter").size(), 1u);
}

TEST_F(GameOverTest, ACardNotFromDeathEndsOnItsFirstStepUndrawn) {
  EnterBlankRoom();
  const int32_t card = game.Create("obj_gameover", 0, 0);
  game.SetInstanceVar(card, "fromdeath", 0.0);
  BuiltinSpy draws("draw_sprite_ext");
  ASSERT_TRUE(game.Step(1)) << game.Error();
  game.DrawEvents();
  EXPECT_TRUE(game.Instances("obj_gameover").empty());
  EXPECT_TRUE(draws.calls.empty());
  EXPECT_EQ(game.RoomName(), blankRoom);
}

}  // namespace
