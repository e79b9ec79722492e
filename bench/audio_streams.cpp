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
//
// The ratio printed is the passes' time over the plain decode's, each its fastest iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include "bench/audio_test_output.h"
#include "bench/ratio_reporter.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_tick.h"
#include "runtime/audio/core/listener.h"
#include "runtime/audio/core/ogg_audio.h"
#include "runtime/audio/core/ogg_channel.h"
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

void BM_StreamChannels(benchmark::State& state) {
  const std::vector<std::string>& files = Files();
  double passSeconds = 0, mixSeconds = 0;
  int64_t underruns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto out = std::make_unique<BenchAudioOutput>(kDeviceRate);
    plat::TestAudioBackend& backend = out->backend;
    backend.now = 1000000000000;
    AudioCore_ResetState();
    // Every pass on this thread, where it can be timed: the threads' work, not their sleeps
    // (each group says once that it is polled).
    Ogg_SetThreadCreate([](void**, plat::ThreadProc, void*, int*) { return false; });
    Audio_CreateSources(128);
    Audio_CreateListener();
    for (int s = 0; s < kStreams; ++s) {
      const std::string name = "mus_" + std::to_string(s) + ".ogg";
      AudioSoundEntry e{name.c_str(), files[size_t(s % kFiles)].c_str(), 100, 1.0f, 0, 0};
      AudioPlayRequest r;
      r.sound = Audio_AddSoundAsset(e);
      r.loop = true;
      r.offset = s / kFiles * 3.0;  // the two plays of a file apart
      Audio_PlaySound(r);
    }
    state.ResumeTiming();

    passSeconds = mixSeconds = 0;
    underruns = 0;
    const int64_t steps = int64_t(kSimulatedSeconds * 1e9 / double(kStepNs));
    for (int64_t i = 0; i < steps; ++i) {
      backend.now += kStepNs;
      const auto t0 = std::chrono::steady_clock::now();
      Audio_Tick();
      const auto t1 = std::chrono::steady_clock::now();
      backend.stream->Render(kStepFrames);
      const auto t2 = std::chrono::steady_clock::now();
      passSeconds += std::chrono::duration<double>(t1 - t0).count();
      mixSeconds += std::chrono::duration<double>(t2 - t1).count();
      underruns += Audio_GetEndedPlayCount();
      PlaybackEndTracker_Get().ClearReady();
    }
    if (g_passSeconds == 0 || passSeconds < g_passSeconds) g_passSeconds = passSeconds;

    state.PauseTiming();
    Audio_StopAll(true);
    COggAudio_Get().Shutdown();
    Audio_DeleteSources();
    Audio_FreeListener();
    Audio_FreeSounds();
    Audio_FreeVoices();
    AudioCore_ResetState();
    Ogg_SetThreadCreate(nullptr);
    out.reset();
    state.ResumeTiming();
  }
  state.counters["core_share"] = passSeconds / kSimulatedSeconds;
  state.counters["mix_share"] = mixSeconds / kSimulatedSeconds;
  state.counters["underruns"] = double(underruns);
}

BENCHMARK(BM_PlainDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StreamChannels)->Unit(benchmark::kMillisecond)->Iterations(3);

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
