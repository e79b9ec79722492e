// The game driver's frames with or without drawing, for the game-world benchmarks that report
// both figures side by side:
// - logic only: the driver as the tests run it, with no graphics device; the Draw events still
//   run (GameDriver::DrawEvents), but nothing they draw reaches a device;
// - drawn: a headless OpenGL device (EGL, the machine's Mesa rasteriser) made before the game
//   boots, so that each driver frame is the runner's whole frame (update, the room drawn through
//   the application surface, present), waited for until the GPU has finished it.
//
//   DriverDrawing drawing(true);          // before the GameDriver, so that it outlives the game
//   GameDriver game;  ...boot...
//   for (auto _ : state) { game.Step(1); drawing.FinishFrame(game); }
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/gpu/gl/gl_backend.h"
#include "platform/gpu/gpu_api.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "tests/support/game_driver.h"

class DriverDrawing {
 public:
  // With `drawn` the device is made here (1280 x 720, the game's window); Ok() is false when
  // the machine has no headless OpenGL.
  explicit DriverDrawing(bool drawn, int32_t width = 1280, int32_t height = 720) : drawn_(drawn) {
    if (!drawn_) return;
    const char* why = nullptr;
    backend_ = plat::gpu::CreateGLBackend(nullptr, &why);
    if (!backend_) {
      fprintf(stderr, "no headless OpenGL: %s\n", why ? why : "unknown");
      return;
    }
    plat::gpu::SetBackend(backend_);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    if (!Graphics_Init(nullptr, width, height, 0) || !g_Display.deviceReady) {
      fprintf(stderr, "the OpenGL device could not start\n");
      Release();
    }
  }
  // The game driver is gone by now (it was made after this): the device goes last.
  ~DriverDrawing() { Release(); }
  DriverDrawing(const DriverDrawing&) = delete;
  DriverDrawing& operator=(const DriverDrawing&) = delete;

  bool Drawn() const { return drawn_; }
  bool Ok() const { return !drawn_ || backend_ != nullptr; }
  const char* Label() const { return drawn_ ? "drawn through GL" : "logic only"; }

  // The rest of a frame after game.Step(1): without a device the Draw events run on their own;
  // with one the frame has drawn and presented, and the GPU's work is waited for.
  void FinishFrame(GameDriver& game) const {
    if (!drawn_) {
      game.DrawEvents();
      return;
    }
    uint8_t px[4];
    Graphics_ReadBackBufferPixels(0, 0, 1, 1, px);
  }

 private:
  void Release() {
    if (!backend_) return;
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    delete backend_;
    backend_ = nullptr;
  }
  bool drawn_;
  plat::gpu::Backend* backend_ = nullptr;
};
