// Streaming benchmark: eight streamed sounds (stereo 44100 Hz music-like Ogg Vorbis files read
// from disk, looping) played at once for 60 s of simulated time on the test output (48000 Hz
// stereo float), the audio tick and one 16 ms period mixed per step.
//
//  - BM_PlainDecode: the baseline, libvorbisfile alone decoding the same eight files for 60 s
//    each (back to the start at each end) into one block.
//  - BM_StreamChannels: the engine's channel groups serviced from the tick (their thread
//    refused, so every pass runs where it can be timed), which is exactly the work the decoding
//    threads do. Counters: "core_share", the passes' time as a share of one core over the 60 s
//    (the decoding threads' load), "mix_share", the same for mixing, and "underruns", the plays
//    that ended (a looping stream whose source ran dry is reported ended): must be 0.
//  - BM_StreamThreads: the same with the decoding threads running, paced in real time for 3 s;
//    "thread_core_share", the threads' CPU time over the wall time, and "underruns".
//
// The ratio printed is the passes' time over the plain decode's, each its fastest iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include "bench/audio_test_output.h"
#include "bench/ratio_reporter.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_tick.h"
#include "runtime/audio/core/listener.h"
#include "runtime/audio/core/ogg/ogg_audio.h"
#include "runtime/audio/core/ogg/ogg_channel.h"
#include "runtime/audio/core/sound_properties.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/mixer/playback_end_tracker.h"
#include "tools/soundfile/sound_files.h"

namespace {

constexpr int kStreams = 8;
constexpr int kFiles = 4;  // each file is played by two streams
constexpr int32_t kSourceRate = 44100;
constexpr int32_t kDeviceRate = 48000;
constexpr double kSimulatedSeconds = 60.0;
constexpr int64_t kStepNs = 16000000;
constexpr int32_t kStepFrames = kDeviceRate * 16 / 1000;

// The fastest iteration of each (the least disturbed by the rest of the machine), seconds.
double g_passSeconds = 0, g_plainSeconds = 0;

// Ten seconds of music-like stereo per file, encoded once.
const std::vector<std::string>& Files() {
  static std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sw_bench_streams_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (int i = 0; i < kFiles; ++i) {
      const std::vector<uint8_t> ogg =
          soundfile::EncodeOgg(soundfile::MusicLike(10 * kSourceRate, kSourceRate, uint32_t(11 + i)), 2, kSourceRate);
      const std::string path = (dir / ("mus_" + std::to_string(i) + ".ogg")).string();
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), long(ogg.size()));
      out.push_back(path);
    }
    return out;
  }();
  return paths;
}

void RemoveFiles() {
  if (!Files().empty()) std::filesystem::remove_all(std::filesystem::path(Files()[0]).parent_path());
}

void BM_PlainDecode(benchmark::State& state) {
  const std::vector<std::string>& files = Files();
  std::vector<char> block(16384);
  const int64_t frames = int64_t(kSimulatedSeconds * kSourceRate);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kStreams; ++s) {
      OggVorbis_File f;
      if (ov_fopen(files[size_t(s % kFiles)].c_str(), &f) != 0) {
        state.SkipWithError("open");
        return;
      }
      int64_t done = 0;
      int bitstream = 0;
      while (done < frames) {
        const long n = ov_read(&f, block.data(), int(block.size()), 0, 2, 1, &bitstream);
        if (n <= 0) {
          ov_pcm_seek(&f, 0);
          continue;
        }
        done += n / 4;
        benchmark::DoNotOptimize(block.data());
      }
      ov_clear(&f);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (g_plainSeconds == 0 || seconds < g_plainSeconds) g_plainSeconds = seconds;
  }
}

// Eight looping streams playing on the test output (two per file, 3 s apart), the streaming
// threads refused when `polled`; torn down in the order the audio core needs.
struct EightStreams {
  std::unique_ptr<BenchAudioOutput> out = std::make_unique<BenchAudioOutput>(kDeviceRate);
  plat::TestAudioBackend& backend = out->backend;

  explicit EightStreams(bool polled) {
    backend.now = 1000000000000;
    AudioCore_ResetState();
    // Polled, every pass runs on this thread where it can be timed: the threads' work, not their
    // sleeps (each group says once that it is polled).
    if (polled) Ogg_SetThreadCreate([](void**, plat::ThreadProc, void*, int*) { return false; });
    Audio_CreateSources(128);
    Audio_CreateListener();
    for (int s = 0; s < kStreams; ++s) {
      const std::string name = "mus_" + std::to_string(s) + ".ogg";
      AudioSoundEntry e{name.c_str(), Files()[size_t(s % kFiles)].c_str(), 100, 1.0f, 0, 0};
      AudioPlayRequest r;
      r.sound = Audio_AddSoundAsset(e);
      r.loop = true;
      r.offset = s / kFiles * 3.0;
      Audio_PlaySound(r);
    }
  }
  ~EightStreams() {
    Audio_StopAll(true);
    COggAudio_Get().Shutdown();
    Audio_DeleteSources();
    Audio_FreeListener();
    Audio_FreeSounds();
    Audio_FreeVoices();
    AudioCore_ResetState();
    Ogg_SetThreadCreate(nullptr);
  }

  // One step: 16 ms of the clock, the tick, a period mixed; the plays that ended.
  int64_t Step(double* tickSeconds, double* mixSeconds) {
    backend.now += kStepNs;
    const auto t0 = std::chrono::steady_clock::now();
    Audio_Tick();
    const auto t1 = std::chrono::steady_clock::now();
    backend.stream->Render(kStepFrames);
    const auto t2 = std::chrono::steady_clock::now();
    *tickSeconds += std::chrono::duration<double>(t1 - t0).count();
    *mixSeconds += std::chrono::duration<double>(t2 - t1).count();
    const int64_t ended = Audio_GetEndedPlayCount();
    PlaybackEndTracker_Get().ClearReady();
    return ended;
  }
};

void BM_StreamChannels(benchmark::State& state) {
  double passSeconds = 0, mixSeconds = 0;
  int64_t underruns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto streams = std::make_unique<EightStreams>(true);
    state.ResumeTiming();
    passSeconds = mixSeconds = 0;
    underruns = 0;
    const int64_t steps = int64_t(kSimulatedSeconds * 1e9 / double(kStepNs));
    for (int64_t i = 0; i < steps; ++i) underruns += streams->Step(&passSeconds, &mixSeconds);
    if (g_passSeconds == 0 || passSeconds < g_passSeconds) g_passSeconds = passSeconds;
    state.PauseTiming();
    streams.reset();
    state.ResumeTiming();
  }
  state.counters["core_share"] = passSeconds / kSimulatedSeconds;
  state.counters["mix_share"] = mixSeconds / kSimulatedSeconds;
  state.counters["underruns"] = double(underruns);
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The same with the four decoding threads running, for 3 s of real time, one step every 16 ms:
// "thread_core_share" is the CPU time of every thread but this one (the decoding threads: the
// test output has none) over the wall time.
void BM_StreamThreads(benchmark::State& state) {
  constexpr double kWallSeconds = 3.0;
  double share = 0;
  int64_t underruns = 0;
  for (auto _ : state) {
    EightStreams streams(false);
    double tick = 0, mix = 0;
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    underruns = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kWallSeconds)) {
      next += std::chrono::nanoseconds(kStepNs);
      std::this_thread::sleep_until(next);
      underruns += streams.Step(&tick, &mix);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double others = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0);
    share = others / wall;
  }
  state.counters["thread_core_share"] = share;
  state.counters["underruns"] = double(underruns);
}

BENCHMARK(BM_PlainDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StreamChannels)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StreamThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const int status = RatioReporter_Main(argc, argv, [](RatioReporter&) {
    if (g_plainSeconds > 0)
      printf("stream passes vs plain decode: %.2fx (%.1f ms against %.1f ms for 8 x 60 s)\n",
             g_passSeconds / g_plainSeconds, g_passSeconds * 1e3, g_plainSeconds * 1e3);
  });
  RemoveFiles();
  return status;
}
