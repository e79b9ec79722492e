// Timing whole frames on headless OpenGL for the drawing benchmarks: each frame waited for until
// the GPU has finished it, and the CPU time of every thread (the software rasteriser's too) kept
// beside the wall time, since on a shared machine it varies far less.
#pragma once
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <cstdio>

#include "platform/gpu/gl/gl_backend.h"
#include "runtime/data/load_game.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"

// The runtime started without a window or sound and a headless OpenGL device of w x h made; false
// (with the reason on stderr) when there is none.
inline bool GlFrames_StartDevice(int32_t w, int32_t h) {
  Runner_StartupFlags().headless = true;  // no window; the device below draws off screen
  Runner_StartupFlags().noAudio = true;
  Startup_InitRuntime();
  const char* why = nullptr;
  plat::gpu::Backend* gl = plat::gpu::CreateGLBackend(nullptr, &why);
  if (!gl) {
    fprintf(stderr, "no headless OpenGL: %s\n", why ? why : "unknown");
    return false;
  }
  plat::gpu::SetBackend(gl);
  return Graphics_Init(nullptr, w, h, 0);
}

// CPU time of the whole process, in ms.
inline double GlFrames_ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Waits until the GPU has finished the frame (one pixel read back).
inline void GlFrames_WaitForGpu() {
  uint8_t px[4];
  Graphics_ReadBackBufferPixels(0, 0, 1, 1, px);
}

// Runs the benchmark's frames, with the counter "cpu_all_ms" (all threads' CPU time a frame).
template <class Frame>
void GlFrames_Time(benchmark::State& state, Frame&& frame) {
  const double start = GlFrames_ProcessCpuMs();
  for (auto _ : state) frame();
  state.counters["cpu_all_ms"] = benchmark::Counter(
      state.iterations() ? (GlFrames_ProcessCpuMs() - start) / double(state.iterations()) : 0.0);
}
