// Window positions to room positions: without views, through views (plain, rotated, with a
// camera), with and without the letterbox, and back.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "platform/window/null/null_window.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/input/io_state.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/rooms/running_room.h"

namespace {

class ViewMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 1280 by 720 window, as the window area hands it to the input state.
    backend.created = true;
    backend.clientW = 1280;
    backend.clientH = 720;
    IO_SetWindowBackend(&backend);
    Window_SetMapCreatedSize(1280, 720);
    Window_MapInit();
    Window_AppSurfacePlacement().keepAspect = false;
    room.width = 640;
    room.height = 360;
    g_RunRoom = &room;
  }
  void TearDown() override {
    g_RunRoom = nullptr;
    Window_MapInit();
    IO_SetWindowBackend(nullptr);
    Window_SetMapCreatedSize(0, 0);
  }
  // View v shows (vx, vy, vw, vh) of the room in the port (px, py, pw, ph).
  void ShowView(int32_t v, float vx, float vy, float vw, float vh, float px, float py, float pw, float ph,
                float angle = 0, int32_t camera = -1) {
    room.views[v].visible = 1;
    room.views[v].surfaceId = -1;
    ViewPortRecord r;
    r.active = true;
    r.viewX = vx, r.viewY = vy, r.viewW = vw, r.viewH = vh;
    r.portX = px, r.portY = py, r.portW = pw, r.portH = ph;
    r.angle = angle;
    r.cameraId = camera;
    View_SetPortRecord(v, r);
  }
  plat::window::NullWindowBackend backend;
  CRoom room;
};

TEST_F(ViewMappingTest, WithoutViewsTheRoomIsStretchedOverTheWindow) {
  float x = 0, y = 0;
  Window_ToRoomCoords(640, 360, &x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 180);
  // Without a room, window positions are room positions.
  g_RunRoom = nullptr;
  Window_ToRoomCoords(640, 360, &x, &y);
  EXPECT_EQ(x, 640);
  EXPECT_EQ(Window_ViewAtPoint(10, 10), -1);
}

TEST_F(ViewMappingTest, LetterboxedSurface) {
  // A 4:3 surface in the 16:9 window: bars of 160 pixels left and right.
  AppSurfacePlacement& p = Window_AppSurfacePlacement();
  p.keepAspect = true;
  p.surfaceW = 640;
  p.surfaceH = 480;
  p.drawW = 1280;
  p.drawH = 720;
  int32_t l, t, r, b;
  Window_GetAppSurfaceRect(&l, &t, &r, &b);
  EXPECT_EQ(l, 160);
  EXPECT_EQ(r, 1120);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(b, 720);
  float x = 0, y = 0;
  Window_ToRoomCoords(160 + 480, 360, &x, &y);  // the surface's centre
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 180);
  ShowView(0, 0, 0, 640, 480, 0, 0, 640, 480);
  Window_ToRoomCoords(160 + 480, 360, &x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
}

TEST_F(ViewMappingTest, ViewsHighestIndexFirstAndRotation) {
  Window_AppSurfacePlacement().surfaceW = 1280;
  Window_AppSurfacePlacement().surfaceH = 720;
  // View 0 fills the window with the room at half scale; view 1 is a minimap in the corner.
  ShowView(0, 0, 0, 640, 360, 0, 0, 1280, 720);
  ShowView(1, 0, 0, 640, 360, 1080, 0, 200, 112.5f);
  float x = 0, y = 0;
  Window_ToRoomCoords(100, 100, &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(Window_ViewAtPoint(100, 100), 0);
  Window_ToRoomCoords(1180, 50, &x, &y);  // inside the minimap
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 160);
  EXPECT_EQ(Window_ViewAtPoint(1180, 50), 1);
  int32_t wx = 0, wy = 0;
  ASSERT_TRUE(View_RoomToWindow(1, 320, 160, &wx, &wy));
  EXPECT_EQ(wx, 1180);
  EXPECT_EQ(wy, 50);

  // Rotated by 90 degrees, the port's top-left corner lands on an edge of the view's
  // rectangle, not on its top-left corner.
  View_ClearPortRecord(1);
  room.views[1].visible = 0;
  ShowView(0, 100, 100, 200, 200, 0, 0, 1280, 720, 90);
  ASSERT_TRUE(View_WindowToRoom(0, 0, 0, &x, &y));
  EXPECT_FALSE(x == 100 && y == 100);
  EXPECT_TRUE(x == 100 || x == 300 || y == 100 || y == 300) << x << "," << y;
  EXPECT_EQ(View_ActivePortCount(), 1);
}

TEST_F(ViewMappingTest, CameraViewsMapThroughTheInverseMatrix) {
  Window_AppSurfacePlacement().surfaceW = 1280;
  Window_AppSurfacePlacement().surfaceH = 720;
  CCamera* cam = CCameraManager::Create();
  ASSERT_NE(cam, nullptr);
  cam->viewX = 1000;
  cam->viewY = 500;
  cam->viewWidth = 640;
  cam->viewHeight = 360;
  cam->BuildAround(1000 + 320, 500 + 180);
  ShowView(0, 1000, 500, 640, 360, 0, 0, 1280, 720, 0, cam->id);
  float x = 0, y = 0;
  Window_ToRoomCoords(640, 360, &x, &y);
  EXPECT_NEAR(x, 1320, 1);
  EXPECT_NEAR(y, 680, 1);
  Window_ToRoomCoords(0, 0, &x, &y);
  EXPECT_NEAR(x, 1000, 1);
  EXPECT_NEAR(y, 500, 1);
  int32_t wx = 0, wy = 0;
  ASSERT_TRUE(View_RoomToWindow(0, 1320, 680, &wx, &wy));
  EXPECT_NEAR(wx, 640, 1);
  EXPECT_NEAR(wy, 360, 1);
}

TEST_F(ViewMappingTest, MouseVariablesReadTheMappedPosition) {
  IO_Init();
  IO_OnMouseMove(640, 360);
  IO_Step();
  EXPECT_EQ(View_DeviceMouseX(0), 320);
  EXPECT_EQ(View_DeviceMouseY(0), 180);
  EXPECT_EQ(View_DeviceMouseX(10), 0);
  // Mapped when read: a view shown since the step maps the same window position anew.
  ShowView(0, 100, 50, 640, 360, 0, 0, 1280, 720);
  EXPECT_EQ(View_DeviceMouseX(0), 420);
  EXPECT_EQ(View_DeviceMouseY(0), 230);
  // While the back end cannot tell the client size, the size at creation stands.
  backend.created = false;
  EXPECT_EQ(View_DeviceMouseX(0), 420);
  IO_Init();
}

// The drawing area fitted to the visible views' ports, whatever a damaged file gives as a port:
// far edges past 32 bits are the largest side (then the display's), edges far below the origin
// leave the least of 8, and nothing wraps round from one to the other.
TEST_F(ViewMappingTest, FittingTheWindowToHostilePortsNeitherWrapsNorOverflows) {
  struct Case {
    int32_t xport, wport, yport, hport;
    int32_t displayW, displayH;  // 0: no display to clamp to
    int32_t width, height;
  };
  const Case kCases[] = {
      {10, 100, 20, 50, 0, 0, 110, 70},
      {INT32_MAX, INT32_MAX, INT32_MAX, 1, 0, 0, INT32_MAX, INT32_MAX},
      {INT32_MAX, INT32_MAX, 1, INT32_MAX, 1920, 1080, 1920, 1080},
      {INT32_MAX - 5, 10, 0, 40, 0, 0, INT32_MAX, 40},
      {INT32_MIN, -1, INT32_MIN, INT32_MIN, 0, 0, 8, 8},
      {INT32_MIN, INT32_MAX, -100, 50, 0, 0, 8, 8},
      {-20, 25, 3, -2, 0, 0, 8, 8},
  };
  const DisplayState saved = g_Display;
  room.viewsEnabled = true;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.xport << "+" << c.wport << ", " << c.yport << "+" << c.hport);
    g_Display.displayWidth = c.displayW;
    g_Display.displayHeight = c.displayH;
    room.views[0] = RoomView{};
    room.views[0].visible = 1;
    room.views[0].xport = c.xport, room.views[0].wport = c.wport;
    room.views[0].yport = c.yport, room.views[0].hport = c.hport;
    View_FitWindowToRoom();
    int32_t w = 0, h = 0;
    Graphics_GetScreenSize(&w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  g_Display = saved;
}

// Room positions and ports are any real a script or a file gives: the window position holds at
// the int32 range's ends (NaN at 0) and sane positions map as ever.
TEST_F(ViewMappingTest, RoomToWindowHoldsPositionsPastTheInt32RangeAtItsEnds) {
  constexpr float kHuge = 1e30f, kInf = std::numeric_limits<float>::infinity();
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float viewX, viewW, portX, portW;  // y as x
    float rx;
    bool mapped;
    int32_t wx;
  };
  const Case kCases[] = {
      {"sane", 0, 640, 0, 1280, 320, true, 640},
      {"sane, offset port", 100, 640, 10, 1280, 420, true, 650},
      {"far room position", 0, 640, 0, 1280, kHuge, true, INT32_MAX},
      {"far room position below", 0, 640, 0, 1280, -kHuge, true, INT32_MIN},
      {"infinite room position", 0, 640, 0, 1280, kInf, true, INT32_MAX},
      {"NaN room position", 0, 640, 0, 1280, kNaN, true, 0},
      {"port at the far end", 0, 640, 2147483520.0f, 1280, 640, true, INT32_MAX},
      {"port far below", 0, 640, -4e9f, 1280, 0, true, INT32_MIN},
      {"view thinner than any scale", 0, 1e-30f, 0, 1280, 1, true, INT32_MAX},
      {"huge port, huge view", -kHuge, kHuge, kHuge, kHuge, 0, true, INT32_MAX},
      {"no port: the position itself", 0, 0, 0, 0, 3e9f, false, INT32_MAX},
      {"no port, NaN", 0, 0, 0, 0, kNaN, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    View_ClearPortRecord(0);
    if (c.mapped) ShowView(0, c.viewX, c.viewX, c.viewW, c.viewW, c.portX, c.portX, c.portW, c.portW);
    int32_t wx = -7, wy = -7;
    EXPECT_EQ(View_RoomToWindow(0, c.rx, c.rx, &wx, &wy), c.mapped);
    EXPECT_EQ(wx, c.wx);
    EXPECT_EQ(wy, c.wx);
  }
  // Rotated and through a camera the same holds (rotated by 45 degrees, (huge, -huge) lies far
  // along x; its y is near 0 give or take the rounding of sine and cosine).
  ShowView(0, 0, 0, 640, 360, 0, 0, 1280, 720, 45);
  int32_t wx = 0, wy = 0;
  ASSERT_TRUE(View_RoomToWindow(0, kHuge, -kHuge, &wx, &wy));
  EXPECT_EQ(wx, INT32_MAX);
  CCamera* cam = CCameraManager::Create();
  ASSERT_NE(cam, nullptr);
  cam->viewWidth = 640;
  cam->viewHeight = 360;
  cam->BuildAround(320, 180);
  ShowView(0, 0, 0, 640, 360, 0, 0, 1280, 720, 0, cam->id);
  ASSERT_TRUE(View_RoomToWindow(0, kHuge, kHuge, &wx, &wy));
  EXPECT_EQ(wx, INT32_MAX);
  EXPECT_EQ(wy, INT32_MAX);
}

}  // namespace
