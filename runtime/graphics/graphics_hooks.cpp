// The graphics hook table and its defaults, and the runner state the display code shares.
#include "runtime/graphics/graphics_hooks.h"

#include "runtime/core/mutex.h"
#include "runtime/core/timing.h"
#include "runtime/graphics/matrix.h"

RunnerWindowState g_RunnerWindow;
RunnerFrameValues g_RunnerFrame;
bool g_NewerBehaviour = true;
int32_t g_FrameCounter = 0;

namespace graphics_default {

// A precise wait sleeps all but the last 1000 microseconds, then polls the clock: 2500 sleeps 1500
// and polls the rest, 800 only polls.
void SleepThunk(int64_t us, bool precise) {
  if (us <= 0) return;
  if (!precise) {
    Thread_SleepUs(us);
    return;
  }
  // The deadline is fixed before the sleep, so a sleep that overruns shortens the polling instead
  // of adding to the wait.
  int64_t end = Timing_Time() + us;
  if (us > 1000) Thread_SleepUs(us - 1000);
  while (Timing_Time() < end) Thread_SleepUs(0);
}

void Nothing() {}
bool No() { return false; }
bool Yes() { return true; }
bool NoGroup(int32_t) { return false; }
bool GroupLoaded(int32_t) { return true; }
int32_t NoPage() { return -1; }
void NoRequest(int32_t, bool, bool) {}
const char* NoGroupName(int32_t) { return nullptr; }
void GroupUnchanged(int32_t) {}
bool NoActiveCamera(SurfaceSavedView*) { return false; }
void RestoreView2D(const SurfaceSavedView& s) { Graphics_Set2DView(s.x, s.y, s.w, s.h, s.angle); }

}  // namespace graphics_default

// Built on the first call with its members' defaults; callers change hooks through the reference.
GraphicsHooks& Graphics_Hooks() {
  static GraphicsHooks hooks;
  return hooks;
}
