// The path-finding kit through the driver, run on a plain instance of a room made to size: the
// grids it sets up, its obstacle list and rebuilds, its searches and messages, the targets by
// priority; and its two test objects placed in a room.
#include <string>
#include <vector>

#include "tests/game/freeroam_fixture.h"

namespace {

class FreeRoamPathfindingTest : public FreeRoamTest {
 protected:
  // A room of the given size (a copy of the blank room), entered, with a kit host (an instance
  // of an object without events) at (x, y).
  void EnterRoomOf(double width, double height, double x = 16, double y = 48) {
    const GameValue room = game.Call("room_duplicate", {double(RoomIndex(blankRoom.c_str()))});
    game.Call("room_set_width", {room, width});
    game.Call("room_set_height", {room, height});
    Enter(game.Call("room_get_name", {room}).AsText().c_str());
    host = game.Create("AI_avoid", x, y);
  }
  GameValue Kit(const char* script, std::vector<GameValue> args = {}) {
    GameValue out = game.CallScript(script, std::move(args), host);
    EXPECT_TRUE(game.Running()) << script << ": " << game.Error();
    return out;
  }
  GameValue Mine(const char* name) { return game.InstanceVar(host, name); }
  double Cell(double column, double row) {
    return game.Call("mp_grid_get_cell", {Mine("_grid"), column, row}).AsReal();
  }
  double Priority(double column, double row) {
    return game.Call("ds_grid_get", {Mine("_priorityGrid"), column, row}).AsReal();
  }
  // The kit's debug lines written since the last call (Console() hands over what came since).
  std::vector<std::string> Messages() {
    const std::string all = game.Console();
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = all.substr(at, end - at);
      static const char* kKit[] = {"Ok", "Path...", "Started", "Path could not be computed", "No targets on list!"};
      for (const char* k : kKit)
        if (line == k) lines.push_back(line);
    }
    return lines;
  }
  // The last point of the host's path.
  std::pair<double, double> PathEnd() {
    const GameValue path = Mine("_path");
    const double last = game.Call("path_get_number", {path}).AsReal() - 1;
    return {game.Call("path_get_point_x", {path, last}).AsReal(), game.Call("path_get_point_y", {path, last}).AsReal()};
  }
  // A 32 x 32 solid whose box covers cell (c, r) of a 32-pixel grid.
  int32_t SolidIn(int c, int r) { return game.Create("obj_solid", c * 32 + 16, r * 32 + 16); }

  int32_t host = -1;
};

TEST_F(FreeRoamPathfindingTest, InitCoversTheRoomWithGridsOfRoundedUpCellsAndSwitchesDebuggingOn) {
  EnterRoomOf(100, 70);
  game.SetGlobal("debug", GameValue::Bool(false));
  Messages();
  Kit("AI_init", {32.0, 32.0, GameValue::Bool(false)});
  EXPECT_EQ(game.Call("ds_grid_width", {Mine("_priorityGrid")}).AsReal(), 4);
  EXPECT_EQ(game.Call("ds_grid_height", {Mine("_priorityGrid")}).AsReal(), 3);
  EXPECT_EQ(Cell(3, 2), 0);   // inside, free
  EXPECT_EQ(Cell(4, 0), -1);  // beyond the last column
  EXPECT_EQ(Cell(0, 3), -1);  // beyond the last row
  EXPECT_EQ(Priority(3, 2), 0);
  EXPECT_EQ(game.Call("ds_list_size", {Mine("_obstacles")}).AsReal(), 0);
  EXPECT_TRUE(Global("debug") > 0.5);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Ok"}));
  EXPECT_EQ(Var(host, "width"), 32);
  Kit("AI_flush");
}

TEST_F(FreeRoamPathfindingTest, ObstaclesStayListedOnceForEachAddAndRawOnesSurviveEveryRebuild) {
  EnterRoomOf(100, 70);
  const int32_t wall = SolidIn(1, 0);
  game.Create("obj_slot_111", 2 * 32 + 16, 1 * 32 + 16);  // an obstacle-object instance
  Kit("AI_init", {32.0, 32.0, GameValue::Bool(false)});
  EXPECT_EQ(Cell(1, 0), 0);  // a solid is no obstacle until it is added
  EXPECT_EQ(Cell(2, 1), -1);
  Kit("AI_add_obstacles", {double(ObjectIndex("obj_solid"))});
  Kit("AI_add_obstacles", {double(ObjectIndex("obj_solid"))});
  EXPECT_EQ(Cell(1, 0), -1);
  Kit("AI_delete_obstacles", {double(ObjectIndex("obj_solid"))});
  EXPECT_EQ(game.Call("ds_list_size", {Mine("_obstacles")}).AsReal(), 1);
  EXPECT_EQ(Cell(1, 0), -1);  // still listed once, still blocked after the rebuild
  EXPECT_EQ(Var(host, "i"), 1);
  // A rebuild with an object never added changes the list not, but marks the moved solid anew.
  game.SetInstanceVar(wall, "x", 3 * 32 + 16.0);
  Kit("AI_delete_obstacles", {double(ObjectIndex("obj_enemy"))});
  EXPECT_EQ(game.Call("ds_list_size", {Mine("_obstacles")}).AsReal(), 1);
  EXPECT_EQ(Cell(1, 0), 0);
  EXPECT_EQ(Cell(3, 0), -1);
  // A raw obstacle is not listed, yet it is blocked after every rebuild.
  Kit("AI_add_raw_obstacle", {16.0, 80.0});
  EXPECT_EQ(Cell(0, 2), -1);
  Kit("AI_recheck");
  EXPECT_EQ(Cell(0, 2), -1);
  EXPECT_EQ(game.Call("ds_list_size", {Mine("_obstacles")}).AsReal(), 1);
  // A reset forgets the listed objects; the obstacle object's instances stay blocked.
  Kit("AI_add_target", {40.0, 10.0, 2.0});
  Kit("AI_reset");
  EXPECT_EQ(Cell(3, 0), 0);
  EXPECT_EQ(Cell(2, 1), -1);
  EXPECT_EQ(Cell(0, 2), -1);
  EXPECT_EQ(Priority(1, 0), 0);
  EXPECT_EQ(game.Call("ds_list_size", {Mine("_obstacles")}).AsReal(), 0);
  Kit("AI_flush");
}

TEST_F(FreeRoamPathfindingTest, MoveHeadsForTheCornerOfTheHighestTargetAndClearsIt) {
  EnterRoomOf(100, 70);
  Kit("AI_init", {32.0, 32.0, GameValue::Bool(true)});
  Kit("AI_add_target", {40.0, 10.0, 2.0});
  Kit("AI_add_target", {50.0, 20.0, 3.0});
  EXPECT_EQ(Priority(1, 0), 5);
  Messages();
  EXPECT_TRUE(Kit("AI_move", {4.0, GameValue::Bool(true)}).AsReal() > 0.5);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Path...", "Ok", "Started"}));
  EXPECT_EQ(PathEnd(), (std::pair<double, double>{32, 0}));
  EXPECT_EQ(Priority(1, 0), 0);
  EXPECT_EQ(Var(host, "path_speed"), 4);
  // With only a negative priority left there is no target.
  Kit("AI_add_target", {70.0, 40.0, -1.0});
  EXPECT_FALSE(Kit("AI_move", {4.0, GameValue::Bool(true)}).AsReal() > 0.5);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"No targets on list!"}));
  EXPECT_EQ(PathEnd(), (std::pair<double, double>{32, 0}));  // the path is left as it was
  // A point off the grid is refused; it adds to no cell.
  Kit("AI_add_target", {400.0, 10.0, 9.0});
  EXPECT_EQ(game.Call("ds_grid_get_max", {Mine("_priorityGrid"), 0.0, 0.0, 3.0, 2.0}).AsReal(), 0);
  Kit("AI_flush");
}

TEST_F(FreeRoamPathfindingTest, TiesGoToTheLowestColumnThenRowAndAnEnclosedTargetIsDropped) {
  EnterRoomOf(192, 192);
  Kit("AI_init", {32.0, 32.0, GameValue::Bool(false)});
  struct Tie {
    double a[2], b[2], taken[2];
  } const kTies[] = {{{3, 1}, {1, 4}, {1, 4}}, {{2, 5}, {2, 2}, {2, 2}}};
  for (const Tie& t : kTies) {
    Kit("AI_add_target", {t.a[0] * 32 + 5, t.a[1] * 32 + 5, 7.0});
    Kit("AI_add_target", {t.b[0] * 32 + 5, t.b[1] * 32 + 5, 7.0});
    Kit("AI_move", {4.0, GameValue::Bool(true)});
    EXPECT_EQ(PathEnd(), (std::pair<double, double>{t.taken[0] * 32, t.taken[1] * 32}));
    EXPECT_EQ(Priority(t.taken[0], t.taken[1]), 0);
    Kit("AI_reset");
  }
  // A target walled in on every side: the search fails, the target is dropped all the same, and
  // the path being followed goes on.
  Kit("AI_move_target", {100.0, 20.0, GameValue::Bool(true), 2.0});
  const auto before = PathEnd();
  const std::vector<std::pair<int, int>> kRing = {{3, 3}, {4, 3}, {5, 3}, {3, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}};
  for (const auto& [c, r] : kRing) SolidIn(c, r);
  Kit("AI_add_obstacles", {double(ObjectIndex("obj_solid"))});
  Kit("AI_add_target", {4 * 32 + 10.0, 4 * 32 + 10.0, 1.0});
  Messages();
  EXPECT_FALSE(Kit("AI_move", {4.0, GameValue::Bool(false)}).AsReal() > 0.5);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Path...", "Path could not be computed"}));
  EXPECT_EQ(Priority(4, 4), 0);
  EXPECT_EQ(PathEnd(), before);
  EXPECT_EQ(Var(host, "path_speed"), 2);
  Kit("AI_flush");
}

TEST_F(FreeRoamPathfindingTest, PatrolsQuickSetsAndTheReachedTest) {
  EnterRoomOf(320, 160);
  const int32_t block = game.Create("obj_slot_111", 200, 100);
  game.SetInstanceVar(block, "image_xscale", 2.0);
  Kit("AI_quickSet", {300.0, 20.0, 4.0});
  EXPECT_EQ(Var(host, "width"), 64);  // the obstacle as drawn: 2 x 32 by 32
  EXPECT_EQ(Var(host, "height"), 32);
  EXPECT_TRUE(Mine("precise").AsReal() > 0.5);
  EXPECT_EQ(PathEnd(), (std::pair<double, double>{300, 20}));
  Kit("AI_flush");
  // A patrol runs there and back without end.
  Kit("AI_init", {32.0, 32.0, GameValue::Bool(false)});
  EXPECT_TRUE(Kit("AI_patrol", {100.0, 48.0, GameValue::Bool(false), 4.0}).AsReal() > 0.5);
  Step(40);
  EXPECT_EQ(Var(host, "path_endaction"), 3);
  EXPECT_NE(Var(host, "path_index"), -1);
  struct Reached {
    double position;
    bool reached;
  } const kReached[] = {{0.999995, true}, {0.9999, false}, {1, true}, {0, false}};
  for (const Reached& r : kReached) {
    game.SetInstanceVar(host, "path_position", r.position);
    EXPECT_EQ(Kit("AI_hasReached").AsReal() > 0.5, r.reached) << r.position;
  }
  Kit("AI_stop");
  EXPECT_EQ(Var(host, "path_index"), -1);
  Kit("AI_flush");
}

TEST_F(FreeRoamPathfindingTest, TheTestWalkerFollowsTheHeldMouseAndTheOtherKeepsToItsGoal) {
  const int32_t walker = game.Create("AI_test_obj", 100, 100);
  Step(3);
  ASSERT_TRUE(game.Running()) << game.Error();
  EXPECT_EQ(Var(walker, "width"), 32);  // set up by its Create, with no obstacle in the room
  game.DrawEvents();
  ASSERT_TRUE(game.Running()) << game.Error();
  // The left button held over (300, 100): a route every step, followed at 5 a step.
  FrameInput in;
  in.mouseX = 300, in.mouseY = 100, in.mouseButtons = 1;
  game.SetInput(in);
  Messages();
  Step(4);
  game.SetInput(FrameInput{});
  const auto lines = Messages();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"Path...", "Ok", "Started"}));
  EXPECT_GT(Var(walker, "x"), 100);
  Step(60);
  EXPECT_NEAR(Var(walker, "x"), 300, 1e-6);
  {
    BuiltinSpy paths("draw_path");
    game.DrawEvents();
    EXPECT_EQ(paths.calls.size(), 1u);  // its route, while debugging
  }
  // The other walker switches the debug drawing off and stays at its goal; it draws no path.
  const int32_t other = game.Create("AI_test_2", 400, 300);
  EXPECT_FALSE(Global("debug") > 0.5);
  EXPECT_EQ(Var(other, "image_blend"), 16776960);
  Step(10);
  EXPECT_EQ(Var(other, "x"), 400);
  game.SetGlobal("debug", GameValue::Bool(true));  // as a later set-up would
  BuiltinSpy later("draw_path");
  game.DrawEvents();
  ASSERT_TRUE(game.Running()) << game.Error();
  EXPECT_EQ(later.calls.size(), 1u);
  // Gone, the walker frees its kit state.
  const GameValue priorities = game.InstanceVar(walker, "_priorityGrid"), list = game.InstanceVar(walker, "_obstacles");
  constexpr double kList = 2, kGrid = 5;
  EXPECT_EQ(game.Call("ds_exists", {priorities, kGrid}).AsReal(), 1);
  Destroy(walker);
  EXPECT_EQ(game.Call("ds_exists", {priorities, kGrid}).AsReal(), 0);
  EXPECT_EQ(game.Call("ds_exists", {list, kList}).AsReal(), 0);
  ASSERT_TRUE(game.Running()) << game.Error();
}

}  // namespace
