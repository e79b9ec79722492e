// The edit-mode start markers of the four slots through the driver: outside edit mode they go at
// once, they snap to the 32-pixel grid, they are carried and dropped with the left button as the
// defenses are, and they show their slot's number.
#include <cmath>

#include "tests/game/player_fixture.h"

namespace {

const char* const kMarkers[4] = {"obj_playerdummy", "obj_playerdummy2", "obj_playerdummy3", "obj_playerdummy4"};

class StartMarkersTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    EnterBlankRoom();
    game.SetGlobal("edit", GameValue::Bool(true));
  }
  void TearDown() override { game.SetGlobal("edit", GameValue::Bool(false)); }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // Frames with the mouse at (x, y) in the room (the blank room fills the window) and the left
  // button held or not.
  void Mouse(double x, double y, bool left, int frames = 1) {
    FrameInput input;
    input.mouseX = x;
    input.mouseY = y;
    input.mouseButtons = left ? 1u : 0u;
    ASSERT_TRUE(game.SetInput(input));
    Step(frames);
  }
  bool Flag(const char* global) { return game.Global(global).AsReal() > 0.5; }
};

TEST_F(StartMarkersTest, OutsideEditModeAMarkerOpensTheSelectionAndGoes) {
  game.SetGlobal("edit", GameValue::Bool(false));
  for (const char* marker : kMarkers) {
    SCOPED_TRACE(marker);
    game.SetGlobal("canselect", GameValue::Bool(false));
    game.Create(marker, 100, 100);
    EXPECT_TRUE(Flag("canselect"));
    EXPECT_TRUE(game.Instances(marker).empty());
  }
}

TEST_F(StartMarkersTest, AMarkerSnapsToTheNearestGridPointOnItsFirstStep) {
  struct Case {
    double x, y, gx, gy;
  } const kCases[] = {{45, 70, 32, 64}, {64, 96, 64, 96}, {200, 17, 192, 32}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const int32_t m = game.Create("obj_playerdummy3", c.x, c.y);
    EXPECT_FALSE(game.InstanceVar(m, "selected").AsReal() > 0.5);
    Step();
    EXPECT_EQ(X(m), c.gx);
    EXPECT_EQ(Y(m), c.gy);
    Remove(m);
  }
}

TEST_F(StartMarkersTest, CarriedItFollowsTheMouseOnTheGridAndHoldsOtherSelectionsOff) {
  const int32_t m = game.Create("obj_playerdummy2", 320, 320);
  const int32_t other = game.Create("obj_playerdummy4", 480, 320);
  Mouse(320, 320, true);  // pressed over it: picked up
  EXPECT_TRUE(game.InstanceVar(m, "selected").AsReal() > 0.5);
  for (double x : {350.0, 400.0, 470.0}) {  // over the other marker too: it is not picked up
    Mouse(x, 330, true);
    EXPECT_FALSE(Flag("canselect"));
    EXPECT_EQ(X(m), std::nearbyint(x / 32) * 32);
    EXPECT_EQ(Y(m), 320);
  }
  EXPECT_FALSE(game.InstanceVar(other, "selected").AsReal() > 0.5);
  Mouse(470, 330, false);  // released: put down where it stands
  EXPECT_FALSE(game.InstanceVar(m, "selected").AsReal() > 0.5);
  EXPECT_TRUE(Flag("canselect"));
  Mouse(600, 600, false, 3);
  EXPECT_EQ(X(m), 480);
  // Over a wall it cannot be put down and keeps following the mouse.
  game.Create("obj_wallwood", 160, 160);
  Mouse(480, 320, true);
  Mouse(160, 160, true);
  Mouse(160, 160, false);
  EXPECT_TRUE(game.InstanceVar(m, "selected").AsReal() > 0.5);
  // Edit mode over while carried: it stops following but stays selected.
  game.SetGlobal("edit", GameValue::Bool(false));
  Mouse(640, 480, false);
  EXPECT_EQ(X(m), 160);
  EXPECT_TRUE(game.InstanceVar(m, "selected").AsReal() > 0.5);
}

TEST_F(StartMarkersTest, EachMarkerShowsItsSlotNumberAboveItself) {
  for (int slot = 0; slot < 4; ++slot) game.Create(kMarkers[slot], 64.0 + 64 * slot, 128);
  BuiltinSpy texts("draw_text"), selves("draw_self");
  game.DrawEvents();
  EXPECT_EQ(texts.Lines(), (std::vector<std::string>{"56:96:1", "120:96:2", "184:96:3", "248:96:4"}));
  EXPECT_EQ(selves.calls.size(), 4u);
}

TEST_F(StartMarkersTest, InAnArenaEveryPlayerLeavesItsMarkerWhereItStands) {
  game.SetGlobal("players", 1.0);
  Enter("rm_survival");
  Step();
  for (const char* player : {"obj_player", "obj_player2", "obj_player3", "obj_player4"})
    EXPECT_TRUE(game.Instances(player).empty()) << player;
  const double kGridX[4] = {800, 928, 1088, 1216};  // the players' places, on the grid
  for (int slot = 0; slot < 4; ++slot) {
    const std::vector<int32_t> marker = game.Instances(kMarkers[slot]);
    ASSERT_EQ(marker.size(), 1u) << kMarkers[slot];
    EXPECT_EQ(X(marker[0]), kGridX[slot]);
    EXPECT_EQ(Y(marker[0]), 832);
  }
}

}  // namespace
