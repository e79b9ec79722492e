// The debug overlay's cost per frame with every window open (FPS expanded with its history, a
// full log, the audio window and a view of 40 bound controls), against the same frame with the
// overlay hidden. The overlay's share is the difference of the two, printed at the end against
// the 1 ms budget. Measured on the recording GPU back end, which takes the draws without
// rasterising them (the CPU work: ImGui, the controls' reads and the vertex builder), and on
// headless OpenGL, whose software rasteriser on a machine without a GPU adds the pixels' cost.
// Beside them, a console line into the full log, against a plain string.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_reporter.h"
#include "platform/gpu/gl/gl_backend.h"
#include "platform/gpu/gpu_api.h"
#include "platform/gpu/null/null_gpu.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/overlay_switches.h"
#include "runtime/core/variable_ids.h"
#include "runtime/debug/debug_views.h"
#include "runtime/debug/overlay/debug_log.h"
#include "runtime/debug/overlay/overlay_backend.h"
#include "runtime/debug/overlay/overlay_frame.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/graphics_hooks.h"
#include "tests/support/object_world.h"

namespace {

struct OverlayScene {
  plat::gpu::Backend* backend = nullptr;
  plat::gpu::RecordingBackend recording;
  bool ownsBackend = false;
  bool Start(bool gl) {
    if (gl) {
      const char* why = nullptr;
      backend = plat::gpu::CreateGLBackend(nullptr, &why);
      if (!backend) return false;
      ownsBackend = true;
    } else {
      recording.recordDrawBytes = false;
      backend = &recording;
    }
    plat::gpu::SetBackend(backend);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    Graphics_Init(nullptr, 1280, 720, 0);
    g_Display.timingMethod = 2;
    ObjectWorld_SetUp();
    DebugOverlay_Init();
    for (int i = 0; i < 400; ++i) DebugOverlay_CaptureLogText(("log line " + std::to_string(i) + "\n").c_str());
    TdObjectBase* global = GC_GlobalObject();
    DbgView_Create("Bench", true, 400, 100, 400, 500);
    const DbgControlKind kinds[4] = {DBG_SLIDER, DBG_CHECKBOX, DBG_WATCH, DBG_TEXT_INPUT};
    for (int i = 0; i < 40; ++i) {
      // Appended rather than "v" + std::to_string(i): GCC 12 at -O3 reports a false -Wrestrict
      // inside the string's insert for that form.
      std::string name = "v";
      name += std::to_string(i);
      global->SetMemberReal(name.c_str(), i * 0.1, MEMBER_ATTR_ALL);
      DbgControl c{kinds[i % 4]};
      c.ref = DbgRef_Create(name.c_str(), global, Variable_GetOrAddId(name.c_str()), kDbgNoIndex);
      c.maximum = 10;
      DbgView_AddControl(c);
    }
    return true;
  }
  void Stop() {
    DebugOverlay_ResetForTests();
    DebugViews_Reset();
    DebugOverlay_ResetSwitches();
    ObjectWorld_TearDown();
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    if (ownsBackend) delete backend;
  }
};

void Frame(OverlayScene& scene) {
  Graphics_BeginFrame();
  DebugOverlay_BeginFrame();
  {
    OverlayPhase update(PHASE_COLOUR_UPDATE, "Update");
  }
  {
    OverlayPhase draw(PHASE_COLOUR_DRAW, "Draw");
  }
  DebugOverlay_EndFrame();
  Graphics_EndFrame(false);
  if (!scene.ownsBackend) scene.recording.Clear();
}

void RunFrames(benchmark::State& state, bool gl, bool shown) {
  OverlayScene scene;
  if (!scene.Start(gl)) {
    state.SkipWithError("no OpenGL");
    return;
  }
  if (shown && !DebugOverlay_BackendAvailable()) {
    scene.Stop();
    state.SkipWithError("built without Dear ImGui");
    return;
  }
  DebugOverlayFlags = shown ? (OVERLAY_SHOWN | OVERLAY_FPS | OVERLAY_LOG | OVERLAY_AUDIO | OVERLAY_VIEWS) : 0;
  DebugOverlayMinimised = 0;
  for (int i = 0; i < 10; ++i) Frame(scene);  // past the FPS window's first frames
  for (auto _ : state) Frame(scene);
  scene.Stop();
}

void BM_FrameOverlayHidden(benchmark::State& state) { RunFrames(state, false, false); }
void BM_FrameOverlayAllWindows(benchmark::State& state) { RunFrames(state, false, true); }
void BM_GLFrameOverlayHidden(benchmark::State& state) { RunFrames(state, true, false); }
void BM_GLFrameOverlayAllWindows(benchmark::State& state) { RunFrames(state, true, true); }
BENCHMARK(BM_FrameOverlayHidden)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FrameOverlayAllWindows)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GLFrameOverlayHidden)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GLFrameOverlayAllWindows)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One console line into the overlay's log once it is full (every line then drops the oldest
// one), against the same line appended to a plain string that is emptied at the bound: the
// least a bounded log can do for a line. The log's cost per line must not grow with what it
// holds (a flood of start-up lines passes through it one by one).
void BM_LogLineIntoAFullLog(benchmark::State& state) {
  DebugLog_Clear();
  for (int i = 0; i < 400; ++i) DebugOverlay_CaptureLogText(("log line " + std::to_string(i) + "\n").c_str());
  const char* line = "Process Chunk: ABCD   0  (0.00MB)\n";
  for (auto _ : state) DebugOverlay_CaptureLogText(line);
  benchmark::DoNotOptimize(DebugLog_Copy().size());
  DebugLog_Clear();
}
void BM_LogLineIntoAPlainString(benchmark::State& state) {
  std::string log;
  const char* line = "Process Chunk: ABCD   0  (0.00MB)\n";
  for (auto _ : state) {
    log += line;
    if (log.size() > kLogLimit) log.clear();
    benchmark::DoNotOptimize(log.data());
  }
}
BENCHMARK(BM_LogLineIntoAFullLog)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LogLineIntoAPlainString)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* prefix : {"BM_", "BM_GL"}) {
    const std::string hiddenName = std::string(prefix) + "FrameOverlayHidden/real_time";
    const std::string shownName = std::string(prefix) + "FrameOverlayAllWindows/real_time";
    auto hidden = reporter.perIteration.find(hiddenName), shown = reporter.perIteration.find(shownName);
    if (hidden != reporter.perIteration.end() && shown != reporter.perIteration.end())
      printf("%s overlay_ms: %.3f per frame (budget 1.000)\n", prefix[3] ? "OpenGL" : "recording",
             (shown->second - hidden->second) / 1000.0);
  }
  reporter.Ratio("log line into a full log / into a plain string", "BM_LogLineIntoAFullLog",
                 "BM_LogLineIntoAPlainString");
  benchmark::Shutdown();
  return 0;
}
