// The objects that place the camera in the menus and shops, driven through the game: the menu
// anchor's zoom per room and its pin, the views switch by the number of players, and the walker
// player one steps through the profile, achievements and statistics rooms.
#include <string>
#include <vector>

#include "runtime/world/rooms/running_room.h"
#include "tests/game/camera_fixture.h"

namespace {

class CameraAnchorsTest : public CameraFixture {
 protected:
  static constexpr int32_t kLeft = 37, kRight = 39;
  static constexpr uint32_t kLeftShoulder = 1u << 4, kRightShoulder = 1u << 5;  // pad buttons 4 and 5
  int32_t Only(const char* object) {
    const std::vector<int32_t> ids = game.Instances(object);
    EXPECT_EQ(ids.size(), 1u) << object;
    return ids.empty() ? 0 : ids[0];
  }
  // One frame with these keys (and pad buttons of pad 0) held.
  void Frame(std::vector<int32_t> keys, uint32_t pad = 0) {
    FrameInput input;
    input.keysDown = std::move(keys);
    input.pads[0].connected = true;
    input.pads[0].buttons = pad;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step()) << game.Error();
  }
  // A press: a frame with the key down, then one with it up.
  void Press(std::vector<int32_t> keys, uint32_t pad = 0) {
    Frame(std::move(keys), pad);
    Frame({});
  }
};

TEST_F(CameraAnchorsTest, TheMenuAnchorAsksForItsRoomsZoomAndPinsTheCameraInTheRoomsOfItsTable) {
  struct Case {
    const char* room;
    double zoom;
    bool pinned;
  } const kCases[] = {{"rm_shop", 0.7, true}, {"rm_turretshop", 0.65, true}, {"rm_gunshop", 0.6, true},
                      {"rm_classshop", 0.6, true},   {"rm_pshop", 0.75, false}, {"rm_title", 0.75, false}};
  // What the shops' cards read, as a run has it by the time it gets there (the main shop, first,
  // sets their price factor).
  for (const auto& [name, value] : {std::pair{"difficulty", 3.0}, {"playerlvl", 1.0}, {"baselvl", 1.0}, {"bossprog", 1.0}})
    game.SetGlobal(name, value);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.room);
    Enter(c.room);
    const int32_t camera = Only("Camera"), anchor = Only("obj_camAnchorMenu");
    const double ax = Var(anchor, "x"), ay = Var(anchor, "y");
    // Its Create: on the follow list, its easing, no automatic zoom, a 1280 x 720 view and the
    // target on the anchor.
    EXPECT_EQ(FollowList(), (std::vector<double>{double(anchor)}));
    EXPECT_EQ(Var(camera, "cam_object_following_acceleration"), 0.045);
    EXPECT_FALSE(Var(camera, "view_auto_scale_enabled"));
    EXPECT_EQ(Var(camera, "view_width"), 1280);
    EXPECT_EQ(Var(camera, "view_height"), 720);
    // A zoom that keeps the point under the mouse would shift the target with every request of
    // the anchor: without it the pin is exact.
    Script("uc_set_scale_relative_to_mouse_enabled", {GameValue::Bool(false)});
    ASSERT_TRUE(game.Step());
    EXPECT_EQ(Var(camera, "view_scale_target"), c.zoom);
    // Moved and zoomed by other code, the camera is brought back the next step.
    Script("uc_set_position", {100.0, 100.0});
    Script("uc_set_view_scale", {1.3});
    ASSERT_TRUE(game.Step()) << game.Error();
    EXPECT_EQ(Var(camera, "view_scale_target"), c.zoom);
    if (c.pinned) {
      EXPECT_EQ(Var(camera, "x"), ax);
      EXPECT_EQ(Var(camera, "y"), ay);
    } else {  // left to its mode: STATIC eases a tenth of the way toward the anchor
      EXPECT_NEAR(Var(camera, "x"), 100 + (ax - 100) * 0.1, 1e-9);
      EXPECT_NEAR(Var(camera, "y"), 100 + (ay - 100) * 0.1, 1e-9);
    }
    EXPECT_TRUE(ErrorList(camera).empty()) << ErrorList(camera).front();
  }
}

TEST_F(CameraAnchorsTest, AnchorsWithoutACameraReportItAndCarryOn) {
  EnterBlankRoom();
  game.Console();  // what was printed so far
  game.Create("obj_camAnchorMenu", 300, 200);
  game.Create("obj_camAnchor", 300, 200);
  ASSERT_TRUE(game.Step(2)) << game.Error();
  const std::string printed = game.Console();
  for (const char* script : {"uc_add_instance_following_list", "uc_init_object_following", "uc_set_auto_scale_enabled",
                             "uc_set_view_size", "uc_set_target_position", "uc_set_mode"})
    EXPECT_NE(printed.find(std::string("CODE 01 at ") + script + " "), std::string::npos) << script;
  EXPECT_EQ(Occurrences(printed, "CODE 01 at uc_set_view_scale "), 3u);  // its Create and two steps
}

TEST_F(CameraAnchorsTest, TheViewsSwitchTurnsTheViewsOffForOnePlayerAndOnForTwo) {
  EnterBlankRoom();
  game.Create("obj_camera", 0, 0);
  struct Case {
    double players;
    bool before, after;
  } const kCases[] = {{1, true, false}, {2, false, true}, {3, false, false}, {3, true, true}, {4, true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.players);
    game.SetGlobal("players", c.players);
    for (int step = 0; step < 2; ++step) {  // every step, not once
      g_RunRoom->viewsEnabled = c.before;
      ASSERT_TRUE(game.Step());
      EXPECT_EQ(g_RunRoom->viewsEnabled, c.after);
    }
  }
}

TEST_F(CameraAnchorsTest, TheWalkerStepsByWholePressesWithinItsTrack) {
  struct Case {
    const char* room;
    double start, low, high, step, zoom;
    std::vector<std::pair<int32_t, double>> presses;  // a key and where the walker stands after it
  };
  const Case kCases[] = {
      {"rm_profilemaker", 640, 320, 960, 912, 1.5, {{kRight, 1552}, {kRight, 1552}, {kLeft, 640}, {kLeft, -272}}},
      {"rm_enemyStats", 352, 32, 960, 320, 0.65, {{kLeft, 32}, {kLeft, 32}, {kRight, 352}}},
      {"rm_achievements", 992, 32, 960, 320, 0.65, {{kRight, 992}, {kLeft, 672}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.room);
    if (game.RoomName() != c.room) Enter(c.room);
    // The profile room's screen shows all six cards at once and places no walker and no Camera:
    // one made there takes that room's track.
    if (game.Instances("obj_enemyCatPlayer").empty()) game.Create("obj_enemyCatPlayer", c.start, 40);
    const int32_t walker = Only("obj_enemyCatPlayer");
    EXPECT_EQ(Var(walker, "lowbounds"), c.low);
    EXPECT_EQ(Var(walker, "highbounds"), c.high);
    EXPECT_EQ(Var(walker, "spd"), c.step);
    game.SetInstanceVar(walker, "x", c.start);
    for (const auto& [key, x] : c.presses) {
      Press({key});
      EXPECT_EQ(Var(walker, "x"), x) << key;
      EXPECT_EQ(Var(walker, "direction"), key == kLeft ? 180 : 0) << key;
    }
    if (game.Instances("Camera").empty()) continue;  // the profile room holds none
    // The camera follows the walker at the room's zoom, without automatic zoom.
    const int32_t camera = Only("Camera");
    EXPECT_EQ(Var(camera, "cam_mode"), 1);
    EXPECT_EQ(Var(camera, "view_scale_target"), c.zoom);
    EXPECT_FALSE(Var(camera, "view_auto_scale_enabled"));
    const std::vector<double> list = FollowList();
    EXPECT_EQ(list.back(), walker);
    EXPECT_TRUE(ErrorList(camera).empty());
  }
}

TEST_F(CameraAnchorsTest, HoldingMovesTheWalkerOnceAndTheNameGridStopsIt) {
  Enter("rm_enemyStats");
  const int32_t walker = Only("obj_enemyCatPlayer");
  game.SetInstanceVar(walker, "x", 672.0);
  for (int frame = 0; frame < 20; ++frame) Frame({kLeft});
  EXPECT_EQ(Var(walker, "x"), 352);
  Frame({});
  // Left and right in one step: left, then right again from where it stands, facing right.
  Press({kLeft, kRight});
  EXPECT_EQ(Var(walker, "x"), 352);
  EXPECT_EQ(Var(walker, "direction"), 0);

  const int32_t grid = game.Create("obj_name_creator", 0, 0);
  Press({kRight});
  EXPECT_EQ(Var(walker, "x"), 352);
  game.Call("instance_destroy", {double(grid), GameValue::Bool(false)});
  Press({kRight});
  EXPECT_EQ(Var(walker, "x"), 672);
}

TEST_F(CameraAnchorsTest, TheMenuPadsShouldersStepTheWalkerUnlessPlayerOneIsOnTheKeyboard) {
  Enter("rm_enemyStats");
  const int32_t walker = Only("obj_enemyCatPlayer");
  game.SetInstanceVar(walker, "x", 352.0);
  game.SetGlobal("incontrol", 0.0);
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  Press({}, kRightShoulder);
  EXPECT_EQ(Var(walker, "x"), 352);
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  Press({}, kRightShoulder);
  EXPECT_EQ(Var(walker, "x"), 672);
  Press({}, kLeftShoulder);
  EXPECT_EQ(Var(walker, "x"), 352);
  Press({kRight});  // the arrows count on a pad too
  EXPECT_EQ(Var(walker, "x"), 672);
}

}  // namespace
