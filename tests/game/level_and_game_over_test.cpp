// Level-up, the parade and game over through the driver.
#include <cmath>

#include "tests/game/game_fixture.h"
#include "tools/pack/manifest.h"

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

class GameOverTest : public RoundLoopTest {
 protected:
  // A sprite's frame drawn at (x, y) scaled by s, as a rectangle of the space it is drawn in.
  struct Box {
    double left, top, right, bottom;
    bool Inside(double l, double t, double r, double b) const { return left >= l && top >= t && right <= r && bottom <= b; }
  };
  Box Drawn(int32_t sprite, double x, double y, double s) {
    auto get = [&](const char* what) { return game.Call(what, {double(sprite)}).AsReal(); };
    const double ox = get("sprite_get_xoffset"), oy = get("sprite_get_yoffset");
    return {x - ox * s, y - oy * s, x + (get("sprite_get_width") - ox) * s, y + (get("sprite_get_height") - oy) * s};
  }
  static bool Names(const std::string& text, const char* words) { return text.find(words) != std::string::npos; }
};

constexpr int32_t kGraveSprite = 23, kCardSprite = 22, kKeyEnter = 13, kKeyEscape = 27, kKeyUp = 38;

// The game-over room shows the grave and, above it, its sign in the middle of the view, wholly
// inside it and clear of each other; the sign says what happened and which keys lead on, and
// those keys do: Escape opens the menu, whose "Exit To Title" starts the game again.
TEST_F(GameOverTest, TheGameOverRoomShowsItsGraveAndSignInTheMiddleAndTheSignTellsTheWayOut) {
  Enter("rm_gameover");
  const std::vector<int32_t> graves = game.Instances("obj_gameOverGrave");
  ASSERT_EQ(graves.size(), 1u);
  const double x = Var(graves[0], "x"), y = Var(graves[0], "y"), size = Var(graves[0], "maxSize");
  // The room is drawn through view 0 when it has a camera, else whole.
  const GameValue cam = game.Call("view_get_camera", {0.0});
  const bool viewed = cam.AsReal() >= 0;
  const double vx = viewed ? game.Call("camera_get_view_x", {cam}).AsReal() : 0,
               vy = viewed ? game.Call("camera_get_view_y", {cam}).AsReal() : 0;
  const pack::RoomEntry& room = Content().rooms.at(size_t(RoomIndex("rm_gameover")));
  ASSERT_EQ(room.name, "rm_gameover");
  const double vw = viewed ? game.Call("camera_get_view_width", {cam}).AsReal() : room.width,
               vh = viewed ? game.Call("camera_get_view_height", {cam}).AsReal() : room.height;
  // The grave at its scale, the sign 120 pixels above it at the largest size of its pulse.
  const Box grave = Drawn(kGraveSprite, x, y, size), sign = Drawn(kGraveSprite, x, y - 120, size + 0.2);
  EXPECT_TRUE(grave.Inside(vx, vy, vx + vw, vy + vh));
  EXPECT_TRUE(sign.Inside(vx, vy, vx + vw, vy + vh));
  EXPECT_LT(sign.bottom, grave.top);
  EXPECT_NEAR((grave.left + grave.right) / 2, vx + vw / 2, vw / 20);
  EXPECT_NEAR((sign.top + grave.bottom) / 2, vy + vh / 2, vh / 10);

  // The card that ends the run before this room says it too.
  EXPECT_TRUE(Names(FrameLabel(kCardSprite, 0), "GAME OVER")) << FrameLabel(kCardSprite, 0);
  const std::string said = FrameLabel(kGraveSprite, 1);
  EXPECT_TRUE(Names(said, "GAME OVER")) << said;
  EXPECT_TRUE(Names(said, "Esc") && Names(said, "Exit To Title")) << said;
  Press({kKeyEscape});
  ASSERT_TRUE(game.Global("pause").v.AsBool());
  Press({kKeyUp, kKeyEnter});  // the selection wraps to the last entry, "Exit To Title"
  EXPECT_TRUE(game.StepUntilRoom("rm_profilemaker", 10)) << game.RoomName();
}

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
