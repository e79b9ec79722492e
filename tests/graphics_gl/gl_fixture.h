// Headless OpenGL through EGL for the pixel tests: a 640x480 target made by Graphics_Init, and
// read-back of the presented frame.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gpu/gl/gl_backend.h"
#include "platform/gpu/gpu_api.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/texture_page.h"


class HeadlessGL : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* why = nullptr;
    backend_ = plat::gpu::CreateGLBackend(nullptr, &why);
    if (!backend_) {
      printf("No headless OpenGL: %s\n", why ? why : "unknown");
      GTEST_SKIP() << "no EGL display could be used: " << (why ? why : "unknown");
    }
    plat::gpu::SetBackend(backend_);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
    ASSERT_NE(g_Display.device, nullptr);
    ASSERT_EQ(g_Display.backBufferWidth, 640);
    ASSERT_EQ(g_Display.backBufferHeight, 480);
  }
  void TearDown() override {
    if (!backend_) return;
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    delete backend_;
  }
  std::vector<uint8_t> ReadAll() {
    std::vector<uint8_t> px(640 * 480 * 4, 0xCD);
    EXPECT_TRUE(Graphics_ReadBackBufferPixels(0, 0, 640, 480, px.data()));
    return px;
  }
  // Ends the frame, presenting it, and reads it back.
  std::vector<uint8_t> Finish() {
    EXPECT_TRUE(Graphics_EndFrame(true));
    return ReadAll();
  }
  // True when the pixel's R, G, B are each within 3 of 0xRRGGBB.
  static bool Near(const std::vector<uint8_t>& px, int x, int y, uint32_t rgb) {
    const uint8_t* p = &px[(size_t(y) * 640 + size_t(x)) * 4];
    return std::abs(p[0] - int(rgb >> 16 & 0xFF)) <= 3 && std::abs(p[1] - int(rgb >> 8 & 0xFF)) <= 3 &&
           std::abs(p[2] - int(rgb & 0xFF)) <= 3;
  }
  static uint32_t At(const std::vector<uint8_t>& px, int x, int y) {
    const uint8_t* p = &px[(size_t(y) * 640 + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  // A texture page of w x h texels, texel(x, y) giving each as 0xAARRGGBB; its id, -1 when it
  // could not be made.
  template <class Texel>
  static int32_t TexturePageOf(int w, int h, Texel&& texel) {
    std::vector<uint32_t> page(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) page[size_t(y) * size_t(w) + size_t(x)] = texel(x, y);
    return Texture_CreateFromPixels(w, h, reinterpret_cast<const uint8_t*>(page.data()), uint32_t(page.size() * 4), 6);
  }
  // The sampling and blend factors a case draws with (point sampling and the normal blend are
  // the defaults the fixtures start from and go back to).
  static void SetSamplingAndBlend(bool linear, int32_t src, int32_t dst) {
    RenderStateManager::SetTexFilterAll(linear);
    RenderStateManager::SetRenderState(RS_SRCBLEND, src);
    RenderStateManager::SetRenderState(RS_DESTBLEND, dst);
  }
  static void ResetSamplingAndBlend() { SetSamplingAndBlend(false, 5, 6); }
  // The drawing state as a test starts from: the defaults, with point sampling.
  static void ResetDrawing() {
    Graphics_ResetDrawState();
    RenderStateManager::SetTexFilterAll(false);
  }
  // Where two frames first differ ("" when they are the same), for a failure message.
  static std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "frames of different sizes";
    size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (i == a.size()) return "";
    return "first differing pixel " + std::to_string(i / 4 % 640) + ", " + std::to_string(i / 4 / 640);
  }
  plat::gpu::Backend* backend_ = nullptr;
};
