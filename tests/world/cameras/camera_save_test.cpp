// Cameras following their targets (borders, speed limits, the room's clamp), perspective kept
// across rebuilds, and the saved room and camera state: a round trip keeping camera ids, views
// and tiles, and damaged records abandoned with the running game left as it was.
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/saved_values.h"
#include "runtime/world/layers/layer.h"
#include "tests/world/room_game_fixture.h"

namespace {

class CameraSaveTest : public roomtest::RoomGameTest {
 protected:
  // One room of the given width (height 480) with obj_box placed as 100001, views enabled, view 0
  // visible at x 10 with 25 legacy tiles.
  void LoadRoom(int32_t width) {
    datafile::DataFileWriter w;
    datafile::AddObjects(w, {Recorder(w, "obj_box", {})});
    datafile::RoomSpec room;
    room.name = "rm_view";
    room.width = width;
    room.flags = 1;
    datafile::PlacedInstanceSpec p;
    p.id = 100001;
    room.instances = {p};
    datafile::RoomViewSpec v;
    v.x = 10;
    room.views = {v};
    for (int i = 0; i < 25; ++i) {
      datafile::LegacyTileSpec t;
      t.id = 10000001 + i;
      t.x = i;
      room.tiles.push_back(t);
    }
    datafile::LayerSpec l;
    l.name = "Instances";
    l.id = 1;
    l.instances = {100001};
    room.layers = {l};
    datafile::AddRooms(w, {room});
    w.GeneralInfo().lastInstanceId = 100001;
    ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
    ASSERT_TRUE(Room_StartRoom(0, true));
    box = CInstance_FindById(100001);
    ASSERT_NE(box, nullptr);
  }
  CInstance* box = nullptr;
};

TEST_F(CameraSaveTest, FollowingKeepsTheBorderLimitsTheSpeedAndClampsToTheRoom) {
  LoadRoom(1000);
  struct Case {
    const char* what;
    float viewX, width, border, speed;
    float targetX;
    bool deactivated;
    float expected;
  };
  const Case cases[] = {
      {"border at half the width centres", 0, 100, 60, -1, 500, false, 450},
      {"inside the borders stays", 100, 100, 10, -1, 150, false, 100},
      {"past the right border follows", 0, 100, 10, -1, 200, false, 110},
      {"past the left border follows", 300, 100, 10, -1, 200, false, 190},
      {"speed 4 moves 4", 0, 100, 10, 4, 200, false, 4},
      {"clamped at the room's right edge", 800, 100, 10, -1, 995, false, 900},
      {"clamped at 0", 300, 100, 10, -1, 3, false, 0},
      {"a deactivated target is not followed", 0, 100, 10, -1, 500, true, 0},
  };
  for (const Case& c : cases) {
    CCamera* cam = CCameraManager::Create();
    cam->viewX = c.viewX;
    cam->viewWidth = c.width;
    cam->viewHeight = 100;
    cam->borderX = c.border;
    cam->borderY = 0;
    cam->speedX = c.speed;
    cam->speedY = -1;
    cam->target = 100001;
    box->SetPosition(c.targetX, 50);
    Instance_SetFlag(box, INSTANCE_FLAG_DEACTIVATED, c.deactivated);
    cam->Update();
    EXPECT_FLOAT_EQ(cam->viewX, c.expected) << c.what;
    CCameraManager::Release(cam->id);
  }
  Instance_SetFlag(box, INSTANCE_FLAG_DEACTIVATED, false);
  // By object index too: the object's first instance.
  CCamera* cam = CCameraManager::Create();
  cam->viewWidth = cam->viewHeight = 100;
  cam->speedX = cam->speedY = -1;
  cam->target = 0;
  box->SetPosition(700, 60);
  cam->Update();
  EXPECT_FLOAT_EQ(cam->viewX, 700 - 100 + 0);  // border 0: the target sits on the right edge
  // The matrices follow the new view: the view matrix's translation centres on it.
  EXPECT_FLOAT_EQ(cam->view.m[12], -(cam->viewX + 50));
}

TEST_F(CameraSaveTest, AViewWiderThanTheRoomEndsLeftOfZeroAndPerspectiveSurvivesRebuilds) {
  LoadRoom(300);
  CCamera* cam = CCameraManager::Create();
  cam->viewWidth = 400;
  cam->viewHeight = 300;
  cam->borderX = cam->borderY = 10;
  cam->speedX = cam->speedY = -1;
  cam->target = 100001;
  for (float x : {10.0f, 150.0f, 290.0f}) {
    box->SetPosition(x, 20);
    cam->Update();
    EXPECT_FLOAT_EQ(cam->viewX, -100) << x;
  }
  Matrix44 perspective;
  Matrix_BuildPerspective(&perspective, 1, -0.75f, 1, 32000);
  cam->SetProjMat(perspective);
  cam->viewWidth = 200;
  cam->viewDirty = true;
  cam->Update();
  EXPECT_NE(cam->proj.m[11], 0);
  EXPECT_FALSE(cam->viewDirty);
}

TEST_F(CameraSaveTest, SavedStateRoundTripsAndDamagedRecordsLeaveTheGameRunning) {
  LoadRoom(640);
  CRoom* room = g_RunRoom;
  room->views[0].xview = 10.75f;
  const int32_t camera = room->views[0].camera;
  ASSERT_GE(camera, 0);
  box->SetPosition(123, 45);
  box->SetMemberReal("score", 7, MEMBER_ATTR_ALL);
  IBuffer saved(256, eBuffer_Grow, 1);
  CCameraManager::Save(&saved);
  ASSERT_TRUE(Room_SaveState(&saved));
  const int32_t length = saved.Position();

  auto reload = [&](IBuffer& b) {
    b.Seek(0, 0);
    return CCameraManager::Load(&b) && Room_LoadState(&b, 0);
  };
  ASSERT_TRUE(reload(saved));
  ASSERT_NE(g_RunRoom, nullptr);
  EXPECT_NE(g_RunRoom, room);
  EXPECT_EQ(g_RunRoom->views[0].camera, camera);
  EXPECT_NE(CCameraManager::FindById(camera), nullptr);
  EXPECT_EQ(g_RunRoom->views[0].xview, 10);  // whole numbers in the record
  ASSERT_EQ(g_RunRoom->tileCount, 25);
  EXPECT_EQ(g_RunRoom->tiles[24].id, 10000025);
  CInstance* back = CInstance_FindById(100001);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->x, 123);
  EXPECT_EQ(back->layerId, 1);
  EXPECT_TRUE(back->instanceFlags & INSTANCE_FLAG_ON_LAYER);

  // Damaged copies: a count far past the bytes left, a view's camera id outside the table. The
  // load is abandoned and the running room stays as it was.
  CRoom* running = g_RunRoom;
  struct Case {
    const char* what;
    int32_t at;  // byte of the room state (after the cameras) patched with a large s32
    int32_t value;
  };
  IBuffer cams(256, eBuffer_Grow, 1);
  CCameraManager::Save(&cams);
  const int32_t cameraBytes = cams.Position();
  // Room state: slots, last instance id, last tile id, present flag, caption ...
  const Case cases[] = {
      {"slot count", cameraBytes, 0x7FFFFFF0},
      {"view 0's camera id", -1, 0x12345678},
  };
  for (const Case& c : cases) {
    IBuffer damaged(256, eBuffer_Grow, 1);
    CCameraManager::Save(&damaged);
    ASSERT_TRUE(Room_SaveState(&damaged));
    int32_t at = c.at;
    if (at < 0) {
      // Find view 0's camera id: the first s32 equal to the camera after the views began.
      auto word = [&](int32_t p) {
        int32_t v;
        memcpy(&v, damaged.Data() + p, 4);
        return v;
      };
      for (int32_t p = cameraBytes; p + 64 <= damaged.Position(); ++p)
        if (word(p) == 10 && word(p + 8) == 640 && word(p + 60) == camera) {
          at = p + 60;
          break;
        }
      ASSERT_GE(at, 0) << c.what;
    }
    memcpy(damaged.Data() + at, &c.value, 4);
    damaged.Seek(0, 0);
    ASSERT_TRUE(CCameraManager::Load(&damaged)) << c.what;
    OutputConsole().StartCapture();
    EXPECT_FALSE(Room_LoadState(&damaged, 0)) << c.what;
    EXPECT_NE(OutputConsole().TakeCapture().find("saved room state is damaged"), std::string::npos) << c.what;
    EXPECT_EQ(g_RunRoom, running) << c.what;
    EXPECT_EQ(CInstance_FindById(100001), back) << c.what;
  }
  // The camera table's own record: a huge capacity, an id past any table.
  IBuffer bad(64, eBuffer_Grow, 1);
  int32_t words[] = {0x7FFFFFFF};
  bad.Write(eBuffer_S32, &words[0]);
  bad.Seek(0, 0);
  EXPECT_FALSE(CCameraManager::Load(&bad));
  IBuffer badId(1024, eBuffer_Grow, 1);
  CCameraManager::Save(&badId);
  const int32_t bigId = 1 << 30;
  int32_t head[3];
  memcpy(head, badId.Data(), 12);
  ASSERT_EQ(head[1], 1) << "slot 0 holds the default camera";
  memcpy(badId.Data() + 8, &bigId, 4);  // slot 0's id, after the capacity and its present flag
  badId.Seek(0, 0);
  EXPECT_FALSE(CCameraManager::Load(&badId));
  EXPECT_EQ(length > 0, true);
}

// A save whose camera ids sit just under the limit: loading it, and loading it again (which
// releases every camera the first load placed), holds the cameras and not a table the size of
// their largest id, and the next save writes only them.
TEST_F(CameraSaveTest, CamerasWithIdsNearTheLimitCostTheirCountNotTheirIds) {
  LoadRoom(640);
  constexpr int32_t kCount = 300;
  constexpr int32_t kRecordWords = 1 + 1 + 6 * 16 + 9 + 1 + 3 + 2;  // flag, id, matrices, floats, target, scripts, flags
  IBuffer saved(4096, eBuffer_Grow, 1);
  saved_io::SaveS32(&saved, kCount);
  for (int32_t k = 0; k < kCount; ++k) {
    saved_io::SaveBool(&saved, true);
    saved_io::SaveS32(&saved, (1 << 20) - 1 - k);
    for (int32_t f = 0; f < 6 * 16 + 9; ++f) saved_io::SaveF32(&saved, f % 5 == 0 ? 1.0f : 0.0f);
    for (int32_t w = 0; w < 4; ++w) saved_io::SaveS32(&saved, -1);
    saved_io::SaveBool(&saved, true);
    saved_io::SaveBool(&saved, false);
  }
  for (int pass = 0; pass < 2; ++pass) {
    saved.Seek(0, 0);
    ASSERT_TRUE(CCameraManager::Load(&saved)) << pass;
  }
  EXPECT_NE(CCameraManager::FindById((1 << 20) - 1), nullptr);
  EXPECT_NE(CCameraManager::FindById((1 << 20) - kCount), nullptr);
  EXPECT_EQ(CCameraManager::FindById((1 << 20) - kCount - 1), nullptr);
  IBuffer again(4096, eBuffer_Grow, 1);
  CCameraManager::Save(&again);
  EXPECT_LE(again.Position(), 4 * (1 + kCount * kRecordWords));
  again.Seek(0, 0);
  EXPECT_TRUE(CCameraManager::Load(&again));
  EXPECT_NE(CCameraManager::FindById((1 << 20) - 1), nullptr);
}

}  // namespace
