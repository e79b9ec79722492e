// Display modes and window sizing on the recording device, with window services that record
// what the display code asks of the window.
#include "graphics_fixture.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/matrix.h"

namespace {

// Stands in for the real window: style and rectangle changes are logged as text in the order they
// come, and questions about position and monitor size are answered from static fields. The fixture
// installs it once the recording display is up, clears the mode state and gives the window a 640
// by 480 client area. Tests then set the runner's flags, call a display function and compare the
// log with the sizes the display ended up with.
struct FakeWindow {
  static inline std::vector<std::string> calls;
  static inline int32_t x = 100, y = 50;
  static inline int32_t monitorW = 1920, monitorH = 1080;
  // -1 stands for a cursor that has not been moved.
  static inline int32_t cursorX = -1, cursorY = -1;
  static void Install() {
    calls.clear();
    WindowServices& w = Window_Services();
    // Starts from an empty set, so a service not filled in below keeps its default and nothing
    // installed earlier stays.
    w = WindowServices{};
    w.setFullscreenStyle = [](bool on) { calls.push_back(on ? "style fullscreen" : "style windowed"); };
    w.getClientPosition = [](int32_t* px, int32_t* py) {
      *px = x, *py = y;
      return true;
    };
    w.setClientRect = [](int32_t px, int32_t py, int32_t pw, int32_t ph) {
      calls.push_back("rect " + std::to_string(px) + "," + std::to_string(py) + " " +
                      std::to_string(pw) + "x" + std::to_string(ph));
    };
    w.getMonitorSize = [](int32_t* pw, int32_t* ph) {
      *pw = monitorW, *ph = monitorH;
      return true;
    };
    w.setCursor = [](int32_t px, int32_t py) { cursorX = px, cursorY = py; };
  }
};

class DisplayModeTest : public RecordingDisplay {
 protected:
  void SetUp() override {
    RecordingDisplay::SetUp();
    FakeWindow::Install();
    // The mode state is global; without this a start size left by one test could be used up by a
    // reset in another.
    Display_ModeState() = DisplayModeState{};
    g_RunnerWindow.clientWidth = 640;
    g_RunnerWindow.clientHeight = 480;
  }
  void TearDown() override {
    Window_Services() = WindowServices{};
    RecordingDisplay::TearDown();
  }
};

TEST_F(DisplayModeTest, ScreenSizeIsClampedToTheClientArea) {
  // Each axis is clamped by itself: 800 is cut to 640, while 300 fits into 480 and stays.
  Graphics_SetScreenSize(800, 300);
  int32_t w, h;
  Graphics_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 300);
  EXPECT_EQ(g_ViewRect.w, 640);
  EXPECT_EQ(g_CurrentViewport.h, 300);
  rec.Clear();
  // This is the size already in force after the clamp, so no viewport is sent to the device again.
  Graphics_SetScreenSize(640, 300);
  EXPECT_EQ(rec.Count(plat::gpu::Rec::SetViewport), 0u);
}

TEST_F(DisplayModeTest, WindowSizeRequestsCountDownThenResize) {
  Display_RequestWindowSize(320, 200);
  EXPECT_EQ(g_RunnerFrame.displayChangeCountdown, 10);
  // The first step already resizes the window and takes the countdown from 10 to 9. The corner
  // stays at 100,50, the position the fake window reports.
  Display_FrameStep();
  EXPECT_EQ(FakeWindow::calls, std::vector<std::string>{"rect 100,50 320x200"});
  EXPECT_EQ(Graphics_GetWindowWidth(), 320);
  EXPECT_EQ(g_RunnerFrame.displayChangeCountdown, 9);
  // Fullscreen windows are not resized.
  FakeWindow::calls.clear();
  g_RunnerWindow.fullscreenActive = true;
  Graphics_ApplyWindowSize();
  EXPECT_TRUE(FakeWindow::calls.empty());
}

// A fullscreen start remembers the windowed size asked for; leaving fullscreen uses it once.
TEST_F(DisplayModeTest, LeavingFullscreenRestoresTheStartSizeOnce) {
  g_RunnerWindow.fullscreenRequested = g_RunnerWindow.fullscreenActive = true;
  Display_ModeState().startWidth = 800;
  Display_ModeState().startHeight = 600;
  // With the request gone but fullscreen still active, the two flags disagree, and that makes the
  // reset leave fullscreen.
  g_RunnerWindow.fullscreenRequested = false;
  ASSERT_TRUE(Graphics_ResetDisplay());
  EXPECT_EQ(g_Display.backBufferWidth, 800);
  EXPECT_EQ(g_Display.backBufferHeight, 600);
  EXPECT_EQ(g_RunnerWindow.clientWidth, 800);
  // -1 means no start size is left, so a later return to windowed mode won't apply 800 by 600
  // again.
  EXPECT_EQ(Display_ModeState().startWidth, -1);
  EXPECT_EQ(FakeWindow::calls.front(), "style windowed");
  // (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240.
  EXPECT_EQ(FakeWindow::calls.back(), "rect 560,240 800x600");  // centred on the monitor
  EXPECT_EQ(g_Display.pendingWidth, -1);
  EXPECT_FALSE(g_RunnerFrame.fullscreenMarker);

  // Going fullscreen takes the monitor's size.
  FakeWindow::calls.clear();
  g_RunnerWindow.fullscreenRequested = true;
  ASSERT_TRUE(Graphics_ResetDisplay());
  EXPECT_EQ(g_Display.backBufferWidth, 1920);
  EXPECT_EQ(Display_GetWidth(), 1920);
  EXPECT_EQ(FakeWindow::calls.front(), "style fullscreen");
  EXPECT_TRUE(g_RunnerFrame.fullscreenMarker);
}

TEST_F(DisplayModeTest, ResetWhileStayingFullscreenDoesNotMoveTheWindow) {
  g_RunnerWindow.fullscreenRequested = g_RunnerWindow.fullscreenActive = true;
  // A pending size is dropped when the display stays fullscreen: the reset sets it back to -1 and
  // the back buffer keeps its width.
  g_Display.pendingWidth = 300;
  g_Display.pendingHeight = 200;
  int32_t before = g_Display.backBufferWidth;
  ASSERT_TRUE(Graphics_ResetDisplay());
  EXPECT_TRUE(FakeWindow::calls.empty());
  EXPECT_EQ(g_Display.pendingWidth, -1);
  EXPECT_EQ(g_Display.backBufferWidth, before);
}

TEST_F(DisplayModeTest, CursorMovesOnlyWhileActive) {
  // While the window is inactive the request never reaches the window services, so the recorded
  // cursor keeps its -1.
  g_RunnerWindow.active = false;
  Display_SetMouse(5, 6);
  EXPECT_EQ(FakeWindow::cursorX, -1);
  g_RunnerWindow.active = true;
  Display_SetMouse(5, 6);
  EXPECT_EQ(FakeWindow::cursorX, 5);
  EXPECT_EQ(FakeWindow::cursorY, 6);
}

}  // namespace
