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
//
// Ogg decoding: a 3-minute stereo 44100 Hz music-like file (encoded once at start).
//  - BM_DecodeOggPlain: the baseline, libvorbisfile alone decoding it into one block.
//  - BM_DecompressOgg: the engine's DecompressOgg into an AL buffer; "ratio_vs_plain" (target:
//    at most 1.1).
//
// One audio tick with 2,000 sound assets and 128 playing voices (32 of them on 8 moving
// emitters, every sound's gain ramping):
//  - BM_PlainTick: the baseline, the same ramps and per-voice gains in plain std:: loops.
//  - BM_AudioTick: the engine's Audio_Tick; "target_ratio", its cost over the 0.1 ms target
//    (target: under 1), and "ratio_vs_plain".
//
// BM_LoadSoundChunks: the SOND and AUDO chunks of 10,000 and 90,000 sounds through their readers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/audio_test_output.h"
#include "bench/ratio_reporter.h"
#include "platform/audio/test/test_output.h"
#include "runtime/audio/core/audio_chunks.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/audio_tick.h"
#include "runtime/audio/core/emitters.h"
#include "runtime/audio/core/listener.h"
#include "runtime/audio/core/sound_decoders.h"
#include "runtime/audio/core/sound_properties.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/audio/mixer/al_mixer.h"
#include "runtime/audio/mixer/al_records.h"
#include "runtime/audio/mixer/effect_factory.h"
#include "runtime/audio/mixer/filter_effects.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/audio/mixer/output_devices.h"
#include "runtime/data/load_game.h"
#include "tools/datafile/writer.h"
#include "tools/datafile/writer_audio.h"
#include "tools/soundfile/sound_files.h"

#include <fcntl.h>
#include <unistd.h>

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
  BenchAudioOutput out(kDeviceRate);
  ALCdevice* device = out.device;
  ALCcontext* context = out.context;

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

}
BENCHMARK(BM_MixPeriod)->Arg(1)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

// ---- Ogg decoding ---------------------------------------------------------------------------

const std::vector<uint8_t>& MusicFile() {
  static const std::vector<uint8_t> file =
      soundfile::EncodeOgg(soundfile::MusicLike(180 * 44100, 44100, 3), 2, 44100, 0.4f);
  return file;
}
double g_plainDecodeSeconds = 0;

// Standard output goes to /dev/null while it lives (the decoder prints a line per file).
struct QuietStdout {
  int saved;
  QuietStdout() {
    fflush(stdout);
    saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout() {
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
};

void BM_DecodeOggPlain(benchmark::State& state) {
  const std::vector<uint8_t>& file = MusicFile();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    soundfile::Decoded d = soundfile::DecodeOgg(file);
    benchmark::DoNotOptimize(d.pcm.data());
  }
  g_plainDecodeSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
  state.counters["file_bytes"] = double(file.size());
}
BENCHMARK(BM_DecodeOggPlain)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_DecompressOgg(benchmark::State& state) {
  const std::vector<uint8_t>& file = MusicFile();
  ALCcontext* context = alcCreateContext(nullptr, nullptr);
  alcMakeContextCurrent(context);
  AudioSound sound;
  sound.name = "mus_bench.ogg";
  sound.compressed = 1;
  sound.compressedData = file.data();
  sound.compressedSize = uint32_t(file.size());
  double secs = 0;
  {
    QuietStdout quiet;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      ALuint b = DecompressOgg(&sound);
      benchmark::DoNotOptimize(b);
      alDeleteBuffers(1, &b);
    }
    secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (g_plainDecodeSeconds > 0) state.counters["ratio_vs_plain"] = secs / double(state.iterations()) / g_plainDecodeSeconds;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}
BENCHMARK(BM_DecompressOgg)->Unit(benchmark::kMillisecond)->MinTime(3);

// ---- The audio tick -------------------------------------------------------------------------

constexpr int kAssets = 2000;
constexpr int kVoices = 128;
constexpr int kEmitters = 100;
constexpr int64_t kFrameNs = 16666667;
constexpr double kTickTarget = 0.0001;
double g_plainTickSeconds = 0;

void BM_PlainTick(benchmark::State& state) {
  struct Ramp {
    float current, start, delta;
    int64_t startTime, endTime;
    float inverse;
  };
  std::vector<Ramp> ramps(kAssets, Ramp{1, 1, -0.5f, 0, int64_t(1) << 60, 1e-12f});
  std::vector<float> voiceGain(kVoices, 1.0f), out(kVoices);
  std::vector<int> soundOf(kVoices);
  for (int i = 0; i < kVoices; ++i) soundOf[size_t(i)] = (i * 13) % kAssets;
  // One voice on each emitter: the emitter's position goes to its voice's source.
  std::vector<float> emitterX(kEmitters), sourceX(kEmitters);
  int64_t now = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    now += kFrameNs;
    for (Ramp& r : ramps) {
      float t = float(now - r.startTime) * r.inverse;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      r.current = t * r.delta + r.start;
    }
    for (int i = 0; i < kVoices; ++i) out[size_t(i)] = voiceGain[size_t(i)] * ramps[size_t(soundOf[size_t(i)])].current;
    for (int e = 0; e < kEmitters; ++e) emitterX[size_t(e)] += 1.0f;
    for (int e = 0; e < kEmitters; ++e) sourceX[size_t(e)] = emitterX[size_t(e)];
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(sourceX.data());
  }
  g_plainTickSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
}
BENCHMARK(BM_PlainTick)->Unit(benchmark::kMicrosecond);

void BM_AudioTick(benchmark::State& state) {
  BenchAudioOutput out(kDeviceRate);
  plat::TestAudioBackend& backend = out.backend;
  AudioCore_ResetState();
  Audio_CreateSources(kVoices);
  Audio_CreateListener();
  Audio_AddGroup("audiogroup_default");

  soundfile::WavSpec wav;
  wav.rate = 22050;
  wav.data.assign(22050 * 2, 1);
  const std::vector<uint8_t> file = soundfile::MakeWav(wav);
  std::vector<uint8_t> entry(4 + file.size());
  const uint32_t n = uint32_t(file.size());
  memcpy(entry.data(), &n, 4);
  memcpy(entry.data() + 4, file.data(), n);
  for (int i = 0; i < kAssets; ++i) {
    const std::string name = "snd_" + std::to_string(i) + ".wav";
    AudioSoundEntry e{name.c_str(), nullptr, 0, 1.0f, 0, i};
    AudioSound* s = Audio_GetSound(Audio_AddSoundAsset(e));
    s->data = entry.data();
    s->dataSize = n;
  }
  Audio_PrepareGroups();
  for (int i = 0; i < kAssets; ++i) Audio_SetGain(i, 0.5f, 60000);  // every sound ramping
  for (int e = 0; e < kEmitters; ++e) Audio_CreateEmitter();
  for (int i = 0; i < kVoices; ++i) {
    AudioPlayRequest r;
    r.sound = (i * 13) % kAssets;
    r.loop = true;
    r.priority = i;
    if (i < kEmitters) {
      r.kind = 2;
      r.emitter = i;
    }
    Audio_PlaySound(r);
  }
  float x = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    backend.now += kFrameNs;
    for (int e = 0; e < kEmitters; ++e) Audio_SetEmitterPosition(e, x + e, 0, 0);
    x += 1;
    Audio_Tick();
  }
  const double per =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
  state.counters["target_ratio"] = per / kTickTarget;
  if (g_plainTickSeconds > 0) state.counters["ratio_vs_plain"] = per / g_plainTickSeconds;
  int playing = 0;
  for (const AudioVoice* v : AudioCore().voices) playing += v->active;
  state.counters["voices_playing"] = playing;

  Audio_StopAll(true);
  Audio_DeleteSources();
  Audio_FreeListener();
  Audio_FreeGroups();
  Audio_FreeEmitters();
  Audio_FreeSounds();
  Audio_FreeVoices();
  AudioCore_ResetState();
}
BENCHMARK(BM_AudioTick)->Unit(benchmark::kMicrosecond);

// ---- Reverb and EQ per frame --------------------------------------------------------------------
// Each processes blocks of 480 frames (10 ms at 48000 Hz) of 2 or 8 channels; the time is per
// block. The baselines are the same arithmetic in plain std:: code: eight damped combs and four
// all-passes per channel for the reverb, eight biquads in series per channel for the EQ.

constexpr int32_t kBlock = 480;

std::vector<float> Noise(int32_t channels) {
  std::vector<float> s(size_t(kBlock) * size_t(channels));
  uint32_t x = 12345;
  for (float& v : s) {
    x = x * 1664525u + 1013904223u;
    v = float(int32_t(x >> 8) - (1 << 23)) / float(1 << 23) * 0.5f;
  }
  return s;
}

void BM_ReverbEffect(benchmark::State& state) {
  const int32_t channels = int32_t(state.range(0));
  const double params[] = {0, 0.7, 0.1, 0.35};
  auto reverb = AudioEffect_Create(AUDIO_EFFECT_REVERB1, params, 4, {48000, channels});
  const std::vector<float> input = Noise(channels);
  std::vector<float> block = input;
  for (auto _ : state) {
    memcpy(block.data(), input.data(), input.size() * sizeof(float));
    reverb->Process(block.data(), channels, kBlock);
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_ReverbEffect)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_PlainReverb(benchmark::State& state) {
  const int32_t channels = int32_t(state.range(0));
  static const int32_t kComb[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int32_t kAll[] = {556, 441, 341, 225};
  struct Line {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
  };
  std::vector<Line> combs(size_t(channels) * 8), alls(size_t(channels) * 4);
  for (int32_t c = 0; c < channels; ++c) {
    for (int i = 0; i < 8; ++i) combs[size_t(c * 8 + i)].buf.assign(size_t(kComb[i] + (c & 1) * 23), 0.0f);
    for (int i = 0; i < 4; ++i) alls[size_t(c * 4 + i)].buf.assign(size_t(kAll[i] + (c & 1) * 23), 0.0f);
  }
  const float feedback = 0.896f, damp1 = 0.04f, damp2 = 0.96f, mix = 0.35f;
  const std::vector<float> input = Noise(channels);
  std::vector<float> block = input;
  for (auto _ : state) {
    memcpy(block.data(), input.data(), input.size() * sizeof(float));
    for (int32_t f = 0; f < kBlock; ++f) {
      for (int32_t c = 0; c < channels; ++c) {
        float& x = block[size_t(f * channels + c)];
        const float in = x * 0.015f;
        float sum = 0;
        for (int i = 0; i < 8; ++i) {
          Line& l = combs[size_t(c * 8 + i)];
          const float out = l.buf[l.pos];
          l.store = out * damp2 + l.store * damp1;
          l.buf[l.pos] = l.store * feedback + in;
          l.pos = (l.pos + 1) % l.buf.size();
          sum += out;
        }
        for (int i = 0; i < 4; ++i) {
          Line& l = alls[size_t(c * 4 + i)];
          const float out = l.buf[l.pos];
          l.buf[l.pos] = out * 0.5f + sum;
          l.pos = (l.pos + 1) % l.buf.size();
          sum = out - sum;
        }
        x = (1 - mix) * x + mix * sum;
      }
    }
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_PlainReverb)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_EQEffect(benchmark::State& state) {
  const int32_t channels = int32_t(state.range(0));
  const AudioFormat format{48000, channels};
  const double eqParams[] = {0};
  auto eq = AudioEffect_Create(AUDIO_EFFECT_EQ, eqParams, 1, format);
  const struct {
    int32_t type;
    double freq;
  } bands[8] = {{AUDIO_EFFECT_HPF2, 10},     {AUDIO_EFFECT_LOSHELF, 200}, {AUDIO_EFFECT_PEAKEQ, 500},
                {AUDIO_EFFECT_PEAKEQ, 1000}, {AUDIO_EFFECT_PEAKEQ, 2000}, {AUDIO_EFFECT_PEAKEQ, 3000},
                {AUDIO_EFFECT_HISHELF, 5000}, {AUDIO_EFFECT_LPF2, 20000}};
  std::vector<std::shared_ptr<AudioEffect>> held;
  for (int i = 0; i < 8; ++i) {
    const double p[] = {0, bands[i].freq, 1, 1.5};
    held.push_back(AudioEffect_Create(bands[i].type, p, 4, format));
    static_cast<EQEffect*>(eq.get())->SetBand(i, held.back());
  }
  const std::vector<float> input = Noise(channels);
  std::vector<float> block = input;
  for (auto _ : state) {
    memcpy(block.data(), input.data(), input.size() * sizeof(float));
    eq->Process(block.data(), channels, kBlock);
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_EQEffect)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_PlainEQ(benchmark::State& state) {
  const int32_t channels = int32_t(state.range(0));
  struct Biquad {
    float b0 = 0.9f, b1 = -1.7f, b2 = 0.8f, a1 = -1.7f, a2 = 0.75f;
  };
  struct Memory {
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  std::vector<Biquad> stages(8);
  std::vector<Memory> memory(size_t(channels) * 8);
  const std::vector<float> input = Noise(channels);
  std::vector<float> block = input;
  for (auto _ : state) {
    memcpy(block.data(), input.data(), input.size() * sizeof(float));
    for (int s = 0; s < 8; ++s) {
      const Biquad& q = stages[size_t(s)];
      for (int32_t f = 0; f < kBlock; ++f) {
        for (int32_t c = 0; c < channels; ++c) {
          Memory& m = memory[size_t(s * channels + c)];
          float& x = block[size_t(f * channels + c)];
          const float y = q.b0 * x + q.b1 * m.x1 + q.b2 * m.x2 - q.a1 * m.y1 - q.a2 * m.y2;
          m.x2 = m.x1, m.x1 = x, m.y2 = m.y1, m.y1 = y;
          x = y;
        }
      }
    }
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_PlainEQ)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

// The data file's sound table and audio data read through their chunk readers: 10,000 and
// 90,000 sounds, each naming the data entry at the other end of the table. Binding is linear,
// so nine times the sounds takes about nine times as long (a lookup per entry by walking the
// sound table would take about 81 times as long).
void BM_LoadSoundChunks(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  std::vector<datafile::SoundSpec> sounds(static_cast<size_t>(count));
  std::vector<datafile::AudioDataSpec> data(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // Appended rather than "s" + std::to_string(i) + ...: GCC 12 at -O3 reports a false
    // -Wrestrict inside the string's insert for that form.
    std::string file = "s";
    file += std::to_string(i);
    file += ".wav";
    sounds[size_t(i)] = {true, file, 0, 1.0f, 0, count - 1 - i};
    data[size_t(i)].bytes = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16)};
  }
  datafile::DataFileWriter w;
  datafile::AddSounds(w, sounds);
  datafile::AddAudioData(w, data);
  std::vector<uint8_t> image = w.Build();
  AudioCore_ResetState();
  Audio_AddGroup("audiogroup_default");
  Audio_InstallChunkReaders();
  for (auto _ : state) {
    if (!LoadGame_PrepassChunks(image.data(), image.size()) || !LoadGame_ProcessChunks(image.data(), image.size()))
      state.SkipWithError(LoadGame_LastError().c_str());
    state.PauseTiming();
    if (Audio_GetSoundCount() != count || !Audio_GetSound(0)->data) state.SkipWithError("sounds not bound");
    Audio_FreeSounds();
    state.ResumeTiming();
  }
  Audio_FreeGroups();
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_LoadSoundChunks)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("\nratio = engine time / baseline time (same run)\n");
  reporter.Ratio("audio tick vs plain loops", "BM_AudioTick", "BM_PlainTick");
  for (const char* ch : {"2", "8"}) {
    const std::string c = std::string("/") + ch;
    reporter.Ratio(("reverb, " + std::string(ch) + " channels").c_str(), "BM_ReverbEffect" + c, "BM_PlainReverb" + c);
    reporter.Ratio(("EQ, " + std::string(ch) + " channels").c_str(), "BM_EQEffect" + c, "BM_PlainEQ" + c);
  }
  reporter.Ratio("90,000 sounds' chunks vs 10,000 (linear: about 9)", "BM_LoadSoundChunks/90000",
                 "BM_LoadSoundChunks/10000");
  benchmark::Shutdown();
  return 0;
}
