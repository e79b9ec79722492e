// Editing the base from the shop, through the driver with the mouse mapped through the views as
// a player's window maps it: what the edit view holds, its way back to the shop, a defense or wall
// carried to a new place in edit mode standing there when the round starts, and the edit view
// waiting for its button after a boss fight.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>

#include "tests/game/shop_fixture.h"

namespace {

class EditBaseTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    game.MapMouseThroughViews(true);
    SetGlobals({{"base", 1}, {"gunmanlvl", 1}, {"players", 1}, {"p1keyboard", 1}});
    game.SetGlobal("gunman", GameValue::Bool(true));
    game.SetGlobal("edit", GameValue::Bool(false));
  }

  struct Rect {
    double x, y, w, h;
    bool Holds(double px, double py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  };
  // View 0's rectangle in the room. The shop rooms give view 0 no camera; being the window's
  // size, they fill it.
  Rect View() {
    const GameValue cam = game.Call("view_get_camera", {0.0});
    if (cam.AsReal() < 0)
      return {0, 0, game.Call("window_get_width").AsReal(), game.Call("window_get_height").AsReal()};
    return {game.Call("camera_get_view_x", {cam}).AsReal(), game.Call("camera_get_view_y", {cam}).AsReal(),
            game.Call("camera_get_view_width", {cam}).AsReal(), game.Call("camera_get_view_height", {cam}).AsReal()};
  }
  // The window position at which the room position (x, y) shows.
  std::pair<double, double> OnScreen(double x, double y) {
    const Rect v = View();
    return {(x - v.x) * game.Call("window_get_width").AsReal() / v.w,
            (y - v.y) * game.Call("window_get_height").AsReal() / v.h};
  }
  // A camera eases toward its target and zoom: the steps until view 0 stands still (to a tenth of
  // a pixel), so that what is pressed stays under the mouse.
  void Settle() {
    for (int i = 0; i < 300; ++i) {
      const Rect before = View();
      Step();
      const Rect after = View();
      if (std::abs(after.x - before.x) < 0.1 && std::abs(after.y - before.y) < 0.1 &&
          std::abs(after.w - before.w) < 0.1)
        return;
    }
    FAIL() << "the view never settles";
  }
  void PressOnScreen(int32_t id) {
    ASSERT_GE(id, 0);
    Settle();
    const auto [wx, wy] = OnScreen(Var(id, "x"), Var(id, "y"));
    PressAt(wx, wy);
  }
  // Shop -> "Buy Defenses" -> "Edit Base", each button pressed where it shows, into the arena
  // of the current base.
  void OpenTheBase(const char* arena = "rm_survival") {
    PressOnScreen(First("obj_turretshop"));
    ASSERT_TRUE(game.StepUntilRoom("rm_turretshop", 2));
    PressOnScreen(First("obj_editbase"));
    ASSERT_TRUE(game.StepUntilRoom(arena, 2)) << game.RoomName();
    Step(2);
  }
  // The left button goes down over the room position `from`, the mouse carries it to `to` over
  // a few steps and lets go there.
  void Drag(std::pair<double, double> from, std::pair<double, double> to) {
    const auto [fx, fy] = OnScreen(from.first, from.second);
    const auto [tx, ty] = OnScreen(to.first, to.second);
    PointAt(fx, fy);
    for (int i = 0; i <= 4; ++i) PointAt(fx + (tx - fx) * i / 4, fy + (ty - fy) * i / 4, {}, 1);
    PointAt(tx, ty);
    Step();
  }
  int32_t At(const char* object, double x, double y) {
    for (int32_t id : game.Instances(object))
      if (Var(id, "x") == x && Var(id, "y") == y) return id;
    return -1;
  }
};

// In every base's arena.
TEST_F(EditBaseTest, TheEditViewHoldsTheWholeBaseAndTheWaysOut) {
  const char* const kArenas[] = {"rm_survival",  "rm_survival2", "rm_survival3",
                                 "rm_survival4", "rm_survival5", "rm_survival6"};
  for (int base = 1; base <= 6; ++base) {
    const char* arena = kArenas[base - 1];
    SCOPED_TRACE(arena);
    game.SetGlobal("base", double(base));
    OpenTheBase(arena);
    ASSERT_TRUE(Global("edit"));
    EXPECT_EQ(Var(First("Camera"), "cam_mode"), 0);  // it holds still
    const Rect view = View();
    struct Piece {
      const char* object;
      size_t atLeast;
    } const kPieces[] = {{"obj_wallwood", 60}, {"obj_tower", 2}, {"obj_playerdummy", 1},
                         {"obj_exitshop", 1},  {"obj_shop", 1},  {"obj_cursor", 1}};
    for (const Piece& p : kPieces) {
      SCOPED_TRACE(p.object);
      const std::vector<int32_t> ids = game.Instances(p.object);
      EXPECT_GE(ids.size(), p.atLeast);
      std::string outside;
      for (int32_t id : ids)
        if (!view.Holds(Var(id, "x"), Var(id, "y")))
          outside += " " + std::to_string(int(Var(id, "x"))) + "," + std::to_string(int(Var(id, "y")));
      EXPECT_EQ(outside, "") << "the view: " << view.x << "," << view.y << " " << view.w << "x" << view.h;
    }
    // The walls are drawn, although no player or enemy is about: a body 10 pixels above its place.
    {
      BuiltinSpy sprites("draw_sprite");
      game.DrawEvents();
      const int32_t wall = First("obj_wallwood");
      ASSERT_GE(wall, 0);
      EXPECT_TRUE(std::any_of(sprites.calls.begin(), sprites.calls.end(), [&](const BuiltinSpy::Call& call) {
        return call.args.at(0) == Var(wall, "sprite_index") && call.args.at(2) == Var(wall, "x") &&
               call.args.at(3) == Var(wall, "y") - 10;
      }));
    }
    // Hovered, the exit button says what it does; "Return To The Shop" leads back.
    const int32_t exit = First("obj_exitshop");
    const auto [ex, ey] = OnScreen(Var(exit, "x"), Var(exit, "y"));
    PointAt(ex, ey);
    PointAt(ex, ey);
    EXPECT_TRUE(Shows(Texts(), "Go On To Fight \r\nThe Next Round!")) << All(Texts());
    PressOnScreen(First("obj_shop"));
    ASSERT_TRUE(game.StepUntilRoom("rm_shop", 2)) << game.RoomName();
  }
}

// In the margin between the base's right wall and the two buttons nothing is drawn but the floor:
// the hover texts' anchor stands there unseen (its panel, the shops' background colour, showed as
// a grey bar over the floor), and a hover still puts the exit button's text at it. Walls and
// their shadows end at the wall's right edge; a visible instance that stands in the margin or
// draws into it is named.
TEST_F(EditBaseTest, TheMarginRightOfTheBaseShowsOnlyTheFloor) {
  const char* const kArenas[] = {"rm_survival",  "rm_survival2", "rm_survival3",
                                 "rm_survival4", "rm_survival5", "rm_survival6"};
  for (int base = 1; base <= 6; ++base) {
    SCOPED_TRACE(kArenas[base - 1]);
    game.SetGlobal("base", double(base));
    Visit("rm_shop");
    OpenTheBase(kArenas[base - 1]);
    Settle();
    const Rect view = View();
    double wallRight = -1e9, buttonsLeft = 1e9, buttonsBottom = -1e9;
    for (const char* piece : {"obj_wallwood", "obj_wallshadow"})
      for (int32_t id : game.Instances(piece)) wallRight = std::max(wallRight, Var(id, "bbox_right"));
    for (const char* button : {"obj_exitshop", "obj_shop"})
      for (int32_t id : game.Instances(button)) {
        buttonsLeft = std::min(buttonsLeft, Var(id, "bbox_left"));
        buttonsBottom = std::max(buttonsBottom, Var(id, "bbox_bottom"));
      }
    ASSERT_LT(wallRight + 1, buttonsLeft);
    // From the wall's right edge to the buttons, from the view's top to well below the buttons.
    const double left = wallRight + 1, right = buttonsLeft, top = view.y, bottom = buttonsBottom + 150;
    // What the room's draw pass shows: the Draw events of its visible instances (one at a time,
    // as the runner draws them; an invisible instance is not drawn), and the sprites of visible
    // instances that stand there themselves.
    const auto meets = [&](double l, double t, double r, double b) {
      return std::max(l, r) > left && std::min(l, r) < right && std::max(t, b) > top && std::min(t, b) < bottom;
    };
    std::string drawn;
    for (int32_t id : game.AllInstances()) {
      if (Var(id, "visible") == 0) continue;
      if (Var(id, "sprite_index") >= 0 &&
          meets(Var(id, "bbox_left"), Var(id, "bbox_top"), Var(id, "bbox_right"), Var(id, "bbox_bottom")))
        drawn += " " + game.ObjectName(id) + " itself";
      BuiltinSpy ext("draw_sprite_ext"), plain("draw_sprite");
      game.CallAs(id, "event_perform", {8.0, 0.0});
      for (const BuiltinSpy* spy : {&ext, &plain})
        for (const BuiltinSpy::Call& call : spy->calls) {
          const double sprite = call.args.at(0), x = call.args.at(2), y = call.args.at(3);
          const bool scaled = spy == &ext;
          const double xs = scaled ? call.args.at(4) : 1, ys = scaled ? call.args.at(5) : 1;
          const double l = x - game.Call("sprite_get_xoffset", {sprite}).AsReal() * xs,
                       t = y - game.Call("sprite_get_yoffset", {sprite}).AsReal() * ys;
          const double r = l + game.Call("sprite_get_width", {sprite}).AsReal() * xs,
                       b = t + game.Call("sprite_get_height", {sprite}).AsReal() * ys;
          if (meets(l, t, r, b))
            drawn += " " + game.ObjectName(id) + " draws " + game.Call("sprite_get_name", {sprite}).AsText() +
                     " at " + std::to_string(int(x)) + "," + std::to_string(int(y));
        }
    }
    EXPECT_EQ(drawn, "") << "drawn in " << left << ".." << right << " x " << top << ".." << bottom;
    const int32_t exit = First("obj_exitshop");
    const auto [ex, ey] = OnScreen(Var(exit, "x"), Var(exit, "y"));
    PointAt(ex, ey);
    PointAt(ex, ey);
    EXPECT_TRUE(Shows(Texts(), "Go On To Fight \r\nThe Next Round!")) << All(Texts());
  }
}

TEST_F(EditBaseTest, APieceCarriedInEditModeStandsThereWhenTheRoundStarts) {
  struct Case {
    const char* object;
    std::pair<double, double> from, to;
  } const kCases[] = {
      {"obj_tower", {864, 992}, {1088, 1184}},
      {"obj_wallwood", {704, 768}, {960, 1216}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    Visit("rm_shop");
    OpenTheBase();
    ASSERT_GE(At(c.object, c.from.first, c.from.second), 0);
    Drag(c.from, c.to);
    const int32_t carried = At(c.object, c.to.first, c.to.second);
    ASSERT_GE(carried, 0) << "not carried";
    EXPECT_FALSE(game.InstanceVar(carried, "selected").v.AsBool());

    PressOnScreen(First("obj_exitshop"));
    Step(2);
    EXPECT_FALSE(Global("edit"));
    ASSERT_EQ(game.RoomName(), "rm_survival");
    // The room began anew for the round: the players are in and the edit buttons gone.
    ASSERT_TRUE(game.Instances("obj_exitshop").empty());
    EXPECT_FALSE(game.Instances("obj_player").empty());
    EXPECT_TRUE(game.Instances("obj_playerdummy").empty());
    const int32_t standing = At(c.object, c.to.first, c.to.second);
    EXPECT_GE(standing, 0) << "not where it was put";
    EXPECT_LT(At(c.object, c.from.first, c.from.second), 0);
  }
}

// While the base is arranged nobody is down: a death timer left in the room (a tower replaced by
// its upgrade leaves one) neither counts to game over nor shows its countdown, and once the
// round starts with the players it is gone.
TEST_F(EditBaseTest, NoDeathCountdownRunsOrShowsWhileTheBaseIsArranged) {
  OpenTheBase();
  const int32_t timer = game.Create("obj_death_timer", 1024, 1024);
  ASSERT_GE(timer, 0);
  const double left = Global("deathtime");
  Step(30);
  EXPECT_EQ(Global("deathtime"), left);
  BuiltinSpy texts("draw_text");
  game.DrawEvents();
  // The countdown says "Time left" beside its bar.
  EXPECT_FALSE(std::any_of(texts.calls.begin(), texts.calls.end(),
                           [](const BuiltinSpy::Call& call) { return call.texts.at(2) == "Time left"; }));
  PressOnScreen(First("obj_exitshop"));
  Step(3);
  EXPECT_FALSE(Global("edit"));
  EXPECT_FALSE(game.Instances("obj_player").empty());
  EXPECT_TRUE(game.Instances("obj_death_timer").empty());
}

// Edit mode ends with the edit room: back in the shop, a boss contract leads to a fight with the
// players themselves, not their start markers.
TEST_F(EditBaseTest, BackInTheShopTheNextFightIsPlayedNotEdited) {
  SetGlobals({{"bossprog", 1}, {"baselvl", 1}});
  OpenTheBase();
  PressOnScreen(First("obj_shop"));
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 2)) << game.RoomName();
  EXPECT_FALSE(Global("edit"));
  PressOnScreen(First("obj_boss_shop"));
  ASSERT_TRUE(game.StepUntilRoom("rm_bossshop", 2)) << game.RoomName();
  PressOnScreen(First("obj_boss1"));
  ASSERT_TRUE(game.StepUntilRoom("rm_zomboss", 2)) << game.RoomName();
  Step();
  EXPECT_FALSE(game.Instances("obj_player").empty());
  EXPECT_TRUE(game.Instances("obj_playerdummy").empty());
}

// After the first boss: a saved run at level 5 is loaded, its boss contract taken and the Zomboss
// fight won (the boss, its giants and every zombie brought to 0 health as a player's shots would),
// and the countdown leads back to the shop. Edit Base then waits for its button: the fight's kills
// do not count as a round won there (the countdown that ended the edit view by itself), nor
// towards the quota of the round played next.
TEST_F(EditBaseTest, AfterTheFirstBossEditBaseWaitsForItsButtonAndTheNextRoundCountsFromNothing) {
  std::ofstream(game.SaveArea() + "/1save.sav")
      << "[User]\nLevel=\"5.000000\"\nRound=\"2.000000\"\nPlayers=\"1.000000\"\nP1Character=\"1.000000\"\n"
         "[Misc]\nBossProg=\"1.000000\"\nDifficulty=\"3.000000\"\n[Defense]\nBaselvl=\"1.000000\"\nBase=\"1.000000\"\n";
  game.SetGlobal("globalprofile", 1.0);
  game.SetGlobal("playerlvl", 1.0);
  Visit("rm_shop");
  PressOnScreen(First("obj_loadgame"));
  ASSERT_EQ(Global("playerlvl"), 5);
  PressOnScreen(First("obj_boss_shop"));
  ASSERT_TRUE(game.StepUntilRoom("rm_bossshop", 2)) << game.RoomName();
  PressOnScreen(First("obj_boss1"));
  ASSERT_TRUE(game.StepUntilRoom("rm_zomboss", 2)) << game.RoomName();
  const double killsBefore = Global("kills");
  for (int step = 0; step < 2000 && game.RoomName() == "rm_zomboss"; ++step) {
    DownEveryEnemy();
    Step();
  }
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 5)) << game.RoomName();
  ASSERT_GE(Global("kills") - killsBefore, 5) << "the Zomboss and its four giants";
  const double round = Global("rnd");
  OpenTheBase();
  for (int step = 0; step < 600; ++step) {
    Step();
    ASSERT_EQ(game.RoomName(), "rm_survival") << step;
    ASSERT_EQ(First("obj_slowtime"), -1) << "a countdown in the edit view at step " << step;
  }
  EXPECT_EQ(Global("rnd"), round);
  EXPECT_EQ(Global("kills"), 0) << "the progress bar of the edit view";
  // Whatever the kill count comes to while the base is arranged, no round is won there.
  game.SetGlobal("kills", Global("req") + 1);
  Step(30);
  EXPECT_EQ(First("obj_advanceround"), -1);
  EXPECT_EQ(First("obj_slowtime"), -1);
  // The button starts the round, which counts its own kills from nothing and runs its enemies.
  PressOnScreen(First("obj_exitshop"));
  Step(2);
  ASSERT_FALSE(Global("edit"));
  ASSERT_EQ(game.RoomName(), "rm_survival");
  EXPECT_EQ(Global("kills"), 0);
  Step(60);
  EXPECT_EQ(First("obj_slowtime"), -1) << "the round ended before its first enemy";
  EXPECT_EQ(Global("rnd"), round);
}

}  // namespace
