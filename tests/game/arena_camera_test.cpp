// The play camera in the arenas: view 0 follows a player walked to each corner of the arena.
#include <cmath>
#include <string>

#include "runtime/world/rooms/running_room.h"
#include "tests/game/player_fixture.h"

namespace {

class ArenaCameraTest : public PlayerTest {
 protected:
  // View 0's rectangle in the room, as the room is drawn through it.
  struct Rect {
    double x, y, w, h;
    bool Holds(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
  };
  Rect View() {
    const GameValue cam = game.Call("view_get_camera", {0.0});
    return {game.Call("camera_get_view_x", {cam}).AsReal(), game.Call("camera_get_view_y", {cam}).AsReal(),
            game.Call("camera_get_view_width", {cam}).AsReal(), game.Call("camera_get_view_height", {cam}).AsReal()};
  }
  // One frame with the arrow keys that lead from the player toward (tx, ty); false once there.
  bool WalkToward(int32_t p, double tx, double ty) {
    FrameInput input;
    if (X(p) < tx - 4) input.keysDown.push_back(kRightKey);
    if (X(p) > tx + 4) input.keysDown.push_back(kLeftKey);
    if (Y(p) < ty - 4) input.keysDown.push_back(kDownKey);
    if (Y(p) > ty + 4) input.keysDown.push_back(kUpKey);
    EXPECT_TRUE(game.SetInput(input));
    EXPECT_TRUE(game.Step(1)) << game.Error();
    return !input.keysDown.empty();
  }
};

TEST_F(ArenaCameraTest, APlayerWalkedToEachCornerOfTheArenaStaysInView) {
  game.SetGlobal("players", 1.0);
  Enter("rm_survival");
  const std::vector<int32_t> players = game.Instances("obj_player");
  ASSERT_EQ(players.size(), 1u);
  const int32_t p = players[0];
  ASSERT_GE(game.Call("view_get_camera", {0.0}).AsReal(), 0) << "view 0 has no camera";
  ASSERT_NE(g_RunRoom, nullptr);
  const double roomW = g_RunRoom->width, roomH = g_RunRoom->height;
  ASSERT_GT(roomW, 1280);
  ASSERT_GT(roomH, 720);
  const struct {
    const char* name;
    double x, y;
  } kCorners[] = {{"bottom right", roomW - 64, roomH - 64},
                  {"top right", roomW - 64, 64},
                  {"top left", 64, 64},
                  {"bottom left", 64, roomH - 64}};
  for (const auto& corner : kCorners) {
    SCOPED_TRACE(corner.name);
    int frames = 0;
    while (WalkToward(p, corner.x, corner.y) && frames < 3000) {
      if (++frames % 30 == 0) {
        const Rect v = View();
        ASSERT_TRUE(v.Holds(X(p), Y(p))) << "player at " << X(p) << "," << Y(p) << " view " << v.x << "," << v.y
                                         << " " << v.w << "x" << v.h << " after " << frames << " frames";
      }
    }
    ASSERT_LT(frames, 3000) << "the player did not get there: " << X(p) << "," << Y(p);
    ASSERT_TRUE(game.Step(180));  // the view settles on the standing player
    const Rect v = View();
    EXPECT_TRUE(v.Holds(X(p), Y(p))) << "player at " << X(p) << "," << Y(p) << " view " << v.x << "," << v.y;
    EXPECT_NEAR(v.x + v.w / 2, X(p), 40);
    EXPECT_NEAR(v.y + v.h / 2, Y(p), 40);
  }
}

}  // namespace
