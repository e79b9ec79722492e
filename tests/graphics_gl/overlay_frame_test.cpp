// The debug overlay drawn over a running room on headless OpenGL: the menu bar, the log console
// with a command's output and a game-built view with a slider, saved by the screenshot aid and
// compared with the stored image; and the overlay's triangles drawn in window pixels through the
// vertex builder at twice the scale. Skipped when the build has no ImGui back end.
#include "game_frame_fixture.h"
#include "runtime/core/overlay_switches.h"
#include "runtime/debug/debug_views.h"
#include "runtime/debug/overlay/debug_log.h"
#include "runtime/debug/overlay/debug_text.h"
#include "runtime/debug/overlay/overlay_backend.h"
#include "runtime/debug/overlay/overlay_frame.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/variable_ids.h"
#include "runtime/graphics/vertex_builder.h"
#include "tools/datafile/writer_rooms.h"

namespace {

class OverlayFrame : public GameFrameGL {
 protected:
  void SetUp() override {
    GameFrameGL::SetUp();
    if (IsSkipped()) return;
    if (!DebugOverlay_BackendAvailable()) GTEST_SKIP() << "built without Dear ImGui (libimgui-dev): no overlay drawing";
    DebugOverlay_ResetSwitches();
    DebugViews_Reset();
    DebugLog_Clear();
    DebugOverlay_Init();
  }
  void TearDown() override {
    if (backend_) {
      DebugOverlay_ResetForTests();
      DebugOverlay_ResetSwitches();
      DebugViews_Reset();
      // The overlay hooks the consoles into its log once, when it first starts its ImGui, and
      // keeps them hooked as the runner does: unhooked here, the next test's overlay would show
      // no log text. What this test printed goes.
      DebugLog_Clear();
    }
    GameFrameGL::TearDown();
  }
  void LoadRoom() {
    datafile::DataFileWriter w;
    datafile::RoomSpec room;
    room.name = "rm_overlay";
    room.flags = 4;
    room.colour = 0x402010;
    datafile::AddRooms(w, {room});
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }
  // The presented frame's pixel at (x, y) as 0xBBGGRR.
  static uint32_t Pixel(int x, int y) {
    uint8_t p[4] = {};
    EXPECT_TRUE(Graphics_ReadBackBufferPixels(x, y, 1, 1, p));
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  }
};

TEST_F(OverlayFrame, OpenOverlayOverARoomMatchesTheStoredImage) {
  LoadRoom();
  const std::string shot = (dir / "overlay.png").string();
  Run_TestAids().screenshots = {{3, shot}};
  Run_Start();
  ASSERT_TRUE(Runner_State().running);
  // The log with one command's output, and a view with a slider on a global.
  DebugOverlay_SetLogShown(true);
  DebugLog_Clear();  // the start-up lines hold addresses and timings
  DebugLog_RunLine("no_such_command 1");
  TdObjectBase* global = GC_GlobalObject();
  global->SetMemberReal("tuning", 0.25, MEMBER_ATTR_ALL);
  DbgView_Create("Tuning", true, 300, 250, 300, 150);
  DbgControl slider{DBG_SLIDER};
  slider.ref = DbgRef_Create("tuning", global, Variable_GetOrAddId("tuning"), kDbgNoIndex);
  slider.minimum = 0, slider.maximum = 1;
  ASSERT_TRUE(DbgView_AddControl(slider));
  for (int i = 0; i < 3; ++i) Run_Frame();
  ExpectMatchesStoredImage(shot, "overlay_frame.png");
}

TEST_F(OverlayFrame, ScaleTwoDrawsInWindowPixels) {
  LoadRoom();
  Run_Start();
  Run_Frame();
  const uint32_t room = Pixel(600, 30);
  // The menu bar is one ImGui frame height (19 logical pixels with the default font): at scale 1
  // it ends above y = 30, at scale 2 it covers it and ends above y = 44.
  DebugOverlay_SetShown(true, 1, 1.0, 1.0);
  Run_Frame();
  const uint32_t bar = Pixel(600, 5);
  EXPECT_NE(bar, room);
  EXPECT_EQ(Pixel(600, 30), room);
  DebugOverlay_SetShown(true, 1, 2.0, 1.0);
  Run_Frame();
  EXPECT_EQ(Pixel(600, 30), bar);
  EXPECT_EQ(Pixel(100, 30), bar) << "the bar spans the window";
  EXPECT_EQ(Pixel(600, 44), room);
  // Hidden again, the next frame shows the room only.
  DebugOverlay_SetShown(false, -1, std::nan(""), std::nan(""));
  Run_Frame();
  EXPECT_EQ(Pixel(600, 30), room);
}

// The sync-group text is drawn at the frame's end over the room while the overlay's windows are
// hidden, and goes with its bit.
TEST_F(OverlayFrame, FrameEndTextDrawsWithTheWindowsHidden) {
  LoadRoom();
  Run_Start();
  auto white = [] {
    int n = 0;
    for (int y = 98; y < 100 + DebugOverlay_LineHeight(); ++y)
      for (int x = 8; x < 160; ++x) n += Pixel(x, y) == 0xFFFFFF;
    return n;
  };
  Run_Frame();
  EXPECT_EQ(white(), 0);
  DebugOverlayFlags = OVERLAY_VOICE_TEXT;
  Run_Frame();
  EXPECT_GT(white(), 40) << "\"Audio Sync Count 0\" at (10, 100)";
  DebugOverlayFlags = 0;
  Run_Frame();
  EXPECT_EQ(white(), 0);
}

// The overlay's own text in the screen-space mode: white letters with a black outline on a
// blue frame, and a filled rectangle.
class DebugTextGL : public HeadlessGL {};

TEST_F(DebugTextGL, OutlinedTextAndRectanglesReachTheFrame) {
  DebugText_Init();
  Graphics_BeginFrame();
  Graphics_ClearTargets(0xFF800000u, 1.0f, 0, 7);
  DebugOverlay_BeginScreenDraw();
  const int width = DebugOverlay_DrawOutlinedText(20, 20, 0xFF000000u, 0xFFFFFFFFu, "%s", "STONEWAKE 42");
  DebugOverlay_FillRect(100, 100, 30, 10, 0xFF00FF00u);
  DebugOverlay_EndScreenDraw();
  const std::vector<uint8_t> px = Finish();
  EXPECT_EQ(width, 12 * DebugText_Glyph('S')->advance + 2);
  int white = 0, black = 0;
  for (int y = 18; y < 20 + DebugOverlay_LineHeight(); ++y)
    for (int x = 18; x < 20 + width; ++x) {
      white += Near(px, x, y, 0xFFFFFF);
      black += Near(px, x, y, 0x000000);
    }
  EXPECT_GT(white, 40) << "the letters";
  EXPECT_GT(black, 40) << "their outline";
  EXPECT_TRUE(Near(px, 115, 105, 0x00FF00));
  EXPECT_FALSE(Near(px, 135, 105, 0x00FF00));
  DebugText_ForgetTexture();
}

}  // namespace
