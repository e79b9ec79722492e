// Vertex buffers: a buffer of 100,000 triangles (300,000 vertices of position and colour)
// submitted every frame, frozen into a device buffer, against the same buffer built again every
// frame through the vertex writer builtins (vertex_begin, vertex_position and vertex_colour per
// vertex, vertex_end, vertex_submit), as a script without freezing does. Both run on the
// recording back end (the CPU side of the engine) and on headless OpenGL (a whole frame, waited
// for with a one-pixel read-back). Reported: rebuilt time / frozen time.
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "platform/gpu/gl/gl_backend.h"
#include "platform/gpu/null/null_gpu.h"
#include "runtime/code/builtins.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer_builtins.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/graphics/vertex_format.h"

namespace {

constexpr int kTriangles = 100000;
constexpr int kW = 640, kH = 480;

TRoutine Routine(const char* name) {
  int id = -1;
  if (!BuiltinFunction_Find(name, &id)) return nullptr;
  const char* n;
  TRoutine r;
  int argc;
  BuiltinFunction_Get(id, &n, &r, &argc);
  return r;
}

struct Writers {
  TRoutine begin, position, colour, end, submit, freeze;
  Writers() {
    static bool registered = false;
    if (!registered) {
      VertexBuffer_RegisterBuiltins();
      registered = true;
    }
    begin = Routine("vertex_begin");
    position = Routine("vertex_position");
    colour = Routine("vertex_colour");
    end = Routine("vertex_end");
    submit = Routine("vertex_submit");
    freeze = Routine("vertex_freeze");
  }
};

RValue Real(double d) {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.ConstructFromDouble(d);
  return v;
}
RValue Ref(int32_t index, int32_t type) {
  RValue v = Real(0);
  v.ConstructRefTyped(index, type);
  return v;
}

// Writes the 100,000 triangles with the builtins: small triangles spread over the target (so a
// frame's time is the submission's, not the rasteriser's fill).
void Build(const Writers& w, RValue buffer, RValue format) {
  RValue r = Real(0);
  RValue args[3] = {buffer, format, Real(0)};
  w.begin(r, nullptr, nullptr, 2, args);
  for (int i = 0; i < kTriangles * 3; ++i) {
    const int t = i / 3, k = i % 3;
    args[1] = Real(double((t * 7) % (kW - 4) + (k == 1 ? 3 : 0)));
    args[2] = Real(double((t * 13) % (kH - 4) + (k == 2 ? 3 : 0)));
    w.position(r, nullptr, nullptr, 3, args);
    args[1] = Real(double(0x2080FF));
    args[2] = Real(1.0);
    w.colour(r, nullptr, nullptr, 3, args);
  }
  w.end(r, nullptr, nullptr, 1, args);
}

int32_t PositionColourFormat() {
  VertexFormat_BeginNew();
  VertexFormat_Add(VF_TYPE_FLOAT2, VF_USAGE_POSITION);
  VertexFormat_Add(VF_TYPE_COLOUR, VF_USAGE_COLOUR);
  return VertexFormat_EndNew();
}

void Submit(const Writers& w, RValue buffer) {
  RValue r = Real(0);
  RValue args[3] = {buffer, Real(PR_TRIANGLELIST), Real(-1)};
  w.submit(r, nullptr, nullptr, 3, args);
}

// One frame: begin, the buffer (built now or frozen before), end.
void Run(benchmark::State& state, bool frozen, plat::gpu::Backend* backend,
         plat::gpu::RecordingBackend* rec) {
  plat::gpu::SetBackend(backend);
  g_RunnerWindow = {};
  g_RunnerFrame = {};
  Graphics_Init(nullptr, kW, kH, 0);
  g_Display.timingMethod = 2;  // no pacing: the frame's work only
  Writers w;
  RValue format = Ref(PositionColourFormat(), REFTYPE_VERTEX_FORMAT);
  RValue buffer = Ref(VertexBuffer_Create(VERTEX_BUFFER_DEFAULT_SIZE), REFTYPE_VERTEX_BUFFER);
  if (frozen) {
    Build(w, buffer, format);
    RValue r = Real(0);
    w.freeze(r, nullptr, nullptr, 1, &buffer);
  }
  uint8_t pixel[4];
  for (auto _ : state) {
    Graphics_BeginFrame();
    if (!frozen) Build(w, buffer, format);
    Submit(w, buffer);
    Graphics_EndFrame(true);
    if (rec)
      rec->Clear();
    else
      Graphics_ReadBackBufferPixels(0, 0, 1, 1, pixel);  // waits for the frame
    benchmark::DoNotOptimize(pixel);
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
  VertexBuffer_FreeAll();
  VertexFormat_FreeAll();
  Graphics_Shutdown();
  plat::gpu::SetBackend(nullptr);
}

void Recording(benchmark::State& state, bool frozen) {
  plat::gpu::RecordingBackend rec;
  rec.recordDrawBytes = false;
  Run(state, frozen, &rec, &rec);
}
void GL(benchmark::State& state, bool frozen) {
  const char* why = nullptr;
  plat::gpu::Backend* backend = plat::gpu::CreateGLBackend(nullptr, &why);
  if (!backend) {
    state.SkipWithError(why ? why : "no OpenGL");
    return;
  }
  Run(state, frozen, backend, nullptr);
  delete backend;
}

void BM_FrozenSubmitRecording(benchmark::State& s) { Recording(s, true); }
void BM_RebuiltSubmitRecording(benchmark::State& s) { Recording(s, false); }
void BM_FrozenSubmitGL(benchmark::State& s) { GL(s, true); }
void BM_RebuiltSubmitGL(benchmark::State& s) { GL(s, false); }
BENCHMARK(BM_FrozenSubmitRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuiltSubmitRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrozenSubmitGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuiltSubmitGL)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& r) {
    printf("\nratio = rebuilt every frame / frozen\n");
    r.Ratio("recording back end (CPU side)", "BM_RebuiltSubmitRecording", "BM_FrozenSubmitRecording");
    r.Ratio("headless OpenGL frame", "BM_RebuiltSubmitGL", "BM_FrozenSubmitGL");
  });
}
