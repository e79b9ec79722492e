// What the graphics core needs of the areas above it (runner shell, debugger, profiler), as one
// hook table the shell's start-up fills, and the runner state the display code reads and
// writes. The defaults are the stand-ins used until those areas exist.
#pragma once
#include <cstdint>

#include "platform/gpu/gpu_api.h"

// ---- runner state (the shell writes it; the display code reads and updates it) ----
struct RunnerWindowState {
  int32_t clientWidth = 0, clientHeight = 0;
  bool active = true;
  bool fullscreenRequested = false;
  bool fullscreenActive = false;
};
struct RunnerFrameValues {
  int32_t targetFrameRate = 60;       // frames per second
  int32_t vblanksPerFrame = 1;        // 0: frames do not follow the vertical blank
  int32_t displayChangeCountdown = 0; // 0 idle, 1 reset due, 2..10 counting down
  bool firstFrame = true;             // cleared by the first present
  bool flagsChooseFullscreen = true;  // the display flags may choose fullscreen
  bool resizing = false;              // raised while the swap chain resizes
  bool fullscreenMarker = false;      // written by the graphics core
};
extern RunnerWindowState g_RunnerWindow;
extern RunnerFrameValues g_RunnerFrame;
// The newer-behaviour switch (word 11 of the general-information chunk > 1).
extern bool g_NewerBehaviour;
extern int32_t g_FrameCounter;

// ---- the hook table ----
namespace graphics_default {
void SleepThunk(int64_t microseconds, bool precise);
int64_t SpendIdleTime(int64_t microseconds);
void Nothing();
void ProfilerPush(int kind, int index);
}  // namespace graphics_default

struct GraphicsHooks {
  // The shell's timing: sleeps (precise: sleep all but the last millisecond, then spin), idle
  // work that may use part of a wait (returns the time left, >= 0) and the window messages.
  void (*sleepThunk)(int64_t microseconds, bool precise) = graphics_default::SleepThunk;
  int64_t (*spendIdleTime)(int64_t microseconds) = graphics_default::SpendIdleTime;
  void (*processMessages)() = graphics_default::Nothing;
  // The profiler's scopes around the present (called only while g_ProfilerOn).
  void (*profilerPush)(int kind, int index) = graphics_default::ProfilerPush;
  void (*profilerPop)() = graphics_default::Nothing;
  // The debug overlay.
  void (*overlayInit)() = graphics_default::Nothing;
  void (*overlayBeginFrame)() = graphics_default::Nothing;
  void (*overlayDraw)() = graphics_default::Nothing;
  // Makes the device back end for a window when none is set (the shell names the back end);
  // null here: Graphics_InitDisplay fails without a back end.
  plat::gpu::Backend* (*createBackend)(void* window, const char** why) = nullptr;
};
GraphicsHooks& Graphics_Hooks();
