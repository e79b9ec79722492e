// Audio mixer benchmark: one mix period of 480 frames (10 ms at 48000 Hz) for a stereo float
// device, with 1, 32 and 128 playing sources. Every source is a looping 44100 Hz 16-bit mono
// sound (so it is resampled), placed around the listener (so it is panned) and has its gain
// flipped between 1 and 0.5 every period (so every period ramps).
//
//  - BM_PlainMix: the baseline, the same work in plain std:: loops (linear interpolation,
//    a per-sample gain ramp into two channels, a copy to the block).
//  - BM_MixPeriod: the engine's TdAL_MixPeriod and TdAL_AdvanceSources on the test device.
//    Counters: "budget_ratio", the period's cost as a share of its 10 ms real-time budget
//    (target: under 0.1 with 128 sources), and "ratio_vs_plain", its cost over the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/audio/test/test_output.h"
#include "runtime/audio/al.h"
#include "runtime/audio/al_device.h"
#include "runtime/audio/al_mixer.h"
#include "runtime/audio/al_records.h"
#include "runtime/audio/mix_bus.h"

namespace {

constexpr int32_t kFrames = 480;
constexpr int32_t kSourceRate = 44100;
constexpr int32_t kDeviceRate = 48000;
constexpr double kBudgetSeconds = 0.010;

std::map<int64_t, double> g_plainSeconds;  // per period, by source count

std::vector<int16_t> Noise(size_t frames, uint32_t seed) {
  std::vector<int16_t> v(frames);
  for (size_t i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    v[i] = int16_t(seed >> 16);
  }
  return v;
}

void BM_PlainMix(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<int16_t> data = Noise(kSourceRate, 7);
  std::vector<double> position(static_cast<size_t>(n), 0.0);
  std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double angle = 2 * M_PI * i / n;
    left[size_t(i)] = float(0.5 * (1 - std::sin(angle)));
    right[size_t(i)] = float(0.5 * (1 + std::sin(angle)));
  }
  std::vector<float> scratch(kFrames), mix(kFrames * 2), block(kFrames * 2);
  const double step = double(kSourceRate) / kDeviceRate;
  float from = 1.0f, to = 0.5f;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::fill(mix.begin(), mix.end(), 0.0f);
    for (int s = 0; s < n; ++s) {
      double p = position[size_t(s)];
      for (int f = 0; f < kFrames; ++f) {
        const size_t i = size_t(p);
        const float w = float(p - double(i));
        const float a = data[i] * (1.0f / 32768), b = data[(i + 1) % data.size()] * (1.0f / 32768);
        scratch[size_t(f)] = (1 - w) * a + w * b;
        p += step;
        if (p >= double(data.size())) p -= double(data.size());
      }
      position[size_t(s)] = p;
      float g = from;
      const float dg = (to - from) / kFrames;
      for (int f = 0; f < kFrames; ++f) {
        mix[size_t(f) * 2] += g * left[size_t(s)] * scratch[size_t(f)];
        mix[size_t(f) * 2 + 1] += g * right[size_t(s)] * scratch[size_t(f)];
        g += dg;
      }
    }
    std::memcpy(block.data(), mix.data(), mix.size() * sizeof(float));
    benchmark::DoNotOptimize(block.data());
    std::swap(from, to);
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  g_plainSeconds[n] = secs / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * n * kFrames);
}
BENCHMARK(BM_PlainMix)->Arg(1)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_MixPeriod(benchmark::State& state) {
  const int n = int(state.range(0));
  plat::TestAudioBackend backend;
  backend.endpoint = {kDeviceRate, 2, plat::AudioSampleType::F32};
  plat::SetAudioOutputBackend(&backend);
  AudioBusManager_Create();
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = alcCreateContext(device, nullptr);
  alcMakeContextCurrent(context);

  const std::vector<int16_t> data = Noise(kSourceRate, 7);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, data.data(), ALsizei(data.size() * 2), kSourceRate);
  std::vector<ALuint> ids(static_cast<size_t>(n));
  alGenSources(n, ids.data());
  std::vector<ALsource*> sources;
  for (int i = 0; i < n; ++i) {
    const ALuint s = ids[size_t(i)];
    const double angle = 2 * M_PI * i / n;
    alSourcei(s, AL_BUFFER, ALint(buffer));
    alSourcei(s, AL_LOOPING, 1);
    alSource3f(s, AL_POSITION, float(5 * std::sin(angle)), 0.0f, float(-5 * std::cos(angle)));
    alSourcef(s, AL_SAMPLE_OFFSET, float((i * 977) % kSourceRate));
    alSourcePlay(s);
    sources.push_back(TdAL_FindSource(context, s));
  }
  std::vector<float> block(kFrames * 2);
  TdAL_MixPeriod(device, block.data(), kFrames, true);  // first mixes start unramped
  TdAL_AdvanceSources(device, kFrames);

  float gain = 0.5f;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (ALsource* s : sources) s->targetGain = gain;  // every source ramps this period
    TdAL_MixPeriod(device, block.data(), kFrames, true);
    TdAL_AdvanceSources(device, kFrames);
    benchmark::DoNotOptimize(block.data());
    gain = gain == 0.5f ? 1.0f : 0.5f;
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double per = secs / double(state.iterations());
  state.counters["budget_ratio"] = per / kBudgetSeconds;
  if (g_plainSeconds.count(n)) state.counters["ratio_vs_plain"] = per / g_plainSeconds[n];
  state.SetItemsProcessed(state.iterations() * n * kFrames);

  alcCloseDevice(device);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  AudioBusManager_Free();
  plat::SetAudioOutputBackend(nullptr);
  TdAL_Reset();
}
BENCHMARK(BM_MixPeriod)->Arg(1)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
