#include <cstring>

#include "runtime/core/timing.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/vertex_builder.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/test_waits.h"

using plat::gpu::Rec;

namespace {

// Frame pacing sleeps through the runner's sleep; these tests replace it with one that returns
// at once, so a wait is observable without its time passing.
class DisplayTest : public RecordingDisplay {
 protected:
  void SetUp() override {
    Graphics_Hooks().sleepThunk = [](int64_t, bool) {};
    RecordingDisplay::SetUp();
  }
  void TearDown() override {
    RecordingDisplay::TearDown();
    Graphics_Hooks() = GraphicsHooks{};
  }
  // Marks the last frame as started past the hang guard from now: however long the thread waits
  // for a core before the pacing reads the clock, the frame's time has not passed, and it waits.
  static void FrameStartsLater() { g_Display.lastTime = Timing_Time() + int64_t(kTestHangSeconds) * 1000000; }
};

TEST_F(DisplayTest, StartUpMessagesAndSwapChainBuffers) {
  EXPECT_NE(console.find("DirectX11: Using hardware device\n"), std::string::npos);
  EXPECT_EQ(g_Display.timingMethod, 0);  // headless: sleep-based timing
  EXPECT_EQ(g_Display.swapChain->BufferCount(), 1u);
  EXPECT_EQ(g_Display.requestedWidth, 640);
  Graphics_CreateSwapChain(nullptr, 800, 600, 0);
  EXPECT_EQ(Console(), "Resizing swap chain...\n");
  EXPECT_EQ(g_Display.swapChain->BufferCount(), 2u);
  EXPECT_EQ(g_Display.backBufferWidth, 800);
  EXPECT_EQ(rec.Count(Rec::ResizeBuffers), 2u);
  EXPECT_FALSE(g_RunnerFrame.resizing);
}

TEST_F(DisplayTest, FirstPresentShowsTheWindowTenTimes) {
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_EQ(rec.windowShows, 10);
  EXPECT_FALSE(g_RunnerFrame.firstFrame);
  EXPECT_EQ(rec.Count(Rec::Present), 1u);
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_EQ(rec.windowShows, 10);
}

class ShowOnce : public DisplayTest {
  uint32_t Flags() override { return DISPLAY_SHOW_ONCE; }
};
TEST_F(ShowOnce, FirstPresentShowsTheWindowOnce) {
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_EQ(rec.windowShows, 1);
}

TEST_F(DisplayTest, FrameReachesTheBackBufferByATextureCopy) {
  ASSERT_TRUE(Graphics_BeginFrame());
  Graphics_Clear(0xFF336699u);
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_EQ(rec.Count(Rec::Draw), 0u);
  auto copies = rec.All(Rec::Copy);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->object, g_Display.backBuffer);
  EXPECT_EQ(copies[0]->source, ScreenTexture->gpu->texture);
  // The states the quad would have left: blending on again.
  EXPECT_EQ(StateBlock_Get().blendEnable, 1);
  uint8_t px[4];
  ASSERT_TRUE(Graphics_ReadBackBufferPixels(5, 7, 1, 1, px));
  EXPECT_EQ(px[0], 0x99);
  EXPECT_EQ(px[1], 0x66);
  EXPECT_EQ(px[2], 0x33);
  EXPECT_EQ(px[3], 0xFF);
}

// A rectangle read back lies inside the back buffer, its far edges worked without overflow.
TEST_F(DisplayTest, ReadBackRefusesRectanglesPastTheBackBuffer) {
  const struct {
    int32_t x, y, w, h;
    bool read;
  } cases[] = {{639, 479, 1, 1, true},        {640, 0, 1, 1, false},        {0, 0, 641, 1, false},
               {INT32_MAX, 0, 1, 1, false},   {0, INT32_MAX, 1, 1, false},  {1, 0, INT32_MAX, 1, false},
               {0, 1, 1, INT32_MAX, false},   {-1, 0, 1, 1, false},         {0, 0, 0, 1, false}};
  uint8_t px[4];
  for (const auto& c : cases)
    EXPECT_EQ(Graphics_ReadBackBufferPixels(c.x, c.y, c.w, c.h, px), c.read) << c.x << "," << c.y << " " << c.w << "x" << c.h;
}

TEST_F(DisplayTest, FrameCopyDrawsScreenTextureAsAStripWhenTheSizesDiffer) {
  g_Display.backBufferWidth = 320;  // the window texture is made at this size
  ScreenTexture_Recreate();
  g_Display.backBufferWidth = 640;
  rec.Clear();
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_EQ(rec.Count(Rec::Copy), 0u);
  auto draws = rec.All(Rec::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->c, plat::gpu::kTopologyTriangleStrip);
  ASSERT_EQ(draws[0]->bytes.size(), 96u);
  Vertex24 v[4];
  memcpy(v, draws[0]->bytes.data(), 96);
  EXPECT_EQ(v[0].u, 0.0f);
  EXPECT_EQ(v[0].v, 1.0f);
  EXPECT_EQ(v[0].x, -1.0f);
  EXPECT_EQ(v[0].y, -1.0f);
  EXPECT_EQ(v[3].u, 1.0f);
  EXPECT_EQ(v[3].y, 1.0f);
  // The copy was drawn with blending off; blending is on again afterwards.
  EXPECT_EQ(StateBlock_Get().blendEnable, 1);
  // The render target before the draw is the back buffer alone.
  const plat::gpu::RecEvent* lastTargets = nullptr;
  for (auto& e : rec.events) {
    if (e.kind == Rec::SetRenderTargets) lastTargets = &e;
    if (e.kind == Rec::Draw) break;
  }
  ASSERT_NE(lastTargets, nullptr);
  EXPECT_EQ(lastTargets->object, g_Display.backBufferView);
  EXPECT_EQ(lastTargets->b, 0);
  ScreenTexture_Recreate();
}

TEST_F(DisplayTest, PendingDisplayResetSkipsThePresentButNotTheCopy) {
  g_Display.timingMethod = 1;
  g_RunnerFrame.displayChangeCountdown = 1;
  EXPECT_FALSE(Graphics_WaitForVBlank());
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_EQ(rec.Count(Rec::Present), 0u);
  EXPECT_EQ(rec.Count(Rec::Copy), 1u);
  g_RunnerFrame.displayChangeCountdown = 0;
  // With vertical-blank timing the present waits on the output first.
  rec.Clear();
  rec.vblankWaits = 0;
  g_RunnerFrame.vblanksPerFrame = 1;
  FrameStartsLater();  // the present always waits
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_EQ(rec.vblankWaits, 1);
  auto presents = rec.All(Rec::Present);
  ASSERT_EQ(presents.size(), 1u);
  EXPECT_EQ(presents[0]->a, 1);  // sync interval 1 after a wait
  g_Display.lastTime = -1;
  g_Display.drift = 0;
}

// The frame is handed to the device before the present waits for the blank, so that a device
// which renders only what it is flushed (a software rasteriser) works on it during the wait.
TEST_F(DisplayTest, TheFrameIsFlushedBeforeTheWaitForTheBlank) {
  g_Display.timingMethod = 1;
  g_RunnerFrame.vblanksPerFrame = 1;
  FrameStartsLater();  // the present always waits
  rec.Clear();
  rec.vblankWaits = 0;
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  const int flushesBeforeTheFrame = rec.flushes;
  ASSERT_EQ(rec.vblankWaits, 1);
  EXPECT_GT(rec.flushesBeforeVBlank, 0) << "the frame was not flushed before the wait";
  EXPECT_EQ(rec.Count(Rec::Present), 1u);
  // Each present flushes once.
  FrameStartsLater();
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_EQ(rec.flushesBeforeVBlank, flushesBeforeTheFrame + 1);
  g_Display.lastTime = -1;
  g_Display.drift = 0;
}

TEST_F(DisplayTest, SystemTimingLeavesThePacingStateAlone) {
  g_Display.timingMethod = 2;
  g_Display.lastTime = 1234;
  g_Display.drift = 56;
  EXPECT_TRUE(Graphics_WaitForVBlank());
  EXPECT_EQ(g_Display.lastTime, 1234);
  EXPECT_EQ(g_Display.drift, 56);
  g_Display.timingMethod = 1;
  g_Display.lastTime = -1;
  g_Display.drift = 0;
}

TEST_F(DisplayTest, HeadlessOutputFallsBackToSleepTiming) {
  rec.hasOutput = false;
  g_Display.lastTime = -1;
  g_RunnerFrame.vblanksPerFrame = 1;
  g_RunnerFrame.targetFrameRate = 500;  // a 2 ms frame keeps the test short
  EXPECT_FALSE(Graphics_WaitForVBlank());  // first call: no time has passed, so it waits
  EXPECT_TRUE(g_Display.sleepFallback);
  EXPECT_EQ(Console(),
            "Vsync timing not supported in this output configuration - reverting to sleep-based "
            "timing\n");
  g_Display.sleepFallback = false;
  g_Display.lastTime = -1;
  g_Display.drift = 0;
}

TEST_F(DisplayTest, SlowVBlankWaitsSwitchToSleepTiming) {
  // Waits counted as out of range: a refresh period so short that every real wait exceeds it.
  rec.vblankWaitMicroseconds = 200;
  g_Display.refreshRate = 1e5;  // a 10 microsecond refresh period
  g_RunnerFrame.vblanksPerFrame = 1;
  g_RunnerFrame.targetFrameRate = 1000;
  g_Display.lastTime = -1;
  int waits = 0;
  while (!g_Display.sleepFallback && waits < 200) {
    FrameStartsLater();  // never a whole frame behind, so it waits each time
    g_Display.drift = 0;
    Graphics_WaitForVBlank();
    ++waits;
  }
  EXPECT_TRUE(g_Display.sleepFallback);
  EXPECT_GE(waits, 10);
  EXPECT_NE(Console().find("Vsync wait times out of bounds - reverting to sleep based timing\n"),
            std::string::npos);
  g_Display.sleepFallback = false;
  g_Display.refreshRate = 60;
  g_Display.lastTime = -1;
  g_Display.drift = 0;
}

TEST_F(DisplayTest, RefreshRateFromCompositionAndModeAndDisplayChange) {
  const struct { double dwm, mode, want; } cases[] = {
      {60, 75, 60},      // composition lower than the mode: composition wins
      {75, 60, 60},      // mode lower by more than 1 %: the mode wins
      {60, 60.5, 60},    // within 1 %: ignored
      {144, 0, 144},     // no mode frequency
  };
  for (auto c : cases) {
    rec.refreshRate = c.dwm;
    rec.modeFrequency = c.mode;
    ASSERT_TRUE(Graphics_BeginFrame());
    ASSERT_TRUE(Graphics_EndFrame(true));
    EXPECT_DOUBLE_EQ(g_Display.refreshRate, c.want) << c.dwm << " " << c.mode;
  }
  g_Display.sleepFallback = true;
  g_Display.outOfRange = 5;
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_TRUE(g_Display.sleepFallback);  // same display
  rec.displayIndex = 1;
  ASSERT_TRUE(Graphics_BeginFrame());
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_FALSE(g_Display.sleepFallback);
  EXPECT_EQ(g_Display.outOfRange, 0);
  g_Display.monitor = 0;
  g_Display.refreshRate = g_Display.dwmRefreshRate = 60;
}

TEST_F(DisplayTest, AntialiasNeedsSupportForColourAndDepth) {
  // The recording adapter supports 2 and 4 samples (mask 0x14).
  EXPECT_EQ(g_Display.multisampleSupport, 0x14u);
  Graphics_SetAntialias(3);
  EXPECT_EQ(g_Display.multisampleLevel, 0);
  Graphics_SetAntialias(4);
  EXPECT_EQ(g_Display.multisampleLevel, 4);
  Graphics_SetAntialias(8);
  EXPECT_EQ(g_Display.multisampleLevel, 0);
}

TEST_F(DisplayTest, LostDeviceOnPresentRecreatesEverything) {
  ASSERT_TRUE(Graphics_BeginFrame());
  rec.LoseDevice();
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_FALSE(rec.IsLost());
  EXPECT_EQ(rec.Count(Rec::CreateDevice), 1u);
  EXPECT_EQ(rec.Count(Rec::CreateSwapChain), 1u);
  EXPECT_TRUE(g_Display.deviceReady);
  EXPECT_NE(ScreenTexture, nullptr);
  EXPECT_EQ(StateManager_GetDirty(), ~0u);
  // Drawing works on the new device.
  rec.Clear();
  ASSERT_TRUE(Graphics_BeginFrame());
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 16, 3);
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_EQ(rec.Count(Rec::Draw), 1u);
  EXPECT_EQ(rec.Count(Rec::Copy), 1u);
  EXPECT_EQ(rec.Count(Rec::Present), 1u);
}

TEST_F(DisplayTest, FailureReportsNameTheCallAndStopAfterRemoval) {
  int boxes = Error_MessageBoxCount();
  rec.FailNext(Rec::CreateBlendState, plat::gpu::kOutOfMemory);
  RenderStateManager::SetRenderState(RS_SRCBLEND, 2);
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 16, 3);
  VertexBuilder_Flush();
  ASSERT_EQ(Error_MessageBoxCount(), boxes + 1);
  std::string box = Error_LastMessageBox();
  EXPECT_EQ(box.rfind("Win32 function failed: HRESULT: 0x8007000e\n\nCall: "
                      "GR_D3D_Device->CreateBlendState at line ", 0),
            0u) << box;
  EXPECT_NE(box.find(" in file state_manager.cpp"), std::string::npos) << box;
  EXPECT_EQ(rec.Count(Rec::Draw), 1u);  // the draw goes on with the previous binding

  // Removal: the reason is appended; later failures are not reported until a new device.
  Graphics_CheckHResult(plat::gpu::kErrDeviceRemoved, "X", "a/b/c.cpp", 7);
  EXPECT_TRUE(g_Display.deviceLost);
  ASSERT_EQ(Error_MessageBoxCount(), boxes + 2);
  EXPECT_EQ(std::string(Error_LastMessageBox()),
            "Win32 function failed: HRESULT: 0x887a0005\n\nCall: X at line 7 in file c.cpp\n"
            "Device lost - reason: 0x0\n");
  Graphics_CheckHResult(plat::gpu::kFail, "Y", "d.cpp", 8);
  EXPECT_EQ(Error_MessageBoxCount(), boxes + 2);
  g_Display.deviceLost = false;

  // A removal whose reason is removal itself goes to the console only.
  rec.LoseDevice();
  Console();
  Graphics_CheckHResult(plat::gpu::kErrDeviceRemoved, "Z", "dir\\e.cpp", 9);
  EXPECT_EQ(Error_MessageBoxCount(), boxes + 2);
  EXPECT_EQ(Console(),
            "Win32 function failed: HRESULT: 0x887a0005\n\nCall: Z at line 9 in file e.cpp\nDevice "
            "lost - reason: 0x887a0005\n");
  rec.Restore();
  g_Display.deviceLost = false;
}

class DeviceCreation : public ::testing::Test {
 protected:
  void SetUp() override { Code_Hooks().messageBox = RecordBox; }
  void TearDown() override {
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    Code_Hooks().messageBox = nullptr;
  }
  plat::gpu::RecordingBackend rec;
};

TEST_F(DeviceCreation, InvalidArgumentRetriesWithSixLevelsBeforeWarp) {
  plat::gpu::SetBackend(&rec);
  rec.FailNext(Rec::CreateDevice, plat::gpu::kInvalidArg, 1);
  DebugConsole().StartCapture();
  ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
  std::string out = DebugConsole().TakeCapture();
  ASSERT_EQ(rec.deviceAttempts.size(), 2u);
  EXPECT_EQ(rec.deviceAttempts[0], std::make_pair(int(plat::gpu::kDriverHardware), 7));
  EXPECT_EQ(rec.deviceAttempts[1], std::make_pair(int(plat::gpu::kDriverHardware), 6));
  EXPECT_NE(out.find("DirectX11: Using hardware device\n"), std::string::npos);
}

TEST_F(DeviceCreation, HardwareFailingFallsBackToWarpAndBothFailingLeavesNoDevice) {
  plat::gpu::SetBackend(&rec);
  rec.FailNext(Rec::CreateDevice, plat::gpu::kFail, 1);
  DebugConsole().StartCapture();
  ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
  EXPECT_NE(DebugConsole().TakeCapture().find("DirectX11: Using warp device\n"), std::string::npos);
  Graphics_Shutdown();

  int boxes = Error_MessageBoxCount();
  rec.FailNext(Rec::CreateDevice, plat::gpu::kFail, 2);
  ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
  EXPECT_EQ(g_Display.device, nullptr);
  EXPECT_EQ(Error_MessageBoxCount(), boxes + 1);
  EXPECT_FALSE(Graphics_BeginFrame());
  EXPECT_EQ(VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 16, 3) != nullptr, true);
  VertexBuilder_Flush();  // no device: the batch is dropped
  EXPECT_FALSE(Graphics_EndFrame(true));
}

}  // namespace
