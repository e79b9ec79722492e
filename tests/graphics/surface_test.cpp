// Surfaces on the recording device: ids, formats, resizing, the surface stack with its
// messages, the views it saves and restores, and drawing a surface.
#include "drawing_fixture.h"
#include "tests/support/reported.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/surfaces/surface.h"

namespace {

class SurfaceTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    Surface_Reset();
  }
  void TearDown() override {
    Surface_Reset();
    DrawingTest::TearDown();
  }
};

TEST_F(SurfaceTest, IdsOnlyGrowAndSkipLiveSurfaces) {
  EXPECT_EQ(Surface_Create(16, 16, -1, 6), 0);
  EXPECT_EQ(Surface_Create(16, 16, -1, 6), 1);
  Surface_Free(0, false);
  EXPECT_FALSE(Surface_Exists(0));
  EXPECT_EQ(Surface_Create(8, 4, -1, 6), 2);
  EXPECT_EQ(Surface_GetWidth(2), 8);
  EXPECT_EQ(Surface_GetHeight(2), 4);
  EXPECT_EQ(Surface_GetWidth(0), -1);
  // Re-making an id that names no surface fails.
  EXPECT_EQ(Surface_Create(8, 8, 7, 6), -1);
  // The application surface is only freed when forced.
  Surface_SetApplicationId(1);
  Surface_Free(1, false);
  EXPECT_TRUE(Surface_Exists(1));
  Surface_Free(1, true);
  EXPECT_FALSE(Surface_Exists(1));
}

TEST_F(SurfaceTest, FormatsNamesSupportAndResize) {
  const struct {
    int32_t format;
    const char* name;
    bool valid;
  } cases[] = {{6, "surface_rgba8unorm", true},   {9, "surface_r16float", true},
               {10, "surface_r32float", true},    {11, "surface_rgba4unorm", true},
               {12, "surface_r8unorm", true},     {13, "surface_rg8unorm", true},
               {14, "surface_rgba16float", true}, {15, "surface_rgba32float", true},
               {7, "surface_unknown", false},     {0, "surface_unknown", false},
               {16, "surface_unknown", false}};
  for (const auto& c : cases) {
    EXPECT_STREQ(Surface_FormatName(c.format), c.name) << c.format;
    EXPECT_EQ(Surface_IsValidFormat(c.format), c.valid) << c.format;
    EXPECT_EQ(Surface_IsFormatSupported(c.format), c.valid) << c.format;  // with a device
  }
  int32_t s = Surface_Create(8, 8, -1, 10);
  EXPECT_EQ(Surface_GetFormat(s), 10);
  // A resized surface is always made again as rgba8.
  ASSERT_TRUE(Surface_Resize(s, 20, 10));
  EXPECT_EQ(Surface_GetFormat(s), 6);
  EXPECT_EQ(Surface_GetWidth(s), 20);
  EXPECT_FALSE(Surface_Resize(99, 4, 4));

  // The application size answers for its id, also while the surface is being made again.
  int32_t app = Surface_Create(64, 48, -1, 6);
  Surface_SetApplicationId(app);
  EXPECT_EQ(Surface_Create(64, 48, app, 6), app);
  Surface_ReleaseTexture(app);
  Surface_Find(app)->width = 0;
  EXPECT_EQ(Surface_GetWidth(app), 64);
  Surface_FreeAll();
  EXPECT_EQ(Surface_GetApplicationId(), int32_t(SURFACE_NONE));
  EXPECT_EQ(Surface_Count(), 0);
}

TEST_F(SurfaceTest, FormatSupportWithoutADevice) {
  Graphics_Shutdown();
  EXPECT_FALSE(Surface_IsFormatSupported(11));
  EXPECT_TRUE(Surface_IsFormatSupported(6));
  EXPECT_TRUE(Surface_IsFormatSupported(15));
  EXPECT_FALSE(Surface_IsFormatSupported(3));
  ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
}

TEST_F(SurfaceTest, StackMessagesAndDepth) {
  int32_t s = Surface_Create(32, 32, -1, 6);
  EXPECT_EQ(Reported([] { Surface_ResetTarget(); }),
            "Unbalanced surface stack. you are trying to pop a surface that has not been set.");
  EXPECT_EQ(Reported([] { Surface_SetTarget(0, 42); }),
            "Trying to set a surface target that does not exist.");
  for (int i = 0; i < SURFACE_STACK_SIZE; ++i) ASSERT_TRUE(Surface_SetTarget(0, s)) << i;
  EXPECT_EQ(Reported([&] { Surface_SetTarget(0, s); }),
            "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
  EXPECT_EQ(Surface_StackDepth(), SURFACE_STACK_SIZE);
  // Setting the same target again pushed entries, but the device's stack only once.
  EXPECT_EQ(RenderTargetStack_Top(), 1);
  EXPECT_EQ(Reported([&] { Surface_Resize(s, 8, 8); }),
            "Surface in use via surface_set_target(). It can not be resized until it has been "
            "removed from the surface stack.");
  for (int i = 0; i < SURFACE_STACK_SIZE; ++i) ASSERT_TRUE(Surface_ResetTarget());
  EXPECT_EQ(RenderTargetStack_Top(), 0);
  EXPECT_EQ(Surface_GetTarget(), -1);

  // A slot-1 target saves nothing: the reset that follows is unbalanced.
  int32_t t = Surface_Create(32, 32, -1, 6);
  ASSERT_TRUE(Surface_SetTarget(1, t));
  EXPECT_EQ(Surface_GetTargetExt(1), t);
  EXPECT_NE(RenderTargetStack_GetTarget(1), nullptr);
  EXPECT_EQ(RenderTargetStack_GetTarget(0), nullptr);  // slot 0 keeps what it held
  EXPECT_TRUE(Surface_IsTarget(t));
  EXPECT_NE(Reported([] { Surface_ResetTarget(); }), "");
  EXPECT_EQ(Surface_GetTargetExt(7), -1);
  EXPECT_FALSE(Surface_SetTarget(4, t));
}

TEST_F(SurfaceTest, SetAndResetSwapViewportViewAndTargets) {
  Graphics_SetViewport(5, 6, 300, 200);
  Graphics_Set2DView(10, 20, 300, 200, 0);
  int32_t s = Surface_Create(64, 32, -1, 6);
  ASSERT_TRUE(Surface_SetTarget(0, s));
  EXPECT_EQ(g_CurrentViewport.w, 64);
  EXPECT_EQ(g_CurrentViewport.h, 32);
  EXPECT_EQ(g_ViewRect.x, 0);
  EXPECT_EQ(g_ViewRect.w, 64);
  EXPECT_EQ(RenderTargetStack_GetTarget(0), Texture_GetGPUTexture(Surface_GetTexture(s)));
  ASSERT_TRUE(Surface_ResetTarget());
  EXPECT_EQ(g_CurrentViewport.x, 5);
  EXPECT_EQ(g_CurrentViewport.w, 300);
  EXPECT_EQ(g_ViewRect.x, 10);
  EXPECT_EQ(g_ViewRect.y, 20);
  EXPECT_EQ(RenderTargetStack_GetTarget(0), nullptr);

  // Freeing a surface that is the current target pops it first.
  ASSERT_TRUE(Surface_SetTarget(0, s));
  Surface_Free(s, false);
  EXPECT_EQ(Surface_StackDepth(), 0);
  EXPECT_EQ(Surface_GetTarget(), -1);
}

// Cameras in use: the stack saves the active camera and hands it back at the reset; a camera
// destroyed meanwhile comes back as -2, so the world restores the rectangle through the
// default camera.
struct CameraCalls {
  static inline SurfaceSavedView restored{};
  static inline int restores = 0;
};
TEST_F(SurfaceTest, CamerasAreSavedAndForgotten) {
  Graphics_Hooks().saveActiveCamera = [](SurfaceSavedView* out) {
    *out = SurfaceSavedView{};
    out->x = 1, out->y = 2, out->w = 30, out->h = 40, out->angle = 15;
    out->camera = 3;
    return true;
  };
  Graphics_Hooks().restoreCameraView = [](const SurfaceSavedView& v) {
    CameraCalls::restored = v;
    ++CameraCalls::restores;
  };
  int32_t s = Surface_Create(16, 16, -1, 6);
  ASSERT_TRUE(Surface_SetTarget(0, s));
  ASSERT_TRUE(Surface_ResetTarget());
  EXPECT_EQ(CameraCalls::restores, 1);
  EXPECT_EQ(CameraCalls::restored.camera, 3);
  EXPECT_EQ(CameraCalls::restored.angle, 15);

  ASSERT_TRUE(Surface_SetTarget(0, s));
  Surface_ForgetCamera(3);
  ASSERT_TRUE(Surface_ResetTarget());
  EXPECT_EQ(CameraCalls::restored.camera, -2);
  EXPECT_EQ(CameraCalls::restored.w, 30);
}

TEST_F(SurfaceTest, DrawingASurfaceDrawsItsTexture) {
  int32_t s = Surface_Create(40, 20, -1, 6);
  Surface_DrawStretched(s, 0, 0, 80, 10, 0xFFFFFF, 1);
  Surface_DrawStretched(s, 0, 0, 0, 10, 0xFFFFFF, 1);  // nothing
  Surface_Draw(123, 0, 0);                             // nothing
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].v24.size(), 6u);
  float maxX = 0, maxY = 0;
  for (const Vertex24& v : drawn[0].v24) maxX = std::max(maxX, v.x), maxY = std::max(maxY, v.y);
  EXPECT_FLOAT_EQ(maxX, 80);
  EXPECT_FLOAT_EQ(maxY, 10);
  EXPECT_EQ(Reported([] { Surface_DrawPart(99, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1); }),
            "Trying to use non-existing surface.");
}

}  // namespace
