// The older camera scripts, which nothing in play calls, driven through the game: the view-camera
// scripts on views of a room's own cameras, the follow targets by player slot, and the camera
// target worked out on the caller from the players, their bodies and the menu walker.
#include <vector>

#include "tests/game/camera_fixture.h"

namespace {

class CameraLegacyTest : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    EnterBlankRoom();  // a 1280 x 720 room with no Camera to set view 0 again
  }
  // A new camera for the view, w x h at (0, 0).
  double ViewCamera(double view, double w, double h) {
    const double cam = game.Call("camera_create_view", {0.0, 0.0, w, h}).AsReal();
    game.Call("view_set_camera", {view, cam});
    return cam;
  }
  std::vector<double> ViewOf(double cam) {
    std::vector<double> out;
    for (const char* getter : {"camera_get_view_x", "camera_get_view_y", "camera_get_view_width",
                               "camera_get_view_height"})
      out.push_back(game.Call(getter, {cam}).AsReal());
    return out;
  }
};

TEST_F(CameraLegacyTest, ThePlayerOneCamerasSizeAndPlaceTheirView) {
  const double view0 = ViewCamera(0, 640, 360), view1 = ViewCamera(1, 640, 360);
  const int32_t holder = Prop(1000, 800);
  game.SetGlobal("base", 1.0);
  Script("scr_p1cam", {}, holder);
  std::vector<double> v = ViewOf(view0);
  EXPECT_NEAR(v[0], 1000 - 640 - 35.2, 1e-3);  // half the room's size, not the view's
  EXPECT_NEAR(v[1], 800 - 360 - 35.2, 1e-3);
  EXPECT_NEAR(v[2], 704, 1e-3);
  EXPECT_NEAR(v[3], 528, 1e-3);
  EXPECT_NEAR(Var(holder, "halfViewWidth"), 352, 1e-3);
  EXPECT_NEAR(Var(holder, "halfViewHeight"), 264, 1e-3);
  EXPECT_EQ(ViewOf(view1), (std::vector<double>{0, 0, 640, 360}));

  game.SetInstanceVar(holder, "activecam", 1.0);
  Script("scr_p1camsingle", {}, holder);
  EXPECT_EQ(ViewOf(view1), (std::vector<double>{680, 560, 640, 480}));  // centred on the caller
  v = ViewOf(view0);
  EXPECT_NEAR(v[2], 704, 1e-3);  // view 0 untouched
  // A view past the eight names no camera: nothing changes, and the half sizes read -1 / 2.
  game.SetInstanceVar(holder, "activecam", 9.0);
  Script("scr_p1camsingle", {}, holder);
  EXPECT_EQ(ViewOf(view1), (std::vector<double>{680, 560, 640, 480}));
  EXPECT_EQ(Var(holder, "halfViewWidth"), -0.5);
}

TEST_F(CameraLegacyTest, TheZoomEasesViewZeroAFifthOfTheWayAndTheStubChangesNothing) {
  const double view0 = ViewCamera(0, 640, 360);
  const int32_t holder = Prop(0, 0);
  game.SetInstanceVar(holder, "zoom_level", 2.0);
  game.SetInstanceVar(holder, "default_zoom_width", 640.0);
  game.SetInstanceVar(holder, "default_zoom_height", 360.0);
  Script("scr_zoomcam", {}, holder);
  EXPECT_EQ(ViewOf(view0), (std::vector<double>{0, 0, 768, 432}));
  Script("scr_zoomcam", {}, holder);
  const std::vector<double> v = ViewOf(view0);
  EXPECT_NEAR(v[2], 870.4, 1e-4);  // kept as 32-bit floats
  EXPECT_NEAR(v[3], 489.6, 1e-4);
  game.SetInstanceVar(holder, "zoom_level", 1.0);
  game.Call("camera_set_view_size", {view0, 640.0, 360.0});
  Script("scr_zoomcam", {}, holder);
  EXPECT_EQ(ViewOf(view0), (std::vector<double>{0, 0, 640, 360}));

  game.SetInstanceVar(holder, "cam", view0);
  Script("scr_camzoombyplayers", {}, holder);
  EXPECT_EQ(ViewOf(view0), (std::vector<double>{0, 0, 640, 360}));
}

TEST_F(CameraLegacyTest, EachPlayerSlotGetsItsPlayerObjectOrTheRoomsAspect) {
  const int32_t holder = Prop(0, 0);
  const int32_t p1 = game.Create("obj_player", 100, 200);
  ASSERT_GT(p1, 0) << game.Error();
  game.SetGlobal("players", 2.0);
  game.SetInstanceVar(holder, "t3", -7.0);
  game.SetInstanceVar(holder, "t4", -7.0);
  Script("scr_camdist", {}, holder);
  EXPECT_EQ(game.InstanceVar(holder, "t1").Kind(), VALUE_REF);  // the object, not an instance
  EXPECT_EQ(Var(holder, "t1"), ObjectIndex("obj_player"));
  EXPECT_NEAR(Var(holder, "t2"), 1280.0 / 720, 1e-12);
  EXPECT_EQ(Var(holder, "t3"), -7);
  EXPECT_EQ(Var(holder, "t4"), -7);

  Script("scr_distancecalc", {}, holder);
  EXPECT_EQ(Var(holder, "newx"), 100);  // the players present
  EXPECT_EQ(Var(holder, "newy"), 200);
  game.Call("instance_destroy", {double(p1), GameValue::Bool(false)});
  Script("scr_distancecalc", {}, holder);
  EXPECT_EQ(Var(holder, "newx"), 640);  // none: the room's centre
  EXPECT_EQ(Var(holder, "newy"), 360);
}

TEST_F(CameraLegacyTest, TheLegacyTargetIsTheMeanOfWhatCountsOrTheRoomsCentre) {
  const int32_t holder = Prop(0, 0);
  struct Case {
    const char* what;
    bool siege, freeRoam;
    double players;
    std::vector<std::pair<const char*, std::pair<double, double>>> instances;
    double x, y;
  };
  const Case kCases[] = {
      {"nothing counts", false, false, 2, {{"obj_player", {100, 200}}}, 640, 360},
      {"two players", true, false, 2, {{"obj_player", {100, 200}}, {"obj_player2", {300, 400}}}, 200, 300},
      {"a player count out of range", true, false, 5, {{"obj_player", {100, 200}}}, 640, 360},
      {"the walker", false, false, 1, {{"obj_enemyCatPlayer", {0, 50}}}, 1, 50},  // a sum of 0 becomes 1
      {"the free-roam player and a walker", false, true, 1,
       {{"obj_customplayer", {100, 100}}, {"obj_enemyCatPlayer", {300, 500}}}, 200, 300},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("ZiegeMode", GameValue::Bool(c.siege));
    game.SetGlobal("freeRoamMode", GameValue::Bool(c.freeRoam));
    game.SetGlobal("players", c.players);
    std::vector<int32_t> made;
    for (const auto& [object, at] : c.instances) made.push_back(game.Create(object, at.first, at.second));
    game.SetInstanceVar(holder, "zoom_level", 3.0);
    Script("scr_camlogic", {}, holder);
    EXPECT_NEAR(Var(holder, "targetx"), c.x, 1e-9);
    EXPECT_NEAR(Var(holder, "targety"), c.y, 1e-9);
    EXPECT_EQ(Var(holder, "zoom_level"), 0);
    for (int32_t id : made) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
}

TEST_F(CameraLegacyTest, ADownedPlayerCountsByTheBodyNearestTheCaller) {
  const int32_t holder = Prop(0, 0);
  game.SetGlobal("ZiegeMode", GameValue::Bool(true));
  game.SetGlobal("freeRoamMode", GameValue::Bool(false));
  auto place = [&](const char* object, double x, double y, double slot) {
    const int32_t id = game.Create(object, x, y);
    game.SetInstanceVar(id, "forplayer", slot);
    return id;
  };
  // Three players, the second down: its body counts when it is the one nearest the caller.
  game.SetGlobal("players", 3.0);
  const int32_t p1 = game.Create("obj_player", 100, 100), p3 = game.Create("obj_player3", 500, 100);
  const int32_t body = place("obj_playerdead", 30, 40, 2);
  Script("scr_camlogic", {}, holder);
  EXPECT_NEAR(Var(holder, "targetx"), (100 + 500 + 30) / 3.0, 1e-9);
  EXPECT_NEAR(Var(holder, "targety"), (100 + 100 + 40) / 3.0, 1e-9);
  const int32_t nearer = place("obj_playerdead", 10, 10, 3);  // another slot's body, nearer
  Script("scr_camlogic", {}, holder);
  EXPECT_NEAR(Var(holder, "targetx"), (100 + 500) / 2.0, 1e-9);
  for (int32_t id : {p1, p3, body, nearer}) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});

  // One player, down: its body and its reborn self both count.
  game.SetGlobal("players", 1.0);
  place("obj_playerdead", 200, 100, 1);
  place("obj_reincarnated1", 400, 300, 1);
  Script("scr_camlogic", {}, holder);
  EXPECT_NEAR(Var(holder, "targetx"), 300, 1e-9);
  EXPECT_NEAR(Var(holder, "targety"), 200, 1e-9);
}

}  // namespace
