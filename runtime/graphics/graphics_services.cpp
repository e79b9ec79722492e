// Fallback definitions of the neighbour services the graphics core calls. Each is weak, so the
// area that owns the service replaces it by defining the same function.
#include "runtime/graphics/graphics_services.h"

#include <chrono>
#include <string>
#include <thread>

#include "runtime/debug/console.h"

#define SW_WEAK __attribute__((weak))

RunnerWindowState g_RunnerWindow;
RunnerFrameValues g_RunnerFrame;
bool g_NewerBehaviour = true;
CProfiler g_Profiler;
int32_t g_FrameCounter = 0;

namespace {
const auto g_start = std::chrono::steady_clock::now();
}  // namespace

SW_WEAK int64_t Timing_Time() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               g_start)
      .count();
}

// Precise: sleep all but the last millisecond, then spin to the deadline.
SW_WEAK void Timing_SleepThunk(int64_t us, bool precise) {
  if (us <= 0) return;
  if (!precise) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    return;
  }
  int64_t end = Timing_Time() + us;
  if (us > 1000) std::this_thread::sleep_for(std::chrono::microseconds(us - 1000));
  while (Timing_Time() < end) std::this_thread::yield();
}

SW_WEAK int64_t Run_SpendIdleTime(int64_t us) { return us < 0 ? 0 : us; }
SW_WEAK void Runner_ProcessMessages() {}


SW_WEAK void CProfiler::Push(int, int) {}
SW_WEAK void CProfiler::Pop() {}
SW_WEAK void DebugOverlay_Init() {}
SW_WEAK void DebugOverlay_BeginFrame() {}
SW_WEAK void DebugOverlay_Draw() {}
