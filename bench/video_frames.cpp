// Video frame benchmarks: what one 1280 x 720 frame costs the main thread and the session thread
// between the decoder and the screen.
//  - BM_Memcpy720p: a plain memcpy of the 3,686,400 bytes of one RGBA frame (the baseline).
//  - BM_Convert720p: the frame's YUY2 bytes converted into the frame buffer (session thread).
//  - BM_ConvertAndUpload720p: the conversion, the copy into the drawing buffer and the upload
//    into the surface's texture on headless OpenGL, waited for by reading one texel back (the
//    work of a played frame and of video_draw together).
// Each reports its time as a ratio of the memcpy's and as a share of a 60 fps frame's budget
// (counter "budget_share").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/gl_frames.h"
#include "bench/ratio_reporter.h"
#include "runtime/core/memory/memory.h"
#include "runtime/extensions/video/video_convert.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/surfaces/texture_readback.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr double kFrameBudgetSeconds = 1.0 / 60;

// A YUY2 frame with every byte value in use.
std::vector<uint8_t> Yuy2Frame() {
  std::vector<uint8_t> f(size_t(kW) * kH * 2);
  for (size_t i = 0; i < f.size(); ++i) f[i] = uint8_t((i * 2654435761u) >> 24);
  return f;
}

void Budget(benchmark::State& state, double seconds) {
  state.counters["budget_share"] = benchmark::Counter(seconds / kFrameBudgetSeconds / double(state.iterations()));
}

void BM_Memcpy720p(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(kW) * kH * 4, 7), to(from.size());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  Budget(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_Memcpy720p)->Unit(benchmark::kMillisecond);

void BM_Convert720p(benchmark::State& state) {
  static const std::vector<uint8_t> frame = Yuy2Frame();
  VideoFrameBuffer buffer;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    buffer.Receive(frame.data(), int64_t(frame.size()), kW, kH, kW * 2);
    benchmark::DoNotOptimize(buffer.Pixels());
  }
  Budget(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_Convert720p)->Unit(benchmark::kMillisecond);

void BM_ConvertAndUpload720p(benchmark::State& state) {
  static const bool device = GlFrames_StartDevice(640, 480);
  if (!device) {
    state.SkipWithError("no headless OpenGL");
    return;
  }
  static const std::vector<uint8_t> frame = Yuy2Frame();
  std::vector<uint8_t> drawing(size_t(kW) * kH * 4);
  GPUTexture* texture = GPUTexture_CreateFromPixels(drawing.data(), uint32_t(drawing.size()), kW, kH, nullptr, 6);
  VideoFrameBuffer buffer;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    buffer.Receive(frame.data(), int64_t(frame.size()), kW, kH, kW * 2);
    buffer.CopyTo(drawing.data(), kW, kH);
    GPUTexture_WritePixels(drawing.data(), texture, 0, 0, kW, kH);
    uint8_t* texel = GPUTexture_ReadPixelsEx(texture, kW - 1, kH - 1, 1, 1);  // waits for the upload
    benchmark::DoNotOptimize(texel);
    MM_FREE(texel);
  }
  Budget(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
  GPUTexture_Free(texture);
}
BENCHMARK(BM_ConvertAndUpload720p)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("\nratio = time / memcpy time of the same bytes\n");
  reporter.Ratio("convert vs memcpy", "BM_Convert720p", "BM_Memcpy720p");
  reporter.Ratio("convert and upload vs memcpy", "BM_ConvertAndUpload720p", "BM_Memcpy720p");
  for (const char* name : {"BM_Memcpy720p", "BM_Convert720p", "BM_ConvertAndUpload720p"}) {
    auto it = reporter.counters.find(name);
    if (it != reporter.counters.end()) printf("%s: %.3f of a 60 fps frame\n", name, it->second["budget_share"]);
  }
  return 0;
}
