// A display device on the recording back end, 640x480, for the graphics tests.
#pragma once
#include <gtest/gtest.h>

#include "platform/gpu/null/null_gpu.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/light_table.h"
#include "runtime/graphics/render_state.h"

#include <string>

// Message boxes the display shows, recorded through the error reporter's hook.
inline std::string& LastBoxText() {
  static std::string text;
  return text;
}
inline int& BoxCount() {
  static int count = 0;
  return count;
}
inline int RecordBox(const char* text) {
  LastBoxText() = text;
  ++BoxCount();
  return 0;
}
inline const char* Error_LastMessageBox() { return LastBoxText().c_str(); }
inline int Error_MessageBoxCount() { return BoxCount(); }

class RecordingDisplay : public ::testing::Test {
 protected:
  // Settings applied to the recording back end before the device is made.
  virtual void Configure(plat::gpu::RecordingBackend&) {}
  virtual uint32_t Flags() { return 0; }

  void SetUp() override {
    Code_Hooks().messageBox = RecordBox;
    Configure(rec);
    plat::gpu::SetBackend(&rec);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    g_Display.sleepFallback = false;
    DebugConsole().StartCapture();
    ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, Flags()));
    ASSERT_NE(g_Display.device, nullptr);
    console = DebugConsole().TakeCapture();
    DebugConsole().StartCapture();
    rec.Clear();
  }
  void TearDown() override {
    while (RenderStateManager::StackDepth() > 0) RenderStateManager::PopState(false);
    LightTable_Reset();  // lights outlive the device
    DebugConsole().TakeCapture();
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    Code_Hooks().messageBox = nullptr;
  }
  std::string Console() { std::string s = DebugConsole().TakeCapture(); DebugConsole().StartCapture(); return s; }

  plat::gpu::RecordingBackend rec;
  std::string console;  // what start-up printed
};
