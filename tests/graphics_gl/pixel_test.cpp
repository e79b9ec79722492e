// Headless OpenGL through EGL: the device is created on a 640x480 target, a frame is drawn and
// presented, and the back buffer is read back byte for byte.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu/gl/gl_backend.h"
#include "platform/gpu/gpu_api.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/primitives.h"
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

// The 16 texels of a 4x4 texture, read back through the staging texture, as 'r', 'g', 'b' (pure
// red, green, blue) or '?'.
std::string Texels4x4(plat::gpu::Texture2D* readBack, plat::gpu::Texture2D* tex) {
  using namespace plat::gpu;
  DeviceContext* ctx = g_Display.context;
  ctx->CopySubresourceRegion(readBack, 0, 0, tex, nullptr);
  MappedSubresource m{};
  EXPECT_EQ(ctx->Map(readBack, kMapRead, &m), kOk);
  std::string out;
  for (int i = 0; i < 16; ++i) {
    const uint8_t* p = static_cast<uint8_t*>(m.data) + i * 4;
    const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    out += rgb == 0xFF0000u ? 'r' : rgb == 0x00FF00u ? 'g' : rgb == 0x0000FFu ? 'b' : '?';
  }
  ctx->Unmap(readBack);
  return out;
}

// 4x4 render-target textures: made, cleared and read back (through one staging texture).
class SmallTargets {
 public:
  SmallTargets() {
    const plat::gpu::Texture2DDesc staging{4, 4, 1, plat::gpu::kFormatR8G8B8A8Unorm, 1, plat::gpu::kUsageStaging, 0,
                                           plat::gpu::kCpuAccessRead};
    EXPECT_EQ(g_Display.device->CreateTexture2D(staging, nullptr, 0, &m_readBack), plat::gpu::kOk);
  }
  ~SmallTargets() {
    if (m_readBack) m_readBack->Release();
  }
  SmallTargets(const SmallTargets&) = delete;
  SmallTargets& operator=(const SmallTargets&) = delete;
  plat::gpu::Texture2D* Make() {
    const plat::gpu::Texture2DDesc target{4, 4, 1, plat::gpu::kFormatR8G8B8A8Unorm, 1, plat::gpu::kUsageDefault,
                                          plat::gpu::kBindRenderTarget, 0};
    plat::gpu::Texture2D* t = nullptr;
    EXPECT_EQ(g_Display.device->CreateTexture2D(target, nullptr, 0, &t), plat::gpu::kOk);
    return t;
  }
  std::string Texels(plat::gpu::Texture2D* t) { return Texels4x4(m_readBack, t); }
  void Clear(plat::gpu::Texture2D* t, const float rgba[4]) {
    plat::gpu::RenderTargetView* v = nullptr;
    ASSERT_EQ(g_Display.device->CreateRenderTargetView(t, &v), plat::gpu::kOk);
    g_Display.context->ClearRenderTargetView(v, rgba);
    v->Release();
  }

 private:
  plat::gpu::Texture2D* m_readBack = nullptr;
};

// A clear waits until its texture is used: it is there when the texture is copied from (whole
// or in part), partly overwritten or cleared again, and gone when a whole copy overwrites it.
TEST_F(HeadlessGL, AWaitingClearIsThereWhenItsTextureIsUsed) {
  using namespace plat::gpu;
  Device* dev = g_Display.device;
  DeviceContext* ctx = g_Display.context;
  const Texture2DDesc target{4, 4, 1, kFormatR8G8B8A8Unorm, 1, kUsageDefault, kBindRenderTarget, 0};
  const Texture2DDesc staging{4, 4, 1, kFormatR8G8B8A8Unorm, 1, kUsageStaging, 0, kCpuAccessRead};
  Texture2D* readBack = nullptr;
  ASSERT_EQ(dev->CreateTexture2D(staging, nullptr, 0, &readBack), kOk);
  RenderTargetView* v[3] = {};
  for (auto*& view : v) {
    Texture2D* t = nullptr;
    ASSERT_EQ(dev->CreateTexture2D(target, nullptr, 0, &t), kOk);
    ASSERT_EQ(dev->CreateRenderTargetView(t, &view), kOk);
    t->Release();
  }
  auto texels = [&](RenderTargetView* view) { return Texels4x4(readBack, view->texture); };
  const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
  GLFillCounters& counts = GLCounters();
  // A copy of a texture that is only cleared, read from the copy and from the source.
  ctx->ClearRenderTargetView(v[0], red);
  ctx->CopySubresourceRegion(v[1]->texture, 0, 0, v[0]->texture, nullptr);
  EXPECT_EQ(texels(v[1]), std::string(16, 'r'));
  EXPECT_EQ(texels(v[0]), std::string(16, 'r'));
  // A part copied in over a waiting clear: the clear stays around it.
  ctx->ClearRenderTargetView(v[2], blue);
  ctx->ClearRenderTargetView(v[0], green);
  const Box part{0, 0, 0, 2, 2, 1};
  ctx->CopySubresourceRegion(v[0]->texture, 2, 2, v[2]->texture, &part);
  EXPECT_EQ(texels(v[0]), "ggggggggggbbggbb");
  // Cleared twice: the second colour. Overwritten whole: the copy, and the clear left undone.
  ctx->ClearRenderTargetView(v[1], red);
  ctx->ClearRenderTargetView(v[1], green);
  EXPECT_EQ(texels(v[1]), std::string(16, 'g'));
  EXPECT_EQ(texels(v[2]), std::string(16, 'b'));
  const uint64_t dropped = counts.clearsDropped;
  ctx->ClearRenderTargetView(v[1], red);
  ctx->CopySubresourceRegion(v[1]->texture, 0, 0, v[2]->texture, nullptr);
  EXPECT_EQ(texels(v[1]), std::string(16, 'b'));
  EXPECT_EQ(counts.clearsDropped, dropped + 1);
  // A texture released with its clear waiting leaves nothing behind for the next one made.
  ctx->ClearRenderTargetView(v[0], red);
  v[0]->Release();
  Texture2D* t = nullptr;
  ASSERT_EQ(dev->CreateTexture2D(target, nullptr, 0, &t), kOk);
  ASSERT_EQ(dev->CreateRenderTargetView(t, &v[0]), kOk);
  t->Release();
  ctx->ClearRenderTargetView(v[0], green);
  EXPECT_EQ(texels(v[0]), std::string(16, 'g'));
  for (auto* view : v) view->Release();
  readBack->Release();
}

// A whole copy is left for the target to stand for until either texture is written: the target
// keeps the source's contents of the moment of the copy through a later clear of the source, a
// write to part of the source or of the target, and the source's release.
TEST_F(HeadlessGL, AWholeCopyKeepsTheContentsOfItsMoment) {
  using namespace plat::gpu;
  DeviceContext* ctx = g_Display.context;
  SmallTargets small;
  Texture2D* t[3] = {small.Make(), small.Make(), small.Make()};
  auto texels = [&](Texture2D* tex) { return small.Texels(tex); };
  auto clear = [&](Texture2D* tex, const float rgba[4]) { small.Clear(tex, rgba); };
  const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
  const uint8_t bluePart[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  const Box part{0, 0, 0, 2, 2, 1};
  GLFillCounters& counts = GLCounters();
  clear(t[0], red);
  ASSERT_EQ(texels(t[0]), std::string(16, 'r'));
  const uint64_t deferred = counts.copiesDeferred, swapped = counts.copiesSwapped;
  ctx->CopySubresourceRegion(t[1], 0, 0, t[0], nullptr);
  EXPECT_EQ(counts.copiesDeferred, deferred + 1);
  clear(t[0], green);
  EXPECT_EQ(texels(t[0]), std::string(16, 'g'));
  EXPECT_EQ(texels(t[1]), std::string(16, 'r'));
  EXPECT_EQ(counts.copiesSwapped, swapped + 1);
  // Part of the source written: the copy made first.
  ctx->CopySubresourceRegion(t[1], 0, 0, t[0], nullptr);
  ctx->UpdateSubresource(t[0], 0, &part, bluePart, 8);
  EXPECT_EQ(texels(t[0]), "bbggbbgggggggggg");
  EXPECT_EQ(texels(t[1]), std::string(16, 'g'));
  // Part of the target written: the copy under it.
  clear(t[2], blue);
  ctx->CopySubresourceRegion(t[1], 0, 0, t[0], nullptr);
  ctx->CopySubresourceRegion(t[1], 2, 2, t[2], &part);
  EXPECT_EQ(texels(t[1]), "bbggbbggggbbggbb");
  // The source released: the copy kept.
  ctx->CopySubresourceRegion(t[2], 0, 0, t[0], nullptr);
  t[0]->Release();
  EXPECT_EQ(texels(t[2]), "bbggbbgggggggggg");
  t[1]->Release();
  t[2]->Release();
}

// A whole copy of a texture that itself stands for a copy is left to stand for it too, one step
// deep: each keeps the contents of the moment through a clear of the first source, a clear or a
// partial write of the middle texture, and either one's release.
TEST_F(HeadlessGL, ACopyOfACopyKeepsTheContentsOfItsMoment) {
  using namespace plat::gpu;
  DeviceContext* ctx = g_Display.context;
  SmallTargets small;
  auto texels = [&](Texture2D* tex) { return small.Texels(tex); };
  auto clear = [&](Texture2D* tex, const float rgba[4]) { small.Clear(tex, rgba); };
  const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  const uint8_t greenPart[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
  const Box part{0, 0, 0, 2, 2, 1};
  // Each case: t[0] red, t[1] copied from it and t[2] from t[1], both copies left to stand; then
  // what the case does, after which t[2] still holds red.
  struct Case {
    const char* what;
    int first;  // the texture the case writes or releases
    bool release, partial;
  };
  const Case cases[] = {
      {"the first cleared", 0, false, false},       {"the middle cleared", 1, false, false},
      {"part of the middle written", 1, false, true}, {"the middle released", 1, true, false},
      {"the first released", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture2D* t[3] = {small.Make(), small.Make(), small.Make()};
    clear(t[0], red);
    ASSERT_EQ(texels(t[0]), std::string(16, 'r'));  // the clear done (a copy of a waiting clear is a clear)
    const uint64_t deferred = GLCounters().copiesDeferred;
    ctx->CopySubresourceRegion(t[1], 0, 0, t[0], nullptr);
    ctx->CopySubresourceRegion(t[2], 0, 0, t[1], nullptr);
    EXPECT_EQ(GLCounters().copiesDeferred, deferred + 2);
    if (c.release) {
      t[c.first]->Release();
      t[c.first] = nullptr;
    } else if (c.partial) {
      ctx->UpdateSubresource(t[c.first], 0, &part, greenPart, 8);
      EXPECT_EQ(texels(t[c.first]), "ggrrggrrrrrrrrrr");
    } else {
      clear(t[c.first], green);
      EXPECT_EQ(texels(t[c.first]), std::string(16, 'g'));
    }
    EXPECT_EQ(texels(t[2]), std::string(16, 'r'));
    if (c.first == 0) {
      EXPECT_EQ(texels(t[1]), std::string(16, 'r'));
    }
    for (auto* tex : t)
      if (tex) tex->Release();
  }
}

// A depth clear that waits is done before the next draw that tests depth: a quad at the depth of
// one drawn before the clear passes a less-than test only if the clear happened.
TEST_F(HeadlessGL, AWaitingDepthClearIsDoneBeforeADepthTestedDraw) {
  auto quad = [](uint32_t colour, float z) {
    auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, DefaultWhiteTexture, 24, 6));
    v[0] = {0, 0, colour, 10, 10, z};
    v[1] = {1, 0, colour, 60, 10, z};
    v[2] = {0, 1, colour, 10, 60, z};
    v[3] = v[1];
    v[4] = {1, 1, colour, 60, 60, z};
    v[5] = v[2];
    VertexBuilder_Flush();
  };
  for (bool clearBetween : {false, true}) {
    ASSERT_TRUE(Graphics_BeginFrame());
    Graphics_ClearTargets(0xFF000000u, 1.0f, 0, 3);
    RenderStateManager::SetRenderState(RS_ZTESTENABLE, 1);
    RenderStateManager::SetRenderState(RS_ZWRITEENABLE, 1);
    RenderStateManager::SetRenderState(RS_ZFUNC, 2);  // less
    quad(0xFF0000FFu, 0);                              // red, depth written
    if (clearBetween) Graphics_ClearTargets(0, 1.0f, 0, 2);
    RenderStateManager::SetRenderState(RS_ZTESTENABLE, 0);
    quad(0xFF00FF00u, 100);  // green at another depth, untested: leaves depth alone
    RenderStateManager::SetRenderState(RS_ZTESTENABLE, 1);
    quad(0xFFFF0000u, 0);  // blue where red was
    RenderStateManager::SetRenderState(RS_ZTESTENABLE, 0);
    RenderStateManager::SetRenderState(RS_ZWRITEENABLE, 0);
    std::vector<uint8_t> px = Finish();
    EXPECT_EQ(At(px, 30, 30), clearBetween ? 0xFFFF0000u : 0xFF00FF00u) << "clear between: " << clearBetween;
  }
}

// Quads at alpha 0 under the normal blend leave every pixel as it is and are not drawn; under an
// additive blend of the source whole they are.
TEST_F(HeadlessGL, AQuadAtAlphaZeroIsLeftOutOnlyWhereItChangesNothing) {
  plat::gpu::GLFillCounters& counts = plat::gpu::GLCounters();
  ASSERT_TRUE(Graphics_BeginFrame());
  Graphics_ClearTargets(0xFF203040u, 1.0f, 0, 3);
  RenderStateManager::SetRenderState(RS_BLENDENABLE, 1);
  RenderStateManager::SetRenderState(RS_SRCBLEND, 5);   // source alpha
  RenderStateManager::SetRenderState(RS_DESTBLEND, 6);  // one minus source alpha
  const double alpha = Graphics_GetAlpha();
  Graphics_SetAlpha(0);
  const uint64_t draws = counts.draws;
  Graphics_DrawRectangleColour(0, 0, 639, 479, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, false);
  VertexBuilder_Flush();
  EXPECT_EQ(counts.draws, draws);
  RenderStateManager::SetRenderState(RS_SRCBLEND, 2);  // one: the source adds whole
  RenderStateManager::SetRenderState(RS_DESTBLEND, 2);
  Graphics_DrawRectangleColour(0, 0, 99, 99, 0x010101, 0x010101, 0x010101, 0x010101, false);
  VertexBuilder_Flush();
  EXPECT_EQ(counts.draws, draws + 1);
  Graphics_SetAlpha(alpha);
  RenderStateManager::SetRenderState(RS_SRCBLEND, 5);
  RenderStateManager::SetRenderState(RS_DESTBLEND, 6);
  std::vector<uint8_t> px = Finish();
  EXPECT_EQ(At(px, 50, 50), 0xFF213141u);
  EXPECT_EQ(At(px, 300, 300), 0xFF203040u);
}

// A port of a size below zero covers no pixel, as a port of no size does: what is drawn through it
// leaves the frame as it was, and GL is left without an error for a later creation to take for its
// own failure. An error that another call left pending is not taken for a creation's either.
TEST_F(HeadlessGL, APortOfNegativeSizeCoversNothingAndLeavesNoErrorBehind) {
  const struct {
    int32_t x, y, w, h;
  } kPorts[] = {{0, 0, -639, 0}, {100, 100, INT32_MIN, 50}, {0, 0, 50, -1}, {INT32_MIN, INT32_MIN, 1, INT32_MIN}};
  // A frame drawn first makes the vertex builder's buffers, so that the frames below draw
  // without making one.
  ASSERT_TRUE(Graphics_BeginFrame());
  Graphics_DrawRectangleColour(0, 0, 639, 479, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, false);
  Finish();
  for (const auto& p : kPorts) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.w << " x " << p.h);
    ASSERT_TRUE(Graphics_BeginFrame());
    Graphics_ClearTargets(0xFF203040u, 1.0f, 0, 3);
    Graphics_SetViewport(p.x, p.y, p.w, p.h);
    Graphics_DrawRectangleColour(0, 0, 639, 479, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, false);
    VertexBuilder_Flush();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Graphics_SetViewport(0, 0, 640, 480);
    std::vector<uint8_t> px = Finish();
    for (const auto& [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}})
      EXPECT_EQ(At(px, x, y), 0xFF203040u) << x << ", " << y;
  }
  glViewportIndexedf(0, 0, 0, -1, -1);  // refused by GL, which keeps the error pending
  plat::gpu::Buffer* buffer = nullptr;
  const plat::gpu::BufferDesc desc{4096, plat::gpu::kUsageDynamic, plat::gpu::kBindVertexBuffer,
                                   plat::gpu::kCpuAccessWrite};
  EXPECT_EQ(g_Display.device->CreateBuffer(desc, nullptr, &buffer), plat::gpu::kOk);
  ASSERT_NE(buffer, nullptr);
  buffer->Release();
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

// The window path a player's frames take: an SDL window on an X display (the one scripts/test
// gives in SW_TEST_DISPLAY, or the caller's: tests/support/test_process.h), OpenGL through GLX,
// vertical sync through the swap interval. With no display at all it tries SDL's offscreen video
// driver (OpenGL through EGL).
#include <SDL.h>

#include "tests/support/test_process.h"

namespace {

// Sets an environment variable for the test's time, and puts back what was there after it (the
// sanitizer builds run other tests in the same process, which must still draw off screen).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value, bool overwrite) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old, m_had = true;
    setenv(name, value, overwrite);
  }
  ~ScopedEnv() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

TEST(SdlWindowGL, ClearPresentAndReadBack) {
  const std::string display = Test_WindowDisplay();
  std::optional<ScopedEnv> displayEnv, driverEnv;
  if (!display.empty()) {
    displayEnv.emplace("DISPLAY", display.c_str(), true);
    driverEnv.emplace("SDL_VIDEODRIVER", "x11", true);
  } else {
    driverEnv.emplace("SDL_VIDEODRIVER", "offscreen", false);
  }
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
  // Graphics_Init makes the OpenGL back end for the window, as the runner's start-up has it do.
  plat::gpu::SetBackend(nullptr);
  const auto createBackend = Graphics_Hooks().createBackend;
  Graphics_Hooks().createBackend = plat::gpu::CreateGLBackend;
  const bool initialised = Graphics_Init(window, 320, 200, DISPLAY_VSYNC | DISPLAY_SHOW_ONCE);
  Graphics_Hooks().createBackend = createBackend;
  ASSERT_TRUE(initialised);
  if (!g_Display.device) {
    Graphics_Shutdown();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no OpenGL 4.5 context for the SDL window"
                 << (display.empty() ? " (no display: SW_TEST_DISPLAY and DISPLAY were unset)" : "");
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
