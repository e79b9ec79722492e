// Headless OpenGL through EGL: the device is created on a 640x480 target, a frame is drawn and
// presented, and the back buffer is read back byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gpu/gl/gl_backend.h"
#include "platform/gpu/gpu_api.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/vertex_builder.h"

#include "gl_fixture.h"

#ifdef SW_SANITIZE
// Mesa's llvmpipe keeps a few blocks for code it compiled at run time and never frees them;
// the leak report names no module of ours. Address checks stay on; leak checks are off for
// this program only (the recording back-end tests keep them).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

TEST_F(HeadlessGL, ClearPresentAndReadBackExactBytes) {
  ASSERT_TRUE(Graphics_BeginFrame());
  Graphics_ClearTargets(0xFF336699u, 1.0f, 0, 3);  // R 0x99, G 0x66, B 0x33, A 0xFF
  ASSERT_TRUE(Graphics_EndFrame(true));
  EXPECT_TRUE(g_Display.presented);
  std::vector<uint8_t> px = ReadAll();
  size_t wrong = 0;
  for (size_t i = 0; i < px.size(); i += 4)
    wrong += !(px[i] == 0x99 && px[i + 1] == 0x66 && px[i + 2] == 0x33 && px[i + 3] == 0xFF);
  EXPECT_EQ(wrong, 0u) << "first pixel " << std::hex << At(px, 0, 0);
  double v = 0;
  ASSERT_TRUE(Graphics_GetPixel(639, 479, &v));
  EXPECT_EQ(uint32_t(v), 0xFF336699u);
}

// A clear reaches the texture it names: one being drawn into, one that is not, and a new texture
// made after the one being drawn into was deleted (the driver may hand it the same name).
TEST_F(HeadlessGL, AClearReachesTheTextureItNamesBoundOrNot) {
  using namespace plat::gpu;
  Device* dev = g_Display.device;
  DeviceContext* ctx = g_Display.context;
  const Texture2DDesc target{4, 4, 1, kFormatR8G8B8A8Unorm, 1, kUsageDefault, kBindRenderTarget, 0};
  const Texture2DDesc staging{4, 4, 1, kFormatR8G8B8A8Unorm, 1, kUsageStaging, 0, kCpuAccessRead};
  Texture2D* readBack = nullptr;
  ASSERT_EQ(dev->CreateTexture2D(staging, nullptr, 0, &readBack), kOk);
  auto make = [&] {
    Texture2D* t = nullptr;
    RenderTargetView* v = nullptr;
    EXPECT_EQ(dev->CreateTexture2D(target, nullptr, 0, &t), kOk);
    EXPECT_EQ(dev->CreateRenderTargetView(t, &v), kOk);
    t->Release();  // the view holds it
    return v;
  };
  auto clearedTo = [&](RenderTargetView* v, const float rgba[4]) {
    ctx->ClearRenderTargetView(v, rgba);
    ctx->CopySubresourceRegion(readBack, 0, 0, v->texture, nullptr);
    MappedSubresource m{};
    EXPECT_EQ(ctx->Map(readBack, kMapRead, &m), kOk);
    const uint8_t want[4] = {uint8_t(rgba[0] * 255), uint8_t(rgba[1] * 255), uint8_t(rgba[2] * 255),
                             uint8_t(rgba[3] * 255)};
    bool all = true;
    for (int i = 0; i < 16; ++i) all = all && memcmp(static_cast<uint8_t*>(m.data) + i * 4, want, 4) == 0;
    ctx->Unmap(readBack);
    return all;
  };
  const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
  RenderTargetView* drawn = make();
  RenderTargetView* aside = make();
  ctx->OMSetRenderTargets(1, &drawn, nullptr);
  EXPECT_TRUE(clearedTo(drawn, red));
  EXPECT_TRUE(clearedTo(aside, green));
  EXPECT_TRUE(clearedTo(drawn, blue)) << "the clear of another texture left the bound one as it was";
  drawn->Release();
  RenderTargetView* fresh = make();
  EXPECT_TRUE(clearedTo(fresh, green));
  fresh->Release();
  aside->Release();
  readBack->Release();
  ctx->OMSetRenderTargets(1, &g_Display.backBufferView, nullptr);
}

// A rectangle drawn through the vertex builder in the 2-D view lands where the view says, with
// y growing downwards, over the cleared background.
TEST_F(HeadlessGL, TexturedQuadInTheTwoDimensionalView) {
  ASSERT_TRUE(Graphics_BeginFrame());
  Graphics_ClearTargets(0xFF000000u, 1.0f, 0, 3);
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, DefaultWhiteTexture, 24, 6));
  const uint32_t red = 0xFF0000FFu;
  const float x0 = 10, y0 = 20, x1 = 110, y1 = 70;
  v[0] = {0, 0, red, x0, y0, 0};
  v[1] = {1, 0, red, x1, y0, 0};
  v[2] = {0, 1, red, x0, y1, 0};
  v[3] = {1, 0, red, x1, y0, 0};
  v[4] = {1, 1, red, x1, y1, 0};
  v[5] = {0, 1, red, x0, y1, 0};
  ASSERT_TRUE(Graphics_EndFrame(true));
  std::vector<uint8_t> px = ReadAll();
  EXPECT_EQ(At(px, 10, 20), 0xFF0000FFu);
  EXPECT_EQ(At(px, 109, 69), 0xFF0000FFu);
  EXPECT_EQ(At(px, 110, 70), 0xFF000000u);
  EXPECT_EQ(At(px, 9, 20), 0xFF000000u);
  EXPECT_EQ(At(px, 10, 19), 0xFF000000u);
  EXPECT_EQ(At(px, 300, 400), 0xFF000000u);
}

}  // namespace

// The window path: an SDL window on the offscreen video driver (OpenGL through EGL, no
// display server), vertical sync through the swap interval.
#include <SDL.h>

namespace {

TEST(SdlWindowGL, ClearPresentAndReadBack) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    printf("No SDL video: %s\n", SDL_GetError());
    GTEST_SKIP() << "SDL video could not start: " << SDL_GetError();
  }
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 200, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    printf("No SDL OpenGL window: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no SDL OpenGL window";
  }
  g_RunnerWindow = {};
  g_RunnerWindow.clientWidth = 320;
  g_RunnerWindow.clientHeight = 200;
  g_RunnerFrame = {};
  plat::gpu::SetBackend(nullptr);  // Graphics_Init makes the OpenGL back end for the window
  ASSERT_TRUE(Graphics_Init(window, 320, 200, DISPLAY_VSYNC | DISPLAY_SHOW_ONCE));
  if (!g_Display.device) {
    Graphics_Shutdown();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no OpenGL 4.5 context for the SDL window";
  }
  g_Display.timingMethod = 2;
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(Graphics_BeginFrame());
    Graphics_ClearTargets(0xFF102030u, 1.0f, 0, 3);
    ASSERT_TRUE(Graphics_EndFrame(true));
  }
  uint8_t px[4] = {0, 0, 0, 0};
  ASSERT_TRUE(Graphics_ReadBackBufferPixels(160, 100, 1, 1, px));
  EXPECT_EQ(px[0], 0x30);
  EXPECT_EQ(px[1], 0x20);
  EXPECT_EQ(px[2], 0x10);
  EXPECT_EQ(px[3], 0xFF);
  Graphics_Shutdown();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
