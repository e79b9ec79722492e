// The sprite benchmark: N instances of one object whose Step event moves and bounces them (x, y
// and their velocities read and written through the runtime's variable access by id, as compiled
// events do) and whose 26 x 37 sprite is drawn by the default draw, at 1280 x 720. One iteration
// is one whole frame of the frame loop (update, frame drawing, present), waited for until the GPU
// has finished it. Baseline in the same run: the same motion on a plain std::vector with one
// textured quad per sprite straight into the vertex builder, and the same present and wait.
// Prints the mean frame time for each N and the largest N at a 16.7 ms mean frame for both. Each
// side runs a fixed list of counts and then larger ones until its mean frame passes 16.7 ms, up to
// a ceiling: a side still within 16.7 ms there has its figure, and every ratio taken with it,
// printed as a bound.
//
// Drawn on headless OpenGL by default. With --window the game draws into a real window on the
// display in DISPLAY and presents every frame to it, as the runner does (the window's messages
// pumped each frame); when `love` is on PATH, the like-for-like scene in LÖVE (bench/love-sprites,
// or the folder in LOVE_SPRITES: the same sprites and motion, point sampling, every frame
// presented, a loop that never sleeps) then runs at each N right after ours, on the same display,
// and its largest N at a 16.7 ms mean frame is printed beside ours:
//
//   Xvfb :91 -screen 0 1280x720x24 & DISPLAY=:91 taskset -c 4,5 build/bench/bench_sprites --window
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "bench/frame_reach.h"
#include "bench/gl_frames.h"
#include "bench/ratio_reporter.h"
#include "bench/run_program.h"
#include "platform/gpu/gl/gl_backend.h"
#include "platform/window/window.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/routine.h"
#include "runtime/core/array.h"
#include "runtime/variables/variable_access.h"
#include "runtime/data/load_game.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "runtime/sprites/sprite.h"
#include "runtime/window/game_window.h"
#include "tests/support/spawn_process.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_sprites.h"

namespace {

constexpr int kW = 1280, kH = 720, kSpriteW = 26, kSpriteH = 37;
constexpr float kMaxX = float(kW - kSpriteW), kMaxY = float(kH - kSpriteH);

// The counts every side runs, to well past three times the count the reference scene holds at 60
// frames a second on this driver. A side still within the target at the last of them goes on at
// larger counts (FrameReach_NextCount: a quarter more each) until its mean frame passes the
// target, or until kCeiling, where its figure is the range's end and not a measured limit.
const std::vector<int64_t> kCounts = {0, 250, 500, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6000, 8000, 10000, 12000, 16000};
constexpr int64_t kCeiling = 256000;
constexpr double kTarget = 16.7;  // ms, the unit the benchmarks report in

bdl::VarCell g_cells[] = {{"x", -1}, {"y", -1}, {"vx", -1}, {"vy", -1}};

// Reads and writes a variable of the instance by its id, builtin or member, as compiled code
// does through the variable access of the runtime.
double Get(CInstance* self, int32_t id) {
  RValue out;
  out.v64 = 0;
  out.flags = 0;
  out.ConstructUndefined();
  Variable_GetOnObject(reinterpret_cast<TdObjectBase*>(self), id, kNoIndex, &out, false, false);
  return out.AsReal();
}
void Set(CInstance* self, int32_t id, double value) {
  RValue target, v;
  target.v64 = v.v64 = 0;
  target.flags = v.flags = 0;
  target.ConstructFromObject(reinterpret_cast<TdObjectBase*>(self));
  v.ConstructFromDouble(value);
  Variable_SetOnTarget(&target, id, kNoIndex, &v);
}

// The bunny's Step event.
void BunnyStep(CInstance* self, CInstance*) {
  double x = Get(self, g_cells[0].id), y = Get(self, g_cells[1].id);
  double vx = Get(self, g_cells[2].id), vy = Get(self, g_cells[3].id);
  x += vx;
  y += vy;
  vy += 0.75;
  if (x < 0) {
    x = 0;
    vx = -vx;
  } else if (x > kMaxX) {
    x = kMaxX;
    vx = -vx;
  }
  if (y > kMaxY) {
    y = kMaxY;
    vy = -vy * 0.85;
  } else if (y < 0) {
    y = 0;
    vy = 0;
  }
  Set(self, g_cells[0].id, x);
  Set(self, g_cells[1].id, y);
  Set(self, g_cells[2].id, vx);
  Set(self, g_cells[3].id, vy);
}

GeneratedFunction g_routines[] = {{"bdl_Object_obj_bunny_Step_0", reinterpret_cast<void*>(BunnyStep), nullptr}};

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / ("sw_bench_sprites_" + std::to_string(getpid()) + "_" + name))
      .string();
}

// The sprite's pixels as the reference scene makes them.
std::vector<uint8_t> SpritePixels() {
  std::vector<uint8_t> px(size_t(kSpriteW) * kSpriteH * 4);
  for (int y = 0; y < kSpriteH; ++y)
    for (int x = 0; x < kSpriteW; ++x) {
      uint8_t* p = &px[(size_t(y) * kSpriteW + size_t(x)) * 4];
      p[0] = 255, p[1] = uint8_t(x % 4 * 64), p[2] = uint8_t(y % 5 * 51), p[3] = 255;
    }
  return px;
}

bool g_window = false;  // --window: a real window on DISPLAY

// The runtime started with a real window (made by the game's start-up, on DISPLAY) whose device
// draws into it and presents to it; no sound.
bool StartWindowDevice() {
  Runner_StartupFlags().headless = false;
  Runner_StartupFlags().noAudio = true;
  Startup_InitRuntime();
  Startup_Steps().graphicsInit = [](int, int, uint32_t flags) {
    plat::window::WindowBackend* window = Window_Backend();
    void* handle = window && window->Exists() ? window->NativeHandle() : nullptr;
    if (!handle) {
      fprintf(stderr, "no window could be made on DISPLAY\n");
      return false;
    }
    return Graphics_Init(handle, Window_State().width, Window_State().height, flags) && g_Display.deviceReady;
  };
  return true;
}

// One frame of the game: in a window its messages are pumped after it, as the runner's loop does.
void GameFrame() {
  Run_Frame();
  if (g_window) Runner_ProcessMessages();
  GlFrames_WaitForGpu();
}

bool g_started = false, g_ok = false;
bool StartGame() {
  if (g_started) return g_ok;
  g_started = true;
  if (!(g_window ? StartWindowDevice() : GlFrames_StartDevice(kW, kH))) return false;
  Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
    info->generatedFunctionCount = 1;
    info->generatedFunctions = g_routines;
  };
  datafile::DataFileWriter w;
  w.AddTexture(datafile::PngPage(SpritePixels(), kSpriteW, kSpriteH));
  const int entry = w.AddTexturePageEntry(
      {0, 0, kSpriteW, kSpriteH, 0, 0, kSpriteW, kSpriteH, kSpriteW, kSpriteH, 0});
  datafile::SpriteSpec s;
  s.name = "spr_bunny";
  s.width = kSpriteW, s.height = kSpriteH, s.bboxRight = kSpriteW - 1, s.bboxBottom = kSpriteH - 1;
  s.frames = {entry};
  datafile::AddSprites(w, {s});
  datafile::ObjectSpec bunny;
  bunny.name = "obj_bunny";
  bunny.sprite = 0;
  bunny.events = {{3, 0, w.AddCode("bdl_Object_obj_bunny_Step_0")}};
  datafile::AddObjects(w, {bunny});
  w.AddVariable({"vx", 0, 0});
  w.AddVariable({"vy", 0, 1});
  datafile::RoomSpec room;
  room.name = "rm_bunnies";
  room.width = kW, room.height = kH, room.speed = 60, room.flags = 4;
  datafile::AddRooms(w, {room});
  w.GeneralInfo().windowWidth = kW;
  w.GeneralInfo().windowHeight = kH;
  const std::string path = TempPath("bunnies.win");
  if (!w.WriteFile(path)) return false;
  Runner_StartupFlags().gamePath = path;
  if (!Startup_LoadGame()) return false;
  const char* missing = nullptr;
  if (!bdl::ResolveVarCells(g_cells, 4, &missing)) {
    fprintf(stderr, "unresolved variable %s\n", missing);
    return false;
  }
  Run_TestAids() = FrameTestAids{};
  Run_TestAids().noPacing = true;
  Run_Start();
  g_ok = g_RunRoom && Runner_State().running && g_Display.deviceReady;
  return g_ok;
}

struct Bunny {
  float x, y, vx, vy;
};
std::vector<Bunny> Start(int n) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<Bunny> b(static_cast<size_t>(n));
  for (Bunny& p : b) p = {u(rng) * kMaxX, u(rng) * kMaxY, u(rng) * 10 - 5, u(rng) * 10 - 5};
  return b;
}

void BM_Engine(benchmark::State& state) {
  if (!StartGame()) {
    state.SkipWithError("the game could not start");
    return;
  }
  const int n = int(state.range(0));
  static int made = 0;
  static std::vector<Bunny> seeds = Start(int(kCeiling));
  while (made < n) {
    const Bunny& b = seeds[size_t(made)];
    CInstance* inst = Room_CreateInstance(g_RunRoom, b.x, b.y, 0);
    Set(inst, g_cells[2].id, double(b.vx));
    Set(inst, g_cells[3].id, double(b.vy));
    ++made;
  }
  for (int i = 0; i < 10; ++i) GameFrame();
  GlFrames_Time(state, GameFrame);
}

void BM_Plain(benchmark::State& state) {
  if (!StartGame()) {
    state.SkipWithError("no device");
    return;
  }
  std::vector<Bunny> b = Start(int(state.range(0)));
  const CSprite* sprite = Sprite_Get(0);
  const SpriteFrame frame = sprite->GetFrameTPE(0);
  TexturePage* page = Texture_Acquire(frame.entry->page);
  GPUTexture* texture = page->texture;
  const float u1 = float(kSpriteW) * page->texelWidth, v1 = float(kSpriteH) * page->texelHeight;
  auto one = [&] {
    Graphics_BeginFrame();
    Graphics_Set2DView(0, 0, float(kW), float(kH), 0);
    for (Bunny& p : b) {
      p.x += p.vx;
      p.y += p.vy;
      p.vy += 0.75f;
      if (p.x < 0) p.x = 0, p.vx = -p.vx;
      else if (p.x > kMaxX) p.x = kMaxX, p.vx = -p.vx;
      if (p.y > kMaxY) p.y = kMaxY, p.vy = -p.vy * 0.85f;
      else if (p.y < 0) p.y = 0, p.vy = 0;
    }
    for (const Bunny& p : b) {
      auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, texture, 24, 6));
      const float x0 = p.x, y0 = p.y, x1 = p.x + kSpriteW, y1 = p.y + kSpriteH;
      v[0] = {0, 0, 0xFFFFFFFF, x0, y0, 0};
      v[1] = {u1, 0, 0xFFFFFFFF, x1, y0, 0};
      v[2] = {0, v1, 0xFFFFFFFF, x0, y1, 0};
      v[3] = v[2];
      v[4] = v[1];
      v[5] = {u1, v1, 0xFFFFFFFF, x1, y1, 0};
    }
    Graphics_EndFrame(true);
    if (g_window) Runner_ProcessMessages();
    GlFrames_WaitForGpu();
  };
  for (int i = 0; i < 10; ++i) one();
  GlFrames_Time(state, one);
}

std::string g_love, g_loveScene;

// The LÖVE scene at N on the same display: one iteration is its whole run, timed by the mean
// frame it reports over its 300 frames after 30 warm-up frames.
void BM_Love(benchmark::State& state) {
  const std::string out = TempPath(("love_" + std::to_string(state.range(0)) + ".txt").c_str());
  for (auto _ : state) {
    const pid_t pid = Test_SpawnProcess({g_love, g_loveScene}, {"BUNNIES=" + std::to_string(state.range(0)), "FRAMES=300"},
                                        out, "/dev/null");
    int status = 1;
    if (pid) waitpid(pid, &status, 0);
    // "N=<n> mean_frame_ms=<ms> renderer=<the GL renderer's name, to the end of the line>"
    std::ifstream f(out);
    std::string line, renderer;
    double ms = -1;
    while (std::getline(f, line)) {
      const size_t at = line.find("mean_frame_ms="), named = line.find("renderer=");
      if (at != std::string::npos) ms = atof(line.c_str() + at + 14);
      if (named != std::string::npos) renderer = line.substr(named + 9);
    }
    if (!pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || ms <= 0) {
      state.SkipWithError("the LÖVE scene did not report its frame time");
      break;
    }
    state.SetIterationTime(ms / 1000);
    state.SetLabel(renderer);
  }
  std::filesystem::remove(out);
}

// One side of the comparison.
struct Side {
  const char* bench;  // the benchmark's name
  const char* shown;  // its name in the summary
  void (*fn)(benchmark::State&);
  bool inProcess;  // timed by real time here (else one run of the LÖVE scene, timed by the frame it reports)

  void Register(int64_t n) const {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(bench, fn)->Arg(n)->Unit(benchmark::kMillisecond);
    if (inProcess) b->UseRealTime()->MinTime(0.5);
    else b->UseManualTime()->Iterations(1);
  }
  // Its mean frame at n in the reporter's runs, or -1 when it has none.
  double Measured(const RatioReporter& r, int64_t n) const {
    const std::string prefix = std::string(bench) + "/" + std::to_string(n) + "/";
    auto it = r.perIteration.lower_bound(prefix);
    return it != r.perIteration.end() && it->first.compare(0, prefix.size(), prefix) == 0 ? it->second : -1.0;
  }
};

double At(const FrameCurve& curve, int64_t n) {
  for (const auto& [count, ms] : curve)
    if (count == n) return ms;
  return -1;
}

// How far a side's counts went and why they ended there.
void PrintRange(const Side& side, const FrameCurve& curve) {
  if (curve.empty()) return;
  const auto& [last, ms] = curve.back();
  printf("  %s: %lld to %lld sprites, ", side.shown, static_cast<long long>(curve.front().first),
         static_cast<long long>(last));
  if (ms < 0) printf("no measure at %lld: the counts end there\n", static_cast<long long>(last));
  else if (ms > kTarget) printf("%.2f ms at %lld, past %.1f ms\n", ms, static_cast<long long>(last), kTarget);
  else printf("%.2f ms at %lld, still within %.1f ms at the ceiling\n", ms, static_cast<long long>(last), kTarget);
}

// The runs of one count after another through one reporter: the machine's description and the
// table's head are printed once, the name column wide enough for the largest count's names.
class RoundsReporter : public RatioReporter {
 public:
  bool ReportContext(const Context& context) override {
    if (described_) return true;
    described_ = true;
    const bool ok = RatioReporter::ReportContext(context);
    name_field_width_ += std::to_string(kCeiling).size() - 1;  // the first round's names hold the count 0
    return ok;
  }

 private:
  bool described_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--window") {
      g_window = true;
      for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
      --argc;
      break;
    }
  if (g_window && !getenv("DISPLAY")) {
    fprintf(stderr, "bench_sprites --window: no DISPLAY (start an X server, e.g. Xvfb :91, and set DISPLAY)\n");
    return 1;
  }
  if (g_window) {
    g_love = Bench_FindOnPath("love");
    const char* scene = getenv("LOVE_SPRITES");
    // This source's path as the compiler was given it: relative to the build folder, which is
    // where the executable is made.
    std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
    std::error_code ec;
    if (here.is_relative()) here = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / here;
    g_loveScene = scene ? scene : (here / "love-sprites").string();
    if (g_love.empty()) {
      printf("love is not installed: the LÖVE scene is not run\n");
    } else if (!std::filesystem::exists(std::filesystem::path(g_loveScene) / "main.lua")) {
      printf("no LÖVE scene at %s (set LOVE_SPRITES to its folder): it is not run\n", g_loveScene.c_str());
      g_love.clear();
    }
  }
  for (int i = 1; i < argc; ++i)
    if (std::string arg = argv[i]; arg == "--benchmark_out" || arg.rfind("--benchmark_out=", 0) == 0) {
      fprintf(stderr, "bench_sprites runs its counts one after another, and a file output would keep only the last\n");
      return 1;
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Per N: ours, then the LÖVE scene (in a window, when it is installed), then the plain baseline.
  std::vector<Side> sides = {{"BM_Engine", "engine", BM_Engine, true}};
  if (!g_love.empty()) sides.push_back({"BM_Love", "LÖVE", BM_Love, false});
  sides.push_back({"BM_Plain", "plain baseline", BM_Plain, true});
  std::vector<FrameCurve> curves(sides.size());
  RoundsReporter reporter;
  FrameReach_Run(curves, kCounts, kTarget, kCeiling, [&](int64_t n, const std::vector<size_t>& running) {
    for (size_t i : running) sides[i].Register(n);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    std::vector<double> ms;
    for (size_t i : running) ms.push_back(sides[i].Measured(reporter, n));
    return ms;
  });
  const FrameCurve &engine = curves.front(), &plain = curves.back();
  const FrameCurve* love = g_love.empty() ? nullptr : &curves[1];
  std::error_code gone;
  std::filesystem::remove(TempPath("bunnies.win"), gone);  // the game's data file, written at its start
  printf("\n%s: each side ran at %lld to %lld sprites, then at counts a quarter larger until its mean frame passed"
         " %.1f ms, at most %lld:\n",
         g_window ? "in a window on DISPLAY" : "headless OpenGL", static_cast<long long>(kCounts.front()),
         static_cast<long long>(kCounts.back()), kTarget, static_cast<long long>(kCeiling));
  for (size_t i = 0; i < sides.size(); ++i) PrintRange(sides[i], curves[i]);
  const FrameReach ours = FrameReach_At(engine, kTarget), base = FrameReach_At(plain, kTarget);
  printf("largest N at a 16.7 ms mean frame (interpolated between the largest count within it and the next count):"
         " engine %s, plain baseline %s, engine / baseline %s\n",
         FrameReach_Text(ours).c_str(), FrameReach_Text(base).c_str(), FrameReach_RatioText(ours, base).c_str());
  if (love) {
    const FrameReach theirs = FrameReach_At(*love, kTarget);
    printf("the LÖVE scene on the same display: largest N at a 16.7 ms mean frame %s; engine / LÖVE %s\n",
           FrameReach_Text(theirs).c_str(), FrameReach_RatioText(ours, theirs).c_str());
    const FrameReach oursFirst = FrameReach_At(engine, kTarget, true), theirsFirst = FrameReach_At(*love, kTarget, true);
    printf("where each first goes over 16.7 ms (interpolated from the count before): engine %s, LÖVE %s;"
           " engine / LÖVE %s\n",
           FrameReach_Text(oursFirst).c_str(), FrameReach_Text(theirsFirst).c_str(),
           FrameReach_RatioText(oursFirst, theirsFirst).c_str());
    // Per N the two mean frames side by side: on a shared machine one noisy count can move the
    // interpolated N at the target, the ratios at every count show the whole curve.
    for (const auto& [count, mine] : engine) {
      const double other = At(*love, count);
      if (mine > 0 && other > 0)
        printf("  N=%lld: engine %.2f ms, LÖVE %.2f ms, LÖVE / engine %.2fx\n", static_cast<long long>(count), mine,
               other, other / mine);
    }
  }
  benchmark::Shutdown();
  return 0;
}
