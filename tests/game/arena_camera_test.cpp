// The play camera in the arenas: view 0 follows a player walked to each corner of the arena; and
// each arena's layout lets the game's own geometry work: every wall far enough inside the room for
// an attacker 100 pixels out to stand in it, the base clear of the water, the round shown.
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

// A bomber or cannoneer throws at a wall from under 100 pixels; the camera is clamped to the room,
// so an attacker outside it is never shown. The water throws a player back, so the base, its
// defenses and the players' starts must lie in its clear middle. And the experience anchor must
// stand in the room for the round and progress readouts to be drawn.
TEST_F(ArenaCameraTest, EveryArenaKeepsItsWallsAttackersAndBaseInsideTheRoomAndClearOfTheWater) {
  game.SetGlobal("players", 1.0);
  constexpr double kReach = 100 + 16;  // the attack range and half an attacker
  for (const char* arena :
       {"rm_survival", "rm_survival2", "rm_survival3", "rm_survival4", "rm_survival5", "rm_survival6"}) {
    SCOPED_TRACE(arena);
    Enter(arena);
    ASSERT_NE(g_RunRoom, nullptr);
    const double roomW = g_RunRoom->width, roomH = g_RunRoom->height;
    const std::vector<int32_t> players = game.Instances("obj_player");
    ASSERT_EQ(players.size(), 1u);
    const GameValue water(double(ObjectIndex("obj_water")));
    ASSERT_EQ(game.Instances("obj_water").size(), 1u);
    const std::vector<int32_t> walls = game.Instances("obj_wallwood");
    ASSERT_FALSE(walls.empty());
    for (int32_t w : walls) {
      const double left = game.InstanceVar(w, "bbox_left").AsReal(), right = game.InstanceVar(w, "bbox_right").AsReal(),
                   top = game.InstanceVar(w, "bbox_top").AsReal(), bottom = game.InstanceVar(w, "bbox_bottom").AsReal();
      EXPECT_TRUE(left - kReach >= 0 && top - kReach >= 0 && right + kReach <= roomW && bottom + kReach <= roomH)
          << "wall at " << X(w) << "," << Y(w);
    }
    // The player's own mask tried at every place of the base: none meets the water (which its Draw
    // End stretches over the room).
    ASSERT_TRUE(game.Step(1));
    game.DrawEvents();
    const int32_t p = players[0];
    for (const char* object : {"obj_wallwood", "obj_floor", "obj_tower", "obj_gen", "obj_machinegun",
                               "obj_rocket_launcher", "obj_emp", "obj_shockwave", "obj_player", "obj_trackmarker"})
      for (int32_t id : game.Instances(object))
        EXPECT_FALSE(game.CallAs(p, "place_meeting", {X(id), Y(id), water}).AsReal() > 0.5)
            << object << " at " << X(id) << "," << Y(id) << " lies in the water";
    // The readouts: the round and the progress against the quota, beside the anchor.
    ASSERT_EQ(game.Instances("obj_exp_display").size(), 1u);
    BuiltinSpy texts("draw_text");
    game.DrawEvents();
    bool round = false, progress = false;
    for (const auto& call : texts.calls) {
      round = round || call.texts[2] == "Round:1";
      progress = progress || call.texts[2].rfind("Progress:", 0) == 0;
    }
    EXPECT_TRUE(round);
    EXPECT_TRUE(progress);
  }
}

}  // namespace
