// Particle benchmarks: one frame's update and draw of 10,000 and 50,000 shape particles (speed,
// gravity, wiggles, size and colour over life, alpha) into the recording graphics back end,
// headless, against the same work written with plain std:: containers (motion, colour and alpha
// over life, six textured vertices a particle into a vector). Each engine run reports the share
// of a 16.7 ms frame it takes (counter "frame_share").
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/gpu/null/null_gpu.h"
#include "runtime/data/general_info.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/language/random.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// A particle of this type needs 1,000,000 updates to expire, so the population stays at its
// starting count for a run of any ordinary length and every measured frame does the same amount of
// work.
int32_t MakeType() {
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 1);
  ParticleType_SetLife(t, 1000000, 1000000);
  ParticleType_SetSpeed(t, 1, 3, 0.001f, 0.2f);
  ParticleType_SetDirection(t, 0, 360, 0.5f, 5);
  ParticleType_SetGravity(t, 0.05f, 270);
  ParticleType_SetSize(t, 0.2f, 0.4f, 0.0001f, 0.05f);
  ParticleType_SetColour3(t, 0x0000FF, 0x00FF00, 0xFF0000);
  ParticleType_SetAlpha3(t, 1, 0.8f, 0);
  return t;
}

// The benchmark library may call this several times for one size while it settles the iteration
// count, so everything global is set here and put back at the end.
void BM_EngineUpdateAndDraw(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  plat::gpu::RecordingBackend rec;
  rec.recordDrawBytes = false;
  plat::gpu::SetBackend(&rec);
  g_RunnerWindow = {};
  g_RunnerFrame = {};
  Graphics_Init(nullptr, 640, 480, 0);
  GeneralInfo_Get().newerBehaviour = true;
  // Every request gets depth 0 and element id 1. The hook has to be in place before the particle
  // system is created below.
  Particle_Hooks().addElement = [](int32_t, int32_t, int32_t* depth) {
    *depth = 0;
    return 1;
  };
  Particle_CreateShapeTextures();
  Random_SetSeed(5);
  const int32_t t = MakeType();
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_CreateParticlesDefault(s, 320, 240, t, n);
  for (auto _ : state) {
    ParticleSystem_Update(s);
    ParticleSystem_Draw(s, 0xFFFFFF, 1);
    VertexBuilder_Flush();
    VertexBuilder_EndFrame();
    // Emptied every frame, or the recording would grow with the iteration count; the clearing is
    // part of the measured time.
    rec.Clear();
  }
  // Rate and invert together give measured seconds divided by the seconds those frames may last.
  // For example, 100 iterations in 0.5 s make 1 / ((100 / 60) / 0.5) = 0.3, or 5 ms of each 16.7
  // ms frame.
  state.counters["frame_share"] =
      benchmark::Counter(double(state.iterations()) * kFrameSeconds, benchmark::Counter::kIsRate |
                                                                         benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * n);
  Particle_Shutdown();
  Particle_Hooks() = ParticleHooks{};
  Graphics_Shutdown();
  // The back end is a local, so it must be detached before this function returns, and only after
  // the graphics shutdown.
  plat::gpu::SetBackend(nullptr);
}
BENCHMARK(BM_EngineUpdateAndDraw)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The baseline: the same per-particle work on a std::vector of plain records.
struct PlainParticle {
  float x, y, speed, direction, size, alpha;
  int32_t age, lifetime, seed;
  uint32_t colour;
};

// Blends the three low bytes separately, with t from 0 to 1: Merge(0x0000FF, 0x00FF00, 0.25) gives
// 0x0040BF. The top byte stays zero, which lets the caller OR alpha into it.
uint32_t Merge(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
    out |= (uint32_t(std::lround(ca + (cb - ca) * t)) & 0xFF) << shift;
  }
  return out;
}

void BM_PlainUpdateAndDraw(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  std::vector<PlainParticle> ps(static_cast<size_t>(n));
  uint32_t r = 5;
  // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and always
  // below 1.
  auto next = [&r]() { return float((r = r * 1664525u + 1013904223u) >> 8) / float(1 << 24); };
  for (PlainParticle& p : ps)
    p = {320, 240, 1 + 2 * next(), 360 * next(), 0.2f + 0.2f * next(), 1, 0, 1000000, int32_t(next() * 99999), 0xFF};
  std::vector<Vertex24> vertices;
  const float deg = 3.14159265f / 180;
  for (auto _ : state) {
    vertices.clear();
    for (PlainParticle& p : ps) {
      ++p.age;
      p.speed += 0.001f;
      p.direction += 0.5f;
      const float vx = std::cos(p.direction * deg) * p.speed, vy = -std::sin(p.direction * deg) * p.speed - 0.05f;
      // vy carries a negated sine, so it is negated again to recover the angle in the same sense.
      p.direction = std::atan2(-vy, vx) / deg;
      p.speed = std::sqrt(vx * vx + vy * vy);
      // A triangle wave of 24 updates, shifted by the particle's seed. Phase 18 gives w = 3,
      // folded to 1, so no offset; phase 0 gives -5 degrees and phase 12 gives +5. The offset goes
      // into d only and never accumulates in direction.
      const float w = float((p.age + 3 * p.seed) % 24) / 6;
      const float d = (p.direction + ((w > 2 ? 4 - w : w) - 1) * 5) * deg;
      p.x += std::cos(d) * p.speed;
      p.y -= std::sin(d) * p.speed;
      p.size += 0.0001f;
      // Runs from 0 to 2 over the lifetime, with the middle colour and alpha at 1. At age 750,000
      // it is 1.5, so alpha is 0.5 * 0.8 = 0.4.
      const float life = 2 * float(p.age) / float(p.lifetime);
      p.colour = life < 1 ? Merge(0x0000FF, 0x00FF00, life) : Merge(0x00FF00, 0xFF0000, life - 1);
      p.alpha = life < 1 ? (1 - life) + life * 0.8f : (2 - life) * 0.8f;
      const uint32_t c = p.colour | uint32_t(p.alpha * 255) << 24;
      // The centre is cut to whole pixels, while the half-width keeps its fraction: size 0.2 gives
      // 6.4.
      const float cx = float(int32_t(p.x)), cy = float(int32_t(p.y)), h = 32 * p.size;
      vertices.push_back({0, 0, c, cx - h, cy - h, 0});
      vertices.push_back({1, 0, c, cx + h, cy - h, 0});
      vertices.push_back({1, 1, c, cx + h, cy + h, 0});
      vertices.push_back({1, 1, c, cx + h, cy + h, 0});
      vertices.push_back({0, 1, c, cx - h, cy + h, 0});
      vertices.push_back({0, 0, c, cx - h, cy - h, 0});
    }
    benchmark::DoNotOptimize(vertices.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainUpdateAndDraw)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void Report(RatioReporter& r) {
  r.PrefixRatios({{"BM_EngineUpdateAndDraw", "BM_PlainUpdateAndDraw"}});
}

}  // namespace

int main(int argc, char** argv) { return RatioReporter_Main(argc, argv, Report); }
