// What the graphics core uses of its neighbours (runner shell, game options, debugger, error
// reporter), reduced to what the device code reads and calls. The owning areas fill these in:
// the functions here have weak fallback definitions (graphics_services.cpp) that a real
// definition elsewhere replaces at link time.
#pragma once
#include <cstdint>

// ---- runner shell ----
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

int64_t Timing_Time();                                   // microseconds since start
void Timing_SleepThunk(int64_t microseconds, bool precise);
int64_t Run_SpendIdleTime(int64_t microseconds);         // returns the time left, >= 0
void Runner_ProcessMessages();

// ---- game data and options ----
// The newer-behaviour switch (word 11 of the general-information chunk > 1).
extern bool g_NewerBehaviour;

// ---- error reporter ----
// Error_MessageBox comes from runtime/code/error.h.

// ---- debugger ----
class CProfiler {
 public:
  void Push(int kind, int index);
  void Pop();
};
extern CProfiler g_Profiler;
extern bool g_ProfilerOn;  // defined with the code units
extern int32_t g_FrameCounter;
void DebugOverlay_Init();
void DebugOverlay_BeginFrame();
void DebugOverlay_Draw();
